#include "download.h"

#include "config.h"
#include "login.h"
#include "session.h"
#include "sha256.h"
#include "template.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string_view trimLine(std::string_view text)
{
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string_view::npos) text = text.substr(0, end);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Only folders of this shape are ever removed, so nothing else kept under EXCELPATH is
// touched by the clean-up.
bool isDownloadFolderName(std::string_view name)
{
    if (name.size() != kDownloadFolderNameLength) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::time_t changedAt(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

void removeStaleFolders(const fs::path& root, std::string_view keep, std::time_t now)
{
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == keep || !isDownloadFolderName(name) || !it->is_directory(ec)) continue;
        if (changedAt(it->path()) < now - kDownloadFolderLifetime) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

} // namespace

std::string DownloadFolder::relativeLink(std::string_view fileName) const
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = name + "/";
    for (const unsigned char c : fileName) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += kHex[c >> 4];
            address += kHex[c & 0x0F];
        }
    }
    return address;
}

std::string DownloadFolder::link(std::string_view fileName) const
{
    return std::string(kDownloadLinkPrefix) + relativeLink(fileName);
}

std::string downloadFolderName(std::string_view key, std::string_view sessionId)
{
    return hexDigest(hmacSha256(key, sessionId)).substr(0, kDownloadFolderNameLength);
}

std::optional<std::string> readDownloadKey(const std::string& keyFile)
{
    std::ifstream in(keyFile, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line);
    const std::string_view key = trimLine(line);
    if (key.size() < kDownloadKeyMinLength) return std::nullopt;
    return std::string(key);
}

std::optional<DownloadFolder> openDownloadFolder(const std::string& excelPath, std::string_view key,
                                                 std::string_view sessionId, std::time_t now)
{
    if (excelPath.empty() || key.size() < kDownloadKeyMinLength) return std::nullopt;
    if (!isWellFormedSessionId(std::string(sessionId))) return std::nullopt;
    DownloadFolder folder;
    folder.name = downloadFolderName(key, sessionId);
    const fs::path root(excelPath);
    const fs::path path = root / folder.name;
    std::error_code ec;
    fs::create_directory(path, ec);
    if (ec || !fs::is_directory(path, ec)) return std::nullopt;
    // Marks the folder used, so that the clean-up of this or another request spares it.
    const struct timespec times[2] = {{now, 0}, {now, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    removeStaleFolders(root, folder.name, now);
    folder.path = path.string() + "/";
    return folder;
}

std::optional<DownloadFolder> sessionDownloadFolder()
{
    std::string excelPath, keyFile;
    getAppConfig("EXCELPATH", excelPath, 0);
    getAppConfig("DOWNLOADKEYFILE", keyFile, 0);
    const std::optional<std::string> key = readDownloadKey(keyFile);
    if (!key) return std::nullopt;
    return openDownloadFolder(excelPath, *key, currentUser.SessionID);
}

DownloadFile::DownloadFile(const DownloadFolder& folder, std::string_view fileName)
{
    if (!isPlainFileName(fileName) || folder.path.empty()) return;
    finalPath_ = folder.path + std::string(fileName);
    // A hidden name of its own for each writer: two requests writing the same file never
    // share a temporary file, and the last complete one wins.
    std::string pattern = folder.path + "." + std::string(fileName) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    tempPath_ = pattern;
    // Readable like any file the web server serves; the folder's name is what keeps it private.
    ::fchmod(fd, 0644);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        discard();
    }
}

DownloadFile::~DownloadFile() { discard(); }

void DownloadFile::write(std::string_view bytes)
{
    if (!file_ || failed_) return;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    // The text between line ends is copied whole; each CR, LF or CR LF becomes one CR LF.
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        const std::size_t textEnd = end == std::string_view::npos ? bytes.size() : end;
        if (textEnd > start) {
            out.append(bytes.substr(start, textEnd - start));
            afterCR_ = false;
        }
        if (end == std::string_view::npos) break;
        if (bytes[end] == '\r' || !afterCR_) out += "\r\n";
        afterCR_ = bytes[end] == '\r';
        start = end + 1;
    }
    if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) failed_ = true;
}

bool DownloadFile::commit()
{
    if (!file_) return false;
    // A full disk may show only when the data reaches it: what fsync reports decides.
    const bool flushed = std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !flushed || !closed || std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        discard();
        return false;
    }
    tempPath_.clear();
    return true;
}

void DownloadFile::discard()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
}
