#pragma once
// The one way programs and page services run SQL. Each helper runs one statement, reads it
// to its end, and logs a failure to the SQL error log with the caller's own source file and
// line; the caller gets a plain result and goes on.
//
//   if (!rowExists(sql)) return Outcome::Refused;            // "SELECT 1 FROM ... WHERE ..."
//   if (checkRow(sql) == RowCheck::Failed) return Outcome::Failed;  // failed, not missing
//   const std::optional<int> count = readInt(sql);           // nullopt: failed, or no row
//   if (runChange(sql) == -1) return Outcome::Failed;        // 0 ran, 100 touched no row
//
// A loader declares its columns once, beside its struct, and reads rows by that table:
//
//   constexpr Column<PartInfo> kPartColumns[] = {
//       {&PartInfo::ProjectID}, {&PartInfo::PhaseID}, {&PartInfo::Name, kPartInfoNameWidth},
//   };
//   std::vector<PartInfo> parts = readRows(sql, kPartColumns);
//
// The rules of the database layer hold for every column: a NULL value leaves the member as
// it was (for readRows: as a new record has it), a text is cut to width - 1 characters, and
// a date column (std::tm) that is NULL leaves the date zero-filled.
#include "db.h"
#include "sqlbuilder.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// ---- Single values and changes ---------------------------------------------------------------

// The first column of the first row as an integer (a NULL reads as 0, so "SELECT MAX(...)"
// over no rows gives 0); nothing when the statement failed (logged) or gave no row.
std::optional<int> readInt(const SqlBuilder& sql, std::source_location where = std::source_location::current());

// The first column of the first row as a text of at most width - 1 characters (a NULL reads
// as the empty text); nothing when the statement failed (logged) or gave no row.
std::optional<std::string> readText(const SqlBuilder& sql, std::size_t width,
                                    std::source_location where = std::source_location::current());

// True when the statement gives a row; false when it gives none or failed (logged).
bool rowExists(const SqlBuilder& sql, std::source_location where = std::source_location::current());

// Whether the statement gives a row, telling a read that failed (logged) from a row that is
// not there: a check made for a change must not take a database that could not answer for
// a value that is not valid.
enum class RowCheck { Found, Missing, Failed };
RowCheck checkRow(const SqlBuilder& sql, std::source_location where = std::source_location::current());

template <class Value>
RowCheck checkRow(SqlLiteral head, const Value& value, std::source_location where = std::source_location::current())
{
    SqlBuilder sql;
    sql << head << value;
    return checkRow(sql, where);
}

// Whether a row exists, asked as a literal head ("SELECT 1 FROM T WHERE c = ") and its value.
template <class Value>
bool rowExists(SqlLiteral head, const Value& value, std::source_location where = std::source_location::current())
{
    SqlBuilder sql;
    sql << head << value;
    return rowExists(sql, where);
}

// Runs a change: 0 when it ran, 100 when an UPDATE or DELETE touched no row, -1 when it
// failed (logged).
int runChange(const SqlBuilder& sql, std::source_location where = std::source_location::current());

// As runChange, but a clash on a unique key (SQLSTATE 23505, a concurrent request stored
// the same key first) gives kChangeClashed and is not logged: the caller tries again.
inline constexpr int kChangeClashed = 1;
int runChangeUnlessClash(const SqlBuilder& sql, std::source_location where = std::source_location::current());

// ---- Transactions -------------------------------------------------------------------------

// Runs `steps` in one transaction (joining the caller's own), committed only when they give
// `done`; any other result is handed back and everything is rolled back. A transaction that
// cannot begin or commit is logged and gives `failed`.
template <class Result>
Result inTransaction(Result done, Result failed, const std::function<Result()>& steps,
                     std::source_location where = std::source_location::current());

// Commits a transaction of the caller's own; a commit that fails (or a transaction that
// never began) is logged with the caller's location. True when it committed.
bool commitTransaction(DbTransaction& transaction, std::source_location where = std::source_location::current());

