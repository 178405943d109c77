// Time_Entry: the script arrays that the entry form's scripts read (customers, projects,
// phases, parts, the listed rows) and the customer options. Texts are cut first, then
// escaped for the script string or the HTML they stand in.
#include "timeentry.h"
#include "tags.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Read widths of the listed texts (the end of text included).
constexpr std::size_t kCompanyWidth = 151;
constexpr std::size_t kProjectTitleWidth = 151;
constexpr std::size_t kStructureNameWidth = 256;

// Cuts of the printed texts.
constexpr std::size_t kCustomerArrayCut = 40;
constexpr std::size_t kProjectArrayCut = 60;
constexpr std::size_t kStructureArrayCut = 40;
constexpr std::size_t kAllProjectArrayCut = 35;
constexpr std::size_t kCustomerOptionCut = 35;

struct Customer {
    int customerId = 0;
    std::string company;
};
constexpr Column<Customer> kCustomerColumns[] = {{&Customer::customerId}, {&Customer::company, kCompanyWidth}};

struct ProjectLine {
    int projectId = 0;
    std::string title;
    int customerId = 0;
};

std::string scriptText(std::string text, std::size_t cut)
{
    truncateWithDots(text, cut);
    return escapeScriptString(text);
}

// `name[index] = new Type(` with the index, the start of every array line.
void beginLine(std::string& line, std::string_view head, int index)
{
    line.clear();
    line.append(head);
    line += '[';
    appendNumber(line, index);
    line += "] = new ";
}

void appendQuoted(std::string& line, const std::string& text)
{
    line += '"';
    line += text;
    line += '"';
}

constexpr Column<ProjectLine> kProjectLineColumns[] = {
    {&ProjectLine::projectId}, {&ProjectLine::title, kProjectTitleWidth}, {&ProjectLine::customerId}};

// Prints one project line per row; the index goes on from `index`.
void printProjectLines(const std::vector<ProjectLine>& rows, int& index, std::size_t cut, PageOutput& out)
{
    std::string text;
    for (const ProjectLine& line : rows) {
        beginLine(text, "project", index++);
        text += "Project(";
        appendNumber(text, line.customerId);
        text += ',';
        appendQuoted(text, scriptText(line.title, cut));
        text += ',';
        appendNumber(text, line.projectId);
        text += ")\n";
        out.write(text);
    }
}

void printProjectLines(const SqlBuilder& sql, int& index, std::size_t cut, PageOutput& out)
{
    printProjectLines(readRows(sql, kProjectLineColumns), index, cut, out);
}

} // namespace

