// The statement helpers against the real database: what they read, what they log, and how
// a new key is taken when a concurrent request took the same one.
#include "records/statements.h"

#include "db.h"
#include "records/rowblocks.h"

#include "page_services_db.h"

#include <string>
#include <vector>

namespace {

class Statements : public PageServicesDb {
protected:
    void SetUp() override
    {
        PageServicesDb::SetUp();
        if (IsSkipped()) return;
        db_.exec("DROP TABLE IF EXISTS t_keys; DROP SEQUENCE IF EXISTS t_keys_seq;"
                 "CREATE TABLE t_keys (k integer PRIMARY KEY, name varchar(20), stamp timestamp, amount float);"
                 "INSERT INTO t_keys VALUES (1, 'one', '2024-02-29 13:45:00', 1.5), (2, NULL, NULL, NULL),"
                 " (3, 'a name longer than 9', NULL, 3);");
    }

    void TearDown() override
    {
        if (!IsSkipped()) db_.exec("DROP TABLE IF EXISTS t_keys; DROP SEQUENCE IF EXISTS t_keys_seq;");
        PageServicesDb::TearDown();
    }

    std::string keys() { return db_.query("SELECT string_agg(k::text, ',' ORDER BY k) FROM t_keys"); }
};

struct KeyRow {
    int k = -1;
    std::string name = "unset";
    std::tm stamp{};
    double amount = -1;
};
constexpr std::size_t kNameWidth = 10;  // at most 9 characters
constexpr Column<KeyRow> kKeyColumns[] = {
    {&KeyRow::k}, {&KeyRow::name, kNameWidth}, {&KeyRow::stamp}, {&KeyRow::amount}};

// The rows as readRows gives them: every column, the date to the day.
void expectSameRows(const std::vector<KeyRow>& rows, const std::vector<KeyRow>& expected)
{
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].k, expected[i].k) << i;
        EXPECT_EQ(rows[i].name, expected[i].name) << i;
        EXPECT_EQ(rows[i].stamp.tm_year, expected[i].stamp.tm_year) << i;
        EXPECT_EQ(rows[i].stamp.tm_mon, expected[i].stamp.tm_mon) << i;
        EXPECT_EQ(rows[i].stamp.tm_mday, expected[i].stamp.tm_mday) << i;
        EXPECT_EQ(rows[i].amount, expected[i].amount) << i;
    }
}

} // namespace

TEST_F(Statements, RowsAreReadByTheirColumnTable)
{
    const std::vector<KeyRow> rows = readRows(SqlLiteral("SELECT k, name, stamp, amount FROM t_keys ORDER BY k"), kKeyColumns);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "one");
    EXPECT_EQ(rows[0].stamp.tm_year + 1900, 2024);
    EXPECT_EQ(rows[0].stamp.tm_mon + 1, 2);
    EXPECT_EQ(rows[0].stamp.tm_mday, 29);
    EXPECT_EQ(rows[0].stamp.tm_hour, 13);
    EXPECT_EQ(rows[0].amount, 1.5);
    // NULL columns leave the members as a new record has them, dates zero-filled.
    EXPECT_EQ(rows[1].k, 2);
    EXPECT_EQ(rows[1].name, "unset");
    EXPECT_EQ(rows[1].stamp.tm_year, 0);
    EXPECT_EQ(rows[1].amount, -1);
    // A text is cut at width - 1 characters.
    EXPECT_EQ(rows[2].name, "a name lo");
    EXPECT_EQ(sqlLog(), "");
}

// Row by row, each record as readRows gives it: the NULL row after a full one keeps nothing
// of it.
TEST_F(Statements, EachRowIsHandedOverAsReadRowsReadsIt)
{
    const SqlBuilder sql("SELECT k, name, stamp, amount FROM t_keys ORDER BY k");
    const std::vector<KeyRow> expected = readRows(sql, kKeyColumns);
    std::vector<KeyRow> handed;
    EXPECT_TRUE(forEachRow(sql, kKeyColumns, [&](const KeyRow& r) { handed.push_back(r); }));
    expectSameRows(handed, expected);
    EXPECT_FALSE(forEachRow(SqlBuilder("SELECT k, nothing FROM t_keys"), kKeyColumns, [](const KeyRow&) {}));
    EXPECT_NE(sqlLog(), "");
}

