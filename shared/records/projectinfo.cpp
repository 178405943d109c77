#include "records/projectinfo.h"

#include "db.h"
#include "dialect.h"
#include "request/login.h"
#include "request/options.h"
#include "request/sqllog.h"
#include "records/statements.h"
#include "request/words.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <utility>

namespace {

inline constexpr std::uint32_t kTextSaveFailed = 40012;

// The columns of the base SELECTs, in their order.
constexpr Column<ProjectInfo> kProjectColumns[] = {
    {&ProjectInfo::ProjectID},
    {&ProjectInfo::Project_Title, kProjectTitleWidth},
    {&ProjectInfo::ProjectLeader_UserName, kUserNameWidth},
    {&ProjectInfo::ProjectStart},
    {&ProjectInfo::ProjectEnd},
    {&ProjectInfo::State},
    {&ProjectInfo::ProjectType},
    {&ProjectInfo::CustomerID},
    {&ProjectInfo::DescLanguage, kProjectDescLanguageWidth},
    {&subMember<&ProjectInfo::sums, &WorkSums::CostPerHour>},
    {&ProjectInfo::CostType},
    {&ProjectInfo::NoOfPayments},
    {&ProjectInfo::ResultUnit, kProjectResultUnitWidth},
    {&subMember<&ProjectInfo::sums, &WorkSums::PricePerHour>},
    {&ProjectInfo::ContractPrice},
    {&ProjectInfo::ProjectGroup},
    {&ProjectInfo::PlanSavedTime},
    {&ProjectInfo::ProjectID2, kProjectID2Width},
    {&ProjectInfo::OrderNumber, kProjectID2Width},
    {&ProjectInfo::PriceType},
    {&ProjectInfo::User_FName, kProjectPersonNameWidth},
    {&ProjectInfo::User_LName, kProjectPersonNameWidth},
    {&ProjectInfo::Company, kProjectCompanyWidth},
    {&ProjectInfo::ProjectTypeName, kProjectRegisterNameWidth},
    {&ProjectInfo::ResultUnitName, kProjectResultUnitNameWidth},
    {&ProjectInfo::CostTypeName, kProjectRegisterNameWidth},
    {&ProjectInfo::StateName, kProjectRegisterNameWidth},
    {&ProjectInfo::PriceTypeName, kProjectRegisterNameWidth},
};

constexpr Column<PhaseInfo> kPhaseColumns[] = {
    {&PhaseInfo::ProjectID},
    {&PhaseInfo::PhaseID},
    {&PhaseInfo::Responsible_UserName, kUserNameWidth},
    {&PhaseInfo::Phase_Order},
    {&PhaseInfo::StartDate},
    {&PhaseInfo::EndDate},
    {&PhaseInfo::State},
    {&subMember<&PhaseInfo::sums, &WorkSums::CostPerHour>},
    {&subMember<&PhaseInfo::sums, &WorkSums::PricePerHour>},
    {&PhaseInfo::CreatedBy, kUserNameWidth},
    {&PhaseInfo::OwnedBy, kUserNameWidth},
    {&PhaseInfo::Name, kPhaseInfoNameWidth},
    {&PhaseInfo::User_FName, kProjectPersonNameWidth},
    {&PhaseInfo::User_Lname, kProjectPersonNameWidth},
};

constexpr Column<PartInfo> kPartColumns[] = {
    {&PartInfo::ProjectID},
    {&PartInfo::PhaseID},
    {&PartInfo::PartID},
    {&PartInfo::State},
    {&PartInfo::Part_Order},
    {&PartInfo::Responsible_UserName, kUserNameWidth},
    {&PartInfo::StartDate},
    {&PartInfo::EndDate},
    {&subMember<&PartInfo::sums, &WorkSums::CostPerHour>},
    {&subMember<&PartInfo::sums, &WorkSums::PricePerHour>},
    {&PartInfo::CreatedBy, kUserNameWidth},
    {&PartInfo::OwnedBy, kUserNameWidth},
    {&PartInfo::Name, kPartInfoNameWidth},
    {&PartInfo::User_FName, kProjectPersonNameWidth},
    {&PartInfo::User_Lname, kProjectPersonNameWidth},
};

// Walks a list forward for the record whose key equals the row's: the rows come sorted by
// the key, so the walk never goes back within one statement.
template <class Record, class KeyOf>
Record* findForward(std::vector<Record>& list, std::size_t& pos, int key, KeyOf keyOf)
{
    while (pos < list.size() && keyOf(list[pos]) != key) ++pos;
    return pos < list.size() ? &list[pos] : nullptr;
}

// Adds the rows of one sum statement to the records; false when a row had no record.
template <class Record, class KeyOf>
bool addRowsForward(const SqlBuilder& sql, std::vector<Record>& list, KeyOf keyOf, SumMeasure measure,
                    int& missingKey)
{
    std::size_t pos = 0;
    return readSumRows(sql, [&](int key, const SumValues& values) {
               Record* record = findForward(list, pos, key, keyOf);
               if (!record) {
                   missingKey = key;
                   return false;
               }
               addSums(record->sums, measure, values);
               return true;
           }) != 1;
}

// The passes of the project cost or price sums: (type, with the per-type condition).
std::vector<std::pair<int, bool>> projectPasses(int type, int projectId, const ProjectInfoList& list,
                                                SumMeasure measure)
{
    if (type > 0) return {{type, false}};
    if (type == 0) return {};
    if (projectId > 0) {
        if (list.empty()) return {};
        return {{measure == SumMeasure::Price ? list.front().PriceType : list.front().CostType, false}};
    }
    return {{1, true}, {4, true}, {5, true}};
}

} // namespace