namespace {

SqlBuilder customerArrayStatement()
{
    SqlBuilder sql;
    sql << " SELECT DISTINCT c.CustomerID, c.Company   FROM QZ_Project p, QZ_Customers c,"
           " QZ_Project_Phase_Part_Members m WHERE p.ProjectID = m.ProjectID   AND p.CustomerID = c.CustomerID"
           "    AND p.State IN (1,2)    AND m.UserName = "
        << text(timeUser) << " ORDER BY c.Company";
    return sql;
}

// timeUser's member projects; with ProjectOrder 2 his recently used ones first, latest first
// (two statements, one after the other).
std::vector<SqlBuilder> projectArrayStatements()
{
    const int order = currentUser.ProjectOrder;
    if (order == 2) {
        SqlBuilder recent;
        recent << "SELECT a.ProjectID, b.Project_Title, b.CustomerID  FROM QZ_LastProjects a, QZ_Project b"
                  " WHERE a.ProjectID = b.ProjectID AND a.UserName = "
               << text(timeUser)
               << " AND b.State > 0 AND b.State < 3 AND a.ProjectID IN( SELECT DISTINCT ProjectID FROM"
                  " QZ_Project_Phase_Part_Members WHERE UserName = "
               << text(timeUser) << " ) ORDER BY a.LastEdited DESC";
        SqlBuilder rest;
        rest << "SELECT DISTINCT ProjectID, Project_Title, CustomerID FROM QZ_Project WHERE State > 0 AND State < 3"
                " AND ProjectID IN( SELECT DISTINCT ProjectID FROM QZ_Project_Phase_Part_Members WHERE UserName = "
             << text(timeUser)
             << " ) AND ProjectID NOT IN( SELECT DISTINCT ProjectID FROM QZ_LastProjects WHERE UserName = "
             << text(timeUser) << " ) ORDER BY Project_Title";
        return {recent, rest};
    }
    SqlBuilder sql;
    sql << "SELECT DISTINCT a.ProjectID, a.Project_Title, a.CustomerID FROM QZ_Project a,"
           " QZ_Project_Phase_Part_Members b WHERE a.projectID = b.ProjectID AND b.UserName = "
        << text(timeUser) << " AND a.State > 0 AND a.State < 3";
    sql << (order == 1 ? SqlBuilder(" ORDER BY a.Project_Title") : SqlBuilder(" ORDER BY a.ProjectID"));
    return {sql};
}

struct Part {
    int phaseId = 0;
    int projectId = 0;
    int partId = 0;
    std::string name;
};
constexpr Column<Part> kPartColumns[] = {
    {&Part::phaseId}, {&Part::projectId}, {&Part::partId}, {&Part::name, kStructureNameWidth}};

SqlBuilder partArrayStatement()
{
    const SqlPiece name = userLanguageIdent();
    SqlBuilder sql;
    sql << "SELECT DISTINCT b.PhaseID,b.ProjectID,b.PartID,c." << name;
    if (sqlDialect(dbmsName) == SqlDialect::PostgreSQL) {
        // The user's parts of open projects first, then their names: PostgreSQL plans two
        // small joins in less time than one of four tables.
        sql << " FROM (SELECT b.PhaseID, b.ProjectID, b.PartID FROM QZ_Project_Phase_Part_Members d,"
               " QZ_Project_Phase_Part b, QZ_Project a WHERE b.ProjectID = d.ProjectID AND b.PhaseID = d.PhaseID"
               " AND b.PartID = d.PartID AND a.ProjectID = b.ProjectID AND a.State < 3 AND a.State > 0"
               " AND b.State > 0 AND d.UserName = "
            << text(timeUser) << " OFFSET 0) b, QZ_Part c WHERE b.PartID = c.PartID";
    } else {
        sql << " FROM QZ_Project a, QZ_Project_Phase_Part b, QZ_Part c, QZ_Project_Phase_Part_Members d"
               " WHERE a.ProjectID = b.ProjectID AND b.PartID = c.PartID AND b.ProjectID = d.ProjectID"
               " AND b.PhaseID = d.PhaseID AND b.PartID = d.PartID AND a.State < 3 AND a.State > 0 AND b.State > 0"
               " AND d.UserName = "
            << text(timeUser);
    }
    sql << " ORDER BY b.ProjectID, b.PhaseID, c." << name;
    return sql;
}

// The selection page's arrays when read ahead (addSelectionArrays).
std::optional<std::vector<Customer>> customersAhead;
std::optional<std::vector<std::vector<ProjectLine>>> projectsAhead;  // the rows of each statement
std::optional<std::vector<Part>> partsAhead;

} // namespace

void addSelectionArrays(ReadBatch& batch)
{
    batch.add(customerArrayStatement(), kCustomerColumns,
              [&rows = customersAhead.emplace()](Customer& c) { rows.push_back(std::move(c)); });
    const std::vector<SqlBuilder> projects = projectArrayStatements();
    std::vector<std::vector<ProjectLine>>& lines = projectsAhead.emplace(projects.size());
    for (std::size_t i = 0; i < projects.size(); ++i)
        batch.add(projects[i], kProjectLineColumns, [&rows = lines[i]](ProjectLine& p) { rows.push_back(std::move(p)); });
    batch.add(partArrayStatement(), kPartColumns, [&rows = partsAhead.emplace()](Part& p) { rows.push_back(std::move(p)); });
}

void printCustomerArray(PageOutput& out, std::string_view)
{
    int index = 1;
    std::string line;
    for (const Customer& c : customersAhead ? *customersAhead : readRows(customerArrayStatement(), kCustomerColumns)) {
        beginLine(line, "customer", index++);
        line += "Customer(";
        appendQuoted(line, scriptText(c.company, kCustomerArrayCut));
        line += ',';
        appendNumber(line, c.customerId);
        line += ")\n";
        out.write(line);
    }
}

void printProjectArray(PageOutput& out, std::string_view)
{
    int index = 1;
    if (projectsAhead) {
        for (const std::vector<ProjectLine>& rows : *projectsAhead) printProjectLines(rows, index, kProjectArrayCut, out);
        return;
    }
    for (const SqlBuilder& sql : projectArrayStatements()) printProjectLines(sql, index, kProjectArrayCut, out);
}

