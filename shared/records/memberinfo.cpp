#include "records/memberinfo.h"

#include "db.h"
#include "request/escape.h"
#include "records/projectinfo.h"
#include "request/login.h"
#include "request/sqllog.h"
#include "records/statements.h"

#include <optional>
#include <utility>

namespace {

constexpr Column<MemberInfo> kMemberColumns[] = {
    {&MemberInfo::UserName, kUserNameWidth},
    {&MemberInfo::User_FName, kMemberPersonNameWidth},
    {&MemberInfo::User_LName, kMemberPersonNameWidth},
    {&MemberInfo::Phonenumber, kMemberPhoneWidth},
    {&MemberInfo::Cellphonenumber, kMemberPhoneWidth},
    {&MemberInfo::Fax, kMemberPhoneWidth},
    {&MemberInfo::Email, kMemberEmailWidth},
    {&MemberInfo::Language, kMemberLanguageWidth},
    {&MemberInfo::User_Role},
    {&MemberInfo::DepartmentID},
    {&subMember<&MemberInfo::sums, &WorkSums::CostPerHour>},
    {&subMember<&MemberInfo::sums, &WorkSums::PricePerHour>},
    {&MemberInfo::ResultUnit, kMemberResultUnitWidth},
    {&MemberInfo::UserGroupID},
    {&MemberInfo::StartDate},
    {&MemberInfo::EndDate},
};

// Adds the rows of one sum statement, each to the member of its user name. False when a row
// names a user who is not in the list (reported into the page and the log).
bool addMemberRows(const SqlBuilder& sql, MemberInfoList& list, SumMeasure measure, PageOutput& out)
{
    std::string stranger;
    const int rc = readSumRows(sql, kUserNameWidth, [&](const std::string& user, const SumValues& values) {
        for (MemberInfo& m : list) {
            if (m.UserName == user) {
                addSums(m.sums, measure, values);
                return true;
            }
        }
        stranger = user;
        return false;
    });
    if (rc != 1) return true;
    const std::string message = "ERROR getting member-time: make " + stranger + " a member of the project";
    printHtmlText(message, out);
    logSqlError(message + ". See next logbook-line for more info");
    logSqlError(sql);
    return false;
}

} // namespace

MemberInfoList getMemberInfo(int projectId, int phaseId, int partId, int timeFlag, int costType, int priceType,
                             std::string_view fromDate, std::string_view toDate, PageOutput& out)
{
    MemberInfoList list;
    std::optional<SqlPiece> from, to;
    if (!dateBound(fromDate, from) || !dateBound(toDate, to)) return list;

    // The restrictions on the member table, and the same on the registrations.
    SqlBuilder restriction;
    if (projectId > 0) restriction << " AND b.ProjectID = " << num(projectId);
    if (phaseId > 0) restriction << " AND b.PhaseID = " << num(phaseId);
    if (partId > 0) restriction << " AND b.PartID = " << num(partId);

    const bool partMembers = partId > 0;
    SqlBuilder sql;
    sql << "SELECT a.UserName, a.User_FName, a.User_LName, a.Phonenumber, a.Cellphonenumber, a.Fax, a.Email,"
           " a.Language, a.User_Role, a.DepartmentID, a.CostPerHour, a.PricePerHour, a.ResultUnit, a.UserGroupID";
    // Only part memberships have a period; the other lists read none.
    sql << (partMembers ? SqlLiteral(", b.StartDate, b.EndDate") : SqlLiteral(", NULL, NULL"));
    sql << " FROM vw_VOR_QZ_Users a";
    if (partMembers) sql << ", QZ_Project_Phase_Part_Members b";
    else if (phaseId > 0) sql << ", QZ_Project_Phase_Members b";
    else if (projectId > 0) sql << ", QZ_Project_Members b";
    sql << " WHERE 1 = 1";
    // Every member table is joined to the users, also when only a phase or part id is given:
    // without the join each user would be listed once per membership row.
    if (partId > 0 || phaseId > 0 || projectId > 0) sql << restriction << " AND a.UserName = b.UserName";
    else sql << " AND a.Active_Status = 1";
    sql << " ORDER BY a.User_LName, a.User_FName";
    readRowsInto(list, sql, kMemberColumns);

    // The sums read the registrations alone; without a project they cover every user's.
    SqlBuilder condition;
    condition << "1 = 1" << restriction;
    if (from) condition << " AND b.RegDate >= " << *from;
    if (to) condition << " AND b.RegDate <= " << *to;

    if (timeFlag != 0 && !addMemberRows(timeSumStatement("b.UserName", "", condition), list, SumMeasure::Time, out))
        return list;

    for (const SumMeasure measure : {SumMeasure::Cost, SumMeasure::Price}) {
        const int type = measure == SumMeasure::Price ? priceType : costType;
        if (type == 0) continue;
        // Below 0: each registration at the source of its own project's type.
        std::vector<std::pair<int, bool>> passes;
        if (type > 0) passes = {{type, false}};
        else passes = {{1, true}, {2, true}, {3, true}, {4, true}};
        for (const auto& [passType, perType] : passes) {
            const std::optional<CostSource> source = costSourceJoin(passType);
            if (!source) continue;
            SqlBuilder extra;
            if (perType)
                extra << (measure == SumMeasure::Price ? SqlLiteral(" AND b.ProjectID = p.ProjectID AND p.PriceType = ")
                                                       : SqlLiteral(" AND b.ProjectID = p.ProjectID AND p.CostType = "))
                      << num(passType);
            const SqlBuilder sums = moneySumStatement("b.UserName", "", condition, *source, measure,
                                                      perType ? SqlLiteral(", QZ_Project p") : SqlLiteral(""), extra);
            if (!addMemberRows(sums, list, measure, out)) return list;
        }
    }
    return list;
}

void freeMemberInfo(MemberInfoList& list)
{
    list.clear();
}
