// QZ_ProjectCard: creating and changing a project's head, its first members and the copy of
// its type's phases and parts.
#include "projectcard.h"

#include <ctime>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct HeadForm {
    std::string title;
    std::string leader;
    std::string description;
    std::string descLanguage;  // a checked language code
    std::string resultUnit;
    std::string projectID2;
    std::string orderNumber;
    IsoDate start;
    IsoDate end;
    int projectGroup = 0;
    int projectType = 0;
    int customer = 0;
    int status = 0;
    int costType = 0;
    int priceType = 0;
    int newResponsibleAll = 0;
    std::vector<std::string> members;
};

// Reads the head form and checks what the project's rows refer to, before anything is
// written: the project loader joins the leader, customer, result unit, state, cost and price
// type, so a project saved without one of them could not be shown again.
std::optional<HeadForm> readHeadForm()
{
    HeadForm f;
    getFormString("Project_Title", f.title, kTitleFieldWidth);
    getFormString("PLeader", f.leader, kLeaderFieldWidth);
    getFormString("Description", f.description, kDescriptionFieldWidth);
    std::string lang;
    getFormString("DescLang", lang, kDescLangFieldWidth);
    getFormString("ResultUnit", f.resultUnit, kResultUnitFieldWidth);
    std::string start, end;
    getFormString("StartDate", start, kDateFieldWidth);
    getFormString("ReadyDate", end, kDateFieldWidth);
    getFormString("ProjectID2", f.projectID2, kProjectID2FieldWidth);
    getFormString("OrderNumber", f.orderNumber, kProjectID2FieldWidth);
    getFormInt("ProjectGroup", f.projectGroup, 0);
    getFormInt("ProjectType", f.projectType, 0);
    getFormInt("Customer", f.customer, 0);
    getFormInt("Status", f.status, 0);
    getFormInt("CostType", f.costType, 0);
    getFormInt("PriceType", f.priceType, 0);
    getFormInt("NewResponsibleAll", f.newResponsibleAll, 0);
    getFormStrings("PMember", f.members);

    const std::optional<IsoDate> startDate = parseIsoDate(start);
    const std::optional<IsoDate> endDate = parseIsoDate(end);
    if (!startDate || !endDate) return std::nullopt;
    f.start = *startDate;
    f.end = *endDate;

    f.descLanguage = isLanguageColumn(lang) ? lang : defaultCatalogueLanguage();
    if (f.descLanguage.empty()) return std::nullopt;

    if (!rowExists("SELECT 1 FROM QZ_Project_Status WHERE StatusID = ", num(f.status))) return std::nullopt;
    if (!rowExists("SELECT 1 FROM QZ_Customers WHERE CustomerID = ", num(f.customer))) return std::nullopt;
    if (!rowExists("SELECT 1 FROM QZ_ResultUnit WHERE ResultUnit = ", text(f.resultUnit))) return std::nullopt;
    if (!rowExists("SELECT 1 FROM QZ_CostType WHERE CostType = ", num(f.costType))) return std::nullopt;
    if (!rowExists("SELECT 1 FROM QZ_PriceType WHERE PriceType = ", num(f.priceType))) return std::nullopt;
    if (f.projectType != 0 && !rowExists("SELECT 1 FROM QZ_Project_Type WHERE TypeID = ", num(f.projectType)))
        return std::nullopt;
    SqlBuilder leader;
    leader << "SELECT 1 FROM vw_VOR_QZ_Users WHERE UserName = " << text(f.leader)
           << " AND Active_Status > 0 AND " << projectLeaderRoleCondition();
    if (!rowExists(leader)) return std::nullopt;
    return f;
}

int updateHead(const HeadForm& f)
{
    SqlBuilder sql;
    sql << "UPDATE QZ_Project SET Project_Title = " << text(f.title) << ", ProjectLeader_UserName = " << text(f.leader)
        << ", ProjectStart = " << sqlDate(dbmsName, f.start) << ", ProjectEnd = " << sqlDate(dbmsName, f.end)
        << ", State = " << num(f.status) << ", ProjectType = " << num(f.projectType)
        << ", CustomerID = " << num(f.customer) << ", Description = " << text(f.description)
        << ", DescLanguage = " << text(f.descLanguage) << ", ResultUnit = " << text(f.resultUnit)
        << ", CostType = " << num(f.costType) << ", ProjectGroup = " << num(f.projectGroup)
        << ", ProjectID2 = " << text(f.projectID2) << ", OrderNumber = " << text(f.orderNumber)
        << ", PriceType = " << num(f.priceType) << " WHERE ProjectID = " << num(cardProjectID);
    return runChange(sql) != -1 ? HeadSaved : HeadUpdateFailed;
}

// A user becomes a project member once, and only while active.
bool addProjectMember(const std::string& userName)
{
    SqlBuilder sql;
    sql << "INSERT INTO QZ_Project_Members ( ProjectID, UserName ) SELECT " << num(cardProjectID)
        << ", UserName FROM vw_VOR_QZ_Users WHERE UserName = " << text(userName)
        << " AND Active_Status > 0 AND NOT EXISTS( SELECT UserName FROM QZ_Project_Members WHERE ProjectID = "
        << num(cardProjectID) << " AND UserName = " << text(userName) << " )";
    return runChange(sql) != -1;
}

