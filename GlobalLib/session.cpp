#include "session.h"

#include "config.h"
#include "db.h"
#include "keyfile.h"
#include "liblog.h"
#include "request.h"
#include "sqlbuilder.h"

namespace {

SqlBuilder sessionQuery(std::string_view id)
{
    SqlBuilder sql;
    sql << "SELECT User_FName,User_LName,UserName,Language FROM VOR_Users_UserSessions WHERE SessionID = "
        << text(id);
    return sql;
}

} // namespace

bool isWellFormedSessionId(const std::string& id)
{
    if (id.empty() || id.size() > kSessionIdMax) return false;
    for (char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

int getSessionIdFromCookie(SessionUser& sessionUser)
{
    std::string name;
    readConfigFile(kConfigFile, "SessionIDName", name, kSessionIdNameWidth);
    if (name.empty()) name = kDefaultSessionIdName;
    const std::string pattern = name + "=";
    const std::string& cookie = cgiEnv.httpCookie;
    std::size_t at = cookie.find(pattern);
    if (cookie.empty() || at == std::string::npos) return 0;
    std::size_t from = at + pattern.size();
    std::size_t end = cookie.find(';', from);
    sessionUser.sessionId = cookie.substr(from, end == std::string::npos ? std::string::npos : end - from);
    return 1;
}

int loadSessionUser(SessionUser& sessionUser)
{
    sessionUser.UserName.clear();
    sessionUser.User_FName.clear();
    sessionUser.User_LName.clear();
    sessionUser.Language.clear();
    // The sign-in program issues only such ids; anything else cannot name a session.
    if (!isWellFormedSessionId(sessionUser.sessionId)) return 0;

    DbStatement st(sessionQuery(sessionUser.sessionId));
    st.execute();  // a failed execution shows as a failed fetch below
    st.bindCol(1, sessionUser.User_FName, kSessionFNameWidth);
    st.bindCol(2, sessionUser.User_LName, kSessionLNameWidth);
    st.bindCol(3, sessionUser.UserName, kSessionUserNameWidth);
    st.bindCol(4, sessionUser.Language, kSessionLanguageWidth);
    int rows = 0;
    int rc;
    while ((rc = st.fetch()) == 0) ++rows;
    if (rc == -1) {
        // The id lets anyone who reads the log act as the user: it is not written there.
        logSqlFailure(kLibraryLogFile, "session.cpp", __LINE__, sessionQuery("********").str());
    }
    return rows > 0 ? 1 : 0;
}