TEST_F(Statements, ReadRowKeepsTheRecordUnlessARowWasRead)
{
    KeyRow row;
    row.name = "kept";
    row.amount = 7;
    EXPECT_EQ(readRow(SqlLiteral("SELECT k, name, stamp, amount FROM t_keys WHERE k = 2"), kKeyColumns, row), 0);
    EXPECT_EQ(row.k, 2);
    EXPECT_EQ(row.name, "kept") << "a NULL column leaves the member as it was";
    EXPECT_EQ(row.amount, 7);
    EXPECT_EQ(readRow(SqlLiteral("SELECT k, name, stamp, amount FROM t_keys WHERE k = 99"), kKeyColumns, row), 100);
    EXPECT_EQ(row.k, 2);
    EXPECT_EQ(readRow(SqlLiteral("SELECT k, nothing FROM t_keys"), kKeyColumns, row), -1);
    EXPECT_EQ(row.k, 2);
}

// ---- several reads at once ----

struct Stamp {
    std::string at;
};
constexpr Column<Stamp> kStampColumns[] = {{&Stamp::at, 40}};
constexpr SqlLiteral kStampSql("SELECT CAST( statement_timestamp() AS VARCHAR(40) )");
constexpr SqlLiteral kKeysSql("SELECT k, name, stamp, amount FROM t_keys ORDER BY k");

// Each read of a batch gets the rows its own helper would give it, in the order the reads
// were added; on PostgreSQL they go as one request (its statements share one statement time).
TEST_F(Statements, ABatchGivesEachReadItsOwnRowsInOneRequest)
{
    const std::vector<KeyRow> expected = readRows(kKeysSql, kKeyColumns);
    std::vector<Stamp> stamps;
    std::vector<KeyRow> keys;
    std::vector<int> order;
    ReadBatch batch;
    batch.add(kStampSql, kStampColumns, [&](Stamp& s) { stamps.push_back(s), order.push_back(1); });
    batch.add(kKeysSql, kKeyColumns, [&](KeyRow& r) { keys.push_back(r), order.push_back(2); });
    batch.add(SqlLiteral("SELECT k, name, stamp, amount FROM t_keys WHERE k > 5"), kKeyColumns,
              [&](KeyRow&) { order.push_back(3); });
    batch.add(kStampSql, kStampColumns, [&](Stamp& s) { stamps.push_back(s), order.push_back(4); });
    EXPECT_EQ(batch.size(), 4u);
    EXPECT_TRUE(batch.run());
    EXPECT_EQ(batch.size(), 0u) << "a batch forgets the reads it ran";
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2, 2, 4}));
    expectSameRows(keys, expected);
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].at, stamps[1].at) << "one request";
    EXPECT_EQ(sqlLog(), "");
}

// A failing statement undoes the whole request: the reads then run one by one, so that the
// failure is logged at the line that added it and the other reads still get their rows.
TEST_F(Statements, AFailingReadOfABatchIsLoggedAtItsLineAndTheOthersReadAllTheSame)
{
    std::vector<int> before, after;
    ReadBatch batch;
    batch.add(kKeysSql, kKeyColumns, [&](KeyRow& r) { before.push_back(r.k); });
    const int line = __LINE__ + 1;
    batch.add(SqlLiteral("SELECT k, nothing FROM t_keys"), kKeyColumns, [](KeyRow&) { ADD_FAILURE(); });
    batch.add(SqlLiteral("SELECT k, name, stamp, amount FROM t_keys WHERE k > 1 ORDER BY k"), kKeyColumns,
              [&](KeyRow& r) { after.push_back(r.k); });
    EXPECT_FALSE(batch.run());
    EXPECT_EQ(before, (std::vector<int>{1, 2, 3})) << "read once";
    EXPECT_EQ(after, (std::vector<int>{2, 3}));
    // Each read's own outcome: the failing one alone did not go through.
    EXPECT_TRUE(batch.succeeded(0));
    EXPECT_FALSE(batch.succeeded(1));
    EXPECT_TRUE(batch.succeeded(2));
    EXPECT_FALSE(batch.succeeded(3)) << "no such read";
    const std::string log = sqlLog();
    EXPECT_NE(log.find("statements_test.cpp  line:" + std::to_string(line)), std::string::npos) << log;
    EXPECT_EQ(log.find("line:", log.find("line:") + 1), std::string::npos) << "one failure, logged once: " << log;
}

