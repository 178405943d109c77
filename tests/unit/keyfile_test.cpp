#include "keyfile.h"

#include "cgirun.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    const char* key;
    bool found;
    const char* value;
};

TEST(KeyFile, ReadsKeysByTheFormatRules)
{
    const Case cases[] = {
        {"SERVER timedsn\n", "SERVER", true, "timedsn"},
        {"LOGDIR  C:\\logs\\\n", "LOGDIR", true, "C:\\logs\\"},
        {"SERVER=timedsn\n", "SERVER", false, ""},                // one word, defines nothing
        {"SERVER one\nserver two\n", "SERVER", true, "two"},      // last one wins, case ignored
        {"* SERVER old\n", "SERVER", false, ""},                  // a comment
        {"# SERVER old\n", "SERVER", true, "old"},                // "#" is skipped by itself
        {"PWD", "PWD", true, ""},                                 // last line, no line feed
        {"PWD\nSERVER x\n", "PWD", true, ""},                     // line feed right after the key
        {"LOGIN\tsa\tx\n", "LOGIN", true, "sa\tx"},               // a tab inside the value belongs to it
        {"A b SERVER c\n", "SERVER", true, "c"},                  // a key after another key's value
        {"1SERVER v\n", "SERVER", true, "v"},                     // a digit is skipped, the letter starts a word
        {"SERVERX v\n", "SERVER", false, ""},
    };
    for (const Case& c : cases) {
        std::string value = "unchanged";
        bool found = readKeyFromText(c.text, c.key, value);
        EXPECT_EQ(found, c.found) << c.text;
        EXPECT_EQ(value, c.found ? std::string(c.value) : std::string("unchanged")) << c.text;
    }
}

TEST(KeyFile, FileReaderDropsCarriageReturnBeforeLineFeedAndCutsToWidth)
{
    std::string dir = testsupport::makeTempDir();
    testsupport::writeFile(dir + "/config.ini", "SERVER timedsn\r\nMALLPATH abcdefghij\r\n");
    std::string v;
    EXPECT_EQ(readConfigFile(dir + "/config.ini", "SERVER", v), 1);
    EXPECT_EQ(v, "timedsn");
    EXPECT_EQ(readConfigFile(dir + "/config.ini", "MALLPATH", v, 5), 1);
    EXPECT_EQ(v, "abcd");
    std::string missing = "keep";
    EXPECT_EQ(readConfigFile(dir + "/none.ini", "SERVER", missing), 0);
    EXPECT_EQ(missing, "keep");
}

TEST(KeyFile, LongWordsAreCutNeverOverflow)
{
    std::string text = "KEY " + std::string(500, 'v') + "\n";
    std::string v;
    ASSERT_TRUE(readKeyFromText(text, "KEY", v));
    EXPECT_EQ(v.size(), kKeyFileWordMax);
}

} // namespace
