// QZ_InfoPage: the top or the main part of the about page.
#include "infopage.h"

namespace {

constexpr PageRoute kPages[] = {
    {"Action", "QZ_InfoPage_top.htm", nullptr, "LoadTop"},
    {"", "QZ_InfoPage_main.htm"},
};

} // namespace

const ProgramRoutes programRoutes{{}, kPages};

void infoPageDispatch() { dispatchRequest(programRoutes, infoPageTags()); }
