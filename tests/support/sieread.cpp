#include "sieread.h"

#include <cctype>
#include <regex>

namespace testsupport {

namespace {

bool isLabel(const std::string& word)
{
    if (word.size() < 2 || word[0] != '#') return false;
    for (std::size_t i = 1; i < word.size(); ++i)
        if (!std::isupper(static_cast<unsigned char>(word[i]))) return false;
    return true;
}

// High bytes that a CP437 text holds: the accented letters and the symbols beside them
// (0x80-0xAF) and the few Greek letters and signs that Windows-1252 text maps to. A box
// drawing byte (0xB0-0xDF) or another of 0xE0-0xFF is a Windows-1252 letter left unconverted
// (Å 0xC5, Ä 0xC4, Ö 0xD6, å 0xE5, ä 0xE4, ö 0xF6, é 0xE9, ü 0xFC).
bool cp437TextByte(unsigned char c)
{
    if (c < 0x80) return c >= 0x20;
    if (c <= 0xAF) return true;
    for (unsigned char ok : {0xE1, 0xE6, 0xF1, 0xF8, 0xFA, 0xFD, 0xFF})
        if (c == ok) return true;
    return false;
}

struct Field {
    std::string text;
    bool quoted = false;
    bool objectList = false;
    std::vector<std::pair<std::string, std::string>> objects;
};

// Splits a record into fields; false (with the reason) when it does not parse.
bool splitRecord(const std::string& line, std::vector<Field>& fields, std::string& why)
{
    std::size_t i = 0;
    while (i < line.size()) {
        Field f;
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return why = "an open quote", false;
            f.text = line.substr(i + 1, end - i - 1);
            f.quoted = true;
            i = end + 1;
        } else if (line[i] == '{') {
            const std::size_t end = line.find('}', i);
            if (end == std::string::npos) return why = "an open object list", false;
            const std::string inner = line.substr(i + 1, end - i - 1);
            static const std::regex object(R"re( *"([^"]+)" "([^"]+)")re");
            static const std::regex wholeList(R"re(( *"[^"]+" "[^"]+")* *)re");
            if (!std::regex_match(inner, wholeList)) return why = "a malformed object list {" + inner + "}", false;
            for (auto it = std::sregex_iterator(inner.begin(), inner.end(), object); it != std::sregex_iterator(); ++it)
                f.objects.push_back({(*it)[1], (*it)[2]});
            f.objectList = true;
            i = end + 1;
        } else {
            const std::size_t end = line.find(' ', i);
            f.text = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            if (f.text.empty()) return why = "an empty field", false;
            if (f.text.find_first_of("\"{}") != std::string::npos) return why = "a quote or brace in " + f.text, false;
            i = end == std::string::npos ? line.size() : end;
        }
        fields.push_back(std::move(f));
        if (i == line.size()) break;
        if (line[i] != ' ') return why = "no blank after a field", false;
        if (++i == line.size()) return why = "an empty last field", false;
    }
    return true;
}

bool eightDigitDate(const std::string& s)
{
    static const std::regex date(R"((19|20)\d\d(0[1-9]|1[0-2])(0[1-9]|[12]\d|3[01]))");
    return std::regex_match(s, date);
}

bool toOre(const std::string& s, std::int64_t& ore)
{
    static const std::regex amount(R"(-?(\d+)\.(\d\d))");
    std::smatch m;
    if (!std::regex_match(s, m, amount)) return false;
    ore = std::stoll(m[1]) * 100 + std::stoll(m[2]);
    if (s[0] == '-') ore = -ore;
    return true;
}

} // namespace

