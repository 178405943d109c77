#include "config.h"
#include "request.h"
#include "session.h"

#include "cgirun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// A store folder, a working directory with or without config.ini, and a cookie text; all of
// them put back afterwards, since the lookup reads process-wide state.
class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        store_ = testsupport::makeTempDir();
        work_ = testsupport::makeTempDir();
        savedCwd_ = fs::current_path();
        fs::current_path(work_);
        if (const char* r = std::getenv("VOR_REGISTRY_DIR")) savedRegistry_ = r;
        setenv("VOR_REGISTRY_DIR", store_.c_str(), 1);
        savedCookie_ = cgiEnv.httpCookie;
        resetConfigSource();

        putValues("SOFTWARE/VOR/7/TIME", "MALLPATH /tpl7time/\nSERVER dsn7time\n");
        putValues("SOFTWARE/VOR/7", "MALLPATH /tpl7/\nLOGDIR /log7/\n");
        putValues("SOFTWARE/Branch/Main", "MALLPATH /branch/\n");
        putValues("SOFTWARE/Branch/Main/TIME", "LOGDIR /branchtime/\n");
        putValues("SOFTWARE/Branch", "LOGDIR /branchlog/\n");
    }

    void TearDown() override
    {
        fs::current_path(savedCwd_);
        if (savedRegistry_) setenv("VOR_REGISTRY_DIR", savedRegistry_->c_str(), 1);
        else unsetenv("VOR_REGISTRY_DIR");
        cgiEnv.httpCookie = savedCookie_;
        resetConfigSource();
    }

    void putValues(const std::string& folder, const std::string& content)
    {
        fs::create_directories(store_ + "/" + folder);
        testsupport::writeFile(store_ + "/" + folder + "/values.ini", content);
    }

    // nullptr: no config.ini at all.
    void setConfigIni(const char* content)
    {
        fs::remove(work_ + "/config.ini");
        if (content) testsupport::writeFile(work_ + "/config.ini", content);
    }

    // One lookup as a program makes it; `printed` gets what went to standard output.
    std::string lookup(const std::string& name, std::string& printed, std::size_t width = 256)
    {
        std::string value = "unset";
        testing::internal::CaptureStdout();
        getAppConfig(name, value, width);
        printed = testing::internal::GetCapturedStdout();
        return value;
    }

    std::string store_, work_;

private:
    fs::path savedCwd_;
    std::optional<std::string> savedRegistry_;
    std::string savedCookie_;
};

using ConfigLookup = ConfigFixture;

struct SourceCase {
    const char* what;
    const char* cookie;
    const char* configIni;  // nullptr: no file
    const char* name;
    const char* value;      // "unset": not found, target kept
    const char* keyPath;    // "": config.ini is the source
};

