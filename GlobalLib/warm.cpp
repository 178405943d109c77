#include "warm.h"

#include "datasource.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const std::string_view kWarmCrashAnswer = "Status: 500 Internal Server Error\n"
                                          "Content-type: text/plain\n\n"
                                          "The page failed while it was made. Nothing of it was shown; try again.\n";

namespace {

// The web server's SCGI headers are a few kilobytes; a header block above this is refused.
constexpr std::size_t kMaxScgiHeaderBytes = 256 * 1024;
// Requests served at once; the web server's own limit on connections is lower.
constexpr std::size_t kMaxChildren = 512;

bool allDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads exactly size bytes; false on an early end or an error.
bool readExactly(int fd, char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// "<length>:<block>," read byte by byte up to the colon, so that not one byte of the body
// after it is taken from the socket.
std::optional<std::string> readNetstring(int fd)
{
    std::string digits;
    char c = 0;
    while (true) {
        if (!readExactly(fd, &c, 1)) return std::nullopt;
        if (c == ':') break;
        if (c < '0' || c > '9' || digits.size() >= 7) return std::nullopt;
        digits += c;
    }
    if (digits.empty()) return std::nullopt;
    const std::size_t length = std::strtoul(digits.c_str(), nullptr, 10);
    if (length > kMaxScgiHeaderBytes) return std::nullopt;
    std::string block(length + 1, '\0');
    if (!readExactly(fd, block.data(), block.size()) || block.back() != ',') return std::nullopt;
    block.pop_back();
    return block;
}

// ---- The child's standard streams ------------------------------------------------------------
// Standard input ends after CONTENT_LENGTH bytes, as a CGI program's pipe does; standard output
// marks in the parent's shared page that the answer has begun, so that a crash after it is
// left as the web server got it.
struct ChildStreams {
    std::size_t bodyLeft = 0;
    volatile std::uint8_t* answerBegun = nullptr;
};
// The benchmark's memory figures on the log: VOR_WARM_REPORT=1 in the parent's environment,
// or between a SIGUSR1 and a SIGUSR2 to the parent.
bool reportMemory = false;
ChildStreams childStreams;

ssize_t readBody(void*, char* buffer, std::size_t size)
{
    const std::size_t want = std::min(size, childStreams.bodyLeft);
    if (want == 0) return 0;
    ssize_t n;
    do n = ::read(STDIN_FILENO, buffer, want);
    while (n < 0 && errno == EINTR);
    if (n > 0) childStreams.bodyLeft -= static_cast<std::size_t>(n);
    return n;
}

ssize_t writeAnswer(void*, const char* data, std::size_t size)
{
    if (size > 0) *childStreams.answerBegun = 1;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// What this request's process holds of its own (written or allocated since the fork), as it
// ends: the pages it still shares with the parent are not counted.
void reportPrivateMemory()
{
    std::FILE* smaps = std::fopen("/proc/self/smaps_rollup", "r");
    if (!smaps) return;
    char line[256];
    long privateKb = 0;
    while (std::fgets(line, sizeof(line), smaps)) {
        long kb = 0;
        if (std::sscanf(line, "Private_Clean: %ld kB", &kb) == 1 || std::sscanf(line, "Private_Dirty: %ld kB", &kb) == 1)
            privateKb += kb;
    }
    std::fclose(smaps);
    std::fprintf(stderr, "warm: report pid %d private-kb %ld\n", static_cast<int>(getpid()), privateKb);
}

[[noreturn]] void runChildRequest(int conn, volatile std::uint8_t* answerBegun, unsigned boundSeconds,
                                  int (*runChild)())
{
    alarm(boundSeconds);
    const std::optional<std::string> block = readNetstring(conn);
    const std::optional<ScgiHeaders> headers = block ? parseScgiHeaders(*block) : std::nullopt;
    if (!headers) _exit(2);
    // The request's environment only, as the web server gives a CGI program.
    clearenv();
    for (const auto& [name, value] : *headers) setenv(name.c_str(), value.c_str(), 1);
    childStreams.bodyLeft = std::strtoull(headers->front().second.c_str(), nullptr, 10);
    childStreams.answerBegun = answerBegun;
    dup2(conn, STDIN_FILENO);
    dup2(conn, STDOUT_FILENO);
    if (conn > STDERR_FILENO) close(conn);
    stdin = fopencookie(nullptr, "r", cookie_io_functions_t{readBody, nullptr, nullptr, nullptr});
    stdout = fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, writeAnswer, nullptr, nullptr});
    if (!stdin || !stdout) _exit(1);
    const int result = runChild();
    std::fflush(stdout);
    // The web server reads the answer to its end now, not when the parent has reaped us.
    shutdown(STDOUT_FILENO, SHUT_WR);
    if (reportMemory) reportPrivateMemory();
    // Ended without the libraries' own exit work (OpenSSL, GnuTLS, Kerberos and the C++
    // runtime freeing what the process drops anyway, each page it touches a copy of the
    // parent's): what must be handed back is registered with at_quick_exit.
    std::fflush(nullptr);
    std::quick_exit(result);
}

// ---- The parent ------------------------------------------------------------------------------
struct Child {
    pid_t pid;
    int conn;
    std::size_t slot;
};

// The parent and its other forking processes (forkers): each a copy of the parent made before
// any request, accepting on the same socket and forking its own requests' processes, so that
// forking (the most of what a parent does, in the kernel) runs on several cores at once.
struct Parent {
    std::string socketPath;
    ino_t socketInode = 0;
    int listenFd = -1;
    int signalFd = -1;
    sigset_t mask{};
    sigset_t savedMask{};
    volatile std::uint8_t* answerBegun = nullptr;  // one byte per slot, shared with the children
    std::vector<Child> children;
    std::vector<bool> slotUsed = std::vector<bool>(kMaxChildren, false);
    std::vector<pid_t> forkers;   // the parent's: its other forking processes
};

// Forking processes of a parent, with itself: VOR_WARM_FORKERS (1 to 16), by default one for
// every four cores.
unsigned forkingProcesses()
{
    const char* set = std::getenv("VOR_WARM_FORKERS");
    if (set && *set) {
        const long n = std::strtol(set, nullptr, 10);
        if (n >= 1 && n <= 16) return static_cast<unsigned>(n);
    }
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<unsigned>(std::clamp(cores / 4, 1L, 4L));
}

int makeSocket(Parent& p)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (p.socketPath.size() >= sizeof(address.sun_path)) {
        std::fprintf(stderr, "warm: socket path too long: %s\n", p.socketPath.c_str());
        return 1;
    }
    std::memcpy(address.sun_path, p.socketPath.c_str(), p.socketPath.size() + 1);
    // Not blocking: the forking processes wait on it together, and one that loses a
    // connection to another goes back to waiting instead of hanging in accept.
    p.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (p.listenFd < 0) return 1;
    // A socket left by a parent that was killed is replaced; only our own account may open ours.
    unlink(p.socketPath.c_str());
    const mode_t oldMask = umask(077);
    const int bound = bind(p.listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    umask(oldMask);
    struct stat st {};
    if (bound != 0 || listen(p.listenFd, 128) != 0 || stat(p.socketPath.c_str(), &st) != 0) {
        std::fprintf(stderr, "warm: cannot listen on %s: %s\n", p.socketPath.c_str(), std::strerror(errno));
        return 1;
    }
    p.socketInode = st.st_ino;
    return 0;
}

void stopAccepting(Parent& p)
{
    if (p.listenFd < 0) return;
    close(p.listenFd);
    p.listenFd = -1;
    for (pid_t forker : p.forkers) kill(forker, SIGTERM);
    // Only the socket this parent made: a parent started in its place may own the name by now.
    struct stat st {};
    if (stat(p.socketPath.c_str(), &st) == 0 && st.st_ino == p.socketInode) unlink(p.socketPath.c_str());
}

pid_t startForker(Parent& p, unsigned boundSeconds, int (*runChild)());

void reapChildren(Parent& p, unsigned boundSeconds, int (*runChild)())
{
    int status = 0;
    pid_t pid;
    rusage usage{};
    while ((pid = wait4(-1, &status, WNOHANG, &usage)) > 0) {
        const auto forker = std::find(p.forkers.begin(), p.forkers.end(), pid);
        if (forker != p.forkers.end()) {
            p.forkers.erase(forker);
            if (p.listenFd >= 0) {
                // Gone while the parent serves (it should not): another takes its place.
                std::fprintf(stderr, "warm: %s: forking process %d ended (status %d); starting another\n",
                             p.socketPath.c_str(), static_cast<int>(pid), status);
                if (const pid_t again = startForker(p, boundSeconds, runChild); again > 0) p.forkers.push_back(again);
            }
            continue;
        }
        const auto it = std::find_if(p.children.begin(), p.children.end(), [&](const Child& c) { return c.pid == pid; });
        if (it == p.children.end()) continue;
        // The peak counts the pages shared with this parent that the request touched.
        if (reportMemory)
            std::fprintf(stderr, "warm: report pid %d peak-kb %ld\n", static_cast<int>(pid), usage.ru_maxrss);
        if (WIFSIGNALED(status)) {
            const bool begun = p.answerBegun[it->slot] != 0;
            std::fprintf(stderr, "warm: %s: request process %d ended by signal %d%s\n", p.socketPath.c_str(),
                         static_cast<int>(pid), WTERMSIG(status), begun ? " after its answer began" : "");
            if (!begun) send(it->conn, kWarmCrashAnswer.data(), kWarmCrashAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        close(it->conn);
        p.slotUsed[it->slot] = false;
        p.children.erase(it);
    }
}

void acceptRequest(Parent& p, unsigned boundSeconds, int (*runChild)())
{
    // Another forking process may have taken it (EAGAIN): then nothing is waiting here.
    const int conn = accept4(p.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) return;
    const std::size_t slot =
        static_cast<std::size_t>(std::find(p.slotUsed.begin(), p.slotUsed.end(), false) - p.slotUsed.begin());
    p.answerBegun[slot] = 0;
    const pid_t pid = fork();
    if (pid == 0) {
        close(p.listenFd);
        close(p.signalFd);
        for (const Child& c : p.children) close(c.conn);
        signal(SIGPIPE, SIG_DFL);
        sigprocmask(SIG_SETMASK, &p.savedMask, nullptr);
        runChildRequest(conn, p.answerBegun + slot, boundSeconds, runChild);
    }
    if (pid < 0) {
        std::fprintf(stderr, "warm: fork: %s\n", std::strerror(errno));
        send(conn, kWarmCrashAnswer.data(), kWarmCrashAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        close(conn);
        return;
    }
    p.slotUsed[slot] = true;
    p.children.push_back(Child{pid, conn, slot});
}

} // namespace

std::optional<ScgiHeaders> parseScgiHeaders(std::string_view block)
{
    ScgiHeaders headers;
    while (!block.empty()) {
        const std::size_t nameEnd = block.find('\0');
        if (nameEnd == std::string_view::npos || nameEnd == 0) return std::nullopt;
        const std::size_t valueEnd = block.find('\0', nameEnd + 1);
        if (valueEnd == std::string_view::npos) return std::nullopt;
        headers.emplace_back(std::string(block.substr(0, nameEnd)),
                             std::string(block.substr(nameEnd + 1, valueEnd - nameEnd - 1)));
        block.remove_prefix(valueEnd + 1);
    }
    if (headers.empty() || headers.front().first != "CONTENT_LENGTH" || !allDigits(headers.front().second))
        return std::nullopt;
    return headers;
}

int warmUpDrivers()
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return 0;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_OV_ODBC3)), 0);
    int loaded = 0;
    SQLCHAR description[256];
    SQLCHAR attributes[4096];
    SQLSMALLINT descriptionLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env, direction, description, sizeof(description), &descriptionLength,
                                    attributes, sizeof(attributes), &attributesLength))) {
        direction = SQL_FETCH_NEXT;
        // "Key=value" pairs, each ended by a null byte (or a semicolon).
        std::string_view list(reinterpret_cast<const char*>(attributes),
                              std::min<std::size_t>(std::max<SQLSMALLINT>(attributesLength, 0), sizeof(attributes)));
        while (!list.empty()) {
            const std::size_t end = std::min(list.find('\0'), list.find(';'));
            const std::string_view pair = list.substr(0, end);
            list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
            constexpr std::string_view kDriver = "Driver=";
            if (pair.substr(0, kDriver.size()) != kDriver) continue;
            // Bound now, with every relocation of its libraries: the children share the pages.
            const std::string path(pair.substr(kDriver.size()));
            if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) ++loaded;
            else std::fprintf(stderr, "warm: cannot load the driver %s: %s\n", path.c_str(), dlerror());
        }
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    // The data sources' attributes, so that no request's process reads odbc.ini again.
    readDataSourcesAhead();
    rehearseConnections();
    return loaded;
}

