#include "session.h"

#include "config.h"
#include "cookie.h"
#include "db.h"
#include "dialect.h"
#include "keyfile.h"
#include "liblog.h"
#include "request.h"
#include "sqlbuilder.h"

#include <optional>

namespace {

SqlBuilder sessionQuery(std::string_view id, int lifetimeSeconds)
{
    SqlBuilder sql;
    sql << "SELECT User_FName,User_LName,UserName,Language FROM VOR_Users_UserSessions WHERE "
        << liveSessionCondition("", id, lifetimeSeconds);
    return sql;
}

} // namespace

SqlBuilder liveSessionCondition(std::string_view alias, std::string_view id, int lifetimeSeconds)
{
    const std::string prefix(alias);
    SqlBuilder sql;
    sql << ident(prefix + "SessionID", {"SessionID", "s.SessionID"}) << " = " << text(id) << " AND "
        << sqlSecondsSince(dbDbmsName(), prefix + "Created") << " < " << num(lifetimeSeconds);
    return sql;
}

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
    std::optional<std::string> id = findCookie(cgiEnv.httpCookie, name);
    if (!id) return 0;
    sessionUser.sessionId = std::move(*id);
    return 1;
}

int sessionLifetimeSeconds()
{
    std::string value;
    getAppConfig("SessionHours", value, 0);
    int hours = 0;
    for (char c : value) {
        if (c < '0' || c > '9' || hours > kMaxSessionHours) return kDefaultSessionHours * 3600;
        hours = hours * 10 + (c - '0');
    }
    if (hours < 1 || hours > kMaxSessionHours) hours = kDefaultSessionHours;
    return hours * 3600;
}

int loadSessionUser(SessionUser& sessionUser)
{
    sessionUser.UserName.clear();
    sessionUser.User_FName.clear();
    sessionUser.User_LName.clear();
    sessionUser.Language.clear();
    // The sign-in program issues only such ids; anything else cannot name a session.
    if (!isWellFormedSessionId(sessionUser.sessionId)) return 0;

    const int lifetime = sessionLifetimeSeconds();
    DbStatement st(sessionQuery(sessionUser.sessionId, lifetime));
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
        logSqlFailure(kLibraryLogFile, "session.cpp", __LINE__, sessionQuery("********", lifetime).str());
    }
    return rows > 0 ? 1 : 0;
}
