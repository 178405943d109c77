// QZ_SignOff: one page, after the session row is gone.
#include "signoff.h"

#include "QZ_Global.h"

namespace {

std::string endSession(std::string_view templateName)
{
    deleteSessionRow();
    return std::string(templateName);
}

constexpr PageRoute kPages[] = {
    {"", "loggedOut.htm", endSession},
};

} // namespace

const ProgramRoutes programRoutes{{}, kPages};

void signOffDispatch() { dispatchRequest(programRoutes, signOffTags()); }
