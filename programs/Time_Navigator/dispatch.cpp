// Time_Navigator: Action and the user's rights choose the menu template.
#include "navigator.h"

namespace {

std::string chooseReportMenu(std::string_view)
{
    if (!mayReport()) return "reportlinks_0_SA.htm";
    return formatString("reportlinks_%d_SA.htm", formInt("Reporttype", 1));
}

std::string chooseAdministrationMenu(std::string_view)
{
    switch (currentRole()) {
    case Role::Administrator: return formatString("Time_Navigator_Adm_Admin%d.htm", formInt("Page", 1));
    case Role::ProjectLeader: return "Time_Navigator_Adm_Leader.htm";
    case Role::Member: break;
    }
    return "Time_Navigator_Adm_Member.htm";
}

constexpr PageRoute kPages[] = {
    {"Action", "Page5.htm", nullptr, "Page5"},
    {"Action", "", chooseReportMenu, "Reports"},
    {"Action", "", chooseAdministrationMenu, "Administration"},
    {"", "Menu_SA.htm"},
};

} // namespace

const ProgramRoutes programRoutes{{}, kPages};

void navigatorDispatch()
{
    // A menu template that is missing names the program folder before its path.
    std::string cgiPath;
    getAppConfig("CGIPATH", cgiPath, 0);
    TemplateOptions options;
    options.failureLead = cgiPath;
    dispatchRequest(programRoutes, navigatorTags(), options);
}
