#include "records/statements.h"

#include <algorithm>

#include "dialect.h"
#include "request/login.h"
#include "request/sqllog.h"
#include "time/timefmt.h"

#include <climits>

namespace {

inline constexpr std::string_view kUniqueViolation = "23505";

} // namespace

namespace statements_detail {

void logFailure(DbStatement& st, std::source_location where) { logSqlError(st, where); }

bool begin(DbTransaction& transaction, std::source_location where)
{
    if (transaction.started()) return true;
    logSqlError(std::string("BEGIN TRANSACTION"), where);
    return false;
}

bool commit(DbTransaction& transaction, std::source_location where)
{
    if (transaction.commit() == 0) return true;
    logSqlError(std::string("COMMIT"), where);
    return false;
}

bool execute(DbStatement& st, std::source_location where)
{
    if (st.execute() != -1) return true;
    logFailure(st, where);
    return false;
}

void bindText(BoundRow& b, int column, std::string& target, std::size_t width)
{
    b.st.bindCol(column, target, width);
}

void bindDate(BoundRow& b, std::size_t index, int column, std::tm& target)
{
    b.dates[index].second = &target;
    b.st.bindCol(column, b.dates[index].first);
}

void finishRow(BoundRow& b)
{
    for (auto& [stamp, target] : b.dates) {
        if (!target) continue;
        if (stamp.year != 0 || stamp.month != 0 || stamp.day != 0) timestampToTm(*target, stamp);
        stamp = SQL_TIMESTAMP_STRUCT{};
    }
}

} // namespace statements_detail

std::optional<int> readInt(const SqlBuilder& sql, std::source_location where)
{
    DbStatement st(sql);
    if (!statements_detail::execute(st, where)) return std::nullopt;
    int value = 0;
    st.bindCol(1, value);
    const int rc = st.fetch();
    if (rc == -1) statements_detail::logFailure(st, where);
    if (rc != 0) return std::nullopt;
    return value;
}

std::optional<std::string> readText(const SqlBuilder& sql, std::size_t width, std::source_location where)
{
    DbStatement st(sql);
    if (!statements_detail::execute(st, where)) return std::nullopt;
    std::string value;
    st.bindCol(1, value, width);
    const int rc = st.fetch();
    if (rc == -1) statements_detail::logFailure(st, where);
    if (rc != 0) return std::nullopt;
    return value;
}

bool rowExists(const SqlBuilder& sql, std::source_location where) { return checkRow(sql, where) == RowCheck::Found; }

RowCheck checkRow(const SqlBuilder& sql, std::source_location where)
{
    DbStatement st(sql);
    if (!statements_detail::execute(st, where)) return RowCheck::Failed;
    const int rc = st.fetch();
    if (rc == -1) {
        statements_detail::logFailure(st, where);
        return RowCheck::Failed;
    }
    return rc == 0 ? RowCheck::Found : RowCheck::Missing;
}

int runChange(const SqlBuilder& sql, std::source_location where)
{
    DbStatement st(sql);
    const int rc = st.execute();
    if (rc == -1) statements_detail::logFailure(st, where);
    return rc == -1 || rc == SQL_NO_DATA ? rc : 0;
}

int runChangeUnlessClash(const SqlBuilder& sql, std::source_location where)
{
    DbStatement st(sql);
    const int rc = st.execute();
    if (rc != -1) return rc == SQL_NO_DATA ? rc : 0;
    if (dbLastSqlState() == kUniqueViolation) return kChangeClashed;
    statements_detail::logFailure(st, where);
    return -1;
}

bool commitTransaction(DbTransaction& transaction, std::source_location where)
{
    return statements_detail::commit(transaction, where);
}

std::int64_t keyLockNumber(std::string_view scope)
{
    // FNV-1a: two scopes that share a number only wait for each other needlessly.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : scope) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return static_cast<std::int64_t>(hash);
}

bool takeTransactionLock(std::string_view scope, std::source_location where)
{
    const std::optional<SqlPiece> lock = sqlTransactionLock(dbmsName, keyLockNumber(scope));
    if (!lock) return true;
    SqlBuilder sql;
    sql << *lock;
    return runChange(sql, where) != -1;
}

std::optional<int> insertWithNextKey(const NextKey& key, const std::function<SqlBuilder(int)>& insert,
                                     std::source_location where)
{
    DbTransaction transaction;
    if (!statements_detail::begin(transaction, where)) return std::nullopt;
    if (const std::optional<SqlPiece> lock = sqlTransactionLock(dbmsName, keyLockNumber(key.lockScope))) {
        SqlBuilder sql;
        sql << *lock;
        if (runChange(sql, where) == -1) return std::nullopt;
    }
    for (int attempt = 1; attempt <= kNextKeyTries; ++attempt) {
        const std::optional<int> largest = readInt(key.largest, where);
        if (!largest) return std::nullopt;
        if (*largest == INT_MAX) {
            logSqlError(key.largest, where);
            return std::nullopt;
        }
        const int next = *largest + 1;
        // A concurrent request may have taken the same key: the failed insert alone was
        // undone, so the next key is read again within the same transaction.
        const int rc = attempt < kNextKeyTries ? runChangeUnlessClash(insert(next), where) : runChange(insert(next), where);
        if (rc == kChangeClashed) continue;
        if (rc == -1 || !statements_detail::commit(transaction, where)) return std::nullopt;
        return next;
    }
    return std::nullopt;
}

std::optional<SqlBuilder> batchedStatement(std::string_view dbms, const std::vector<const SqlBuilder*>& reads)
{
    if (reads.size() < 2 || sqlDialect(dbms) != SqlDialect::PostgreSQL) return std::nullopt;
    SqlBuilder joined;
    for (const SqlBuilder* sql : reads) {
        if (!sql->error().empty()) return std::nullopt;
        if (!joined.str().empty()) joined << SqlLiteral("; ");
        joined << *sql;
    }
    return joined;
}

void ReadBatch::append(ReadBatch& more)
{
    for (Read& r : more.reads_) reads_.push_back(std::move(r));
    more.reads_.clear();
}

bool ReadBatch::run()
{
    std::vector<Read> reads = std::move(reads_);
    reads_.clear();
    outcomes_.assign(reads.size(), true);
    std::vector<const SqlBuilder*> statements;
    for (const Read& r : reads) statements.push_back(&r.sql);
    std::size_t done = 0;
    const std::optional<SqlBuilder> joined =
        dbSession.transactionDepth == 0 ? batchedStatement(dbmsName, statements) : std::nullopt;
    if (joined) {
        DbStatement st(*joined);
        // A failure here read nothing: every read runs alone below and logs its own.
        const int executed = st.execute();
        if (executed != -1) {
            for (; done < reads.size(); ++done) {
                if (done > 0 && st.nextResult() != 0) break;
                Read& r = reads[done];
                if (!r.changes) outcomes_[done] = r.read(r.sql, &st);
                // The first statement's rows touched are what the execution said.
                else if (*r.changes) (*r.changes)(done == 0 ? executed : st.changeResult());
            }
        }
        // The request was one transaction: a failure in it undid its changes.
        if (done < reads.size())
            for (std::size_t i = 0; i < done; ++i)
                if (reads[i].changes) outcomes_[i] = reads[i].read(reads[i].sql, nullptr);
    }
    for (; done < reads.size(); ++done) outcomes_[done] = reads[done].read(reads[done].sql, nullptr);
    return std::find(outcomes_.begin(), outcomes_.end(), false) == outcomes_.end();
}
