// QZ_TeamAdmin: the page entry.
#include "teamadmin.h"

int teamAdminMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kTeamAdminKey, 1);
    helpPage = "TIME_Admin";
    teamAdminDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return teamAdminMain(); }
