#include "money/download.h"

#include "config.h"
#include "request/login.h"
#include "session.h"
#include "request/sha256.h"
#include "request/template.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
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

// Bytes of a download file taken at a time, so a large write's copy stays small.
constexpr std::size_t kWritePiece = 64 * 1024;

// Writes `text` to `out` (room for twice its size) with each CR, LF or CR LF as one CR LF, and
// returns the size written. `afterCR` tells whether the text before ended with a CR, whose LF
// is then already written, and is set for the text after.
std::size_t toCrLf(std::string_view text, bool& afterCR, char* const out)
{
    const char* in = text.data();
    const char* const end = in + text.size();
    char* next = out;
    if (afterCR && in != end && *in == '\n') ++in;
    if (!text.empty()) afterCR = text.back() == '\r';
    if (std::memchr(in, '\r', static_cast<std::size_t>(end - in)) == nullptr) {
        // Only LF ends lines (what the programs write): the text between them is copied whole.
        while (in != end) {
            const char* lf = static_cast<const char*>(std::memchr(in, '\n', static_cast<std::size_t>(end - in)));
            next = std::copy(in, lf ? lf : end, next);
            if (!lf) break;
            *next++ = '\r';
            *next++ = '\n';
            in = lf + 1;
        }
    } else {
        for (const char* start = in; in != end; ++in) {
            const char c = *in;
            if (c != '\r' && c != '\n') {
                *next++ = c;
            } else if (c == '\r' || in == start || in[-1] != '\r') {
                *next++ = '\r';
                *next++ = '\n';
            }
        }
    }
    return static_cast<std::size_t>(next - out);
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
    if (!file_ || failed_ || bytes.empty()) return;
    // A piece at a time into a buffer of the largest size a piece can take (every byte a line
    // end), each piece in one pass and one fwrite: a large write needs no copy of its size.
    const std::size_t pieceSize = std::min(bytes.size(), kWritePiece);
    const std::unique_ptr<char[]> buffer(new char[2 * pieceSize]);
    for (std::size_t at = 0; at < bytes.size() && !failed_; at += pieceSize) {
        const std::string_view piece = bytes.substr(at, pieceSize);
        const std::size_t size = toCrLf(piece, afterCR_, buffer.get());
        if (std::fwrite(buffer.get(), 1, size, file_) != size) failed_ = true;
    }
}

bool DownloadFile::commit()
{
    if (!file_) return false;
    // Not synced to the disk: a download is written again by the export that made it, and
    // nothing stored waits on it (no export marks rows as exported), so a crash that loses
    // the file loses nothing. A full disk shows at the write (the local file systems reserve
    // the space there) or at the close (a network one); either keeps the previous file.
    const bool flushed = std::fflush(file_) == 0;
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
