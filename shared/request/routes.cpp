#include "request/routes.h"

#include "db.h"
#include "form.h"
#include "request/formtoken.h"
#include "origin.h"
#include "request/pages.h"
#include "request/sqllog.h"
#include "request/words.h"

#include <cstring>
#include <functional>
#include <optional>

// Weak, so that binaries without route tables (the tests, the sign-in stand-in) link.
extern const ProgramRoutes programRoutes __attribute__((weak));

namespace {

// Values longer than this are no route's value.
constexpr std::size_t kRouteValueWidth = 256;

// What became of the request's action, set as it runs; its answer is told from here alone
// (text()), so that the order of the answers stands in one place.
struct RequestOutcome {
    bool named = false;      // the request named an action
    bool refused = false;    // not allowed, not from this application, or no genuine token
    bool malformed = false;  // a value of the request was malformed (form.h)
    bool repeated = false;   // a creating post sent again: the first one's change stands
    bool ran = false;        // the action ran to its end without being refused
    bool failed = false;     // the database failed under the change before it was made durable
    bool unknown = false;    // the change's commit went out and its answer was lost
    bool readFailed = false; // the change was made durable, and a read after it failed

    // The database's word first (a change that may have been made, then one that was not):
    // whatever else the handler thought; then a refusal; then a repeat.
    std::optional<std::uint32_t> text(RepeatTold repeat) const
    {
        if (unknown) return kOutcomeUnknownText;
        if (failed) return kDatabaseFailureText;
        if (refused) return kAccessText;
        if (malformed) return kInvalidValueText;
        if (repeated && repeat == RepeatTold::AsRepeat) return kRepeatedText;
        return std::nullopt;
    }
    bool done() const { return ran && !failed && !unknown; }
    bool saved() const { return done() || (repeated && !refused && !failed && !unknown); }
};

RequestOutcome outcome;

// Where the database stood when the running change started.
struct ChangeStart {
    std::uint64_t failures;
    std::uint64_t commits;
};
std::optional<ChangeStart> changeStart;

ChangeStart startChange() { return {dbSession.failures, dbSession.commits}; }

// The failures that count against the running change: all since it started, but for the
// reads outside a transaction after its last commit (what it changed is saved then).
std::uint64_t changeFailures(const ChangeStart& start)
{
    std::uint64_t count = dbSession.failures - start.failures;
    if (dbSession.commits != start.commits) count -= dbSession.failedReadsSinceCommit;
    return count;
}

void endChange()
{
    if (!changeStart) return;
    outcome.failed = outcome.failed || changeFailures(*changeStart) != 0;
    outcome.unknown = outcome.unknown || dbSession.commitOutcomeUnknown;
    outcome.readFailed = outcome.readFailed
                         || (dbSession.commits != changeStart->commits && dbSession.failedReadsSinceCommit != 0);
    changeStart.reset();
}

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
    case FormTokenUse::Repeated: outcome.repeated = true; return;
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
    else outcome.ran = !outcome.refused;
}

void runAction(std::span<const ActionRoute> actions)
{
    for (const ActionRoute& action : actions) {
        const bool present = action.value.empty() ? fieldValue(action.field).has_value() : holds(action.field, action.value);
        if (!present) continue;
        outcome.named = true;
        // A page elsewhere can make a browser send a GET or a POST here with the user's
        // cookie, but not with this application's origin.
        if (action.route != Route::ReadsOnly && !isSameOriginPost()) {
            refuseRequest();
            return;
        }
        // A value cut at a zero byte, or a "%zz" read as one, would pass for a value nobody
        // typed: the change is refused as for any value that is not valid.
        if (action.route != Route::ReadsOnly && formHoldsMalformedValue()) {
            outcome.malformed = true;
            return;
        }
        if (action.prepare) action.prepare();
        // Every failure of the database under a change is reported where it happens (the
        // SQL error log counts it): whatever the handler made of it, the change is told as
        // failed, never as done, refused or invalid.
        if (action.route != Route::ReadsOnly) changeStart = startChange();
        if (action.route == Route::CreatesRows) runCreatingAction(action);
        else {
            action.run();
            outcome.ran = !outcome.refused;
        }
        endChange();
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

void refuseRequest() { outcome.refused = true; }

bool requestRefused() { return outcome.refused; }

bool requestRepeated() { return outcome.repeated; }

bool requestActionDone() { return outcome.done(); }

bool requestSaved() { return outcome.saved(); }

bool requestNamedAction() { return outcome.named; }

bool requestFailed() { return outcome.failed || outcome.unknown; }

bool requestReadFailedAfterSave() { return outcome.readFailed && outcome.done(); }

bool changeFailing() { return changeStart && changeFailures(*changeStart) != 0; }

void runChangeInPage(const std::function<void()>& change)
{
    changeStart = startChange();
    change();
    endChange();
}

std::optional<std::uint32_t> requestOutcomeText(RepeatTold repeat) { return outcome.text(repeat); }

bool printAccessText(PageOutput& out, RepeatTold repeat)
{
    const std::optional<std::uint32_t> text = requestOutcomeText(repeat);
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
