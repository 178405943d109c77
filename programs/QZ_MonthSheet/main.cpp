// QZ_MonthSheet: the page entry.
#include "monthsheet.h"

int monthSheetMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kMonthSheetKey, 1);
    helpPage = "TIME_Admin";
    monthSheetDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return monthSheetMain(); }
