#include "signoff.h"

#include "QZ_Global.h"

void deleteSessionRow()
{
    SqlBuilder sql;
    sql << "delete from VOR_UserSessions where SessionID= " << text(currentUser.SessionID)
        << " and UserName = " << text(currentUser.UserName);
    DbStatement st(sql);
    // Not logged: the page itself says that the session could not be ended.
    if (st.execute() == -1) stdoutPage().write("Error in deleting SessionID: please report this error.");
}
