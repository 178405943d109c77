// The manual's layout (blocks, words, lines, pages) and the PDF file it becomes.
#include "manualpdf.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace manualpdf {

namespace {

// Glyph widths (thousandths of the size) of Windows-1252 codes 0x20 to 0xFF, taken from
// Adobe's metrics of the two fonts. 0 marks the codes that Windows-1252 leaves undefined.
constexpr std::array<short, 224> kHelvetica{
    278,  278,  355,  556,  556,  889,  667,  191,  333,  333,  389,  584,  278,  333,  278,  278,   // 0x20
    556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  278,  278,  584,  584,  584,  556,   // 0x30
    1015, 667,  667,  722,  722,  667,  611,  778,  722,  278,  500,  667,  556,  833,  722,  778,   // 0x40
    667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  278,  278,  278,  469,  556,   // 0x50
    333,  556,  556,  500,  556,  556,  278,  556,  556,  222,  222,  500,  222,  833,  556,  556,   // 0x60
    556,  556,  333,  500,  278,  556,  500,  722,  500,  500,  500,  334,  260,  334,  584,  0,     // 0x70
    556,  0,    222,  556,  333,  1000, 556,  556,  333,  1000, 667,  333,  1000, 0,    611,  0,     // 0x80
    0,    222,  222,  333,  333,  350,  556,  1000, 333,  1000, 500,  333,  944,  0,    500,  667,   // 0x90
    278,  333,  556,  556,  556,  556,  260,  556,  333,  737,  370,  556,  584,  333,  737,  333,   // 0xA0
    400,  584,  333,  333,  333,  578,  537,  278,  333,  333,  365,  556,  834,  834,  834,  611,   // 0xB0
    667,  667,  667,  667,  667,  667,  1000, 722,  667,  667,  667,  667,  278,  278,  278,  278,   // 0xC0
    722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,   // 0xD0
    556,  556,  556,  556,  556,  556,  889,  500,  556,  556,  556,  556,  278,  278,  278,  278,   // 0xE0
    556,  556,  556,  556,  556,  556,  556,  584,  611,  556,  556,  556,  556,  500,  556,  500,   // 0xF0
};
constexpr std::array<short, 224> kHelveticaBold{
    278,  333,  474,  556,  556,  889,  722,  238,  333,  333,  389,  584,  278,  333,  278,  278,   // 0x20
    556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  333,  333,  584,  584,  584,  611,   // 0x30
    975,  722,  722,  722,  722,  667,  611,  778,  722,  278,  556,  722,  611,  833,  722,  778,   // 0x40
    667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  333,  278,  333,  584,  556,   // 0x50
    333,  556,  611,  556,  611,  556,  333,  611,  611,  278,  278,  556,  278,  889,  611,  611,   // 0x60
    611,  611,  389,  556,  333,  611,  556,  778,  556,  556,  500,  389,  280,  389,  584,  0,     // 0x70
    556,  0,    278,  556,  500,  1000, 556,  556,  333,  1000, 667,  333,  1000, 0,    611,  0,     // 0x80
    0,    278,  278,  500,  500,  350,  556,  1000, 333,  1000, 556,  333,  944,  0,    500,  667,   // 0x90
    278,  333,  556,  556,  556,  556,  280,  556,  333,  737,  370,  556,  584,  333,  737,  333,   // 0xA0
    400,  584,  333,  333,  333,  611,  556,  278,  333,  333,  365,  556,  834,  834,  834,  611,   // 0xB0
    722,  722,  722,  722,  722,  722,  1000, 722,  667,  667,  667,  667,  278,  278,  278,  278,   // 0xC0
    722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,   // 0xD0
    556,  556,  556,  556,  556,  556,  889,  556,  556,  556,  556,  556,  278,  278,  278,  278,   // 0xE0
    611,  611,  611,  611,  611,  611,  611,  584,  611,  611,  611,  611,  611,  556,  611,  556,   // 0xF0
};

constexpr char kBullet = '\x95';  // the bullet of Windows-1252

enum class Kind { Title, Heading, Paragraph, Item };

struct Style {
    double size, leading, spaceBefore, spaceAfter;
    bool bold;
};

Style styleOf(Kind kind)
{
    switch (kind) {
    case Kind::Title: return {20, 26, 0, 14, true};
    case Kind::Heading: return {13, 18, 12, 3, true};
    case Kind::Item: return {10.5, 14.5, 0, 3, false};
    case Kind::Paragraph: break;
    }
    return {10.5, 14.5, 0, 7, false};
}

constexpr double kItemLabelIndent = 6;
constexpr double kItemTextIndent = 22;
constexpr double kFooterSize = 9;
constexpr double kFooterBaseline = 40;

struct Block {
    Kind kind = Kind::Paragraph;
    std::string label;  // a list item's bullet or number
    std::string text;
    int line = 0;       // where the block starts in the source
};

using Word = std::vector<Run>;

bool isDefinedByte(unsigned char c)
{
    if (c < 0x20) return false;
    return kHelvetica[c - 0x20] != 0;
}

std::string lineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// "1. " to "999. ": the number and its point, as the label of a numbered item.
std::optional<std::string> numberLabel(std::string_view line)
{
    std::size_t digits = 0;
    while (digits < line.size() && digits < 3 && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0 || line.size() < digits + 2 || line[digits] != '.' || line[digits + 1] != ' ') return std::nullopt;
    return std::string(line.substr(0, digits + 1));
}

std::string trimmed(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Splits the source into blocks; an error names the first line that cannot be read.
std::vector<Block> readBlocks(std::string_view source, std::string& error)
{
    std::vector<Block> blocks;
    bool open = false;  // whether the next plain line continues the last block
    int number = 0;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string line(source.substr(start, end - start));
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (char& c : line) {
            if (c == '\t') c = ' ';
            if (!isDefinedByte(static_cast<unsigned char>(c))) {
                error = lineError(number, "a byte that is not printable Windows-1252 text");
                return {};
            }
        }
        if (!line.empty() && line[0] == '#') continue;
        const std::string text = trimmed(line);
        if (text.empty()) {
            open = false;
            continue;
        }
        if (line.rfind("== ", 0) == 0) {
            blocks.push_back({Kind::Heading, {}, trimmed(line.substr(3)), number});
            open = false;
        } else if (line.rfind("= ", 0) == 0) {
            blocks.push_back({Kind::Title, {}, trimmed(line.substr(2)), number});
            open = false;
        } else if (line.rfind("* ", 0) == 0) {
            blocks.push_back({Kind::Item, std::string(1, kBullet), trimmed(line.substr(2)), number});
            open = true;
        } else if (const std::optional<std::string> label = numberLabel(line)) {
            blocks.push_back({Kind::Item, *label, trimmed(line.substr(label->size() + 1)), number});
            open = true;
        } else if (open) {
            blocks.back().text += ' ' + text;
        } else {
            blocks.push_back({Kind::Paragraph, {}, text, number});
            open = true;
        }
    }
    return blocks;
}

// The words of a text, each as runs of one font; "**" switches bold.
std::vector<Word> splitWords(const Block& block, bool bold, std::string& error)
{
    std::vector<Word> words;
    Word word;
    const auto addChar = [&](char c) {
        if (word.empty() || word.back().bold != bold) word.push_back({bold, {}});
        word.back().text += c;
    };
    const std::string& text = block.text;
    const bool baseBold = bold;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "**") == 0) {
            bold = !bold;
            ++i;
        } else if (text[i] == ' ') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            addChar(text[i]);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    if (bold != baseBold) error = lineError(block.line, "a ** that is not closed");
    return words;
}

