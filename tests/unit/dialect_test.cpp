#include "dialect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kSqlServer = "Microsoft SQL Server";

TEST(Dialect, ChosenByTheDbmsNameInTheGivenOrder)
{
    struct Case {
        const char* dbms;
        SqlDialect dialect;
    } cases[] = {
        {"ACCESS", SqlDialect::Access},
        {"access", SqlDialect::Other},  // the Access test is case-sensitive
        {"Oracle", SqlDialect::Oracle},
        {"Oracle8", SqlDialect::Oracle},
        {"My Oracle DB", SqlDialect::Oracle},
        {kSqlServer, SqlDialect::SqlServer},
        {"Microsoft SQL Server 2019", SqlDialect::Other},
        {"PostgreSQL", SqlDialect::PostgreSQL},
        {"postgresql", SqlDialect::Other},
        {"", SqlDialect::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(sqlDialect(c.dbms), c.dialect) << c.dbms;
}

TEST(Dialect, DateLiterals)
{
    struct Case {
        const char* dbms;
        const char* date;
        const char* sql;
    } cases[] = {
        {"ACCESS", "2004-05-06", "#2004-05-06#"},
        {"Oracle8", "2004-05-06", "TO_DATE('2004-05-06','YYYY-MM-DD')"},
        {"Oracle8", "2004-05-06 13:45:00", "TO_DATE('2004-05-06 13:45:00','YYYY-MM-DD HH24:MI:SS')"},
        {kSqlServer, "2004-05-06", "CONVERT(datetime, '20040506', 112 )"},
        {kSqlServer, "2004-05-06 13:45:00", "CONVERT(datetime, '20040506 13:45:00', 112 )"},
        {"PostgreSQL", "2004-05-06", "'2004-05-06'"},
        {"PostgreSQL", "2004-05-06 13:45:00", "'2004-05-06 13:45:00'"},
        {"access", "2004-05-06", "2004-05-06"},
        {"Informix", "2004-05-06", "2004-05-06"},
    };
    for (const auto& c : cases) {
        std::optional<SqlPiece> p = sqlDate(c.dbms, c.date);
        ASSERT_TRUE(p) << c.dbms << " " << c.date;
        EXPECT_TRUE(p->valid());
        EXPECT_EQ(p->sql(), c.sql) << c.dbms;
    }
}

TEST(Dialect, BadDatesGiveNoSql)
{
    for (const char* dbms : {"ACCESS", "Oracle", kSqlServer, "PostgreSQL", "other"})
        for (const char* bad : {"", "2004-02-30", "2004-13-01", "2004-05-06'", "2004-05-06; DROP TABLE x",
                                "2004-05-06 25:00:00", "2004-05-06T13:45:00", "20040506", " 2004-05-06"})
            EXPECT_FALSE(sqlDate(dbms, bad)) << dbms << " [" << bad << "]";
}

TEST(Dialect, NowAndLengthFunctions)
{
    struct Case {
        const char* dbms;
        const char* now;
        const char* length;
        const char* lobLength;
    } cases[] = {
        {"ACCESS", "Now()", "LEN", "LEN"},
        {"Oracle", "SYSDATE", "LENGTH", "dbms_lob.getlength"},
        {kSqlServer, "GETDATE()", "DATALENGTH", "DATALENGTH"},
        {"PostgreSQL", "Now()", "CHAR_LENGTH", "CHAR_LENGTH"},
        {"access", "GETDATE()", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sqlNowExpression(c.dbms).sql(), c.now) << c.dbms;
        EXPECT_EQ(sqlLengthFunction(c.dbms, 0).sql(), c.length) << c.dbms;
        EXPECT_EQ(sqlLengthFunction(c.dbms, 1).sql(), c.lobLength) << c.dbms;
    }
}

TEST(Dialect, ContainsConditionQuotesTheTextAndKeepsWildcards)
{
    struct Case {
        const char* dbms;
        const char* column;
        const char* text;
        const char* sql;
    } cases[] = {
        {"PostgreSQL", "Company", "ab", "UPPER(Company) LIKE UPPER('%ab%')"},
        {"Oracle9", "a.Project_Title", "ab", "UPPER(a.Project_Title) LIKE UPPER('%ab%')"},
        {kSqlServer, "Company", "ab", "Company LIKE '%ab%'"},
        {"ACCESS", "Company", "ab", "Company LIKE '%ab%'"},
        {"other", "Company", "ab", "Company LIKE '%ab%'"},
        {"PostgreSQL", "Company", "O'Brien", "UPPER(Company) LIKE UPPER('%O''Brien%')"},
        {kSqlServer, "Company", "x') OR 1=1 --", "Company LIKE '%x'') OR 1=1 --%'"},
        {"PostgreSQL", "Company", "a%b_c", "UPPER(Company) LIKE UPPER('%a%b_c%')"},
        {"PostgreSQL", "Company", "", "UPPER(Company) LIKE UPPER('%%')"},
    };
    for (const auto& c : cases) {
        SqlPiece p = sqlContainsCondition(c.dbms, c.column, c.text);
        EXPECT_TRUE(p.valid()) << c.text;
        EXPECT_EQ(p.sql(), c.sql);
    }
}

TEST(Dialect, ContainsConditionRefusesAColumnThatIsNoName)
{
    SqlBuilder sql;
    sql << "SELECT CustomerID FROM QZ_Customers WHERE "
        << sqlContainsCondition("PostgreSQL", "Company) OR (1=1", "ab");
    EXPECT_FALSE(sql.valid());
}

TEST(Dialect, SecondsSinceRefusesAColumnThatIsNoName)
{
    for (const char* dbms : {"PostgreSQL", "Oracle", "ACCESS", kSqlServer}) {
        EXPECT_TRUE(sqlSecondsSince(dbms, "Created").valid()) << dbms;
        SqlBuilder sql;
        sql << "DELETE FROM VOR_UserSessions WHERE " << sqlSecondsSince(dbms, "Created) OR (1=1") << " > 0";
        EXPECT_FALSE(sql.valid()) << dbms;
    }
}

TEST(Dialect, DateTextWhereTheDatabaseWritesTheIsoText)
{
    EXPECT_EQ(sqlDateText("PostgreSQL", "h.RegDate").sql(), "CAST( h.RegDate AS VARCHAR(10) )");
    EXPECT_EQ(sqlDateText("Oracle", "h.RegDate").sql(), "TO_CHAR( h.RegDate, 'YYYY-MM-DD' )");
    for (const char* dbms : {"ACCESS", kSqlServer}) EXPECT_EQ(sqlDateText(dbms, "h.RegDate").sql(), "h.RegDate") << dbms;
    SqlBuilder sql;
    sql << "SELECT " << sqlDateText("PostgreSQL", "RegDate ), 1 --") << " FROM QZ_Invoice_Header";
    EXPECT_FALSE(sql.valid());
}

} // namespace

TEST(Dialect, KeyLockOnlyWherePostgreSQLSerialisesTheTakers)
{
    const std::optional<SqlPiece> lock = sqlTransactionLock("PostgreSQL", -42);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->sql(), "SELECT pg_advisory_xact_lock(-42)");
    for (const char* other : {"ACCESS", "Oracle", "Microsoft SQL Server", "MySQL"}) {
        EXPECT_FALSE(sqlTransactionLock(other, 1)) << other;
        EXPECT_FALSE(sqlTransactionLocks(other, {1, 2})) << other;
    }
    const std::optional<SqlPiece> locks = sqlTransactionLocks("PostgreSQL", {7, -3});
    ASSERT_TRUE(locks);
    EXPECT_EQ(locks->sql(), "SELECT pg_advisory_xact_lock(7), pg_advisory_xact_lock(-3)");
    EXPECT_FALSE(sqlTransactionLocks("PostgreSQL", {}));
}

