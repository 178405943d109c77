// Time_ProjectFinder: creating, changing and deleting a project, and the project a page
// starts from.
#include "finder.h"

#include <ctime>
#include <optional>

namespace {

struct FinderForm {
    std::string title;
    std::string leader;
    std::string description;
    std::string resultUnit;
    IsoDate start;
    IsoDate end;
    int state = 0;
    int customer = 0;
    int costType = 0;
    int priceType = 0;
    int projectGroup = 0;
    int noOfPayments = 1;
    double costPerHour = 0;
    double pricePerHour = 0;
    double contractPrice = 0;
    int plannedMinutes = 0;
};

// The leader the edit page offers the signed-in user: an active administrator or project
// leader; a project leader only himself.
bool isOfferedLeader(const std::string& leader)
{
    if (currentRole() != Role::Administrator && leader != currentUser.UserName) return false;
    SqlBuilder sql;
    sql << "SELECT 1 FROM vw_VOR_QZ_Users WHERE UserName = " << text(leader) << " AND Active_Status > 0 AND "
        << projectLeaderRoleCondition();
    return rowExists(sql);
}

// Reads the edit form and checks what the project's row refers to before anything is
// written: the project loader joins the leader, customer, result unit, state, cost and price
// type, so a project saved without one of them would drop out of its pages and the list.
// `refusal` tells why there is no form: FinderBadDate for a date, else FinderInvalid.
std::optional<FinderForm> readFinderForm(int& refusal)
{
    refusal = FinderInvalid;
    FinderForm f;
    getFormString("Project_Title", f.title, kTitleFieldWidth);
    getFormString("ProjectLeader_UserName", f.leader, kLeaderFieldWidth);
    getFormString("Description", f.description, kDescriptionFieldWidth);
    getFormString("ResultUnit", f.resultUnit, kResultUnitFieldWidth);
    std::string start, end, planned;
    getFormString("ProjectStart", start, kDateFieldWidth);
    getFormString("ProjectEnd", end, kDateFieldWidth);
    getFormString("PlannedTime", planned, kPlannedTimeFieldWidth);
    getFormInt("State", f.state, 0);
    getFormInt("CustomerID", f.customer, 0);
    getFormInt("CostType", f.costType, 0);
    getFormInt("PriceType", f.priceType, 0);
    getFormInt("ProjectGroup", f.projectGroup, 0);
    getFormInt("NoOfPayments", f.noOfPayments, 1);
    if (getFormPrice("CostPerHour", f.costPerHour, 0) == FormBadType ||
        getFormPrice("PricePerHour", f.pricePerHour, 0) == FormBadType ||
        getFormAmount("ContractPrice", f.contractPrice, 0) == FormBadType)
        return std::nullopt;
    f.plannedMinutes = parseDuration(planned);

    const std::optional<IsoDate> startDate = parseIsoDate(start);
    const std::optional<IsoDate> endDate = parseIsoDate(end);
    if (!startDate || !endDate) {
        refusal = FinderBadDate;
        return std::nullopt;
    }
    f.start = *startDate;
    f.end = *endDate;

    if (!rowExists("SELECT 1 FROM QZ_Project_Status WHERE StatusID = ", num(f.state))) return std::nullopt;
    if (!rowExists("SELECT 1 FROM QZ_Customers WHERE CustomerID = ", num(f.customer))) return std::nullopt;
    if (!rowExists("SELECT 1 FROM QZ_CostType WHERE CostType = ", num(f.costType))) return std::nullopt;
    if (!rowExists("SELECT 1 FROM QZ_PriceType WHERE PriceType = ", num(f.priceType))) return std::nullopt;
    if (!rowExists("SELECT 1 FROM QZ_ResultUnit WHERE ResultUnit = ", text(f.resultUnit))) return std::nullopt;
    if (!isOfferedLeader(f.leader)) return std::nullopt;
    return f;
}

int updateProject(const FinderForm& f)
{
    SqlBuilder sql;
    sql << "UPDATE QZ_Project SET State = " << num(f.state) << ", CustomerID = " << num(f.customer)
        << ", Project_Title = " << text(f.title) << ", ProjectLeader_UserName = " << text(f.leader)
        << ", ProjectStart = " << sqlDate(dbmsName, f.start) << ", ProjectEnd = " << sqlDate(dbmsName, f.end)
        << ", Description = " << text(f.description) << ", CostType = " << num(f.costType)
        << ", ResultUnit = " << text(f.resultUnit) << ", CostPerHour = " << amount(f.costPerHour, 2)
        << ", ContractPrice = " << amount(f.contractPrice, 2) << ", NoOfPayments = " << num(f.noOfPayments)
        << ", PricePerHour = " << amount(f.pricePerHour, 2) << ", ProjectGroup = " << num(f.projectGroup)
        << ", PriceType = " << num(f.priceType) << " WHERE ProjectID = " << num(finderProjectID);
    const int rc = runChange(sql);
    if (rc == -1) return FinderUpdateFailed;
    // Deleted since the page was shown.
    return rc == 100 ? FinderMissing : FinderSaved;
}

SqlBuilder insertProject(const FinderForm& f, int projectId)
{
    SqlBuilder sql;
    sql << "INSERT INTO QZ_Project ( ProjectID, Project_Title, ProjectLeader_UserName, ProjectStart, ProjectEnd, State,"
           " ProjectType, CustomerID, Description, CostType, ResultUnit, CostPerHour, ContractPrice, NoOfPayments,"
           " PricePerHour, ProjectGroup, DescLanguage, PlannedCost, RealCost, PlannedPrice, RealPrice, PriceType )"
           " VALUES( "
        << num(projectId) << ", " << text(f.title) << ", " << text(f.leader) << ", " << sqlDate(dbmsName, f.start)
        << ", " << sqlDate(dbmsName, f.end) << ", " << num(f.state) << ", 0, " << num(f.customer) << ", "
        << text(f.description) << ", " << num(f.costType) << ", " << text(f.resultUnit) << ", "
        << amount(f.costPerHour, 2) << ", " << amount(f.contractPrice, 2) << ", " << num(f.noOfPayments) << ", "
        << amount(f.pricePerHour, 2) << ", " << num(f.projectGroup) << ", 'SE', 0, 0, 0, 0, " << num(f.priceType)
        << " )";
    return sql;
}

int createProject(const FinderForm& f)
{
    const NextKey key{SqlBuilder("SELECT MAX( ProjectID ) FROM QZ_Project"), "QZ_Project"};
    const std::optional<int> id = insertWithNextKey(key, [&](int projectId) { return insertProject(f, projectId); });
    if (!id) return FinderInsertFailed;
    finderProjectID = *id;
    return FinderSaved;
}

// Every planned-time row of the project (all users, phases and parts) gives way to one
// project-level row for the saver on the start date. Delete and insert stand or fall
// together: a failure keeps the old rows. It is logged and the save still counts as made.
void replacePlannedTime(const FinderForm& f)
{
    inTransaction<int>(0, 1, [&] {
        SqlBuilder remove;
        remove << "DELETE FROM QZ_PlannedTime WHERE ProjectID = " << num(finderProjectID);
        if (runChange(remove) == -1) return 1;
        SqlBuilder insert;
        insert << "INSERT INTO QZ_PlannedTime ( RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime ) VALUES( "
               << sqlDate(dbmsName, f.start) << ", " << text(currentUser.UserName) << ", " << num(finderProjectID)
               << ", 0, 0, " << num(f.plannedMinutes) << " )";
        return runChange(insert) == -1 ? 1 : 0;
    });
}

// The stored leader of a project the pages can show; none when there is no such project.
std::optional<std::string> storedLeader(int projectId)
{
    ProjectInfoList found = getProjectInfo(projectId, 0, 0, 0, "", 0, "", 0, 0, 0, 0, 0, "", "");
    if (found.empty()) return std::nullopt;
    return found.front().ProjectLeader_UserName;
}

std::optional<int> countRows(SqlLiteral table)
{
    SqlBuilder sql;
    sql << "SELECT COUNT(*) FROM " << table << " WHERE ProjectID = " << num(finderProjectID);
    return readInt(sql);
}

} // namespace

