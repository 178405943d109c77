// Urlencoded form data into the entry list, then every accessor on what came out.
#include "form.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    runtimeOptions = RuntimeOptions{};
    runtimeOptions.userImportLayer = size > 0 && (data[size - 1] & 1);

    freeFormEntries();
    check(parseUrlEncoded(input) == 0);

    std::string decoded;
    bool malformed = false;
    check(urlDecode(decoded, input, malformed) == 0);
    check(decoded.size() <= input.size());
    check(malformed || decoded.find('\0') == std::string::npos);

    for (std::size_t i = 0; i < formEntries.size(); ++i) {
        const std::string name = formEntries[i].name;
        check(formEntries[i].malformed || (name.find('\0') == std::string::npos &&
                                           formEntries[i].value.find('\0') == std::string::npos));
        // The first entry of the name answers for it; a malformed one gives no value at all.
        const bool firstMalformed = findFirstFormEntry(name)->malformed;
        for (std::size_t width : {std::size_t{0}, std::size_t{1}, std::size_t{10}, std::size_t{255}}) {
            std::string s;
            int r = getFormString(name, s, width);
            if (firstMalformed) check(r == FormBadType && s.empty());
            else check(r == FormSuccess || r == FormTruncated || r == FormEmpty);
            check(s.find('\0') == std::string::npos);
            check(s.size() + 1 <= (width > 0 ? width : 1));
            if (r == FormTruncated) check(s.size() + 1 == (width > 0 ? width : 1));
        }
        std::vector<std::string> all;
        const int ra = getFormStrings(name, all);
        check(ra == FormSuccess || (ra == FormBadType && all.empty()));
        if (ra == FormBadType) continue;
        check(!all.empty());
        // Converted line breaks never make a value longer: a full-width copy is never cut.
        std::string whole;
        check(copyFormValue(formEntries[i], whole, formEntries[i].value.size() + 1) != FormTruncated ||
              runtimeOptions.userImportLayer);
        int n = 0;
        double d = 0;
        int ri = getFormInt(name, n, -7);
        int rd = getFormDouble(name, d, -7.5);
        check(ri == FormSuccess || ri == FormBadType || ri == FormEmpty);
        check(rd == FormSuccess || rd == FormBadType || rd == FormEmpty);
        check(!firstMalformed || (ri == FormBadType && n == -7 && rd == FormBadType && d == -7.5));
        check(hasFormField(name) == FormSuccess);
        std::size_t seen = 0;
        for (const FormEntry* e = findFirstFormEntry(name); e; e = findNextFormEntry()) ++seen;
        check(seen == all.size());
    }
    freeFormEntries();
    return 0;
}