// ---- Building blocks ------------------------------------------------------------------------

std::optional<CostSource> costSourceJoin(int type)
{
    switch (type) {
    case 1: return CostSource{"QZ_Project c", "b.ProjectID = c.ProjectID"};
    case 2: return CostSource{"QZ_Project_Phase c", "b.ProjectID = c.ProjectID AND b.PhaseID = c.PhaseID"};
    case 3:
        return CostSource{"QZ_Project_Phase_Part c",
                          "b.ProjectID = c.ProjectID AND b.PhaseID = c.PhaseID AND b.PartID = c.PartID"};
    case 4: return CostSource{"QZ_Users c", "b.UserName = c.UserName"};
    case 5: return CostSource{"TIME_Activity c", "b.PhaseID = c.ActivityID"};
    default: return std::nullopt;
    }
}

SqlLiteral moneyZero()
{
    return dbmsName == "Microsoft SQL Server" ? SqlLiteral("CONVERT(float,0)") : SqlLiteral("0.0");
}

bool dateBound(std::string_view text, std::optional<SqlPiece>& literal)
{
    literal.reset();
    if (text.empty()) return true;
    literal = sqlDate(dbmsName, text);
    return literal.has_value();
}

namespace {

// One row of a sum statement: its key (a number or a text) and the four values.
struct SumRow {
    int key = 0;
    std::string name;
    double v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    SumValues values() const { return {v1, v2, v3, v4}; }
};

constexpr Column<SumRow> kSumColumns[] = {
    {&SumRow::key}, {&SumRow::v1}, {&SumRow::v2}, {&SumRow::v3}, {&SumRow::v4},
};

template <class Key, std::size_t N, class Add>
int addSumRows(const SqlBuilder& sql, const Column<SumRow> (&columns)[N], Key SumRow::*key, const Add& add)
{
    std::vector<SumRow> rows;
    const bool read = readRowsInto(rows, sql, columns);
    for (const SumRow& row : rows)
        if (!add(row.*key, row.values())) return 1;
    return read ? 0 : -1;
}

} // namespace

int readSumRows(const SqlBuilder& sql, const std::function<bool(int, const SumValues&)>& add)
{
    return addSumRows(sql, kSumColumns, &SumRow::key, add);
}

