#include "multipart.h"

#include "form.h"
#include "keyfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

UploadSettings uploadSettings;

namespace {

int toInt(const std::string& s)
{
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Every text of a form entry is used as a text; a zero byte ends it.
std::string cutAtNul(std::string s)
{
    if (std::size_t nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
    return s;
}

// The request body, byte by byte, with a lookahead for matching texts. Never reads past the
// content length, so a body that ends early is told apart from one that is complete.
class BodyReader {
public:
    static constexpr int kEnd = -1;   // the content length has been taken
    static constexpr int kShort = -2; // the input ended before the content length

    BodyReader(std::FILE* in, std::string_view text, long long length)
        : in_(in), text_(text), length_(length) {}

    int next()
    {
        if (head_ < ahead_.size()) {
            int b = static_cast<unsigned char>(ahead_[head_++]);
            if (head_ == ahead_.size()) {
                ahead_.clear();
                head_ = 0;
            }
            return b;
        }
        if (pulled_ >= length_) return kEnd;
        int b = pull();
        return b < 0 ? kShort : b;
    }

    // Does the body continue, from `current` (already taken) on, with `text`? On a match the
    // text is consumed; otherwise what was read ahead stays for re-reading.
    bool matchInput(int current, std::string_view text)
    {
        if (text.empty() || current != static_cast<unsigned char>(text[0])) return false;
        std::size_t rest = text.size() - 1;
        while (ahead_.size() - head_ < rest) {
            int b = pullIfAny();
            if (b < 0) return false;
            ahead_.push_back(static_cast<char>(b));
        }
        if (std::string_view(ahead_).substr(head_, rest) != text.substr(1)) return false;
        head_ += rest;
        if (head_ == ahead_.size()) {
            ahead_.clear();
            head_ = 0;
        }
        return true;
    }

private:
    int pullIfAny() { return pulled_ < length_ ? pull() : -1; }

    int pull()
    {
        int b;
        if (in_) {
            b = std::getc(in_);
            if (b == EOF) return -1;
        } else {
            if (static_cast<std::size_t>(pulled_) >= text_.size()) return -1;
            b = static_cast<unsigned char>(text_[static_cast<std::size_t>(pulled_)]);
        }
        ++pulled_;
        return b;
    }

    std::FILE* in_;
    std::string_view text_;
    long long length_;
    long long pulled_ = 0;
    std::string ahead_;
    std::size_t head_ = 0;
};

class MultipartParser {
public:
    MultipartParser(BodyReader& in, int contentLength) : in_(in), contentLength_(contentLength) {}

    int run()
    {
        for (;;) {
            int c = in_.next();
            if (c == BodyReader::kShort) return 2;
            if (c == BodyReader::kEnd) {
                finishAtEnd();
                return 0;
            }
            // Too many fields: the request is refused, not malformed; the page runs without.
            if (!step(c)) return tooManyFields_ ? 0 : 2;
        }
    }

private:
    enum class State {
        boundaryLine, dispositionLine, name, fileName, headerLines, contentType,
        plainBody, fileSetup, fileHeaderRest, fileData
    };

    struct Part {
        std::string name;
        bool named = false;
        bool isFile = false;
        std::string fileName;
        bool fileNameClosed = false;
        std::string contentType;
        bool contentTypeSeen = false;
    };

    // One byte in the current state; false when the body is malformed.
    bool step(int c)
    {
        switch (state_) {
        case State::boundaryLine:
            return boundaryLineByte(c);
        case State::dispositionLine:
            if (c == '\n') return endDispositionLine();
            if (in_.matchInput(c, "form-data; name=\"")) {
                part_.name.clear();
                state_ = State::name;
            } else if (in_.matchInput(c, "filename=\"")) {
                part_.isFile = true;
                part_.fileName.clear();
                part_.fileNameClosed = false;
                state_ = State::fileName;
            }
            return true;
        case State::name:
            if (c == '\n') return endDispositionLine();
            if (c == '"') {
                part_.named = true;
                state_ = State::dispositionLine;
            } else {
                part_.name.push_back(static_cast<char>(c));
            }
            return true;
        case State::fileName:
            if (c == '\n') return endDispositionLine();
            if (c == '"') {
                part_.fileNameClosed = true;
                state_ = State::dispositionLine;
            } else {
                part_.fileName.push_back(static_cast<char>(c));
            }
            return true;
        case State::headerLines:
            if (c == '\n') {
                startBody();
            } else if (in_.matchInput(c, "Content-Type: ")) {
                part_.contentType.clear();
                part_.contentTypeSeen = true;
                state_ = State::contentType;
            }
            return true;
        case State::contentType:
            if (c == '\r') state_ = State::headerLines;
            else if (c == '\n') startBody();
            else part_.contentType.push_back(static_cast<char>(c));
            return true;
        case State::plainBody:
            if (in_.matchInput(c, boundary_)) {
                endPlainBody();
                state_ = State::boundaryLine;
            } else {
                if (collected_.size() < kPlainPartValueMax + 2) collected_.push_back(static_cast<char>(c));
                ++collectedCount_;
            }
            return true;
        case State::fileSetup:
            if (!setUpFile()) return false;
            state_ = c == '\n' ? State::fileData : State::fileHeaderRest;
            return true;
        case State::fileHeaderRest:
            if (c == '\n') state_ = State::fileData;
            return true;
        case State::fileData:
            if (in_.matchInput(c, boundary_)) {
                endFileData(true);
                state_ = State::boundaryLine;
            } else if (keepingFile_) {
                if (c == '\r') lastCr_ = fileData_.size();
                fileData_.push_back(static_cast<char>(c));
            }
            return true;
        }
        return true;
    }

    // The first line is the boundary (leading "--" included) up to its carriage return; a
    // later boundary line is skipped up to its line feed ("\r\n" or "--\r\n").
    bool boundaryLineByte(int c)
    {
        if (c == '\n') {
            if (firstLine_) {
                if (!firstLineCr_ || boundary_.empty()) return false;
                firstLine_ = false;
            }
            part_ = Part{};
            entryIndex_.reset();
            state_ = State::dispositionLine;
        } else if (firstLine_) {
            if (c == '\r') firstLineCr_ = true;
            else if (!firstLineCr_ && boundary_.size() < kBoundaryMax) boundary_.push_back(static_cast<char>(c));
        }
        return true;
    }

    bool endDispositionLine()
    {
        if (!part_.named) return false;
        FormEntry e;
        e.name = cutAtNul(part_.name);
        e.isFile = part_.isFile;
        if (e.isFile) {
            e.value = cutAtNul(part_.fileName);
            e.uploadStatus = UploadNoFile; // until its data begins
        }
        if (!addFormEntry(std::move(e))) {
            tooManyFields_ = true;
            return false;
        }
        entryIndex_ = formEntries.size() - 1;
        state_ = State::headerLines;
        return true;
    }

    FormEntry& entry() { return formEntries[*entryIndex_]; }

    void startBody()
    {
        entry().contentType = part_.contentTypeSeen ? cutAtNul(part_.contentType) : std::string();
        if (part_.isFile) {
            state_ = State::fileSetup;
        } else {
            collected_.clear();
            collectedCount_ = 0;
            state_ = State::plainBody;
        }
    }

    // The carriage return and line feed before the boundary are not part of the value.
    void endPlainBody()
    {
        std::size_t keep = collectedCount_ >= 2 ? collectedCount_ - 2 : 0;
        collected_.resize(std::min(keep, kPlainPartValueMax));
        // A text part is a form value: a zero byte makes it malformed, as in urlencoded data.
        // File parts keep their bytes (fileData).
        entry().malformed = collected_.find('\0') != std::string::npos;
        entry().value = cutAtNul(std::move(collected_));
        collected_.clear();
    }

    bool setUpFile()
    {
        if (!part_.fileNameClosed) return false;
        FormEntry& e = entry();
        fileData_.clear();
        lastCr_ = 0;
        keepingFile_ = false;
        if (e.value.empty()) e.uploadStatus = UploadNoFile;
        else if (contentLength_ > uploadSettings.maxSize) e.uploadStatus = UploadTooLarge;
        else if (!runtimeOptions.storeUploads) e.uploadStatus = UploadNotCreated;
        else {
            e.uploadStatus = UploadNotCreated; // until storeUploadedFiles() writes it
            e.filePending = true;
            keepingFile_ = true;
        }
        return true;
    }

    // At the boundary the data is cut at the last carriage return (the one before the
    // boundary line); data that ends with the body is kept whole.
    void endFileData(bool atBoundary)
    {
        if (!keepingFile_) return;
        keepingFile_ = false;
        if (atBoundary) fileData_.resize(lastCr_);
        FormEntry& e = entry();
        if (fileData_.empty()) {
            e.filePending = false;
            e.uploadStatus = UploadNoFile;
            return;
        }
        e.fileData = std::move(fileData_);
        fileData_.clear();
    }

    void finishAtEnd()
    {
        if (state_ == State::plainBody) endPlainBody();
        else if (state_ == State::fileData || state_ == State::fileHeaderRest) endFileData(false);
    }

    BodyReader& in_;
    int contentLength_;
    State state_ = State::boundaryLine;
    bool firstLine_ = true;
    bool firstLineCr_ = false;
    std::string boundary_;
    Part part_;
    std::optional<std::size_t> entryIndex_;
    std::string collected_;
    std::size_t collectedCount_ = 0;
    bool keepingFile_ = false;
    std::string fileData_;
    std::size_t lastCr_ = 0;
    bool tooManyFields_ = false;
};

int parseWith(std::FILE* in, std::string_view text, int contentLength)
{
    if (contentLength <= 0 || contentLength > kMaxContentLength) return 0;
    try {
        BodyReader reader(in, text, contentLength);
        return MultipartParser(reader, contentLength).run();
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

// ---- storing ----

bool isPlainName(std::string_view n)
{
    if (n.empty() || n == "." || n == "..") return false;
    for (char c : n) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string afterLastSeparator(std::string_view n)
{
    std::size_t p = n.find_last_of("/\\");
    return std::string(p == std::string_view::npos ? n : n.substr(p + 1));
}

// The stored name before numbering: the client's name, or the new name with (on request) the
// client's extension in place of its own.
std::string storedNamePattern(const std::string& clientName)
{
    const UploadSettings& s = uploadSettings;
    if (s.keepName) return afterLastSeparator(clientName);
    std::string name = s.newName;
    if (s.keepExtension && !runtimeOptions.userImportLayer) {
        if (std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
        std::string base = afterLastSeparator(clientName);
        if (std::size_t dot = base.rfind('.'); dot != std::string::npos)
            name += base.substr(dot, kKeptExtensionMax);
    }
    return name;
}

std::string storedNameFor(const std::string& pattern, bool numbered, int n)
{
    std::string name = pattern;
    if (numbered) name.replace(name.find('X'), 1, std::to_string(n));
    name = afterLastSeparator(name);
    if (name.size() > kUploadTextMax) name.resize(kUploadTextMax);
    return name;
}

bool writeAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAndClose(int fd, const std::string& path, const std::string& data)
{
    bool ok = writeAll(fd, data);
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// Overwriting goes through a fresh file renamed into place, so a link planted under the
// stored name is replaced, never written through.
bool replaceFile(const std::string& path, const std::string& data)
{
    std::string temp = uploadSettings.path + ".upload-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    if (!writeAndClose(fd, temp, data)) return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

int storeFile(FormEntry& e, const std::string& data)
{
    if (data.empty()) return UploadNoFile;
    const UploadSettings& s = uploadSettings;
    const std::string pattern = storedNamePattern(e.value);
    const bool numbered = !s.keepName && pattern.find('X') != std::string::npos;
    const int last = numbered ? kStoredNameNumberMax : 1;
    // Exclusive create tells "exists" and "created" apart in one step; a clash moves on to
    // the next number.
    for (int n = 1; n <= last; ++n) {
        std::string name = storedNameFor(pattern, numbered, n);
        if (!isPlainName(name)) return UploadNotCreated;
        e.storedName = name;
        std::string path = s.path + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return writeAndClose(fd, path, data) ? UploadStored : UploadNotCreated;
        if (errno != EEXIST) return UploadNotCreated;
    }
    if (!s.overwrite) return UploadExists;
    return replaceFile(s.path + e.storedName, data) ? UploadStored : UploadNotCreated;
}

} // namespace

void loadUploadSettings(const std::string& file)
{
    UploadSettings s;
    std::string v;
    readUploadSetting(file, "UPLOAD_OVERWRITE", v);
    s.overwrite = v == "1";
    v.clear();
    readUploadSetting(file, "UPLOAD_KEEP_NAME", v);
    s.keepName = v == "1";
    v.clear();
    readUploadSetting(file, "UPLOAD_MAX_SIZE", v);
    s.maxSize = v.empty() ? kDefaultUploadMaxSize : toInt(v);
    s.path.clear();
    readUploadSetting(file, "UPLOAD_PATH", s.path, kUploadTextMax + 1);
    v.clear();
    readUploadSetting(file, "UPLOAD_NEW_NAME", v, kUploadTextMax + 1);
    if (!v.empty()) s.newName = v;
    if (!runtimeOptions.userImportLayer) {
        v.clear();
        readUploadSetting(file, "UPLOAD_KEEP_EXT", v);
        s.keepExtension = v == "1";
    }
    uploadSettings = s;
}

int parseMultipart(int contentLength) { return parseMultipartInput(stdin, contentLength); }

int parseMultipartInput(std::FILE* in, int contentLength) { return parseWith(in, {}, contentLength); }

int parseMultipartText(std::string_view body, int contentLength)
{
    return parseWith(nullptr, body, contentLength);
}

void storeUploadedFiles()
{
    for (FormEntry& e : formEntries) {
        if (!e.filePending) continue;
        e.filePending = false;
        std::string data = std::move(e.fileData);
        e.fileData.clear();
        e.storedName.clear();
        e.uploadStatus = storeFile(e, data);
    }
}

void storeUploadedFile(std::string_view name)
{
    // Only the first part of that name counts, as findFirstFormEntry finds it, even when it
    // carried no file: a later part is never stored in its place.
    bool seen = false;
    for (FormEntry& e : formEntries) {
        const bool chosen = !seen && e.name == name;
        if (chosen) seen = true;
        if (!e.filePending) continue;
        e.filePending = false;
        std::string data = std::move(e.fileData);
        e.fileData.clear();
        e.storedName.clear();
        e.uploadStatus = chosen ? storeFile(e, data) : UploadNotCreated;
    }
}
