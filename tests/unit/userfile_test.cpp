// The user import's file format and the names a new user may get.
#include "records/userfile.h"
#include "records/usernames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row as "name|role|first|last|address|country", rejected rows with a leading "!" and
// missing values as "?".
std::string describe(const UploadRow& row)
{
    auto value = [&](std::size_t i) { return row.columns[i].missing ? std::string("?") : row.columns[i].value; };
    return std::string(row.rejected ? "!" : "") + value(ufUserName) + "|" + value(ufUserRole) + "|" +
           value(ufFName) + "|" + value(ufLName) + "|" + value(ufAddress) + "|" + value(ufCountry);
}

} // namespace

TEST(UserFile, RowsFieldsAndCuts)
{
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> rows;
        int rejected;
    };
    const std::string full = "\tAddr\t111\tCity\tPh\tCell\tFax\tm@x\t1234\tSweden";
    const std::vector<Case> cases = {
        {"a header comment, then rows; CRLF line ends", "#UserName\tPassWord\r\nann\tpw\tMEMBER\tAnn\tAlm\r\nbo\tpw\t2\tBo\tEk\r\n",
         {"ann|MEMBER|Ann|Alm||", "bo|2|Bo|Ek||"}, 0},
        {"an empty row ends the file", "ann\tpw\t1\tAnn\tAlm\n\nbo\tpw\t2\tBo\tEk\n", {"ann|1|Ann|Alm||"}, 0},
        {"an empty CRLF row ends the file too", "ann\tpw\t1\tAnn\tAlm\r\n\r\nbo\tpw\t2\tBo\tEk\r\n", {"ann|1|Ann|Alm||"}, 0},
        {"the last row without a line break", "ann\tpw\t1\tAnn\tAlm" + full, {"ann|1|Ann|Alm|Addr|Sweden"}, 0},
        {"a # field takes no column", "ann\tpw\t#note\t1\tAnn\tAlm\tAddr", {"ann|1|Ann|Alm|Addr|"}, 0},
        {"fields beyond the 14th are ignored", "ann\tpw\t1\tAnn\tAlm" + full + "\textra", {"ann|1|Ann|Alm|Addr|Sweden"}, 0},
        {"a name cut to 15 characters", "abcdefghijklmnopqrst\tpw\t1\tAnn\tAlm", {"abcdefghijklmno|1|Ann|Alm||"}, 0},
        {"values cut, not trimmed", "ann\tpw\tMEMBER    x\t Ann \tAlm", {"ann|MEMBER    | Ann |Alm||"}, 0},
        {"a missing last name rejects the row", "ann\tpw\t1\tAnn\n", {"!ann|1|Ann|?||"}, 1},
        {"two tabs leave a required column empty", "ann\tpw\t\tAnn\tAlm\n", {"!ann|?|Ann|Alm||"}, 1},
        {"a name that is no user name", "a/b\tpw\t1\tAnn\tAlm\nX\tpw\t1\tAnn\tAlm\n", {"!?|1|Ann|Alm||", "!?|1|Ann|Alm||"}, 2},
        {"an empty file", "", {}, 0},
    };
    for (const Case& c : cases) {
        int rejected = 0;
        std::vector<std::string> rows;
        for (const UploadRow& row : readUserFile(c.file, rejected)) rows.push_back(describe(row));
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(rejected, c.rejected) << c.what;
    }
}

// A password is taken whole up to the longest the sign-in takes; a longer one is never cut
// into another password: its row is rejected, and says which row of the file it was.
TEST(UserFile, PasswordsAreTakenWholeOrTheRowIsRejected)
{
    struct Case {
        std::size_t length;
        bool rejected;
    };
    for (const Case c : {Case{15, false}, Case{16, false}, Case{40, false}, Case{256, false}, Case{257, true}}) {
        const std::string password(c.length, 'p');
        int rejected = 0;
        const std::vector<UploadRow> rows = readUserFile("#head\nann\t" + password + "\t3\tAnn\tAlm\n", rejected);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].rejected, c.rejected) << c.length;
        EXPECT_EQ(rows[0].columns[ufPassWord].tooLong, c.rejected) << c.length;
        EXPECT_EQ(rows[0].columns[ufPassWord].value, password) << c.length;
        EXPECT_EQ(rows[0].line, 2u);
        EXPECT_EQ(rejected, c.rejected ? 1 : 0);
    }
}

TEST(UserFile, RoleWordsAreComparedExactly)
{
    struct Case {
        const char* word;
        int role;
    };
    for (const Case c : {Case{"ADM", 1}, Case{"ADMIN", 1}, Case{"1", 1}, Case{"LEADER", 2}, Case{"2", 2},
                         Case{"MEMBER", 3}, Case{"3", 3}, Case{"member", 99}, Case{"Admin", 99}, Case{"", 99},
                         Case{"ADMIN ", 99}, Case{"4", 99}})
        EXPECT_EQ(roleFromWord(c.word), c.role) << c.word;
}

TEST(UserNames, NewNamesArePlainAndShort)
{
    struct Case {
        std::string name;
        bool allowed;
    };
    for (const Case& c : {Case{"anna", true}, Case{"a.b_c-d9", true}, Case{"\xC5sa", true},
                          Case{std::string(15, 'a'), true}, Case{std::string(16, 'a'), false}, Case{"", false},
                          Case{"X", false}, Case{"x", true}, Case{".", false}, Case{"..", false}, Case{"a/b", false},
                          Case{"a b", false}, Case{"O'Neil", false}, Case{"a\xD7" "b", false}, Case{"a%", false}})
        EXPECT_EQ(isNewUserName(c.name), c.allowed) << c.name;
}
