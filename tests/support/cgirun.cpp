#include "cgirun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

std::vector<std::string>& tempDirs()
{
    static std::vector<std::string> dirs;
    return dirs;
}

// Tests run programs and queries from several threads at once.
std::mutex tempDirsLock;

void removeTempDirs()
{
    if (std::getenv("VOR_KEEP_TEMP")) return;
    std::error_code ec;
    for (const auto& d : tempDirs()) fs::remove_all(d, ec);
}

} // namespace

std::string makeTempDir()
{
    // The list must exist before the exit handler is registered, so it outlives the handler.
    static std::once_flag once;
    std::call_once(once, [] {
        tempDirs();
        std::atexit(removeTempDirs);
    });
    std::string tmpl = "/tmp/vortest.XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        return "/tmp";
    }
    const std::lock_guard<std::mutex> lock(tempDirsLock);
    tempDirs().push_back(buf.data());
    return buf.data();
}

std::string programBin(const std::string& name) { return std::string(VOR_BIN_DIR) + "/" + name; }
std::string testBin(const std::string& name) { return std::string(VOR_TESTBIN_DIR) + "/" + name; }

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& path) { return fs::exists(path); }

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields)
{
    static const char* hex = "0123456789ABCDEF";
    auto enc = [](const std::string& s) {
        std::string o;
        for (unsigned char c : s) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') o.push_back(static_cast<char>(c));
            else if (c == ' ') o.push_back('+');
            else {
                o.push_back('%');
                o.push_back(hex[c >> 4]);
                o.push_back(hex[c & 15]);
            }
        }
        return o;
    };
    std::string out;
    for (const auto& [k, v] : fields) {
        if (!out.empty()) out.push_back('&');
        out += enc(k) + "=" + enc(v);
    }
    return out;
}

CgiResult runCgi(const CgiRequest& req)
{
    CgiResult result;
    std::string workDir = req.workDir.empty() ? makeTempDir() : req.workDir;

    std::vector<std::string> envStrings;
    for (const char* keep : {"PATH", "ODBCINI", "ODBCSYSINI", "VOR_REGISTRY_DIR", "TZ", "LANG", "LC_ALL", "ASAN_OPTIONS",
                             "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        bool overridden = false;
        for (const auto& [k, v] : req.env)
            if (k == keep) overridden = true;
        if (const char* v = std::getenv(keep); v && !overridden) envStrings.push_back(std::string(keep) + "=" + v);
    }
    for (const auto& [k, v] : req.env) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC)) {
        ADD_FAILURE() << "pipe failed";
        return result;
    }
    // Everything the child needs is made before the fork: the tests run programs from several
    // threads at once, and a child that allocates can hang on a lock another thread held at
    // the fork (the sanitizer build's allocator does). The child only calls what is safe there.
    std::string prog = req.program;
    char* argv[] = {prog.data(), nullptr};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        execve(prog.c_str(), argv, envp.data());
        _exit(127);
    }
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);

    // Feed standard input from a thread so that a program that prints before reading cannot block us.
    std::thread feeder([fd = inPipe[1], &body = req.body] {
        signal(SIGPIPE, SIG_IGN);
        std::size_t off = 0;
        while (off < body.size()) {
            ssize_t n = write(fd, body.data() + off, body.size() - off);
            if (n <= 0) break;
            off += static_cast<std::size_t>(n);
        }
        close(fd);
    });

    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
            }
        }
    }
    feeder.join();
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
    return result;
}

BurstGate::BurstGate()
{
    fd_ = ::open("/tmp/vor-test-bursts.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ >= 0)
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
}

BurstGate::~BurstGate()
{
    if (fd_ >= 0) ::close(fd_);
}

} // namespace testsupport
