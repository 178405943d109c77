// The ODBC layer against the real database.
#include "db.h"
#include "dialect.h"

#include "shared_database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::TestDatabase;

class DbLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        if (const char* ini = std::getenv("ODBCINI")) savedIni_ = ini;
        setenv("ODBCINI", db_.odbcIni().c_str(), 1);
        ASSERT_EQ(dbConnect(TestDatabase::login(), TestDatabase::password(), "VOR"), 0) << lastError();
        db_.exec("DROP TABLE IF EXISTS t_rows;"
                 "CREATE TABLE t_rows (id integer PRIMARY KEY, name varchar(80), n integer, amount double precision,"
                 " day date, stamp timestamp);"
                 "INSERT INTO t_rows VALUES (1, 'first', 10, 1.5, '2004-05-06', '2004-05-06 13:45:07');"
                 "INSERT INTO t_rows VALUES (2, NULL, NULL, NULL, NULL, NULL);"
                 "INSERT INTO t_rows VALUES (3, 'third', NULL, 3.25, NULL, NULL);");
    }

    void TearDown() override
    {
        dbDisconnect();
        if (savedIni_) setenv("ODBCINI", savedIni_->c_str(), 1);
        else unsetenv("ODBCINI");
    }

    static std::string lastError()
    {
        std::string state, message;
        int native = 0;
        if (dbError(state, native, message) != 0) return "(no diagnostic)";
        return state + " " + message;
    }

    std::string count(const char* table) { return db_.query(std::string("SELECT count(*) FROM ") + table); }

    TestDatabase& db_ = sharedTestDatabase();

private:
    std::optional<std::string> savedIni_;
};

TEST_F(DbLayer, ConnectKeepsTheDbmsName)
{
    EXPECT_EQ(dbDbmsName(), "PostgreSQL");
    EXPECT_EQ(dbDbmsNameCopy(), "PostgreSQL");
    EXPECT_EQ(sqlDialect(dbDbmsName()), SqlDialect::PostgreSQL);
    EXPECT_TRUE(dbConnected());
}

TEST_F(DbLayer, FailedConnectReturnsTheCodeAndTheDriversReason)
{
    dbDisconnect();
    EXPECT_EQ(dbConnect(TestDatabase::login(), TestDatabase::password(), "NoSuchSource"), -1);
    EXPECT_FALSE(dbConnected());
    std::string state, message;
    int native = 0;
    ASSERT_EQ(dbError(state, native, message), 0);
    EXPECT_EQ(state, "IM002");
    EXPECT_FALSE(message.empty());
    // The layer stays usable in the sense that nothing crashes: every call says "no handle".
    EXPECT_EQ(dbPrepare("SELECT 1"), 0);
    EXPECT_EQ(dbExecute(), -2);
    EXPECT_EQ(dbFetch(), -2);
}

TEST_F(DbLayer, NullColumnsLeaveTheCallersVariables)
{
    DbStatement st("SELECT name, n, amount, day, stamp FROM t_rows ORDER BY id");
    ASSERT_EQ(st.execute(), 0) << lastError();
    std::string name = "default";
    int n = -1;
    double amount = -1;
    SQL_DATE_STRUCT day{};
    SQL_TIMESTAMP_STRUCT stamp{};
    ASSERT_EQ(st.bindCol(1, name, 51), 0);
    ASSERT_EQ(st.bindCol(2, n), 0);
    ASSERT_EQ(st.bindCol(3, amount), 0);
    ASSERT_EQ(st.bindCol(4, day), 0);
    ASSERT_EQ(st.bindCol(5, stamp), 0);

    ASSERT_EQ(st.fetch(), 0);
    EXPECT_EQ(name, "first");
    EXPECT_EQ(n, 10);
    EXPECT_DOUBLE_EQ(amount, 1.5);
    EXPECT_EQ(day.year * 10000 + day.month * 100 + day.day, 20040506);
    EXPECT_EQ(stamp.hour * 10000 + stamp.minute * 100 + stamp.second, 134507);

    // All NULL: the first row's values stay.
    ASSERT_EQ(st.fetch(), 0);
    EXPECT_EQ(name, "first");
    EXPECT_EQ(n, 10);
    EXPECT_DOUBLE_EQ(amount, 1.5);
    EXPECT_EQ(day.day, 6);

    // Each column has its own indicator: the non-NULL ones change, the NULL ones stay.
    n = 0;
    ASSERT_EQ(st.fetch(), 0);
    EXPECT_EQ(name, "third");
    EXPECT_EQ(n, 0);
    EXPECT_DOUBLE_EQ(amount, 3.25);
    EXPECT_EQ(st.fetch(), 100);
}

