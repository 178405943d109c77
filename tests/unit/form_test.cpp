#include "form.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

FormEntry entry(const std::string& name, const std::string& value)
{
    FormEntry e;
    e.name = name;
    e.value = value;
    return e;
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freeFormEntries();
        runtimeOptions = RuntimeOptions{};
    }
    void TearDown() override
    {
        freeFormEntries();
        runtimeOptions = RuntimeOptions{};
    }

    static void parse(const std::string& data) { ASSERT_EQ(parseUrlEncoded(data), 0); }

    static Pairs entries()
    {
        Pairs out;
        for (const FormEntry& e : formEntries) out.emplace_back(e.name, e.value);
        return out;
    }
};

TEST_F(FormTest, UrlEncodedPairsSplitAtFirstEqualsAndNextAmpersand)
{
    struct Case {
        std::string data;
        Pairs expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"flag", {}},
        {"a=1&flag", {{"a", "1"}}},
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"a&b=1", {{"a&b", "1"}}},
        {"x=1&&y=2", {{"x", "1"}, {"&y", "2"}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"a=1&a=2&a=", {{"a", "1"}, {"a", "2"}, {"a", ""}}},
        {"a=1&", {{"a", "1"}}},
        {"=5", {{"", "5"}}},
        {"a=&b", {{"a", ""}}},
        {"Comments=a%0D%0Ab", {{"Comments", "a\r\nb"}}},
        {"n%61me=v+w%2Bx", {{"name", "v w+x"}}},
    };
    for (const Case& c : cases) {
        freeFormEntries();
        parse(c.data);
        EXPECT_EQ(entries(), c.expected) << "data: " << c.data;
    }
}

TEST_F(FormTest, UrlDecodeHexDigitsAndMalformedEscapes)
{
    struct Case {
        std::string in;
        std::string out;
        bool malformed;
    };
    const std::vector<Case> cases = {
        {"a+b", "a b", false},
        {"%41%62", "Ab", false},
        {"%4g%e4", "%4g\xe4", true},   // a "%" without two hex digits stays as it is
        {"%E4%e4", "\xe4\xe4", false}, // either case of hex digit
        {"ab%4", "ab%4", true},         // an escape cut short
        {"ab%", "ab%", true},
        {"%%41", "%A", true},
        {"a%zzb", "a%zzb", true},
        {"%00", std::string(1, '\0'), true},
        {"1%00999", std::string("1\0" "999", 5), true},
        {"%2500", "%00", false},        // an escaped "%" is a "%"
    };
    for (const Case& c : cases) {
        std::string out = "old";
        bool malformed = !c.malformed;
        ASSERT_EQ(urlDecode(out, c.in, malformed), 0);
        EXPECT_EQ(out, c.out) << "in: " << c.in;
        EXPECT_EQ(malformed, c.malformed) << "in: " << c.in;
    }
}