// ---- New keys --------------------------------------------------------------------------------

// How a new key is taken: the largest key in use plus one, read by `largest` ("SELECT
// MAX(key) FROM ..."; no rows count as 0). Takers of the same keys serialise on a lock
// named by `lockScope` where the database has such locks (see sqlTransactionLock); elsewhere
// a clash on the table's unique key is settled by trying again.
struct NextKey {
    SqlBuilder largest;
    std::string lockScope;  // what is numbered: "TIME_TimeTable|<user>|<day>", "QZ_Project"
};

// How often a clash is tried again before it counts as a failure.
inline constexpr int kNextKeyTries = 8;

// Reads the next key and runs `insert(key)`, in a transaction that joins the caller's own
// (or is its own, committed here). A unique-key clash (SQLSTATE 23505) reads the next key
// and runs the insert again, at most kNextKeyTries times; it is logged only when the tries
// run out. Any other failure is logged at once. The key stored, or nothing on failure
// (the caller's transaction is then rolled back as a whole).
std::optional<int> insertWithNextKey(const NextKey& key, const std::function<SqlBuilder(int)>& insert,
                                     std::source_location where = std::source_location::current());

// The number of the lock that serialises takers of one scope's keys.
std::int64_t keyLockNumber(std::string_view scope);

// Takes the lock named by `scope` (keyLockNumber) until the open transaction ends, where the
// database has such locks (sqlTransactionLock): every other taker of the same scope waits
// for this transaction. True when taken or when the database has none; false when the
// statement failed (logged).
bool takeTransactionLock(std::string_view scope, std::source_location where = std::source_location::current());

// ---- Rows ------------------------------------------------------------------------------------

// One result column of a row struct, in the statement's column order: the member it fills,
// and for texts the width the database layer reads (the end of text included).
template <class Row>
struct Column {
    using Target = std::variant<int Row::*, unsigned int Row::*, std::int64_t Row::*, double Row::*,
                                std::string Row::*, std::tm Row::*, SQL_DATE_STRUCT Row::*, SQL_TIMESTAMP_STRUCT Row::*,
                                int& (*)(Row&),
                                double& (*)(Row&)>;

    constexpr Column(int Row::*member) : target(member) {}
    constexpr Column(unsigned int Row::*member) : target(member) {}
    constexpr Column(std::int64_t Row::*member) : target(member) {}
    constexpr Column(double Row::*member) : target(member) {}
    constexpr Column(std::string Row::*member, std::size_t textWidth) : target(member), width(textWidth) {}
    constexpr Column(std::tm Row::*member) : target(member) {}
    constexpr Column(SQL_DATE_STRUCT Row::*member) : target(member) {}
    constexpr Column(SQL_TIMESTAMP_STRUCT Row::*member) : target(member) {}
    // A member of a member: {&subMember<&ProjectInfo::sums, &WorkSums::CostPerHour>}.
    constexpr Column(int& (*field)(Row&)) : target(field) {}
    constexpr Column(double& (*field)(Row&)) : target(field) {}

    Target target;
    std::size_t width = 0;
};

namespace statements_detail {
bool begin(DbTransaction& transaction, std::source_location where);
bool commit(DbTransaction& transaction, std::source_location where);
} // namespace statements_detail

template <class Result>
Result inTransaction(Result done, Result failed, const std::function<Result()>& steps, std::source_location where)
{
    DbTransaction transaction;
    if (!statements_detail::begin(transaction, where)) return failed;
    const Result result = steps();
    if (result != done) return result;
    return statements_detail::commit(transaction, where) ? done : failed;
}

namespace statements_detail {
template <class M>
struct MemberOf;
template <class C, class M>
struct MemberOf<M C::*> {
    using Class = C;
};
} // namespace statements_detail