TEST_F(DbLayer, SixtyFourBitCountsArriveWhole)
{
    // Seconds since 1970 after 2038 do not fit 32 bits.
    DbStatement st(SqlLiteral("SELECT CAST(4102444800 AS bigint), CAST(NULL AS bigint)"));
    ASSERT_EQ(st.execute(), 0) << lastError();
    std::int64_t stamp = 0, untouched = 7;
    st.bindCol(1, stamp);
    st.bindCol(2, untouched);
    ASSERT_EQ(st.fetch(), 0);
    EXPECT_EQ(stamp, 4102444800LL);
    EXPECT_EQ(untouched, 7);
}

TEST_F(DbLayer, TextIsCutToWidthLessOne)
{
    db_.exec("INSERT INTO t_rows (id, name) VALUES (10, '" + std::string(60, 'x') + "')");
    struct Case {
        std::size_t width;
        std::size_t length;
    } cases[] = {{51, 50}, {61, 60}, {100, 60}, {2, 1}, {1, 0}};
    for (const Case& c : cases) {
        DbStatement st("SELECT name FROM t_rows WHERE id = 10");
        ASSERT_EQ(st.execute(), 0);
        std::string name = "default";
        ASSERT_EQ(st.bindCol(1, name, c.width), 0);
        ASSERT_EQ(st.fetch(), 0) << "width " << c.width;
        EXPECT_EQ(name, std::string(c.length, 'x')) << "width " << c.width;
    }
    DbStatement st("SELECT name FROM t_rows WHERE id = 10");
    std::string name;
    EXPECT_EQ(st.bindCol(1, name, 0), -1);  // a text needs room for its end
}

