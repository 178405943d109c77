#include "liblog.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>

namespace {

constexpr int kOpenAttempts = 10;
constexpr std::chrono::milliseconds kOpenRetryPause{100};
constexpr long long kClockFieldMax = 99999998;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Another process may hold the file for a moment; try again rather than lose the line.
File openForAppend(const std::string& file)
{
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
        if (std::FILE* f = std::fopen(file.c_str(), "a")) return File(f);
        if (attempt < kOpenAttempts) std::this_thread::sleep_for(kOpenRetryPause);
    }
    return nullptr;
}

std::string pad(long long v, std::size_t width, char fill)
{
    std::string s = std::to_string(v);
    if (s.size() < width) s.insert(0, width - s.size(), fill);
    return s;
}

std::string localStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return std::to_string(t.tm_year + 1900) + "-" + pad(t.tm_mon + 1, 2, '0') + "-" + pad(t.tm_mday, 2, '0') + " " +
           pad(t.tm_hour, 2, '0') + ":" + pad(t.tm_min, 2, '0') + ":" + pad(t.tm_sec, 2, '0');
}

// "%f" in the C locale, whatever LC_NUMERIC says.
std::string fixed6(double v)
{
    std::string buf(340, '\0');
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, 6);
    if (ec != std::errc()) return "0.000000";
    buf.resize(static_cast<std::size_t>(end - buf.data()));
    return buf;
}

std::string asText(const LogArg& a)
{
    if (const auto* s = std::get_if<std::string>(&a)) return *s;
    if (const auto* c = std::get_if<char>(&a)) return std::string(1, *c);
    if (const auto* i = std::get_if<long long>(&a)) return std::to_string(*i);
    return fixed6(std::get<double>(a));
}

long long asInteger(const LogArg& a)
{
    if (const auto* i = std::get_if<long long>(&a)) return *i;
    if (const auto* c = std::get_if<char>(&a)) return static_cast<unsigned char>(*c);
    if (const auto* d = std::get_if<double>(&a)) return static_cast<long long>(*d);
    return 0;
}

std::string asHex(const LogArg& a, bool upper)
{
    // As C's %x, which prints a 32-bit int as unsigned.
    unsigned long long v = static_cast<unsigned int>(asInteger(a));
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), digits[v % 16]);
        v /= 16;
    } while (v);
    return s;
}

std::string asFloat(const LogArg& a)
{
    double v = 0;
    if (const auto* d = std::get_if<double>(&a)) v = *d;
    else v = static_cast<double>(asInteger(a));
    return fixed6(v);
}

std::string formatMessage(std::string_view format, const std::vector<LogArg>& args)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            if (c != '%') out.push_back(c);
            continue;
        }
        char conv = format[++i];
        switch (conv) {
        case 's': case 'S': case 'c': case 'C': case 'i': case 'I': case 'd': case 'D':
        case 'x': case 'X': case 'f': case 'F': {
            if (next >= args.size()) break;
            const LogArg& a = args[next++];
            if (conv == 's' || conv == 'S') out += asText(a);
            else if (conv == 'c' || conv == 'C') out.push_back(static_cast<char>(asInteger(a)));
            else if (conv == 'x' || conv == 'X') out += asHex(a, conv == 'X');
            else if (conv == 'f' || conv == 'F') out += asFloat(a);
            else out += std::to_string(asInteger(a));
            break;
        }
        default:
            out.push_back(conv);
        }
    }
    return out;
}

} // namespace

long long processorMilliseconds()
{
    std::clock_t c = std::clock();
    if (c == static_cast<std::clock_t>(-1)) return 0;
    return static_cast<long long>(c) * 1000 / CLOCKS_PER_SEC;
}

int appendLogArgs(const std::string& file, std::string_view format, const std::vector<LogArg>& args)
{
    if (file.empty()) return 0;
    File f = openForAppend(file);
    if (!f) return 0;
    long long ms = processorMilliseconds();
    std::string line = ms > kClockFieldMax ? std::string("99999999") : pad(ms, 8, ' ');
    line += '\t';
    line += localStamp();
    line += '\t';
    line += formatMessage(format, args);
    std::fwrite(line.data(), 1, line.size(), f.get());
    std::fputc('\n', f.get());
    return static_cast<int>(line.size());
}

int logSqlFailure(const std::string& file, const std::string& sourceFile, int line, const std::string& statement)
{
    std::string message = std::to_string(processorMilliseconds()) + "\t" + sourceFile + " ( " + std::to_string(line) +
                          " ): " + statement;
    return appendLog(file, "%s", message) > 0 ? 1 : 0;
}