// A batch taken into another goes after that one's reads, in the same request; the batch
// it came from is left empty. The outcomes are told by the batch that ran.
TEST_F(Statements, ABatchTakesAnotherBatchsReadsAfterItsOwn)
{
    std::vector<Stamp> stamps;
    std::vector<int> order;
    ReadBatch more;
    more.add(kStampSql, kStampColumns, [&](Stamp& s) { stamps.push_back(s), order.push_back(2); });
    more.add(SqlLiteral("SELECT k, nothing FROM t_keys"), kKeyColumns, [](KeyRow&) { ADD_FAILURE(); });
    ReadBatch batch;
    batch.add(kStampSql, kStampColumns, [&](Stamp& s) { stamps.push_back(s), order.push_back(1); });
    batch.append(more);
    EXPECT_EQ(more.size(), 0u);
    EXPECT_EQ(batch.size(), 3u);
    EXPECT_FALSE(batch.run());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(batch.succeeded(0) && batch.succeeded(1));
    EXPECT_FALSE(batch.succeeded(2));
    EXPECT_TRUE(more.run()) << "nothing left to run";

    batch.add(kStampSql, kStampColumns, [&](Stamp& s) { stamps.push_back(s); });
    more.add(kStampSql, kStampColumns, [&](Stamp& s) { stamps.push_back(s); });
    batch.append(more);
    stamps.clear();
    EXPECT_TRUE(batch.run());
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].at, stamps[1].at) << "one request";
}

// A change of a batch runs in its place: the reads after it see what it did, those before
// do not; each tells whether it touched a row. When a statement of the request fails, the changes before it (undone with the
// request) run again alone, and the failure is logged once, at its own line.
TEST_F(Statements, ABatchRunsItsChangesInTheirPlace)
{
    for (const bool failing : {false, true}) {
        db_.exec("UPDATE t_keys SET name = 'n' || k");
        std::vector<std::string> names;
        std::vector<int> outcomes;
        const auto name = [&](KeyRow& r) { names.push_back(r.name); };
        const auto outcome = [&](int rc) { outcomes.push_back(rc); };
        const SqlLiteral first("SELECT k, name, stamp, amount FROM t_keys WHERE k = 1");
        ReadBatch batch;
        batch.add(first, kKeyColumns, name);
        batch.change(SqlLiteral("UPDATE t_keys SET name = 'changed' WHERE k = 1"), outcome);
        batch.change(SqlLiteral("DELETE FROM t_keys WHERE k = 9"), outcome);
        batch.add(first, kKeyColumns, name);
        const int line = __LINE__ + 1;
        if (failing) batch.change(SqlLiteral("UPDATE t_keys SET nothing = 1"));
        batch.change(SqlLiteral("UPDATE t_keys SET name = 'two' WHERE k = 2 AND name = 'n2'"), outcome);
        batch.add(SqlLiteral("SELECT k, name, stamp, amount FROM t_keys WHERE k = 2"), kKeyColumns, name);
        EXPECT_EQ(batch.run(), !failing);
        EXPECT_EQ(names, (std::vector<std::string>{"n1", "changed", "two"})) << failing;
        EXPECT_EQ(outcomes, (std::vector<int>{0, 100, 0})) << failing;
        EXPECT_EQ(db_.query("SELECT string_agg(name, ',' ORDER BY k) FROM t_keys"), "changed,two,n3") << failing;
        const std::string log = sqlLog();
        if (!failing) EXPECT_EQ(log, "");
        else {
            EXPECT_NE(log.find("statements_test.cpp  line:" + std::to_string(line)), std::string::npos) << log;
            EXPECT_EQ(log.find("line:", log.find("line:") + 1), std::string::npos) << "logged once: " << log;
        }
    }
}

