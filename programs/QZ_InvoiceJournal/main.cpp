// QZ_InvoiceJournal: the page entry.
#include "journal.h"

int invoiceJournalMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kJournalTextKey, 1);
    invoiceJournalDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return invoiceJournalMain(); }
