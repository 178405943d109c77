// QZ_DbHealth: the page entry.
#include "dbhealth.h"

int dbHealthMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kDbHealthKey, 1);
    dbHealthDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return dbHealthMain(); }
