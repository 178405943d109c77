// A page that runs the login check and prints what it found, for the black-box login tests.
#include "request/QZ_Global.h"

#include <cstdio>

int pageMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    const UserContext& u = currentUser;
    std::printf("SessionID=%s\nUserName=%s\nUser_FName=%s\nUser_LName=%s\nLanguage=%s\n", u.SessionID.c_str(),
                u.UserName.c_str(), u.User_FName.c_str(), u.User_LName.c_str(), u.Language.c_str());
    std::printf("User_Role=%d\nActive_Status=%d\nProjectOrder=%d\nDepartmentID=%d\nUserGroupID=%d\n", u.User_Role,
                u.Active_Status, u.ProjectOrder, u.DepartmentID, u.UserGroupID);
    std::printf("PlanSavedTime=%lld\nResultUnit=%s\nCostPerHour=%.2f\nPricePerHour=%.2f\n", static_cast<long long>(u.PlanSavedTime),
                u.ResultUnit.c_str(), u.CostPerHour, u.PricePerHour);
    std::printf("EmployeNumber=%d\nEmployeType=%d\nTimeFormat=%d\n", u.EmployeNumber, u.EmployeType, u.TimeFormat);
    std::printf("appName=%s\ndbmsName=%s\ndefaultLanguage=%s\nlanguageColumn=%s\n", appName.c_str(),
                dbmsName.c_str(), defaultLanguage.c_str(), userLanguageColumn().c_str());
    std::printf("frames=%s|%s|%s|%s|%s|%s|%s\n", frameSet.c_str(), targetMain.c_str(), targetUpper.c_str(),
                targetNav.c_str(), frameMain.c_str(), frameUpper.c_str(), helpPage.c_str());
    std::printf("browser=%d%d%d%d%d%d%d%d\n", browser.isWindows, browser.isWinNT, browser.isMac, browser.isLinux,
                browser.isIE, browser.isIE5, browser.isNetscape, browser.isNetscape6);
    dbDisconnect();
    return 0;
}
