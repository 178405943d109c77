// QZ_StructureStore: the page entry. Nothing is printed before the redirect: the texts'
// error messages wait for a page of their own.
#include "store.h"

int structureStoreMain()
{
    if (!checkLogin(currentUser)) return 0;
    StringPage held;
    words = getWords(kStructureStoreKey, 1, held);
    structureStoreDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return structureStoreMain(); }
