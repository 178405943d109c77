// QZ_DbHealth: the check pass. Stages 1 to 5 (users, projects, articles, material rows,
// time rows) may stop the pass; stages 6 to 12 follow in checkstages.cpp; the end counts
// the tables again and sums up what changed.
#include "checkpass.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace checkpass {

PageOutput* page = &stdoutPage();
int invoicedFaultCount = 0;

namespace {

// Set when a repair that deletes removed a row or failed: the tables are then counted again
// at the end. Other repairs only rewrite rows, which leaves every count as it was.
bool countsMayHaveChanged = false;

struct CountedTable {
    std::string_view name;
    std::uint32_t text;
    int before = 0;
    int after = 0;
};

std::array<CountedTable, 23> countedTables{{
    {"TIME_TimeTable", 62},       {"TIME_Extra", 63},          {"TIME_Activity", 64},
    {"QZ_PlannedTime", 84},       {"QZ_ArticlesAndServices", 57}, {"QZ_Customers", 58},
    {"QZ_Customer_Contacts", 59}, {"QZ_Deliverers", 60},       {"QZ_Deliverer_Contacts", 61},
    {"QZ_Holidays", 65},          {"QZ_ResultUnit", 66},       {"QZ_TimeTypes", 67},
    {"QZ_Users", 68},             {"QZ_UserGroups", 69},       {"QZ_UserCalendar", 88},
    {"QZ_UserHolidays", 89},      {"QZ_DefaultTimes", 98},     {"QZ_Invoice_Header", 70},
    {"QZ_Invoice_Line", 71},      {"QZ_InvoiceBase_Header", 72}, {"QZ_InvoiceBase_Line", 73},
    {"QZ_LastProjects", 74},      {"QZ_ProjectContacts", 75},
}};

constexpr std::string_view kCountedNames[] = {
    "TIME_TimeTable", "TIME_Extra", "TIME_Activity", "QZ_PlannedTime", "QZ_ArticlesAndServices", "QZ_Customers",
    "QZ_Customer_Contacts", "QZ_Deliverers", "QZ_Deliverer_Contacts", "QZ_Holidays", "QZ_ResultUnit", "QZ_TimeTypes",
    "QZ_Users", "QZ_UserGroups", "QZ_UserCalendar", "QZ_UserHolidays", "QZ_DefaultTimes", "QZ_Invoice_Header",
    "QZ_Invoice_Line", "QZ_InvoiceBase_Header", "QZ_InvoiceBase_Line", "QZ_LastProjects", "QZ_ProjectContacts",
};

struct TableCount {
    int Place = 0;
    int Count = 0;
};
constexpr Column<TableCount> kTableCountColumns[] = {{&TableCount::Place}, {&TableCount::Count}};

// All tables are counted by one statement, each count named by its table's place in the list.
// Each count is a subquery of its own: counts as branches of the union itself would be
// planned together, and PostgreSQL then starts worker processes for them, which costs more
// than the counting.
SqlBuilder countStatement(int slot)
{
    const int used = std::clamp(countedTableCount, 0, static_cast<int>(countedTables.size()));
    const bool oracle = sqlDialect(dbmsName) == SqlDialect::Oracle;
    SqlBuilder sql;
    for (int i = 0; i < used; ++i) {
        CountedTable& t = countedTables[static_cast<std::size_t>(i)];
        (slot == 0 ? t.before : t.after) = 0;
        if (i > 0) sql << " UNION ALL ";
        sql << "SELECT " << num(i) << ", ( SELECT COUNT(*) FROM " << ident(t.name, kCountedNames) << " )";
        if (oracle) sql << " FROM DUAL";
    }
    return sql;
}

// True when every count was read.
bool takeCounts(int slot, const std::vector<TableCount>& counts)
{
    const int used = std::clamp(countedTableCount, 0, static_cast<int>(countedTables.size()));
    for (const TableCount& c : counts) {
        if (c.Place < 0 || c.Place >= used) continue;
        CountedTable& t = countedTables[static_cast<std::size_t>(c.Place)];
        (slot == 0 ? t.before : t.after) = c.Count;
    }
    return counts.size() == static_cast<std::size_t>(used);
}

// False when the counts could not be read.
bool countCheckedTables(int slot)
{
    if (countedTableCount <= 0) return true;
    return takeCounts(slot, readRows(countStatement(slot), kTableCountColumns));
}

// Queues the counts before the pass. Counts that could not be read are read again at the end,
// as after a deleting repair.
void queueCountsBefore()
{
    countsMayHaveChanged = false;
    if (countedTableCount <= 0) return;
    const auto counts = queueRead(countStatement(0), kTableCountColumns);
    then([counts] {
        if (!takeCounts(0, *counts)) countsMayHaveChanged = true;
        return true;
    });
}

// The counts after the pass: read again when a row may have gone, otherwise those before.
// False when they had to be read again and could not be.
bool countAfterPass()
{
    if (countsMayHaveChanged) return countCheckedTables(1);
    for (CountedTable& t : countedTables) t.after = t.before;
    return true;
}

void printCheckSummary()
{
    printFormat(*page,
                "<br><table width=\"100%%\" cellpadding=3 cellspacing=0>\n<tr><td class=\"listLabel\">%s</td><td "
                "class=\"listLabel\">%s</td><td class=\"listLabel\" align=\"right\">%s</td><td class=\"listLabel\" "
                "align=\"right\">%s</td></tr>\n",
                getWord(91).c_str(), getWord(92).c_str(), getWord(94).c_str(), getWord(95).c_str());
    RowLineNo line;
    const int used = std::clamp(countedTableCount, 0, static_cast<int>(countedTables.size()));
    for (int i = 0; i < used; ++i) {
        const CountedTable& t = countedTables[static_cast<std::size_t>(i)];
        // The rows carry no closing tag; browsers close them.
        printFormat(*page,
                    "<tr class=\"listLine%d\"><td>%s</td><td>%s</td><td align=\"right\">%d</td><td "
                    "align=\"right\">%d</td>",
                    line.value, std::string(t.name).c_str(), getWord(t.text).c_str(), t.after, t.after - t.before);
        line.advance();
    }
    page->write("</table>\n");
}

// ---- Stage 1: users ------------------------------------------------------------------------

struct UserRow {
    std::string UserName, FName, LName, Email;
};
constexpr Column<UserRow> kUserColumns[] = {
    {&UserRow::UserName, kUserNameWidth}, {&UserRow::FName, 51}, {&UserRow::LName, 51}, {&UserRow::Email, 151},
};

void printUserForm(std::string_view action, std::uint32_t caption, std::string_view selectName,
                   const std::vector<UserRow>& users, const std::function<void(PageOutput&)>& options);

void userForm(std::string_view action, std::uint32_t caption, std::string_view selectName, const SqlBuilder& where,
              const std::function<void(PageOutput&)>& options)
{
    SqlBuilder sql;
    sql << "SELECT UserName, User_FName, User_LName, Email FROM vw_VOR_QZ_Users WHERE " << where
        << " ORDER BY UserName";
    then([users = queueRead(sql, kUserColumns), action, caption, selectName, options] {
        printUserForm(action, caption, selectName, *users, options);
        return true;
    });
}

void printUserForm(std::string_view action, std::uint32_t caption, std::string_view selectName,
                   const std::vector<UserRow>& users, const std::function<void(PageOutput&)>& options)
{
    if (users.empty()) return;
    std::vector<RowText> rows;
    for (const UserRow& u : users)
        rows.push_back([&u, selectName](int cls) {
            return formatString("<tr class=\"listLine%d\"><td>%s, %s</td><td>%s&nbsp;</td><td align=\"right\"><input "
                                "type=\"hidden\" name=\"UserName\" value=\"%s\">\n<select name=\"%s\">\n",
                                cls, html(u.LName).c_str(), html(u.FName).c_str(), html(u.Email).c_str(),
                                attr(u.UserName).c_str(), std::string(selectName).c_str());
        });
    const std::string list = optionText(options);
    printFixForm(action, caption, rows, [&](std::size_t) { return list; });
}

// An active state out of range becomes 0. An administrator with such a state still signs in
// (only 0 is refused), so the repair deactivates him: it runs under the administrators' lock
// and stands only when an active administrator is left; otherwise the administrators keep
// their state and only the others are repaired.
// The others are repaired at once, in the batch (either way they end at 0); only an
// administrator out of range takes the lock.
struct Flag {
    int set = 0;
};
constexpr Column<Flag> kFlagColumns[] = {{&Flag::set}};

void repairActiveStates()
{
    const SqlLiteral outOfRange = "UPDATE QZ_Users SET Active_Status = 0 WHERE ( Active_Status IS NULL OR Active_Status > 1 )";
    const SqlPiece administrator = num(roleNumber(Role::Administrator));
    SqlBuilder others(outOfRange);
    others << " AND ( User_Role IS NULL OR User_Role <> " << administrator << " )";
    repair(others);
    SqlBuilder left;
    left << "SELECT 1 FROM QZ_Users WHERE ( Active_Status IS NULL OR Active_Status > 1 ) AND User_Role = " << administrator;
    then([found = queueRead(left, kFlagColumns), outOfRange] {
        if (found->empty()) return true;
        inTransaction<bool>(true, false, [&] {
            if (!lockAdministrators()) return false;
            runChange(SqlBuilder(outOfRange));
            return hasActiveAdministrator();
        });
        return true;
    });
}

void checkUsers()
{
    queueProgress(13);
    repairActiveStates();
    // No form of this stage reads these columns, and the forms do not stop it: their NULLs
    // are mended in one statement.
    zeroNulls("QZ_Users", {"CostPerHour", "DepartmentID", "EmployeType", "EmployeNumber", "PlanSavedTime",
                           "PricePerHour", "ProjectOrder", "TimeFormat", "User_Rights"});
    userForm("updateUserResultUnits", 14, "ResultUnit",
             SqlBuilder("ResultUnit IS NULL OR ResultUnit NOT IN( SELECT ResultUnit FROM QZ_ResultUnit )"),
             [](PageOutput& out) { printResultUnitOptions("", kOptionCut, 0, out); });
    userForm("updateUserGroups", 15, "UserGroup",
             SqlBuilder("UserGroupID IS NULL OR UserGroupID NOT IN( SELECT UserGroupID FROM QZ_UserGroups )"),
             [](PageOutput& out) { printUserGroupOptions(0, kOptionCut, 0, out); });
    SqlBuilder role;
    role << "User_Role IS NULL OR User_Role < " << num(1) << " OR User_Role > " << num(3);
    userForm("updateUserRoles", 16, "UserRole", role, [](PageOutput& out) { printUserRoleOptions(3, out); });
}

// ---- Stage 2: projects ---------------------------------------------------------------------

struct ProjectRow {
    int ProjectID = 0;
    std::string Title;
};
constexpr Column<ProjectRow> kProjectColumns[] = {{&ProjectRow::ProjectID}, {&ProjectRow::Title, kDescriptionWidth}};

void printProjectForm(std::string_view action, std::uint32_t caption, std::string_view selectName,
                      const std::vector<ProjectRow>& projects, const std::function<void(PageOutput&)>& options);

void projectForm(std::string_view action, std::uint32_t caption, std::string_view selectName, const SqlBuilder& where,
                 const std::function<void(PageOutput&)>& options)
{
    SqlBuilder sql;
    sql << "SELECT ProjectID, Project_Title FROM QZ_Project WHERE " << where << " ORDER BY ProjectID";
    then([projects = queueRead(sql, kProjectColumns), action, caption, selectName, options] {
        printProjectForm(action, caption, selectName, *projects, options);
        return true;
    });
}

void printProjectForm(std::string_view action, std::uint32_t caption, std::string_view selectName,
                      const std::vector<ProjectRow>& projects, const std::function<void(PageOutput&)>& options)
{
    if (projects.empty()) return;
    std::vector<RowText> rows;
    for (const ProjectRow& p : projects)
        rows.push_back([&p, selectName](int cls) {
            return formatString("<tr class=\"listLine%d\"><td>%d %s</td><td>&nbsp;</td><td align=\"right\"><input "
                                "type=\"hidden\" name=\"ProjectID\" value=\"%d\">\n<select name=\"%s\">\n",
                                cls, p.ProjectID, html(p.Title).c_str(), p.ProjectID, std::string(selectName).c_str());
        });
    const std::string list = optionText(options);
    printFixForm(action, caption, rows, [&](std::size_t) { return list; });
}

void checkProjects()
{
    queueProgress(32);
    projectForm("updateProjectCustomers", 35, "CustomerID",
                SqlBuilder("CustomerID IS NULL OR CustomerID NOT IN( SELECT CustomerID FROM QZ_Customers )"),
                [](PageOutput& out) { printCustomerOptions(0, kOptionCut, out); });
    // No form or repair of this stage reads these columns: one statement for their NULLs.
    zeroNulls("QZ_Project", {"CostPerHour", "PlannedCost", "PlannedPrice", "PricePerHour", "RealCost", "RealPrice"});
    // These repairs read only the columns they set: one statement for them all.
    std::vector<ColumnRepair> repairs;
    repairs.push_back({"CostType", SqlBuilder("0"),
                       SqlBuilder("CostType IS NULL OR CostType NOT IN( SELECT CostType FROM QZ_CostType )")});
    repairs.push_back({"PriceType", SqlBuilder("0"),
                       SqlBuilder("PriceType IS NULL OR PriceType NOT IN( SELECT PriceType FROM QZ_PriceType )")});
    repairs.push_back({"DescLanguage", SqlBuilder() << text(userLanguageColumn()),
                       SqlBuilder("DescLanguage IS NULL OR DescLanguage NOT IN( SELECT LanguageID FROM VOR_Languages )")});
    repairs.push_back({"NoOfPayments", SqlBuilder("1"), SqlBuilder("NoOfPayments IS NULL OR NoOfPayments = 0")});
    repairs.push_back({"ProjectGroup", SqlBuilder("1"),
                       SqlBuilder("ProjectGroup IS NULL OR ProjectGroup < 1 OR ProjectGroup > 2")});
    repairs.push_back({"State", SqlBuilder("2"),
                       SqlBuilder("State IS NULL OR State NOT IN( SELECT StatusID FROM QZ_Project_Status )")});
    repairColumns("QZ_Project", repairs);
    const std::string me = currentUser.UserName;
    projectForm("updateProjectLeaders", 34, "LeaderName",
                SqlBuilder("ProjectLeader_UserName IS NULL OR ProjectLeader_UserName NOT IN( SELECT UserName FROM "
                           "QZ_Users WHERE User_Role < 3 )"),
                [me](PageOutput& out) { printUserOptions(me, kOptionCut, 0, out); });
    projectForm("updateProjectResultUnits", 37, "ResultUnit",
                SqlBuilder("ResultUnit IS NULL OR ResultUnit NOT IN( SELECT ResultUnit FROM QZ_ResultUnit )"),
                [](PageOutput& out) { printResultUnitOptions("", kOptionCut, 0, out); });
}

// ---- Stage 3: articles ---------------------------------------------------------------------

struct ArticleRow {
    int ArtID = 0;
    std::string Name;
};
constexpr Column<ArticleRow> kArticleColumns[] = {{&ArticleRow::ArtID}, {&ArticleRow::Name, kDescriptionWidth}};

void checkArticles()
{
    queueProgress(17);
    repair(SqlBuilder("UPDATE QZ_ArticlesAndServices SET DelivID = 0 WHERE DelivID IS NULL"));
    SqlBuilder sql;
    sql << "SELECT ArtID, " << userLanguageIdent()
        << " FROM QZ_ArticlesAndServices WHERE DelivID NOT IN( SELECT DelivID FROM QZ_Deliverers ) ORDER BY ArtID";
    then([found = queueRead(sql, kArticleColumns)] {
        const std::vector<ArticleRow>& articles = *found;
        if (articles.empty()) return true;
        const std::string noSupplier = html(getWord(kTextNoSupplier));
        std::vector<RowText> rows;
        for (const ArticleRow& a : articles)
            rows.push_back([&a, &noSupplier](int cls) {
                return formatString("<tr class=\"listLine%d\"><td>%s</td><td>&nbsp;</td><td align=\"right\"><input "
                                    "type=\"hidden\" name=\"ArtID\" value=\"%d\">\n<select name=\"DelivID\">\n<option "
                                    "value=\"0\">%s</option>\n",
                                    cls, html(a.Name).c_str(), a.ArtID, noSupplier.c_str());
            });
        const std::string list = optionText([](PageOutput& out) { printDelivererOptions(0, kOptionCut, out); });
        printFixForm("updateArticleDeliverers", 18, rows, [&](std::size_t) { return list; });
        return true;
    });
    zeroNulls("QZ_ArticlesAndServices", {"Art_Price", "Art_Cost", "OnSalary", "SalaryType"});
}

// ---- Stage 4: material rows ----------------------------------------------------------------

struct MaterialRow {
    int MKey = 0;
    int ArtID = 0;
    std::tm RegDate{};
    std::string UserName;
    std::string Article;
    double Amount = 0;
    std::string CatalogName;
    int ProjectID = 0;
    int PhaseID = 0;
    int PartID = 0;
    std::string Title;
    int InvoiceStatus = 0;
};
constexpr Column<MaterialRow> kMaterialColumns[] = {
    {&MaterialRow::MKey},        {&MaterialRow::ArtID},
    {&MaterialRow::RegDate},     {&MaterialRow::UserName, kUserNameWidth},
    {&MaterialRow::Article, 101}, {&MaterialRow::Amount},
    {&MaterialRow::CatalogName, kDescriptionWidth}, {&MaterialRow::ProjectID},
    {&MaterialRow::PhaseID},     {&MaterialRow::PartID},
    {&MaterialRow::Title, kDescriptionWidth}, {&MaterialRow::InvoiceStatus},
};

// The rows of one material check, the catalogue's name in the user's language beside each.
std::shared_ptr<std::vector<MaterialRow>> readMaterialRows(const SqlBuilder& where, bool withProject)
{
    SqlBuilder sql;
    sql << "SELECT e.MKey, e.ArtID, e.RegDate, e.UserName, e.Article, e.Quantity * e.Price, a." << userLanguageIdent()
        << ", e.ProjectID, e.PhaseID, e.PartID, ";
    if (withProject) sql << "p.Project_Title";
    else sql << "''";
    sql << ", e.InvoiceStatus FROM TIME_Extra e JOIN QZ_ArticlesAndServices a ON a.ArtID = e.ArtID";
    if (withProject) sql << " JOIN QZ_Project p ON p.ProjectID = e.ProjectID";
    sql << " WHERE " << where << " ORDER BY e.MKey";
    return queueRead(sql, kMaterialColumns);
}

std::string materialDescription(const MaterialRow& m, bool withTitle)
{
    std::string d = dateText(m.RegDate) + " " + m.UserName + " ";
    if (withTitle) d += m.Title + " ";
    d += m.ArtID != 0 ? m.CatalogName : m.Article;
    return cutDescription(d);
}

std::string materialHead(const MaterialRow& m, int cls, bool withTitle)
{
    return formatString("<tr class=\"listLine%d\"><td>%s</td><td align=\"right\">&nbsp;%.2f</td><td align=\"right\"><input "
                        "type=\"hidden\" name=\"MKey\" value=\"%d\">\n",
                        cls, html(materialDescription(m, withTitle)).c_str(), m.Amount, m.MKey);
}

// Lists the rows in a form, those on invoices in a notice; true when the form was printed
// (the pass then stops).
bool materialForm(std::string_view action, std::uint32_t caption, const std::vector<MaterialRow>& all, bool withTitle,
                  const std::function<std::string(int cls)>& selectOpen,
                  const std::function<std::string(const MaterialRow&)>& options)
{
    std::vector<const MaterialRow*> open;
    std::vector<std::pair<std::string, std::string>> invoiced;
    for (const MaterialRow& m : all) {
        if (isInvoiced(m.InvoiceStatus)) invoiced.emplace_back(materialDescription(m, withTitle), formatString("%.2f", m.Amount));
        else open.push_back(&m);
    }
    printInvoicedNotice(invoiced);
    if (open.empty()) return false;
    std::vector<RowText> rows;
    for (const MaterialRow* m : open)
        rows.push_back([m, withTitle, &selectOpen](int cls) { return materialHead(*m, cls, withTitle) + selectOpen(cls); });
    printFixForm(action, caption, rows, [&](std::size_t i) { return options(*open[i]); });
    return true;
}

constexpr UnmatchedKey kMaterialArticleKey{"TIME_Extra", "ArtID", "QZ_ArticlesAndServices", "ArtID"};
constexpr UnmatchedKey kMaterialSupplierKey{"TIME_Extra", "DelivID", "QZ_Deliverers", "DelivID"};
constexpr UnmatchedKey kMaterialActivityKey{"TIME_Extra", "PhaseID", "TIME_Activity", "ActivityID"};

// False when a form stopped the pass. The checks of the article, supplier and activity ask
// first whether any key of the rows is unmatched (see withUnmatchedKey): these columns hold
// few distinct keys. The project and user columns hold as many keys as a scan of the rows
// costs, so their checks read the rows.
bool checkMaterialRows()
{
    queueProgress(41);
    if (nullsPossible("TIME_Extra", {"Article"}))
        repair(SqlBuilder("UPDATE TIME_Extra SET Article = '' WHERE ") << nullTest("TIME_Extra", {"Article"}));
    // Value repairs leave rows on invoice bases and invoices alone. A key that is NULL has no
    // match either, so NOT EXISTS alone finds it. Beside an "IS NULL OR" the test cannot be
    // planned as a join: it is priced per row, and on a large table that price makes
    // PostgreSQL compile the statement first, which costs more than the whole scan.
    repair(SqlBuilder("UPDATE TIME_Extra SET ArtID = 0 WHERE ")
           << withUnmatchedKey(SqlBuilder("NOT EXISTS( SELECT 1 FROM QZ_ArticlesAndServices a WHERE a.ArtID = "
                                          "TIME_Extra.ArtID ) AND COALESCE( InvoiceStatus, 0 ) NOT BETWEEN 1 AND 6"),
                               kMaterialArticleKey));
    // The article's supplier; a row whose article cannot be read keeps its own.
    repair(SqlBuilder("UPDATE TIME_Extra SET DelivID = ( SELECT a.DelivID FROM QZ_ArticlesAndServices a WHERE a.ArtID = "
                      "TIME_Extra.ArtID ) WHERE ")
           << withUnmatchedKey(SqlBuilder("NOT EXISTS( SELECT 1 FROM QZ_Deliverers d WHERE d.DelivID = TIME_Extra.DelivID "
                                          ") AND EXISTS( SELECT 1 FROM QZ_ArticlesAndServices a WHERE a.ArtID = "
                                          "TIME_Extra.ArtID AND a.DelivID IS NOT NULL ) AND COALESCE( InvoiceStatus, 0 ) "
                                          "NOT BETWEEN 1 AND 6"),
                               kMaterialSupplierKey));
    zeroNulls("TIME_Extra", {"ExportStatus", "InvoiceBaseNumber", "InvoiceNumber", "InvoiceStatus", "Price"});

    then([lost = readMaterialRows(SqlBuilder("NOT EXISTS( SELECT 1 FROM QZ_Project p WHERE p.ProjectID = e.ProjectID )"),
                                  false)] {
        if (lost->empty()) return true;
        const std::vector<PhasePart> suggested = readSuggestedProjects();
        const std::string list = optionText([](PageOutput& out) { printProjectOptions(0, 0, 0, -1, kOptionCut, out); });
        return !materialForm("updateExtraProjectID", 50, *lost, false,
                             [](int) { return std::string("<select name=\"ProjectID\">\n"); },
                             [&](const MaterialRow& m) { return withChoice(list, suggestedProject(suggested, m.PhaseID, m.PartID)); });
    });
    then([noActivity = readMaterialRows(
              withUnmatchedKey(SqlBuilder("NOT EXISTS( SELECT 1 FROM TIME_Activity t WHERE t.ActivityID = e.PhaseID )"),
                               kMaterialActivityKey),
              false)] {
        if (noActivity->empty()) return true;
        const std::string list = optionText([](PageOutput& out) { printActivityOptions(0, kOptionCut, out); });
        const std::string open = html(getWord(kTextActivity)) + ": <select name=\"ActivityID\">\n";
        return !materialForm("updateTimeExtraActivities", 96, *noActivity, false, [&](int) { return open; },
                             [&](const MaterialRow&) { return list; });
    });
    // The repairs below wait for the forms above: a form stops the pass before them.
    if (!runBatch()) return false;
    if (nullsPossible("TIME_Extra", {"Quantity"}))
        repair(SqlBuilder("UPDATE TIME_Extra SET Quantity = 0 WHERE ") << nullTest("TIME_Extra", {"Quantity"}));
    if (nullsPossible("TIME_Extra", {"Unit"}))
        repair(SqlBuilder("UPDATE TIME_Extra SET Unit = '' WHERE ") << nullTest("TIME_Extra", {"Unit"}));
    // A row without a user name is listed too: NULL matches no user.
    then([noUser = readMaterialRows(SqlBuilder("NOT EXISTS( SELECT 1 FROM QZ_Users u WHERE u.UserName = e.UserName )"),
                                    true)] {
        if (noUser->empty()) return true;
        const std::string me = currentUser.UserName;
        const std::string list = optionText([&me](PageOutput& out) { printUserOptions(me, kOptionCut, 1, out); });
        return !materialForm("updateTimeExtraUserName", 55, *noUser, true,
                             [](int) { return std::string("<select name=\"UserName\">\n"); },
                             [&](const MaterialRow&) { return list; });
    });
    return runBatch();
}

// ---- Stage 5: time rows --------------------------------------------------------------------

struct TimeRow {
    std::string UserName;
    int DayPos = 0;
    std::tm RegDate{};
    std::string Comments;
    int RegTime = 0;
    int PhaseID = 0;
    int PartID = 0;
    int InvoiceStatus = 0;
    std::int64_t RowID = 0;
};
constexpr Column<TimeRow> kTimeColumns[] = {
    {&TimeRow::UserName, kUserNameWidth}, {&TimeRow::DayPos}, {&TimeRow::RegDate},
    {&TimeRow::Comments, kDescriptionWidth}, {&TimeRow::RegTime}, {&TimeRow::PhaseID},
    {&TimeRow::PartID}, {&TimeRow::InvoiceStatus}, {&TimeRow::RowID},
};

std::shared_ptr<std::vector<TimeRow>> readTimeRows(const SqlBuilder& where, bool ofProjects)
{
    SqlBuilder sql;
    sql << "SELECT t.UserName, t.DayPos, t.RegDate, t.Comments, t.RegTime, t.PhaseID, t.PartID, t.InvoiceStatus,"
           " t.RowID FROM TIME_TimeTable t";
    if (ofProjects) sql << " JOIN QZ_Project p ON p.ProjectID = t.ProjectID";
    sql << " WHERE " << where << " ORDER BY t.RegDate, t.UserName, t.DayPos";
    return queueRead(sql, kTimeColumns);
}

std::string timeDescription(const TimeRow& t)
{
    return cutDescription(dateText(t.RegDate) + " " + t.UserName + " " + t.Comments);
}

// The row's cells and hidden keys; `userField` names the user's hidden field. The row is
// named by its RowID, which a renumbered day leaves to it.
std::string timeHead(const TimeRow& t, int cls, std::string_view userField)
{
    return formatString("<tr class=\"listLine%d\"><td>%s</td><td align=\"right\">&nbsp;%.2f</td><td align=\"right\"><input "
                        "type=\"hidden\" name=\"%s\" value=\"%s\">\n<input type=\"hidden\" name=\"RowID\" "
                        "value=\"%lld\">\n",
                        cls, html(timeDescription(t)).c_str(), t.RegTime / 60.0, std::string(userField).c_str(),
                        attr(t.UserName).c_str(), static_cast<long long>(t.RowID));
}

bool timeForm(std::string_view action, std::uint32_t caption, const std::vector<TimeRow>& all,
              std::string_view userField, const std::string& selectOpen,
              const std::function<std::string(const TimeRow&)>& options)
{
    std::vector<const TimeRow*> open;
    std::vector<std::pair<std::string, std::string>> invoiced;
    for (const TimeRow& t : all) {
        if (isInvoiced(t.InvoiceStatus)) invoiced.emplace_back(timeDescription(t), formatString("%.2f", t.RegTime / 60.0));
        else open.push_back(&t);
    }
    printInvoicedNotice(invoiced);
    if (open.empty()) return false;
    std::vector<RowText> rows;
    for (const TimeRow* t : open)
        rows.push_back([t, userField, &selectOpen](int cls) { return timeHead(*t, cls, userField) + selectOpen; });
    printFixForm(action, caption, rows, [&](std::size_t i) { return options(*open[i]); });
    return true;
}

constexpr UnmatchedKey kProjectKey{"TIME_TimeTable", "ProjectID", "QZ_Project", "ProjectID"};
constexpr UnmatchedKey kTimeTypeKey{"TIME_TimeTable", "TimeTypeID", "QZ_TimeTypes", "TimeTypeID"};
constexpr UnmatchedKey kActivityKey{"TIME_TimeTable", "PhaseID", "TIME_Activity", "ActivityID"};
constexpr UnmatchedKey kUserKey{"TIME_TimeTable", "UserName", "QZ_Users", "UserName"};

// False when a form stopped the pass. Its reads go in one batch with its repairs: it repairs
// nothing after its first form.
bool checkTimeRows()
{
    queueProgress(40);
    zeroNulls("TIME_TimeTable", {"ExportStatus", "InvoiceBaseNumber", "InvoiceNumber", "InvoiceStatus"});
    // A NULL time type has no match: NOT EXISTS alone finds it, as an anti-join (see the
    // material rows).
    SqlBuilder timeType;
    timeType << "UPDATE TIME_TimeTable SET TimeTypeID = 0 WHERE "
             << withUnmatchedKey(SqlBuilder("NOT EXISTS( SELECT 1 FROM QZ_TimeTypes y WHERE y.TimeTypeID = "
                                            "TIME_TimeTable.TimeTypeID ) AND COALESCE( InvoiceStatus, 0 ) NOT BETWEEN 1 "
                                            "AND 6"),
                                 kTimeTypeKey);
    repair(timeType);

    then([lost = readTimeRows(withUnmatchedKey(SqlBuilder("NOT EXISTS( SELECT 1 FROM QZ_Project p WHERE p.ProjectID = "
                                                          "t.ProjectID )"),
                                               kProjectKey),
                              false)] {
        if (lost->empty()) return true;
        const std::vector<PhasePart> suggested = readSuggestedProjects();
        const std::string list = optionText([](PageOutput& out) { printProjectOptions(0, 0, 0, -1, kOptionCut, out); });
        return !timeForm("updateTimeTableProjectID", 53, *lost, "UserName", "<select name=\"ProjectID\">\n",
                         [&](const TimeRow& t) { return withChoice(list, suggestedProject(suggested, t.PhaseID, t.PartID)); });
    });
    then([noActivity = readTimeRows(
              withUnmatchedKey(SqlBuilder("NOT EXISTS( SELECT 1 FROM TIME_Activity a WHERE a.ActivityID = t.PhaseID )"),
                               kActivityKey),
              false)] {
        if (noActivity->empty()) return true;
        const std::string list = optionText([](PageOutput& out) { printActivityOptions(0, kOptionCut, out); });
        return !timeForm("updateTimeTableActivities", 97, *noActivity, "UserName", "<select name=\"ActivityID\">\n",
                         [&](const TimeRow&) { return list; });
    });
    // Unlike material rows, a time row always has a user name (it is part of the key).
    then([noUser = readTimeRows(
              withUnmatchedKey(SqlBuilder("NOT EXISTS( SELECT 1 FROM QZ_Users u WHERE u.UserName = t.UserName )"),
                               kUserKey),
              true)] {
        if (noUser->empty()) return true;
        const std::string me = currentUser.UserName;
        const std::string list = optionText([&me](PageOutput& out) { printUserOptions(me, kOptionCut, 1, out); });
        return !timeForm("updateTimeTableUserName", 56, *noUser, "OldUserName", "<select name=\"NewUserName\">\n",
                         [&](const TimeRow&) { return list; });
    });
    return runBatch();
}

} // namespace

