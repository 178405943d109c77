#include "signoff.h"

#include "QZ_Global.h"

#include <array>

namespace {

const std::array<TagEntry, 1> kSignOffTags{{
    {"Tagg", printTaggTag},
}};

} // namespace

TagTable signOffTags() { return kSignOffTags; }
