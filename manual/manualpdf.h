#pragma once
// The user manual as PDF, from a small marked-up text in Windows-1252. The pages use the PDF
// standard fonts Helvetica and Helvetica-Bold with WinAnsiEncoding, which is Windows-1252:
// the text's bytes go into the file as they stand, and no font is embedded.
//
// The source, block by block (blocks are separated by blank lines; the lines of a block are
// joined with blanks):
//   = Title                 the manual's title
//   == Heading              a section heading
//   * item  /  1. item      a list item (a bullet, or the number as written)
//   anything else           a paragraph
// Inside any text, "**" switches bold on and off. A line starting with "#" is a comment.
#include <string>
#include <string_view>
#include <vector>

namespace manualpdf {

inline constexpr double kPageWidth = 595.0;   // A4 in points
inline constexpr double kPageHeight = 842.0;
inline constexpr double kMarginLeft = 72.0;
inline constexpr double kMarginRight = 72.0;
inline constexpr double kMarginTop = 72.0;
inline constexpr double kMarginBottom = 72.0;

struct Run {
    bool bold = false;
    std::string text;
};

// One line of text at its baseline position.
struct PlacedLine {
    double x = 0, y = 0, size = 0;
    std::vector<Run> runs;
};

struct Page {
    std::vector<PlacedLine> lines;
};

struct Layout {
    std::vector<Page> pages;
    std::string error;  // "line N: ..." when the source cannot be laid out; then no pages
};

// The width in points of Windows-1252 text in Helvetica (or Helvetica-Bold) at a size.
double textWidth(std::string_view text, bool bold, double size);

// The pages of a source, each with its page number at the foot.
Layout layoutManual(std::string_view source);

// The PDF file of laid-out pages.
std::string writePdf(const std::vector<Page>& pages);

} // namespace manualpdf
