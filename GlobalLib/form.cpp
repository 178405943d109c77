#include "form.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>
#include <optional>

std::vector<FormEntry> formEntries;
RuntimeOptions runtimeOptions;

void enableFileUploads() { runtimeOptions.storeUploads = true; }
void useUserImportLayer() { runtimeOptions.userImportLayer = true; }

namespace {

// '0'-'9', 'A'-'F' and 'a'-'f' give their value; every other byte gives 0.
constexpr std::array<unsigned char, 256> makeHexDigitValue()
{
    std::array<unsigned char, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<unsigned char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<unsigned char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<unsigned char>(c - 'a' + 10);
    return t;
}
constexpr std::array<unsigned char, 256> hexDigitValue = makeHexDigitValue();

struct FormCursor {
    std::string name;
    std::size_t next = 0;
};
FormCursor formCursor;

const FormEntry* findEntry(std::string_view name)
{
    for (const FormEntry& e : formEntries)
        if (e.name == name) return &e;
    return nullptr;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The value without the blanks around it.
std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A sign and digits, nothing else: "1e308", "1.5", "12abc", "0x10" and a sign alone are no
// whole number, and one beyond 32 bits is none a field can hold (clamping it would store a
// number nobody typed).
std::optional<int> readWholeInt(std::string_view text)
{
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

// Digits with at most one decimal point and an optional exponent, read in the C locale's
// form; the result must be finite. strtod alone would also take "nan", "inf", hex numbers
// and an exponent that overflows to infinity, and stop silently at a trailing "kr".
std::optional<double> readDecimalNumber(std::string_view text)
{
    text = trimBlanks(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && isDigit(text[i])) ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    const std::string copy(text);
    const double d = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

} // namespace

void freeFormEntries()
{
    formEntries.clear();
    formEntries.shrink_to_fit();
    formCursor = FormCursor{};
}

bool addFormEntry(FormEntry entry)
{
    if (formEntries.size() >= kMaxFormFields) {
        freeFormEntries();
        return false;
    }
    formEntries.push_back(std::move(entry));
    return true;
}

int urlDecode(std::string& target, std::string_view text, bool& malformed)
{
    try {
        std::string out;
        out.reserve(text.size());
        malformed = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '+') {
                out.push_back(' ');
            } else if (c == '%') {
                const bool escape = i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2]);
                if (!escape) {
                    malformed = true;
                    out.push_back(c);
                    continue;
                }
                unsigned char hi = hexDigitValue[static_cast<unsigned char>(text[i + 1])];
                unsigned char lo = hexDigitValue[static_cast<unsigned char>(text[i + 2])];
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
            } else {
                out.push_back(c);
            }
        }
        if (out.find('\0') != std::string::npos) malformed = true;
        target = std::move(out);
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

int parseUrlEncoded(std::string_view data)
{
    try {
        std::size_t pos = 0;
        while (pos < data.size()) {
            // The name runs to the first "=" wherever it is, "&" included: "a&b=1" names "a&b".
            std::size_t eq = data.find('=', pos);
            if (eq == std::string_view::npos) return 0;
            std::size_t amp = data.find('&', eq + 1);
            std::size_t valueEnd = amp == std::string_view::npos ? data.size() : amp;
            FormEntry entry;
            bool badName = false, badValue = false;
            if (urlDecode(entry.name, data.substr(pos, eq - pos), badName) != 0) return 1;
            if (urlDecode(entry.value, data.substr(eq + 1, valueEnd - eq - 1), badValue) != 0) return 1;
            entry.malformed = badName || badValue;
            if (!addFormEntry(std::move(entry))) return 0;
            if (amp == std::string_view::npos) return 0;
            pos = amp + 1;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

const FormEntry* findFirstFormEntry(std::string_view name)
{
    formCursor.name.assign(name);
    formCursor.next = 0;
    return findNextFormEntry();
}

const FormEntry* findNextFormEntry()
{
    while (formCursor.next < formEntries.size()) {
        const FormEntry& e = formEntries[formCursor.next++];
        if (e.name == formCursor.name) return &e;
    }
    return nullptr;
}

int copyFormValue(const FormEntry& entry, std::string& target, std::size_t width,
                  bool convertLineBreaks)
{
    const std::string& v = entry.value;
    const std::size_t limit = width > 0 ? width - 1 : 0;
    target.clear();
    if (entry.malformed) return FormBadType;
    std::size_t i = 0;
    while (i < v.size()) {
        // Something is left to copy and there is no room: the value is cut.
        if (target.size() == limit) return FormTruncated;
        if (v[i] == '\r' || v[i] == '\n') {
            std::size_t cr = 0, lf = 0;
            for (; i < v.size() && (v[i] == '\r' || v[i] == '\n'); ++i) (v[i] == '\r' ? cr : lf)++;
            if (!convertLineBreaks) continue;
            for (std::size_t n = std::max(cr, lf); n > 0; --n) {
                if (target.size() == limit) return FormTruncated;
                target.push_back('\n');
            }
            continue;
        }
        target.push_back(v[i++]);
    }
    // The user import's older layer calls a filled buffer cut even when the value fitted.
    if (runtimeOptions.userImportLayer && target.size() == limit) return FormTruncated;
    return target.empty() ? FormEmpty : FormSuccess;
}

int getFormString(std::string_view name, std::string& target, std::size_t width)
{
    const FormEntry* e = findEntry(name);
    if (!e) {
        target.clear();
        return FormNotFound;
    }
    try {
        return copyFormValue(*e, target, width, true);
    } catch (const std::bad_alloc&) {
        target.clear();
        return FormOutOfMemory;
    }
}

int getFormStrings(std::string_view name, std::vector<std::string>& values)
{
    values.clear();
    try {
        for (const FormEntry& e : formEntries) {
            if (e.name != name) continue;
            if (e.malformed) {
                values.clear();
                return FormBadType;
            }
            std::string v;
            // Room for the whole value: line-break runs never grow, so nothing is cut.
            copyFormValue(e, v, e.value.size() + 1, true);
            values.push_back(std::move(v));
        }
    } catch (const std::bad_alloc&) {
        values.clear();
        return FormOutOfMemory;
    }
    return values.empty() ? FormNotFound : FormSuccess;
}

int getFormInt(std::string_view name, int& value, int defaultValue)
{
    const FormEntry* e = findEntry(name);
    value = defaultValue;
    if (!e) return FormNotFound;
    if (e->malformed) return FormBadType;
    if (e->value.empty()) return FormEmpty;
    const std::optional<int> v = readWholeInt(e->value);
    if (!v) return FormBadType;
    value = *v;
    return FormSuccess;
}

int getFormDouble(std::string_view name, double& value, double defaultValue)
{
    const FormEntry* e = findEntry(name);
    value = defaultValue;
    if (!e) return FormNotFound;
    if (e->malformed) return FormBadType;
    if (e->value.empty()) return FormEmpty;
    const std::optional<double> d = readDecimalNumber(e->value);
    if (!d) return FormBadType;
    value = *d;
    return FormSuccess;
}

int hasFormField(std::string_view name) { return findEntry(name) ? FormSuccess : FormNotFound; }

bool formHoldsMalformedValue()
{
    return std::any_of(formEntries.begin(), formEntries.end(), [](const FormEntry& e) { return e.malformed; });
}

int getFormFile(std::string_view name, std::string& value, std::string& contentType,
                std::string& storedName, int& status, std::size_t width)
{
    value.clear();
    contentType.clear();
    storedName.clear();
    status = 0;
    const FormEntry* e = findEntry(name);
    if (!e) return FormNotFound;
    const std::size_t limit = width > 0 ? width - 1 : 0;
    value = e->value.substr(0, limit);
    contentType = e->contentType.substr(0, limit);
    storedName = e->storedName.substr(0, limit);
    status = e->uploadStatus;
    return FormSuccess;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

char firstNonBlank(std::string_view text)
{
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return c;
    return '\0';
}

int formInt(std::string_view name, int defaultValue)
{
    int value = defaultValue;
    getFormInt(name, value, defaultValue);
    return value;
}

std::string formText(std::string_view name, std::size_t width)
{
    std::string value;
    getFormString(name, value, width);
    return value;
}
