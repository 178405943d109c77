#include "request/options.h"

#include "db.h"
#include "dialect.h"
#include "request/escape.h"
#include "request/login.h"
#include "records/statements.h"
#include "request/rights.h"
#include "request/sqllog.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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

// ---- Lists read ahead ------------------------------------------------------------------------
//
// While a page's lists are noted, each statement is only kept, with the shape of its row
// (an int first or not, then up to three texts). The statement that reads them all gives
// each noted statement its number and those columns, texts in order:
//   SELECT <n>, <int or NULL>, <text>, <text or NULL>, <text or NULL> FROM ( <statement> ) q(c1, ...)
// and its rows are kept by statement text until a list takes them.

constexpr std::size_t kAheadTexts = 3;

struct AheadRow {
    int list = 0;
    int id = 0;
    std::string text1;
    std::string text2;
    std::string text3;
};
constexpr std::string AheadRow::*kAheadTextMembers[kAheadTexts] = {&AheadRow::text1, &AheadRow::text2, &AheadRow::text3};

struct NotedList {
    SqlBuilder sql;
    bool idFirst = false;
    std::size_t texts = 0;
    std::size_t width = 0;  // the widest of its texts
};

bool notingLists = false;
std::vector<NotedList> notedLists;
std::map<std::string, std::vector<AheadRow>, std::less<>> rowsAhead;

template <class Row, std::size_t N>
constexpr bool firstColumnIsInt(const Column<Row> (&columns)[N])
{
    return std::holds_alternative<int Row::*>(columns[0].target);
}

// The statement's rows into `rows`: noted only (no rows) while a page's lists are noted,
// taken from the rows read ahead when they are there, else read by the statement itself.
// False when the statement failed (logged).
template <class Row, std::size_t N>
bool readOptionRows(std::vector<Row>& rows, const SqlBuilder& sql, const Column<Row> (&columns)[N],
                    std::source_location where = std::source_location::current())
{
    static_assert(N >= 2 && N <= kAheadTexts + 1);
    const bool idFirst = firstColumnIsInt(columns);
    if (notingLists) {
        std::size_t width = 0;
        for (const Column<Row>& column : columns) width = std::max(width, column.width);
        notedLists.push_back({sql, idFirst, idFirst ? N - 1 : N, width});
        return true;
    }
    const auto found = rowsAhead.find(sql.str());
    if (found == rowsAhead.end()) return readRowsInto(rows, sql, columns, where);
    for (AheadRow& ahead : found->second) {
        Row& row = rows.emplace_back();
        std::size_t text = 0;
        for (const Column<Row>& column : columns) {
            if (const auto member = std::get_if<int Row::*>(&column.target)) {
                row.**member = ahead.id;
            } else if (const auto member = std::get_if<std::string Row::*>(&column.target)) {
                std::string& value = ahead.*kAheadTextMembers[text++];
                if (column.width > 0 && value.size() > column.width - 1) value.resize(column.width - 1);
                row.**member = std::move(value);
            }
        }
    }
    rowsAhead.erase(found);
    return true;
}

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
    const bool read = readOptionRows(rows, sql, columns);
    for (const IdName& row : rows)
        if (!skip || !skip(row.id)) printIdLine(out, style, row.id, row.id == chosen, optionLabel(row.name, cutLength));
    return read;
}

// Over a statement of (code, name): the code is the value, compared exactly.
void printCodeOptions(const SqlBuilder& sql, std::size_t codeWidth, std::size_t labelWidth, std::string_view chosen,
                      int cutLength, PageOutput& out)
{
    const Column<CodeName> columns[] = {{&CodeName::code, codeWidth}, {&CodeName::name, labelWidth}};
    std::vector<CodeName> rows;
    readOptionRows(rows, sql, columns);
    for (const CodeName& row : rows)
        printCodeLine(out, row.code, row.code == chosen, optionLabel(row.name, cutLength));
}

// Over a statement of (UserName, and the two names in `lastNameFirst` order or the other):
// labelled "last, first", the user name compared ignoring case.
void printPersonOptions(const SqlBuilder& sql, bool lastNameFirst, std::string_view chosen, int cutLength,
                        PageOutput& out)
{
    static constexpr Column<Person> kColumns[] = {
        {&Person::user, kUserNameWidth}, {&Person::second, kOptionPersonNameWidth}, {&Person::third, kOptionPersonNameWidth}};
    std::vector<Person> rows;
    readOptionRows(rows, sql, kColumns);
    for (const Person& row : rows) {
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
    const bool read = readOptionRows(rows, sql, kColumns);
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

void readOptionListsAhead(const std::function<void(PageOutput&)>& printLists)
{
    ReadBatch none;
    readOptionListsAhead(printLists, none);
}

void readOptionListsAhead(const std::function<void(PageOutput&)>& printLists, ReadBatch& with)
{
    if (sqlDialect(dbmsName) != SqlDialect::PostgreSQL) {
        with.run();
        return;
    }
    notedLists.clear();
    notingLists = true;
    StringPage thrownAway;
    printLists(thrownAway);
    notingLists = false;
    const std::vector<NotedList> lists = std::exchange(notedLists, {});
    if (lists.size() < 2) {
        with.run();
        return;
    }

    SqlBuilder sql;
    for (std::size_t n = 0; n < lists.size(); ++n) {
        const NotedList& list = lists[n];
        if (n > 0) sql << " UNION ALL ";
        sql << "SELECT " << num(static_cast<int>(n)) << ", "
            << (list.idFirst ? SqlLiteral("q.c1") : SqlLiteral("CAST(NULL AS INTEGER)"));
        const int firstText = list.idFirst ? 2 : 1;
        for (std::size_t t = 0; t < kAheadTexts; ++t) {
            if (t < list.texts) sql << ", q.c" << num(firstText + static_cast<int>(t));
            else sql << ", CAST(NULL AS VARCHAR(1))";
        }
        sql << " FROM ( " << list.sql << " ) q(";
        const std::size_t columns = list.texts + (list.idFirst ? 1 : 0);
        for (std::size_t c = 1; c <= columns; ++c)
            sql << (c > 1 ? SqlLiteral(", c") : SqlLiteral("c")) << num(static_cast<int>(c));
        sql << ")";
    }
    // Texts are read as wide as the widest list takes them; each list cuts its own.
    std::size_t width = 0;
    for (const NotedList& list : lists) width = std::max(width, list.width);
    const Column<AheadRow> columns[] = {
        {&AheadRow::list}, {&AheadRow::id}, {&AheadRow::text1, width}, {&AheadRow::text2, width}, {&AheadRow::text3, width},
    };
    std::vector<std::vector<AheadRow>> rows(lists.size());
    ReadBatch batch;
    batch.add(sql, columns, [&](AheadRow& row) {
        if (row.list >= 0 && static_cast<std::size_t>(row.list) < rows.size())
            rows[static_cast<std::size_t>(row.list)].push_back(std::move(row));
    });
    batch.append(with);
    // A failure (logged) leaves every list to its own statement.
    if (!batch.run() && !batch.succeeded(0)) return;
    for (std::size_t n = 0; n < lists.size(); ++n) rowsAhead.insert_or_assign(lists[n].sql.str(), std::move(rows[n]));
}

bool readIdTextRows(const SqlBuilder& sql, std::size_t textWidth, std::vector<IdTextRow>& rows)
{
    const Column<IdTextRow> columns[] = {{&IdTextRow::id}, {&IdTextRow::text, textWidth}};
    return readOptionRows(rows, sql, columns);
}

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
    std::vector<Report> rows;
    readOptionRows(rows, sql, kColumns);
    for (Report& row : rows) {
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