// ---- Shared pieces -------------------------------------------------------------------------

ReadBatch batch;

namespace {
std::vector<std::function<bool()>> steps;
} // namespace

void repair(const SqlBuilder& sql) { batch.change(sql); }

void removeRows(const SqlBuilder& sql)
{
    batch.change(sql, [](int rc) {
        if (rc != 100) countsMayHaveChanged = true;
    });
}

void then(std::function<bool()> step) { steps.push_back(std::move(step)); }

bool runBatch()
{
    batch.run();
    std::vector<std::function<bool()>> queued = std::move(steps);
    steps.clear();
    for (const auto& step : queued)
        if (!step()) return false;
    return true;
}

bool onPostgreSql() { return sqlDialect(dbmsName) == SqlDialect::PostgreSQL; }

constexpr std::string_view kNullColumns[] = {
    "Active_Status", "CostPerHour", "DepartmentID", "EmployeType", "EmployeNumber", "PlanSavedTime", "PricePerHour",
    "ProjectOrder", "TimeFormat", "User_Rights", "PlannedCost", "PlannedPrice", "RealCost", "RealPrice", "Art_Price",
    "Art_Cost", "OnSalary", "SalaryType", "ExportStatus", "InvoiceBaseNumber", "InvoiceNumber", "InvoiceStatus", "Price",
    "IsHalfHoliday", "InvoiceTotal", "OverdueInterest", "PaymentTotal", "VAT", "VATPercent", "CostPercent",
    "IsDebitable", "OrderBy", "PricePercent", "Article", "Quantity", "Unit",
};
constexpr std::string_view kNullTables[] = {
    "QZ_Users", "QZ_Project", "QZ_ArticlesAndServices", "TIME_Extra", "TIME_TimeTable", "QZ_Customers",
    "TIME_Activity", "QZ_Holidays", "QZ_Invoice_Header", "QZ_InvoiceBase_Header", "QZ_TimeTypes",
};