// Rights first: a new project by roles 1 and 2, a change by an administrator or the
// project's own leader. A refused or invalid save writes nothing.
int saveFinderProject()
{
    if (finderProjectID == 0) {
        if (!mayManageProjects()) return FinderRefused;
    } else {
        const std::optional<std::string> leader = storedLeader(finderProjectID);
        if (!leader) return FinderMissing;
        if (!mayChangeProjectLedBy(*leader)) return FinderRefused;
    }
    int refusal = FinderInvalid;
    const std::optional<FinderForm> form = readFinderForm(refusal);
    if (!form) return refusal;
    const int rc = finderProjectID == 0 ? createProject(*form) : updateProject(*form);
    if (rc != FinderSaved) return rc;
    replacePlannedTime(*form);
    return FinderSaved;
}

// A project with registered time or material is kept (also when they cannot be counted):
// the registrations would lose their project. Members, phases and parts stay.
constexpr SqlLiteral kProjectOwnedTables[] = {
    SqlLiteral("QZ_Project_Phase_Part_Members"), SqlLiteral("QZ_Project_Phase_Members"),
    SqlLiteral("QZ_Project_Phase_Part"),         SqlLiteral("QZ_Project_Phase"),
    SqlLiteral("QZ_Project_Members"),            SqlLiteral("QZ_ProjectContacts"),
    SqlLiteral("QZ_PlannedTime"),                SqlLiteral("QZ_LastProjects"),
};

