// Time_EffortSheet: the page entry.
#include "effortsheet.h"

int effortSheetMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords("Time_EffortSheet", 1);
    helpPage = "TIME_Admin";
    effortSheetDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return effortSheetMain(); }