int readSumRows(const SqlBuilder& sql, std::size_t keyWidth,
                const std::function<bool(const std::string&, const SumValues&)>& add)
{
    const Column<SumRow> columns[] = {
        {&SumRow::name, keyWidth}, {&SumRow::v1}, {&SumRow::v2}, {&SumRow::v3}, {&SumRow::v4},
    };
    return addSumRows(sql, columns, &SumRow::name, add);
}

void addSums(WorkSums& sums, SumMeasure measure, const SumValues& values)
{
    switch (measure) {
    case SumMeasure::Time:
        sums.Registered += static_cast<int>(std::lround(values[0]));
        sums.Debitable += static_cast<int>(std::lround(values[1]));
        sums.Planned += static_cast<int>(std::lround(values[2]));
        break;
    case SumMeasure::Cost:
        sums.RegisteredCost += values[0];
        sums.DebitableCost += values[1];
        sums.PlannedCost += values[2];
        sums.ExtraCost += values[3];
        break;
    case SumMeasure::Price:
        sums.RegisteredPrice += values[0];
        sums.DebitablePrice += values[1];
        sums.PlannedPrice += values[2];
        sums.ExtraPrice += values[3];
        break;
    }
}

SqlBuilder timeSumStatement(SqlLiteral key, SqlLiteral recordTables, const SqlBuilder& condition)
{
    // The registered and the debitable time in one pass over the rows; a row whose time type
    // is gone is registered, not debitable.
    SqlBuilder sql;
    sql << "SELECT " << key << ", SUM(b.RegTime), SUM(CASE WHEN d.IsDebitable = 1 THEN b.RegTime ELSE 0 END), 0 FROM "
        << recordTables << "TIME_TimeTable b LEFT JOIN QZ_TimeTypes d ON d.TimeTypeID = b.TimeTypeID WHERE "
        << condition << " GROUP BY " << key;
    sql << " UNION ALL SELECT " << key << ", 0, 0, SUM(b.PlannedTime) FROM " << recordTables
        << "QZ_PlannedTime b WHERE " << condition << " GROUP BY " << key;
    sql << " ORDER BY 1";
    return sql;
}

SqlBuilder moneySumStatement(SqlLiteral key, SqlLiteral recordTables, const SqlBuilder& condition,
                             const CostSource& source, SumMeasure measure, SqlLiteral extraTables,
                             const SqlBuilder& extraCondition)
{
    const bool price = measure == SumMeasure::Price;
    const SqlLiteral rate = price ? SqlLiteral("c.PricePerHour/60.0") : SqlLiteral("c.CostPerHour/60.0");
    // Material rows are counted line by line in whole öre, as the invoices count them.
    SqlBuilder material;
    material << "SUM(" << sqlMaterialOre(dbmsName, "b", price ? "Price" : "Cost") << ") / 100.0";
    const SqlLiteral z = moneyZero();

    // The registered and the debitable amounts in one pass over the rows, as the time above.
    SqlBuilder sql;
    sql << "SELECT " << key << ", SUM(b.RegTime*" << rate << "), SUM(CASE WHEN d.IsDebitable = 1 THEN b.RegTime*"
        << rate << " ELSE " << z << " END), " << z << ", " << z << " FROM " << recordTables
        << "TIME_TimeTable b LEFT JOIN QZ_TimeTypes d ON d.TimeTypeID = b.TimeTypeID, " << source.table
        << extraTables << " WHERE " << condition << " AND " << source.join << extraCondition << " GROUP BY " << key;
    sql << " UNION ALL SELECT " << key << ", " << z << ", " << z << ", SUM(b.PlannedTime*" << rate << "), " << z
        << " FROM " << recordTables << "QZ_PlannedTime b, " << source.table << extraTables << " WHERE "
        << condition << " AND " << source.join << extraCondition << " GROUP BY " << key;
    sql << " UNION ALL SELECT " << key << ", " << z << ", " << z << ", " << z << ", " << material << " FROM "
        << recordTables << "TIME_Extra b" << extraTables << " WHERE " << condition << extraCondition
        << " GROUP BY " << key;
    sql << " ORDER BY 1";
    return sql;
}

