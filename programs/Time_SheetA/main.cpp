// Time_SheetA: the page entry.
#include "sheeta.h"

int sheetAMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    report = readMonthReportRequest();
    loadPageWords();
    helpPage = "TIME_Admin";
    sheetADispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return sheetAMain(); }
