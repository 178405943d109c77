// QZ_PayExport: the salary lists, the salary material, and the report's user blocks.
#include "payexport.h"

#include "money/money.h"

#include "dialect.h"

#include <array>
#include <charconv>

SalaryList salaryList;

namespace {

constexpr std::size_t kBlockTemplateWidth = 5000;

SqlBuilder inPeriod(SqlLiteral column)
{
    SqlBuilder sql;
    sql << column << " >= " << date(*parseIsoDate(salaryRequest.FromDate)) << " AND " << column
        << " <= " << date(*parseIsoDate(salaryRequest.ToDate));
    return sql;
}

constexpr Column<SalaryRow> kSummaryColumns[] = {
    {&SalaryRow::minutes},
    {&SalaryRow::UserName, kUserNameWidth},
    {&SalaryRow::User_FName, kRowPersonNameWidth},
    {&SalaryRow::User_LName, kRowPersonNameWidth},
    {&SalaryRow::Address, kRowPersonNameWidth},
    {&SalaryRow::City, kRowPersonNameWidth},
    {&SalaryRow::Zipcode, 21},
    {&SalaryRow::EmployeNumber},
    {&SalaryRow::TimeTypeID},
    {&SalaryRow::TypeNumber},
    {&SalaryRow::TimeTypeName, kRowTimeTypeNameWidth},
};

// The Hogia file's lines. The driver holds a whole result until it is freed, and a month has
// thousands of lines: each column a line does not need costs memory.
constexpr Column<SalaryRow> kPlacedLineColumns[] = {
    {&SalaryRow::minutes},
    {&SalaryRow::UserName, kUserNameWidth},
    {&SalaryRow::TypeNumber},
    {&SalaryRow::ProjectID},
    {&SalaryRow::RegDate},
    {&SalaryRow::ResultUnit, kSalaryResultUnitWidth},
};

void printSearchError() { stdoutPage().write("Error in search in Salary report: please report error."); }

// The report's list: a user's minutes per salary time type. The rows are summed before the
// users and types join them, so the join and the grouping see one row per sum.
SqlBuilder summarySql()
{
    SqlBuilder sql;
    sql << "SELECT s.Minutes, s.UserName, b.User_FName, b.User_LName, b.Address, b.City, b.Zipcode, b.EmployeNumber,"
           " c.TimeTypeID, c.TypeNumber, c."
        << userLanguageIdent()
        << " FROM ( SELECT a.UserName, a.TimeTypeID, SUM(a.RegTime) AS Minutes FROM TIME_TimeTable a WHERE "
        << inPeriod("a.RegDate") << chosenUserFilter()
        << " GROUP BY a.UserName, a.TimeTypeID ) s, vw_VOR_QZ_Users b, QZ_TimeTypes c"
           " WHERE s.UserName = b.UserName AND s.TimeTypeID = c.TimeTypeID AND c.OnSalary = 1"
           " ORDER BY s.UserName, b.User_FName, b.User_LName, c.TypeNumber, c.TimeTypeID";
    return sql;
}

// The payroll file's lines: one per user, day, project and salary time type. A user's names
// and number and a type's name follow from their keys, so the lines group and sort by keys
// alone; the order within one user and day is not the list's own: project and type settle it
// so that a file is the same every time. Time of a user or on a project that is not in the
// register is left out.
SqlBuilder linesSql()
{
    SqlBuilder sql;
    sql << "SELECT SUM(a.RegTime), a.UserName, c.TypeNumber, a.ProjectID, a.RegDate, d.ResultUnit"
           " FROM TIME_TimeTable a, vw_VOR_QZ_Users b, QZ_TimeTypes c, QZ_Project d"
           " WHERE a.UserName = b.UserName AND "
        << inPeriod("a.RegDate")
        << " AND a.TimeTypeID = c.TimeTypeID AND c.OnSalary = 1 AND a.ProjectID = d.ProjectID" << chosenUserFilter()
        << " GROUP BY a.UserName, a.RegDate, a.ProjectID, c.TimeTypeID, c.TypeNumber, d.ResultUnit"
           " ORDER BY a.UserName, a.RegDate, a.ProjectID, c.TypeNumber, c.TimeTypeID";
    return sql;
}

// lon.si needs of a line only its minutes and type number. The same lines, in the same order,
// come packed as "<type number> <minutes>" pairs, a block of at most kLinesPerBlock of one
// user in a row with the user's employee number: the driver's cost is per row received, and
// a month has thousands of lines but a few blocks per user.
constexpr int kLinesPerBlock = 200;
// Two integers of at most 11 characters and two blanks per line, and the end of text.
constexpr std::size_t kLineBlockWidth = kLinesPerBlock * 24 + 1;

struct LineBlock {
    std::string UserName;
    int EmployeNumber = 0;
    std::string lines;
};

// Each user's lines are summed from that user's own index entries (user and date, which carry
// project, type and minutes), so the month is read from the index alone and grouped a user at
// a time; put in order and packed there too, so that a sort sees one user's lines at a time, by
// their day, project and type, and only the blocks are put in the users' name order. Time on a
// project not in the register is left out before the sums, the registered projects looked up
// in one hash a user rather than one index probe a line. A user's pairs are gathered in their
// order once and cut into blocks by position: numbering them and grouping the numbers into
// blocks sorted each user's lines three times.
SqlBuilder lineBlocksSql()
{
    SqlBuilder sql;
    sql << "SELECT b.UserName, b.EmployeNumber, ARRAY_TO_STRING(k.Lines[g.Block * " << num(kLinesPerBlock)
        << " + 1 : g.Block * " << num(kLinesPerBlock) << " + " << num(kLinesPerBlock)
        << "], ' ') FROM vw_VOR_QZ_Users b CROSS JOIN LATERAL ( SELECT ARRAY_AGG(c.TypeNumber || ' ' || s.Minutes"
           " ORDER BY s.RegDate, s.ProjectID, c.TypeNumber, c.TimeTypeID) AS Lines FROM ("
           " SELECT a.RegDate, a.ProjectID, a.TimeTypeID, SUM(a.RegTime) AS Minutes FROM TIME_TimeTable a"
           " WHERE a.UserName = b.UserName AND "
        << inPeriod("a.RegDate") << chosenUserFilter()
        << " AND a.ProjectID IN ( SELECT d.ProjectID FROM QZ_Project d )"
           " GROUP BY a.RegDate, a.ProjectID, a.TimeTypeID ) s, QZ_TimeTypes c"
           " WHERE s.TimeTypeID = c.TimeTypeID AND c.OnSalary = 1 ) k"
           // A user without lines has no array, so no blocks.
           " CROSS JOIN LATERAL GENERATE_SERIES(0, ( CARDINALITY(k.Lines) - 1 ) / "
        << num(kLinesPerBlock) << ") AS g(Block) ORDER BY b.UserName, g.Block";
    return sql;
}

// The next integer of a block and the blank after it; false at the end or on anything else.
bool nextNumber(std::string_view& text, int& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (!text.empty()) text.remove_prefix(1);
    return true;
}

// ---- The report page -----------------------------------------------------------------------

std::optional<MaterialByUser> reportMaterial;
bool reportMaterialLoaded = false;
std::size_t blockStart = 0;  // the current user's first node
std::size_t blockEnd = 0;    // the first node of the next user

void printField(PageOutput& out, const std::string SalaryRow::*member)
{
    if (blockStart < salaryList.size()) printHtmlText(salaryList[blockStart].*member, out);
}

void tagEmployeeNo(PageOutput& out, std::string_view)
{
    if (blockStart < salaryList.size()) printFormat(out, "%d", salaryList[blockStart].EmployeNumber);
}
void tagFName(PageOutput& out, std::string_view) { printField(out, &SalaryRow::User_FName); }
void tagLName(PageOutput& out, std::string_view) { printField(out, &SalaryRow::User_LName); }
void tagAddress(PageOutput& out, std::string_view) { printField(out, &SalaryRow::Address); }
void tagZipCode(PageOutput& out, std::string_view) { printField(out, &SalaryRow::Zipcode); }
void tagCity(PageOutput& out, std::string_view) { printField(out, &SalaryRow::City); }
void tagToDate(PageOutput& out, std::string_view) { printHtmlAttribute(salaryRequest.ToDate, out); }
void tagFromDate(PageOutput& out, std::string_view) { printHtmlAttribute(salaryRequest.FromDate, out); }

bool rowsPrinted = false;

void tagPrintSalaryRows(PageOutput& out, std::string_view)
{
    if (rowsPrinted) return;
    rowsPrinted = true;
    const char* unit = currentUser.TimeFormat != 0 ? "t:mm" : "t:tt";
    for (std::size_t i = blockStart; i < blockEnd; ++i) {
        const SalaryRow& row = salaryList[i];
        std::string name = row.TimeTypeName;
        truncateWithDots(name, 20);
        out.write("<tr> \n");
        printFormat(out, "<td class=\"viewLabel\" width=\"10%%\">%d</td> \n", row.TypeNumber);
        out.write("<td class=\"viewLabel\" width=\"24%\"> ");
        printHtmlText(name, out);
        out.write("</td> \n<td class=\"viewLabel\" width=\"24%\">&nbsp;</td> \n");
        out.write("<td class=\"viewLabel\" width=\"9%\" align=\"right\"> ");
        printUserMinutes(row.minutes, out);
        out.write("&nbsp;</td> \n");
        printFormat(out, "<td class=\"viewLabel\" width=\"12%%\">&nbsp;%s</td> \n", unit);
        out.write("<td class=\"viewLabel\" width=\"10%\" align=\"right\">&nbsp;</td> \n"
                  "<td class=\"viewLabel\" width=\"100%\" align=\"right\">&nbsp;</td> \n</tr>");
    }
}

void tagPrintExpenses(PageOutput& out, std::string_view)
{
    if (blockStart >= salaryList.size()) return;
    if (!reportMaterialLoaded) {
        reportMaterial = loadSalaryMaterial(false);
        reportMaterialLoaded = true;
    }
    if (!reportMaterial) {
        out.write("Error in PrintExpenses in QZ_PayExport: please report error");
        return;
    }
    out.write("<tr><td colspan=\"7\">&nbsp;</td></tr> \n<tr><td colspan=\"7\">&nbsp;</td></tr> \n");
    const auto found = reportMaterial->find(salaryList[blockStart].UserName);
    if (found == reportMaterial->end()) return;
    bool first = true;
    for (const SalaryMaterial& m : found->second) {
        if (first) {
            out.write("<tr><td colspan=\"7\"><font class=\"tiny\">");
            printWord(25, out);
            out.write(":</font></td></tr> \n");
            first = false;
        }
        std::string article = m.Article + " " + m.Name;
        truncateWithDots(article, 35);
        std::string unit = m.Unit;
        truncateWithDots(unit, 10);
        out.write("<tr> \n");
        printFormat(out, "<td class=\"viewLabel\" width=\"10%%\">%d</td> \n", m.ArtID);
        out.write("<td class=\"viewLabel\" width=\"24%\">");
        printHtmlText(article, out);
        out.write("&nbsp;</td> \n");
        printFormat(out, "<td class=\"viewLabel\" width=\"24%%\">%d-%02d-%02d&nbsp;</td> \n", m.RegDate.tm_year + 1900,
                    m.RegDate.tm_mon + 1, m.RegDate.tm_mday);
        // Quantity, price and amount by the money rule (money.h), as the invoices count them.
        printFormat(out, "<td class=\"viewLabel\" width=\"9%%\" align=\"right\">%s&nbsp;</td> \n ",
                    formatOre(roundedOre(m.Quantity)).c_str());
        out.write("<td class=\"viewLabel\" width=\"12%\">");
        printHtmlText(unit, out);
        out.write("&nbsp;</td> \n");
        printFormat(out, "<td class=\"viewLabel\" width=\"10%%\" align=\"right\">%s</td> \n",
                    formatOre(roundedOre(m.Price)).c_str());
        printFormat(out, "<td class=\"viewLabel\" width=\"100%%\" align=\"right\">%s</td> \n",
                    formatOre(lineAmountOre(m.Quantity, m.Price)).c_str());
        out.write("</tr>");
    }
}

const std::array<TagEntry, 11> kBlockTags{{
    {"Tagg", printTaggTag},
    {"EmployeeNo", tagEmployeeNo},
    {"FName", tagFName},
    {"LName", tagLName},
    {"Address", tagAddress},
    {"ZipCode", tagZipCode},
    {"City", tagCity},
    {"ToDate", tagToDate},
    {"FromDate", tagFromDate},
    {"PrintSalaryRows", tagPrintSalaryRows},
    {"PrintExpenses", tagPrintExpenses},
}};

} // namespace

