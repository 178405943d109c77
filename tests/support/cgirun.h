#pragma once
// Runs a program binary the way the web server runs a CGI program.
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct CgiRequest {
    std::string program;                                   // path of the binary
    std::vector<std::pair<std::string, std::string>> env;  // CGI variables; of the parent only PATH, ODBC*, locale and sanitizer settings pass
    std::string body;                                      // standard input; closed after it
    std::string workDir;                                   // working directory; empty: a fresh temp folder
};

struct CgiResult {
    std::string out;   // standard output, byte for byte
    std::string err;   // standard error
    int exitCode = 0;  // exit status (an exit code of -1 reads 255); 128+n when killed by signal n
};

CgiResult runCgi(const CgiRequest& req);

// build/bin/<name> and build/testbin/<name>.
std::string programBin(const std::string& name);
std::string testBin(const std::string& name);

// A fresh folder under /tmp, removed when the test process ends.
std::string makeTempDir();

// Small file helpers for fixtures.
void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// Held while a test sends many posts at once: such bursts, from tests that ctest runs in
// parallel, wait for each other (a lock on a file every test process shares), so that a
// machine loaded by them does not keep each connection waiting past its login timeout.
class BurstGate {
public:
    BurstGate();
    ~BurstGate();
    BurstGate(const BurstGate&) = delete;
    BurstGate& operator=(const BurstGate&) = delete;

private:
    int fd_ = -1;
};

// "a=b&c=d" from pairs, with form urlencoding of the values.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);

} // namespace testsupport
