#include "keyfile.h"

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <time.h>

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

// A key file's text as read, with what identified the file then. A program asks for several
// keys of config.ini and CgiUpload.ini on every request; each file is read once and then
// only looked at (a stat), so a file replaced or rewritten since is read again. A file
// written within the last two seconds is not kept: a second write in the same tick of the
// file system's clock, of the same size, would look unchanged.
struct ReadText {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    std::string text;
};

bool sameFile(const struct stat& st, const ReadText& read)
{
    return st.st_dev == read.device && st.st_ino == read.inode && st.st_size == read.size &&
           st.st_mtim.tv_sec == read.modified.tv_sec && st.st_mtim.tv_nsec == read.modified.tv_nsec;
}

// The file's text without a CR before LF; nothing when it cannot be opened.
const std::string* keyFileText(const std::string& file)
{
    static std::map<std::string, ReadText> texts;
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) {
        texts.erase(file);
        return nullptr;
    }
    const auto known = texts.find(file);
    if (known != texts.end() && sameFile(st, known->second)) return &known->second.text;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream buf;
    buf << in.rdbuf();
    ReadText read{st.st_dev, st.st_ino, st.st_size, st.st_mtim, dropCrBeforeLf(buf.str())};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec - st.st_mtim.tv_sec < 2) {
        texts.erase(file);
        static std::string fresh;
        fresh = std::move(read.text);
        return &fresh;
    }
    return &(texts[file] = std::move(read)).text;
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
    const std::string* text = keyFileText(file);
    if (!text) return 0;
    std::string value;
    if (readKeyFromText(*text, key, value)) {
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
