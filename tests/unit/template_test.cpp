#include "request/template.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string kLongName(kPageTagNameMax, 'N');
const std::string kRowLongName(kRowTagNameMax, 'R');

void printTagg(PageOutput& out, std::string_view argument) {
    out.write("[T:");
    out.write(argument);
    out.write("]");
}
void printFrameSet(PageOutput& out, std::string_view) { out.write("[FS]"); }
void printShadowed(PageOutput& out, std::string_view) { out.write("[second Tagg]"); }
void printColonName(PageOutput& out, std::string_view) { out.write("[colon name]"); }
void printLongName(PageOutput& out, std::string_view) { out.write("[long]"); }
void printRowLongName(PageOutput& out, std::string_view) { out.write("[row long]"); }

const TagEntry kTags[] = {
    {"Tagg", printTagg},
    {"FrameSet", printFrameSet},
    {"Tagg", printShadowed}, // never reached: the first equal name wins
    {"Name:x", printColonName},
    {kLongName, printLongName},
    {kRowLongName, printRowLongName},
};

std::string expandPage(std::string_view text) {
    StringPage page;
    expandTemplateText(text, kTags, page);
    return page.text;
}

std::string expandRow(std::string_view text, RowTemplateKind kind) {
    StringPage page;
    expandRowTemplate(text, kind, kTags, page);
    return page.text;
}

struct LexCase {
    std::string input;
    std::string expected;
};

TEST(TemplateLexer, ExpandsTagsAndCopiesEverythingElse) {
    const LexCase cases[] = {
        {"<\"Tagg:7\">", "[T:7]"},
        {"<%Tagg:7%>", "[T:7]"},
        {"<\"Tagg:7%>", "[T:7]"},
        {"<%Tagg:7\">", "[T:7]"},
        {"<\"Tagg\">", "[T:]"},
        {"<\"Tagg:a:b\">", "[T:a:b]"},
        {"a<\"FrameSet\">b", "a[FS]b"},
        {"<\"tagg:1\">", ""},                 // names are case-sensitive
        {"x<\"Unknown\">y", "xy"},            // unknown tag and its ">" vanish
        {"<\"\">", ""},                       // empty name
        {"<b>bold</b>", "<b>bold</b>"},
        {"<<\"Tagg:1\">", "<<\"Tagg:1\">"},   // the second byte is not looked at again
        {"<<%x", "<<%x"},
        {"<\"Tagg:7\"xy", "[T:7]y"},          // the byte after the closer goes, whatever it is
        {"page\n", "page\n"},
        {"end<", "end<"},                     // "<" as the last byte
        {"end<\"Tagg:1", "end"},              // the end inside a tag ends the page
        {"end<\"Tagg:1\"", "end[T:1]"},       // closed; only the ">" is missing
        {"<\"Name:x\">", ""},                 // page templates cut the name at the colon
        {std::string("\xF6\x00\xFF<", 4), std::string("\xF6\x00\xFF<", 4)},
    };
    for (const auto& c : cases) EXPECT_EQ(expandPage(c.input), c.expected) << c.input;
}

TEST(TemplateLexer, NameAndArgumentLimits) {
    const std::string arg99(kTagArgumentMax, 'a');
    const LexCase cases[] = {
        // A name of exactly the limit is a whole tag.
        {"<\"" + kLongName + "\">rest", "[long]rest"},
        {"<%" + kLongName + "%>rest", "[long]rest"},
        // One more byte stands in for the closer and the byte after it is dropped; the rest
        // of the would-be tag is text.
        {"<\"" + kLongName + "X\">rest", "[long]>rest"},
        {"<\"" + kLongName + "XYZ\">rest", "[long]Z\">rest"},
        {"<\"" + kLongName + ":1\">rest", "[long]\">rest"},
        {"<\"Tagg:" + arg99 + "\">rest", "[T:" + arg99 + "]rest"},
        {"<\"Tagg:" + arg99 + "bc\">rest", "[T:" + arg99 + "]\">rest"},
    };
    for (const auto& c : cases) EXPECT_EQ(expandPage(c.input), c.expected) << c.input;
}

