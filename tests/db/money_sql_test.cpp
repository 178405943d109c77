// The line amount in SQL (sqlLineOre) is the server's rule to the öre, on the doubles that the
// line columns hold: in 64-bit integers and, for lines too large for them, in decimals; and
// the amount each line keeps in the schema (LineOre) is the same.
#include "dialect.h"
#include "money/money.h"
#include "testdb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using testsupport::TestDatabase;

namespace {

TEST(MoneySql, RoundingInTheDatabaseIsTheRule)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    TestDatabase db;
    // The line cases of the shared table, and halves just beside the decimal half.
    std::string insert = "INSERT INTO QZ_Invoice_Line (InvoiceNumber, LinePos, LineType, Amount, Price) VALUES ";
    std::vector<std::pair<std::string, std::string>> factors = {
        {"0.125", "1"}, {"-0.125", "1"}, {"0.00005", "100"}, {"3", "0.335"}, {"1024.10", "0.25"}, {"0.1", "0.15"},
        {"-0.00004", "1"}, {"0.00005", "-1"}, {"-2.5", "-0.0002"}, {"0", "-7"},
        // beside and beyond the bounds of the integer sums
        {"99999.9999", "99999.9999"}, {"123456.7891", "99999.5"}, {"-2000000000.5", "3.3333"},
        {"0.0001", "1500000000.00005"}, {"-987654321.1234", "-12.3456"}};
    std::ifstream file(VOR_SOURCE_DIR "/tests/data/money_cases.tsv");
    ASSERT_TRUE(file);
    for (std::string row; std::getline(file, row);) {
        std::stringstream in(row);
        std::string kind, amount, price;
        std::getline(in, kind, '\t');
        std::getline(in, amount, '\t');
        std::getline(in, price, '\t');
        if (kind == "line") factors.push_back({amount, price});
    }
    std::string expected, negated;
    for (std::size_t i = 0; i < factors.size(); ++i) {
        insert += (i ? ", (" : "(") + std::string("1, ") + std::to_string(i + 1) + ", 4, " + factors[i].first + ", " +
                  factors[i].second + ")";
        const Ore ore = lineAmountOre(std::strtod(factors[i].first.c_str(), nullptr),
                                      std::strtod(factors[i].second.c_str(), nullptr));
        expected += (i ? "\n" : "") + std::to_string(ore);
        negated += (i ? "\n" : "") + std::to_string(lineAmountOre(std::strtod(factors[i].first.c_str(), nullptr),
                                                                    -std::strtod(factors[i].second.c_str(), nullptr)));
    }
    db.exec(insert + ";");
    const SqlPiece ore = sqlLineOre("PostgreSQL", "l");
    ASSERT_TRUE(ore.valid());
    EXPECT_EQ(db.query("SELECT " + ore.sql() + " FROM QZ_Invoice_Line l WHERE InvoiceNumber = 1 ORDER BY LinePos"),
              expected);
    // The amount the line keeps (what the journals sum) is the same rule, on every case.
    const SqlPiece kept = sqlInvoiceLineOre("PostgreSQL", "l");
    ASSERT_TRUE(kept.valid());
    EXPECT_EQ(db.query("SELECT " + kept.sql() + " FROM QZ_Invoice_Line l WHERE InvoiceNumber = 1 ORDER BY LinePos"),
              expected);
    // A changed factor changes it with the row.
    db.exec("UPDATE QZ_Invoice_Line SET Price = -Price WHERE InvoiceNumber = 1;");
    EXPECT_EQ(db.query("SELECT " + kept.sql() + " FROM QZ_Invoice_Line l WHERE InvoiceNumber = 1 ORDER BY LinePos"),
              negated);
}

} // namespace
