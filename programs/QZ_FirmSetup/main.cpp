// QZ_FirmSetup: the page entry.
#include "firmsetup.h"

int firmSetupMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kFirmSetupKey, 1);
    helpPage = "TIME_Admin";
    firmSetupDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return firmSetupMain(); }
