#include "keyfile.h"

#include "cgirun.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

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

TEST(KeyFile, AFileRewrittenOrRemovedIsReadAgain)
{
    const std::string dir = testsupport::makeTempDir();
    const std::string file = dir + "/config.ini";
    // Written long ago: its text is kept after the first read.
    testsupport::writeFile(file, "SERVER one\n");
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
    std::string v;
    EXPECT_EQ(readConfigFile(file, "SERVER", v), 1);
    EXPECT_EQ(v, "one");
    // Rewritten in place with a text of the same size, in the same moment twice over.
    for (const char* text : {"SERVER two\n", "SERVER six\n"}) {
        testsupport::writeFile(file, text);
        EXPECT_EQ(readConfigFile(file, "SERVER", v), 1);
        EXPECT_EQ(v, std::string(text).substr(7, 3));
    }
    // Another file put in its place with the old time again.
    testsupport::writeFile(dir + "/next.ini", "SERVER ten\n");
    ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/next.ini").c_str(), old, 0), 0);
    ASSERT_EQ(std::rename((dir + "/next.ini").c_str(), file.c_str()), 0);
    EXPECT_EQ(readConfigFile(file, "SERVER", v), 1);
    EXPECT_EQ(v, "ten");
    ASSERT_EQ(std::remove(file.c_str()), 0);
    std::string gone = "keep";
    EXPECT_EQ(readConfigFile(file, "SERVER", gone), 0);
    EXPECT_EQ(gone, "keep");
}

TEST(KeyFile, LongWordsAreCutNeverOverflow)
{
    std::string text = "KEY " + std::string(500, 'v') + "\n";
    std::string v;
    ASSERT_TRUE(readKeyFromText(text, "KEY", v));
    EXPECT_EQ(v.size(), kKeyFileWordMax);
}

} // namespace
