#include "signoff.h"

#include "QZ_Global.h"

bool deleteSessionRow()
{
    SqlBuilder sql;
    sql << "delete from VOR_UserSessions where SessionID= " << text(currentUser.SessionID)
        << " and UserName = " << text(currentUser.UserName);
    return runChange(sql) != -1;
}
