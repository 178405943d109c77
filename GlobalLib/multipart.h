#pragma once
// Multipart form data: every part becomes a FormEntry (form.h) in request order; a part
// with a file name is an uploaded file.
//
// Only a program that asks for uploads (enableFileUploads(), form.h) keeps file data, and it
// writes nothing until it calls storeUploadedFiles() after its sign-in check; every other
// program parses file parts and throws their data away (status UploadNotCreated).
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// The outcome of storing one uploaded file (FormEntry::uploadStatus of a file part).
enum UploadStatus : int {
    UploadStored = 0,     // stored under the entry's stored name
    UploadNoFile = 1,     // the client's file name is empty, or the file had no content
    UploadExists = 2,     // a file of the chosen name exists and overwrite is off
    UploadTooLarge = 3,   // the request's content length is above maxSize
    UploadNotCreated = 4, // not stored: could not be created, not a plain name, or discarded
};

inline constexpr std::size_t kUploadTextMax = 63;       // upload path, new name, stored name
inline constexpr std::size_t kKeptExtensionMax = 11;    // the client extension kept, dot included
inline constexpr std::size_t kBoundaryMax = 127;
inline constexpr std::size_t kPlainPartValueMax = 199999;
inline constexpr int kStoredNameNumberMax = 9999;
inline constexpr int kDefaultUploadMaxSize = 2000000;

// The upload options of CgiUpload.ini, read once at process start.
struct UploadSettings {
    bool overwrite = false;
    bool keepName = false;
    int maxSize = kDefaultUploadMaxSize;
    std::string path;                    // prefixed to stored names as it stands
    std::string newName = "UploadX.dat"; // the first "X" becomes a free number
    bool keepExtension = false;
};
extern UploadSettings uploadSettings;

// Reads UPLOAD_OVERWRITE, UPLOAD_KEEP_NAME, UPLOAD_MAX_SIZE, UPLOAD_PATH, UPLOAD_NEW_NAME and
// (not in the user import) UPLOAD_KEEP_EXT. Flags are on only for exactly "1"; a missing
// file or key gives the defaults.
void loadUploadSettings(const std::string& file = "CgiUpload.ini");

// Parses `contentLength` bytes of multipart data from standard input into formEntries.
// 0 success (also for a content length of 0, negative or above kMaxContentLength, or more
// than kMaxFormFields parts: no fields), 1 out of memory, 2 malformed or cut short.
int parseMultipart(int contentLength);
// The same parser on another stream, or on a body held in memory.
int parseMultipartInput(std::FILE* in, int contentLength);
int parseMultipartText(std::string_view body, int contentLength);

// Writes the files that parsing kept, choosing each stored name by the upload settings and
// creating it exclusively; sets each entry's stored name and status. Call it once the
// request is known to come from a user who may upload.
void storeUploadedFiles();
// Writes only the first file part named `name`, as storeUploadedFiles() would; every other
// file part is discarded (UploadNotCreated). For a program that reads one file: nothing it
// does not read is left behind in the upload folder.
void storeUploadedFile(std::string_view name);
