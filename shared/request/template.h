#pragma once
// HTML templates: a template is copied to the page byte for byte, except tags.
//
//   <"Name">  <%Name%>  <"Name:argument">  <%Name:argument">
//
// "<" followed by a double quote or a percent sign opens a tag; the name runs to the next
// double quote or percent sign (either closes, whatever opened); in page templates and row
// templates of kind A a colon ends the name and starts the argument, which runs to the next
// closer; the one byte after the closer (the ">") is dropped unread. "<" followed by any
// other byte is text, and so is that byte. A name or argument that reaches its limit: the
// next byte closes the tag if it is a closer and is otherwise dropped as if it were one; the
// byte after it is dropped too, and the rest is text. The end of the template inside a tag
// ends the expansion and the incomplete tag prints nothing.
//
// Tags print what the program's tag table prints for the name (compared case-sensitively,
// first row wins); a name the table does not know prints nothing.
#include "request/pageout.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::size_t kPageTagNameMax = 100;
inline constexpr std::size_t kRowTagNameMax = 98;
inline constexpr std::size_t kTagArgumentMax = 99;

// Prints one tag; the argument is empty for a tag without a colon.
using TagPrinter = void (*)(PageOutput& out, std::string_view argument);

struct TagEntry {
    std::string_view name;
    TagPrinter print;
};
using TagTable = std::span<const TagEntry>;

// Runs the first row of the table named `name`; nothing when there is none.
void printTag(TagTable tags, std::string_view name, std::string_view argument, PageOutput& out);

// A file name fit to be joined to a folder: letters (the Windows-1252 letters that user
// names may hold included, so every user has his "<user>.xls"), digits, "_", "-", "."
// only, not empty, not "." or "..".
bool isPlainFileName(std::string_view name);

struct TemplateOptions {
    // The name comes from a request (form field, cookie): only a plain name is opened.
    bool nameFromRequest = false;
    // Time_Navigator's open-failure text names this first: "<H5>%s Filen %s kunde inte
    // \xF6ppnas</H5>\n".
    std::optional<std::string_view> failureLead = std::nullopt;
};

// "<H5>Filen %s kunde inte \xF6ppnas</H5>\n" (or the form with the lead) with the name as
// the page asked for it: never the folder it was looked for in, which would show visitors
// how the server is laid out.
void printTemplateOpenFailure(std::string_view name, PageOutput& out = stdoutPage(),
                              const TemplateOptions& options = {});

// Fills the template `folder` + `name` (the folder carries its own trailing separator)
// through the tag table, streaming it to `out`. A file that cannot be opened (or a name
// from a request that is not plain) prints the open-failure text and returns false.
bool processTemplate(std::string_view folder, std::string_view name, TagTable tags,
                     PageOutput& out = stdoutPage(), const TemplateOptions& options = {});

// The same expansion over a template text already in memory (page-template rules).
void expandTemplateText(std::string_view text, TagTable tags, PageOutput& out = stdoutPage());

// Reads the row template `folder` + `name` whole into `buffer`. When it cannot be opened
// the open-failure text is printed to `out`, the buffer keeps its old content and the
// result is false.
bool readTemplateFile(std::string_view folder, std::string_view name, std::string& buffer,
                      PageOutput& out = stdoutPage(), const TemplateOptions& options = {});

// Row templates: kind A reads "Name:argument" as page templates do; kind B has no arguments
// and a colon is part of the name. Names are at most kRowTagNameMax characters.
enum class RowTemplateKind { A, B };
void expandRowTemplate(std::string_view buffer, RowTemplateKind kind, TagTable tags,
                       PageOutput& out = stdoutPage());

// The LineNo of row templates: 1 for the first row, then 2, 1, 2 ...
struct RowLineNo {
    int value = 1;
    void reset() { value = 1; }
    void advance() { value = value == 1 ? 2 : 1; }
};
