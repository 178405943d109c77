#include "signoff.h"

#include "QZ_Global.h"

#include <array>

namespace {

// The access text when a sign-out came from a GET or another site.
void printErrorMsg(PageOutput& out, std::string_view)
{
    if (!requestRefused()) return;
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