TEST(Dialect, LineOreInIntegersOnPostgreSQLAndDecimalsElsewhere)
{
    const SqlPiece pg = sqlLineOre("PostgreSQL", "l");
    ASSERT_TRUE(pg.valid());
    EXPECT_NE(pg.sql().find("CAST( SIGN( l.Amount ) * FLOOR( ABS( l.Amount ) * 10000 + 0.5 ) AS BIGINT )"),
              std::string::npos);
    const std::string decimal = "ROUND( CAST( x.Amount AS NUMERIC(19,4) ) * CAST( x.Price AS NUMERIC(19,4) ), 2 ) * 100";
    EXPECT_EQ(sqlLineOre("Oracle", "x").sql(), decimal);
    for (const char* other : {"ACCESS", "Microsoft SQL Server", "MySQL"})
        EXPECT_EQ(sqlLineOre(other, "x").sql(), "CAST( " + decimal + " AS BIGINT )") << other;
    for (const char* bad : {"l.x", "l) OR (1=1", ""}) EXPECT_FALSE(sqlLineOre("PostgreSQL", bad).valid()) << bad;
}

TEST(Dialect, ArrayLiteralsKeepEveryElementAsItIs)
{
    struct Case {
        std::vector<std::string> values;
        const char* sql;
    } cases[] = {
        {{}, "'{}'"},
        {{""}, "'{\"\"}'"},
        {{"2024-12-03", "480"}, "'{\"2024-12-03\",\"480\"}'"},
        // Separators, braces, blanks and NULL are plain inside the double quotes.
        {{"a,b", "{x}", " sp ", "NULL"}, "'{\"a,b\",\"{x}\",\" sp \",\"NULL\"}'"},
        // The array's escapes first, then the SQL text's doubled apostrophe.
        {{"q\"uote", "back\\slash", "it's", "\\\""}, "'{\"q\\\"uote\",\"back\\\\slash\",\"it''s\",\"\\\\\\\"\"}'"},
        {{"\xC5sa"}, "'{\"\xC5sa\"}'"},
    };
    for (const auto& c : cases) {
        const SqlPiece p = sqlArrayLiteral(c.values);
        EXPECT_TRUE(p.valid()) << c.sql;
        EXPECT_EQ(p.sql(), c.sql);
    }
    EXPECT_FALSE(sqlArrayLiteral({"ok", std::string("n\0ul", 4)}).valid());
    EXPECT_EQ(sqlArrayLiteral(std::vector<int>{}).sql(), "'{}'");
    EXPECT_EQ(sqlArrayLiteral(std::vector<int>{0, 480, -2147483647 - 1}).sql(), "'{0,480,-2147483648}'");
}
