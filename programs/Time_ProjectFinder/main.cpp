// Time_ProjectFinder: the page entry.
#include "finder.h"

int projectFinderMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kProjectFinderKey, 1);
    projectFinderDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return projectFinderMain(); }