TEST_F(DbLayer, ChangesThatTouchNoRowGive100)
{
    struct Case {
        SqlBuilder sql;
        int result;
    } cases[] = {
        {SqlBuilder("UPDATE t_rows SET n = 5 WHERE id = 99"), 100},
        {SqlBuilder("DELETE FROM t_rows WHERE id = 99"), 100},
        {SqlBuilder("  update t_rows SET n = 5 WHERE id = 99"), 100},
        {SqlBuilder("UPDATE t_rows SET n = 5 WHERE id = 1"), 0},
        {SqlBuilder("INSERT INTO t_rows (id) VALUES (20)"), 0},
        {SqlBuilder("DELETE FROM t_rows WHERE id = 20"), 0},
        {SqlBuilder("SELECT id FROM t_rows WHERE id = 99"), 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(dbPrepare(c.sql), 0);
        EXPECT_EQ(dbExecute(), c.result) << c.sql.str();
        EXPECT_EQ(dbFreeStatement(), 0);
    }
    EXPECT_EQ(db_.query("SELECT n FROM t_rows WHERE id = 1"), "5");
}

TEST_F(DbLayer, FailedStatementGivesMinusOneAndTheDriversMessage)
{
    EXPECT_EQ(dbPrepare("SELEC id FROM t_rows"), 0);
    int id = 0;
    dbBindCol(1, id);
    EXPECT_EQ(dbExecute(), -1);
    std::string state, message;
    int native = 0;
    ASSERT_EQ(dbError(state, native, message), 0);
    EXPECT_EQ(state, "42601");
    EXPECT_NE(message.find("syntax error"), std::string::npos) << message;
    EXPECT_LE(message.size(), kDbErrorMessageWidth - 1);
    EXPECT_EQ(dbFetch(), -1);  // the caller logs it and takes it as the end of the rows
    EXPECT_EQ(dbFreeStatement(), 0);

    EXPECT_EQ(dbPrepare("SELECT x FROM NoSuchTable"), 0);
    EXPECT_EQ(dbExecute(), -1);
    ASSERT_EQ(dbError(state, native, message), 0);
    EXPECT_EQ(state, "42P01");
    EXPECT_NE(message.find("nosuchtable"), std::string::npos) << message;
}

// The server ends this process's backend, as a restart of the database does to every
// pooled server connection.
class BrokenConnection : public DbLayer {
protected:
    int backendPid()
    {
        DbStatement st("SELECT pg_backend_pid()");
        int pid = 0;
        if (st.execute() != 0) return 0;
        st.bindCol(1, pid);
        return st.fetch() == 0 ? pid : 0;
    }

    void breakConnection()
    {
        const int pid = backendPid();
        ASSERT_NE(pid, 0) << lastError();
        db_.exec("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
    }
};

TEST_F(BrokenConnection, ReadRunsOnceMoreOnAFreshConnection)
{
    const int before = backendPid();
    breakConnection();
    DbStatement st("SELECT name FROM t_rows WHERE id = 1");
    ASSERT_EQ(st.execute(), 0) << lastError();
    std::string name;
    ASSERT_EQ(st.bindCol(1, name, 51), 0);
    ASSERT_EQ(st.fetch(), 0);
    EXPECT_EQ(name, "first");
    EXPECT_EQ(st.fetch(), 100);
    EXPECT_TRUE(st.current());
    // The fresh connection serves the rest of the request.
    const int after = backendPid();
    EXPECT_NE(after, 0);
    EXPECT_NE(after, before);
}

TEST_F(BrokenConnection, ChangeOrTransactionIsNotRepeated)
{
    breakConnection();
    EXPECT_EQ(dbPrepare("INSERT INTO t_rows (id, name) VALUES (30, 'once')"), 0);
    EXPECT_EQ(dbExecute(), -1);
    std::string state, message;
    int native = 0;
    ASSERT_EQ(dbError(state, native, message), 0);
    EXPECT_TRUE(isConnectionFailure(state, message)) << state << " " << message;
    EXPECT_EQ(count("t_rows WHERE id = 30"), "0");

    // A read inside a transaction would lose the transaction's earlier work on a new one; the
    // transaction went with the connection, so its commit must not report success.
    ASSERT_EQ(dbConnect(TestDatabase::login(), TestDatabase::password(), "VOR"), 0) << lastError();
    DbTransaction tx;
    ASSERT_TRUE(tx.started());
    DbStatement insert("INSERT INTO t_rows (id, name) VALUES (31, 'in transaction')");
    ASSERT_EQ(insert.execute(), 0) << lastError();
    breakConnection();
    DbStatement read("SELECT count(*) FROM t_rows");
    EXPECT_EQ(read.execute(), -1);
    EXPECT_NE(tx.commit(), 0);
    EXPECT_EQ(count("t_rows WHERE id = 31"), "0");
}

TEST_F(BrokenConnection, NoDatabaseLeavesTheReadFailedWithTheFirstReason)
{
    breakConnection();
    dbSession.dataSource = "NoSuchSource";  // the fresh connection cannot be had
    DbStatement st("SELECT name FROM t_rows WHERE id = 1");
    EXPECT_EQ(st.execute(), -1);
    std::string state, message;
    int native = 0;
    ASSERT_EQ(dbError(state, native, message), 0);
    EXPECT_TRUE(isConnectionFailure(state, message)) << state << " " << message;
    EXPECT_FALSE(dbConnected());
    EXPECT_EQ(st.fetch(), -2);
}

TEST_F(DbLayer, RefusedBuilderFailsAtExecuteWithoutReachingTheDatabase)
{
    SqlBuilder sql;
    sql << "DELETE FROM t_rows WHERE name = " << text(std::string_view("a\0b", 3)) << " OR 1 = 1";
    ASSERT_FALSE(sql.valid());
    EXPECT_EQ(dbPrepare(sql), 0);
    EXPECT_EQ(dbExecute(), -1);
    std::string state, message;
    int native = 0;
    ASSERT_EQ(dbError(state, native, message), 0);
    EXPECT_EQ(state, "42000");
    EXPECT_NE(message.find("refused"), std::string::npos) << message;
    EXPECT_EQ(count("t_rows"), "3");
}

TEST_F(DbLayer, QuotedTextsRoundTrip)
{
    const std::string nasty = "O'Brien \\ '' -- ; %_ \xF6";
    SqlBuilder insert;
    insert << "INSERT INTO t_rows (id, name) VALUES (" << num(30) << ", " << text(nasty) << ")";
    DbStatement ins(insert);
    ASSERT_EQ(ins.execute(), 0) << lastError();

    SqlBuilder select;
    select << "SELECT name FROM t_rows WHERE name = " << text(nasty);
    DbStatement st(select);
    ASSERT_EQ(st.execute(), 0) << lastError();
    std::string name;
    st.bindCol(1, name, 81);
    ASSERT_EQ(st.fetch(), 0);
    EXPECT_EQ(name, nasty);
}

TEST_F(DbLayer, DialectDateAndContainsConditionRunOnTheDatabase)
{
    std::optional<SqlPiece> day = sqlDate(dbDbmsName(), "2004-05-06");
    ASSERT_TRUE(day);
    SqlBuilder sql;
    sql << "SELECT id FROM t_rows WHERE day = " << *day << " AND "
        << sqlContainsCondition(dbDbmsName(), "name", "IRS") << " AND stamp < " << sqlNowExpression(dbDbmsName());
    DbStatement st(sql);
    ASSERT_EQ(st.execute(), 0) << sql.str() << " " << lastError();
    int id = 0;
    st.bindCol(1, id);
    ASSERT_EQ(st.fetch(), 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(st.fetch(), 100);
}

// Every letter pair of Windows-1252: a search with either letter finds the text with the other,
// and nothing else. The signs between the letters (× and ÷) and ß, which has no capital in
// the code page, stay themselves.
TEST_F(DbLayer, ContainsConditionFoldsEveryLetterOfTheCodePage)
{
    std::vector<std::pair<unsigned char, unsigned char>> pairs = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
    for (unsigned char upper = 0xC0; upper <= 0xDE; ++upper)
        if (upper != 0xD7) pairs.emplace_back(upper, static_cast<unsigned char>(upper + 0x20));
    pairs.emplace_back('Q', 'q');
    std::string rows = "DROP TABLE IF EXISTS t_fold; CREATE TABLE t_fold (id integer PRIMARY KEY, name varchar(20));";
    auto letterRow = [&](int id, unsigned char letter) {
        rows += "INSERT INTO t_fold VALUES (" + std::to_string(id) + ", 'x" + std::string(1, static_cast<char>(letter)) + "y');";
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) letterRow(static_cast<int>(i), pairs[i].first);
    letterRow(1000, 0xD7);
    letterRow(1001, 0xDF);
    db_.exec(rows);

    auto found = [&](unsigned char letter) {
        SqlBuilder sql;
        sql << "SELECT id FROM t_fold WHERE "
            << sqlContainsCondition(dbDbmsName(), "name", "x" + std::string(1, static_cast<char>(letter)) + "Y");
        DbStatement st(sql);
        std::vector<int> ids;
        if (st.execute() != 0) return ids;
        int id = 0;
        st.bindCol(1, id);
        while (st.fetch() == 0) ids.push_back(id);
        return ids;
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(found(pairs[i].second), std::vector<int>{static_cast<int>(i)}) << std::hex << int(pairs[i].second);
        EXPECT_EQ(found(pairs[i].first), std::vector<int>{static_cast<int>(i)}) << std::hex << int(pairs[i].first);
    }
    EXPECT_EQ(found(0xF7), std::vector<int>{});
    EXPECT_EQ(found(0xDF), std::vector<int>{1001});
}

TEST_F(DbLayer, StatementObjectFreesItselfAndKnowsWhenReplaced)
{
    {
        DbStatement st("SELECT id FROM t_rows");
        ASSERT_EQ(st.execute(), 0);
        EXPECT_TRUE(st.current());
    }
    EXPECT_EQ(dbFreeStatement(), -2);  // already freed by the object

    DbStatement outer("SELECT id FROM t_rows");
    DbStatement inner("SELECT name FROM t_rows");  // the one-statement rule: replaces outer
    EXPECT_FALSE(outer.current());
    EXPECT_EQ(outer.execute(), -2);
    int id = 0;
    EXPECT_EQ(outer.bindCol(1, id), -2);
    EXPECT_EQ(inner.execute(), 0);
}

TEST_F(DbLayer, TransactionRollsBackUnlessCommitted)
{
    {
        DbTransaction t;
        ASSERT_TRUE(t.started());
        DbStatement a("INSERT INTO t_rows (id) VALUES (40)");
        ASSERT_EQ(a.execute(), 0);
        DbStatement b("DELETE FROM t_rows WHERE id = 1");
        ASSERT_EQ(b.execute(), 0);
    }
    EXPECT_EQ(count("t_rows"), "3");
    EXPECT_EQ(db_.query("SELECT count(*) FROM t_rows WHERE id = 1"), "1");

    {
        DbTransaction t;
        DbStatement a("INSERT INTO t_rows (id) VALUES (41)");
        ASSERT_EQ(a.execute(), 0);
        EXPECT_EQ(t.commit(), 0);
    }
    EXPECT_EQ(count("t_rows"), "4");

    // Back in autocommit: a single statement is stored at once.
    DbStatement c("INSERT INTO t_rows (id) VALUES (42)");
    ASSERT_EQ(c.execute(), 0);
    EXPECT_EQ(count("t_rows"), "5");
}

TEST_F(DbLayer, FailedStatementInsideATransactionLosesTheWholeChange)
{
    {
        DbTransaction t;
        DbStatement a("INSERT INTO t_rows (id) VALUES (50)");
        ASSERT_EQ(a.execute(), 0);
        DbStatement b("INSERT INTO t_rows (id) VALUES (1)");  // duplicate key
        EXPECT_EQ(b.execute(), -1);
    }
    EXPECT_EQ(db_.query("SELECT count(*) FROM t_rows WHERE id = 50"), "0");
}

TEST_F(DbLayer, InnerRollbackMakesTheOuterCommitFail)
{
    DbTransaction outer;
    {
        DbStatement a("INSERT INTO t_rows (id) VALUES (60)");
        ASSERT_EQ(a.execute(), 0);
    }
    {
        DbTransaction inner;  // joins the outer one
        DbStatement b("INSERT INTO t_rows (id) VALUES (61)");
        ASSERT_EQ(b.execute(), 0);
    }  // not committed
    EXPECT_EQ(outer.commit(), -1);
    EXPECT_EQ(db_.query("SELECT count(*) FROM t_rows WHERE id IN (60, 61)"), "0");
}

TEST_F(DbLayer, DisconnectRollsBackAnOpenTransaction)
{
    ASSERT_EQ(dbBegin(), 0);
    DbStatement a("INSERT INTO t_rows (id) VALUES (70)");
    ASSERT_EQ(a.execute(), 0);
    EXPECT_EQ(dbDisconnect(), 1);
    EXPECT_EQ(db_.query("SELECT count(*) FROM t_rows WHERE id = 70"), "0");
    EXPECT_EQ(a.execute(), -2);
}

} // namespace
