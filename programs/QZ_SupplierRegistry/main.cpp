// QZ_SupplierRegistry: the page entry.
#include "suppliers.h"

int supplierRegistryMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kSupplierRegistryKey, 1);
    helpPage = "TIME_Admin";
    supplierRegistryDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return supplierRegistryMain(); }
