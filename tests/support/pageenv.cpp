#include "pageenv.h"

#include "money/download.h"
#include "request/formtoken.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

namespace testsupport {

namespace fs = std::filesystem;

std::string randomSessionId()
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
    std::string id;
    for (int i = 0; i < 30; ++i) id.push_back(kAlphabet[pick(device)]);
    return id;
}

std::string cgiBody(const std::string& out)
{
    std::size_t end = out.find("\n\n");
    return end == std::string::npos ? std::string() : out.substr(end + 2);
}

std::string cgiHeaders(const std::string& out)
{
    std::size_t end = out.find("\n\n");
    return end == std::string::npos ? out : out.substr(0, end + 2);
}

std::string accessTextAlonePage(const std::string& text)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"></head>\n<body>\n<p class=\"error\">" + text +
           "</p>\n</body></html>\n";
}

ProgramEnv::ProgramEnv(TestDatabase& db, const std::string& extraConfig)
    : db_(db), workDir_(makeTempDir()), extraConfig_(extraConfig)
{
    logDir_ = workDir_ + "/log/";
    excelDir_ = workDir_ + "/excelfiles/";
    helpDir_ = workDir_ + "/help/";
    downloadKeyFile_ = workDir_ + "/keys/download.key";
    fs::create_directories(logDir_);
    fs::create_directories(excelDir_);
    fs::create_directories(helpDir_);
    fs::create_directories(workDir_ + "/keys");
    // Each folder its own key, as each installation has.
    writeFile(downloadKeyFile_, randomSessionId() + randomSessionId() + "\n");
    writeConfig(defaultConfig());
    // The login check's sweep of ended sessions' tokens has just run, as far as the programs
    // can tell: it runs once a minute, and a test counts only its own requests' statements.
    // The tests of the sweep age this stamp.
    writeFile(logDir_ + kTokenSweepStamp, "");
}

std::string ProgramEnv::defaultConfig() const
{
    return std::string("SERVER VOR\n") + "LOGIN " + TestDatabase::login() + "\n" + "PWD " + TestDatabase::password() +
           "\n" + "DEFAULTLANGUAGE UK\n" + "LOGDIR " + logDir_ + "\n" + "MALLPATH " VOR_SOURCE_DIR "/templates/\n" +
           "EXCELPATH " + excelDir_ + "\n" + "DOWNLOADKEYFILE " + downloadKeyFile_ + "\n" + "HELPDIR " + helpDir_ +
           "\n" + "CGIPATH /time/cgi/\n" +
           "APPVERSION 1.0\n" + "SessionIDName SessionID\n" + extraConfig_;
}

void ProgramEnv::writeConfig(const std::string& content) const
{
    writeFile(workDir_ + "/config.ini", content);
}

std::string ProgramEnv::sqlLog() const
{
    std::string path = logDir_ + "QZ_sqllog.log";
    return fileExists(path) ? readFile(path) : std::string();
}

std::string ProgramEnv::programPath(const std::string& program)
{
    std::string path = programBin(program);
    return fileExists(path) ? path : testBin(program);
}

std::string ProgramEnv::signIn(const std::string& userName)
{
    std::string id = randomSessionId();
    std::string quoted;
    for (char c : userName) {
        quoted.push_back(c);
        if (c == '\'') quoted.push_back('\'');
    }
    db_.exec("INSERT INTO VOR_UserSessions (SessionID, UserName) VALUES ('" + id + "', '" + quoted + "');");
    return "SessionID=" + id;
}

CgiResult ProgramEnv::run(const std::string& program, EnvVars env, const std::string& body,
                          const std::string& cookie, const EnvVars& extraEnv) const
{
    env.emplace_back("ODBCINI", db_.odbcIni());
    env.emplace_back("SCRIPT_NAME", "/time/cgi/" + program + ".exe");
    env.emplace_back("SERVER_NAME", "127.0.0.1");
    env.emplace_back("HTTP_USER_AGENT", "Mozilla/5.0 (X11; Linux x86_64) Firefox/115.0");
    if (!cookie.empty()) env.emplace_back("HTTP_COOKIE", cookie);
    for (const auto& [k, v] : extraEnv) {
        bool replaced = false;
        for (auto& e : env)
            if (e.first == k) { e.second = v; replaced = true; }
        if (!replaced) env.emplace_back(k, v);
    }
    return runCgi({programPath(program), env, body, workDir_});
}

CgiResult ProgramEnv::get(const std::string& program, const std::string& query, const std::string& cookie,
                          const EnvVars& extraEnv) const
{
    return run(program, {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}}, "", cookie, extraEnv);
}

CgiResult ProgramEnv::post(const std::string& program, const FormFields& fields, const std::string& cookie,
                           const EnvVars& extraEnv) const
{
    return postRaw(program, "application/x-www-form-urlencoded", formEncode(fields), cookie, extraEnv);
}

namespace {

// The value of `name` in a urlencoded body, still encoded; nothing when absent.
std::optional<std::string> encodedField(const std::string& body, const std::string& name)
{
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        if (pair.substr(0, eq) == name) return eq == std::string::npos ? std::string() : pair.substr(eq + 1);
        start = end + 1;
    }
    return std::nullopt;
}

// The session id of a cookie text ("SessionID=<id>", maybe among other cookies).
std::string sessionIdOf(const std::string& cookieText)
{
    const std::string name = "SessionID=";
    std::size_t at = cookieText.find(name);
    if (at == std::string::npos) return {};
    at += name.size();
    const std::size_t end = cookieText.find(';', at);
    return cookieText.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

} // namespace

std::string ProgramEnv::formToken(const std::string& cookie) const
{
    const std::optional<std::string> key = readDownloadKey(downloadKeyFile_);
    if (!key) return {};
    return makeFormToken(*key, sessionIdOf(cookie)).value_or(std::string());
}

CgiResult ProgramEnv::postRaw(const std::string& program, const std::string& contentType, const std::string& body,
                              const std::string& cookie, const EnvVars& extraEnv) const
{
    // A post carries the one-time token its page printed; a test that sends one of its own
    // (or an empty one) keeps it.
    if (contentType == "application/x-www-form-urlencoded" && !encodedField(body, "FormToken")) {
        const std::string token = sessionIdOf(cookie).empty() ? std::string() : formToken(cookie);
        if (!token.empty())
            return postRaw(program, contentType, body + (body.empty() ? "" : "&") + "FormToken=" + token, cookie, extraEnv);
    }
    EnvVars env = {{"REQUEST_METHOD", "POST"}, {"CONTENT_TYPE", contentType}, {"CONTENT_LENGTH", std::to_string(body.size())}};
    for (auto& header : sameOriginHeaders()) env.push_back(std::move(header));
    return run(program, env, body, cookie, extraEnv);
}

// A post as this application's own pages send it: from the origin it is sent to. A test of a
// foreign post replaces HTTP_ORIGIN (or HTTP_HOST) through extraEnv.
EnvVars sameOriginHeaders()
{
    return {{"HTTP_HOST", kTestHost}, {"HTTP_ORIGIN", kTestOrigin}};
}

} // namespace testsupport
