#include "keyfile.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool equalsIgnoreCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Files are read in text mode on the original platform, so a CR before LF is never seen.
std::string dropCrBeforeLf(const std::string& raw)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        out.push_back(raw[i]);
    }
    return out;
}

void cutToWidth(std::string& s, std::size_t width)
{
    if (width > 0 && s.size() > width - 1) s.resize(width - 1);
}

} // namespace

bool readKeyFromText(const std::string& text, const std::string& key, std::string& value)
{
    bool found = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '*') {
            while (i < n && text[i] != '\n') ++i;
            continue;
        }
        if (!isLetter(c)) {
            ++i;
            continue;
        }
        std::string word;
        while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\n') {
            if (word.size() < kKeyFileWordMax) word.push_back(text[i]);
            ++i;
        }
        if (!equalsIgnoreCase(word, key)) continue;
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::string v;
        while (i < n && text[i] != ' ' && text[i] != '\n') {
            if (v.size() < kKeyFileWordMax) v.push_back(text[i]);
            ++i;
        }
        value = v;
        found = true;
    }
    return found;
}

int readConfigFile(const std::string& file, const std::string& key, std::string& target,
                   std::size_t targetWidth)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    std::ostringstream buf;
    buf << in.rdbuf();
    std::string value;
    if (readKeyFromText(dropCrBeforeLf(buf.str()), key, value)) {
        cutToWidth(value, targetWidth);
        target = value;
    }
    return 1;
}

void readUploadSetting(const std::string& file, const std::string& key, std::string& target,
                       std::size_t targetWidth)
{
    readConfigFile(file, key, target, targetWidth);
}