// Inside the caller's transaction the reads go one by one, as alone.
TEST_F(Statements, InsideATransactionABatchReadsOneByOne)
{
    std::vector<Stamp> stamps;
    DbTransaction transaction;
    ASSERT_TRUE(transaction.started());
    ReadBatch batch;
    batch.add(SqlLiteral("SELECT CAST( clock_timestamp() AS VARCHAR(40) )"), kStampColumns,
              [&](Stamp& s) { stamps.push_back(s); });
    batch.add(kStampSql, kStampColumns, [&](Stamp& s) { stamps.push_back(s); });
    EXPECT_TRUE(batch.run());
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_LT(stamps[0].at, stamps[1].at) << "the second statement came after the first had run";
    EXPECT_EQ(transaction.commit(), 0);
}

TEST_F(Statements, SingleValuesAndChanges)
{
    EXPECT_EQ(readInt(SqlLiteral("SELECT MAX(k) FROM t_keys")), 3);
    EXPECT_EQ(readInt(SqlLiteral("SELECT MAX(k) FROM t_keys WHERE k > 5")), 0) << "no rows: a NULL reads as 0";
    EXPECT_EQ(readInt(SqlLiteral("SELECT k FROM t_keys WHERE k > 5")), std::nullopt);
    EXPECT_EQ(readText(SqlLiteral("SELECT name FROM t_keys WHERE k = 3"), kNameWidth), "a name lo");
    EXPECT_EQ(readText(SqlLiteral("SELECT name FROM t_keys WHERE k = 2"), kNameWidth), "");
    EXPECT_TRUE(rowExists(SqlLiteral("SELECT 1 FROM t_keys WHERE k = 1")));
    EXPECT_FALSE(rowExists(SqlLiteral("SELECT 1 FROM t_keys WHERE k = 9")));
    EXPECT_EQ(runChange(SqlLiteral("UPDATE t_keys SET name = 'x' WHERE k = 1")), 0);
    EXPECT_EQ(runChange(SqlLiteral("UPDATE t_keys SET name = 'x' WHERE k = 9")), 100);
    EXPECT_EQ(runChangeUnlessClash(SqlLiteral("INSERT INTO t_keys (k) VALUES (1)")), kChangeClashed);
    EXPECT_EQ(sqlLog(), "") << "no row and a clash are no failures";
}

TEST_F(Statements, AFailureIsLoggedWithTheCallersFileAndLine)
{
    const int line = __LINE__ + 1;
    EXPECT_EQ(readInt(SqlLiteral("SELECT nothing FROM t_keys")), std::nullopt);
    EXPECT_FALSE(rowExists(SqlLiteral("SELECT nothing FROM t_keys")));
    EXPECT_EQ(runChange(SqlLiteral("INSERT INTO t_keys (k) VALUES (1)")), -1);
    const std::string log = sqlLog();
    EXPECT_NE(log.find("statements_test.cpp  line:" + std::to_string(line)), std::string::npos) << log;
    EXPECT_NE(log.find("statements_test.cpp  line:" + std::to_string(line + 1)), std::string::npos) << log;
    EXPECT_NE(log.find("23505"), std::string::npos) << "a clash that runChange meets is a failure";
}

