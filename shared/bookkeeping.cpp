#include "bookkeeping.h"

#include "db.h"
#include "dialect.h"
#include "login.h"
#include "sqlbuilder.h"
#include "sqllog.h"
#include "statements.h"

#include <cstdint>
#include <ctime>

void rememberLastProject(int projectId)
{
    SqlBuilder remove;
    remove << "DELETE FROM QZ_LastProjects WHERE UserName = " << text(currentUser.UserName)
           << " AND ProjectID = " << num(projectId);
    SqlBuilder insert;
    insert << "INSERT INTO QZ_LastProjects ( UserName, ProjectID, LastEdited ) VALUES( "
           << text(currentUser.UserName) << ", " << num(projectId) << ", " << sqlNowExpression(dbmsName) << " )";

    // Two requests of one user may remember the same project at once: the later insert then
    // meets the earlier one's row. Run again, its delete takes that row away.
    constexpr int kTries = 3;
    inTransaction<bool>(true, false, [&] {
        for (int attempt = 1; attempt <= kTries; ++attempt) {
            if (runChange(remove) == -1) return false;
            const int rc = attempt < kTries ? runChangeUnlessClash(insert) : runChange(insert);
            if (rc != kChangeClashed) return rc != -1;
        }
        return false;
    });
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