// The member `Inner` of the member `Outer` of a row, for a column table.
template <auto Outer, auto Inner>
auto& subMember(typename statements_detail::MemberOf<decltype(Outer)>::Class& row)
{
    return (row.*Outer).*Inner;
}

namespace statements_detail {

// Where one column of the row being read goes; dates pass through a timestamp first.
struct BoundRow {
    DbStatement& st;
    std::vector<std::pair<SQL_TIMESTAMP_STRUCT, std::tm*>> dates;
};

void bindText(BoundRow& b, int column, std::string& target, std::size_t width);
void bindDate(BoundRow& b, std::size_t index, int column, std::tm& target);
// Copies the dates of the row just fetched into their members (a NULL date leaves them).
void finishRow(BoundRow& b);
// Runs the statement; false when it failed (logged).
bool execute(DbStatement& st, std::source_location where);
void logFailure(DbStatement& st, std::source_location where);

template <class Row, std::size_t N>
void bindColumns(BoundRow& b, const Column<Row> (&columns)[N], Row& row)
{
    b.dates.assign(N, {SQL_TIMESTAMP_STRUCT{}, nullptr});
    for (std::size_t i = 0; i < N; ++i) {
        const int column = static_cast<int>(i + 1);
        std::visit(
            [&](auto target) {
                using T = decltype(target);
                if constexpr (std::is_same_v<T, std::string Row::*>) bindText(b, column, row.*target, columns[i].width);
                else if constexpr (std::is_same_v<T, std::tm Row::*>) bindDate(b, i, column, row.*target);
                else if constexpr (std::is_pointer_v<T>) b.st.bindCol(column, target(row));
                else b.st.bindCol(column, row.*target);
            },
            columns[i].target);
    }
}

} // namespace statements_detail

namespace statements_detail {
// Hands each row of the statement's current result to `use`; false when a fetch failed (logged).
template <class Row, std::size_t N, class Use>
bool readResult(DbStatement& st, const Column<Row> (&columns)[N], Use& use, std::source_location where)
{
    Row row{};
    BoundRow bound{st, {}};
    bindColumns(bound, columns, row);
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        finishRow(bound);
        use(row);
        row = Row{};  // a NULL column leaves the member as a new record has it
    }
    if (rc == -1) {
        logFailure(st, where);
        return false;
    }
    return true;
}
} // namespace statements_detail

// Hands each row of the statement to `use`, read into one record in turn (as readRowsInto
// reads it), so that a large result is never held twice. False when the statement failed (logged).
template <class Row, std::size_t N, class Use>
bool forEachRow(const SqlBuilder& sql, const Column<Row> (&columns)[N], Use&& use,
                std::source_location where = std::source_location::current())
{
    DbStatement st(sql);
    if (!statements_detail::execute(st, where)) return false;
    return statements_detail::readResult(st, columns, use, where);
}

// Appends the statement's rows to `rows`, each read into a new record. False when the
// statement failed (logged): `rows` then holds what was read before the failure.
template <class Row, std::size_t N>
bool readRowsInto(std::vector<Row>& rows, const SqlBuilder& sql, const Column<Row> (&columns)[N],
                  std::source_location where = std::source_location::current())
{
    return forEachRow(sql, columns, [&rows](Row& row) { rows.push_back(std::move(row)); }, where);
}

// The statement's rows; a failure is logged and gives the rows read before it.
template <class Row, std::size_t N>
std::vector<Row> readRows(const SqlBuilder& sql, const Column<Row> (&columns)[N],
                          std::source_location where = std::source_location::current())
{
    std::vector<Row> rows;
    readRowsInto(rows, sql, columns, where);
    return rows;
}