namespace {
constexpr std::string_view kKeyNames[] = {
    "TIME_TimeTable", "TIME_Extra", "QZ_UserCalendar", "QZ_PlannedTime", "ProjectID", "QZ_Project", "TimeTypeID",
    "QZ_TimeTypes", "PhaseID", "TIME_Activity", "ActivityID", "UserName", "QZ_Users", "ArtID",
    "QZ_ArticlesAndServices", "DelivID", "QZ_Deliverers",
};
} // namespace

SqlBuilder unmatchedKeyTest(const UnmatchedKey& key)
{
    const SqlPiece c = ident(key.column, kKeyNames);
    const SqlPiece rows = ident(key.table, kKeyNames);
    SqlBuilder sql;
    sql << "( EXISTS( WITH RECURSIVE k( id ) AS ( SELECT MIN( x." << c << " ) FROM " << rows
        << " x UNION ALL SELECT ( SELECT MIN( x." << c << " ) FROM " << rows << " x WHERE x." << c
        << " > k.id ) FROM k WHERE k.id IS NOT NULL ) SELECT 1 FROM k WHERE k.id IS NOT NULL AND NOT EXISTS( SELECT 1 "
           "FROM "
        << ident(key.reg, kKeyNames) << " m WHERE m." << ident(key.regKey, kKeyNames) << " = k.id ) ) OR EXISTS( SELECT 1 FROM "
        << rows << " x WHERE x." << c << " IS NULL ) )";
    return sql;
}

