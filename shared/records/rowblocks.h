#pragma once
// Long lists read a block at a time. The driver holds a whole result until its statement
// ends, so a list that prints every invoice or every journal line of a large company would
// grow a request's memory with the data: forEachRowInBlocks hands the rows on as forEachRow
// does, but fetches kRowBlock of them at a time.
//
//   forEachRowInBlocks(sql, kColumns, [&](const Row& r) { print(r); });
//
// PostgreSQL reads the statement through a cursor of its own in a transaction that joins the
// caller's (or is its own, which commits nothing: the list only reads); the cursor is declared
// and its first block fetched in one request, so that a list of one block costs that request
// and the commit (which closes the cursor of a transaction of its own); elsewhere the statement
// runs as forEachRow runs it. `use` runs no statement of its own while the list is read (the
// cursor is read by the current statement), and no list is read within another's `use`.
#include "records/statements.h"

#include <cstddef>
#include <source_location>

// The rows a list fetches at a time. A larger block saves requests but not time: a result
// larger than the connection's buffers makes the database wait on the reader, which on a busy
// machine costs more than the requests saved.
inline constexpr std::size_t kRowBlock = 500;

namespace rowblocks_detail {
// True where a long list is read through a cursor (PostgreSQL).
bool readsInBlocks();
// "DECLARE <cursor> NO SCROLL CURSOR FOR <sql>; <the fetch of the first block>", the fetch of
// one block, the close.
SqlBuilder declareCursor(const SqlBuilder& sql);
SqlBuilder fetchBlock();
SqlBuilder closeCursor();
// True when the transaction just begun is the list's own (no caller's transaction is open).
bool ownTransaction();
// Runs a statement; false when it failed (logged when `logFailures`).
bool run(DbStatement& st, bool logFailures, std::source_location where);
// Moves a run statement on to its next result; false when there is none (logged).
bool nextResult(DbStatement& st, bool logFailures, std::source_location where);
void logFailure(DbStatement& st, bool logFailures, std::source_location where);
bool begin(DbTransaction& transaction, bool logFailures, std::source_location where);
bool commit(DbTransaction& transaction, bool logFailures, std::source_location where);

// Hands the rows of the statement's current result to `use`; the number handed, or -1 when
// a fetch failed.
template <class Row, std::size_t N, class Use>
long readResult(DbStatement& st, const Column<Row> (&columns)[N], Use& use, bool logFailures,
                std::source_location where)
{
    Row row{};
    statements_detail::BoundRow bound{st, {}};
    statements_detail::bindColumns(bound, columns, row);
    long count = 0;
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        statements_detail::finishRow(bound);
        use(row);
        row = Row{};  // a NULL column leaves the member as a new record has it
        ++count;
    }
    if (rc == -1) {
        logFailure(st, logFailures, where);
        return -1;
    }
    return count;
}

// Hands the rows of one statement to `use`; the number handed, or -1 when it failed.
template <class Row, std::size_t N, class Use>
long readStatement(const SqlBuilder& sql, const Column<Row> (&columns)[N], Use& use, bool logFailures,
                   std::source_location where)
{
    DbStatement st(sql);
    if (!run(st, logFailures, where)) return -1;
    return readResult(st, columns, use, logFailures, where);
}
} // namespace rowblocks_detail

// False when a statement failed: logged, unless `logFailures` is false (a page that tells
// its failures in the page itself).
template <class Row, std::size_t N, class Use>
bool forEachRowInBlocks(const SqlBuilder& sql, const Column<Row> (&columns)[N], Use&& use, bool logFailures = true,
                        std::source_location where = std::source_location::current())
{
    using namespace rowblocks_detail;
    if (!readsInBlocks()) return readStatement(sql, columns, use, logFailures, where) >= 0;
    DbTransaction transaction;
    if (!begin(transaction, logFailures, where)) return false;
    const bool own = ownTransaction();
    long count = 0;
    {
        DbStatement first(declareCursor(sql));
        if (!run(first, logFailures, where) || !nextResult(first, logFailures, where)) return false;
        count = readResult(first, columns, use, logFailures, where);
    }
    while (count == static_cast<long>(kRowBlock)) count = readStatement(fetchBlock(), columns, use, logFailures, where);
    if (count < 0) return false;
    if (!own) {
        DbStatement close(closeCursor());
        if (!run(close, logFailures, where)) return false;
    }
    return commit(transaction, logFailures, where);
}
