/*
 * Reads project, phase and part records from the database and adds time, invoice, cost and price
 * sums to them. Each getter first fills its list with a head statement sorted by the record key.
 * It then runs grouped UNION ALL sum statements ordered by that same key, and readSumRows with a
 * forward walk (findForward) adds each result row to its record. The same filter text is reused in
 * the head and sum conditions, so sum rows should only name records already in the list. Dialect
 * choices depend on the global dbmsName. Separate helpers read a project description in two steps,
 * pick a default catalogue language, and parse posted id and amount entries.
 */
#include "projectinfo.h"

#include "db.h"
#include "dialect.h"
#include "login.h"
#include "options.h"
#include "sqllog.h"
#include "timefmt.h"
#include "words.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <utility>

namespace {

// Word number passed to getWord for the text appended to the missing-project-head message.
inline constexpr std::uint32_t kTextSaveFailed = 40012;

// A NULL date column leaves the timestamp zero and the record zero-filled.
void convertDate(std::tm& target, SQL_TIMESTAMP_STRUCT& stamp)
{
    // An all-zero year, month and day is taken as a NULL column, and the target record keeps its
    // zero-filled value.
    if (stamp.year != 0 || stamp.month != 0 || stamp.day != 0) timestampToTm(target, stamp);
    // The bound buffer is reused for the next fetch, so it is cleared to keep this row's date from
    // carrying into a later row whose column is NULL.
    stamp = SQL_TIMESTAMP_STRUCT{};
}

// Walks a list forward for the record whose key equals the row's: the rows come sorted by
// the key, so the walk never goes back within one statement.
template <class Record, class KeyOf>
Record* findForward(std::vector<Record>& list, std::size_t& pos, int key, KeyOf keyOf)
{
    while (pos < list.size() && keyOf(list[pos]) != key) ++pos;
    // When pos reaches the end it stays there, so every later key also fails. A repeated key
    // matches the same record without advancing. With keys 3,7,9 and rows 3,3,7,9, pos goes
    // 0,0,1,2.
    return pos < list.size() ? &list[pos] : nullptr;
}

// Adds the rows of one sum statement to the records; false when a row had no record.
template <class Record, class KeyOf>
bool addRowsForward(const SqlBuilder& sql, std::vector<Record>& list, KeyOf keyOf, SumMeasure measure,
                    int& missingKey)
{
    // pos lives across callback calls, so each row resumes the walk where the previous match
    // stopped.
    std::size_t pos = 0;
    // Only a stop by the callback (result 1) gives false. An SQL error gives -1, which readSumRows
    // has already logged, and still counts as true here.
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
    // A positive type gives one pass at that type. Zero gives no pass. A negative type with a
    // project id uses that project's own type. A negative type without one gives passes for types
    // 1, 4 and 5, each limited to the projects of that type.
    if (type > 0) return {{type, false}};
    if (type == 0) return {};
    if (projectId > 0) {
        // With no project read, there is no project type to take, so nothing is summed.
        if (list.empty()) return {};
        return {{measure == SumMeasure::Price ? list.front().PriceType : list.front().CostType, false}};
    }
    return {{1, true}, {4, true}, {5, true}};
}

} // namespace

// ---- Building blocks ------------------------------------------------------------------------

std::optional<CostSource> costSourceJoin(int type)
{
    // Type picks the rate table aliased c and how it joins the record rows b: 1 project, 2 phase,
    // 3 part, 4 user, 5 activity (matched on b.PhaseID). Any other type gives nullopt, and callers
    // then skip that sum.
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
    // For SQL Server the zero is written as a float conversion, so the zero columns of each UNION
    // ALL branch carry a float type like the summed ones.
    return dbmsName == "Microsoft SQL Server" ? SqlLiteral("CONVERT(float,0)") : SqlLiteral("0.0");
}

bool dateBound(std::string_view text, std::optional<SqlPiece>& literal)
{
    // Reset first so a value from an earlier call never survives. Empty text means no bound and
    // succeeds. Text that sqlDate cannot turn into a literal gives false, and callers then return
    // an empty list.
    literal.reset();
    if (text.empty()) return true;
    literal = sqlDate(dbmsName, text);
    return literal.has_value();
}

