#pragma once
// Files offered for download (spreadsheets, accounting and payroll exports). Each session
// writes into its own folder under EXCELPATH, named by a keyed one-way hash of the session
// id: the same in every request of the session, and not to be found from the id, or from
// another session's folder, without the installation's key. The key is the first line of
// the key file that the configuration value DOWNLOADKEYFILE names (the install step makes
// it; only the web server's account reads it and it lies outside what the web server
// serves).
//
//   std::optional<DownloadFolder> folder = sessionDownloadFolder();
//   DownloadFile file(*folder, "Fakt.si");
//   file.write(...);
//   if (file.commit()) print the link folder->link("Fakt.si")
//
// A file is written under a temporary name and renamed when complete, so a download never
// gets half a file and a failed export keeps the previous one. Folders untouched for a day
// are removed when any session opens its folder.
#include "request/pageout.h"

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The address of EXCELPATH as the programs' pages see it.
inline constexpr std::string_view kDownloadLinkPrefix = "../excelfiles/";
inline constexpr std::time_t kDownloadFolderLifetime = 24 * 60 * 60;
// A shorter key file is taken for a broken installation: no folder is opened.
inline constexpr std::size_t kDownloadKeyMinLength = 32;
// Hex digits of a folder name (128 bits of the hash).
inline constexpr std::size_t kDownloadFolderNameLength = 32;

struct DownloadFolder {
    std::string path;  // the folder, with its trailing '/'
    std::string name;  // its name under EXCELPATH

    // "<name>/<fileName>", the file name percent-encoded (a user name may hold letters
    // beyond ASCII, which a link carries as their Windows-1252 bytes).
    std::string relativeLink(std::string_view fileName) const;
    // "../excelfiles/" and the relative link.
    std::string link(std::string_view fileName) const;
};

// The first 32 hex digits of HMAC-SHA-256(key, sessionId).
std::string downloadFolderName(std::string_view key, std::string_view sessionId);

// The key file's first line without the blanks around it; nothing when the file cannot be
// read or the key is shorter than kDownloadKeyMinLength.
std::optional<std::string> readDownloadKey(const std::string& keyFile);

// Makes the session's folder under `excelPath` (or finds it) and marks it used at `now`,
// then removes the download folders under `excelPath` last changed before now minus a day.
// Nothing when the session id is not well formed, the key too short or the folder cannot be
// made.
std::optional<DownloadFolder> openDownloadFolder(const std::string& excelPath, std::string_view key,
                                                 std::string_view sessionId, std::time_t now = std::time(nullptr));

// openDownloadFolder for the signed-in session, with EXCELPATH and DOWNLOADKEYFILE from the
// configuration.
std::optional<DownloadFolder> sessionDownloadFolder();

// One download file being written. Every line break (LF, CR LF or a lone CR) is written as
// CR LF, which the spreadsheet, accounting and payroll programs read.
class DownloadFile final : public PageOutput {
public:
    // `fileName` must be a plain file name (template.h); otherwise nothing is opened.
    DownloadFile(const DownloadFolder& folder, std::string_view fileName);
    // Without a successful commit the temporary file is removed.
    ~DownloadFile() override;
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    void write(std::string_view bytes) override;
    // Puts the complete file in place under its name. False when it was never open or any
    // write failed: the temporary file is then removed and an earlier file of that name kept.
    bool commit();

private:
    void discard();

    std::FILE* file_ = nullptr;
    std::string tempPath_;
    std::string finalPath_;
    bool failed_ = false;
    bool afterCR_ = false;
};