// ---- Projects -------------------------------------------------------------------------------

ProjectInfoList getProjectInfo(int projectId, int stateCode, int projectGroup, int customerId,
                               std::string_view resultUnit, int memberKind, std::string_view userName,
                               int dateOverlap, int timeFlag, int costType, int priceType, int invoiceFlag,
                               std::string_view fromDate, std::string_view toDate, PageOutput& out)
{
    ReadBatch none;
    return getProjectInfo(projectId, stateCode, projectGroup, customerId, resultUnit, memberKind, userName,
                          dateOverlap, timeFlag, costType, priceType, invoiceFlag, fromDate, toDate, out, none);
}

ProjectInfoList getProjectInfo(int projectId, int stateCode, int projectGroup, int customerId,
                               std::string_view resultUnit, int memberKind, std::string_view userName,
                               int dateOverlap, int timeFlag, int costType, int priceType, int invoiceFlag,
                               std::string_view fromDate, std::string_view toDate, PageOutput& out, ReadBatch& with)
{
    ProjectInfoList list;
    std::optional<SqlPiece> from, to;
    if (!dateBound(fromDate, from) || !dateBound(toDate, to)) return list;

    SqlBuilder filter;
    if (projectId > 0) filter << " AND a.ProjectID = " << num(projectId);
    if (const SqlBuilder state = buildStateFilter(stateCode); !state.empty()) filter << " " << state;
    if (projectGroup > 0) filter << " AND a.ProjectGroup = " << num(projectGroup);
    if (customerId > 0) filter << " AND a.CustomerID = " << num(customerId);
    if (!resultUnit.empty()) filter << " AND a.ResultUnit = " << text(resultUnit);
    if (memberKind == kProjectsOfMember)
        filter << " AND a.ProjectID IN( SELECT ProjectID FROM QZ_Project_Members WHERE UserName = " << text(userName)
               << " )";
    else if (memberKind == kProjectsOfLeader)
        filter << " AND a.ProjectLeader_UserName = " << text(userName);
    if (dateOverlap == 1) {
        if (to) filter << " AND a.ProjectStart <= " << *to;
        if (from) filter << " AND a.ProjectEnd >= " << *from;
    }

    const SqlPiece language = userLanguageIdent();
    SqlBuilder base;
    base << "SELECT a.ProjectID, a.Project_Title, a.ProjectLeader_UserName, a.ProjectStart, a.ProjectEnd, a.State,"
            " a.ProjectType, a.CustomerID, a.DescLanguage, a.CostPerHour, a.CostType, a.NoOfPayments, a.ResultUnit,"
            " a.PricePerHour, a.ContractPrice, a.ProjectGroup, a.PlanSavedTime, a.ProjectID2, a.OrderNumber,"
            " a.PriceType, ";
    if (sqlDialect(dbmsName) == SqlDialect::PostgreSQL) {
        // The projects with their leader's and customer's names first, then the registers'
        // names: PostgreSQL plans two small joins in half the time of one of seven tables,
        // which is most of what reading one project costs it.
        base << "a.User_FName, a.User_LName, a.Company, '', e." << language << ", f." << language << ", g."
             << language << ", h." << language
             << " FROM (SELECT a.*, b.User_FName, b.User_LName, c.Company FROM QZ_Project a, VOR_Users b, QZ_Customers c"
                " WHERE a.ProjectLeader_UserName = b.UserName AND a.CustomerID = c.CustomerID"
             << filter << kProjectListJoinsThenSql;
    } else {
        base << "b.User_FName, b.User_LName, c.Company, '', e." << language << ", f." << language << ", g."
             << language << ", h." << language << kProjectListJoinsSql << filter;
    }
    base << " ORDER BY a.ProjectID";

    SqlBuilder condition;
    condition << "a.ProjectID = b.ProjectID" << filter;
    if (to) condition << " AND b.RegDate <= " << *to;
    if (from) condition << " AND b.RegDate >= " << *from;

    const auto projectKey = [](const ProjectInfo& p) { return p.ProjectID; };

    // The projects, their time sums and the caller's reads go in one request. The sums come
    // after the projects, so each sum row finds its project as a statement of its own would.
    ReadBatch batch;
    batch.add(base, kProjectColumns, [&list](ProjectInfo& p) { list.push_back(std::move(p)); });
    int missing = 0;
    SqlBuilder timeSql;
    if (timeFlag != 0) {
        timeSql = timeSumStatement("a.ProjectID", "QZ_Project a, ", condition);
        batch.add(timeSql, kSumColumns, [&, pos = std::size_t{0}](SumRow& row) mutable {
            if (missing != 0) return;
            if (ProjectInfo* p = findForward(list, pos, row.key, projectKey))
                addSums(p->sums, SumMeasure::Time, row.values());
            else missing = row.key;
        });
    }
    batch.append(with);
    // A failed read of the projects (logged) gives what was read before it, and no sums.
    if (!batch.run() && !batch.succeeded(0)) return list;
    // A time or invoice sum without its project: the project's head rows are broken.
    const auto reportMissingHead = [&](int key, const SqlBuilder& sums) {
        printFormat(out, "ERROR getting projectinfo-time %s", getWord(kTextSaveFailed).c_str());
        logSqlError(formatString("No basicinfo found on projectID = %d  see next two messages for more info", key));
        logSqlError(base);
        logSqlError(sums);
    };

    if (missing != 0) {
        reportMissingHead(missing, timeSql);
        return list;
    }

    if (invoiceFlag != 0) {
        const SqlLiteral z = moneyZero();
        SqlBuilder sql;
        sql << "SELECT a.ProjectID, SUM(b.InvoiceTotal), " << z << ", " << z << ", " << z
            << " FROM QZ_Project a, QZ_InvoiceBase_Header b WHERE " << condition
            << " AND b.InvoiceStatus = 1 GROUP BY a.ProjectID";
        sql << " UNION ALL SELECT a.ProjectID, " << z << ", SUM(b.InvoiceTotal), " << z << ", " << z
            << " FROM QZ_Project a, QZ_InvoiceBase_Header b WHERE " << condition
            << " AND b.InvoiceStatus = 2 GROUP BY a.ProjectID";
        sql << " UNION ALL SELECT a.ProjectID, " << z << ", " << z << ", SUM(b.InvoiceTotal), " << z
            << " FROM QZ_Project a, QZ_Invoice_Header b WHERE " << condition
            << " AND b.InvoiceStatus <= 4 GROUP BY a.ProjectID";
        sql << " UNION ALL SELECT a.ProjectID, " << z << ", " << z << ", " << z << ", SUM(b.InvoiceTotal)"
            << " FROM QZ_Project a, QZ_Invoice_Header b WHERE " << condition
            << " AND b.InvoiceStatus >= 5 GROUP BY a.ProjectID";
        sql << " ORDER BY 1";
        std::size_t pos = 0;
        const int rc = readSumRows(sql, [&](int key, const SumValues& v) {
            ProjectInfo* p = findForward(list, pos, key, projectKey);
            if (!p) {
                missing = key;
                return false;
            }
            p->OpenBases += v[0];
            p->ApprovedBases += v[1];
            p->OpenInvoices += v[2];
            p->BookedInvoices += v[3];
            return true;
        });
        if (rc == 1) {
            reportMissingHead(missing, sql);
            return list;
        }
    }

    for (const SumMeasure measure : {SumMeasure::Cost, SumMeasure::Price}) {
        const int type = measure == SumMeasure::Price ? priceType : costType;
        for (const auto& [passType, perType] : projectPasses(type, projectId, list, measure)) {
            // Phase rates do not reach a project's sums: a phase-priced project is summed at
            // its users' rates.
            const std::optional<CostSource> source = costSourceJoin(passType == 2 ? 4 : passType);
            if (!source) continue;
            SqlBuilder extra;
            if (perType)
                extra << (measure == SumMeasure::Price ? SqlLiteral(" AND a.PriceType = ") : SqlLiteral(" AND a.CostType = "))
                      << num(passType);
            const SqlBuilder sql = moneySumStatement("a.ProjectID", "QZ_Project a, ", condition, *source, measure, "", extra);
            if (!addRowsForward(sql, list, projectKey, measure, missing)) {
                out.write(measure == SumMeasure::Price ? "ERROR getting projectinfo-price" : "ERROR getting projectinfo-cost");
                return list;
            }
        }
    }
    return list;
}

