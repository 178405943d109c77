// QZ_SignOff: a page of a link or another site's request only asks; the post of the
// application's own sign-out form ends the session.
#include "signoff.h"

#include "request/QZ_Global.h"

namespace {

bool sessionEnded = false;

// Runs before any header is written: the cookie goes with the session. A sign-out that the
// database did not make leaves both, and the page with the button says so (the failure is
// logged like any other).
void signOff()
{
    if (!deleteSessionRow()) return;
    sessionEnded = true;
    // The row is gone after this page; the browser should forget the cookie as well.
    printSessionCookieHeader("");
}

std::string chooseSignOffPage(std::string_view)
{
    printContentType("text/html");
    words = getWords("QZ_SignOff", 1);
    return sessionEnded ? "loggedOut.htm" : "signOff.htm";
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
