// Time_Material: the page entry.
#include "material.h"

int materialMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords("Time_Material", 1);
    materialDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return materialMain(); }
