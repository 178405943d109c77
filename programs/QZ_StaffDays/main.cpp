// QZ_StaffDays: the page entry.
#include "staffdays.h"

int staffDaysMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    // The page's texts come with the request's first reads (readRequest).
    helpPage = "TIME_Admin";
    staffDaysDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return staffDaysMain(); }
