#pragma once
// Projects, a project's phases and a phase's parts with their head data and, on request, sums
// over the registrations: registered, debitable and planned minutes, material cost and price,
// the cost and price of the hours at the rates of a chosen source, and for projects the totals
// of invoice bases and invoices.
//
// One base SELECT gives the records (inner joins: a project whose leader, customer, result
// unit, cost type, state or price type row is missing is not listed). Each measure is then one
// statement of UNION ALL branches sorted by the record's key, whose rows are added into the
// records by walking the list forward. The loaders read each statement to its end, so they
// must not be called while the caller is reading another result.
//
// Dates are "YYYY-MM-DD" (empty for no bound); a date that is not a real day gives the empty
// list and runs nothing.
#include "records/memberinfo.h"
#include "request/pageout.h"
#include "records/rows.h"
#include "sqlbuilder.h"

class ReadBatch;

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Widths (the end of text included, as the bound columns count them).
inline constexpr std::size_t kProjectTitleWidth = 151;
inline constexpr std::size_t kProjectPersonNameWidth = 51;
inline constexpr std::size_t kProjectCompanyWidth = 76;
inline constexpr std::size_t kProjectRegisterNameWidth = 260;  // type, cost and price type, state
inline constexpr std::size_t kProjectDescLanguageWidth = 11;
inline constexpr std::size_t kProjectResultUnitWidth = 9;
inline constexpr std::size_t kProjectResultUnitNameWidth = 51;
inline constexpr std::size_t kProjectID2Width = 31;            // also OrderNumber
inline constexpr std::size_t kPhaseInfoNameWidth = 101;
inline constexpr std::size_t kPartInfoNameWidth = 260;

// Member kinds of getProjectInfo.
inline constexpr int kProjectsOfMember = 1;
inline constexpr int kProjectsOfLeader = 2;

struct PartInfo {
    int ProjectID = 0;
    int PhaseID = 0;
    int PartID = 0;
    int Part_Order = 0;
    int State = 0;
    std::string Name;
    std::string Responsible_UserName;
    std::string User_FName;
    std::string User_Lname;
    std::string CreatedBy;
    std::string OwnedBy;
    std::optional<std::string> Description;  // attached by callers
    WorkSums sums;
    std::tm StartDate{};
    std::tm EndDate{};
    MemberInfoList members;  // attached by callers
};
using PartInfoList = std::vector<PartInfo>;

struct PhaseInfo {
    int ProjectID = 0;
    int PhaseID = 0;
    int Phase_Order = 0;
    int State = 0;
    std::string Name;
    std::string Responsible_UserName;
    std::string User_FName;
    std::string User_Lname;
    std::string CreatedBy;
    std::string OwnedBy;
    std::optional<std::string> Description;  // attached by callers
    WorkSums sums;
    std::tm StartDate{};
    std::tm EndDate{};
    PartInfoList parts;      // attached by callers
    MemberInfoList members;  // attached by callers
};
using PhaseInfoList = std::vector<PhaseInfo>;

struct ProjectInfo {
    int ProjectID = 0;
    int ProjectType = 0;
    int CustomerID = 0;
    int NoOfPayments = 0;
    int CostType = 0;
    int PriceType = 0;
    int State = 0;
    int ProjectGroup = 0;
    std::string Project_Title;
    std::string ProjectLeader_UserName;
    std::string User_FName;  // the leader's
    std::string User_LName;
    std::string Company;
    std::string ProjectTypeName;  // always empty from the loader
    std::string DescLanguage;
    std::string ResultUnit;
    std::string ProjectID2;
    std::string OrderNumber;
    std::string ResultUnitName;  // names in the signed-in user's language
    std::string CostTypeName;
    std::string PriceTypeName;
    std::string StateName;
    std::optional<std::string> Description;  // attached by callers (getProjectDescription)
    WorkSums sums;
    double ContractPrice = 0;
    double OpenBases = 0;       // invoice bases with InvoiceStatus 1
    double ApprovedBases = 0;   // invoice bases with InvoiceStatus 2
    double OpenInvoices = 0;    // invoices with InvoiceStatus up to 4
    double BookedInvoices = 0;  // invoices with InvoiceStatus 5 or more
    std::int64_t PlanSavedTime = 0;  // seconds since 1970, as the column holds them
    std::tm ProjectStart{};
    std::tm ProjectEnd{};
    PhaseInfoList phases;      // attached by callers
    MemberInfoList members;    // attached by callers
    ActivityList activities;   // attached by callers
};
using ProjectInfoList = std::vector<ProjectInfo>;