// The first row into `row`: 0 read (a NULL column leaves its member as it was), 100 no row,
// -1 failed (logged). Unless a row was read, `row` stays as it was.
template <class Row, std::size_t N>
int readRow(const SqlBuilder& sql, const Column<Row> (&columns)[N], Row& row,
            std::source_location where = std::source_location::current())
{
    DbStatement st(sql);
    if (!statements_detail::execute(st, where)) return -1;
    Row read = row;
    statements_detail::BoundRow bound{st, {}};
    statements_detail::bindColumns(bound, columns, read);
    const int rc = st.fetch();
    if (rc == -1) {
        statements_detail::logFailure(st, where);
        return -1;
    }
    if (rc != 0) return 100;
    statements_detail::finishRow(bound);
    row = std::move(read);
    return 0;
}

// ---- Several reads at once -------------------------------------------------------------------

// Reads that a page needs together, sent to the database in one request where it runs
// several statements so (PostgreSQL), each read by its own column table and handed row by
// row to its own `use`, in the order they were added. A failing statement undoes the whole
// request there, and nothing of it is read: the reads then run one by one, as they do on the
// other databases, so that each failure is logged at the line that added it and the other
// reads get their rows all the same. Inside a transaction the reads run one by one too, so
// that a failing read cannot take the caller's work with it. The column tables and what
// `use` refers to must live until run().
//
//   ReadBatch batch;
//   batch.add(holidaysSql, kHolidayColumns, [&](Holiday& h) { holidays.push_back(std::move(h)); });
//   batch.add(dimensionsSql, kDimensionColumns, [&](TimeDimension& d) { dimensions.push_back(d); });
//   batch.run();
class ReadBatch {
public:
    template <class Row, std::size_t N, class Use>
    void add(const SqlBuilder& sql, const Column<Row> (&columns)[N], Use use,
             std::source_location where = std::source_location::current())
    {
        reads_.push_back({sql, [&columns, use = std::move(use), where](const SqlBuilder& alone,
                                                                      DbStatement* together) mutable {
                              if (!together) return forEachRow(alone, columns, use, where);
                              return statements_detail::readResult(*together, columns, use, where);
                          },
                          std::nullopt});
    }

    // An UPDATE or DELETE run in its place among the reads; `outcome`, when given, hears
    // what runChange would say of it (0 touched a row, 100 none, -1 failed). Where the batch
    // goes as one request, that request is one transaction: when any statement of it fails,
    // nothing of it stands, and each change runs again alone, as do the reads not yet read.
    // So a change of a batch must leave the same rows whether it runs once or twice, as a
    // repair that sets a faulty value right does.
    void change(const SqlBuilder& sql, std::function<void(int)> outcome = {},
                std::source_location where = std::source_location::current())
    {
        reads_.push_back({sql,
                          [where, outcome](const SqlBuilder& alone, DbStatement*) {
                              const int rc = runChange(alone, where);
                              if (outcome) outcome(rc);
                              return rc != -1;
                          },
                          std::move(outcome)});
    }

    // Moves the reads and changes of `more` to the end of this batch (`more` is left empty).
    void append(ReadBatch& more);

    // Runs the reads and changes added (and forgets them); false when any of them failed (logged).
    bool run();

    // After run(): whether the read or change added as the `index`th (from 0) went through.
    bool succeeded(std::size_t index) const { return index < outcomes_.size() && outcomes_[index]; }

    std::size_t size() const { return reads_.size(); }

private:
    struct Read {
        SqlBuilder sql;
        // Reads the rows of `together`'s current result, or runs the read alone (nullptr).
        std::function<bool(const SqlBuilder& alone, DbStatement* together)> read;
        // Set for a change (an empty function where none is told): run alone by `read`.
        std::optional<std::function<void(int)>> changes;
    };
    std::vector<Read> reads_;
    std::vector<bool> outcomes_;
};

// The reads of a batch as one request of the database named (the statements joined by
// "; "), or nothing where they run one by one: another database, fewer than two reads, or a
// builder that refused a value (which that read then reports as it runs).
std::optional<SqlBuilder> batchedStatement(std::string_view dbmsName, const std::vector<const SqlBuilder*>& reads);