SieFile readSie(const std::string& bytes)
{
    SieFile file;
    auto fault = [&](std::size_t lineNo, const std::string& what) {
        file.faults.push_back("line " + std::to_string(lineNo) + ": " + what);
    };
    const bool pc8 = bytes.find("#FORMAT PC8\r\n") != std::string::npos;
    if (!bytes.empty() && !bytes.ends_with("\r\n")) fault(0, "the last line has no CR LF");

    enum class In { Nothing, VoucherHead, Voucher } state = In::Nothing;
    std::size_t start = 0, lineNo = 0;
    while (start < bytes.size()) {
        ++lineNo;
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line.back() != '\r') fault(lineNo, "a line ended without CR LF");
        else line.pop_back();
        for (const char c : line) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20) fault(lineNo, "a control byte");
            else if (pc8 && !cp437TextByte(b)) fault(lineNo, "byte " + std::to_string(b) + " is no CP437 text");
        }
        // Block lines: the voucher's braces, and the payroll file's brackets.
        std::string bare = line;
        while (!bare.empty() && bare.back() == ' ') bare.pop_back();
        if (bare.empty() || bare == "[" || bare == "]") continue;
        if (bare == "{") {
            if (state == In::VoucherHead) state = In::Voucher;
            continue;
        }
        if (bare == "}") {
            if (state == In::Voucher) {
                std::int64_t sum = 0;
                for (const SieTransaction& t : file.vouchers.back().transactions) sum += t.ore;
                if (sum != 0) fault(lineNo, "voucher " + file.vouchers.back().number + " sums to " + std::to_string(sum) + " öre");
                state = In::Nothing;
            }
            continue;
        }
        if (state == In::VoucherHead) fault(lineNo, "a voucher without its \"{\"");
        std::vector<Field> fields;
        std::string why;
        if (line.empty() || line[0] != '#') {
            fault(lineNo, "not a record: " + line);
            continue;
        }
        const std::size_t labelEnd = line.find(' ');
        const std::string label = line.substr(0, labelEnd);
        if (!isLabel(label)) fault(lineNo, "a bad label " + label);
        if (labelEnd != std::string::npos && !splitRecord(line.substr(labelEnd + 1), fields, why)) {
            fault(lineNo, why + ": " + line);
            continue;
        }
        if (labelEnd != std::string::npos && labelEnd + 1 == line.size()) fault(lineNo, "an empty field: " + line);
        std::vector<std::string> record = {label};
        for (const Field& f : fields) record.push_back(f.text);
        file.records.push_back(record);

        if (label == "#VER") {
            if (state == In::Voucher) fault(lineNo, "a voucher inside a voucher");
            if (fields.size() < 4 || fields[0].objectList || fields[1].quoted || !eightDigitDate(fields[2].text) ||
                !fields[3].quoted) {
                fault(lineNo, "a malformed voucher: " + line);
                continue;
            }
            file.vouchers.push_back({fields[0].text, fields[1].text, fields[2].text, fields[3].text, {}});
            state = In::VoucherHead;
        } else if (label == "#TRANS") {
            SieTransaction t;
            const bool shaped = fields.size() >= 3 && !fields[0].quoted &&
                                fields[0].text.find_first_not_of("0123456789") == std::string::npos &&
                                fields[1].objectList && !fields[2].quoted && toOre(fields[2].text, t.ore) &&
                                (fields.size() < 4 || fields[3].quoted) && (fields.size() < 5 || fields[4].quoted);
            if (!shaped || state != In::Voucher) {
                fault(lineNo, "a malformed or stray transaction: " + line);
                continue;
            }
            t.account = fields[0].text;
            t.objects = fields[1].objects;
            if (fields.size() >= 5) t.text = fields[4].text;
            file.vouchers.back().transactions.push_back(t);
        } else if (label == "#GEN" && (fields.empty() || !eightDigitDate(fields[0].text))) {
            fault(lineNo, "a malformed #GEN: " + line);
        }
    }
    if (state != In::Nothing) fault(lineNo, "a voucher left open");
    return file;
}

std::string sieFaults(const std::string& bytes)
{
    std::string out;
    for (const std::string& f : readSie(bytes).faults) out += f + "\n";
    return out;
}

} // namespace testsupport
