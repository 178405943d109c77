// QZ_Invoice: the page entry.
#include "invoice.h"
#include "request/textreply.h"

namespace {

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
std::string wordsKey;
bool wordsRead = false;

// The line editor's reading and browsing replies show a text only when they refuse or find
// nothing: their texts are read at the first use.
bool readsWordsOnDemand(int code) { return code == 2 || (code >= 12 && code <= 17); }

} // namespace

void needWords()
{
    if (wordsRead) return;
    words = getWords(wordsKey, 1);
    wordsRead = true;
}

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
    setTextReplyRequest(isReplyCode(formInt("Code")));
    if (!checkLogin(currentUser)) return 0;
    // The line editor's replies echo stored and posted texts as they are: a browser must read
    // them as text, never run them as a page of this origin.
    if (isReplyCode(formInt("Code"))) printTextReplyContentType();
    else printContentType("text/html");
    takePostedLanguage();
    languageColumn = userLanguageColumn();
    wordsKey = formText("Lingua", kLinguaWidth);
    if (wordsKey.empty()) wordsKey = kInvoiceKey;
    wordsRead = false;
    if (!readsWordsOnDemand(formInt("Code"))) needWords();
    billingDispatch();
    freeWords(months);
    monthsRead = false;
    freeWords(words);
    wordsRead = false;
    dbDisconnect();
    return 0;
}

int pageMain() { return billingMain(); }
