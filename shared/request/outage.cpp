#include "request/outage.h"

#include "config.h"
#include "request/escape.h"
#include "form.h"
#include "request/formtoken.h"
#include "request/login.h"
#include "request.h"
#include "request/textreply.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <strings.h>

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

// The token the post was sent with, when it has a token's form (hex digits, a script's
// ".<n>"); otherwise nothing, so that no other text of the request goes back into the page.
std::string sentFormToken()
{
    std::string token;
    if (getFormString(kFormTokenField, token, kFormTokenStoredWidth) != FormSuccess) return {};
    for (char c : token)
        if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == '.')) return {};
    return token;
}

// A post's answer in the frame below its form: the form's answer (pages.h, FormAnswer),
// not saved and with the token it was sent with, and the script that hands it to the form,
// so that its button is free again at once and a resend is refused if the first post was
// stored after all.
void appendFormAnswer(std::string& page)
{
    page += "<span id=\"FormAnswer\" hidden data-token=\"";
    page += escapeHtmlAttribute(sentFormToken());
    page += "\" data-outcome=\"refused\"></span>\n";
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
    const bool post = strcasecmp(cgiEnv.requestMethod.c_str(), "POST") == 0;
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>";
    page += escapeHtmlText(text.title);
    page += "</title>";
    if (post) page += "<script src=\"../scripts/formanswer.js\"></script>";
    page += "</head>\n";
    page += post ? "<body onload=\"handOverToWaitingForm()\">\n" : "<body>\n";
    if (post) appendFormAnswer(page);
    page += "<h1>";
    page += escapeHtmlText(text.title);
    page += "</h1>\n<p class=\"error\">";
    page += escapeHtmlText(text.message);
    page += "</p>\n</body></html>\n";
    std::fputs(page.c_str(), stdout);
}
