#include "signoff.h"

#include "request/QZ_Global.h"
#include "request/formtoken.h"

// The session's one-time tokens end with it.
bool deleteSessionRow()
{
    SqlBuilder sql;
    sql << "delete from VOR_UserSessions where SessionID= " << text(currentUser.SessionID)
        << " and UserName = " << text(currentUser.UserName);
    if (runChange(sql) == -1) return false;
    forgetSessionTokens(currentUser.SessionID);
    return true;
}
