// QZ_SignOff: ends the signed-in session and shows the signed-out page. The headers are
// written by the dispatch: only a sign-out that ran clears the cookie.
#include "request/QZ_Global.h"
#include "signoff.h"

int signOffMain()
{
    if (!checkLogin(currentUser)) return 0;
    signOffDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return signOffMain(); }