double wordWidth(const Word& word, double size)
{
    double width = 0;
    for (const Run& run : word) width += textWidth(run.text, run.bold, size);
    return width;
}

void appendRun(std::vector<Run>& runs, bool bold, const std::string& text)
{
    if (runs.empty() || runs.back().bold != bold) runs.push_back({bold, {}});
    runs.back().text += text;
}

// Greedy filling: as many words as fit the width; a word wider than the line stands alone.
std::vector<std::vector<Run>> wrapWords(const std::vector<Word>& words, double size, double width)
{
    std::vector<std::vector<Run>> lines;
    std::vector<Run> line;
    double used = 0;
    const double space = textWidth(" ", false, size);
    for (const Word& word : words) {
        const double w = wordWidth(word, size);
        if (!line.empty() && used + space + w > width) {
            lines.push_back(std::move(line));
            line.clear();
            used = 0;
        }
        if (!line.empty()) {
            // A blank between bold words is bold; next to plain text it is plain.
            appendRun(line, line.back().bold && word.front().bold, " ");
            used += space;
        }
        for (const Run& run : word) appendRun(line, run.bold, run.text);
        used += w;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

class Pager {
public:
    explicit Pager(std::vector<Page>& pages) : pages_(pages) { newPage(); }

    bool atTop() const { return y_ == kPageHeight - kMarginTop; }
    bool fits(double height) const { return y_ - height >= kMarginBottom; }
    void skip(double height) { y_ -= height; }

    void newPage()
    {
        pages_.emplace_back();
        y_ = kPageHeight - kMarginTop;
    }

    void place(double x, double leading, double size, std::vector<Run> runs)
    {
        if (!fits(leading)) newPage();
        y_ -= leading;
        pages_.back().lines.push_back({x, y_, size, std::move(runs)});
    }

    void placeOnLastBaseline(double x, double size, std::vector<Run> runs)
    {
        pages_.back().lines.push_back({x, y_, size, std::move(runs)});
    }

private:
    std::vector<Page>& pages_;
    double y_ = 0;
};

std::string formatNumber(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

std::string pdfString(const std::string& text)
{
    std::string out = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}

std::string pageContent(const Page& page)
{
    std::string out;
    for (const PlacedLine& line : page.lines) {
        out += "BT\n" + formatNumber(line.x) + " " + formatNumber(line.y) + " Td\n";
        for (const Run& run : line.runs)
            out += (run.bold ? "/F2 " : "/F1 ") + formatNumber(line.size) + " Tf " + pdfString(run.text) + " Tj\n";
        out += "ET\n";
    }
    return out;
}

} // namespace

double textWidth(std::string_view text, bool bold, double size)
{
    const std::array<short, 224>& widths = bold ? kHelveticaBold : kHelvetica;
    long total = 0;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20) total += widths[byte - 0x20];
    }
    return total * size / 1000.0;
}