TEST(RowTemplates, KindAReadsArgumentsKindBTakesTheColonIntoTheName) {
    struct RowCase {
        std::string input;
        RowTemplateKind kind;
        std::string expected;
    };
    const RowCase cases[] = {
        {"<td><\"Tagg:3\"></td>", RowTemplateKind::A, "<td>[T:3]</td>"},
        {"<td><%Tagg:3%></td>", RowTemplateKind::A, "<td>[T:3]</td>"},
        {"<td><\"Tagg:3\"></td>", RowTemplateKind::B, "<td></td>"},
        {"<\"Name:x\">", RowTemplateKind::B, "[colon name]"},
        {"<\"Name:x\">", RowTemplateKind::A, ""},
        {"<\"FrameSet\">", RowTemplateKind::B, "[FS]"},
        {"<\"" + kRowLongName + "\">.", RowTemplateKind::A, "[row long]."},
        {"<\"" + kRowLongName + "\">.", RowTemplateKind::B, "[row long]."},
        {"<\"" + kRowLongName + "XY\">.", RowTemplateKind::B, "[row long]\">."},
        {"<\"" + kLongName + "\">", RowTemplateKind::A, "\">"}, // too long for a row
        {"row<", RowTemplateKind::A, "row<"},
        {"row<\"Tag", RowTemplateKind::B, "row"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandRow(c.input, c.kind), c.expected)
            << c.input << (c.kind == RowTemplateKind::A ? " (A)" : " (B)");
}

// A program's row loop: LineNo comes from the loop's counter.
RowLineNo lineNo;
void printLineNo(PageOutput& out, std::string_view) { printFormat(out, "%d", lineNo.value); }
const TagEntry kRowTags[] = {{"LineNo", printLineNo}};

TEST(RowTemplates, LineNoAlternatesFromOne) {
    StringPage page;
    lineNo.reset();
    for (int row = 0; row < 5; ++row) {
        expandRowTemplate("<tr class=\"line<\"LineNo\">\">", RowTemplateKind::B, kRowTags, page);
        lineNo.advance();
    }
    EXPECT_EQ(page.text, "<tr class=\"line1\"><tr class=\"line2\"><tr class=\"line1\">"
                         "<tr class=\"line2\"><tr class=\"line1\">");
}

TEST(TemplateFileNames, OnlyPlainNamesAreTakenFromRequests) {
    // The Windows-1252 letters of user names count as letters: \xE5sa.xls is "åsa.xls".
    for (const char* name : {"x.htm", "Time_Entry-2.htm", "a", "..htm", "...", "A.B.C", "\xE5sa.xls", "\xD6\x8A\xFF"})
        EXPECT_TRUE(isPlainFileName(name)) << name;
    // Not letters: the multiplication and division signs, the euro sign, the no-break space.
    for (const char* name : {"", ".", "..", "../x.htm", "sub/x.htm", "x\\y.htm", "C:x", "x htm",
                             "x.htm\n", "\xD7.htm", "\xF7", "\x80", "a\xA0" "b", "<script>"})
        EXPECT_FALSE(isPlainFileName(name)) << name;
}

// ---- files ----

class TemplateFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto base = std::filesystem::temp_directory_path() /
                          ("vor_template_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(base / "sub");
        root_ = base;
        folder = (base / "sub").string() + "/";
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void write(const std::string& name, const std::string& content) {
        std::ofstream(folder + name, std::ios::binary) << content;
    }

    std::string folder;

private:
    std::filesystem::path root_;
};

std::string missing(const std::string& name) {
    return "<H5>Filen " + name + " kunde inte \xF6ppnas</H5>\n";
}

TEST_F(TemplateFolder, FillsATemplateFromTheFolder) {
    write("page.htm", "<html><\"FrameSet\"><%Tagg:12%></html>\n");
    StringPage page;
    EXPECT_TRUE(processTemplate(folder, "page.htm", kTags, page));
    EXPECT_EQ(page.text, "<html>[FS][T:12]</html>\n");
}

TEST_F(TemplateFolder, MissingTemplateNamesOnlyTheTemplateNeverTheServersFolders) {
    StringPage page;
    EXPECT_FALSE(processTemplate(folder, "x.htm", kTags, page));
    EXPECT_FALSE(processTemplate(folder, "", kTags, page)); // the folder itself
    EXPECT_EQ(page.text, missing("x.htm") + missing(""));
    EXPECT_EQ(page.text.find(folder), std::string::npos);

    std::string row = "kept";
    page.text.clear();
    EXPECT_FALSE(readTemplateFile(folder, "../../../../etc/passwd", row, page, {.nameFromRequest = true}));
    EXPECT_EQ(page.text, missing("../../../../etc/passwd"));
    EXPECT_EQ(row, "kept");
}

TEST_F(TemplateFolder, NavigatorFormNamesTheLeadFirst) {
    StringPage page;
    processTemplate(folder, "x.htm", kTags, page, {.failureLead = "/cgi-bin/"});
    EXPECT_EQ(page.text, "<H5>/cgi-bin/ Filen x.htm kunde inte \xF6ppnas</H5>\n");
}

TEST_F(TemplateFolder, RequestNamesMustBePlain) {
    write("../secret.htm", "secret");
    write("ok.htm", "ok");
    StringPage page;
    EXPECT_FALSE(processTemplate(folder, "../secret.htm", kTags, page, {.nameFromRequest = true}));
    EXPECT_EQ(page.text, missing("../secret.htm"));

    page.text.clear();
    EXPECT_FALSE(processTemplate(folder, "<img src=x>", kTags, page, {.nameFromRequest = true}));
    EXPECT_EQ(page.text, missing("&lt;img src=x&gt;"));

    page.text.clear();
    EXPECT_TRUE(processTemplate(folder, "ok.htm", kTags, page, {.nameFromRequest = true}));
    EXPECT_EQ(page.text, "ok");

    std::string buffer = "old";
    page.text.clear();
    EXPECT_FALSE(readTemplateFile(folder, "../secret.htm", buffer, page, {.nameFromRequest = true}));
    EXPECT_EQ(buffer, "old");
}

TEST_F(TemplateFolder, LargeTemplatesAreStreamedWhole) {
    std::string content;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        content += "<td><\"Tagg:" + std::to_string(i) + "\"></td>\n";
        expected += "<td>[T:" + std::to_string(i) + "]</td>\n";
    }
    content += "<";
    expected += "<";
    write("big.htm", content);
    StringPage page;
    processTemplate(folder, "big.htm", kTags, page);
    EXPECT_EQ(page.text, expected);
}

