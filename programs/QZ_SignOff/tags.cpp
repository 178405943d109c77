#include "signoff.h"

#include "QZ_Global.h"

#include <array>

namespace {

const std::array<TagEntry, 1> kSignOffTags{{
    {"Tagg", printTaggTag},
}};

} // namespace

void signOffTemplate(const std::string& name)
{
    std::string folder;
    getAppConfig("MALLPATH", folder, 0);
    processTemplate(folder, name, kSignOffTags);
}
