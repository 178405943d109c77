#include "request/pages.h"

#include "config.h"
#include "request/escape.h"
#include "form.h"
#include "request/formtoken.h"
#include "request/login.h"
#include "request/routes.h"
#include "request/words.h"

#include <array>
#include <vector>

namespace {

// The frame set name is letters, digits and '_' (the login check refuses anything else)
// and the frame and target names are fixed texts: as attribute values (and query values,
// which they need no percent-encoding for) they print as they are.
void printFrameSet(PageOutput& out, std::string_view) { printHtmlAttribute(frameSet, out); }
// The help key stands in the help link's query: a key of letters and '_' chosen by the
// program, escaped for the attribute around the address.
void printHelpPage(PageOutput& out, std::string_view) { printHtmlAttribute(helpPage, out); }
void printTargetMain(PageOutput& out, std::string_view) { printHtmlAttribute(targetMain, out); }
void printTargetUpper(PageOutput& out, std::string_view) { printHtmlAttribute(targetUpper, out); }
void printTargetNav(PageOutput& out, std::string_view) { printHtmlAttribute(targetNav, out); }
void printFrameMain(PageOutput& out, std::string_view) { printHtmlAttribute(frameMain, out); }
void printFrameUpper(PageOutput& out, std::string_view) { printHtmlAttribute(frameUpper, out); }

// A fresh one-time token for a form that creates rows: the bare value (for scripts that
// post), or the hidden field. Hex digits only, so they print as they are.
void printFormToken(PageOutput& out, std::string_view) { out.write(newSessionFormToken()); }
void printFormTokenInput(PageOutput& out, std::string_view)
{
    out.write("<input type=\"hidden\" name=\"");
    out.write(kFormTokenField);
    out.write("\" value=\"");
    out.write(newSessionFormToken());
    out.write("\">");
}

void printSharedFormAnswer(PageOutput& out, std::string_view) { printFormAnswer(out, true); }

// A saved post's form takes a fresh token for its next row. Any other answer hands back the
// token the post was sent with (when it was one of this session's): nothing was stored with
// it, or (a lost commit's answer) the same form sent again is refused as a repeat if the
// first one was stored.
std::string answerToken(bool saved)
{
    if (!saved) {
        std::string sent;
        if (getFormString(kFormTokenField, sent, kFormTokenStoredWidth) == FormSuccess && formTokenOfSession(sent))
            return sent;
    }
    return newSessionFormToken();
}

constexpr std::array<TagEntry, 10> kSharedTags{{
    {"FrameSet", printFrameSet},
    {"HelpPage", printHelpPage},
    {"Target_Main", printTargetMain},
    {"Target_Upper", printTargetUpper},
    {"Target_Nav", printTargetNav},
    {"Frame_Main", printFrameMain},
    {"Frame_Upper", printFrameUpper},
    {"FormToken", printFormToken},
    {"FormTokenInput", printFormTokenInput},
    {"FormAnswer", printSharedFormAnswer},
}};

std::string templateFolder()
{
    std::string folder;
    getAppConfig("MALLPATH", folder, 0);
    return folder;
}

} // namespace

TagTable sharedPageTags() { return kSharedTags; }

void printFormAnswer(PageOutput& out, bool saved)
{
    const bool answered = requestNamedAction();
    // A repeat of a stored post is answered as the first one was: its handler did not run.
    const bool stored = answered && (requestRepeated() ? requestSaved() : saved && requestActionDone());
    out.write("<span id=\"FormAnswer\" hidden data-token=\"");
    out.write(answerToken(stored || !answered));
    out.write("\" data-outcome=\"");
    if (answered) out.write(stored ? "saved" : "refused");
    out.write("\"></span>\n");
}

bool fillTemplate(std::string_view name, TagTable tags, const TemplateOptions& options, PageOutput& out)
{
    // The first row of a name wins: the program's own rows come before the shared ones.
    std::vector<TagEntry> all(tags.begin(), tags.end());
    all.insert(all.end(), kSharedTags.begin(), kSharedTags.end());
    return processTemplate(templateFolder(), name, all, out, options);
}

bool readRowTemplate(std::string_view name, std::string& buffer, std::size_t width, PageOutput& out)
{
    if (!readTemplateFile(templateFolder(), name, buffer, out)) return false;
    if (width > 0 && buffer.size() >= width) buffer.resize(width - 1);
    return true;
}

void printNothingFoundRow(int columns, PageOutput& out)
{
    printFormat(out, "<tr class=\"nothingFound\"><td colspan=\"%d\">", columns);
    printWord(kNothingFoundText, out);
    out.write("</td></tr>\n");
}

namespace {
constexpr std::uint32_t kDeleteButtonText = 40004;  // shared: "Delete"
} // namespace

void printDeleteButton(PageOutput& out, std::string_view question, std::string_view itemName,
                       std::string_view onClick)
{
    const std::string ask = std::string(question) + " \"" + std::string(itemName) + "\"?";
    printFormat(out, "<input type=\"button\" value=\"%s\" data-ask=\"%s\" onClick=\"%s\">\n",
                escapeHtmlAttribute(getWord(kDeleteButtonText)).c_str(), escapeHtmlAttribute(ask).c_str(),
                escapeHtmlAttribute(onClick).c_str());
}

std::string printAccessTextAlone(PageOutput& out)
{
    out.write("<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"></head>\n<body>\n<p class=\"error\">");
    printWord(kAccessText, out);
    out.write("</p>\n</body></html>\n");
    return {};
}
