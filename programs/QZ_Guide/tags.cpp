// QZ_Guide: the help file's tags.
#include "guide.h"

#include <array>

namespace {

void printAnchorName(PageOutput& out, std::string_view)
{
    std::string anchor;
    getFormString("Anchor", anchor, kAnchorFieldWidth);
    printHtmlAttribute(anchor, out);
}

const std::array<TagEntry, 2> kGuideTags{{
    {"Tagg", printTaggTag},
    {"AnchorName", printAnchorName},
}};

} // namespace

void guideTemplate(const std::string& name)
{
    std::string folder;
    getAppConfig("HELPDIR", folder, 0);
    // The language code comes from the session row: only a plain file name is opened, and
    // an empty name (an unknown key) fails like a file that is not there.
    TemplateOptions options;
    options.nameFromRequest = true;
    processTemplate(folder, name, kGuideTags, stdoutPage(), options);
}