namespace {

// Slots of its own for the answers begun, shared with its children only.
bool mapAnswerSlots(Parent& p)
{
    void* shared = mmap(nullptr, kMaxChildren, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return false;
    p.answerBegun = static_cast<volatile std::uint8_t*>(shared);
    return true;
}

// Accepts and forks until it stops accepting (SIGTERM, SIGINT, SIGHUP) and its children, and
// the parent's forking processes, have ended.
void serveLoop(Parent& p, unsigned boundSeconds, int (*runChild)())
{
    while (p.listenFd >= 0 || !p.children.empty() || !p.forkers.empty()) {
        pollfd fds[2] = {{p.signalFd, POLLIN, 0}, {p.listenFd, POLLIN, 0}};
        const bool accepting = p.listenFd >= 0 && p.children.size() < kMaxChildren;
        if (poll(fds, accepting ? 2 : 1, -1) < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            while (read(p.signalFd, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info))) {
                const int signo = static_cast<int>(info.ssi_signo);
                if (signo == SIGCHLD) {
                    reapChildren(p, boundSeconds, runChild);
                } else if (signo == SIGUSR1 || signo == SIGUSR2) {
                    // The memory reports on and off: the benchmark's memory phase only, as
                    // reading smaps_rollup costs a request a good part of a millisecond.
                    reportMemory = signo == SIGUSR1;
                    for (pid_t forker : p.forkers) kill(forker, signo);
                } else {
                    stopAccepting(p);  // SIGTERM, SIGINT, SIGHUP: finish what runs, take nothing new
                }
                pollfd more = {p.signalFd, POLLIN, 0};
                if (poll(&more, 1, 0) <= 0) break;
            }
            reapChildren(p, boundSeconds, runChild);
        }
        if (accepting && p.listenFd >= 0 && (fds[1].revents & POLLIN)) acceptRequest(p, boundSeconds, runChild);
    }
    stopAccepting(p);
}

// A copy of the parent that serves beside it: it ends when the parent tells it to (SIGTERM)
// or when the parent is gone, whatever ended it. Returns its process id, or 0 when none could
// be started (the parent then serves alone).
pid_t startForker(Parent& p, unsigned boundSeconds, int (*runChild)())
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "warm: fork of a forking process: %s\n", std::strerror(errno));
        return 0;
    }
    if (pid > 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // What is the parent's alone: its requests' connections, its slots, its forkers.
    for (const Child& c : p.children) close(c.conn);
    p.children.clear();
    p.slotUsed.assign(kMaxChildren, false);
    p.forkers.clear();
    munmap(const_cast<std::uint8_t*>(p.answerBegun), kMaxChildren);
    close(p.signalFd);
    p.signalFd = signalfd(-1, &p.mask, SFD_CLOEXEC);
    if (p.signalFd < 0 || !mapAnswerSlots(p)) _exit(1);
    if (getppid() != parent) stopAccepting(p);  // the parent ended before we could watch it
    serveLoop(p, boundSeconds, runChild);
    _exit(0);
}

} // namespace

int serveWarm(const std::string& socketPath, unsigned boundSeconds, int (*runChild)())
{
    Parent p;
    p.socketPath = socketPath;
    const char* report = std::getenv("VOR_WARM_REPORT");
    reportMemory = report && std::string_view(report) == "1";
    if (makeSocket(p) != 0) return 1;
    if (!mapAnswerSlots(p)) return 1;

    signal(SIGPIPE, SIG_IGN);
    sigemptyset(&p.mask);
    for (int s : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2}) sigaddset(&p.mask, s);
    sigprocmask(SIG_BLOCK, &p.mask, &p.savedMask);
    p.signalFd = signalfd(-1, &p.mask, SFD_CLOEXEC);
    if (p.signalFd < 0) return 1;

    for (unsigned i = 1; i < forkingProcesses(); ++i)
        if (const pid_t forker = startForker(p, boundSeconds, runChild); forker > 0) p.forkers.push_back(forker);
    serveLoop(p, boundSeconds, runChild);
    return 0;
}
