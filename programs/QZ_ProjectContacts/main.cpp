// QZ_ProjectContacts: the page entry.
#include "contacts.h"

int projectContactsMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kProjectContactKey, 1);
    projectContactsDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return projectContactsMain(); }
