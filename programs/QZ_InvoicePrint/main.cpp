// QZ_InvoicePrint: the page entry.
#include "print.h"

#include "request/textreply.h"

namespace {

// A posted Language chooses the texts only when it is a language of the register made of
// letters; anything else is ignored.
void takePostedLanguage()
{
    const std::string posted = formText("Language", kLanguageFieldWidth);
    if (posted.empty() || posted.size() >= kLanguageWidth || !isLanguageColumn(posted)) return;
    currentUser.Language = posted;
    resetUserLanguageColumn();
    userLanguageColumn();
}

} // namespace

int invoicePrintMain()
{
    setTextReplyRequest(true);
    if (!checkLogin(currentUser)) return 0;
    // The pages travel inside the text frame that the print window's script reads: the
    // reply itself is never a page that a browser would run.
    printTextReplyContentType();
    takePostedLanguage();
    words = getWords(kPrintTextKey, 1);
    invoicePrintDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return invoicePrintMain(); }