// A value with a zero byte or a bad escape is taken by no accessor, whatever its kind: a
// date, a number or a text is refused as malformed, never read up to the zero.
TEST_F(FormTest, MalformedValuesAreRefusedByEveryAccessor)
{
    struct Case {
        std::string data;  // one field, v
        bool malformed;
    };
    const std::vector<Case> cases = {
        {"v=2026-11-02%zzjunk", true}, {"v=2026-12-01%00", true}, {"v=2026-12-01", false},
        {"v=1%00999", true},           {"v=12%4", true},          {"v=12", false},
        {"v=3.5%", true},              {"v=Ann%00Lee", true},     {"v=Ann+%25+Lee", false},
        {"v%00x=1", true},             {"v=", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        freeFormEntries();
        parse(c.data);
        ASSERT_EQ(formEntries.size(), 1u);
        EXPECT_EQ(formHoldsMalformedValue(), c.malformed);
        if (!c.malformed) continue;
        const std::string name = formEntries[0].name;
        std::string text = "old";
        EXPECT_EQ(getFormString(name, text, 256), FormBadType);
        EXPECT_EQ(text, "");
        std::vector<std::string> all{"old"};
        EXPECT_EQ(getFormStrings(name, all), FormBadType);
        EXPECT_TRUE(all.empty());
        int n = 0;
        EXPECT_EQ(getFormInt(name, n, -1), FormBadType);
        EXPECT_EQ(n, -1);
        double d = 0;
        EXPECT_EQ(getFormDouble(name, d, -1.5), FormBadType);
        EXPECT_EQ(d, -1.5);
        EXPECT_EQ(hasFormField(name), FormSuccess);
    }
}

TEST_F(FormTest, GetFormStringCutsToWidthAndConvertsLineBreaks)
{
    struct Case {
        std::string value;
        std::size_t width;
        std::string expected;
        int result;
    };
    const std::vector<Case> cases = {
        {"a\r\nb", 10, "a\nb", FormSuccess},
        {"123456789", 10, "123456789", FormSuccess},
        {"1234567890", 10, "123456789", FormTruncated},
        {"x", 1, "", FormTruncated},
        {"", 1, "", FormEmpty},
        {"", 10, "", FormEmpty},
        {"a\r\n\r\nb", 10, "a\n\nb", FormSuccess},
        {"a\n\n\nb", 10, "a\n\n\nb", FormSuccess},
        {"a\r\r\nb", 10, "a\n\nb", FormSuccess},
        {"a\n\r\r\n", 10, "a\n\n", FormSuccess},       // a run at the end
        {"ab\r\n\r\n", 4, "ab\n", FormTruncated},     // filled inside a run of line feeds
        {"ab\r\n", 3, "ab", FormTruncated},           // a line break left over counts
        {"abc\r\n", 5, "abc\n", FormSuccess},
        {"\r\n", 10, "\n", FormSuccess},
    };
    for (const Case& c : cases) {
        freeFormEntries();
        formEntries.push_back(entry("Field", c.value));
        std::string out = "old";
        EXPECT_EQ(getFormString("Field", out, c.width), c.result) << "value: " << c.value;
        EXPECT_EQ(out, c.expected) << "value: " << c.value;
    }
}

TEST_F(FormTest, CopyWithoutConversionDropsLineBreaks)
{
    FormEntry e = entry("f", "a\r\nb\n");
    std::string out;
    EXPECT_EQ(copyFormValue(e, out, 10, false), FormSuccess);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(copyFormValue(entry("f", "\r\n"), out, 10, false), FormEmpty);
    EXPECT_EQ(copyFormValue(entry("f", "ab\r\n"), out, 3, false), FormTruncated);
}

TEST_F(FormTest, MissingFieldGivesEmptyTextAndNotFound)
{
    parse("Action=Save");
    std::string out = "old";
    EXPECT_EQ(getFormString("action", out, 10), FormNotFound); // names are case-sensitive
    EXPECT_EQ(out, "");
    EXPECT_EQ(getFormString("Action", out, 10), FormSuccess);
    EXPECT_EQ(out, "Save");
    EXPECT_EQ(hasFormField("Action"), FormSuccess);
    EXPECT_EQ(hasFormField("Act"), FormNotFound);
}

TEST_F(FormTest, FirstValueOfARepeatedNameIsTaken)
{
    parse("a=1&a=2&a=");
    std::string out;
    EXPECT_EQ(getFormString("a", out, 10), FormSuccess);
    EXPECT_EQ(out, "1");
}

TEST_F(FormTest, GetFormStringsReturnsEveryValueInOrder)
{
    parse("a=1&b=x&a=2&a=&a=l%0D%0A%0D%0Aong");
    std::vector<std::string> values{"stale"};
    EXPECT_EQ(getFormStrings("a", values), FormSuccess);
    EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "", "l\n\nong"}));
    EXPECT_EQ(getFormStrings("c", values), FormNotFound);
    EXPECT_TRUE(values.empty());
}