void freeProjectInfo(ProjectInfoList& list)
{
    list.clear();
}

// ---- Phases and parts -----------------------------------------------------------------------

namespace {

// The period and state conditions shared by phases and parts (of their own rows `a`).
void addStructureFilter(SqlBuilder& filter, int stateCode, int dateOverlap, const std::optional<SqlPiece>& from,
                        const std::optional<SqlPiece>& to)
{
    if (const SqlBuilder state = buildStateFilter(stateCode); !state.empty()) filter << " " << state;
    if (dateOverlap == 1) {
        if (to) filter << " AND a.StartDate <= " << *to;
        if (from) filter << " AND a.EndDate >= " << *from;
    }
}

// The time and money sums of phases or parts, keyed by their order number. False when a
// row had no record (the caller's message is printed).
template <class Record, class KeyOf>
bool addStructureSums(std::vector<Record>& list, SqlLiteral key, SqlLiteral recordTables, const SqlBuilder& condition,
                      int timeFlag, int costType, int priceType, KeyOf keyOf)
{
    int missing = 0;
    if (timeFlag != 0 && !addRowsForward(timeSumStatement(key, recordTables, condition), list, keyOf, SumMeasure::Time, missing))
        return false;
    for (const SumMeasure measure : {SumMeasure::Cost, SumMeasure::Price}) {
        const std::optional<CostSource> source = costSourceJoin(measure == SumMeasure::Price ? priceType : costType);
        if (!source) continue;
        const SqlBuilder sql = moneySumStatement(key, recordTables, condition, *source, measure, "", SqlBuilder());
        if (!addRowsForward(sql, list, keyOf, measure, missing)) return false;
    }
    return true;
}

} // namespace