SqlBuilder withUnmatchedKey(const SqlBuilder& test, const UnmatchedKey& key)
{
    if (!onPostgreSql()) return test;
    SqlBuilder sql;
    sql << "( " << test << " ) AND " << unmatchedKeyTest(key);
    return sql;
}

namespace {

std::string lowerCase(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return lower;
}

// The columns of the checked tables that may hold a NULL, as "table.column" in lower case;
// read once at the start of the pass on PostgreSQL.
bool nullableRead = false;
std::vector<std::string> nullableColumns;

struct NullableColumn {
    std::string Table;
    std::string Column;
};
constexpr Column<NullableColumn> kNullableColumns[] = {{&NullableColumn::Table, 64}, {&NullableColumn::Column, 64}};

void queueNullableColumns()
{
    nullableRead = false;
    nullableColumns.clear();
    if (!onPostgreSql()) return;
    // The first row, of empty names, tells that the catalog was read: a read that failed
    // leaves every NULL repair to ask the catalog itself.
    // The tables are named by the names the checks use; the catalog's index on attrelid finds
    // their columns.
    SqlBuilder name;
    SqlBuilder tables;
    for (std::string_view table : kNullTables) {
        const SqlPiece t = text(table);
        name << " WHEN " << t << "::regclass THEN " << t;
        if (!tables.empty()) tables << ", ";
        tables << t << "::regclass";
    }
    SqlBuilder sql("SELECT CAST( '' AS text ), CAST( '' AS text ) UNION ALL SELECT CAST( CASE attrelid");
    sql << name << " END AS text ), CAST( attname AS text ) FROM pg_attribute WHERE attrelid IN( " << tables
        << " ) AND attnum > 0 AND NOT attisdropped AND NOT attnotnull";
    then([found = queueRead(sql, kNullableColumns)] {
        for (const NullableColumn& c : *found) {
            if (c.Table.empty()) nullableRead = true;
            else nullableColumns.push_back(lowerCase(c.Table) + "." + lowerCase(c.Column));
        }
        return true;
    });
}

} // namespace

