// The request runtime run as the web server runs it, through the echo test program.
#include "cgirun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::CgiRequest;
using testsupport::CgiResult;
using testsupport::fileExists;
using testsupport::makeTempDir;
using testsupport::readFile;
using testsupport::runCgi;
using testsupport::testBin;
using testsupport::writeFile;

namespace {

// The runtime writes exactly this header before any output. Tests compare the whole of stdout, so
// one extra or missing byte fails them.
const std::string kHeader = "Content-type: text/html\n\n";
const std::string kBoundary = "----WebKitFormBoundaryRt9";

using Env = std::vector<std::pair<std::string, std::string>>;

// Sends a GET to rt_echo with no body and no working directory.
CgiResult get(const std::string& query)
{
    return runCgi({testBin("rt_echo"), {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}}, "", ""});
}

// A contentLength of -1 means the real body size is used. Passing another value lets a case claim
// more bytes than it sends. The extra variables are appended after the three defaults.
CgiResult post(const std::string& contentType, const std::string& body, Env extra = {},
               const std::string& workDir = "", int contentLength = -1)
{
    Env env = {{"REQUEST_METHOD", "POST"},
               {"CONTENT_TYPE", contentType},
               {"CONTENT_LENGTH", std::to_string(contentLength >= 0 ? contentLength : static_cast<int>(body.size()))}};
    env.insert(env.end(), extra.begin(), extra.end());
    return runCgi({testBin("rt_echo"), env, body, workDir});
}

std::string multipartType() { return "multipart/form-data; boundary=" + kBoundary; }

// Parts use CRLF line endings, as the runtime's multipart parser expects. Only file parts also
// carry a Content-Type line.
std::string textPart(const std::string& name, const std::string& value)
{
    return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

std::string filePart(const std::string& name, const std::string& fileName, const std::string& data)
{
    return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileName +
           "\"\r\nContent-Type: text/plain\r\n\r\n" + data + "\r\n";
}

// The final boundary has two trailing dashes, which ends the multipart body.
std::string closing() { return "--" + kBoundary + "--\r\n"; }

// A working directory whose CgiUpload.ini points at an empty upload folder "up/".
std::string uploadWorkDir(const std::string& extraSettings = "")
{
    // The temporary directory is passed to post() as the working directory.
    std::string dir = makeTempDir();
    fs::create_directory(dir + "/up");
    writeFile(dir + "/CgiUpload.ini", "UPLOAD_PATH up/\n" + extraSettings);
    return dir;
}

TEST(Runtime, GetEchoesQueryFieldsAfterTheExactHeader)
{
    // Example: "x+y" decodes to "x y" and "%C3%A5" to the two bytes C3 A5. The repeated "a" is
    // echoed twice, in the order sent.
    CgiResult r = get("a=1&b=x+y&c=%C3%A5&a=2");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kHeader + "a=1\nb=x y\nc=\xC3\xA5\na=2\n");
}

TEST(Runtime, GetWithEmptyQueryRunsThePageWithNoFields)
{
    CgiResult r = get("");
    EXPECT_EQ(r.exitCode, 0);
    // With an empty query the page still runs, but it prints only the header.
    EXPECT_EQ(r.out, kHeader);
}

TEST(Runtime, UrlencodedPostIsParsedWhateverTheLetterCase)
{
    // Both the method and the content type are given in mixed or lower case. The length 17 is the
    // exact size of the body.
    for (const char* method : {"POST", "post"}) {
        CgiResult r = runCgi({testBin("rt_echo"),
                              {{"REQUEST_METHOD", method},
                               {"CONTENT_TYPE", "Application/x-www-form-urlencoded"},
                               {"CONTENT_LENGTH", "17"}},
                              "Action=Save&Day=3",
                              ""});
        EXPECT_EQ(r.exitCode, 0) << method;
        EXPECT_EQ(r.out, kHeader + "Action=Save\nDay=3\n") << method;
    }
}

TEST(Runtime, RequestsThatGetNoFields)
{
    struct Case {
        const char* what;
        Env env;
        std::string body;
    };
    // Each case reaches the page with no fields, yet still exits 0 and prints the header. Note
    // that a charset parameter is enough to keep a urlencoded body from being parsed.
    const std::vector<Case> cases = {
        {"urlencoded with a charset",
         {{"REQUEST_METHOD", "POST"},
          {"CONTENT_TYPE", "application/x-www-form-urlencoded; charset=UTF-8"},
          {"CONTENT_LENGTH", "3"}},
         "a=1"},
        {"other content type", {{"REQUEST_METHOD", "POST"}, {"CONTENT_TYPE", "text/plain"}, {"CONTENT_LENGTH", "3"}},
         "a=1"},
        {"other method", {{"REQUEST_METHOD", "PUT"}, {"QUERY_STRING", "a=1"}}, ""},
        {"negative length",
         {{"REQUEST_METHOD", "POST"},
          {"CONTENT_TYPE", "application/x-www-form-urlencoded"},
          {"CONTENT_LENGTH", "-3"}},
         "a=1"},
        {"absurd length",
         {{"REQUEST_METHOD", "POST"},
          {"CONTENT_TYPE", "application/x-www-form-urlencoded"},
          {"CONTENT_LENGTH", "99999999999"}},
         "a=1"},
        {"no method", {}, ""},
    };
    for (const Case& c : cases) {
        CgiResult r = runCgi({testBin("rt_echo"), c.env, c.body, ""});
        EXPECT_EQ(r.exitCode, 0) << c.what;
        EXPECT_EQ(r.out, kHeader) << c.what;
    }
}

