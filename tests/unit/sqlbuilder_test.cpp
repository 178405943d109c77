#include "sqlbuilder.h"

#include "commalocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

TEST(SqlBuilder, TextIsQuotedWithApostrophesDoubled)
{
    struct Case {
        std::string_view in;
        const char* sql;
    } cases[] = {
        {"Volvo", "'Volvo'"},
        {"", "''"},
        {"O'Brien", "'O''Brien'"},
        {"'; DROP TABLE QZ_Project; --", "'''; DROP TABLE QZ_Project; --'"},
        {"''", "''''''"},
        {"a\\'b", "'a\\''b'"},            // a backslash is an ordinary byte
        {"50%_off", "'50%_off'"},         // wildcards stay wildcards
        {"r\xE4ksm\xF6rg\xE5s", "'r\xE4ksm\xF6rg\xE5s'"},  // Windows-1252 bytes pass untouched
    };
    for (const auto& c : cases) {
        SqlPiece p = text(c.in);
        EXPECT_TRUE(p.valid()) << c.in;
        EXPECT_EQ(p.sql(), c.sql);
    }
}

TEST(SqlBuilder, TextWithNulByteRefusesTheStatement)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM QZ_Users WHERE UserName = " << text(std::string_view("ab\0c", 4));
    EXPECT_FALSE(sql.valid());
    EXPECT_NE(sql.error().find("NUL"), std::string::npos);
}

TEST(SqlBuilder, BuildsStatementsFromLiteralsAndTypedValues)
{
    SqlBuilder sql;
    sql << "UPDATE QZ_Project SET State = " << num(2) << " WHERE ProjectID = " << num(-17L);
    EXPECT_TRUE(sql.valid());
    EXPECT_EQ(sql.str(), "UPDATE QZ_Project SET State = 2 WHERE ProjectID = -17");

    SqlBuilder big;
    big << num(std::numeric_limits<std::int64_t>::min()) << " " << num(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(big.str(), "-9223372036854775808 18446744073709551615");

    SqlBuilder cond("AND State IN (");
    cond << num(1) << "," << num(2) << ")";
    SqlBuilder whole("SELECT ProjectID FROM QZ_Project WHERE ProjectID > 0 ");
    whole << cond;
    EXPECT_EQ(whole.str(), "SELECT ProjectID FROM QZ_Project WHERE ProjectID > 0 AND State IN (1,2)");
}

TEST(SqlBuilder, AmountsUseADecimalPointEvenUnderACommaLocale)
{
    struct Case {
        double value;
        int decimals;
        const char* sql;
    } cases[] = {
        {1234.5, 6, "1234.500000"},
        {1234.5, 2, "1234.50"},
        {-0.125, 2, "-0.12"},  // round half to even on the exact binary value, as printf does
        {2.675, 2, "2.67"},    // 2.675 is 2.67499999... in binary
        {1e15, 0, "1000000000000000"},
        {0.0, 6, "0.000000"},
    };
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = testsupport::switchToCommaLocale();
    if (comma) {
        ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    }
    for (const auto& c : cases) {
        SqlPiece p = amount(c.value, c.decimals);
        EXPECT_TRUE(p.valid());
        EXPECT_EQ(p.sql(), c.sql);
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!comma) GTEST_SKIP() << "no comma locale could be made; checked in the C locale only";
}

TEST(SqlBuilder, AmountRefusesInfinityAndNaN)
{
    EXPECT_FALSE(amount(std::numeric_limits<double>::infinity()).valid());
    EXPECT_FALSE(amount(std::nan("")).valid());
    SqlBuilder sql;
    sql << "UPDATE QZ_Project SET Price = " << amount(std::nan("")) << " WHERE ProjectID = " << num(1);
    EXPECT_FALSE(sql.valid());
}

TEST(SqlBuilder, DatesComeOnlyFromTheStrictParser)
{
    std::optional<IsoDate> day = parseIsoDate("2004-02-29");
    ASSERT_TRUE(day);
    EXPECT_EQ(date(*day).sql(), "'2004-02-29'");
    std::optional<IsoDate> moment = parseIsoDateTime("2004-05-06 13:45:00");
    ASSERT_TRUE(moment);
    EXPECT_EQ(date(*moment).sql(), "'2004-05-06 13:45:00'");
    for (const char* bad : {"2003-02-29", "2004-5-6", "2004-05-06'--", "06/05/2004", "2004-05-06 24:00:00", ""})
        EXPECT_FALSE(parseIsoDateOrDateTime(bad)) << bad;
}

TEST(SqlBuilder, IdentifiersOnlyFromTheGivenList)
{
    const std::string columns[] = {"Company", "City"};
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {
        {"Company", true},
        {"City", true},
        {"company", false},
        {"Company; DELETE FROM QZ_Customers", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ident(c.name, columns).valid(), c.accepted) << c.name;
        EXPECT_EQ(ident(c.name, {"Company", "City"}).valid(), c.accepted) << c.name;
    }
    EXPECT_EQ(ident("a.Project_Title", {"a.Project_Title"}).sql(), "a.Project_Title");
    // Even a listed name must look like a name.
    EXPECT_FALSE(ident("x y", {"x y"}).valid());

    SqlBuilder sql;
    sql << "SELECT CustomerID FROM QZ_Customers ORDER BY " << ident("Phone) --", columns);
    EXPECT_FALSE(sql.valid());
}

TEST(SqlBuilder, FirstRefusalIsKept)
{
    SqlBuilder sql;
    sql << "SELECT " << ident("nope", {"yes"}) << " WHERE x = " << text(std::string_view("\0", 1));
    EXPECT_FALSE(sql.valid());
    EXPECT_NE(sql.error().find("nope"), std::string::npos);
    sql.clear();
    EXPECT_TRUE(sql.valid());
    EXPECT_TRUE(sql.empty());
}

} // namespace

