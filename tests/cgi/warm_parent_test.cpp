// A program's warm parent (--serve SOCKET SECONDS) run as the run command runs it, reached over
// SCGI as the web server reaches it, through the echo test program.
#include "cgirun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using testsupport::makeTempDir;
using testsupport::runCgi;
using testsupport::testBin;

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;
using Clock = std::chrono::steady_clock;

constexpr const char* kCrashAnswer = "Status: 500 Internal Server Error\n";

class WarmParent {
public:
    explicit WarmParent(const std::string& boundSeconds)
    {
        socket_ = makeTempDir() + "/rt_echo.sock";
        const std::string bin = testBin("rt_echo");
        char* argv[] = {const_cast<char*>(bin.c_str()), const_cast<char*>("--serve"), socket_.data(),
                        const_cast<char*>(boundSeconds.c_str()), nullptr};
        char* envp[] = {nullptr};
        if (posix_spawn(&pid_, bin.c_str(), nullptr, nullptr, argv, envp) != 0) pid_ = -1;
        for (int i = 0; i < 100 && !std::filesystem::exists(socket_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~WarmParent()
    {
        if (pid_ > 0 && kill(pid_, SIGKILL) == 0) waitpid(pid_, nullptr, 0);
    }
    const std::string& socket() const { return socket_; }
    pid_t pid() const { return pid_; }

    // Waits for the parent to end; its exit status, or -1 when it runs after the wait.
    int waitEnd(std::chrono::seconds wait)
    {
        const auto until = Clock::now() + wait;
        do {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (Clock::now() < until);
        return -1;
    }

private:
    std::string socket_;
    pid_t pid_ = -1;
};

int connectTo(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string netstringOf(const Env& env, std::size_t bodyLength)
{
    std::string block = "CONTENT_LENGTH" + std::string(1, '\0') + std::to_string(bodyLength) + '\0' + "SCGI" + '\0' + "1" + '\0';
    for (const auto& [name, value] : env) block += name + '\0' + value + '\0';
    return std::to_string(block.size()) + ":" + block + ",";
}

// Sends the request as lighttpd does and reads the answer to its end; "(refused)" when the
// socket takes no connection.
std::string scgi(const std::string& socketPath, const std::string& raw)
{
    const int fd = connectTo(socketPath);
    if (fd < 0) return "(refused)";
    send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) > 0) answer.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return answer;
}

std::string scgi(const std::string& socketPath, const Env& env, const std::string& body = "")
{
    return scgi(socketPath, netstringOf(env, body.size()) + body);
}

Env getEnv(const std::string& query) { return {{"GATEWAY_INTERFACE", "CGI/1.1"}, {"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}}; }

TEST(WarmParent, AnswersAsTheCgiProgramDoes)
{
    WarmParent parent("5");
    struct Case {
        Env env;
        std::string body;
    } cases[] = {
        {getEnv("a=1&b=%F6r"), ""},
        {{{"GATEWAY_INTERFACE", "CGI/1.1"}, {"REQUEST_METHOD", "POST"}, {"CONTENT_TYPE", "application/x-www-form-urlencoded"}},
         "Name=x+y&Text=" + std::string(100000, 'z')},
    };
    for (const Case& c : cases) {
        Env cgiEnv = c.env;
        cgiEnv.emplace_back("CONTENT_LENGTH", std::to_string(c.body.size()));
        const std::string expected = runCgi({testBin("rt_echo"), cgiEnv, c.body, ""}).out;
        EXPECT_EQ(scgi(parent.socket(), c.env, c.body), expected) << c.body.size();
    }
    // Bytes after the body's length are never read as the form's.
    const Env post = {{"REQUEST_METHOD", "POST"}, {"CONTENT_TYPE", "application/x-www-form-urlencoded"}};
    EXPECT_EQ(scgi(parent.socket(), netstringOf(post, 3) + "A=1&B=2"), "Content-type: text/html\n\nA=1\n");
}

TEST(WarmParent, ACrashAnswers500AndTheNextRequestIsServed)
{
    WarmParent parent("5");
    EXPECT_EQ(scgi(parent.socket(), getEnv("RtCrash=1")).rfind(kCrashAnswer, 0), 0u);
    // A crash after the answer began leaves what the web server got as it is.
    EXPECT_EQ(scgi(parent.socket(), getEnv("RtCrashLate=1"), ""), "Content-type: text/html\n\n");
    // A request that is no SCGI gets nothing, and ends only its own process.
    EXPECT_EQ(scgi(parent.socket(), "5:hello,"), "");
    EXPECT_EQ(scgi(parent.socket(), getEnv("a=2"), ""), "Content-type: text/html\n\na=2\n");
}

TEST(WarmParent, ARequestPastTheBoundIsEndedWith500)
{
    WarmParent parent("1");
    const auto start = Clock::now();
    EXPECT_EQ(scgi(parent.socket(), getEnv("RtHang=1"), "").rfind(kCrashAnswer, 0), 0u);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(scgi(parent.socket(), getEnv("a=3"), ""), "Content-type: text/html\n\na=3\n");
}

TEST(WarmParent, TermStopsTakingRequestsAndWaitsForTheRunningOnes)
{
    WarmParent parent("2");
    std::string hung;
    std::thread running([&] { hung = scgi(parent.socket(), getEnv("RtHang=1"), ""); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(parent.pid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(scgi(parent.socket(), getEnv("a=4"), ""), "(refused)");
    EXPECT_EQ(parent.waitEnd(std::chrono::seconds(0)), -1) << "ended before its running request";
    EXPECT_EQ(parent.waitEnd(std::chrono::seconds(5)), 0);
    running.join();
    EXPECT_EQ(hung.rfind(kCrashAnswer, 0), 0u);
}

} // namespace
