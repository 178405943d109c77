// QZ_TableView: the page entry.
#include "tableview.h"

int tableViewMain()
{
    setTextReplyRequest(true);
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