PhaseInfoList getPhaseInfo(int projectId, int phaseId, int stateCode, int dateOverlap, int timeFlag, int costType,
                           int priceType, std::string_view fromDate, std::string_view toDate, PageOutput& out)
{
    PhaseInfoList list;
    std::optional<SqlPiece> from, to;
    if (!dateBound(fromDate, from) || !dateBound(toDate, to)) return list;

    SqlBuilder filter;
    filter << "a.PhaseID = b.PhaseID AND a.ProjectID = " << num(projectId);
    if (phaseId > 0) filter << " AND a.PhaseID = " << num(phaseId);
    addStructureFilter(filter, stateCode, dateOverlap, from, to);

    SqlBuilder base;
    base << "SELECT a.ProjectID, a.PhaseID, a.Responsible_UserName, a.Phase_Order, a.StartDate, a.EndDate, a.State,"
            " a.CostPerHour, a.PricePerHour, b.CreatedBy, b.OwnedBy, b."
         << userLanguageIdent() << ", c.User_FName, c.User_Lname"
         << " FROM QZ_Project_Phase a, QZ_Phase b, VOR_Users c WHERE " << filter
         << " AND a.Responsible_UserName = c.UserName ORDER BY a.ProjectID, a.Phase_Order";
    readRowsInto(list, base, kPhaseColumns);

    SqlBuilder condition;
    condition << filter;
    if (to) condition << " AND b.RegDate <= " << *to;
    if (from) condition << " AND b.RegDate >= " << *from;
    condition << " AND a.ProjectID = b.ProjectID";
    if (!addStructureSums(list, "a.Phase_Order", "QZ_Project_Phase a, ", condition, timeFlag, costType, priceType,
                          [](const PhaseInfo& p) { return p.Phase_Order; }))
        out.write("ERROR getting phaseinfo-time");
    return list;
}

