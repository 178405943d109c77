// QZ_PayExport: the page entry.
#include "payexport.h"

int payExportMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords("QZ_PayExport", 1);
    helpPage = "TIME_Admin";
    payExportDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return payExportMain(); }
