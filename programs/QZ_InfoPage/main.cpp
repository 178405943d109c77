// QZ_InfoPage: the page entry.
#include "infopage.h"

int infoPageMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords("QZ_InfoPage", 1);
    helpPage = "TIME_Admin";
    infoPageDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return infoPageMain(); }
