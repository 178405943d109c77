// QZ_SignOff: ends the signed-in session and shows the signed-out page.
#include "QZ_Global.h"
#include "signoff.h"

int signOffMain()
{
    if (!checkLogin(currentUser)) return 0;
    // The row is gone after this page; the browser should forget the cookie as well.
    printSessionCookieHeader("");
    printContentType("text/html");
    words = getWords("QZ_SignOff", 1);
    signOffDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return signOffMain(); }
