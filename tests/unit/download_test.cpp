// The download folder of a session and files written into it.
#include "money/download.h"

#include "cgirun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const std::string kKey = "0123456789abcdef0123456789abcdef";
const std::string kSession = "Abc123sessionidXyz789";

// The names in a folder, hidden ones included.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void setChanged(const std::string& path, std::time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class Download : public ::testing::Test {
protected:
    std::string root_ = testsupport::makeTempDir() + "/";

    DownloadFolder open(const std::string& session = kSession, const std::string& key = kKey,
                        std::time_t now = std::time(nullptr))
    {
        std::optional<DownloadFolder> folder = openDownloadFolder(root_, key, session, now);
        EXPECT_TRUE(folder.has_value());
        return folder.value_or(DownloadFolder{});
    }
};

TEST_F(Download, ASessionKeepsItsFolderAndOtherSessionsOrKeysGetOthers)
{
    const DownloadFolder first = open();
    const DownloadFolder again = open();
    EXPECT_EQ(first.path, again.path);
    EXPECT_EQ(first.path, root_ + first.name + "/");
    EXPECT_EQ(first.name.size(), kDownloadFolderNameLength);
    EXPECT_TRUE(fs::is_directory(first.path));
    EXPECT_EQ(first.link("Fakt.si"), "../excelfiles/" + first.name + "/Fakt.si");
    // A user name's letters beyond ASCII travel percent-encoded, as their Windows-1252 bytes.
    EXPECT_EQ(first.link("\xE5sa.xls"), "../excelfiles/" + first.name + "/%E5sa.xls");
    EXPECT_EQ(first.relativeLink("\xC5ke_report.xls"), first.name + "/%C5ke_report.xls");

    EXPECT_NE(open("Abc123sessionidXyz780").name, first.name);
    EXPECT_NE(open(kSession, "another key of this installation..").name, first.name);
    // Neither the session id nor its plain hash names the folder.
    EXPECT_EQ(first.name.find(kSession), std::string::npos);
    EXPECT_EQ(first.name, downloadFolderName(kKey, kSession));
    // The name a folder has always had for this key and session: files offered before an
    // update stay where their links point.
    EXPECT_EQ(first.name, "e1bbf33f68ecd7b681967555f2bab84f");
}

TEST_F(Download, NoFolderWithoutAKeyOrForAnIdThatNoSessionHas)
{
    EXPECT_FALSE(openDownloadFolder(root_, "short key", kSession));
    EXPECT_FALSE(openDownloadFolder(root_, kKey, ""));
    EXPECT_FALSE(openDownloadFolder(root_, kKey, "../../etc"));
    EXPECT_FALSE(openDownloadFolder(root_ + "missing/", kKey, kSession));
    EXPECT_FALSE(openDownloadFolder("", kKey, kSession));
    EXPECT_EQ(namesIn(root_), std::vector<std::string>{});
}

TEST_F(Download, TheKeyIsTheKeyFilesFirstLine)
{
    const std::string file = root_ + "download.key";
    EXPECT_FALSE(readDownloadKey(file));  // no file
    testsupport::writeFile(file, "  " + kKey + " \r\nsecond line\n");
    EXPECT_EQ(readDownloadKey(file), kKey);
    testsupport::writeFile(file, kKey.substr(1) + "\n");
    EXPECT_FALSE(readDownloadKey(file));  // too short to be a secret
}

TEST_F(Download, FoldersUntouchedForADayAreRemovedAndNothingElse)
{
    const std::time_t now = std::time(nullptr);
    const DownloadFolder stale = open("StaleSession1", kKey, now);
    const DownloadFolder fresh = open("FreshSession1", kKey, now);
    testsupport::writeFile(stale.path + "old.xls", "x");
    setChanged(stale.path, now - kDownloadFolderLifetime - 60);
    setChanged(fresh.path, now - kDownloadFolderLifetime + 60);
    fs::create_directory(root_ + "not-a-download-folder");
    setChanged(root_ + "not-a-download-folder", now - 10 * kDownloadFolderLifetime);

    const DownloadFolder mine = open(kSession, kKey, now);
    EXPECT_FALSE(fs::exists(stale.path));
    EXPECT_TRUE(fs::exists(fresh.path));
    EXPECT_TRUE(fs::exists(root_ + "not-a-download-folder"));

    // A session's own folder counts as used whenever it is opened, however old.
    setChanged(mine.path, now - 2 * kDownloadFolderLifetime);
    open(kSession, kKey, now);
    EXPECT_TRUE(fs::exists(mine.path));
}

