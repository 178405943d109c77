#include "manualpdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace manualpdf;

namespace {

std::string lineText(const PlacedLine& line)
{
    std::string text;
    for (const Run& run : line.runs) text += run.text;
    return text;
}

double lineWidth(const PlacedLine& line)
{
    double width = 0;
    for (const Run& run : line.runs) width += textWidth(run.text, run.bold, line.size);
    return width;
}

TEST(ManualPdf, TextWidthFollowsTheFontMetrics)
{
    struct Case {
        std::string text;
        bool bold;
        double size;
        double expected;
    };
    const std::vector<Case> cases = {
        {"", false, 10, 0},
        {"Hello", false, 1000, 722 + 556 + 222 + 222 + 556},
        {"\xE5\xE4\xF6", false, 1000, 3 * 556},   // å ä ö
        {"\xC5\xC4\xD6", true, 1000, 722 + 722 + 778},  // Å Ä Ö in bold
        {"a b", false, 10, (556 + 278 + 556) / 100.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(textWidth(c.text, c.bold, c.size), c.expected) << c.text;
}

TEST(ManualPdf, UnreadableSourcesNameTheirLine)
{
    struct Case {
        std::string source;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"", "no text"},
        {"# only a comment\n\n", "no text"},
        {"= Title\n\nA \x01 control byte", "line 3: a byte that is not printable Windows-1252 text"},
        {"text\n\nundefined \x81 code", "line 3: a byte that is not printable Windows-1252 text"},
        {"text\n\n**bold never\nclosed\n\nnext", "line 3: a ** that is not closed"},
    };
    for (const Case& c : cases) {
        const Layout layout = layoutManual(c.source);
        EXPECT_EQ(layout.error, c.error) << c.source;
        EXPECT_TRUE(layout.pages.empty());
    }
}

TEST(ManualPdf, BlocksTakeTheirStylesAndBoldSwitchesInsideAText)
{
    const Layout layout = layoutManual("= The title\n\n== A heading\nA paragraph with **bold\nwords** in it.\n"
                                       "* first item\n12. numbered item\r\n");
    ASSERT_EQ(layout.error, "");
    ASSERT_EQ(layout.pages.size(), 1u);
    const std::vector<PlacedLine>& lines = layout.pages[0].lines;
    // Title, heading, paragraph, item label and text twice, the page number.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lineText(lines[0]), "The title");
    EXPECT_TRUE(lines[0].runs[0].bold);
    EXPECT_GT(lines[0].size, lines[1].size);
    EXPECT_TRUE(lines[1].runs[0].bold);
    ASSERT_EQ(lines[2].runs.size(), 3u);
    EXPECT_EQ(lines[2].runs[0].text, "A paragraph with ");
    EXPECT_TRUE(lines[2].runs[1].bold);
    EXPECT_EQ(lines[2].runs[1].text, "bold words");
    EXPECT_EQ(lines[2].runs[2].text, " in it.");
    // A list item's label sits on its text's baseline, left of the text.
    EXPECT_EQ(lineText(lines[3]), "first item");
    EXPECT_EQ(lineText(lines[4]), "\x95");
    EXPECT_EQ(lines[4].y, lines[3].y);
    EXPECT_LT(lines[4].x, lines[3].x);
    EXPECT_EQ(lineText(lines[6]), "12.");
    EXPECT_EQ(lineText(lines[7]), "1");
    EXPECT_LT(lines[7].y, kMarginBottom);
}

TEST(ManualPdf, LongTextsWrapInsideTheMarginsOverSeveralPages)
{
    std::string source = "= Handbok\n\n";
    for (int section = 1; section <= 12; ++section) {
        source += "== Avsnitt " + std::to_string(section) + "\n\n";
        for (int paragraph = 0; paragraph < 3; ++paragraph) {
            for (int word = 0; word < 60; ++word) source += "registrering \xE5r **f\xF6r** ";
            source += "\n\n";
        }
    }
    const Layout layout = layoutManual(source);
    ASSERT_EQ(layout.error, "");
    ASSERT_GT(layout.pages.size(), 2u);
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        const std::vector<PlacedLine>& lines = layout.pages[p].lines;
        ASSERT_GE(lines.size(), 2u);
        for (std::size_t l = 0; l + 1 < lines.size(); ++l) {
            EXPECT_LE(lines[l].x + lineWidth(lines[l]), kPageWidth - kMarginRight + 0.001) << p << " " << l;
            EXPECT_GE(lines[l].y, kMarginBottom) << p << " " << l;
            EXPECT_LE(lines[l].y + lines[l].size, kPageHeight - kMarginTop + 0.001) << p << " " << l;
        }
        // A heading never ends a page: the text it introduces follows it there.
        const PlacedLine& last = lines[lines.size() - 2];
        EXPECT_EQ(lineText(last).rfind("Avsnitt", 0), std::string::npos) << "page " << p + 1;
        EXPECT_EQ(lineText(lines.back()), std::to_string(p + 1));
    }
}

TEST(ManualPdf, FileHasAValidCrossReferenceAndTheTextsBytes)
{
    const Layout layout = layoutManual("= H\xE4r (och d\xE4r)\n\nEn back\\slash.\n\n== Sida\n\nText.");
    ASSERT_EQ(layout.error, "");
    Page second;
    second.lines.push_back({72, 700, 10, {{false, "Andra sidan"}}});
    std::vector<Page> pages = layout.pages;
    pages.push_back(second);
    const std::string pdf = writePdf(pages);

    EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
    EXPECT_NE(pdf.find("/BaseFont /Helvetica /Encoding /WinAnsiEncoding"), std::string::npos);
    // Windows-1252 bytes stand as they are; parentheses and backslashes are escaped.
    EXPECT_NE(pdf.find("(H\xE4r \\(och d\xE4r\\)) Tj"), std::string::npos);
    EXPECT_NE(pdf.find("(En back\\\\slash.) Tj"), std::string::npos);

    const std::size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    const std::size_t objects = std::stoul(pdf.substr(xref + 7)) - 1;
    EXPECT_EQ(objects, 4u + 2 * pages.size());
    std::size_t entry = pdf.find('\n', xref + 5) + 1 + 20;  // past the free entry
    for (std::size_t n = 1; n <= objects; ++n, entry += 20) {
        const std::size_t offset = std::stoul(pdf.substr(entry, 10));
        EXPECT_EQ(pdf.compare(entry + 10, 10, " 00000 n \n"), 0) << n;
        const std::string header = std::to_string(n) + " 0 obj\n";
        EXPECT_EQ(pdf.compare(offset, header.size(), header), 0) << n;
        // A stream's length is that of its content.
        const std::size_t length = pdf.find("/Length ", offset);
        if (length != std::string::npos && length < pdf.find("endobj", offset)) {
            const std::size_t start = pdf.find("stream\n", length) + 7;
            EXPECT_EQ(pdf.compare(start + std::stoul(pdf.substr(length + 8)), 9, "endstream"), 0) << n;
        }
    }
}

} // namespace