// What tells a change that the database failed under it: a statement or a commit that
// failed; not a missing row, a clash that is tried again, or a value the builder refused
// before anything was sent.
TEST_F(Statements, OnlyFailuresOfTheDatabaseAreCounted)
{
    const std::uint64_t before = dbSession.failures;
    EXPECT_EQ(checkRow(SqlLiteral("SELECT 1 FROM t_keys WHERE k = 1")), RowCheck::Found);
    EXPECT_EQ(checkRow(SqlLiteral("SELECT 1 FROM t_keys WHERE k = 9")), RowCheck::Missing);
    EXPECT_EQ(runChangeUnlessClash(SqlLiteral("INSERT INTO t_keys (k) VALUES (1)")), kChangeClashed);
    SqlBuilder refused;
    refused << "SELECT 1 FROM t_keys ORDER BY " << ident("k; DROP TABLE t_keys", {"k"});
    EXPECT_EQ(checkRow(refused), RowCheck::Failed);
    EXPECT_EQ(dbSession.failures, before);

    EXPECT_EQ(checkRow(SqlLiteral("SELECT nothing FROM t_keys")), RowCheck::Failed);
    EXPECT_EQ(dbSession.failures, before + 1);
    db_.exec("ALTER TABLE t_keys ADD CONSTRAINT t_keys_name UNIQUE (name) DEFERRABLE INITIALLY DEFERRED;");
    DbTransaction transaction;
    EXPECT_EQ(runChange(SqlLiteral("INSERT INTO t_keys (k, name) VALUES (10, 'one')")), 0) << "checked at the commit";
    EXPECT_FALSE(commitTransaction(transaction));
    EXPECT_GT(dbSession.failures, before + 1);
    EXPECT_NE(sqlLog().find("COMMIT"), std::string::npos) << sqlLog();
    EXPECT_EQ(keys(), "1,2,3");
}

TEST_F(Statements, ANewKeyIsTheLargestPlusOne)
{
    const NextKey key{SqlBuilder("SELECT MAX(k) FROM t_keys"), "t_keys"};
    const std::optional<int> k = insertWithNextKey(key, [](int next) {
        SqlBuilder sql;
        sql << "INSERT INTO t_keys (k, name) VALUES (" << num(next) << ", 'new')";
        return sql;
    });
    EXPECT_EQ(k, 4);
    EXPECT_EQ(keys(), "1,2,3,4");
}