SqlBuilder chosenUserFilter()
{
    SqlBuilder sql;
    if (salaryRequest.FirstSelection != 2) return sql;
    // Without a chosen name the filter matches no row.
    if (salaryRequest.UserNames.empty()) {
        sql << " AND 1 = 0";
        return sql;
    }
    bool first = true;
    for (const std::string& name : salaryRequest.UserNames) {
        if (first) sql << " AND (a.UserName = " << text(name);
        else sql << " OR a.UserName = " << text(name);
        first = false;
    }
    sql << " )";
    return sql;
}

SalaryList loadSummaryList()
{
    SalaryList rows;
    if (!readRowsInto(rows, summarySql(), kSummaryColumns)) printSearchError();
    return rows;
}

void forEachSalaryLine(bool withPlace, const std::function<void(const SalaryRow&)>& use)
{
    // The packed blocks are PostgreSQL's (STRING_AGG with its order, a window); elsewhere lon.si
    // reads the lines one by one, as the Hogia file does.
    if (!withPlace && sqlDialect(dbmsName) == SqlDialect::PostgreSQL) {
        static constexpr Column<LineBlock> kBlockColumns[] = {
            {&LineBlock::UserName, kUserNameWidth},
            {&LineBlock::EmployeNumber},
            {&LineBlock::lines, kLineBlockWidth},
        };
        SalaryRow row;
        bool unreadable = false;  // a sum that does not fit an int: the lines after it are lost
        const bool read = forEachRow(lineBlocksSql(), kBlockColumns, [&](LineBlock& block) {
            row.UserName = std::move(block.UserName);
            row.EmployeNumber = block.EmployeNumber;
            std::string_view lines = block.lines;
            while (nextNumber(lines, row.TypeNumber) && nextNumber(lines, row.minutes)) use(row);
            if (!lines.empty()) unreadable = true;
        });
        if (!read || unreadable) printSearchError();
        return;
    }
    // The employee numbers are read once, not with every line.
    struct Employee {
        std::string UserName;
        int EmployeNumber = 0;
    };
    static constexpr Column<Employee> kEmployeeColumns[] = {
        {&Employee::UserName, kUserNameWidth},
        {&Employee::EmployeNumber},
    };
    std::map<std::string, int> employeNumbers;
    const bool usersRead = forEachRow(SqlBuilder("SELECT UserName, EmployeNumber FROM vw_VOR_QZ_Users"),
                                      kEmployeeColumns, [&](const Employee& e) {
                                          employeNumbers.emplace(e.UserName, e.EmployeNumber);
                                      });
    if (!usersRead) {
        printSearchError();
        return;
    }
    const auto numbered = [&](SalaryRow& row) {
        const auto found = employeNumbers.find(row.UserName);
        if (found != employeNumbers.end()) row.EmployeNumber = found->second;
        use(row);
    };
    if (!forEachRow(linesSql(), kPlacedLineColumns, numbered)) printSearchError();
}