TEST_F(ConfigLookup, ChoosesTheSourceByCookieKeyNameAndKeyNameId)
{
    const SourceCase cases[] = {
        {"cookie reads under TIME", "KeyNameID=7; SessionID=abc", nullptr, "MALLPATH", "/tpl7time/", "SOFTWARE\\VOR\\7\\TIME"},
        {"cookie falls back to three components", "KeyNameID=7; SessionID=abc", nullptr, "LOGDIR", "/log7/", "SOFTWARE\\VOR\\7\\TIME"},
        {"cookie, value nowhere", "KeyNameID=7", nullptr, "HELPDIR", "unset", "SOFTWARE\\VOR\\7\\TIME"},
        {"a look-alike cookie name is another cookie", "XKeyNameID=7; KeyNameIDY=7", "SERVER filedsn\n", "SERVER", "filedsn", ""},
        {"the whole name after a look-alike", "XKeyNameID=99; KeyNameID=7", nullptr, "MALLPATH", "/tpl7time/", "SOFTWARE\\VOR\\7\\TIME"},
        {"cookie beats config.ini", "KeyNameID=7", "KeyName Branch\\Main\n", "MALLPATH", "/tpl7time/", "SOFTWARE\\VOR\\7\\TIME"},
        {"KeyName: that key only", "", "KeyName Branch\\Main\n", "MALLPATH", "/branch/", "SOFTWARE\\Branch\\Main"},
        {"KeyName: no TIME, no fallback", "", "KeyName Branch\\Main\n", "LOGDIR", "unset", "SOFTWARE\\Branch\\Main"},
        {"KeyName beats KeyNameID", "", "KeyNameID 7\nKeyName Branch\\Main\n", "MALLPATH", "/branch/", "SOFTWARE\\Branch\\Main"},
        {"KeyNameID: under TIME", "", "KeyNameID 7\n", "SERVER", "dsn7time", "SOFTWARE\\VOR\\7\\TIME"},
        {"KeyNameID: fallback", "", "KeyNameID 7\n", "LOGDIR", "/log7/", "SOFTWARE\\VOR\\7\\TIME"},
        {"no keys: config.ini", "", "SERVER filedsn\n", "SERVER", "filedsn", ""},
        {"last occurrence wins", "", "SERVER one\nserver two\n", "SERVER", "two", ""},
        {"missing key keeps target", "", "SERVER one\n", "LOGDIR", "unset", ""},
        // Hostile or stale cookies are ignored as if absent.
        {"cookie key not in store", "KeyNameID=99", "SERVER filedsn\n", "SERVER", "filedsn", ""},
        {"cookie climbing out", "KeyNameID=../7", "SERVER filedsn\n", "SERVER", "filedsn", ""},
        {"cookie with a separator", "KeyNameID=7\\TIME", "SERVER filedsn\n", "SERVER", "filedsn", ""},
        {"cookie empty", "KeyNameID=", "SERVER filedsn\n", "SERVER", "filedsn", ""},
        // Key path components from config.ini must be plain names: otherwise nothing is found.
        {"KeyName climbing out", "", "KeyName Branch\\..\\VOR\\7\n", "MALLPATH", "unset", "SOFTWARE\\Branch\\..\\VOR\\7"},
        {"KeyNameID with slash", "", "KeyNameID 7/TIME\n", "SERVER", "unset", "SOFTWARE\\VOR\\7/TIME\\TIME"},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetConfigSource();
        cgiEnv.httpCookie = c.cookie;
        setConfigIni(c.configIni);
        std::string printed;
        EXPECT_EQ(lookup(c.name, printed), c.value);
        EXPECT_EQ(printed, "");
        const bool registry = *c.keyPath != '\0';
        EXPECT_EQ(configSource.registryChosen, registry);
        EXPECT_EQ(configSource.fileChosen, !registry);
        EXPECT_EQ(configSource.keyPath, c.keyPath);
    }
}

TEST_F(ConfigLookup, MissingConfigIniPrintsThreeMessagesOnFirstLookupThenOne)
{
    const std::string message = "<H5>The file config.ini could not be opened</H5>\n";
    setConfigIni(nullptr);
    std::string printed;
    EXPECT_EQ(lookup("SERVER", printed), "unset");
    EXPECT_EQ(printed, message + message + message);
    EXPECT_EQ(lookup("LOGDIR", printed), "unset");
    EXPECT_EQ(printed, message);
}

TEST_F(ConfigLookup, FirstLookupFixesTheSourceForTheProcess)
{
    cgiEnv.httpCookie = "KeyNameID=7";
    setConfigIni("SERVER filedsn\n");
    std::string printed;
    EXPECT_EQ(lookup("SERVER", printed), "dsn7time");
    cgiEnv.httpCookie.clear();
    EXPECT_EQ(lookup("SERVER", printed), "dsn7time");

    resetConfigSource();
    EXPECT_EQ(lookup("SERVER", printed), "filedsn");
    putValues("SOFTWARE/VOR/8/TIME", "SERVER late\n");
    setConfigIni("SERVER filedsn\nKeyNameID 8\n");  // too late: config.ini was chosen
    EXPECT_EQ(lookup("SERVER", printed), "filedsn");
}

