#include "options.h"

#include "db.h"
#include "escape.h"
#include "login.h"
#include "statements.h"
#include "rights.h"
#include "sqllog.h"

#include <cctype>
#include <string>

namespace {

enum class LineStyle {
    Default,          // <option value="%d"%s>%s</option> and a line break
    NoBreak,          // the same without the line break
    BlankBeforeMark,  // <option value="%d" %s>%s</option> and a line break
};

constexpr std::string_view kSelected = " selected";

// The rows the option lists read.
struct IdName {
    int id = 0;
    std::string name;
};
struct CodeName {
    std::string code;
    std::string name;
};
struct Person {
    std::string user;
    std::string second;  // the names in the statement's order
    std::string third;
};
struct Report {
    int id = 0;
    std::string title;
    std::string owner;
};

std::string optionLabel(std::string label, int cutLength)
{
    if (cutLength > 0) truncateWithDots(label, static_cast<std::size_t>(cutLength));
    return escapeHtmlAttribute(label);
}

void printIdLine(PageOutput& out, LineStyle style, int value, bool selected, const std::string& label)
{
    const char* mark = selected ? kSelected.data() : "";
    switch (style) {
    case LineStyle::Default: printFormat(out, "<option value=\"%d\"%s>%s</option>\n", value, mark, label.c_str()); break;
    case LineStyle::NoBreak: printFormat(out, "<option value=\"%d\"%s>%s</option>", value, mark, label.c_str()); break;
    case LineStyle::BlankBeforeMark:
        printFormat(out, "<option value=\"%d\" %s>%s</option>\n", value, mark, label.c_str());
        break;
    }
}

void printCodeLine(PageOutput& out, const std::string& value, bool selected, const std::string& label)
{
    printFormat(out, "<option value=\"%s\"%s>%s</option>\n", escapeHtmlAttribute(value).c_str(),
                selected ? kSelected.data() : "", label.c_str());
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The common steps over a statement of (id, name): one line per row, rows that `skip`
// names left out. False when the statement failed (it is logged).
bool printIdOptions(const SqlBuilder& sql, std::size_t labelWidth, int chosen, int cutLength, LineStyle style,
                    PageOutput& out, bool (*skip)(int) = nullptr)
{
    const Column<IdName> columns[] = {{&IdName::id}, {&IdName::name, labelWidth}};
    std::vector<IdName> rows;
    const bool read = readRowsInto(rows, sql, columns);
    for (const IdName& row : rows)
        if (!skip || !skip(row.id)) printIdLine(out, style, row.id, row.id == chosen, optionLabel(row.name, cutLength));
    return read;
}

// Over a statement of (code, name): the code is the value, compared exactly.
void printCodeOptions(const SqlBuilder& sql, std::size_t codeWidth, std::size_t labelWidth, std::string_view chosen,
                      int cutLength, PageOutput& out)
{
    const Column<CodeName> columns[] = {{&CodeName::code, codeWidth}, {&CodeName::name, labelWidth}};
    for (const CodeName& row : readRows(sql, columns))
        printCodeLine(out, row.code, row.code == chosen, optionLabel(row.name, cutLength));
}

// Over a statement of (UserName, and the two names in `lastNameFirst` order or the other):
// labelled "last, first", the user name compared ignoring case.
void printPersonOptions(const SqlBuilder& sql, bool lastNameFirst, std::string_view chosen, int cutLength,
                        PageOutput& out)
{
    static constexpr Column<Person> kColumns[] = {
        {&Person::user, kUserNameWidth}, {&Person::second, kOptionPersonNameWidth}, {&Person::third, kOptionPersonNameWidth}};
    for (const Person& row : readRows(sql, kColumns)) {
        const std::string& lastName = lastNameFirst ? row.second : row.third;
        const std::string& firstName = lastNameFirst ? row.third : row.second;
        printCodeLine(out, row.user, equalsIgnoringCase(row.user, chosen), optionLabel(lastName + ", " + firstName, cutLength));
    }
}

// Runs a project statement of (ProjectID, Project_Title); the title is cut before the label
// is formed. False when the statement failed (it is logged).
bool printProjectRows(const SqlBuilder& sql, bool titleFirst, int chosenId, int cutLength, PageOutput& out)
{
    static constexpr Column<IdName> kColumns[] = {{&IdName::id}, {&IdName::name, kOptionProjectTitleWidth}};
    std::vector<IdName> rows;
    const bool read = readRowsInto(rows, sql, kColumns);
    for (IdName& row : rows) {
        if (cutLength > 0) truncateWithDots(row.name, static_cast<std::size_t>(cutLength));
        const std::string label = titleFirst ? formatString("%s - %d", row.name.c_str(), row.id)
                                             : formatString("%d - %s", row.id, row.name.c_str());
        printIdLine(out, LineStyle::Default, row.id, row.id == chosenId, escapeHtmlAttribute(label));
    }
    return read;
}

bool isPhaseOrPartType(int type) { return type == 2 || type == 3; }

} // namespace

SqlBuilder buildStateFilter(int code)
{
    SqlBuilder filter;
    switch (code) {
    case 1: filter << "AND a.State = 0"; break;
    case 2: filter << "AND a.State > 0"; break;
    case 3: filter << "AND ( a.State = 1 OR a.State = 2 )"; break;
    case 4: filter << "AND a.State <> 1 AND a.State <> 2"; break;
    case 5: filter << "AND a.State = 3"; break;
    case 6: filter << "AND a.State < 3"; break;
    default: break;
    }
    return filter;
}

void printProjectOptions(int stateCode, int projectGroup, int sortMode, int chosenId, int cutLength,
                         PageOutput& out)
{
    SqlBuilder filter;
    if (const SqlBuilder state = buildStateFilter(stateCode); !state.empty()) filter << " " << state;
    if (projectGroup != 0) filter << " AND a.ProjectGroup = " << num(projectGroup);

    SqlBuilder sql;
    sql << "SELECT a.ProjectID, a.Project_Title FROM QZ_Project a WHERE 1 = 1" << filter;
    if (sortMode == 2) {
        SqlBuilder recent;
        recent << "SELECT a.ProjectID, a.Project_Title FROM QZ_Project a, QZ_LastProjects b"
                  " WHERE a.ProjectID = b.ProjectID AND b.UserName = " << text(currentUser.UserName)
               << filter << " ORDER BY b.LastEdited DESC";
        if (!printProjectRows(recent, true, chosenId, cutLength, out)) out.write("ERROR to select latest projects");
        sql << " AND a.ProjectID NOT IN( SELECT ProjectID FROM QZ_LastProjects WHERE UserName = "
            << text(currentUser.UserName) << " )";
    }
    if (sortMode == 0) sql << " ORDER BY a.ProjectID";
    else sql << " ORDER BY a.Project_Title";
    if (!printProjectRows(sql, sortMode != 0, chosenId, cutLength, out)) out.write("ERROR to select projects");
}

void printResultUnitOptions(std::string_view chosenCode, int cutLength, int ownOnly, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT ResultUnit, " << userLanguageIdent() << " FROM QZ_ResultUnit";
    if (ownOnly && !mayAdminister()) sql << " WHERE ResultUnit = " << text(currentUser.ResultUnit);
    printCodeOptions(sql, kOptionResultUnitWidth, kOptionShortNameWidth, chosenCode, cutLength, out);
}

void printCustomerOptions(int chosenId, int cutLength, PageOutput& out)
{
    printIdOptions(SqlBuilder("SELECT CustomerID, Company FROM QZ_Customers ORDER BY Company"), kOptionCompanyWidth, chosenId,
                   cutLength, LineStyle::Default, out);
}

void printDelivererOptions(int chosenId, int cutLength, PageOutput& out)
{
    printIdOptions(SqlBuilder("SELECT DelivID, DelivName FROM QZ_Deliverers WHERE DelivID > 0 ORDER BY DelivName"),
                   kOptionDelivNameWidth, chosenId, cutLength, LineStyle::Default, out);
}

void printProjectTypeOptions(int chosenId, int cutLength, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT TypeID, " << userLanguageIdent() << " FROM QZ_Project_Type";
    printIdOptions(sql, kOptionLongNameWidth, chosenId, cutLength, LineStyle::NoBreak, out);
}

void printUserOptions(std::string_view chosenUser, int cutLength, int withHistory, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT u.UserName, u.User_LName, u.User_FName FROM vw_VOR_QZ_Users u WHERE u.Active_Status = 1";
    // A user's history is one look into each table's user index (a list of every user name
    // of the time table would read all of its index).
    if (withHistory)
        sql << " OR EXISTS( SELECT 1 FROM TIME_TimeTable t WHERE t.UserName = u.UserName )"
               " OR EXISTS( SELECT 1 FROM QZ_PlannedTime p WHERE p.UserName = u.UserName )"
               " OR EXISTS( SELECT 1 FROM QZ_UserCalendar c WHERE c.UserName = u.UserName )";
    sql << " ORDER BY u.User_LName, u.User_FName";
    printPersonOptions(sql, true, chosenUser, cutLength, out);
}

void printUserRoleOptions(int chosenRole, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT User_Role, " << userLanguageIdent() << " FROM QZ_User_Roles ORDER BY User_Role DESC";
    printIdOptions(sql, kOptionNameWidth, chosenRole, 0, LineStyle::BlankBeforeMark, out);
}

void printUserGroupOptions(int chosenId, int cutLength, int ownOnly, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT UserGroupID, " << userLanguageIdent() << " FROM QZ_UserGroups";
    if (ownOnly && !mayAdminister()) sql << " WHERE UserGroupID = " << num(currentUser.UserGroupID);
    printIdOptions(sql, kOptionNameWidth, chosenId, cutLength, LineStyle::BlankBeforeMark, out);
}

void printCountryGroupOptions(int chosenId, int cutLength, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT CountryGroup, " << userLanguageIdent() << " FROM QZ_CountryGroup";
    printIdOptions(sql, kOptionShortNameWidth, chosenId, cutLength, LineStyle::BlankBeforeMark, out);
}

void printActivityOptions(int chosenId, int cutLength, PageOutput& out)
{
    const SqlPiece name = userLanguageIdent();
    SqlBuilder sql;
    sql << "SELECT ActivityID, " << name << " FROM TIME_Activity WHERE State > 0 ORDER BY " << name
        << ", ActivityID";
    printIdOptions(sql, kOptionNameWidth, chosenId, cutLength, LineStyle::Default, out);
}

void printTimeDimensionOptions(int chosenId, int typeBits, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT DimensionID, " << userLanguageIdent("short") << " FROM QZ_TimeDimensions WHERE";
    bool any = false;
    for (int bit : {1, 2, 4}) {
        if (!(typeBits & bit)) continue;
        sql << (any ? SqlBuilder(" OR") : SqlBuilder(" (")) << " DimensionType = " << num(bit);
        any = true;
    }
    if (any) sql << " ) AND";
    sql << " TimeSA = 1 ORDER BY OrderBy";
    printIdOptions(sql, kOptionNameWidth, chosenId, 0, LineStyle::Default, out);
}

void printReportOptions(std::string_view tableName, int chosenId, int cutLength, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT ReportID, ReportTitle, ReportOwner FROM " << ident(tableName, {"QZ_MonthSheet"})
        << " WHERE ReportCode = 2 OR ReportOwner = " << text(currentUser.UserName);
    if (mayReport()) sql << " OR ReportCode = 1";
    sql << " ORDER BY ReportTitle";

    static constexpr Column<Report> kColumns[] = {
        {&Report::id}, {&Report::title, kOptionShortNameWidth}, {&Report::owner, kUserNameWidth}};
    for (Report& row : readRows(sql, kColumns)) {
        const bool own = row.owner == currentUser.UserName;
        if (cutLength > 0) truncateWithDots(row.title, static_cast<std::size_t>(cutLength));
        printFormat(out, "<option value=\"%d\"%s>%s %s</option>\n", own ? row.id : -row.id,
                    row.id == chosenId ? kSelected.data() : "", escapeHtmlAttribute(row.title).c_str(), own ? "*" : "");
    }
}

void printLanguageOptions(std::string_view chosenCode, int cutLength, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT LanguageID, " << userLanguageIdent() << " FROM VOR_Languages WHERE Is_Active = 1";
    printCodeOptions(sql, kOptionLanguageIDWidth, kOptionShortNameWidth, chosenCode, cutLength, out);
}

void printPriceTypeOptions(int chosenId, int cutLength, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT PriceType, " << userLanguageIdent() << " FROM QZ_PriceType";
    printIdOptions(sql, kOptionNameWidth, chosenId, cutLength, LineStyle::Default, out, isPhaseOrPartType);
}

void printProjectStatusOptions(int chosenId, int cutLength, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT StatusID, " << userLanguageIdent() << " FROM QZ_Project_Status";
    printIdOptions(sql, kOptionLongNameWidth, chosenId, cutLength, LineStyle::NoBreak, out);
}

void printLeaderOptions(std::string_view chosenUser, int cutLength, int ownOnly, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT UserName, User_FName, User_LName FROM vw_VOR_QZ_Users WHERE " << projectLeaderRoleCondition()
        << " AND Active_Status > 0";
    if (ownOnly && !mayAdminister()) sql << " AND UserName = " << text(currentUser.UserName);
    sql << " ORDER BY User_LName, User_FName";
    printPersonOptions(sql, false, chosenUser, cutLength, out);
}

void printCostTypeOptions(int chosenId, int cutLength, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT CostType, " << userLanguageIdent() << " FROM QZ_CostType";
    printIdOptions(sql, kOptionNameWidth, chosenId, cutLength, LineStyle::Default, out, isPhaseOrPartType);
}

void printTimeTypeOptions(int chosenId, int cutLength, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT TimeTypeID, " << userLanguageIdent() << " FROM QZ_TimeTypes ORDER BY OrderBy";
    printIdOptions(sql, kOptionTimeTypeNameWidth, chosenId, cutLength, LineStyle::Default, out);
}
