#include "outage.h"

#include "config.h"
#include "escape.h"
#include "login.h"
#include "request.h"
#include "textreply.h"

#include <cstdio>
#include <string>

namespace {

struct OutageText {
    std::string_view language;
    std::string_view title;
    std::string_view message;
};

// Windows-1252, as every page: "nås" and "Försök" carry the bytes 0xE5 and 0xF6.
constexpr OutageText kTexts[] = {
    {"SE", "Databasen svarar inte",
     "Databasen kan inte n\xE5s just nu, och ingenting sparades. F\xF6rs\xF6k igen om en stund."},
    {"UK", "The database does not answer",
     "The database cannot be reached just now, and nothing was saved. Please try again in a moment."},
};

const OutageText& textOf(std::string_view code)
{
    for (const OutageText& t : kTexts)
        if (t.language == code) return t;
    return kTexts[1];
}

} // namespace

std::string_view databaseUnreachableText(std::string_view code) { return textOf(code).message; }

void printDatabaseUnreachable(bool textReply)
{
    std::string language;
    getAppConfig("DEFAULTLANGUAGE", language, kDefaultLanguageWidth);
    const OutageText& text = textOf(language);
    std::printf("Status: 503 Service Unavailable\nRetry-After: %d\n", kOutageRetryAfterSeconds);
    if (textReply) {
        printTextReplyContentType();
        std::string reply(kReplyOpen);
        appendReplyError(reply, text.message);
        reply += kReplyClose;
        std::fputs(reply.c_str(), stdout);
        return;
    }
    printContentType("text/html");
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>";
    page += escapeHtmlText(text.title);
    page += "</title></head>\n<body>\n<h1>";
    page += escapeHtmlText(text.title);
    page += "</h1>\n<p class=\"error\">";
    page += escapeHtmlText(text.message);
    page += "</p>\n</body></html>\n";
    std::fputs(page.c_str(), stdout);
}