TEST_F(ConfigLookup, ValuesAreCutToTheTargetWidth)
{
    std::string printed;
    cgiEnv.httpCookie = "KeyNameID=7";
    EXPECT_EQ(lookup("MALLPATH", printed, 5), "/tpl");
    resetConfigSource();
    cgiEnv.httpCookie.clear();
    setConfigIni("MALLPATH /templates/\n");
    EXPECT_EQ(lookup("MALLPATH", printed, 5), "/tem");
}

struct CookieCase {
    const char* cookie;
    const char* name;
    std::size_t size;
    int result;
    const char* value;  // "keep" when the target is not written
};

TEST(Cookies, GetCookieValueMatchesWholeNames)
{
    const CookieCase cases[] = {
        {"KeyNameID=7; SessionID=abc", "KeyNameID", 50, 0, "7"},
        {"SessionID=abc; KeyNameID=12", "KeyNameID", 50, 0, "12"},
        {"XKeyNameIDY=5", "KeyNameID", 50, 4, "keep"},
        {"XKeyNameID=5; KeyNameID=6", "KeyNameID", 50, 0, "6"},
        {"KeyNameID=6; KeyNameID=5", "KeyNameID", 50, 0, "6"},  // the first of one name
        {"keynameid=5", "KeyNameID", 50, 4, "keep"},           // case-sensitive
        {"SessionID=abc", "KeyNameID", 50, 4, "keep"},
        {"", "KeyNameID", 50, 4, "keep"},
        {"KeyNameID=; a=1", "KeyNameID", 50, 3, "keep"},
        {"KeyNameID; a=1", "KeyNameID", 50, 4, "keep"},  // a part without '=' has no name
        {"a=KeyNameID=5", "KeyNameID", 50, 4, "keep"},
        {"KeyNameID= 7 ;x=1", "KeyNameID", 50, 0, "7"},
        {"KeyNameID=123456", "KeyNameID", 4, 0, "123"},
    };
    const std::string saved = cgiEnv.httpCookie;
    for (const CookieCase& c : cases) {
        SCOPED_TRACE(c.cookie);
        cgiEnv.httpCookie = c.cookie;
        std::string value = "keep";
        EXPECT_EQ(getCookieValue(c.name, value, c.size), c.result);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(cgiEnv.httpCookie, c.cookie);
    }
    cgiEnv.httpCookie = saved;
}

struct SessionCookieCase {
    const char* configIni;  // nullptr: no file
    const char* cookie;
    int result;
    const char* sessionId;  // "keep" when not set
};

TEST_F(ConfigFixture, SessionIdComesFromTheConfiguredCookie)
{
    const SessionCookieCase cases[] = {
        {nullptr, "KeyNameID=2; SessionID=AB12", 1, "AB12"},
        {"SERVER x\n", "SessionID=AB12; KeyNameID=2", 1, "AB12"},
        {"SessionIDName TSID\n", "SessionID=1; TSID=77", 1, "77"},
        {"SessionIDName TSID\n", "SessionID=1", 0, "keep"},
        {nullptr, "XSessionID=5", 0, "keep"},
        {nullptr, "XSessionID=5; fooSessionID=6; SessionIDx=7; SessionID=AB12", 1, "AB12"},
        {"SessionIDName TSID\n", "XTSID=1", 0, "keep"},
        {nullptr, "SessionID=", 1, ""},
        {nullptr, "SessionID=a b;c=d", 1, "a b"},
        {nullptr, "sessionid=5", 0, "keep"},
        {nullptr, "", 0, "keep"},
    };
    for (const SessionCookieCase& c : cases) {
        SCOPED_TRACE(c.cookie);
        setConfigIni(c.configIni);
        cgiEnv.httpCookie = c.cookie;
        SessionUser user;
        user.sessionId = "keep";
        testing::internal::CaptureStdout();
        EXPECT_EQ(getSessionIdFromCookie(user), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no message when config.ini is missing
        EXPECT_EQ(user.sessionId, c.sessionId);
    }
}

} // namespace