// The literal's constructor runs at compile time only, so whatever a program computes at
// run time cannot become SQL text. A const array that is not constexpr does not compile
// either (its bytes cannot be read constantly): tests/compile/ holds that case.
namespace literal_checks {
constexpr char constexprArray[] = "SELECT 1";
static_assert(std::is_constructible_v<SqlLiteral, const char (&)[9]>, "a string literal is a literal");
static_assert(!std::is_constructible_v<SqlLiteral, std::string>, "a std::string is refused");
static_assert(!std::is_constructible_v<SqlLiteral, std::string_view>, "a string_view is refused");
static_assert(!std::is_constructible_v<SqlLiteral, const char*>, "a const char* is refused");
static_assert(!std::is_constructible_v<SqlLiteral, char*>, "a char* is refused");
static_assert(!std::is_constructible_v<SqlLiteral, char (&)[9]>, "a mutable array is refused");
static_assert(!std::is_convertible_v<char (&)[9], SqlLiteral>, "a mutable array does not convert");
template <class T>
concept Appendable = requires(SqlBuilder sql, T value) { sql << value; };
static_assert(Appendable<const char (&)[9]>, "a literal can be appended");
static_assert(!Appendable<char (&)[9]>, "a mutable array cannot be appended");
static_assert(!Appendable<std::string>, "a std::string cannot be appended");
static_assert(!Appendable<const char*>, "a pointer cannot be appended");
static_assert(SqlLiteral(constexprArray).text.size() == 8, "a constexpr array is read whole");
} // namespace literal_checks

TEST(SqlBuilder, LiteralsKeepTheirWholeText)
{
    constexpr SqlLiteral literal("SELECT 'a' FROM t");
    static_assert(literal.text == "SELECT 'a' FROM t");
    SqlBuilder sql;
    sql << "SELECT " << literal_checks::constexprArray;
    EXPECT_EQ(sql.str(), "SELECT SELECT 1");
}
