// QZ_Guide: the page entry.
#include "guide.h"

int guideMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords("QZ_Guide", 1);
    guideDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return guideMain(); }
