// Which reads of a batch go to the database as one request, and how they are joined.
#include "records/statements.h"

#include "sqlbuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

TEST(ReadBatch, PostgreSqlTakesTheReadsAsOneRequestInTheirOrder)
{
    SqlBuilder first("SELECT a FROM t");
    SqlBuilder second;
    second << "SELECT b FROM u WHERE c = " << text("it's");
    const std::optional<SqlBuilder> joined = batchedStatement("PostgreSQL", {&first, &second});
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->str(), "SELECT a FROM t; SELECT b FROM u WHERE c = 'it''s'");
    EXPECT_EQ(joined->error(), "");
}

TEST(ReadBatch, EachReadRunsAloneWhereOneRequestCannotCarryThem)
{
    SqlBuilder a("SELECT a FROM t");
    SqlBuilder b("SELECT b FROM u");
    SqlBuilder refused("SELECT c FROM v WHERE ");
    refused << ident("nope", {"yes"});
    for (const char* dbms : {"ACCESS", "Oracle", "Microsoft SQL Server", "other"})
        EXPECT_FALSE(batchedStatement(dbms, {&a, &b})) << dbms;
    EXPECT_FALSE(batchedStatement("PostgreSQL", {&a})) << "one read is a request of its own";
    EXPECT_FALSE(batchedStatement("PostgreSQL", {}));
    EXPECT_FALSE(batchedStatement("PostgreSQL", {&a, &refused, &b})) << "the refused read reports its refusal alone";
}