// The tables of a listed project and their joins, the project under the alias `a` (leader b,
// customer c, result unit e, cost type f, state g, price type h): a project whose leader,
// customer, result unit, cost type, state or price type row is missing is not listed.
inline constexpr char kProjectListJoinsSql[] =
    " FROM QZ_Project a, VOR_Users b, QZ_Customers c, QZ_ResultUnit e, QZ_CostType f, QZ_Project_Status g,"
    " QZ_PriceType h WHERE a.ProjectLeader_UserName = b.UserName AND a.CustomerID = c.CustomerID"
    " AND a.ResultUnit = e.ResultUnit AND a.CostType = f.CostType AND a.State = g.StatusID"
    " AND a.PriceType = h.PriceType";

// The same tables and joins in two steps, for a statement on PostgreSQL that reads few
// projects: the projects with their leader and customer (the project's own conditions go
// between the two, each after an AND), then their result unit, cost type, state and price
// type. The planner weighs two small joins in place of one of seven tables, which on its own
// costs it more than reading a project.
inline constexpr char kProjectListJoinsFirstSql[] =
    " FROM (SELECT a.* FROM QZ_Project a, VOR_Users b, QZ_Customers c WHERE a.ProjectLeader_UserName = b.UserName"
    " AND a.CustomerID = c.CustomerID";
inline constexpr char kProjectListJoinsThenSql[] =
    " OFFSET 0) a, QZ_ResultUnit e, QZ_CostType f, QZ_Project_Status g, QZ_PriceType h WHERE"
    " a.ResultUnit = e.ResultUnit AND a.CostType = f.CostType AND a.State = g.StatusID AND a.PriceType = h.PriceType";

// Projects ordered by ProjectID. Ids of 0 or less and empty texts filter nothing; the state
// code is that of buildStateFilter (options.h); member kind 1 keeps the projects of which
// `userName` is a member, 2 those he leads; a date overlap flag of 1 keeps projects whose
// period overlaps the dates. The time and invoice flags (not 0) ask for those sums. A cost or
// price type above 0 prices every listed project at that type's source; below 0 at each
// project's own type (with a project id: the listed project's type; without: one pass for
// each of the types 1, 4 and 5); 0 asks for nothing. A pass type of 2 is used as 4.
//
// A sum row of a project that is not in the list prints "ERROR getting projectinfo-time"
// (with shared text 40012), "ERROR getting projectinfo-cost" or "ERROR getting
// projectinfo-price" into `out` and ends the sums there; the time and invoice case is also
// logged with both statements.
ProjectInfoList getProjectInfo(int projectId, int stateCode, int projectGroup, int customerId,
                               std::string_view resultUnit, int memberKind, std::string_view userName,
                               int dateOverlap, int timeFlag, int costType, int priceType, int invoiceFlag,
                               std::string_view fromDate, std::string_view toDate,
                               PageOutput& out = stdoutPage());
// The same, with the reads of `with` sent in the request that reads the projects and their
// time sums, after them (where the database takes several statements at once). Nothing is
// read, those neither, when a date is not a day.
ProjectInfoList getProjectInfo(int projectId, int stateCode, int projectGroup, int customerId,
                               std::string_view resultUnit, int memberKind, std::string_view userName,
                               int dateOverlap, int timeFlag, int costType, int priceType, int invoiceFlag,
                               std::string_view fromDate, std::string_view toDate, PageOutput& out,
                               ReadBatch& with);
