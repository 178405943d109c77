// QZ_DbHealth: the page tags.
#include "dbhealth.h"

#include <array>

namespace {

void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) out.write(pageMessage);
}
void tagFormName(PageOutput& out, std::string_view) { out.write(escapeHtmlAttribute(postedAction)); }
void tagErrorLogList(PageOutput& out, std::string_view) { printErrorLog(out); }
void tagLoadTop(PageOutput& out, std::string_view) { printFormat(out, "%d", formInt("LoadTop", 0)); }

const std::array<TagEntry, 5> kPageTags{{
    {"Tagg", printTaggTag},
    {"ErrorMsg", tagErrorMsg},
    {"FormName", tagFormName},
    {"ErrorLogList", tagErrorLogList},
    {"LoadTop", tagLoadTop},
}};

} // namespace

TagTable dbHealthTags() { return kPageTags; }