// Returns -1 after a logged execute or fetch error, 1 when add returns false, and 0 when every row
// was read. Column 1 is the key and columns 2 to 5 are the four values.
int readSumRows(const SqlBuilder& sql, const std::function<bool(int, const SumValues&)>& add)
{
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return -1;
    }
    int key = 0;
    SumValues values{};
    st.bindCol(1, key);
    for (int i = 0; i < 4; ++i) st.bindCol(i + 2, values[i]);
    int rc = 0;
    // fetch returns 0 for each row. Any other result other than -1 ends the rows normally.
    while ((rc = st.fetch()) == 0) {
        if (!add(key, values)) return 1;
        // The bound buffers are reset after each row so a NULL column reads as zero rather than as
        // the previous row's value.
        key = 0;
        values = SumValues{};
    }
    if (rc == -1) {
        logSqlError(st);
        return -1;
    }
    return 0;
}

// Same as the integer-key reader, but the key column is text bound with a buffer of keyWidth.
int readSumRows(const SqlBuilder& sql, std::size_t keyWidth,
                const std::function<bool(const std::string&, const SumValues&)>& add)
{
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return -1;
    }
    std::string key;
    SumValues values{};
    st.bindCol(1, key, keyWidth);
    for (int i = 0; i < 4; ++i) st.bindCol(i + 2, values[i]);
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        if (!add(key, values)) return 1;
        key.clear();
        values = SumValues{};
    }
    if (rc == -1) {
        logSqlError(st);
        return -1;
    }
    return 0;
}

// Time values are rounded to whole numbers with lround, so 89.6 adds 90 and 2.5 adds 3. values[3]
// is ignored for time. Money values are added unrounded into the four fields of the chosen
// measure.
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

