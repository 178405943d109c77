// The tests' strict SIE reader refuses what accounting programs cannot read.
#include "sieread.h"

#include <gtest/gtest.h>

namespace {

using testsupport::readSie;
using testsupport::sieFaults;

const std::string kHead = "#FLAGGA 0\r\n#FORMAT PC8\r\n#SIETYP 4\r\n#FNAMN \"\x8Fkessons Pl\x86t\"\r\n";

std::string voucher(const std::string& ver, const std::string& transactions)
{
    return ver + "\r\n{\r\n" + transactions + "}\r\n";
}

TEST(SieReader, ReadsAGoodFile) {
    const std::string file =
        kHead + voucher("#VER A 7 20250331 \"Kund\" \"\"",
                        "#TRANS 3041 { \"1\" \"10001\" \"6\" \"1\" } -1063.13 \"\" \"\"\r\n"
                        "#TRANS 1510 {} 1063.13 \"\" \"To pay\"\r\n");
    EXPECT_EQ(sieFaults(file), "");
    const auto read = readSie(file);
    ASSERT_EQ(read.vouchers.size(), 1u);
    ASSERT_EQ(read.vouchers[0].transactions.size(), 2u);
    EXPECT_EQ(read.vouchers[0].transactions[0].objects[0].second, "10001");
    EXPECT_EQ(read.vouchers[0].transactions[0].ore, -106313);
}

TEST(SieReader, RefusesWhatReadersCannotTake) {
    const std::string good = "#TRANS 1510 {} 1.00 \"\" \"\"\r\n#TRANS 3041 {} -1.00 \"\" \"\"\r\n";
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"blanks inside a record", kHead + voucher("#VER A 7    00000 \"Kund\" \"\"", good)},
        {"an unbalanced voucher",
         kHead + voucher("#VER A 7 20250331 \"Kund\" \"\"", "#TRANS 1510 {} 1.01 \"\" \"\"\r\n#TRANS 3041 {} -1.00 \"\" \"\"\r\n")},
        {"Windows-1252 letters under #FORMAT PC8", "#FORMAT PC8\r\n#FNAMN \"\xC5kessons Pl\xE5t\"\r\n"},
        {"a bare line feed", "#FLAGGA 0\n"},
        {"an open quote", "#FNAMN \"AB\r\n"},
        {"an account that is no number", kHead + voucher("#VER A 7 20250331 \"K\" \"\"", "#TRANS {} 0.00 \"\" \"\"\r\n")},
        {"a voucher without its braces", kHead + "#VER A 7 20250331 \"K\" \"\"\r\n#TRANS 1510 {} 0.00 \"\" \"\"\r\n"},
    };
    for (const auto& c : cases) EXPECT_NE(sieFaults(c.file), "") << c.name;
}

} // namespace