TEST(Runtime, FailedParseEndsWithMinusOneAndNoOutput)
{
    const std::string good = textPart("a", "1") + closing();
    struct Case {
        const char* what;
        std::string contentType;
        std::string body;
        int contentLength;
    };
    // Two cases claim more bytes than they send: 20 against a 7-byte body, and the multipart
    // body's size plus one. The other two break the multipart syntax, with LF-only lines or a part
    // without a name.
    const std::vector<Case> cases = {
        {"urlencoded body shorter than its length", "application/x-www-form-urlencoded", "a=1&b=2", 20},
        {"multipart body shorter than its length", multipartType(), good, static_cast<int>(good.size()) + 1},
        {"multipart boundary line without carriage return", multipartType(),
         "--" + kBoundary + "\nContent-Disposition: form-data; name=\"a\"\n\n1\n", -1},
        {"multipart part without a name", multipartType(),
         "--" + kBoundary + "\r\nContent-Disposition: form-data\r\n\r\n1\r\n" + closing(), -1},
    };
    for (const Case& c : cases) {
        CgiResult r = post(c.contentType, c.body, {}, "", c.contentLength);
        // Exit status 255 is how an exit code of -1 shows up, since only its low 8 bits reach the
        // caller. Output must be empty, not even the header.
        EXPECT_EQ(r.exitCode, 255) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
    }
}

TEST(Runtime, UpperCaseMultipartTypeIsParsed)
{
    // RT_ECHO_UPLOADS=0 runs the program without uploads. The text field's embedded CRLF is kept
    // verbatim.
    CgiResult r = post("MULTIPART/FORM-DATA; boundary=" + kBoundary,
                       textPart("Action", "UploadUsers") + textPart("Note", "a\r\nb") + closing(),
                       {{"RT_ECHO_UPLOADS", "0"}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kHeader + "Action=UploadUsers\nNote=a\r\nb\n");
}

TEST(Runtime, UploadIsStoredUnderTheNextFreeNumber)
{
    std::string dir = uploadWorkDir();
    // Upload1.dat already exists, so the upload must go to Upload2.dat and leave the old file as
    // it was. The client's Windows-style path is echoed unchanged, with status 0.
    writeFile(dir + "/up/Upload1.dat", "old");
    std::string body = textPart("Action", "UploadUsers") + filePart("userFile", "C:\\temp\\users.txt", "anna\t1\r\n") +
                       closing();
    CgiResult r = post(multipartType(), body, {}, dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kHeader + "Action=UploadUsers\nuserFile=C:\\temp\\users.txt [type=text/plain stored=Upload2.dat status=0]\n");
    EXPECT_EQ(readFile(dir + "/up/Upload2.dat"), "anna\t1\r\n");
    EXPECT_EQ(readFile(dir + "/up/Upload1.dat"), "old");
}

TEST(Runtime, ProgramThatTakesNoUploadsDiscardsFileParts)
{
    std::string dir = uploadWorkDir();
    // A program that takes no uploads still echoes the file part, with an empty stored name and
    // status 4. Nothing is written to the folder.
    CgiResult r = post(multipartType(), filePart("userFile", "users.txt", "data") + closing(), {{"RT_ECHO_UPLOADS", "0"}},
                       dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kHeader + "userFile=users.txt [type=text/plain stored= status=4]\n");
    EXPECT_TRUE(fs::is_empty(dir + "/up"));
}

TEST(Runtime, TooLargeRequestStoresNoFile)
{
    // A 200-byte file against UPLOAD_MAX_SIZE 100 gives status 3 and stores nothing. The text
    // field before it is still parsed.
    std::string dir = uploadWorkDir("UPLOAD_MAX_SIZE 100\n");
    CgiResult r = post(multipartType(), textPart("a", "1") + filePart("f", "users.txt", std::string(200, 'x')) + closing(),
                       {}, dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kHeader + "a=1\nf=users.txt [type=text/plain stored= status=3]\n");
    EXPECT_TRUE(fs::is_empty(dir + "/up"));
}

// With UPLOAD_KEEP_EXT the file is stored as Upload1.txt. With RT_ECHO_USER_IMPORT set, the same
// setting is overridden and it becomes Upload1.dat.
TEST(Runtime, UserImportRulesIgnoreKeepExtension)
{
    std::string body = filePart("userFile", "users.txt", "data") + closing();
    std::string dir = uploadWorkDir("UPLOAD_KEEP_EXT 1\n");
    CgiResult r = post(multipartType(), body, {}, dir);
    EXPECT_EQ(r.out, kHeader + "userFile=users.txt [type=text/plain stored=Upload1.txt status=0]\n");

    dir = uploadWorkDir("UPLOAD_KEEP_EXT 1\n");
    r = post(multipartType(), body, {{"RT_ECHO_USER_IMPORT", "1"}}, dir);
    EXPECT_EQ(r.out, kHeader + "userFile=users.txt [type=text/plain stored=Upload1.dat status=0]\n");
    EXPECT_TRUE(fileExists(dir + "/up/Upload1.dat"));
}

} // namespace