int copyTypeStructure(const HeadForm& f)
{
    const SqlPiece phaseColumn = ident(f.descLanguage + "Phase_Description", {f.descLanguage + "Phase_Description"});
    const SqlPiece partColumn = ident(f.descLanguage + "Part_Description", {f.descLanguage + "Part_Description"});
    SqlBuilder phases;
    phases << "INSERT INTO QZ_Project_Phase ( ProjectID, PhaseID, State, PhaseDescription, Responsible_UserName,"
              " Phase_Order, StartDate, EndDate, CostPerHour, PricePerHour ) SELECT "
           << num(cardProjectID) << ", a.PhaseID, 1, b." << phaseColumn << ", " << text(f.leader) << ", a.Phase_Order, "
           << sqlDate(dbmsName, f.start) << ", " << sqlDate(dbmsName, f.end)
           << ", 0, 0 FROM QZ_Phase_ProjectType a, QZ_Phase b WHERE a.ProjectTypeID = " << num(f.projectType)
           << " AND a.PhaseID = b.PhaseID AND b.State > 0";
    if (runChange(phases) == -1) return HeadPhaseCopyFailed;
    SqlBuilder parts;
    parts << "INSERT INTO QZ_Project_Phase_Part( ProjectID, PhaseID, PartID, State, PartDescription, Part_Order,"
             " Responsible_UserName, StartDate, EndDate, CostPerHour, PricePerHour ) SELECT "
          << num(cardProjectID) << ", a.PhaseID, a.PartID, 1, b." << partColumn << ", a.Part_Order, " << text(f.leader)
          << ", " << sqlDate(dbmsName, f.start) << ", " << sqlDate(dbmsName, f.end)
          << ", 0, 0 FROM QZ_Phase_Part_ProjectType a, QZ_Part b WHERE a.ProjectTypeID = " << num(f.projectType)
          << " AND a.PartID = b.PartID AND b.State > 0";
    return runChange(parts) != -1 ? HeadSaved : HeadPartCopyFailed;
}

struct PhasePart {
    int phase = 0;
    int part = 0;
};

// The project's active parts, by phase.
std::optional<std::vector<PhasePart>> readActiveParts()
{
    static constexpr Column<PhasePart> kPairColumns[] = {{&PhasePart::phase}, {&PhasePart::part}};
    SqlBuilder read;
    read << "SELECT PhaseID, PartID FROM QZ_Project_Phase_Part WHERE ProjectID = " << num(cardProjectID)
         << " AND State > 0 ORDER BY PhaseID, PartID";
    std::vector<PhasePart> pairs;
    if (!readRowsInto(pairs, read, kPairColumns)) return std::nullopt;
    return pairs;
}

// The user becomes a member of every phase that has an active part and of every active
// part, with the project's period. Memberships that exist already stay as they are. `from`
// gives the project's row only when the user may join it.
int joinPhasesAndParts(const std::vector<PhasePart>& pairs, const std::string& user, const HeadForm& f,
                       const SqlBuilder& from)
{
    int result = HeadSaved;
    int lastPhase = 0;
    bool first = true;
    for (const auto& [phase, part] : pairs) {
        if (first || phase != lastPhase) {
            SqlBuilder sql;
            sql << "INSERT INTO QZ_Project_Phase_Members ( ProjectID, PhaseID, UserName ) SELECT ProjectID, "
                << num(phase) << ", " << text(user) << from
                << " AND NOT EXISTS( SELECT UserName FROM QZ_Project_Phase_Members WHERE ProjectID = "
                << num(cardProjectID) << " AND PhaseID = " << num(phase) << " AND UserName = " << text(user) << " )";
            if (runChange(sql) == -1) result = HeadPhaseMemberFailed;
            first = false;
            lastPhase = phase;
        }
        SqlBuilder sql;
        sql << "INSERT INTO QZ_Project_Phase_Part_Members ( ProjectID, PhaseID, PartID, UserName, StartDate, EndDate )"
               " SELECT ProjectID, "
            << num(phase) << ", " << num(part) << ", " << text(user) << ", " << sqlDate(dbmsName, f.start) << ", "
            << sqlDate(dbmsName, f.end) << from
            << " AND NOT EXISTS( SELECT UserName FROM QZ_Project_Phase_Part_Members WHERE ProjectID = "
            << num(cardProjectID) << " AND PhaseID = " << num(phase) << " AND PartID = " << num(part)
            << " AND UserName = " << text(user) << " )";
        if (runChange(sql) == -1) result = HeadPartMemberFailed;
    }
    return result;
}

int addLeaderMemberships(const HeadForm& f)
{
    const std::optional<std::vector<PhasePart>> pairs = readActiveParts();
    if (!pairs) return HeadPairsFailed;
    SqlBuilder project;
    project << " FROM QZ_Project WHERE ProjectID = " << num(cardProjectID);
    return joinPhasesAndParts(*pairs, f.leader, f, project);
}

