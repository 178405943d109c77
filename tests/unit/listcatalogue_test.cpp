#include "records/listcatalogue.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

std::string expressionOf(int table, int column, SqlDialect dialect = SqlDialect::PostgreSQL, bool admin = true)
{
    const auto c = catalogueColumn(table, column, dialect, admin);
    return c ? std::string(c->expression.text) : "absent";
}

TEST(ListCatalogue, TablesHaveTheirColumnCountsAndNothingBeyond)
{
    const int counts[kCatalogueTables] = {25, 6, 3, 14, 25, 25, 13, 13, 3, 16, 18, 3, 24, 25, 9};
    for (int table = 0; table < kCatalogueTables; ++table) {
        EXPECT_EQ(catalogueColumnCount(table), counts[table]) << table;
        EXPECT_TRUE(catalogueColumn(table, counts[table] - 1, SqlDialect::Other, true)) << table;
        EXPECT_FALSE(catalogueColumn(table, counts[table], SqlDialect::Other, true)) << table;
        EXPECT_FALSE(catalogueColumn(table, -1, SqlDialect::Other, true)) << table;
    }
    for (int table : {-1, 15, 63}) {
        EXPECT_EQ(catalogueColumnCount(table), 0);
        EXPECT_FALSE(catalogueColumn(table, 0, SqlDialect::Other, true));
        EXPECT_FALSE(catalogueTableName("SE", table));
    }
}

// Every expression reads its own table's aliases, so a column copied from the wrong table
// cannot join a table the list never named.
TEST(ListCatalogue, ExpressionsReadOnlyTheirTablesAliases)
{
    const char* aliases[kCatalogueTables] = {"p",  "pt", "ps",     "c", "l", "m",  "ph|pp", "pa|ppp",
                                             "i",  "t",  "t",      "ct", "bh", "ih", "ac"};
    for (int table = 0; table < kCatalogueTables; ++table) {
        const std::regex qualified(R"(([A-Za-z]+)\.[A-Za-z_])");
        const std::regex own(std::string("^(") + aliases[table] + ")$");
        for (int column = 0; column < catalogueColumnCount(table); ++column) {
            const std::string e = expressionOf(table, column);
            if (e == "NULL") continue;
            int names = 0;
            for (std::sregex_iterator it(e.begin(), e.end(), qualified), end; it != end; ++it, ++names)
                EXPECT_TRUE(std::regex_match((*it)[1].str(), own)) << table << "." << column << ": " << e;
            EXPECT_GT(names, 0) << table << "." << column << ": " << e;
        }
    }
}

TEST(ListCatalogue, NoPasswordAndUsersPersonalCodesAndRatesOnlyForAdministrators)
{
    for (int table : {kTableLeader, kTableMember}) {
        for (bool admin : {true, false}) {
            const auto password = catalogueColumn(table, 1, SqlDialect::PostgreSQL, admin);
            ASSERT_TRUE(password);
            EXPECT_EQ(password->expression.text, "NULL");
            EXPECT_EQ(password->swedish, " ");
            EXPECT_EQ(password->english, " ");
        }
        // Personal code, cost and price per hour: administrators only.
        for (const auto& [column, name] : {std::pair{15, "Personal_Code_Number"}, {22, "CostPerHour"}, {23, "PricePerHour"}}) {
            EXPECT_EQ(expressionOf(table, column, SqlDialect::PostgreSQL, false), "NULL") << table << "." << column;
            EXPECT_NE(expressionOf(table, column, SqlDialect::PostgreSQL, true).find(name), std::string::npos);
        }
    }
    // The project's, phase's and activity's rates are prices leaders set and read.
    EXPECT_EQ(expressionOf(kTableProject, 14, SqlDialect::PostgreSQL, false), "p.CostPerHour");
    EXPECT_EQ(expressionOf(kTableActivity, 8, SqlDialect::PostgreSQL, false), "ac.PricePerHour");
}

TEST(ListCatalogue, DialectsSpellTheConcatenationsTheirOwnWay)
{
    const struct {
        int table, column;
        SqlDialect dialect;
        const char* expression;
    } cases[] = {
        {0, 10, SqlDialect::SqlServer, "LTRIM(STR(p.ProjectID)+' - '+p.Project_Title)"},
        {0, 10, SqlDialect::Access, "LTRIM(STR(p.ProjectID)+' - '+p.Project_Title)"},
        {0, 10, SqlDialect::Oracle, "CONCAT( CONCAT( TO_CHAR(p.ProjectID), ' - ' ), p.Project_Title )"},
        {0, 10, SqlDialect::PostgreSQL, "TRIM(Leading ' ' from TO_CHAR(p.ProjectID,'999999999')) || ' - ' || p.Project_Title"},
        {4, 24, SqlDialect::PostgreSQL, "l.User_LName || ', ' || l.User_FName"},
        {5, 24, SqlDialect::Oracle, "CONCAT( CONCAT( m.User_LName , ', ' ), m.User_FName )"},
        {5, 24, SqlDialect::Other, "m.User_LName + ', ' + m.User_FName"},
        {0, 9, SqlDialect::PostgreSQL, "p.DescLanguage"},
    };
    for (const auto& c : cases) EXPECT_EQ(expressionOf(c.table, c.column, c.dialect), c.expression) << c.table << "." << c.column;
}

TEST(ListCatalogue, NamesByLanguageAndCodesByBits)
{
    EXPECT_EQ(*catalogueTableName("SE", 0), "Projekt");
    EXPECT_EQ(*catalogueTableName("UK", 14), "Activity");
    EXPECT_EQ(*catalogueTableName("se", 3), "Customer");  // only "SE" exactly is Swedish
    const auto activityCost = catalogueColumn(kTableActivity, 7, SqlDialect::PostgreSQL, true);
    EXPECT_EQ(catalogueColumnName(*activityCost, "SE"), "Timkostnad");
    EXPECT_EQ(catalogueColumnName(*activityCost, "UK"), "Cost per hour");
    EXPECT_EQ(catalogueColumnName(*catalogueColumn(3, 5, SqlDialect::Other, true), "SE"), "Bes\xF6ksAddress");

    const struct { int code, table, column; } codes[] = {{64, 0, 1}, {131, 3, 2}, {-1, 63, 0}, {-64, 0, -1}, {15, 15, 0}};
    for (const auto& c : codes) {
        EXPECT_EQ(columnCodeTable(c.code), c.table) << c.code;
        EXPECT_EQ(columnCodeColumn(c.code), c.column) << c.code;
    }
    EXPECT_TRUE(isConstantExpression("NULL"));
    EXPECT_TRUE(isConstantExpression("'x'"));
    EXPECT_FALSE(isConstantExpression("p.ProjectID"));
    EXPECT_TRUE(isSumExpression("sum(t.RegTime)"));
}

} // namespace
