#include "liblog.h"

#include "cgirun.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Everything after the clock and the local time of a logged line.
std::string messageOf(const std::string& line)
{
    const std::regex stamp("^( {0,7}[0-9]{1,8}|99999999)\\t\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\t");
    std::smatch m;
    if (!std::regex_search(line, m, stamp)) return "<no stamp: " + line + ">";
    return line.substr(static_cast<std::size_t>(m.length(0)));
}

TEST(LibraryLog, FormatTakesOneConversionPerArgument)
{
    struct Case {
        std::string_view format;
        std::vector<LogArg> args;
        const char* message;
    } cases[] = {
        {"plain", {}, "plain"},
        {"%s=%d", {std::string("n"), 42LL}, "n=42"},
        {"%S %D %I %i", {std::string("up"), 1LL, 2LL, -3LL}, "up 1 2 -3"},
        {"%c%C", {'a', 'B'}, "aB"},
        {"%x %X", {255LL, 255LL}, "ff FF"},
        {"%x", {-1LL}, "ffffffff"},
        {"%f|%F", {1.5, 2.0}, "1.500000|2.000000"},
        {"100%% sure", {}, "100% sure"},
        {"%5d", {7LL}, "5d"},            // no widths: "%5" writes "5", then "d" as it stands
        {"%q", {}, "q"},
        {"%s and %s", {std::string("one")}, "one and "},  // a missing argument writes nothing
    };
    for (const Case& c : cases) {
        std::string dir = testsupport::makeTempDir();
        std::string file = dir + "/logfile.log";
        int bytes = appendLogArgs(file, c.format, c.args);
        std::string written = testsupport::readFile(file);
        ASSERT_FALSE(written.empty()) << c.format;
        EXPECT_EQ(written.back(), '\n');
        EXPECT_EQ(bytes, static_cast<int>(written.size()) - 1) << c.format;
        EXPECT_EQ(messageOf(written.substr(0, written.size() - 1)), c.message) << c.format;
    }
}

TEST(LibraryLog, LinesAreAppended)
{
    std::string file = testsupport::makeTempDir() + "/logfile.log";
    EXPECT_GT(appendLog(file, "%s", "first"), 0);
    EXPECT_EQ(logSqlFailure(file, "session.cpp", 57, "SELECT 1"), 1);
    std::string text = testsupport::readFile(file);
    std::size_t nl = text.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_EQ(messageOf(text.substr(0, nl)), "first");
    std::string second = messageOf(text.substr(nl + 1, text.size() - nl - 2));
    EXPECT_TRUE(std::regex_match(second, std::regex("\\d+\\tsession\\.cpp \\( 57 \\): SELECT 1"))) << second;
}

TEST(LibraryLog, UnopenableFileDropsTheLineAfterRetrying)
{
    EXPECT_EQ(appendLog("", "%s", "x"), 0);
    std::string file = testsupport::makeTempDir() + "/no/such/folder/logfile.log";
    EXPECT_EQ(logSqlFailure(file, "session.cpp", 1, "SELECT 1"), 0);
    EXPECT_FALSE(testsupport::fileExists(file));
}

} // namespace
