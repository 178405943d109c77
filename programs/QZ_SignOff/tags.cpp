#include "signoff.h"

#include "request/QZ_Global.h"

#include <array>

namespace {

// The access text when a sign-out came from a GET or another site; the database-failure
// text when the database did not end the session.
void printErrorMsg(PageOutput& out, std::string_view)
{
    if (!requestOutcomeText()) return;
    out.write("<p class=\"error\">");
    printAccessText(out);
    out.write("</p>\n");
}

const std::array<TagEntry, 2> kSignOffTags{{
    {"Tagg", printTaggTag},
    {"ErrorMsg", printErrorMsg},
}};

} // namespace

TagTable signOffTags() { return kSignOffTags; }