TEST_F(FormTest, GetFormIntTakesOnlyAWholeNumberWithin32Bits)
{
    struct Case {
        const char* data;
        int expected;
        int result;
    };
    const std::vector<Case> cases = {
        {"Page=%20+7", 7, FormSuccess},
        {"Page=x7", -1, FormBadType},
        {"Page=", -1, FormEmpty},
        {"Other=1", -1, FormNotFound},
        {"Page=-42", -42, FormSuccess},
        {"Page=%2B42", 42, FormSuccess},
        {"Page=%09%0A5%20", 5, FormSuccess},
        {"Page=2147483647", 2147483647, FormSuccess},
        {"Page=-2147483648", -2147483647 - 1, FormSuccess},
        // Anything but one whole number that a 32-bit field holds is refused, never cut or
        // clamped into a number nobody typed.
        {"Page=12abc", -1, FormBadType},
        {"Page=1e308", -1, FormBadType},
        {"Page=1.5", -1, FormBadType},
        {"Page=.5", -1, FormBadType},
        {"Page=NaN", -1, FormBadType},
        {"Page=inf", -1, FormBadType},
        {"Page=0x10", -1, FormBadType},
        {"Page=-", -1, FormBadType},
        {"Page=%2B%2B", -1, FormBadType},
        {"Page=%2Bx", -1, FormBadType},
        {"Page=+++", -1, FormBadType},   // three blanks
        {"Page=1+2", -1, FormBadType},   // "1 2"
        {"Page=2147483648", -1, FormBadType},
        {"Page=-2147483649", -1, FormBadType},
        {"Page=99999999999", -1, FormBadType},
        {"Page=000000000001", 1, FormSuccess},
    };
    for (const Case& c : cases) {
        freeFormEntries();
        parse(c.data);
        int v = 123;
        EXPECT_EQ(getFormInt("Page", v, -1), c.result) << c.data;
        EXPECT_EQ(v, c.expected) << c.data;
    }
}

TEST_F(FormTest, GetFormDoubleTakesOnlyAWholeFiniteNumber)
{
    struct Case {
        const char* data;
        double expected;
        int result;
    };
    const std::vector<Case> cases = {
        {"Amount=.5", 0.5, FormSuccess},
        {"Amount=-2.25", -2.25, FormSuccess},
        {"Amount=%20%201e2%20", 100.0, FormSuccess},
        {"Amount=7.", 7.0, FormSuccess},
        {"Amount=1.5E-1", 0.15, FormSuccess},
        {"Amount=x", -1.0, FormBadType},
        {"Amount=", -1.0, FormEmpty},
        {"Sum=1", -1.0, FormNotFound},
        // A comma, a unit, a lone point, hex and anything not finite are refused: the default
        // stands instead of a part of what was typed.
        {"Amount=.", -1.0, FormBadType},
        {"Amount=3,5", -1.0, FormBadType},
        {"Amount=-2.25kr", -1.0, FormBadType},
        {"Amount=%2Binf", -1.0, FormBadType},
        {"Amount=-nan", -1.0, FormBadType},
        {"Amount=NaN", -1.0, FormBadType},
        {"Amount=1e999", -1.0, FormBadType},
        {"Amount=1e", -1.0, FormBadType},
        {"Amount=0x10", -1.0, FormBadType},
    };
    for (const Case& c : cases) {
        freeFormEntries();
        parse(c.data);
        double v = 123;
        EXPECT_EQ(getFormDouble("Amount", v, -1.0), c.result) << c.data;
        EXPECT_DOUBLE_EQ(v, c.expected) << c.data;
    }
}

TEST_F(FormTest, FindNextWalksEntriesOfOneName)
{
    parse("r=1&s=x&r=2&R=3&r=4");
    std::vector<std::string> seen;
    for (const FormEntry* e = findFirstFormEntry("r"); e; e = findNextFormEntry()) seen.push_back(e->value);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(findNextFormEntry(), nullptr);
    EXPECT_EQ(findFirstFormEntry("none"), nullptr);
}