void freePhaseInfo(PhaseInfoList& list)
{
    list.clear();
}

PartInfoList getPartInfo(int projectId, int phaseId, int partId, int stateCode, int dateOverlap, int timeFlag,
                         int costType, int priceType, std::string_view fromDate, std::string_view toDate,
                         PageOutput& out)
{
    PartInfoList list;
    std::optional<SqlPiece> from, to;
    if (!dateBound(fromDate, from) || !dateBound(toDate, to)) return list;

    SqlBuilder filter;
    filter << "a.PartID = b.PartID AND a.ProjectID = " << num(projectId) << " AND a.PhaseID = " << num(phaseId);
    if (partId > 0) filter << " AND a.PartID = " << num(partId);
    addStructureFilter(filter, stateCode, dateOverlap, from, to);

    SqlBuilder base;
    base << "SELECT a.ProjectID, a.PhaseID, a.PartID, a.State, a.Part_Order, a.Responsible_UserName, a.StartDate,"
            " a.EndDate, a.CostPerHour, a.PricePerHour, b.CreatedBy, b.OwnedBy, b."
         << userLanguageIdent() << ", c.User_FName, c.User_Lname"
         << " FROM QZ_Project_Phase_Part a, QZ_Part b, VOR_Users c WHERE " << filter
         << " AND a.Responsible_UserName = c.UserName ORDER BY a.ProjectID, a.PhaseID, a.Part_Order";
    readRowsInto(list, base, kPartColumns);

    SqlBuilder condition;
    condition << filter;
    if (to) condition << " AND b.RegDate <= " << *to;
    if (from) condition << " AND b.RegDate >= " << *from;
    condition << " AND a.ProjectID = b.ProjectID AND a.PhaseID = b.PhaseID";
    if (!addStructureSums(list, "a.Part_Order", "QZ_Project_Phase_Part a, ", condition, timeFlag, costType, priceType,
                          [](const PartInfo& p) { return p.Part_Order; }))
        out.write("ERROR getting partinfo-time");
    return list;
}

void freePartInfo(PartInfoList& list)
{
    list.clear();
}

// ---- Description ----------------------------------------------------------------------------

std::optional<std::string> getProjectDescription(int projectId)
{
    // MAX gives a row also for a project that is not there: its description is empty.
    SqlBuilder measure;
    measure << "SELECT MAX(" << sqlLengthFunction(dbmsName, 1) << "(Description)) FROM QZ_Project WHERE ProjectID = "
            << num(projectId);
    const std::optional<int> length = readInt(measure);
    if (!length) return std::nullopt;
    if (*length <= 0) return std::string();
    SqlBuilder sql;
    sql << "SELECT Description FROM QZ_Project WHERE ProjectID = " << num(projectId);
    return readText(sql, static_cast<std::size_t>(*length) + 1).value_or("");
}

// ---- Catalogue languages --------------------------------------------------------------------

namespace {

bool isLetters(std::string_view s)
{
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!std::isalpha(c)) return false;
    return true;
}

} // namespace

std::string defaultCatalogueLanguage(std::size_t width)
{
    const std::string found =
        readText(SqlLiteral("SELECT LanguageID FROM VOR_Languages WHERE Is_Default = 1"), width + 1).value_or("");
    if (isLetters(found) && found.size() < width) return found;
    if (isLetters(defaultLanguage) && defaultLanguage.size() < width && isLanguageColumn(defaultLanguage))
        return defaultLanguage;
    return {};
}

// ---- Posted lists ---------------------------------------------------------------------------

namespace {

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<int> parseIdEntry(std::string_view text)
{
    text = trimBlanks(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