bool nullsPossible(std::string_view table, std::initializer_list<std::string_view> columns)
{
    if (!onPostgreSql() || !nullableRead) return true;
    const std::string prefix = lowerCase(table) + ".";
    for (std::string_view column : columns)
        if (std::find(nullableColumns.begin(), nullableColumns.end(), prefix + lowerCase(column)) != nullableColumns.end())
            return true;
    return false;
}

SqlBuilder nullTest(std::string_view table, std::initializer_list<std::string_view> columns)
{
    SqlBuilder where;
    SqlBuilder names;  // as PostgreSQL's catalog keeps them: in lower case
    for (std::string_view column : columns) {
        if (!where.empty()) {
            where << " OR ";
            names << ", ";
        }
        where << ident(column, kNullColumns) << " IS NULL";
        names << text(lowerCase(column));
    }
    if (!onPostgreSql()) return where;
    // Where the catalog says that none of the columns can hold a NULL, the rows are not read
    // at all (a scan of the time rows costs more than the rest of the stage).
    SqlBuilder sql;
    sql << "( " << where << " ) AND EXISTS( SELECT 1 FROM pg_attribute WHERE attrelid = " << text(table)
        << "::regclass AND attname IN( " << names << " ) AND NOT attnotnull )";
    return sql;
}