Layout layoutManual(std::string_view source)
{
    Layout layout;
    std::vector<Block> blocks = readBlocks(source, layout.error);
    if (!layout.error.empty()) return layout;
    if (blocks.empty()) {
        layout.error = "no text";
        return layout;
    }
    const double textWidthLimit = kPageWidth - kMarginLeft - kMarginRight;

    // Every block's lines first, so that a heading can look at what follows it.
    std::vector<std::vector<std::vector<Run>>> blockLines;
    for (const Block& block : blocks) {
        const Style style = styleOf(block.kind);
        std::vector<Word> words = splitWords(block, style.bold, layout.error);
        if (!layout.error.empty()) return layout;
        const double indent = block.kind == Kind::Item ? kItemTextIndent : 0;
        blockLines.push_back(wrapWords(words, style.size, textWidthLimit - indent));
    }

    std::vector<Page> pages;
    Pager pager(pages);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        const Style style = styleOf(block.kind);
        // A list ends with a paragraph's space, not an item's.
        const bool endsList = b > 0 && blocks[b - 1].kind == Kind::Item && block.kind != Kind::Item;
        const double listEnd = endsList ? styleOf(Kind::Paragraph).spaceAfter - styleOf(Kind::Item).spaceAfter : 0;
        const double before = pager.atTop() ? 0 : style.spaceBefore + listEnd;
        if (block.kind == Kind::Heading && b + 1 < blocks.size()) {
            // A heading stays with the first two lines of its text.
            const Style next = styleOf(blocks[b + 1].kind);
            const double nextLines = static_cast<double>(std::min<std::size_t>(2, blockLines[b + 1].size()));
            const double needed = before + blockLines[b].size() * style.leading + style.spaceAfter + nextLines * next.leading;
            if (!pager.atTop() && !pager.fits(needed)) pager.newPage();
        }
        if (!pager.atTop()) pager.skip(before);
        const double indent = block.kind == Kind::Item ? kItemTextIndent : 0;
        bool first = true;
        for (std::vector<Run>& line : blockLines[b]) {
            pager.place(kMarginLeft + indent, style.leading, style.size, std::move(line));
            // The label sits on the item's first baseline, left of its text.
            if (first && block.kind == Kind::Item)
                pager.placeOnLastBaseline(kMarginLeft + kItemLabelIndent, style.size, {{false, block.label}});
            first = false;
        }
        pager.skip(style.spaceAfter);
    }

    // Page numbers at the foot, centred.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string number = std::to_string(p + 1);
        const double x = (kPageWidth - textWidth(number, false, kFooterSize)) / 2;
        pages[p].lines.push_back({x, kFooterBaseline, kFooterSize, {{false, number}}});
    }
    layout.pages = std::move(pages);
    return layout;
}

std::string writePdf(const std::vector<Page>& pages)
{
    // Objects: 1 catalogue, 2 page tree, 3 and 4 the fonts, then each page and its content.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    const auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::size_t p = 0; p < pages.size(); ++p) kids += (p ? " " : "") + std::to_string(5 + 2 * p) + " 0 R";
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    for (std::size_t p = 0; p < pages.size(); ++p) {
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + formatNumber(kPageWidth) + " " + formatNumber(kPageHeight)
               + "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " + std::to_string(6 + 2 * p) + " 0 R >>");
        const std::string content = pageContent(pages[p]);
        object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace manualpdf
