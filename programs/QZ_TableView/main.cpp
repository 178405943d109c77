// QZ_TableView: the page entry.
#include "tableview.h"

int tableViewMain()
{
    // A list component holds no browser cookie and posts the session's cookie text instead.
    if (cgiEnv.httpCookie.empty()) cgiEnv.httpCookie = formText("Cookie", kCookieFieldWidth);
    if (!checkLogin(currentUser)) return 0;
    // Every reply echoes stored and posted texts: plain text, never a page a browser would run.
    printTextReplyContentType();
    words = getWords("QZ_InvoiceList", 1);
    tableViewDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return tableViewMain(); }
