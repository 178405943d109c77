// QZ_StaffRegistry: the page entry.
#include "registry.h"

int staffRegistryMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kStaffRegistryKey, 1);
    helpPage = "TIME_Admin";
    staffRegistryDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return staffRegistryMain(); }