void printPhaseArray(PageOutput& out, std::string_view)
{
    const SqlPiece name = userLanguageIdent();
    SqlBuilder sql;
    sql << "SELECT DISTINCT b.PhaseID,b.ProjectID,c." << name
        << " FROM QZ_Project a, QZ_Project_Phase b, QZ_Phase c, QZ_Project_Phase_Part_Members d"
           " WHERE a.ProjectID = b.ProjectID AND b.PhaseID = c.PhaseID AND b.ProjectID = d.ProjectID"
           " AND b.PhaseID = d.PhaseID AND a.State > 0 AND a.State < 3 AND b.State > 0 AND d.UserName = "
        << text(timeUser) << " ORDER BY b.ProjectID, c." << name;
    struct Phase {
        int phaseId = 0;
        int projectId = 0;
        std::string name;
    };
    static constexpr Column<Phase> kColumns[] = {{&Phase::phaseId}, {&Phase::projectId}, {&Phase::name, kStructureNameWidth}};
    int index = 1;
    std::string line;
    for (const Phase& p : readRows(sql, kColumns)) {
        beginLine(line, "phase", index++);
        line += "Phase(";
        appendNumber(line, p.projectId);
        line += ',';
        appendQuoted(line, scriptText(p.name, kStructureArrayCut));
        line += ',';
        appendNumber(line, p.phaseId);
        line += ")\n";
        out.write(line);
    }
}

void printPartArray(PageOutput& out, std::string_view)
{
    int index = 1;
    std::string line;
    for (const Part& p : partsAhead ? *partsAhead : readRows(partArrayStatement(), kPartColumns)) {
        beginLine(line, "part", index++);
        line += "Part(";
        appendNumber(line, p.projectId);
        line += ',';
        appendNumber(line, p.phaseId);
        line += ',';
        appendQuoted(line, scriptText(p.name, kStructureArrayCut));
        line += ',';
        appendNumber(line, p.partId);
        line += ")\n";
        out.write(line);
    }
}

void printTimeTableArray(PageOutput& out, std::string_view)
{
    int index = 0;
    for (const TimeRow& row : dayRows)
        printFormat(out, "timetable[%d] = new timeTable(%d,%d,%d)\n", index++, row.ProjectID, row.PhaseID,
                    row.PartID);
}

void printMaterialArray(PageOutput& out, std::string_view)
{
    int index = 0;
    for (const TimeRow& row : dayRows) printFormat(out, "material[%d] = %d\n", index++, row.MaterialCount);
}

// All open projects, without the membership condition.
void printAllProjectArray(PageOutput& out, std::string_view)
{
    int index = 1;
    const int order = currentUser.ProjectOrder;
    if (order >= 2) {
        SqlBuilder recent;
        recent << "SELECT a.ProjectID, b.Project_Title, b.CustomerID FROM QZ_LastProjects a, QZ_Project b"
                  " WHERE a.ProjectID = b.ProjectID AND a.UserName = "
               << text(timeUser) << " AND b.State > 0 AND b.State < 3 ORDER BY LastEdited DESC";
        printProjectLines(recent, index, kAllProjectArrayCut, out);
        SqlBuilder rest;
        rest << "SELECT ProjectID, Project_Title, CustomerID FROM QZ_Project WHERE State > 0 AND State < 3"
                " AND ProjectID NOT IN (SELECT ProjectID FROM QZ_LastProjects WHERE UserName = "
             << text(timeUser) << ") ORDER BY Project_Title";
        printProjectLines(rest, index, kAllProjectArrayCut, out);
        return;
    }
    SqlBuilder sql;
    sql << "SELECT ProjectID, Project_Title, CustomerID FROM QZ_Project WHERE State IN (1,2)";
    sql << (order == 1 ? SqlBuilder(" ORDER BY Project_Title") : SqlBuilder(" ORDER BY ProjectID"));
    printProjectLines(sql, index, kAllProjectArrayCut, out);
}

void printActiveCustomerOptions(PageOutput& out, std::string_view)
{
    SqlBuilder sql(
        "SELECT DISTINCT c.CustomerID, c.Company FROM QZ_Project p, QZ_Customers c WHERE p.CustomerID ="
        " c.CustomerID AND p.State in (1,2) ORDER BY c.Company");
    for (Customer& c : readRows(sql, kCustomerColumns)) {
        truncateWithDots(c.company, kCustomerOptionCut);
        printFormat(out, "<option value=\"%d\">%s</option>\n", c.customerId, escapeHtmlText(c.company).c_str());
    }
}
