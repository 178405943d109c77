#include "routes.h"

#include "db.h"
#include "form.h"
#include "formtoken.h"
#include "origin.h"
#include "pages.h"
#include "sqllog.h"
#include "words.h"

#include <cstring>
#include <functional>
#include <optional>

// Weak, so that binaries without route tables (the tests, the sign-in stand-in) link.
extern const ProgramRoutes programRoutes __attribute__((weak));

namespace {

// Values longer than this are no route's value.
constexpr std::size_t kRouteValueWidth = 256;

bool refused = false;
bool malformedValue = false;
bool repeated = false;
bool failed = false;
bool actionDone = false;
bool actionNamed = false;
// The failures counted when the running change started.
std::optional<std::uint64_t> failuresAtChange;

// The field's value when it has one (empty and missing fields have none).
std::optional<std::string> fieldValue(std::string_view field)
{
    std::string value;
    const int rc = getFormString(field, value, kRouteValueWidth);
    if (rc != FormSuccess && rc != FormTruncated) return std::nullopt;
    return value;
}

bool holds(std::string_view field, std::string_view value)
{
    const std::optional<std::string> posted = fieldValue(field);
    return posted && *posted == value;
}

bool matches(const PageRoute& page)
{
    if (page.field.empty()) return true;
    return page.value.empty() ? fieldValue(page.field).has_value() : holds(page.field, page.value);
}

// A creating action inside one transaction with its token. The token is kept only when the
// action changed something: a post refused for a wrong date can be corrected and sent again.
// Whatever failed in the database on the way (a begin, the token, a statement, the commit)
// undoes all of it.
void runCreatingAction(const ActionRoute& action)
{
    DbTransaction transaction;
    if (!transaction.started()) {
        logSqlError(std::string("BEGIN TRANSACTION"));
        return;
    }
    switch (takeRequestFormToken(action.token)) {
    case FormTokenUse::Taken: break;
    case FormTokenUse::Repeated: repeated = true; return;
    case FormTokenUse::Refused: refuseRequest(); return;
    case FormTokenUse::Failed: return;  // logged, so the request is told the database failed
    }
    const std::uint64_t before = dbSession.changesRun;
    const std::uint64_t failuresBefore = dbSession.failures;
    action.run();
    // A part of the action that was refused has rolled its work back and said so on the
    // page; the token goes back with it, for the post sent again.
    if (dbSession.changesRun == before || dbSession.rollbackOnly || dbSession.failures != failuresBefore)
        transaction.rollback();
    else if (transaction.commit() != 0) logSqlError(std::string("COMMIT"));
    else actionDone = !refused;
}

void runAction(std::span<const ActionRoute> actions)
{
    for (const ActionRoute& action : actions) {
        const bool present = action.value.empty() ? fieldValue(action.field).has_value() : holds(action.field, action.value);
        if (!present) continue;
        actionNamed = true;
        // A page elsewhere can make a browser send a GET or a POST here with the user's
        // cookie, but not with this application's origin.
        if (action.route != Route::ReadsOnly && !isSameOriginPost()) {
            refuseRequest();
            return;
        }
        // A value cut at a zero byte, or a "%zz" read as one, would pass for a value nobody
        // typed: the change is refused as for any value that is not valid.
        if (action.route != Route::ReadsOnly && formHoldsMalformedValue()) {
            malformedValue = true;
            return;
        }
        if (action.prepare) action.prepare();
        // Every failure of the database under a change is reported where it happens (the
        // SQL error log counts it): whatever the handler made of it, the change is told as
        // failed, never as done, refused or invalid.
        if (action.route != Route::ReadsOnly) failuresAtChange = dbSession.failures;
        if (action.route == Route::CreatesRows) runCreatingAction(action);
        else {
            action.run();
            actionDone = !refused;
        }
        failed = changeFailing();
        failuresAtChange.reset();
        return;
    }
}

void showPage(std::span<const PageRoute> pages, TagTable tags, const TemplateOptions& options)
{
    for (const PageRoute& page : pages) {
        if (!matches(page)) continue;
        const std::string name = page.load ? page.load(page.templateName) : std::string(page.templateName);
        if (!name.empty()) fillTemplate(name, tags, options);
        return;
    }
}

} // namespace

void dispatchRequest(const ProgramRoutes& routes, TagTable tags, const TemplateOptions& options)
{
    runAction(routes.actions);
    showPage(routes.pages, tags, options);
}

void refuseRequest() { refused = true; }

bool requestRefused() { return refused; }

bool requestRepeated() { return repeated; }

bool requestActionDone() { return actionDone && !failed; }

bool requestNamedAction() { return actionNamed; }

bool requestFailed() { return failed; }

bool changeFailing() { return failuresAtChange && dbSession.failures != *failuresAtChange; }

void runChangeInPage(const std::function<void()>& change)
{
    failuresAtChange = dbSession.failures;
    change();
    failed = failed || changeFailing();
    failuresAtChange.reset();
}

std::optional<std::uint32_t> requestOutcomeText()
{
    if (failed) return kDatabaseFailureText;
    if (refused) return kAccessText;
    if (malformedValue) return kInvalidValueText;
    if (repeated) return kRepeatedText;
    return std::nullopt;
}

bool printAccessText(PageOutput& out)
{
    const std::optional<std::uint32_t> text = requestOutcomeText();
    if (!text) return false;
    printWord(*text, out);
    return true;
}

void printRoutes(const ProgramRoutes& routes, std::FILE* out)
{
    auto text = [](std::string_view s) { return std::string(s); };
    for (const ActionRoute& a : routes.actions)
        std::fprintf(out, "action\t%s\t%s\t%s%s\n", text(a.field).c_str(), text(a.value).c_str(),
                     a.route == Route::CreatesRows   ? "creates"
                     : a.route == Route::ChangesData ? "changes"
                                                     : "reads",
                     a.token == FormTokenForm::Counted ? "\tcounted" : "");
    for (const PageRoute& p : routes.pages)
        std::fprintf(out, "page\t%s\t%s\t%s\n", text(p.field).c_str(), text(p.value).c_str(),
                     text(p.templateName).c_str());
}

// The process entry hands a command line to this when the program is run by hand.
int commandLineMain(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--routes") == 0 && &programRoutes != nullptr) {
        printRoutes(programRoutes, stdout);
        return 0;
    }
    std::fprintf(stderr, "usage: %s --routes (as a web server runs it, without arguments)\n", argv[0]);
    return 2;
}
