// QZ_TeamAdmin: saving, deleting and listing groups.
#include "teamadmin.h"

#include <optional>
#include <vector>

namespace {

std::string postedName(std::string_view code, std::size_t width)
{
    return formText(formatString("UserGroup#%s", std::string(code).c_str()), width);
}

// A new group's default week starts as the company's; without one it has none.
bool copyCompanyDefaultWeek(int groupId)
{
    SqlBuilder remove;
    remove << "DELETE FROM QZ_DefaultTimes WHERE UserGroupID = " << num(groupId) << " AND UserName = 'X'";
    SqlBuilder copy;
    copy << "INSERT INTO QZ_DefaultTimes( UserGroupID, UserName, Sunday, Monday, Tuesday, Wednesday, Thursday,"
            " Friday, Saturday) SELECT " << num(groupId)
         << ", 'X', Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday FROM QZ_DefaultTimes"
            " WHERE UserGroupID = -1 AND UserName = 'X'";
    return runChange(remove) != -1 && runChange(copy) != -1;
}

std::optional<int> insertGroup(const std::vector<LanguageColumn>& languages)
{
    // The user's own language names the group in every language until each is saved.
    const std::string name = postedName(userLanguageColumn(), kGroupNameWidth);
    // An empty table starts at 0, the id of the new users' group.
    const NextKey key{SqlBuilder("SELECT COALESCE(MAX(UserGroupID), -1) FROM QZ_UserGroups"), "QZ_UserGroups"};
    return insertWithNextKey(key, [&](int id) {
        SqlBuilder sql;
        sql << "INSERT INTO QZ_UserGroups ( UserGroupID" << languageColumnList(languages) << " ) VALUES ( " << num(id);
        for (std::size_t i = 0; i < languages.size(); ++i) sql << ", " << text(name);
        sql << " )";
        return sql;
    });
}

} // namespace

void saveUserGroupAction()
{
    const std::vector<LanguageColumn> languages = languageColumns(false);
    if (page.UserGroupID < 0) {
        const std::optional<int> id = insertGroup(languages);
        if (!id) {
            page.UserGroupID = -1;
            setPageMessage(kTextFailed);
            return;
        }
        page.UserGroupID = *id;
        if (!copyCompanyDefaultWeek(*id)) setPageMessage(kTextRefused);
        if (!keepCreatedKey(*id)) setPageMessage(kTextFailed);
    }
    std::vector<std::string> posted;
    getFormStrings("LanguageID", posted);
    for (const std::string& code : posted) {
        const std::optional<SqlPiece> column = languageColumnOf(code, languages);
        if (!column) continue;
        const std::string name = postedName(code, kGroupNameWidth);
        SqlBuilder sql;
        sql << "UPDATE QZ_UserGroups SET " << *column << " = " << text(name) << " WHERE UserGroupID = "
            << num(page.UserGroupID);
        // A failed rename keeps the group's id on the page, so saving again does not make
        // a second group.
        if (runChange(sql) != 0) setPageMessage(kTextFailed);
    }
    setPageMessage(kSavedText);  // when nothing above went wrong
    page.listChanged = true;
}

void deleteUserGroupAction()
{
    // Group 0 is the new users' group, and ids below it stand for the company.
    if (page.UserGroupID < 1) {
        setPageMessage(kTextRefused);
        return;
    }
    SqlBuilder users;
    users << "SELECT COUNT(*) FROM QZ_Users WHERE UserGroupID = " << num(page.UserGroupID);
    const std::optional<int> count = readInt(users);
    if (!count) {
        setPageMessage(kTextFailed);
        return;
    }
    if (*count > 0) {
        setPageMessage(kTextHasUsers);
        return;
    }
    const int rc = inTransaction<int>(0, 1, [&] {
        SqlBuilder holidays;
        holidays << "DELETE FROM QZ_UserHolidays WHERE UserGroupID = " << num(page.UserGroupID) << " AND UserName = 'X'";
        SqlBuilder week;
        week << "DELETE FROM QZ_DefaultTimes WHERE UserGroupID = " << num(page.UserGroupID) << " AND UserName = 'X'";
        SqlBuilder group;
        group << "DELETE FROM QZ_UserGroups WHERE UserGroupID = " << num(page.UserGroupID);
        if (runChange(holidays) == -1 || runChange(week) == -1) return 1;
        return runChange(group) == 0 ? 0 : 1;
    });
    if (rc != 0) {
        setPageMessage(kTextFailed);
        return;
    }
    setPageMessage(kDeletedText);
    page.listChanged = true;
}

void loadUserGroupName()
{
    if (page.UserGroupID < 0) {
        page.UserGroupName = getWord(kTextNewGroup);
        return;
    }
    SqlBuilder sql;
    sql << "SELECT " << userLanguageIdent() << " FROM QZ_UserGroups WHERE UserGroupID = " << num(page.UserGroupID);
    const std::optional<std::string> name = readText(sql, kGroupNameWidth);
    if (name) page.UserGroupName = *name;
    else setPageMessage(kTextFailed);
}

void printUserGroups(PageOutput& out)
{
    struct Group {
        int id = 0;
        std::string name;
    };
    constexpr Column<Group> kColumns[] = {{&Group::id}, {&Group::name, kGroupNameWidth}};
    const SqlPiece column = userLanguageIdent();
    SqlBuilder sql;
    sql << "SELECT UserGroupID, " << column << " FROM QZ_UserGroups";
    if (!page.SearchText.empty())
        sql << " WHERE " << sqlContainsCondition(dbmsName, userLanguageColumn(), page.SearchText);
    sql << " ORDER BY " << column;
    int line = 1;
    std::vector<Group> groups;
    if (readRowsInto(groups, sql, kColumns) && groups.empty()) printNothingFoundRow(1, out);
    for (const Group& g : groups) {
        printFormat(out,
                    "<tr class=\"listLine%d\">\n<td nowrap><a href=\"javascript:void(0)\" onClick=\"return "
                    "editUserGroup(%d)\">%s</a></td>\n",
                    line, g.id, escapeHtmlText(g.name).c_str());
        line = 3 - line;
    }
}

void printUserGroupLanguages(PageOutput& out)
{
    for (const LanguageColumn& l : languageColumns(true)) {
        std::string name;
        if (page.UserGroupID >= 0) {
            SqlBuilder sql;
            sql << "SELECT " << ident(l.code, {std::string_view(l.code)}) << " FROM QZ_UserGroups WHERE UserGroupID = "
                << num(page.UserGroupID);
            name = readText(sql, kGroupNameWidth).value_or("");
        }
        const std::string code = escapeHtmlAttribute(l.code);
        printFormat(out,
                    "<tr><td valign=\"center\" class=\"viewLabel\">%s:</td>\n<td colspan=3 valign=\"top\"><input "
                    "type=\"text\" name=\"UserGroup#%s\" value=\"%s\" size=30 maxlength=50><font "
                    "class=\"boldRed\">*</font></td></tr>\n<input type=\"hidden\" name=\"LanguageID\" value=\"%s\">\n",
                    escapeHtmlText(l.name).c_str(), code.c_str(), escapeHtmlAttribute(name).c_str(), code.c_str());
    }
}