namespace {
constexpr std::string_view kRepairTables[] = {"QZ_Project", "QZ_Invoice_Header", "QZ_InvoiceBase_Header"};
constexpr std::string_view kRepairColumns[] = {"CostType", "PriceType", "DescLanguage", "NoOfPayments", "ProjectGroup",
                                               "State", "CountryGroup", "CreatedBy", "LanguageID", "ListFormat",
                                               "ProjectID"};
} // namespace

void repairColumns(std::string_view table, const std::vector<ColumnRepair>& repairs)
{
    if (repairs.empty()) return;
    SqlBuilder sql;
    sql << "UPDATE " << ident(table, kRepairTables) << " SET ";
    SqlBuilder where;
    for (const ColumnRepair& r : repairs) {
        const SqlPiece c = ident(r.column, kRepairColumns);
        if (!where.empty()) {
            sql << ", ";
            where << " OR ";
        }
        sql << c << " = CASE WHEN ( " << r.test << " ) THEN " << r.value << " ELSE " << c << " END";
        where << "( " << r.test << " )";
    }
    sql << " WHERE " << where;
    repair(sql);
}

void zeroNulls(std::string_view table, std::initializer_list<std::string_view> columns)
{
    if (columns.size() == 0 || !nullsPossible(table, columns)) return;
    SqlBuilder set;
    for (std::string_view column : columns) {
        const SqlPiece c = ident(column, kNullColumns);
        if (!set.empty()) set << ", ";
        set << c << " = COALESCE( " << c << ", 0 )";
    }
    SqlBuilder sql;
    sql << "UPDATE " << ident(table, kNullTables) << " SET " << set << " WHERE " << nullTest(table, columns);
    repair(sql);
}

