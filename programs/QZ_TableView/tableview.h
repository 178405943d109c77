#pragma once
// QZ_TableView: the list-data service. Client-side list components post a Code and read a
// plain-text reply ("$new$" ... "$end$"): filter option lists, the rows of a free list whose
// columns come from the column catalogue, the catalogue's names, approved bases, journal
// invoices and a project's customer. No template, no change to any data.
#include "request/QZ_Global.h"
#include "records/listcatalogue.h"
#include "request/textreply.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr std::size_t kUserFilterWidth = 64;    // Leader, Member: 63 characters
inline constexpr std::size_t kFilterDateWidth = 16;    // PlanFrom .. RealTo: 15 characters
inline constexpr std::size_t kMaxListColumns = 32;
inline constexpr std::uint32_t kTextRefused = 40012;   // shared
inline constexpr const char* kNoUser = "-1";

// The request as read once by the dispatcher; -1 is "no filter" throughout.
struct ListRequest {
    int code = 0;
    int wanted = -1;
    int changed = -1;
    int project = -1, type = -1, status = -1, customer = -1, phase = -1, part = -1, costType = -1, activity = -1;
    int invoice = -1, baseHdr = -1, invoiceHdr = -1;
    std::string leader = kNoUser;
    std::string member = kNoUser;
    // The periods' date literals, present only when the period applies.
    std::optional<SqlPiece> planFrom, planTo, realFrom, realTo;
    char separator = '\t';
    std::vector<int> columns;  // column codes, in the order posted
    bool usesTime = true;      // a time-row column, or no material column
    bool usesExtra = false;    // a material-row column
    bool unionRows = false;    // both: the list is the union of the two row tables
    bool administrator = false;
};

// Which table the alias t names.
enum class RowTable { Time, Extra };

// The parts of a list or option query that the filters and joins give.
struct QueryParts {
    int tableUse = 0;  // 1 p, 2 pp, 4 ppp, 8 t, 16 bh, 32 ih
    std::vector<SqlLiteral> tables;  // "name alias" each
    SqlBuilder condition;
    // The two periods as they stand in `condition`: the projects' planned one and the time or
    // material rows' one.
    SqlBuilder projectPeriod, rowPeriod;
    SqlBuilder phaseDates, partDates;
    SqlBuilder state, customer, type, costType, leader, project, phase, part, invoiceState, member, activity;
};

inline constexpr int kUseProject = 1, kUsePhase = 2, kUsePart = 4, kUseRows = 8, kUseBaseHead = 16,
                     kUseInvoiceHead = 32;

void buildFilterClauses(const ListRequest& r, QueryParts& q);
void buildJoinClauses(QueryParts& q, RowTable rows);
// The filter clauses in their fixed order, each unless it is `skipped`.
void appendFilterClauses(SqlBuilder& sql, const QueryParts& q, const SqlBuilder* skipped = nullptr);
// ", A a, B b" or, when `leadingComma` is false, " A a, B b".
void appendTableList(SqlBuilder& sql, const std::vector<SqlLiteral>& tables, bool leadingComma);

// "$error$" with the failed statement (line breaks as blanks), and the SQL error log.
void reportListSqlError(std::string& reply, const DbStatement& st,
                        std::source_location where = std::source_location::current());
// The "all" choice and the statement's rows as identifier and name lines; false when it
// failed (reported).
bool runOptionList(std::string& reply, const SqlBuilder& sql);

void printOptionLists(const ListRequest& r, std::string& reply);      // Code 1
void printCascadedOptions(const ListRequest& r, std::string& reply);  // Code 2
void printListRows(const ListRequest& r, std::string& reply);         // Code 3
void printCatalogueColumns(const ListRequest& r, std::string& reply); // Code 4
void printCatalogueTables(const ListRequest& r, std::string& reply);  // Code 5
void printHeaderLine(const ListRequest& r, std::string& reply);       // Code 6
void printProjectCustomer(const ListRequest& r, std::string& reply);  // Code 7
void printJournalInvoices(const ListRequest& r, std::string& reply);  // Code 8
void printApprovedBases(const ListRequest& r, std::string& reply);    // Code 9

// The first unknown table or column among the codes as its error line; nothing when all
// are known.
std::optional<std::string> unknownColumnError(const std::vector<int>& codes);

void tableViewDispatch();
