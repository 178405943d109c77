// QZ_SignOff: a page of a link or another site's request only asks; the post of the
// application's own sign-out form ends the session.
#include "signoff.h"

#include "QZ_Global.h"

namespace {

bool sessionEnded = false;
bool deleteFailed = false;

// Runs before any header is written: the cookie goes with the session.
void signOff()
{
    deleteFailed = !deleteSessionRow();
    sessionEnded = true;
    // The row is gone after this page; the browser should forget the cookie as well.
    printSessionCookieHeader("");
}

std::string chooseSignOffPage(std::string_view)
{
    printContentType("text/html");
    words = getWords("QZ_SignOff", 1);
    if (!sessionEnded) return "signOff.htm";
    // Not logged: the page itself says that the session could not be ended.
    if (deleteFailed) stdoutPage().write("Error in deleting SessionID: please report this error.");
    return "loggedOut.htm";
}

constexpr ActionRoute kActions[] = {
    {"SignOff", signOff, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"", "", chooseSignOffPage},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void signOffDispatch() { dispatchRequest(programRoutes, signOffTags()); }
