// QZ_CatalogAdmin: the page entry.
#include "catalog.h"

int catalogAdminMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kCatalogAdminKey, 1);
    helpPage = "TIME_Admin";
    catalogAdminDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return catalogAdminMain(); }