void printProgressLine(const std::string& text)
{
    printFormat(*page, "<script>setText('%s')</script>\n", escapeScriptString(text).c_str());
    std::fflush(stdout);
}

void printProgress(std::uint32_t textId) { printProgressLine(getWord(textId)); }

void queueProgress(std::uint32_t textId)
{
    then([textId] {
        printProgress(textId);
        return true;
    });
}

void printFixForm(std::string_view action, std::uint32_t caption, const std::vector<RowText>& rows,
                  const std::function<std::string(std::size_t)>& options)
{
    const std::string name(action);
    printFormat(*page,
                "<br><form name=\"%s\" action=\"QZ_DbHealth.exe\" method=\"post\" target=\"%s\">\n<input "
                "type=\"hidden\" name=\"FrameSet\" value=\"%s\">\n<input type=\"hidden\" name=\"Action\" "
                "value=\"%s\">\n<table width=\"100%%\" cellpadding=3 cellspacing=0><tr><td class=\"listLabel\" "
                "colspan=3>%s</td></tr>",
                name.c_str(), attr(targetUpper).c_str(), attr(frameSet).c_str(), name.c_str(), getWord(caption).c_str());
    ++issueCount;
    RowLineNo line;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        page->write(rows[i](line.value));
        page->write(options(i));
        page->write("</select>\n</td></tr>\n");
        line.advance();
    }
    printFormat(*page,
                "</table><table width=\"100%%\" cellpadding=0 cellspacing=0><tr><td class=\"buttonBg\" align=\"right\" "
                "colspan=3>\n<input type=\"text\" name=\"Message\" value=\"%s\" size=30 disabled><input type=\"submit\" "
                "value=\"%s\"></td></tr></table>\n</form>\n",
                attr(getWord(kTextMessage)).c_str(), attr(getWord(kTextSave)).c_str());
    std::fflush(stdout);
}