// Each of the three branches fills one column (registered, debitable, planned) and leaves the
// others zero. ORDER BY 1 keeps one key's rows together and keys ascending, as findForward needs.
// recordTables is pasted straight before the record table, so it must end with ", ".
SqlBuilder timeSumStatement(SqlLiteral key, SqlLiteral recordTables, const SqlBuilder& condition)
{
    SqlBuilder sql;
    sql << "SELECT " << key << ", SUM(b.RegTime), 0, 0 FROM " << recordTables << "TIME_TimeTable b WHERE "
        << condition << " GROUP BY " << key;
    sql << " UNION ALL SELECT " << key << ", 0, SUM(b.RegTime), 0 FROM " << recordTables
        << "TIME_TimeTable b, QZ_TimeTypes d WHERE " << condition
        << " AND b.TimeTypeID = d.TimeTypeID AND d.IsDebitable = 1 GROUP BY " << key;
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
    // The literal carries the closing parenthesis of the "SUM(b.RegTime*" opened below. The result
    // is, for example, SUM(b.RegTime*c.CostPerHour/60.0): the hourly rate divided by 60.
    const SqlLiteral rate = price ? SqlLiteral("c.PricePerHour/60.0)") : SqlLiteral("c.CostPerHour/60.0)");
    const SqlLiteral material = price ? SqlLiteral("SUM(b.Quantity * b.Price)") : SqlLiteral("SUM(b.Quantity * b.Cost)");
    const SqlLiteral z = moneyZero();

    SqlBuilder sql;
    // Registered, debitable, planned and extra amounts go into columns 2 to 5, which addSums maps
    // to values[0] to values[3]. extraTables follows a table name with no comma, so it must start
    // with ", ", and extraCondition must start with " AND".
    sql << "SELECT " << key << ", SUM(b.RegTime*" << rate << ", " << z << ", " << z << ", " << z << " FROM "
        << recordTables << "TIME_TimeTable b, " << source.table << extraTables << " WHERE " << condition
        << " AND " << source.join << extraCondition << " GROUP BY " << key;
    sql << " UNION ALL SELECT " << key << ", " << z << ", SUM(b.RegTime*" << rate << ", " << z << ", " << z
        << " FROM " << recordTables << "TIME_TimeTable b, QZ_TimeTypes d, " << source.table << extraTables
        << " WHERE " << condition << " AND b.TimeTypeID = d.TimeTypeID AND d.IsDebitable = 1 AND "
        << source.join << extraCondition << " GROUP BY " << key;
    sql << " UNION ALL SELECT " << key << ", " << z << ", " << z << ", SUM(b.PlannedTime*" << rate << ", " << z
        << " FROM " << recordTables << "QZ_PlannedTime b, " << source.table << extraTables << " WHERE "
        << condition << " AND " << source.join << extraCondition << " GROUP BY " << key;
    // The material branch has no rate table or join: it sums quantity times the row's own price or
    // cost, under the same condition.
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
    ProjectInfoList list;
    std::optional<SqlPiece> from, to;
    // A date bound that cannot be converted returns an empty list before any query runs.
    if (!dateBound(fromDate, from) || !dateBound(toDate, to)) return list;

    SqlBuilder filter;
    // Each filter part starts with " AND" because it follows the fixed join conditions. The same
    // filter is reused in the sum condition below.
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
    // With dateOverlap 1, a project is kept only when its span overlaps the period. Either bound
    // may be missing.
    if (dateOverlap == 1) {
        if (to) filter << " AND a.ProjectStart <= " << *to;
        if (from) filter << " AND a.ProjectEnd >= " << *from;
    }

    // The register names of tables e, f, g and h are read from the column chosen by the user's
    // language.
    const SqlPiece language = userLanguageIdent();
    SqlBuilder base;
    base << "SELECT a.ProjectID, a.Project_Title, a.ProjectLeader_UserName, a.ProjectStart, a.ProjectEnd, a.State,"
            " a.ProjectType, a.CustomerID, a.DescLanguage, a.CostPerHour, a.CostType, a.NoOfPayments, a.ResultUnit,"
            " a.PricePerHour, a.ContractPrice, a.ProjectGroup, a.PlanSavedTime, a.ProjectID2, a.OrderNumber,"
            " a.PriceType, b.User_FName, b.User_LName, c.Company, '', e."
         << language << ", f." << language << ", g." << language << ", h." << language
         << " FROM QZ_Project a, VOR_Users b, QZ_Customers c, QZ_ResultUnit e, QZ_CostType f,"
            " QZ_Project_Status g, QZ_PriceType h"
            " WHERE a.ProjectLeader_UserName = b.UserName AND a.CustomerID = c.CustomerID"
            " AND a.ResultUnit = e.ResultUnit AND a.CostType = f.CostType AND a.State = g.StatusID"
            " AND a.PriceType = h.PriceType"
         << filter << " ORDER BY a.ProjectID";
    {
        DbStatement st(base);
        if (st.execute() == -1) {
            logSqlError(st);
            return list;
        }
        // One row buffer is bound once, moved into the list after each fetch, and then reset. The
        // dates go through separate timestamp buffers.
        ProjectInfo row;
        SQL_TIMESTAMP_STRUCT start{}, end{};
        st.bindCol(1, row.ProjectID);
        st.bindCol(2, row.Project_Title, kProjectTitleWidth);
        st.bindCol(3, row.ProjectLeader_UserName, kProjectLeaderWidth);
        st.bindCol(4, start);
        st.bindCol(5, end);
        st.bindCol(6, row.State);
        st.bindCol(7, row.ProjectType);
        st.bindCol(8, row.CustomerID);
        st.bindCol(9, row.DescLanguage, kProjectDescLanguageWidth);
        st.bindCol(10, row.sums.CostPerHour);
        st.bindCol(11, row.CostType);
        st.bindCol(12, row.NoOfPayments);
        st.bindCol(13, row.ResultUnit, kProjectResultUnitWidth);
        st.bindCol(14, row.sums.PricePerHour);
        st.bindCol(15, row.ContractPrice);
        st.bindCol(16, row.ProjectGroup);
        st.bindCol(17, row.PlanSavedTime);
        st.bindCol(18, row.ProjectID2, kProjectID2Width);
        st.bindCol(19, row.OrderNumber, kProjectID2Width);
        st.bindCol(20, row.PriceType);
        st.bindCol(21, row.User_FName, kProjectPersonNameWidth);
        st.bindCol(22, row.User_LName, kProjectPersonNameWidth);
        st.bindCol(23, row.Company, kProjectCompanyWidth);
        // Select column 24 is the literal '', so ProjectTypeName is read as empty.
        st.bindCol(24, row.ProjectTypeName, kProjectRegisterNameWidth);
        st.bindCol(25, row.ResultUnitName, kProjectResultUnitNameWidth);
        st.bindCol(26, row.CostTypeName, kProjectRegisterNameWidth);
        st.bindCol(27, row.StateName, kProjectRegisterNameWidth);
        st.bindCol(28, row.PriceTypeName, kProjectRegisterNameWidth);
        int rc = 0;
        while ((rc = st.fetch()) == 0) {
            convertDate(row.ProjectStart, start);
            convertDate(row.ProjectEnd, end);
            list.push_back(std::move(row));
            row = ProjectInfo{};
        }
        // A fetch error is logged, but the rows read so far are kept and still summed.
        if (rc == -1) logSqlError(st);
    }

    // Record rows b join the project by ProjectID and are limited by the same filter, with the
    // period applied to b.RegDate. A project that has sums but fails a head-table join, such as a
    // missing customer, is what the missing-head report catches.
    SqlBuilder condition;
    condition << "a.ProjectID = b.ProjectID" << filter;
    if (to) condition << " AND b.RegDate <= " << *to;
    if (from) condition << " AND b.RegDate >= " << *from;

    const auto projectKey = [](const ProjectInfo& p) { return p.ProjectID; };
    // A time or invoice sum without its project: the project's head rows are broken.
    const auto reportMissingHead = [&](int key, const SqlBuilder& sums) {
        printFormat(out, "ERROR getting projectinfo-time %s", getWord(kTextSaveFailed).c_str());
        logSqlError(formatString("No basicinfo found on projectID = %d  see next two messages for more info", key));
        logSqlError(base);
        logSqlError(sums);
    };

    int missing = 0;
    // A missing key stops processing and returns the list with only the sums added so far.
    if (timeFlag != 0) {
        const SqlBuilder sql = timeSumStatement("a.ProjectID", "QZ_Project a, ", condition);
        if (!addRowsForward(sql, list, projectKey, SumMeasure::Time, missing)) {
            reportMissingHead(missing, sql);
            return list;
        }
    }

    // Invoice bases with status 1 and 2 and invoices with status up to 4 and from 5 fill four
    // separate fields. These are added directly rather than through addSums, but use the same
    // forward walk.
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
        // Only a missing project stops here. An SQL error (-1) was logged and the money sums still
        // run.
        if (rc == 1) {
            reportMissingHead(missing, sql);
            return list;
        }
    }

    for (const SumMeasure measure : {SumMeasure::Cost, SumMeasure::Price}) {
        const int type = measure == SumMeasure::Price ? priceType : costType;
        // Cost passes run before price passes. For example, priceType -1 with no project id sums
        // price three times, for projects of price type 1, 4 and 5.
        for (const auto& [passType, perType] : projectPasses(type, projectId, list, measure)) {
            // Phase rates do not reach a project's sums: a phase-priced project is summed at
            // its users' rates.
            const std::optional<CostSource> source = costSourceJoin(passType == 2 ? 4 : passType);
            // Pass types outside 1 to 5 have no rate source and are skipped.
            if (!source) continue;
            SqlBuilder extra;
            // The per-type condition limits a pass to projects whose own type equals the pass
            // type, so each such project is summed at the rates of its own type.
            if (perType)
                extra << (measure == SumMeasure::Price ? SqlLiteral(" AND a.PriceType = ") : SqlLiteral(" AND a.CostType = "))
                      << num(passType);
            const SqlBuilder sql = moneySumStatement("a.ProjectID", "QZ_Project a, ", condition, *source, measure, "", extra);
            // Unlike the time and invoice failures, this reports only a short line to the page and
            // logs nothing.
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
    // Releasing is only clearing the list, so it may be called again on an emptied list.
    list.clear();
}

// ---- Phases and parts -----------------------------------------------------------------------

namespace {

// The period and state conditions shared by phases and parts (of their own rows `a`).
void addStructureFilter(SqlBuilder& filter, int stateCode, int dateOverlap, const std::optional<SqlPiece>& from,
                        const std::optional<SqlPiece>& to)
{
    // Phases and parts test their own StartDate and EndDate for overlap, not the project's dates.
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
    // The missing key is not reported here. The first failing statement stops all later measures.
    int missing = 0;
    if (timeFlag != 0 && !addRowsForward(timeSumStatement(key, recordTables, condition), list, keyOf, SumMeasure::Time, missing))
        return false;
    for (const SumMeasure measure : {SumMeasure::Cost, SumMeasure::Price}) {
        // Types are used as given, without projectPasses. Zero, negative or unknown types skip
        // that measure, and type 2 joins the phase rates.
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
    // This filter is the first condition after WHERE, so it has no leading AND. The project id is
    // always required. In the head statement b is the phase catalogue; in the sum statements the
    // same text joins the record rows b by PhaseID.
    filter << "a.PhaseID = b.PhaseID AND a.ProjectID = " << num(projectId);
    if (phaseId > 0) filter << " AND a.PhaseID = " << num(phaseId);
    addStructureFilter(filter, stateCode, dateOverlap, from, to);

    // Sorting by ProjectID then Phase_Order, with a single project, leaves Phase_Order ascending,
    // matching the sum statements' ORDER BY 1 on Phase_Order.
    SqlBuilder base;
    base << "SELECT a.ProjectID, a.PhaseID, a.Responsible_UserName, a.Phase_Order, a.StartDate, a.EndDate, a.State,"
            " a.CostPerHour, a.PricePerHour, b.CreatedBy, b.OwnedBy, b."
         << userLanguageIdent() << ", c.User_FName, c.User_Lname"
         << " FROM QZ_Project_Phase a, QZ_Phase b, VOR_Users c WHERE " << filter
         << " AND a.Responsible_UserName = c.UserName ORDER BY a.ProjectID, a.Phase_Order";
    {
        DbStatement st(base);
        if (st.execute() == -1) {
            logSqlError(st);
            return list;
        }
        PhaseInfo row;
        SQL_TIMESTAMP_STRUCT start{}, end{};
        st.bindCol(1, row.ProjectID);
        st.bindCol(2, row.PhaseID);
        st.bindCol(3, row.Responsible_UserName, kProjectLeaderWidth);
        st.bindCol(4, row.Phase_Order);
        st.bindCol(5, start);
        st.bindCol(6, end);
        st.bindCol(7, row.State);
        st.bindCol(8, row.sums.CostPerHour);
        st.bindCol(9, row.sums.PricePerHour);
        st.bindCol(10, row.CreatedBy, kCatalogueUserWidth);
        st.bindCol(11, row.OwnedBy, kCatalogueUserWidth);
        st.bindCol(12, row.Name, kPhaseInfoNameWidth);
        st.bindCol(13, row.User_FName, kProjectPersonNameWidth);
        st.bindCol(14, row.User_Lname, kProjectPersonNameWidth);
        int rc = 0;
        while ((rc = st.fetch()) == 0) {
            convertDate(row.StartDate, start);
            convertDate(row.EndDate, end);
            list.push_back(std::move(row));
            row = PhaseInfo{};
        }
        if (rc == -1) logSqlError(st);
    }

    // The sum condition reuses the filter, adds the period on b.RegDate, and ties the record rows
    // to the phase's project.
    SqlBuilder condition;
    condition << filter;
    if (to) condition << " AND b.RegDate <= " << *to;
    if (from) condition << " AND b.RegDate >= " << *from;
    condition << " AND a.ProjectID = b.ProjectID";
    // On failure the list keeps the sums added before the failing statement.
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
    // Project and phase are both fixed, so the head order by Part_Order matches the sums keyed by
    // Part_Order.
    filter << "a.PartID = b.PartID AND a.ProjectID = " << num(projectId) << " AND a.PhaseID = " << num(phaseId);
    if (partId > 0) filter << " AND a.PartID = " << num(partId);
    addStructureFilter(filter, stateCode, dateOverlap, from, to);

    SqlBuilder base;
    base << "SELECT a.ProjectID, a.PhaseID, a.PartID, a.State, a.Part_Order, a.Responsible_UserName, a.StartDate,"
            " a.EndDate, a.CostPerHour, a.PricePerHour, b.CreatedBy, b.OwnedBy, b."
         << userLanguageIdent() << ", c.User_FName, c.User_Lname"
         << " FROM QZ_Project_Phase_Part a, QZ_Part b, VOR_Users c WHERE " << filter
         << " AND a.Responsible_UserName = c.UserName ORDER BY a.ProjectID, a.PhaseID, a.Part_Order";
    {
        DbStatement st(base);
        if (st.execute() == -1) {
            logSqlError(st);
            return list;
        }
        PartInfo row;
        SQL_TIMESTAMP_STRUCT start{}, end{};
        st.bindCol(1, row.ProjectID);
        st.bindCol(2, row.PhaseID);
        st.bindCol(3, row.PartID);
        st.bindCol(4, row.State);
        st.bindCol(5, row.Part_Order);
        st.bindCol(6, row.Responsible_UserName, kProjectLeaderWidth);
        st.bindCol(7, start);
        st.bindCol(8, end);
        st.bindCol(9, row.sums.CostPerHour);
        st.bindCol(10, row.sums.PricePerHour);
        st.bindCol(11, row.CreatedBy, kCatalogueUserWidth);
        st.bindCol(12, row.OwnedBy, kCatalogueUserWidth);
        st.bindCol(13, row.Name, kPartInfoNameWidth);
        st.bindCol(14, row.User_FName, kProjectPersonNameWidth);
        st.bindCol(15, row.User_Lname, kProjectPersonNameWidth);
        int rc = 0;
        while ((rc = st.fetch()) == 0) {
            convertDate(row.StartDate, start);
            convertDate(row.EndDate, end);
            list.push_back(std::move(row));
            row = PartInfo{};
        }
        if (rc == -1) logSqlError(st);
    }

    SqlBuilder condition;
    condition << filter;
    if (to) condition << " AND b.RegDate <= " << *to;
    if (from) condition << " AND b.RegDate >= " << *from;
    // The phase is also joined so record rows match the part within its own phase.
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
    // The length is read first so the text buffer can be sized exactly. When no row exists, fetch
    // does not fail, the length stays 0, and an empty string is returned.
    int length = 0;
    {
        SqlBuilder sql;
        sql << "SELECT " << sqlLengthFunction(dbmsName, 1) << "(Description) FROM QZ_Project WHERE ProjectID = "
            << num(projectId);
        DbStatement st(sql);
        if (st.execute() == -1) {
            logSqlError(st);
            // nullopt is returned only for an error while reading the length. Later errors return
            // the text read so far, possibly empty.
            return std::nullopt;
        }
        st.bindCol(1, length);
        if (st.fetch() == -1) {
            logSqlError(st);
            return std::nullopt;
        }
    }
    std::string description;
    // Zero or negative lengths, including a NULL description, give an empty string without a
    // second query.
    if (length <= 0) return description;
    SqlBuilder sql;
    sql << "SELECT Description FROM QZ_Project WHERE ProjectID = " << num(projectId);
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return description;
    }
    // One byte is added for the terminator: a length of 120 gets a buffer of 121.
    st.bindCol(1, description, static_cast<std::size_t>(length) + 1);
    if (st.fetch() == -1) logSqlError(st);
    return description;
}

// ---- Catalogue languages --------------------------------------------------------------------

namespace {

// Empty text is not letters. Each byte goes to isalpha as unsigned char, since a negative char
// value is undefined there.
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
    std::string found;
    {
        DbStatement st(SqlLiteral("SELECT LanguageID FROM VOR_Languages WHERE Is_Default = 1"));
        if (st.execute() == -1) logSqlError(st);
        else {
            // The buffer holds width characters plus a terminator. A failed fetch or no default
            // row clears the result.
            st.bindCol(1, found, width + 1);
            if (st.fetch() != 0) found.clear();
        }
    }
    // The database default is used only when it is all letters and shorter than width. With width
    // 4, "EN" passes and "ENGL" fails.
    if (isLetters(found) && found.size() < width) return found;
    // The fallback must also name a language column. If neither candidate passes, an empty string
    // is returned.
    if (isLetters(defaultLanguage) && defaultLanguage.size() < width && isLanguageColumn(defaultLanguage))
        return defaultLanguage;
    return {};
}

// ---- Posted lists ---------------------------------------------------------------------------

namespace {

// Only spaces and tabs are removed. Newlines and other whitespace remain and make the parsers
// below fail.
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
    // from_chars rejects a leading '+', so one is dropped. "+-5" keeps it and fails, and a lone
    // "+" is not stripped and fails.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters or overflow refuse the entry. " +42 " gives 42, while "12abc" and
    // "99999999999" give nullopt.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parseAmountEntry(std::string_view text)
{
    text = trimBlanks(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    double value = 0;
    // The fixed format allows no exponent, so "1e3" stops after "1" and is refused by the end
    // check. "12.50" gives 12.5.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // from_chars accepts inf and nan text, so the isfinite test refuses them.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
