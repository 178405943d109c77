// Time_SheetE: the tag table of the search form and the list page.
#include "sheete.h"

#include <array>

namespace {

void tagSearchResult(PageOutput& out, std::string_view) { printActivityCatalogueRows(out); }
void tagHelpProgram(PageOutput& out, std::string_view) { out.write(helpPage); }

const std::array<TagEntry, 3> kTags{{
    {"Tagg", printTaggTag},
    {"Searchresult", tagSearchResult},
    {"Help_Program", tagHelpProgram},
}};

} // namespace

TagTable sheetETags() { return kTags; }
