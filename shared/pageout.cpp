#include "pageout.h"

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
std::string formatList(const char* format, std::va_list args) {
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(length));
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
