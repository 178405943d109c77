// QZ_StaffDays: the page entry.
#include "staffdays.h"

int staffDaysMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kStaffDaysKey, 1);
    helpPage = "TIME_Admin";
    staffDaysDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return staffDaysMain(); }