TEST_F(FormTest, FreeFormEntriesEmptiesTheList)
{
    parse("a=1&b=2");
    freeFormEntries();
    EXPECT_TRUE(formEntries.empty());
    EXPECT_EQ(hasFormField("a"), FormNotFound);
}

TEST_F(FormTest, UserImportLayerCallsAnExactFitCut)
{
    useUserImportLayer();
    struct Case {
        std::string value;
        std::size_t width;
        std::string expected;
        int result;
    };
    const std::vector<Case> cases = {
        {"123456789", 10, "123456789", FormTruncated},
        {"12345678", 10, "12345678", FormSuccess},
        {"1234567890", 10, "123456789", FormTruncated},
        {"", 10, "", FormEmpty},
    };
    for (const Case& c : cases) {
        freeFormEntries();
        formEntries.push_back(entry("f", c.value));
        std::string out;
        EXPECT_EQ(getFormString("f", out, c.width), c.result) << c.value;
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(FormTest, GetFormFileCopiesTheFilePartsFields)
{
    FormEntry file = entry("userFile", "C:\\temp\\users.txt");
    file.contentType = "text/plain";
    file.storedName = "Upload1.dat";
    file.isFile = true;
    formEntries.push_back(file);
    std::string value = "x", type = "x", stored = "x";
    int status = 9;
    EXPECT_EQ(getFormFile("userFile", value, type, stored, status, 256), FormSuccess);
    EXPECT_EQ(value, "C:\\temp\\users.txt");
    EXPECT_EQ(type, "text/plain");
    EXPECT_EQ(stored, "Upload1.dat");
    EXPECT_EQ(status, 0);

    EXPECT_EQ(getFormFile("userFile", value, type, stored, status, 5), FormSuccess);
    EXPECT_EQ(value, "C:\\t");
    EXPECT_EQ(stored, "Uplo");

    EXPECT_EQ(getFormFile("other", value, type, stored, status, 256), FormNotFound);
    EXPECT_EQ(value + type + stored, "");
    EXPECT_EQ(status, 0);
}

TEST_F(FormTest, HelpersCompareAndSkipBlanks)
{
    EXPECT_TRUE(equalsIgnoreCase("POST", "post"));
    EXPECT_TRUE(equalsIgnoreCase("Multipart/Form-Data", "multipart/form-data"));
    EXPECT_FALSE(equalsIgnoreCase("post ", "post"));
    EXPECT_FALSE(equalsIgnoreCase("\xc4", "\xe4")); // only ASCII letters fold
    EXPECT_EQ(firstNonBlank(" \t\r\n x"), 'x');
    EXPECT_EQ(firstNonBlank(" \t"), '\0');
}

} // namespace

namespace {

TEST(FormValues, GiveTheFieldOrTheDefault)
{
    freeFormEntries();
    ASSERT_EQ(parseUrlEncoded("id=12&bad=12abc&name=Ann+Lee"), 0);
    EXPECT_EQ(formInt("id"), 12);
    EXPECT_EQ(formInt("bad", 5), 5);
    EXPECT_EQ(formInt("missing", -1), -1);
    EXPECT_EQ(formText("name", 4), "Ann");
    EXPECT_EQ(formText("missing", 10), "");
    freeFormEntries();
}

} // namespace

namespace {

std::string manyFields(std::size_t count)
{
    std::string data;
    for (std::size_t i = 0; i < count; ++i) data += (i ? "&" : "") + std::string("id=") + std::to_string(i);
    return data;
}

} // namespace

TEST_F(FormTest, ARequestWithMoreFieldsThanAnyPageSendsHasNone)
{
    parse(manyFields(kMaxFormFields));
    EXPECT_EQ(formEntries.size(), kMaxFormFields);
    EXPECT_EQ(formInt("id", -1), 0);

    freeFormEntries();
    parse(manyFields(kMaxFormFields + 1) + "&Action=Insert");
    EXPECT_TRUE(formEntries.empty());
    EXPECT_EQ(hasFormField("Action"), FormNotFound);
}
