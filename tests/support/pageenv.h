#pragma once
// A program of the system run against a test database, as the web server runs it: a working
// folder with config.ini, a signed-in demo user's session cookie, GET and urlencoded POST.
//
//   TestDatabase db;
//   ProgramEnv env(db);
//   std::string cookie = env.signIn("member");
//   CgiResult r = env.get("QZ_SignOff", "", cookie);
#include "cgirun.h"
#include "testdb.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Where post() and postRaw() say a request was sent and came from: the same origin, as a
// post of this application's own pages.
inline constexpr const char* kTestHost = "localhost:8080";
inline constexpr const char* kTestOrigin = "http://localhost:8080";
using EnvVars = std::vector<std::pair<std::string, std::string>>;

class ProgramEnv {
public:
    // Makes the working folder: config.ini (SERVER VOR, the test account, DEFAULTLANGUAGE
    // UK, LOGDIR, MALLPATH the repository's templates/, EXCELPATH, DOWNLOADKEYFILE, HELPDIR,
    // CGIPATH) and the folders and the download key file it names, and a fresh stamp of the
    // token sweep in LOGDIR (formtoken.h). `extraConfig` lines ("KEY value\n") are appended.
    explicit ProgramEnv(TestDatabase& db, const std::string& extraConfig = "");

    // Inserts a VOR_UserSessions row for the user with a fresh random id and returns the
    // cookie text "SessionID=<id>".
    std::string signIn(const std::string& userName);

    CgiResult get(const std::string& program, const std::string& query, const std::string& cookie = "",
                  const EnvVars& extraEnv = {}) const;
    // Posts come from this application's own pages (sameOriginHeaders) unless `extraEnv`
    // says otherwise (another HTTP_ORIGIN, or an empty one).
    CgiResult post(const std::string& program, const FormFields& fields, const std::string& cookie = "",
                   const EnvVars& extraEnv = {}) const;
    // A fresh one-time token of the session in `cookie` ("SessionID=<id>"), as a page of
    // this folder's installation prints it. post() and a urlencoded postRaw() add one to a
    // body that has no FormToken field.
    std::string formToken(const std::string& cookie) const;
    // A POST with a body of the caller's own (content type given).
    CgiResult postRaw(const std::string& program, const std::string& contentType, const std::string& body,
                      const std::string& cookie = "", const EnvVars& extraEnv = {}) const;

    const std::string& workDir() const { return workDir_; }
    const std::string& logDir() const { return logDir_; }      // with its trailing '/'
    const std::string& excelDir() const { return excelDir_; }  // with its trailing '/'
    const std::string& helpDir() const { return helpDir_; }    // with its trailing '/'
    const std::string& downloadKeyFile() const { return downloadKeyFile_; }
    // The SQL error log of this folder's programs (empty text when none was written).
    std::string sqlLog() const;
    // Replaces config.ini with the given content (for tests of odd configurations).
    void writeConfig(const std::string& content) const;
    std::string defaultConfig() const;

    // The program's path: build/bin/<name> (VOR_SignIn too), else build/testbin/<name>.
    static std::string programPath(const std::string& program);

private:
    CgiResult run(const std::string& program, EnvVars env, const std::string& body,
                  const std::string& cookie, const EnvVars& extraEnv) const;

    TestDatabase& db_;
    std::string workDir_;
    std::string logDir_;
    std::string excelDir_;
    std::string helpDir_;
    std::string downloadKeyFile_;
    std::string extraConfig_;
};

// The headers of a post from this application's own pages, as a browser sends them to the
// web server at localhost:8080.
EnvVars sameOriginHeaders();

// A session id as the sign-in program makes them: 30 random letters and digits.
std::string randomSessionId();

// The part of a CGI answer after the headers (after the first empty line), and the headers.
std::string cgiBody(const std::string& out);
std::string cgiHeaders(const std::string& out);

// The whole page a program answers a role that may not open it with: the text alone.
std::string accessTextAlonePage(const std::string& text);

} // namespace testsupport
