// QZ_ProjectPrint: the page entry.
#include "projectprint.h"

int projectPrintMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kProjectPrintTextKey, 1);
    helpPage = "TIME_Reports";
    projectPrintDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return projectPrintMain(); }
