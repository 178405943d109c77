// QZ_Invoice: the page entry.
#include "invoice.h"
#include "textreply.h"

namespace {

inline constexpr std::size_t kCookieFieldWidth = 500;
inline constexpr std::size_t kLinguaWidth = 31;

// A posted Language names the texts' and names' columns only when it is a language of the
// register made of letters; anything else is ignored.
void takePostedLanguage()
{
    const std::string posted = formText("Language", kLanguageFieldWidth);
    if (posted.size() > 1 && posted.size() < kLanguageWidth && isLanguageColumn(posted)) currentUser.Language = posted;
}

WordList months;
bool monthsRead = false;

} // namespace

const WordList& monthWords()
{
    if (!monthsRead) {
        months = getWords(kMonthKey, 0);
        monthsRead = true;
    }
    return months;
}

int billingMain()
{
    // The line editor holds no browser cookie and sends the session's cookie text instead.
    if (cgiEnv.httpCookie.empty()) cgiEnv.httpCookie = formText("Cookie", kCookieFieldWidth);
    if (!checkLogin(currentUser)) return 0;
    // The line editor's replies echo stored and posted texts as they are: a browser must read
    // them as text, never run them as a page of this origin.
    if (isReplyCode(formInt("Code"))) printTextReplyContentType();
    else printContentType("text/html");
    takePostedLanguage();
    languageColumn = userLanguageColumn();
    std::string lingua = formText("Lingua", kLinguaWidth);
    if (lingua.empty()) lingua = kInvoiceKey;
    words = getWords(lingua, 1);
    billingDispatch();
    freeWords(months);
    monthsRead = false;
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return billingMain(); }
