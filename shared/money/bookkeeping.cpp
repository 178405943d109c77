#include "money/bookkeeping.h"

#include "db.h"
#include "dialect.h"
#include "request/login.h"
#include "sqlbuilder.h"
#include "request/sqllog.h"
#include "records/statements.h"

#include <cstdint>
#include <ctime>

void rememberLastProject(int projectId)
{
    SqlBuilder stamp;
    stamp << "UPDATE QZ_LastProjects SET LastEdited = " << sqlNowExpression(dbmsName)
          << " WHERE UserName = " << text(currentUser.UserName) << " AND ProjectID = " << num(projectId);
    SqlBuilder insert;
    insert << "INSERT INTO QZ_LastProjects ( UserName, ProjectID, LastEdited ) VALUES( "
           << text(currentUser.UserName) << ", " << num(projectId) << ", " << sqlNowExpression(dbmsName) << " )";

    // The row is stamped in place, never deleted and inserted anew: each statement stands
    // alone, so the change that uses the project can carry this in its own transaction and
    // commit once. A project used for the first time gets its row; when a request of the
    // same user inserted it a moment before, the insert clashes and the row is stamped.
    if (runChange(stamp) != 100) return;  // stamped, or failed and logged
    if (runChangeUnlessClash(insert) != kChangeClashed) return;
    runChange(stamp);
}

void markProjectStarted(int projectId)
{
    SqlBuilder sql;
    sql << "UPDATE QZ_Project SET State = " << num(2) << " WHERE ProjectID = " << num(projectId)
        << " AND State = " << num(1);
    runChange(sql);
}

void markPlanSaved(std::string_view userName)
{
    // 64-bit, so the stamp stays right past 2038 wherever the column can hold it.
    const std::int64_t now = std::time(nullptr);
    SqlBuilder sql;
    sql << "UPDATE QZ_Users SET PlanSavedTime = " << num(now) << " WHERE UserName = " << text(userName);
    runChange(sql);
}