void freeProjectInfo(ProjectInfoList& list);

// The phases of one project by Phase_Order (a phase id above 0 keeps one), each with its
// sums. Sums are keyed by Phase_Order; a cost or price type is used as given (one pass).
// A sum row without its phase prints "ERROR getting phaseinfo-time" and ends the sums.
PhaseInfoList getPhaseInfo(int projectId, int phaseId, int stateCode, int dateOverlap, int timeFlag,
                           int costType, int priceType, std::string_view fromDate, std::string_view toDate,
                           PageOutput& out = stdoutPage());
void freePhaseInfo(PhaseInfoList& list);

// The parts of one phase of one project by Part_Order (a part id above 0 keeps one). A sum
// row without its part prints "ERROR getting partinfo-time" and ends the sums.
PartInfoList getPartInfo(int projectId, int phaseId, int partId, int stateCode, int dateOverlap, int timeFlag,
                         int costType, int priceType, std::string_view fromDate, std::string_view toDate,
                         PageOutput& out = stdoutPage());
void freePartInfo(PartInfoList& list);

// The project's Description whole, or nothing when it cannot be read (logged). A project
// without a description gives the empty text.
std::optional<std::string> getProjectDescription(int projectId);

// ---- Building blocks shared with the member loader --------------------------------------

// Where hourly rates come from, by cost or price type: the source table `c` and its join to
// the registration table `b`. Type 0 (fixed price) and unknown types have none.
struct CostSource {
    SqlLiteral table;
    SqlLiteral join;
};
std::optional<CostSource> costSourceJoin(int type);

// "CONVERT(float,0)" on SQL Server, "0.0" elsewhere: the zero of money columns.
SqlLiteral moneyZero();

// The literal of a "YYYY-MM-DD" bound: nothing for the empty text; false when the text is
// not a real day.
bool dateBound(std::string_view text, std::optional<SqlPiece>& literal);

// The four values of one sum row, in the order of its branches.
using SumValues = std::array<double, 4>;

// Runs a sum statement and hands each row to `add` in order. 0 when read to its end; 1 when
// `add` refused a row (it reports why); -1 when the statement failed (logged).
int readSumRows(const SqlBuilder& sql, const std::function<bool(int key, const SumValues&)>& add);
int readSumRows(const SqlBuilder& sql, std::size_t keyWidth,
                const std::function<bool(const std::string& key, const SumValues&)>& add);

enum class SumMeasure { Time, Cost, Price };
// Adds a row's values into the block: minutes (registered, debitable, planned), or the cost
// or price of registered, debitable and planned hours and of material.
void addSums(WorkSums& sums, SumMeasure measure, const SumValues& values);

// The registered, debitable and planned minutes per key: three branches over `recordTables`
// (the record's table and alias followed by ", ", or nothing) and the registration table b.
SqlBuilder timeSumStatement(SqlLiteral key, SqlLiteral recordTables, const SqlBuilder& condition);

// The cost (or price) of registered, debitable and planned hours at the rates of `source`,
// and of material, per key; `extraTables` (", QZ_Project p") and `extraCondition` (" AND
// ...") go into every branch.
SqlBuilder moneySumStatement(SqlLiteral key, SqlLiteral recordTables, const SqlBuilder& condition,
                             const CostSource& source, SumMeasure measure, SqlLiteral extraTables,
                             const SqlBuilder& extraCondition);

// ---- Catalogue languages -------------------------------------------------------------------

// The catalogue's default language: the LanguageID of VOR_Languages with Is_Default = 1 when it
// is made of letters and fits `width` - 1 characters, else DEFAULTLANGUAGE under the same test,
// else the empty text (which no statement accepts as a column).
std::string defaultCatalogueLanguage(std::size_t width = kProjectDescLanguageWidth);

// ---- Posted lists ---------------------------------------------------------------------------

// One entry of a posted id list as an integer: optional blanks around an optional sign and
// digits that fit an int. Anything else is no id (and the caller skips the entry).
std::optional<int> parseIdEntry(std::string_view text);
