#include "request/template.h"

#include "request/escape.h"
#include "records/usernames.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kEnd = -1;

// Bytes of a template read one at a time; kEnd after the last.
class FileBytes {
public:
    explicit FileBytes(std::FILE* file) : file_(file) {}
    int next() {
        const int c = std::getc(file_);
        return c == EOF ? kEnd : c;
    }

private:
    std::FILE* file_;
};

class TextBytes {
public:
    explicit TextBytes(std::string_view text) : text_(text) {}
    int next() { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : kEnd; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Collects copied text and hands it to the page in runs, so the page sees whole stretches
// of template rather than single bytes, and a tag's output lands after the text before it.
class TextRun {
public:
    explicit TextRun(PageOutput& out) : out_(out) {}
    ~TextRun() { flush(); }
    void add(int c) {
        run_ += static_cast<char>(c);
        if (run_.size() >= kRunMax) flush();
    }
    void flush() {
        if (!run_.empty()) out_.write(run_);
        run_.clear();
    }

private:
    static constexpr std::size_t kRunMax = 8192;
    PageOutput& out_;
    std::string run_;
};

bool isCloser(int c) { return c == '"' || c == '%'; }

struct LexRules {
    std::size_t nameMax;
    bool withArgument; // a colon starts the argument
};

// How one field of a tag (the name or the argument) ended.
struct FieldEnd {
    int byte;             // the closer, the byte taken in place of one, a colon, or kEnd
    bool startsArgument;  // a colon ended the name
};

// Reads one field of a tag up to its closer or its limit. At the limit the next byte closes
// the field if it is a closer and otherwise stands in for one (a colon there included).
template <class Bytes>
FieldEnd readTagField(Bytes& bytes, std::string& field, std::size_t limit, bool colonEnds) {
    for (;;) {
        const int c = bytes.next();
        if (c == kEnd || isCloser(c) || field.size() == limit) return {c, false};
        if (colonEnds && c == ':') return {c, true};
        field += static_cast<char>(c);
    }
}

template <class Bytes>
void expand(Bytes& bytes, const LexRules& rules, TagTable tags, PageOutput& out) {
    TextRun text(out);
    for (;;) {
        const int c = bytes.next();
        if (c == kEnd) return;
        if (c != '<') {
            text.add(c);
            continue;
        }
        const int opener = bytes.next();
        if (opener == kEnd) {
            text.add('<');
            return;
        }
        if (!isCloser(opener)) {
            // Both bytes are text; the second is not looked at again, so "<<%" is text.
            text.add('<');
            text.add(opener);
            continue;
        }
        std::string name;
        std::string argument;
        FieldEnd ended = readTagField(bytes, name, rules.nameMax, rules.withArgument);
        if (ended.startsArgument) ended = readTagField(bytes, argument, kTagArgumentMax, false);
        if (ended.byte == kEnd) return;
        const int dropped = bytes.next(); // the ">" of a well-formed tag, whatever it is
        text.flush();
        printTag(tags, name, argument, out);
        if (dropped == kEnd) return;
    }
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a template for reading; nothing when the name is refused, the file cannot be
// opened or it is not a regular file (a folder opens on some systems but reads nothing).
FilePtr openTemplate(const std::string& path, std::string_view name,
                     const TemplateOptions& options) {
    if (options.nameFromRequest && !isPlainFileName(name)) return nullptr;
    if (path.find('\0') != std::string::npos) return nullptr; // would open a shorter path
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return nullptr;
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    return file;
}

bool isPlainNameByte(char c) {
    return isUserNameLetter(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

} // namespace

void printTag(TagTable tags, std::string_view name, std::string_view argument, PageOutput& out) {
    for (const TagEntry& entry : tags) {
        if (entry.name == name) {
            if (entry.print) entry.print(out, argument);
            return;
        }
    }
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (!isPlainNameByte(c)) return false;
    return true;
}

void printTemplateOpenFailure(std::string_view name, PageOutput& out,
                              const TemplateOptions& options) {
    // The name may come from a request; it is printed as HTML text.
    std::string message = "<H5>";
    if (options.failureLead) message += escapeHtmlText(*options.failureLead) + " ";
    message += "Filen " + escapeHtmlText(name) + " kunde inte \xF6ppnas</H5>\n";
    out.write(message);
}

bool processTemplate(std::string_view folder, std::string_view name, TagTable tags,
                     PageOutput& out, const TemplateOptions& options) {
    const std::string path = std::string(folder) + std::string(name);
    FilePtr file = openTemplate(path, name, options);
    if (!file) {
        printTemplateOpenFailure(name, out, options);
        return false;
    }
    FileBytes bytes(file.get());
    expand(bytes, LexRules{kPageTagNameMax, true}, tags, out);
    return true;
}

void expandTemplateText(std::string_view text, TagTable tags, PageOutput& out) {
    TextBytes bytes(text);
    expand(bytes, LexRules{kPageTagNameMax, true}, tags, out);
}

bool readTemplateFile(std::string_view folder, std::string_view name, std::string& buffer,
                      PageOutput& out, const TemplateOptions& options) {
    const std::string path = std::string(folder) + std::string(name);
    FilePtr file = openTemplate(path, name, options);
    std::string content;
    bool readAll = false;
    if (file) {
        // Straight into the text, a page at a time: a row template is a few KB, and a room
        // made for the largest would be memory that most pages never need.
        constexpr std::size_t kPiece = 4096;
        std::size_t used = 0;
        for (;;) {
            content.resize(used + kPiece);
            const std::size_t n = std::fread(content.data() + used, 1, kPiece, file.get());
            used += n;
            if (n < kPiece) break;
        }
        content.resize(used);
        readAll = !std::ferror(file.get());
    }
    if (!readAll) {
        printTemplateOpenFailure(name, out, options);
        return false;
    }
    buffer = std::move(content);
    return true;
}

void expandRowTemplate(std::string_view buffer, RowTemplateKind kind, TagTable tags,
                       PageOutput& out) {
    TextBytes bytes(buffer);
    expand(bytes, LexRules{kRowTagNameMax, kind == RowTemplateKind::A}, tags, out);
}