// Time entry offers a project through its parts, so the members chosen for a new project
// join its phases and parts as the leader does; a posted name that did not become a
// project member (not an active user) joins nothing.
int addMemberMemberships(const HeadForm& f)
{
    const std::optional<std::vector<PhasePart>> pairs = readActiveParts();
    if (!pairs) return HeadPairsFailed;
    for (const std::string& member : f.members) {
        if (member == f.leader) continue;
        SqlBuilder memberRow;
        memberRow << " FROM QZ_Project_Members WHERE ProjectID = " << num(cardProjectID)
                  << " AND UserName = " << text(member);
        if (const int rc = joinPhasesAndParts(*pairs, member, f, memberRow); rc != HeadSaved) return rc;
    }
    return HeadSaved;
}

// What a new project writes after its key row: the head, the posted members, the copy of
// its type's structure, the leader's memberships and the posted members'.
int writeNewProject(const HeadForm& f)
{
    if (const int rc = updateHead(f); rc != HeadSaved) return rc;
    for (const std::string& member : f.members)
        if (!addProjectMember(member)) return HeadMembersFailed;
    if (const int rc = copyTypeStructure(f); rc != HeadSaved) return rc;
    if (const int rc = addLeaderMemberships(f); rc != HeadSaved) return rc;
    return addMemberMemberships(f);
}

// The changes of a saved head: the leader joins the members, and with NewResponsibleAll
// he becomes responsible for every phase and part and joins them.
int writeChangedProject(const HeadForm& f)
{
    if (const int rc = updateHead(f); rc != HeadSaved) return rc;
    if (!addProjectMember(f.leader)) return HeadMembersFailed;
    if (f.newResponsibleAll == 0) return HeadSaved;
    SqlBuilder phases;
    phases << "UPDATE QZ_Project_Phase SET Responsible_UserName = " << text(f.leader)
           << " WHERE ProjectID = " << num(cardProjectID);
    if (runChange(phases) == -1) return HeadPhaseLeaderFailed;
    SqlBuilder parts;
    parts << "UPDATE QZ_Project_Phase_Part SET Responsible_UserName = " << text(f.leader)
          << " WHERE ProjectID = " << num(cardProjectID);
    if (runChange(parts) == -1) return HeadPartLeaderFailed;
    return addLeaderMemberships(f);
}

// Runs the steps of a save in one transaction: a failure part-way leaves the project as it
// was, and only a committed save is remembered as the user's last project.
int saveInTransaction(const std::function<int()>& steps)
{
    const int rc = inTransaction<int>(HeadSaved, HeadUpdateFailed, steps);
    if (rc == HeadSaved) rememberLastProject(cardProjectID);
    return rc;
}

int createProject(const HeadForm& f)
{
    const int rc = saveInTransaction([&] {
        const NextKey key{SqlBuilder("SELECT MAX(ProjectID) FROM QZ_Project"), "QZ_Project"};
        const std::optional<int> id = insertWithNextKey(key, [](int projectId) {
            SqlBuilder sql;
            sql << "INSERT INTO QZ_Project( ProjectID, CostPerHour, PricePerHour, Plannedprice, RealPrice, PlannedCost,"
                   " RealCost, ContractPrice, NoOfPayments, ProjectGroup) VALUES( "
                << num(projectId) << ", 0, 0, 0, 0, 0, 0, 0, 1, 0 )";
            return sql;
        });
        if (!id) return static_cast<int>(HeadNoKeyRow);
        cardProjectID = *id;
        return writeNewProject(f);
    });
    if (rc != HeadSaved) cardProjectID = 0;
    return rc;
}

int changeProject(const HeadForm& f)
{
    return saveInTransaction([&] { return writeChangedProject(f); });
}

std::tm utcDay(std::time_t when)
{
    std::tm tm{};
    gmtime_r(&when, &tm);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    return tm;
}

} // namespace

// Rights come first: a new project by roles 1 and 2, a change by an administrator or the
// project's own leader. A refused or invalid save writes nothing.
int saveProjectHead()
{
    if (cardProjectID == 0 ? !mayManageProjects() : !mayChangeProject(cardProjectID)) return HeadRefused;
    const std::optional<HeadForm> form = readHeadForm();
    if (!form) return HeadInvalid;
    return cardProjectID == 0 ? createProject(*form) : changeProject(*form);
}

ProjectInfo newProjectRecord()
{
    ProjectInfo p;
    p.NoOfPayments = 1;
    p.ProjectGroup = 2;
    p.ProjectLeader_UserName = currentUser.UserName;
    p.User_FName = currentUser.User_FName;
    p.User_LName = currentUser.User_LName;
    p.DescLanguage = currentUser.Language;
    p.ResultUnit = currentUser.ResultUnit;
    p.Description = std::string();
    const std::time_t now = std::time(nullptr);
    // Both today: a valid period that Save takes as it stands; the person sets the real end.
    p.ProjectStart = utcDay(now);
    p.ProjectEnd = p.ProjectStart;
    return p;
}
