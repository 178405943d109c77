#include "registry.h"

#include "cgirun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = testsupport::makeTempDir();
        if (const char* r = std::getenv("VOR_REGISTRY_DIR")) saved_ = r;
        setenv("VOR_REGISTRY_DIR", root_.c_str(), 1);
    }
    void TearDown() override
    {
        if (saved_) setenv("VOR_REGISTRY_DIR", saved_->c_str(), 1);
        else unsetenv("VOR_REGISTRY_DIR");
    }
    void putValues(const std::string& folder, const std::string& content)
    {
        fs::create_directories(root_ + "/" + folder);
        testsupport::writeFile(root_ + "/" + folder + "/values.ini", content);
    }
    std::string root_;

private:
    std::optional<std::string> saved_;
};

TEST(RegistryNames, OnlyPlainNamesAreKeyComponents)
{
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {
        {"7", true}, {"TIME", true}, {"Branch_1-b", true}, {"", false}, {".", false}, {"..", false},
        {"a/b", false}, {"a\\b", false}, {"a b", false}, {"a.b", false}, {"\xF6", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isPlainKeyName(c.name), c.plain) << c.name;
}

TEST_F(RegistryStore, KeyPathsMapToFoldersBelowTheRoot)
{
    struct Case {
        const char* keyPath;
        const char* folder;  // nullptr: refused
    } cases[] = {
        {"SOFTWARE\\VOR\\7\\TIME", "/SOFTWARE/VOR/7/TIME"},
        {"SOFTWARE", "/SOFTWARE"},
        {"SOFTWARE\\..\\etc", nullptr},
        {"SOFTWARE\\VOR\\", nullptr},
        {"\\SOFTWARE", nullptr},
        {"SOFTWARE\\\\VOR", nullptr},
        {"SOFTWARE/VOR", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::string> folder = registryFolder(c.keyPath);
        if (c.folder) {
            ASSERT_TRUE(folder.has_value()) << c.keyPath;
            EXPECT_EQ(*folder, root_ + c.folder);
        } else {
            EXPECT_FALSE(folder.has_value()) << c.keyPath;
        }
    }
}

TEST_F(RegistryStore, ReadsNamedValuesOfAKey)
{
    putValues("SOFTWARE/VOR/7/TIME", "SERVER timedsn\r\nMALLPATH /srv/templates/\r\n");
    putValues("SOFTWARE/VOR/8", "");
    struct Case {
        const char* key;
        const char* name;
        std::size_t width;
        int result;
        const char* value;
    } cases[] = {
        {"SOFTWARE\\VOR\\7\\TIME", "SERVER", 256, 1, "timedsn"},
        {"SOFTWARE\\VOR\\7\\TIME", "server", 256, 1, "timedsn"},  // value names ignore case
        {"SOFTWARE\\VOR\\7\\TIME", "MALLPATH", 5, 1, "/srv"},
        {"SOFTWARE\\VOR\\7\\TIME", "LOGDIR", 256, 0, "keep"},
        {"SOFTWARE\\VOR\\7", "SERVER", 256, 0, "keep"},           // a key without values.ini
        {"SOFTWARE\\VOR\\8", "SERVER", 256, 0, "keep"},
        {"SOFTWARE\\VOR\\9", "SERVER", 256, 0, "keep"},
        {"SOFTWARE\\VOR\\7\\..\\7\\TIME", "SERVER", 256, 0, "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.name);
        std::string value = "keep";
        EXPECT_EQ(readRegistryString(c.key, c.name, value, c.width), c.result);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_TRUE(registryKeyExists("SOFTWARE\\VOR\\7"));
    EXPECT_FALSE(registryKeyExists("SOFTWARE\\VOR\\9"));
}

TEST_F(RegistryStore, SampleBranchReadsAsDocumented)
{
    setenv("VOR_REGISTRY_DIR", VOR_SOURCE_DIR "/registry", 1);
    std::string server, logdir, pwd = "none";
    EXPECT_EQ(readRegistryString("SOFTWARE\\VOR\\7\\TIME", "SERVER", server, 256), 1);
    EXPECT_EQ(server, "VOR");
    EXPECT_EQ(readRegistryString("SOFTWARE\\VOR\\7", "LOGDIR", logdir, 256), 1);
    EXPECT_EQ(logdir, "/var/lib/vor/log/");
    EXPECT_EQ(readRegistryString("SOFTWARE\\VOR\\7\\TIME", "PWD", pwd, 256), 0);  // never in the sample
}

} // namespace
