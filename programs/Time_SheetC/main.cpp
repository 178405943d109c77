// Time_SheetC: the page entry.
#include "sheetc.h"

int sheetCMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords("Time_SheetC", 1);
    helpPage = "TIME_Admin";
    sheetCDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return sheetCMain(); }
