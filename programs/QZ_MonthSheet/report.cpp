// QZ_MonthSheet: the report's rows, one per combination of its grouping levels.
#include "time/periodtime.h"
#include "report.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

ReportState reportState;

namespace {

inline constexpr int kTextNoRows = 38;
inline constexpr int kTextProjectGroup1 = 26;
inline constexpr int kTextProjectGroup2 = 27;
inline constexpr std::size_t kLevelIdWidth = 16;
inline constexpr std::size_t kLevelNameWidth = 101;
inline constexpr std::size_t kRowTemplateWidth = 65536;

struct LevelEntry {
    std::string id;
    std::string name;
};
using LevelList = std::vector<LevelEntry>;

struct NumberedEntry {
    int id = 0;
    std::string name;
};
constexpr Column<NumberedEntry> kNumberedColumns[] = {{&NumberedEntry::id},
                                                      {&NumberedEntry::name, kLevelNameWidth}};
constexpr Column<LevelEntry> kTextColumns[] = {{&LevelEntry::id, kLevelIdWidth},
                                               {&LevelEntry::name, kLevelNameWidth}};

struct UserEntry {
    std::string UserName;
    std::string last;
    std::string first;
};
constexpr Column<UserEntry> kUserColumns[] = {
    {&UserEntry::UserName, kLevelIdWidth}, {&UserEntry::last, kLevelNameWidth}, {&UserEntry::first, kLevelNameWidth}};

// What the walk uses of a listed project.
struct ReportProject {
    int ProjectID = 0;
    std::string Project_Title;
    int ProjectGroup = 0;
    int CustomerID = 0;
    std::string ResultUnit;
};
constexpr Column<ReportProject> kReportProjectColumns[] = {{&ReportProject::ProjectID},
                                                           {&ReportProject::Project_Title, kProjectTitleWidth},
                                                           {&ReportProject::ProjectGroup},
                                                           {&ReportProject::CustomerID},
                                                           {&ReportProject::ResultUnit, kProjectResultUnitWidth}};

// Sums wrap like the 32-bit slots they add up.
int wrappingSum(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The list of a level, filled when the batch runs.
void addNumberedList(ReadBatch& batch, const SqlBuilder& sql, std::optional<LevelList>& list)
{
    batch.add(sql, kNumberedColumns,
              [&list = list.emplace()](NumberedEntry& e) { list.push_back({std::to_string(e.id), std::move(e.name)}); });
}

// The lists of the levels that the definition groups by or fixes; a level without a list
// runs once and leaves its value as it is.
struct Levels {
    std::optional<LevelList> userResultUnits, userGroups, users, projectGroups, projectTypes, projectResultUnits,
        customers;
};

void addResultUnitList(ReadBatch& batch, std::string_view fixed, std::optional<LevelList>& list)
{
    SqlBuilder sql;
    sql << "SELECT ResultUnit, " << userLanguageIdent() << " FROM QZ_ResultUnit";
    if (!fixed.empty()) sql << " WHERE ResultUnit = " << text(fixed);
    sql << " ORDER BY ResultUnit";
    batch.add(sql, kTextColumns, [&list = list.emplace()](LevelEntry& e) { list.push_back(std::move(e)); });
}

// The level lists' reads, added to the batch that reads the report's data.
void addLevelReads(ReadBatch& batch, Levels& levels)
{
    const ReportDefinition& r = report;
    if (r.PerUserGroupID || r.UserGroupID != -1) {
        SqlBuilder sql;
        sql << "SELECT UserGroupID, " << userLanguageIdent() << " FROM QZ_UserGroups";
        if (!r.PerUserGroupID) sql << " WHERE UserGroupID = " << num(r.UserGroupID);
        sql << " ORDER BY 2";
        addNumberedList(batch, sql, levels.userGroups);
    }
    if (r.PerUserName || r.UserName != "X") {
        SqlBuilder sql;
        sql << "SELECT UserName, User_LName, User_FName FROM vw_VOR_QZ_Users";
        if (r.PerUserName) {
            // The fixed values narrow the list, not the values of the outer levels.
            sql << " WHERE Active_Status = 1";
            if (!r.UserResultUnit.empty()) sql << " AND ResultUnit = " << text(r.UserResultUnit);
            if (r.UserGroupID >= 0) sql << " AND UserGroupID = " << num(r.UserGroupID);
        } else {
            sql << " WHERE UserName = " << text(r.UserName);
        }
        sql << " ORDER BY 2, 3";
        batch.add(sql, kUserColumns, [&users = levels.users.emplace()](UserEntry& u) {
            users.push_back({std::move(u.UserName), formatString("%s, %s", u.last.c_str(), u.first.c_str())});
        });
    }
    if (r.PerProjectGroup)
        levels.projectGroups = LevelList{{"1", getWord(kTextProjectGroup1)}, {"2", getWord(kTextProjectGroup2)}};
    if (r.PerProjectType || r.ProjectType != -1) {
        SqlBuilder sql;
        sql << "SELECT TypeID, " << userLanguageIdent() << " FROM QZ_Project_Type WHERE Active_Status = 1";
        if (!r.PerProjectType) sql << " AND TypeID = " << num(r.ProjectType);
        sql << " ORDER BY " << userLanguageIdent();
        addNumberedList(batch, sql, levels.projectTypes);
    }
    if (r.PerUserResultUnit || !r.UserResultUnit.empty())
        addResultUnitList(batch, r.PerUserResultUnit ? std::string_view{} : r.UserResultUnit, levels.userResultUnits);
    if (r.PerProjectResultUnit || !r.ProjectResultUnit.empty())
        addResultUnitList(batch, r.PerProjectResultUnit ? std::string_view{} : r.ProjectResultUnit,
                          levels.projectResultUnits);
    if (r.PerCustomerID || r.CustomerID != -1) {
        SqlBuilder sql;
        sql << "SELECT CustomerID, Company FROM QZ_Customers";
        if (!r.PerCustomerID) sql << " WHERE CustomerID = " << num(r.CustomerID);
        sql << " ORDER BY Company";
        addNumberedList(batch, sql, levels.customers);
    }
}

// The report walk: the levels nested outermost first, each combination one possible row.
class ReportWalk {
public:
    explicit ReportWalk(PageOutput& out) : out_(out) {}

    // The walk's lists, added to one batch with the page's other small reads (the walk must
    // stay where it is until the batch ran).
    void addReads(ReadBatch& batch)
    {
        addLevelReads(batch, levels_);
        addProjectReads(batch);
    }

    // The period's time, which the dimensions decide (they must be read), added the same way:
    // it comes packed, a few rows per user or project, so it adds little to what the driver
    // holds of a batch.
    void addTimeReads(ReadBatch& batch)
    {
        // Every combination of a definition that names one user without grouping by users
        // selects him alone: only his time is read.
        const bool oneUser = !report.PerUserName && report.UserName != "X" && !report.UserName.empty();
        time_.addReads(batch, monthPage.weeks.periodStart, monthPage.weeks.periodEnd,
                       oneUser ? report.UserName : "", timeDetail());
    }

    void run()
    {
        noGrouping_ = !(report.PerUserName || report.PerUserResultUnit || report.PerUserGroupID ||
                        report.PerProjectGroup || report.PerProjectType || report.PerProjectResultUnit ||
                        report.PerCustomerID);
        readRowTemplate("QZ_MonthSheet_report_ex.htm", rowTemplate_, kRowTemplateWidth, out_);
        walk(0);
    }

    int printed() const { return printed_; }

private:
    // The sides of the time that some combination tells apart, and whether one narrows them by
    // their users' or projects' attributes: a level or a fixed value on that side (the levels
    // only ever set values on the sides they belong to).
    static PeriodDetail timeDetail()
    {
        const ReportDefinition& r = report;
        PeriodDetail detail;
        detail.userAttributes =
            r.PerUserGroupID || r.PerUserResultUnit || r.UserGroupID >= 0 || !r.UserResultUnit.empty();
        detail.users = detail.userAttributes || r.PerUserName || (!r.UserName.empty() && r.UserName != "X");
        detail.projectAttributes = r.PerProjectGroup || r.PerProjectType || r.PerProjectResultUnit ||
                                   r.PerCustomerID || r.ProjectGroup > 0 || r.ProjectType > 0 || r.CustomerID > 0 ||
                                   !r.ProjectResultUnit.empty();
        detail.projects = detail.projectAttributes || r.PerProjectID || r.ProjectID > 0;
        // Only the measures of the slots that the page prints: the two dimensions, the
        // second's operands and the other operand (a report of registered time reads neither
        // the calendars nor the planned time).
        const TimeDimension& d2 = findTimeDimension(r.DimensionID2);
        detail.measures = 0;
        for (int id : {r.DimensionID1, r.DimensionID2, d2.CalcID1, d2.CalcID2, otherOperandId()})
            detail.measures |= measuresOfSlot(daySlot(id));
        return detail;
    }

    void walkList(const std::optional<LevelList>& list, int level, auto&& set)
    {
        if (!list) {
            walk(level + 1);
            return;
        }
        for (const LevelEntry& e : *list) {
            set(e);
            walk(level + 1);
        }
    }

    void walk(int level)
    {
        ReportDefinition& r = report;
        ReportNames& n = reportState.names;
        switch (level) {
        case 0:
            walkList(levels_.userResultUnits, level, [&](const LevelEntry& e) {
                r.UserResultUnit = e.id;
                n.userResultUnit = e.name;
            });
            break;
        case 1:
            walkList(levels_.userGroups, level, [&](const LevelEntry& e) {
                r.UserGroupID = std::atoi(e.id.c_str());
                n.userGroup = e.name;
            });
            break;
        case 2:
            walkList(levels_.users, level, [&](const LevelEntry& e) {
                r.UserName = e.id;
                n.user = e.name;
            });
            break;
        case 3:
            walkList(levels_.projectGroups, level, [&](const LevelEntry& e) {
                r.ProjectGroup = std::atoi(e.id.c_str());
                monthPage.projectGroupName = e.name;
            });
            break;
        case 4:
            walkList(levels_.projectTypes, level, [&](const LevelEntry& e) {
                r.ProjectType = std::atoi(e.id.c_str());
                n.projectType = e.name;
            });
            break;
        case 5:
            walkList(levels_.projectResultUnits, level, [&](const LevelEntry& e) {
                r.ProjectResultUnit = e.id;
                n.projectResultUnit = e.name;
            });
            break;
        case 6:
            walkList(levels_.customers, level, [&](const LevelEntry& e) {
                r.CustomerID = std::atoi(e.id.c_str());
                n.customer = e.name;
            });
            break;
        default:
            walkProjects();
            break;
        }
    }

    // The projects are read once; each combination keeps those of its group, customer and
    // result unit (the project type does not narrow the list: the sums apply it). Only the
    // listed projects, with the joins of the project lists, and only what the walk uses.
    void addProjectReads(ReadBatch& batch)
    {
        if (!report.PerProjectID && report.ProjectID <= 0) return;
        SqlBuilder sql;
        sql << "SELECT a.ProjectID, a.Project_Title, a.ProjectGroup, a.CustomerID, a.ResultUnit"
            << kProjectListJoinsSql;
        if (report.PerProjectID) sql << " " << buildStateFilter(2);
        else sql << " AND a.ProjectID = " << num(report.ProjectID);
        sql << " ORDER BY a.ProjectID";
        batch.add(sql, kReportProjectColumns, [this](ReportProject& p) { projects_.push_back(std::move(p)); });
    }

    void walkProjects()
    {
        ReportDefinition& r = report;
        if (r.PerProjectID) {
            for (const ReportProject& p : projects_) {
                if (r.ProjectGroup > 0 && p.ProjectGroup != r.ProjectGroup) continue;
                if (r.CustomerID > 0 && p.CustomerID != r.CustomerID) continue;
                if (!r.ProjectResultUnit.empty() && p.ResultUnit != r.ProjectResultUnit) continue;
                r.ProjectID = p.ProjectID;
                reportState.names.projectTitle = p.Project_Title;
                combination();
            }
        } else if (r.ProjectID != -1) {
            // A fixed project that is not found (0 among them) gives no row.
            for (const ReportProject& p : projects_) {
                if (p.ProjectID != r.ProjectID) continue;
                reportState.names.projectTitle = p.Project_Title;
                combination();
                break;
            }
        } else {
            combination();
        }
    }

    void combination()
    {
        const ReportDefinition& r = report;
        reportState.monthSums.fill(0);
        freeDayTotals(reportState.rowDays);
        reportState.rowDays = time_.daysFor(DaySelection{r.ProjectGroup, r.ProjectType, r.CustomerID,
                                                       r.ProjectResultUnit, r.ProjectID, r.UserResultUnit,
                                                       r.UserGroupID, r.UserName});
        reportState.rowDayHead = 0;
        for (const DayTotals& d : reportState.rowDays) {
            if (d.date.tm_mon + 1 != monthPage.Month || d.date.tm_year + 1900 != monthPage.Year) continue;
            for (std::size_t s = 0; s < reportState.monthSums.size(); ++s)
                reportState.monthSums[s] = wrappingSum(reportState.monthSums[s], d.slots[s]);
        }
        const auto& sums = reportState.monthSums;
        if (noGrouping_ || sums[static_cast<std::size_t>(daySlot(r.DimensionID1))] != 0 ||
            sums[static_cast<std::size_t>(daySlot(otherOperandId()))] != 0) {
            expandTemplateText(rowTemplate_, monthSheetTags(), out_);
            ++printed_;
        }
    }

    PageOutput& out_;
    Levels levels_;
    PeriodTime time_;
    std::vector<ReportProject> projects_;
    std::string rowTemplate_;
    bool noGrouping_ = true;
    int printed_ = 0;
};

} // namespace

int daySlot(int id) { return id >= 0 && id < kDayTotalsSlots ? id : 0; }

void loadTimeDimensions()
{
    ReadBatch batch;
    addTimeDimensionReads(batch);
    batch.run();
}

void addTimeDimensionReads(ReadBatch& batch)
{
    if (reportState.dimensionsLoaded) return;
    reportState.dimensions.clear();
    addTimeDimensions(batch, reportState.dimensions, -1);
    reportState.dimensionsLoaded = true;
}

const TimeDimension& findTimeDimension(int id)
{
    static const TimeDimension none;
    for (const TimeDimension& d : reportState.dimensions)
        if (d.DimensionID == id) return d;
    return none;
}

int otherOperandId()
{
    if (report.DimensionID2 <= 0) return 0;
    const TimeDimension& d2 = findTimeDimension(report.DimensionID2);
    return d2.CalcID1 == report.DimensionID1 ? d2.CalcID2 : d2.CalcID1;
}

void keepMemberToOwnTime()
{
    if (mayReport()) return;
    report.UserName = currentUser.UserName;
    report.PerUserName = report.PerUserGroupID = report.PerUserResultUnit = 0;
    report.UserGroupID = -1;
    report.UserResultUnit.clear();
}

void printMonthReport(PageOutput& out)
{
    keepMemberToOwnTime();
    loadDayNames();
    const MonthWeeks& w = monthPage.weeks;
    // The page's reads in one request: the dimensions (unless the page read them), the
    // holidays, the level lists, the projects and the period's time.
    ReadBatch batch;
    const bool dimensionsRead = reportState.dimensionsLoaded;
    addTimeDimensionReads(batch);
    freeHolidays(reportState.holidays);
    freeUserHolidays(reportState.userHolidays);
    addHolidays(batch, reportState.holidays, userLanguageColumn(), w.periodStart, w.periodEnd);
    addUserHolidays(batch, reportState.userHolidays, report.UserGroupID, report.UserName, w.periodStart, w.periodEnd);
    ReportWalk walk(out);
    walk.addReads(batch);
    if (!dimensionsRead) batch.run();
    walk.addTimeReads(batch);
    batch.run();
    static std::uint64_t reports = 0;
    reportState.reportNumber = ++reports;
    walk.run();
    reportState.reportNumber = 0;
    freeHolidays(reportState.holidays);
    freeUserHolidays(reportState.userHolidays);
    if (walk.printed() == 0) printFormat(out, "<font>%s</font>", getWord(kTextNoRows).c_str());
}