// A tag that fills a sub-template in its place, as several programs do.
std::string subFolder;
void printSub(PageOutput& out, std::string_view argument) {
    static const TagEntry inner[] = {{"Tagg", printTagg}};
    processTemplate(subFolder, argument, inner, out);
}
const TagEntry kNestingTags[] = {{"Sub", printSub}, {"Tagg", printTagg}};

TEST_F(TemplateFolder, TagsMayFillSubTemplatesInPlace) {
    write("outer.htm", "a<\"Sub:inner.htm\">b<\"Tagg:2\">c");
    write("inner.htm", "(<\"Tagg:1\">)");
    subFolder = folder;
    StringPage page;
    processTemplate(folder, "outer.htm", kNestingTags, page);
    EXPECT_EQ(page.text, "a([T:1])b[T:2]c");
}

TEST_F(TemplateFolder, RowTemplatesAreReadWholeAndKeptOnFailure) {
    const std::string row = "<tr><\"Tagg:1\"></tr>" + std::string(6000, 'x') + "\n";
    write("row.htm", row);
    std::string buffer;
    StringPage page;
    EXPECT_TRUE(readTemplateFile(folder, "row.htm", buffer, page));
    EXPECT_EQ(buffer, row);
    EXPECT_EQ(page.text, "");

    EXPECT_FALSE(readTemplateFile(folder, "gone.htm", buffer, page));
    EXPECT_EQ(buffer, row);
    EXPECT_EQ(page.text, missing("gone.htm"));

    write("row.htm", "second");
    EXPECT_TRUE(readTemplateFile(folder, "row.htm", buffer, page));
    EXPECT_EQ(buffer, "second");

    // Sizes at and around the pieces the file is read in, and one above the old 64 KB room.
    for (const std::size_t size : {std::size_t{0}, std::size_t{4095}, std::size_t{4096}, std::size_t{8192},
                                   std::size_t{70001}}) {
        std::string big(size, 'y');
        if (size > 0) big.back() = 'z';
        write("row.htm", big);
        EXPECT_TRUE(readTemplateFile(folder, "row.htm", buffer, page)) << size;
        EXPECT_EQ(buffer, big) << size;
    }
}

} // namespace