TEST_F(Download, EveryLineEndBecomesOneCrLf)
{
    const DownloadFolder folder = open();
    const struct {
        std::vector<std::string> writes;
        std::string file;
    } cases[] = {
        {{"x\n\ny"}, "x\r\n\r\ny"},
        {{"\r\r\n\n"}, "\r\n\r\n\r\n"},
        {{"a\r", "", "\nb"}, "a\r\nb"},
        {{"a\r", "b", "\n"}, "a\r\nb\r\n"},
        {{"a\r", "\n\r\nb\n"}, "a\r\n\r\nb\r\n"},
        {{"\n", "no end"}, "\r\nno end"},
        {{""}, ""},
    };
    for (const auto& c : cases) {
        {
            DownloadFile file(folder, "lines.txt");
            for (const std::string& bytes : c.writes) file.write(bytes);
            ASSERT_TRUE(file.commit());
        }
        EXPECT_EQ(testsupport::readFile(folder.path + "lines.txt"), c.file);
    }
}

// A long write goes out in pieces: a CR LF or a line of text across a piece's end stays whole.
TEST_F(Download, ALongWriteKeepsItsLineEndsWhereverTheyFall)
{
    const DownloadFolder folder = open();
    for (const std::size_t before : {65534u, 65535u, 65536u, 200000u}) {
        const std::string text(before, 'a');
        {
            DownloadFile file(folder, "long.txt");
            file.write(text + "\r\nx\n\r" + text + "\n");
            ASSERT_TRUE(file.commit());
        }
        EXPECT_EQ(testsupport::readFile(folder.path + "long.txt"), text + "\r\nx\r\n\r\n" + text + "\r\n") << before;
    }
}

TEST_F(Download, AFileAppearsOnlyWhenCompleteWithCrLfLineEnds)
{
    const DownloadFolder folder = open();
    {
        DownloadFile file(folder, "report.xls");
        ASSERT_TRUE(file.isOpen());
        file.write("a\tb\nc\r\nd\re");
        file.write("\r");
        file.write("\nlast\n");
        // Written so far, but not under the name a link gives.
        EXPECT_FALSE(fs::exists(folder.path + "report.xls"));
        ASSERT_EQ(namesIn(folder.path).size(), 1u);
        EXPECT_EQ(namesIn(folder.path)[0][0], '.');
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(testsupport::readFile(folder.path + "report.xls"), "a\tb\r\nc\r\nd\r\ne\r\nlast\r\n");
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"report.xls"});
}

TEST_F(Download, AnExportThatStopsKeepsThePreviousFileAndLeavesNoTemporaryFile)
{
    const DownloadFolder folder = open();
    testsupport::writeFile(folder.path + "lon.si", "previous\r\n");
    {
        DownloadFile file(folder, "lon.si");
        file.write("half of a new file");
    }  // no commit: the export failed part-way
    EXPECT_EQ(testsupport::readFile(folder.path + "lon.si"), "previous\r\n");
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"lon.si"});
}

TEST_F(Download, AWriteThatFailsKeepsThePreviousFile)
{
    const DownloadFolder folder = open();
    testsupport::writeFile(folder.path + "Fakt.si", "previous\r\n");
    // A file size limit makes the writes fail as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    bool committed = true;
    {
        DownloadFile file(folder, "Fakt.si");
        ASSERT_TRUE(file.isOpen());
        struct rlimit small = saved;
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        for (int i = 0; i < 1000; ++i) file.write("a line of the export that is long enough\n");
        committed = file.commit();
        ::setrlimit(RLIMIT_FSIZE, &saved);
    }
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(committed);
    EXPECT_EQ(testsupport::readFile(folder.path + "Fakt.si"), "previous\r\n");
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"Fakt.si"});
}

TEST_F(Download, OnlyPlainFileNamesAreOpened)
{
    const DownloadFolder folder = open();
    for (const char* name : {"../escape.xls", "a/b.xls", "", ".", "..", "r\xD7" "d.xls"}) {
        DownloadFile file(folder, name);
        EXPECT_FALSE(file.isOpen()) << name;
        file.write("dropped");  // nothing to write to, and no crash
        EXPECT_FALSE(file.commit()) << name;
    }
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{});
    EXPECT_EQ(namesIn(root_), std::vector<std::string>{folder.name});
}

} // namespace
