#include "money/sie.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

TEST(Sie, TextsCannotBreakTheRecord) {
    const struct { std::string in, out; } cases[] = {
        {"Konsult AB", "\"Konsult AB\""},
        {"\"Bra\" AB", "\"Bra AB\""},
        {"a\\\"} #VER", "\"a } #VER\""},
        {"rad1\r\nrad2\tx", "\"rad1  rad2 x\""},
        {"", "\"\""},
        {"\xC5kessons Pl\xE5t", "\"\x8Fkessons Pl\x86t\""},  // as #FORMAT PC8 declares
    };
    for (const auto& c : cases) EXPECT_EQ(sieQuoted(c.in), c.out) << c.in;
}

// The C library's own code pages decide each byte: Windows-1252 to Unicode, Unicode to
// CP437, and whatever has no CP437 form (or is undefined in Windows-1252) is '?'.
char cp437ByTheLibrary(unsigned char byte)
{
    const auto convert = [](const char* to, const char* from, std::string in) -> std::string {
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1)) return {};
        std::string out(8, '\0');
        char* inPtr = in.data();
        char* outPtr = out.data();
        std::size_t inLeft = in.size(), outLeft = out.size();
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        iconv_close(cd);
        if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return {};
        out.resize(out.size() - outLeft);
        return out;
    };
    const std::string unicode = convert("UTF-8", "CP1252", std::string(1, static_cast<char>(byte)));
    const std::string cp437 = unicode.empty() ? std::string() : convert("CP437", "UTF-8", unicode);
    // CP437's glyphs for control bytes (the section sign, the pilcrow) are no letters to write.
    if (cp437.size() != 1 || static_cast<unsigned char>(cp437[0]) < 0x20) return '?';
    return cp437[0];
}

TEST(Sie, EveryWindows1252ByteHasItsCp437ByteOrAQuestionMark) {
    const iconv_t probe = iconv_open("CP437", "UTF-8");
    ASSERT_NE(probe, reinterpret_cast<iconv_t>(-1)) << "no CP437 in the C library";
    iconv_close(probe);
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        EXPECT_EQ(static_cast<unsigned char>(cp437FromWindows1252(static_cast<char>(byte))),
                  static_cast<unsigned char>(cp437ByTheLibrary(static_cast<unsigned char>(byte))))
            << std::hex << byte;
    for (int byte = 0x20; byte < 0x80; ++byte) EXPECT_EQ(cp437FromWindows1252(static_cast<char>(byte)), byte);
    // The letters that Swedish names hold, by hand: Å Ä Ö å ä ö É é Ü ü.
    EXPECT_EQ(sieText("\xC5\xC4\xD6\xE5\xE4\xF6\xC9\xE9\xDC\xFC"), "\x8F\x8E\x99\x86\x84\x94\x90\x82\x9A\x81");
}

} // namespace
