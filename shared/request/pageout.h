#pragma once
// Where page text goes. Everything that prints into a page takes a PageOutput, by default
// the process's standard output, so that a tag handler prints into the same place as the
// template around it and a test can capture a whole page in a string.
#include <string>
#include <string_view>
#include <vector>

class PageOutput {
public:
    virtual ~PageOutput() = default;
    virtual void write(std::string_view bytes) = 0;
    void put(char c) { write(std::string_view(&c, 1)); }
};

// Standard output through stdio, so it interleaves with headers printed by the runtime.
PageOutput& stdoutPage();

// Collects everything written to it; for tests and for text built from page pieces.
class StringPage final : public PageOutput {
public:
    void write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

// printf-style formatting of any length, into a text or into a page.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printFormat(PageOutput& out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Appends a number as "%d" prints it: long lists and script arrays build each row by
// appending its pieces instead of formatting it (which reads the format again every row).
void appendNumber(std::string& text, int value);
