// Time_SheetE: the page entry. The help page stays as the login check set it.
#include "sheete.h"

int sheetEMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords("Time_SheetE", 1);
    sheetEDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return sheetEMain(); }
