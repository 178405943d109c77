#pragma once
// The runtime's own small log (logfile.log in the working directory), apart from the SQL
// error log of the page services. One line per entry:
//   "%8d\t" processor milliseconds (or "99999999\t"), "YYYY-MM-DD HH:MM:SS\t", message, "\n".
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

inline constexpr const char* kLibraryLogFile = "logfile.log";

// One argument of appendLog's format.
using LogArg = std::variant<long long, double, char, std::string>;

// Appends one line. The message is `format` with each "%s %S %c %C %i %I %d %D %x %X %f %F"
// replaced by the next argument (widths and flags are not supported; "%" before any other
// character writes that character). The file is tried 10 times, 100 ms apart; when it never
// opens the line is dropped. Returns the bytes written before the line feed, or 0 when the
// file could not be opened or no file was named.
int appendLogArgs(const std::string& file, std::string_view format, const std::vector<LogArg>& args);

template <class... Args>
int appendLog(const std::string& file, std::string_view format, const Args&... args)
{
    std::vector<LogArg> list;
    list.reserve(sizeof...(Args));
    auto add = [&list](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, char>) list.emplace_back(a);
        else if constexpr (std::is_integral_v<A>) list.emplace_back(static_cast<long long>(a));
        else if constexpr (std::is_floating_point_v<A>) list.emplace_back(static_cast<double>(a));
        else list.emplace_back(std::string(a));
    };
    (add(args), ...);
    return appendLogArgs(file, format, list);
}

// Logs a failed statement as "%d\t%s ( %d ): %s" (processor milliseconds, source file, line,
// statement). Returns 1 when the line was written, else 0.
int logSqlFailure(const std::string& file, const std::string& sourceFile, int line, const std::string& statement);

// Processor time used by the process so far, in milliseconds.
long long processorMilliseconds();