int deleteFinderProject()
{
    if (finderProjectID <= 0) return FinderDeleteRefused;
    const std::optional<std::string> leader = storedLeader(finderProjectID);
    if (!leader) return FinderDeleteMissing;
    if (!mayChangeProjectLedBy(*leader)) return FinderDeleteRefused;
    for (const SqlLiteral table : {SqlLiteral("TIME_TimeTable"), SqlLiteral("TIME_Extra")}) {
        const std::optional<int> count = countRows(table);
        if (!count || *count > 0) return FinderHasRegistrations;
    }
    const int rc = inTransaction<int>(FinderDeleted, FinderDeleteFailed, [&] {
        // A registration made since the counts still keeps the project.
        SqlBuilder project;
        project << "DELETE FROM QZ_Project WHERE ProjectID = " << num(finderProjectID)
                << " AND NOT EXISTS( SELECT 1 FROM TIME_TimeTable WHERE ProjectID = " << num(finderProjectID)
                << " ) AND NOT EXISTS( SELECT 1 FROM TIME_Extra WHERE ProjectID = " << num(finderProjectID) << " )";
        const int deleted = runChange(project);
        if (deleted == -1) return static_cast<int>(FinderDeleteFailed);
        if (deleted == 100) return static_cast<int>(FinderHasRegistrations);
        // Everything else keyed by the project goes with it: the next new project may take the
        // same id, and must not inherit members, phases, parts with their prices, contacts,
        // planned time or anybody's last-used entry.
        for (const SqlLiteral table : kProjectOwnedTables) {
            SqlBuilder sql;
            sql << "DELETE FROM " << table << " WHERE ProjectID = " << num(finderProjectID);
            if (runChange(sql) == -1) return static_cast<int>(FinderDeleteFailed);
        }
        return static_cast<int>(FinderDeleted);
    });
    if (rc == FinderDeleted) finderProjectID = 0;
    return rc;
}

ProjectInfo newProjectRecord()
{
    ProjectInfo p;
    p.NoOfPayments = 1;
    p.ProjectGroup = 2;
    p.ProjectLeader_UserName = currentUser.UserName;
    p.DescLanguage = currentUser.Language;
    p.Description = std::string();
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    today.tm_hour = today.tm_min = today.tm_sec = 0;
    p.ProjectStart = today;
    p.ProjectEnd = today;
    return p;
}

// The project, its time sums and its description in one request; a description longer than
// the edit page's field is read again on its own, whole.
std::optional<ProjectInfo> loadFinderProject(int projectId)
{
    struct Description {
        int length = 0;
        std::string text;
    };
    std::optional<Description> description;  // none when its read failed
    static constexpr Column<Description> kColumns[] = {{&Description::length},
                                                       {&Description::text, kDescriptionFieldWidth}};
    SqlBuilder sql;
    sql << "SELECT " << sqlLengthFunction(dbmsName, 1) << "(Description), Description FROM QZ_Project WHERE ProjectID = "
        << num(projectId);
    ReadBatch with;
    with.add(sql, kColumns, [&description](Description& row) { description = std::move(row); });
    ProjectInfoList found = getProjectInfo(projectId, 0, 0, 0, "", 0, "", 0, 1, 0, 0, 0, "", "", stdoutPage(), with);
    if (found.empty()) return std::nullopt;
    ProjectInfo project = std::move(found.front());
    if (!description) project.Description.reset();
    else if (description->length >= static_cast<int>(kDescriptionFieldWidth))
        project.Description = getProjectDescription(projectId);
    else project.Description = std::move(description->text);
    return project;
}
