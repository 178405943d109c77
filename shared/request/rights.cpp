#include "request/rights.h"

#include "db.h"
#include "form.h"
#include "request/login.h"
#include "records/statements.h"

#include <optional>

Role roleOf(int storedRole)
{
    switch (storedRole) {
    case 1: return Role::Administrator;
    case 2: return Role::ProjectLeader;
    default: return Role::Member;
    }
}

Role currentRole() { return roleOf(currentUser.User_Role); }

int roleNumber(Role role) { return static_cast<int>(role); }

bool mayUseOwnPages(Role) { return true; }
bool mayActForOthers(Role role) { return role != Role::Member; }
bool mayReport(Role role) { return role != Role::Member; }
bool mayManageProjects(Role role) { return role != Role::Member; }
bool mayInvoice(Role role) { return role == Role::Administrator; }
bool mayAdminister(Role role) { return role == Role::Administrator; }
bool mayReadRegisters(Role) { return true; }
bool mayEditOwnUserRecord(Role) { return true; }

bool mayChangeProject(int projectId)
{
    if (projectId <= 0 || currentUser.UserName.empty() || !mayManageProjects()) return false;
    SqlBuilder sql;
    sql << "SELECT ProjectLeader_UserName FROM QZ_Project WHERE ProjectID = " << num(projectId);
    const std::optional<std::string> leader = readText(sql, kUserNameWidth);
    return leader && mayChangeProjectLedBy(*leader);
}

bool mayChangeProjectLedBy(std::string_view storedLeader)
{
    const Role role = currentRole();
    if (role == Role::Administrator) return true;
    return role == Role::ProjectLeader && !currentUser.UserName.empty() && storedLeader == currentUser.UserName;
}

SqlBuilder projectLeaderRoleCondition()
{
    SqlBuilder sql;
    sql << "User_Role IN (" << num(roleNumber(Role::Administrator)) << ", " << num(roleNumber(Role::ProjectLeader))
        << ")";
    return sql;
}

bool isActiveUser(std::string_view userName)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM vw_VOR_QZ_Users WHERE UserName = " << text(userName) << " AND Active_Status = 1";
    return rowExists(sql);
}

std::string requestUser(std::string_view field)
{
    std::string posted;
    // A name that does not fit is not cut to another user's name: it names nobody.
    if (getFormString(field, posted, kUserNameWidth) != FormSuccess) return currentUser.UserName;
    if (posted == currentUser.UserName) return posted;
    if (!mayActForOthers() || !isActiveUser(posted)) return currentUser.UserName;
    return posted;
}

bool hasActiveAdministrator()
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM VOR_Users a, QZ_Users b WHERE a.UserName = b.UserName AND a.Active_Status > 0"
           " AND b.Active_Status = 1 AND b.User_Role = "
        << num(roleNumber(Role::Administrator));
    return rowExists(sql);
}

bool lockAdministrators() { return takeTransactionLock("QZ_Users|administrators"); }