std::optional<MaterialByUser> loadSalaryMaterial(bool withProject)
{
    SqlBuilder sql;
    sql << "SELECT a.UserName, a.ArtID, a.ProjectID, a.Article, a.Quantity, a.Unit, a.Price, a.RegDate, b."
        << userLanguageIdent();
    if (withProject) sql << ", d.ResultUnit";
    sql << " FROM TIME_Extra a, QZ_ArticlesAndServices b";
    if (withProject) sql << ", QZ_Project d";
    sql << " WHERE a.ArtID = b.ArtID AND b.OnSalary = 1 AND " << inPeriod("a.RegDate");
    if (withProject) sql << " AND a.ProjectID = d.ProjectID";
    sql << chosenUserFilter() << " ORDER BY a.UserName, a.RegDate, a.MKey";
    static constexpr Column<SalaryMaterial> kColumns[] = {
        {&SalaryMaterial::UserName, kUserNameWidth}, {&SalaryMaterial::ArtID},
        {&SalaryMaterial::ProjectID},               {&SalaryMaterial::Article, kSalaryTextWidth},
        {&SalaryMaterial::Quantity},                {&SalaryMaterial::Unit, kSalaryUnitWidth},
        {&SalaryMaterial::Price},                   {&SalaryMaterial::RegDate},
        {&SalaryMaterial::Name, kSalaryTextWidth},
    };
    static constexpr Column<SalaryMaterial> kPlacedColumns[] = {
        {&SalaryMaterial::UserName, kUserNameWidth}, {&SalaryMaterial::ArtID},
        {&SalaryMaterial::ProjectID},               {&SalaryMaterial::Article, kSalaryTextWidth},
        {&SalaryMaterial::Quantity},                {&SalaryMaterial::Unit, kSalaryUnitWidth},
        {&SalaryMaterial::Price},                   {&SalaryMaterial::RegDate},
        {&SalaryMaterial::Name, kSalaryTextWidth},  {&SalaryMaterial::ResultUnit, kSalaryResultUnitWidth},
    };
    MaterialByUser byUser;
    const auto keep = [&byUser](SalaryMaterial& row) { byUser[row.UserName].push_back(std::move(row)); };
    const bool read = withProject ? forEachRow(sql, kPlacedColumns, keep) : forEachRow(sql, kColumns, keep);
    if (!read) return std::nullopt;
    return byUser;
}

void printSalaryReport(PageOutput& out)
{
    std::string block;
    if (!readRowTemplate("report_salary_ex.htm", block, kBlockTemplateWidth, out)) return;
    for (blockStart = 0; blockStart < salaryList.size(); blockStart = blockEnd) {
        blockEnd = blockStart;
        while (blockEnd < salaryList.size() && salaryList[blockEnd].UserName == salaryList[blockStart].UserName)
            ++blockEnd;
        rowsPrinted = false;
        expandRowTemplate(block, RowTemplateKind::A, kBlockTags, out);
    }
    blockStart = blockEnd = 0;
}
