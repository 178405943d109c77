// Time_Navigator: Action and the user's role choose the menu template.
#include "navigator.h"

namespace {

std::string reportTemplate()
{
    const int role = currentUser.User_Role;
    if (role != 1 && role != 2) return "reportlinks_0_SA.htm";
    return formatString("reportlinks_%d_SA.htm", formInt("Reporttype", 1));
}

// Empty for a role outside 1..3: that user gets an empty page.
std::string administrationTemplate()
{
    switch (currentUser.User_Role) {
    case 1: return formatString("Time_Navigator_Adm_Admin%d.htm", formInt("Page", 1));
    case 2: return "Time_Navigator_Adm_Leader.htm";
    case 3: return "Time_Navigator_Adm_Member.htm";
    default: return {};
    }
}

} // namespace

void navigatorDispatch()
{
    std::string action;
    getFormString("Action", action, kNavigatorActionWidth);
    std::string name;
    if (action == "Page5") name = "Page5.htm";
    else if (action == "Reports") name = reportTemplate();
    else if (action == "Administration") name = administrationTemplate();
    else name = "Menu_SA.htm";
    if (!name.empty()) navigatorTemplate(name);
}
