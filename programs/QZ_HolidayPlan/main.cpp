// QZ_HolidayPlan: the page entry.
#include "holidayplan.h"

int holidayPlanMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kHolidayPlanKey, 1);
    helpPage = "TIME_Admin";
    holidayPlanDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return holidayPlanMain(); }
