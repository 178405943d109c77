#pragma once
// Where a request goes. A program's dispatch.cpp holds two tables, its actions and its
// pages, read top to bottom; the shared dispatcher runs at most one action and then fills
// one page. A route that changes data runs only for a POST from this application's own
// pages (origin.h): anything else runs no change and shows the page with the access text.
#include "request/formtoken.h"
#include "request/pageout.h"
#include "request/template.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// CreatesRows: a change whose post, sent twice, would create twice. It runs only with the
// one-time token its page printed (formtoken.h), taken in one transaction with the change:
// a post without a genuine token is refused, a repeated one changes nothing more (the page
// says it was saved already), and a change that changed nothing leaves its token unused.
enum class Route { ReadsOnly, ChangesData, CreatesRows };

using ActionHandler = void (*)();

// An action runs when the request's `field` holds `value` (a row without a value: when the
// field is present with any value, as for a submit button's caption); the first such row
// wins. A creating route whose page posts from a script, several times on the token it was
// printed with, takes the counted form of the token (FormTokenForm::Counted).
struct ActionRoute {
    std::string_view value;
    ActionHandler run;
    Route route;
    std::string_view field = "Action";
    FormTokenForm token = FormTokenForm::Printed;
    // Work that needs no database and may take long (a password's hash), run before the
    // change's transaction opens, so that it holds no transaction or token row meanwhile;
    // only for a request whose change may run.
    ActionHandler prepare = nullptr;
};

// Loads what a page prints and returns the template to fill: normally `templateName`;
// another one (a refusal, a page chosen by role or by the request); or the empty text when
// it has printed the whole answer itself.
using PageLoad = std::string (*)(std::string_view templateName);

// A page is chosen by the first row whose field is present with a value (with `value`
// only, when one is given). A row without a field always matches: the default page, last.
struct PageRoute {
    std::string_view field;
    std::string_view templateName;
    PageLoad load = nullptr;
    std::string_view value = {};
};

struct ProgramRoutes {
    std::span<const ActionRoute> actions;
    std::span<const PageRoute> pages;
};

// Every program defines its tables under this name in its dispatch.cpp and dispatches
// through them. Run from the command line as "<program> --routes", a program lists them
// (one line a route), which is how the tests find every route that changes data.
extern const ProgramRoutes programRoutes;

// Runs the request's action (when its route changes data, only for a same-origin POST; a
// refused one runs nothing and marks the request refused), then fills the first matching
// page through `tags` and the shared page tags. A change under which the database failed
// (a begin, a statement or a commit: whatever was reported to the SQL error log while it
// ran) marks the request failed, whatever its handler made of the failure.
void dispatchRequest(const ProgramRoutes& routes, TagTable tags, const TemplateOptions& options = {});

// The answer to a request that may not run: nothing changes, and the page shows the access
// text where it shows its messages. Handlers call it when the rights module says no.
void refuseRequest();
bool requestRefused();

// True when the request was a creating post sent again with its used token: its action did
// not run, what the first post made stands.
bool requestRepeated();

// True when what the request asked for is stored: its action is done, or it was a repeat
// of a post that was. A form answers such a post as saved (a repeat as the first was).
bool requestSaved();

// True when the request's action ran to its end: not refused, not a repeat, not failed, and
// a creating action committed what it changed. A handler's own message (a refused value, a
// row gone) is the program's to add: the page's answer to a form (printFormAnswer) says
// "saved" only when both agree.
bool requestActionDone();

// True when the request named an action (whatever became of it): the page answers a post.
bool requestNamedAction();

// True when the database failed under the request's change (or its commit's answer was
// lost): the page says so instead of what its handler said. A read that failed after the
// change's last commit is none: the change is saved, only the page lacks what it read.
bool requestFailed();

// True when the change was done and a read after its commit failed: the page tells the
// change as saved, and then what the read said.
bool requestReadFailedAfterSave();

// True while a change runs, once the database has failed under it: a long change that
// prints its own end (a check, a fill with its progress) asks here how to end.
bool changeFailing();

// Runs a change that a page makes while it prints (a fill that streams its progress into
// the page it opened), under the rule of an action: the database failing under it marks
// the request failed.
void runChangeInPage(const std::function<void()>& change);

// Shared text 40012: the change was not saved, a value is not valid (or not allowed).
inline constexpr std::uint32_t kInvalidValueText = 40012;
// Shared text 40019: the change or page was refused.
inline constexpr std::uint32_t kAccessText = 40019;
// Shared text 40022: the post was sent before and saved then; nothing more changed.
inline constexpr std::uint32_t kRepeatedText = 40022;
// Shared text 40023: "Saved.", the line a page shows after a change it made.
inline constexpr std::uint32_t kSavedText = 40023;
// Shared text 40020: a database error occurred and the change was not saved.
inline constexpr std::uint32_t kDatabaseFailureText = 40020;
// Shared text 40026: the connection broke after the change was sent to be stored, so it may
// have been saved: look before sending it again (the same form sent again is a repeat).
inline constexpr std::uint32_t kOutcomeUnknownText = 40026;
// Shared text 40027: a read of the page after its change failed (the change is saved).
inline constexpr std::uint32_t kReadAfterSaveFailedText = 40027;
// Shared text 40024: "Deleted.", the line a page shows after a deletion it made.
inline constexpr std::uint32_t kDeletedText = 40024;
// Shared text 40025: a search that found nothing says so where its rows would stand.
inline constexpr std::uint32_t kNothingFoundText = 40025;

// How a page tells a creating post sent again: with the repeat text, or as the first post
// was told (a form that stays on its page, the line editor: what it shows after a save).
enum class RepeatTold { AsRepeat, AsSaved };

// The one shared text that tells a change's outcome in place of the page's own message:
// the outcome-unknown text when its commit's answer was lost, else the database-failure
// text when the database failed under it, else the access text when it was refused, else
// the invalid-value text when a value was malformed (form.h), else the repeat text for a
// repeated post (unless told as saved); nothing when it ran as asked.
// Pages print it where they print their messages (printAccessText), replies after
// "$error$".
std::optional<std::uint32_t> requestOutcomeText(RepeatTold repeat = RepeatTold::AsRepeat);
// Prints requestOutcomeText, when there is one; true when it printed.
bool printAccessText(PageOutput& out, RepeatTold repeat = RepeatTold::AsRepeat);

// "action<TAB>field<TAB>value<TAB>changes|creates|reads" (and "<TAB>counted" for a route that
// takes counted tokens) and "page<TAB>field<TAB>value<TAB>template" lines, in table order.
void printRoutes(const ProgramRoutes& routes, std::FILE* out);