std::string optionText(const std::function<void(PageOutput&)>& print)
{
    StringPage list;
    print(list);
    return list.text;
}

std::string withChoice(const std::string& options, int value)
{
    const std::string mark = formatString("<option value=\"%d\"", value);
    const std::size_t at = options.find(mark);
    if (at == std::string::npos) return options;
    std::string out = options;
    out.insert(at + mark.size(), " selected");
    return out;
}

std::string html(std::string_view text) { return escapeHtmlText(text); }
std::string attr(std::string_view text) { return escapeHtmlAttribute(text); }

std::string dateText(const std::tm& date)
{
    if (date.tm_mday == 0) return "";
    return formatString("%d-%02d-%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
}

std::string cutDescription(std::string text)
{
    if (text.size() > kDescriptionWidth - 1) text.resize(kDescriptionWidth - 1);
    return text;
}

constexpr Column<PhasePart> kPhasePartColumns[] = {
    {&PhasePart::PhaseID}, {&PhasePart::PartID}, {&PhasePart::ProjectID}};

std::vector<PhasePart> readSuggestedProjects()
{
    return readRows(SqlBuilder("SELECT PhaseID, PartID, MIN( ProjectID ) FROM QZ_Project_Phase_Part GROUP BY PhaseID, "
                               "PartID ORDER BY PhaseID, PartID"),
                    kPhasePartColumns);
}

int suggestedProject(const std::vector<PhasePart>& list, int phaseId, int partId)
{
    const auto at = std::lower_bound(list.begin(), list.end(), std::pair{phaseId, partId},
                                     [](const PhasePart& p, const std::pair<int, int>& key) {
                                         return std::pair{p.PhaseID, p.PartID} < key;
                                     });
    return at != list.end() && at->PhaseID == phaseId && at->PartID == partId ? at->ProjectID : 0;
}

bool isInvoiced(int invoiceStatus) { return invoiceStatus >= 1 && invoiceStatus <= 6; }

void printInvoicedNotice(const std::vector<std::pair<std::string, std::string>>& rows)
{
    if (rows.empty()) return;
    invoicedFaultCount += static_cast<int>(rows.size());
    printFormat(*page, "<br><table width=\"100%%\" cellpadding=3 cellspacing=0><tr><td class=\"listLabel\" colspan=2>%s</td></tr>\n",
                getWord(kTextInvoicedRows).c_str());
    RowLineNo line;
    for (const auto& [description, amount] : rows) {
        printFormat(*page, "<tr class=\"listLine%d\"><td>%s</td><td align=\"right\">%s</td></tr>\n", line.value,
                    html(description).c_str(), amount.c_str());
        line.advance();
    }
    page->write("</table>\n");
    std::fflush(stdout);
}

void finishConsistencyCheck()
{
    const bool countsRead = countAfterPass();
    printCheckSummary();
    printFormat(*page,
                "<br><form action=\"QZ_DbHealth.exe\" method=\"post\" target=\"%s\">\n<input type=\"hidden\" "
                "name=\"Action\" value=\"getLogTop\">\n<input type=\"hidden\" name=\"LoadTop\" value=\"1\">\n<table "
                "width=\"100%%\" cellpadding=0 cellspacing=0><tr><td class=\"buttonBg\" align=\"right\">\n<input "
                "type=\"button\" value=\"%s\" onClick=\"getErrorLog()\">",
                attr(targetMain).c_str(), attr(getWord(kTextErrorLog)).c_str());
    // A repair that the database did not make leaves the check unfinished, whatever it found.
    const bool failed = changeFailing();
    if (failed) printProgress(kDatabaseFailureText);
    // The repairs are stored; only the counts after them are missing.
    if (!failed && !countsRead) printProgressLine(getWord(kSavedText) + " " + getWord(kReadAfterSaveFailedText));
    if (failed || !countsRead || issueCount > 0) {
        if (!failed && countsRead) printProgress(kTextIssuesLeft);
        printFormat(*page, "<input type=\"button\" value=\"%s\" onClick=\"checkDatabase()\">",
                    attr(getWord(kTextRunAgain)).c_str());
    } else if (invoicedFaultCount > 0) {
        printProgress(kTextInvoicedLeft);
    } else {
        printProgress(kTextClean);
    }
    page->write("</td></tr></table>\n</form>\n</BODY>\n</HTML>\n");
}

} // namespace checkpass

int runConsistencyCheck(PageOutput& out)
{
    using namespace checkpass;
    page = &out;
    issueCount = 0;
    invoicedFaultCount = 0;
    queueCountsBefore();
    queueNullableColumns();
    checkUsers();
    runBatch();
    if (issueCount > 0) {
        finishConsistencyCheck();
        return issueCount;
    }
    // Projects and articles stop nothing: their batch goes on into the material rows.
    checkProjects();
    checkArticles();
    if (!checkMaterialRows() || !checkTimeRows()) {
        finishConsistencyCheck();
        return issueCount;
    }
    if (!runRegisterStages()) return 1;
    finishConsistencyCheck();
    return issueCount;
}