TEST_F(Statements, AClashReadsTheNextKeyAndIsNotLogged)
{
    // A reader of the largest key that lags behind, as one that ran before a concurrent
    // insert committed: it offers 2, then 3, then 4.
    db_.exec("CREATE SEQUENCE t_keys_seq START 1");
    const NextKey key{SqlBuilder("SELECT nextval('t_keys_seq')"), "t_keys"};
    std::vector<int> tried;
    const std::optional<int> k = insertWithNextKey(key, [&](int next) {
        tried.push_back(next);
        SqlBuilder sql;
        sql << "INSERT INTO t_keys (k) VALUES (" << num(next) << ")";
        return sql;
    });
    EXPECT_EQ(k, 4);
    EXPECT_EQ(tried, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(keys(), "1,2,3,4");
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(Statements, ClashesAreTriedABoundedNumberOfTimesThenLogged)
{
    const NextKey key{SqlBuilder("SELECT 0"), "t_keys"};
    int tries = 0;
    const std::optional<int> k = insertWithNextKey(key, [&](int next) {
        ++tries;
        SqlBuilder sql;
        sql << "INSERT INTO t_keys (k) VALUES (" << num(next) << ")";
        return sql;
    });
    EXPECT_EQ(k, std::nullopt);
    EXPECT_EQ(tries, kNextKeyTries);
    EXPECT_NE(sqlLog().find("23505"), std::string::npos);
    EXPECT_EQ(keys(), "1,2,3");
}

TEST_F(Statements, AnyOtherFailureIsLoggedAtOnceAndRollsTheCallersWorkBack)
{
    int tries = 0;
    const int rc = inTransaction<int>(0, -1, [&] {
        runChange(SqlLiteral("UPDATE t_keys SET name = 'changed' WHERE k = 1"));
        const NextKey key{SqlBuilder("SELECT MAX(k) FROM t_keys"), "t_keys"};
        const std::optional<int> k = insertWithNextKey(key, [&](int next) {
            ++tries;
            SqlBuilder sql;
            sql << "INSERT INTO t_keys (k, nothing) VALUES (" << num(next) << ", 1)";
            return sql;
        });
        return k ? 0 : 2;
    });
    EXPECT_EQ(rc, 2);
    EXPECT_EQ(tries, 1);
    EXPECT_NE(sqlLog().find("statements_test.cpp"), std::string::npos);
    EXPECT_EQ(db_.query("SELECT name FROM t_keys WHERE k = 1"), "one");
    EXPECT_EQ(keys(), "1,2,3");
}

TEST_F(Statements, AKeyTakenInsideTheCallersTransactionStandsOrFallsWithIt)
{
    {
        DbTransaction outer;
        const NextKey key{SqlBuilder("SELECT MAX(k) FROM t_keys"), "t_keys"};
        EXPECT_EQ(insertWithNextKey(key, [](int next) {
                      SqlBuilder sql;
                      sql << "INSERT INTO t_keys (k) VALUES (" << num(next) << ")";
                      return sql;
                  }),
                  4);
        EXPECT_EQ(keys(), "1,2,3") << "not committed before the caller commits";
    }
    EXPECT_EQ(keys(), "1,2,3");
}

// ---- long lists a block at a time ----

namespace {

// The numbers 1 to n, each a row of its own.
SqlBuilder numbersSql(int n)
{
    SqlBuilder sql("SELECT g, 'row', NULL, g FROM generate_series(1, ");
    sql << num(n) << ") g ORDER BY g";
    return sql;
}

std::vector<int> numbersInBlocks(int n, bool* read = nullptr)
{
    std::vector<int> ks;
    const bool ok = forEachRowInBlocks(numbersSql(n), kKeyColumns, [&](const KeyRow& r) { ks.push_back(r.k); });
    if (read) *read = ok;
    return ks;
}

std::vector<int> upTo(int n)
{
    std::vector<int> ks;
    for (int k = 1; k <= n; ++k) ks.push_back(k);
    return ks;
}

} // namespace

// Every row once and in order, whether the list ends inside its first block, right at a
// block's end or blocks later; no transaction stays open after it.
TEST_F(Statements, AListInBlocksHandsEveryRowOnceInOrder)
{
    const int block = static_cast<int>(kRowBlock);
    for (const int n : {0, block - 1, block, block + 1, 2 * block, 2 * block + 3}) {
        bool read = false;
        EXPECT_EQ(numbersInBlocks(n, &read), upTo(n)) << n;
        EXPECT_TRUE(read) << n;
        EXPECT_EQ(dbSession.transactionDepth, 0) << n;
    }
    EXPECT_EQ(sqlLog(), "");
}

// Inside a caller's transaction the list closes its cursor itself: a second list reads all
// the same, and the caller's work still commits.
TEST_F(Statements, AListInsideATransactionLeavesItOpenAndUsable)
{
    DbTransaction transaction;
    ASSERT_TRUE(transaction.started());
    EXPECT_EQ(runChange(SqlLiteral("UPDATE t_keys SET name = 'changed' WHERE k = 1")), 0);
    const int block = static_cast<int>(kRowBlock);
    EXPECT_EQ(numbersInBlocks(block + 2), upTo(block + 2));
    EXPECT_EQ(numbersInBlocks(3), upTo(3));
    EXPECT_EQ(dbSession.transactionDepth, 1);
    EXPECT_EQ(transaction.commit(), 0);
    EXPECT_EQ(db_.query("SELECT name FROM t_keys WHERE k = 1"), "changed");
    EXPECT_EQ(sqlLog(), "");
}

// A statement that fails is logged and reads nothing; the next list is not hindered by it.
TEST_F(Statements, AFailingListIsLoggedAndTheNextOneReads)
{
    bool read = true;
    EXPECT_TRUE(forEachRowInBlocks(SqlBuilder("SELECT k, nothing FROM t_keys"), kKeyColumns, [&](const KeyRow&) {
        read = false;
    }) == false);
    EXPECT_TRUE(read) << "no row handed on";
    EXPECT_NE(sqlLog(), "");
    EXPECT_EQ(dbSession.transactionDepth, 0);
    EXPECT_EQ(numbersInBlocks(4), upTo(4));
}
