// QZ_ClientRegistry: the page entry.
#include "clients.h"

int clientRegistryMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kClientRegistryKey, 1);
    helpPage = "TIME_Admin";
    clientRegistryDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return clientRegistryMain(); }
