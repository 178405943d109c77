#include "signoff.h"

#include "QZ_Global.h"

bool deleteSessionRow()
{
    SqlBuilder sql;
    sql << "delete from VOR_UserSessions where SessionID= " << text(currentUser.SessionID)
        << " and UserName = " << text(currentUser.UserName);
    DbStatement st(sql);
    return st.execute() != -1;
}
