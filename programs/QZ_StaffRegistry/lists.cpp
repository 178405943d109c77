// QZ_StaffRegistry: the lists of the search pages and the role choice.
#include "registry.h"

#include <vector>

namespace {

struct ListedUser {
    std::string UserName;
    std::string LName;
    std::string FName;
    std::string Phonenumber;
    std::string Cellphonenumber;
    std::string Email;
    int mark = 0;  // the take-in list: 0 not yet taken in, 1 deactivated
};

// " AND ( ... )": the search words in the user name or either name; % and _ stay wildcards.
SqlBuilder searchCondition()
{
    SqlBuilder sql;
    if (searchText.empty()) return sql;
    sql << " AND ( " << sqlContainsCondition(dbmsName, "a.UserName", searchText) << " OR "
        << sqlContainsCondition(dbmsName, "a.User_FName", searchText) << " OR "
        << sqlContainsCondition(dbmsName, "a.User_LName", searchText) << " )";
    return sql;
}

// The name goes into a script string inside an onClick attribute.
std::string scriptArgument(const std::string& name) { return escapeHtmlAttribute(escapeScriptString(name)); }

} // namespace

void printActiveUsers(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT a.UserName, a.User_LName, a.User_FName, a.Phonenumber, a.Cellphonenumber, a.Email"
           " FROM VOR_Users a, QZ_Users b WHERE a.UserName = b.UserName AND a.Active_Status > 0"
           " AND b.Active_Status > 0"
        << searchCondition() << " ORDER BY a.User_LName, a.User_FName";
    static constexpr Column<ListedUser> kColumns[] = {
        {&ListedUser::UserName, kUserNameWidth},   {&ListedUser::LName, kPersonNameWidth},
        {&ListedUser::FName, kPersonNameWidth},    {&ListedUser::Phonenumber, kPhoneWidth},
        {&ListedUser::Cellphonenumber, kPhoneWidth}, {&ListedUser::Email, kEmailWidth},
    };
    std::vector<ListedUser> users;
    const bool read = readRowsInto(users, sql, kColumns);
    int line = 0;
    for (const ListedUser& u : users) {
        printFormat(out,
                    "<tr class=\"listLine%d\"><td><a href=\"javascript:void(0)\" onClick=\"return loadUser('%s')\">%s, "
                    "%s</a>&nbsp;</td><td>%s&nbsp;</td><td>%s&nbsp;</td><td><a href=\"mailto:%s\">%s</a>&nbsp;</td></tr>\n",
                    line % 2 + 1, scriptArgument(u.UserName).c_str(), escapeHtmlAttribute(u.LName).c_str(),
                    escapeHtmlAttribute(u.FName).c_str(), escapeHtmlAttribute(u.Phonenumber).c_str(),
                    escapeHtmlAttribute(u.Cellphonenumber).c_str(), escapeHtmlAttribute(u.Email).c_str(),
                    escapeHtmlText(u.Email).c_str());
        ++line;
    }
    if (!read) printFormat(out, "ERROR to select active users %s", escapeHtmlText(sql.str()).c_str());
    else if (users.empty()) printNothingFoundRow(4, out);
}

// Users of the company who were never taken in (importUser) and deactivated users
// (activateUser).
void printInactiveUsers(PageOutput& out)
{
    if (!mayAdminister()) return;
    const SqlBuilder search = searchCondition();
    SqlBuilder sql;
    sql << "SELECT a.UserName, a.User_LName, a.User_FName, a.Email, 0 FROM VOR_Users a WHERE a.Active_Status > 0"
           " AND a.CompID = 1 AND NOT EXISTS ( SELECT 1 FROM QZ_Users b WHERE b.UserName = a.UserName )"
        << search
        << " UNION SELECT a.UserName, a.User_LName, a.User_FName, a.Email, 1 FROM VOR_Users a, QZ_Users b"
           " WHERE a.UserName = b.UserName AND b.Active_Status = 0"
        << search << " ORDER BY 2, 3";
    static constexpr Column<ListedUser> kColumns[] = {
        {&ListedUser::UserName, kUserNameWidth}, {&ListedUser::LName, kPersonNameWidth},
        {&ListedUser::FName, kPersonNameWidth},  {&ListedUser::Email, kEmailWidth},
        {&ListedUser::mark},
    };
    std::vector<ListedUser> users;
    const bool read = readRowsInto(users, sql, kColumns);
    int line = 0;
    for (const ListedUser& u : users) {
        printFormat(out,
                    "<tr class=\"listLine%d\"><td><a href=\"javascript:void(0)\" onClick=\"return %s('%s')\">%s, "
                    "%s</a>&nbsp;</td><td>%s</td><td><a href=\"mailto:%s\">%s</a>&nbsp;</td></tr>\n",
                    line % 2 + 1, u.mark == 1 ? "activateUser" : "importUser", scriptArgument(u.UserName).c_str(),
                    escapeHtmlAttribute(u.LName).c_str(), escapeHtmlAttribute(u.FName).c_str(),
                    escapeHtmlText(u.UserName).c_str(), escapeHtmlAttribute(u.Email).c_str(),
                    escapeHtmlText(u.Email).c_str());
        ++line;
    }
    if (!read) printFormat(out, "ERROR to select inactive users %s", escapeHtmlText(sql.str()).c_str());
    else if (users.empty()) printNothingFoundRow(3, out);
}

// Nobody changes his own role: he is offered only the one he has. A stored role that the
// register does not know (the user import's 99) is offered too, chosen, so that a save that
// posts it back keeps it.
void printRoleOptions(PageOutput& out)
{
    const std::string formUser = postedUserName();
    if (mayAdminister() && formUser != currentUser.UserName) {
        SqlBuilder sql;
        sql << "SELECT User_Role, " << userLanguageIdent() << " FROM QZ_User_Roles ORDER BY User_Role";
        std::vector<IdTextRow> roles;
        const bool read = readIdTextRows(sql, kRoleNameWidth, roles);
        bool known = false;
        for (const IdTextRow& r : roles) {
            known = known || r.id == userForm.User_Role;
            printFormat(out, "<option value=\"%d\"%s>%s</option>\n", r.id,
                        r.id == userForm.User_Role ? " selected" : "", escapeHtmlText(r.text).c_str());
        }
        if (!read) out.write("ERROR to select Userroles.");
        else if (!known) printFormat(out, "<option value=\"%d\" selected>%d</option>\n", userForm.User_Role, userForm.User_Role);
        return;
    }
    // A role without a name in the user's language, or not in the register, shows its number.
    const std::string number = std::to_string(currentUser.User_Role);
    SqlBuilder sql;
    sql << "SELECT User_Role, COALESCE(" << userLanguageIdent() << ", " << text(number)
        << ") FROM QZ_User_Roles WHERE User_Role = " << num(currentUser.User_Role);
    std::vector<IdTextRow> rows;
    if (!readIdTextRows(sql, kRoleNameWidth, rows)) {
        out.write("ERROR to select Role.");
        return;
    }
    const IdTextRow own = rows.empty() ? IdTextRow{currentUser.User_Role, number} : rows.front();
    printFormat(out, "<option value='%d' selected>%s</option>", own.id, escapeHtmlText(own.text).c_str());
}
