// QZ_ProjectCard: the page entry.
#include "projectcard.h"

int projectCardMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kProjectCardKey, 1);
    projectCardDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return projectCardMain(); }
