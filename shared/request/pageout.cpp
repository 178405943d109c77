#include "request/pageout.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace {
class StdoutPage final : public PageOutput {
public:
    void write(std::string_view bytes) override {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    }
};
} // namespace

PageOutput& stdoutPage() {
    static StdoutPage page;
    return page;
}

namespace {
// Most printed pieces are short: they are formatted once into room made beforehand, and only
// a longer one is formatted a second time at its measured length (a page of calendars
// formats tens of thousands of pieces).
constexpr std::size_t kFirstFormatRoom = 256;

std::string formatList(const char* format, std::va_list args) {
    std::va_list again;
    va_copy(again, args);
    std::string text(kFirstFormatRoom, '\0');
    // The room includes the string's own terminator, where vsnprintf writes its NUL.
    const int length = std::vsnprintf(text.data(), text.size() + 1, format, args);
    if (length <= 0) {
        text.clear();
    } else if (static_cast<std::size_t>(length) <= kFirstFormatRoom) {
        text.resize(static_cast<std::size_t>(length));
    } else {
        text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}
} // namespace

std::string formatString(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = formatList(format, args);
    va_end(args);
    return text;
}

void printFormat(PageOutput& out, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string text = formatList(format, args);
    va_end(args);
    out.write(text);
}

void appendNumber(std::string& text, int value)
{
    char digits[12];  // any int with its sign
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}
