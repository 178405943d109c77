// Time_Entry: the script arrays that the entry form's scripts read (customers, projects,
// phases, parts, the listed rows) and the customer options. Texts are cut first, then
// escaped for the script string or the HTML they stand in.
#include "timeentry.h"
#include "tags.h"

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

std::string scriptText(std::string text, std::size_t cut)
{
    truncateWithDots(text, cut);
    return escapeScriptString(text);
}

// Prints one project line per row of the statement; the index goes on from `index`.
void printProjectLines(const SqlBuilder& sql, int& index, std::size_t cut, PageOutput& out)
{
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return;
    }
    int projectId = 0, customerId = 0;
    std::string title;
    st.bindCol(1, projectId);
    st.bindCol(2, title, kProjectTitleWidth);
    st.bindCol(3, customerId);
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        printFormat(out, "project[%d] = new Project(%d,\"%s\",%d)\n", index++, customerId,
                    scriptText(title, cut).c_str(), projectId);
        title.clear();
    }
    if (rc == -1) logSqlError(st);
}

} // namespace

void printCustomerArray(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << " SELECT DISTINCT c.CustomerID, c.Company   FROM QZ_Project p, QZ_Customers c,"
           " QZ_Project_Phase_Part_Members m WHERE p.ProjectID = m.ProjectID   AND p.CustomerID = c.CustomerID"
           "    AND p.State IN (1,2)    AND m.UserName = "
        << text(timeUser) << " ORDER BY c.Company";
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return;
    }
    int customerId = 0;
    std::string company;
    st.bindCol(1, customerId);
    st.bindCol(2, company, kCompanyWidth);
    int index = 1, rc = 0;
    while ((rc = st.fetch()) == 0) {
        printFormat(out, "customer[%d] = new Customer(\"%s\",%d)\n", index++,
                    scriptText(company, kCustomerArrayCut).c_str(), customerId);
        company.clear();
    }
    if (rc == -1) logSqlError(st);
}

// timeUser's member projects; with ProjectOrder 2 his recently used ones first, latest first.
void printProjectArray(PageOutput& out, std::string_view)
{
    int index = 1;
    const int order = currentUser.ProjectOrder;
    if (order == 2) {
        SqlBuilder recent;
        recent << "SELECT a.ProjectID, b.Project_Title, b.CustomerID  FROM QZ_LastProjects a, QZ_Project b"
                  " WHERE a.ProjectID = b.ProjectID AND a.UserName = "
               << text(timeUser)
               << " AND b.State > 0 AND b.State < 3 AND a.ProjectID IN( SELECT DISTINCT ProjectID FROM"
                  " QZ_Project_Phase_Part_Members WHERE UserName = "
               << text(timeUser) << " ) ORDER BY a.LastEdited DESC";
        printProjectLines(recent, index, kProjectArrayCut, out);
        SqlBuilder rest;
        rest << "SELECT DISTINCT ProjectID, Project_Title, CustomerID FROM QZ_Project WHERE State > 0 AND State < 3"
                " AND ProjectID IN( SELECT DISTINCT ProjectID FROM QZ_Project_Phase_Part_Members WHERE UserName = "
             << text(timeUser)
             << " ) AND ProjectID NOT IN( SELECT DISTINCT ProjectID FROM QZ_LastProjects WHERE UserName = "
             << text(timeUser) << " ) ORDER BY Project_Title";
        printProjectLines(rest, index, kProjectArrayCut, out);
        return;
    }
    SqlBuilder sql;
    sql << "SELECT DISTINCT a.ProjectID, a.Project_Title, a.CustomerID FROM QZ_Project a,"
           " QZ_Project_Phase_Part_Members b WHERE a.projectID = b.ProjectID AND b.UserName = "
        << text(timeUser) << " AND a.State > 0 AND a.State < 3";
    sql << (order == 1 ? SqlBuilder(" ORDER BY a.Project_Title") : SqlBuilder(" ORDER BY a.ProjectID"));
    printProjectLines(sql, index, kProjectArrayCut, out);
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
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return;
    }
    int phaseId = 0, projectId = 0;
    std::string phaseName;
    st.bindCol(1, phaseId);
    st.bindCol(2, projectId);
    st.bindCol(3, phaseName, kStructureNameWidth);
    int index = 1, rc = 0;
    while ((rc = st.fetch()) == 0) {
        printFormat(out, "phase[%d] = new Phase(%d,\"%s\",%d)\n", index++, projectId,
                    scriptText(phaseName, kStructureArrayCut).c_str(), phaseId);
        phaseName.clear();
    }
    if (rc == -1) logSqlError(st);
}

void printPartArray(PageOutput& out, std::string_view)
{
    const SqlPiece name = userLanguageIdent();
    SqlBuilder sql;
    sql << "SELECT DISTINCT b.PhaseID,b.ProjectID,b.PartID,c." << name
        << " FROM QZ_Project a, QZ_Project_Phase_Part b, QZ_Part c, QZ_Project_Phase_Part_Members d"
           " WHERE a.ProjectID = b.ProjectID AND b.PartID = c.PartID AND b.ProjectID = d.ProjectID"
           " AND b.PhaseID = d.PhaseID AND b.PartID = d.PartID AND a.State < 3 AND a.State > 0 AND b.State > 0"
           " AND d.UserName = "
        << text(timeUser) << " ORDER BY b.ProjectID, b.PhaseID, c." << name;
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return;
    }
    int phaseId = 0, projectId = 0, partId = 0;
    std::string partName;
    st.bindCol(1, phaseId);
    st.bindCol(2, projectId);
    st.bindCol(3, partId);
    st.bindCol(4, partName, kStructureNameWidth);
    int index = 1, rc = 0;
    while ((rc = st.fetch()) == 0) {
        printFormat(out, "part[%d] = new Part(%d,%d,\"%s\",%d)\n", index++, projectId, phaseId,
                    scriptText(partName, kStructureArrayCut).c_str(), partId);
        partName.clear();
    }
    if (rc == -1) logSqlError(st);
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
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return;
    }
    int customerId = 0;
    std::string company;
    st.bindCol(1, customerId);
    st.bindCol(2, company, kCompanyWidth);
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        truncateWithDots(company, kCustomerOptionCut);
        printFormat(out, "<option value=\"%d\">%s</option>\n", customerId, escapeHtmlText(company).c_str());
        company.clear();
    }
    if (rc == -1) logSqlError(st);
}
