// Time_TaskTypes: the page entry. The help page stays as the login check set it.
#include "tasktypes.h"

int taskTypesMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords("Time_TaskTypes", 1);
    taskTypesDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return taskTypesMain(); }
