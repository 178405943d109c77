#pragma once
// The request's form fields and the accessors every program reads them through.
//
// The process entry builds `formEntries` once, before the page entry runs, from urlencoded
// data (here) or multipart data (multipart.h). Programs read fields only through the
// accessors below; each returns a FormResult code. Widths are buffer sizes in the system's
// terms: a width of 10 holds 9 characters, so a 10-character value comes back cut with 1.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A request body above this many bytes is refused unread: the page runs with no fields.
inline constexpr int kMaxContentLength = 64 * 1024 * 1024;
// A request with more fields than this is refused: the page runs with no fields. The
// largest forms grow with the data: the project head sends one field per chosen member
// (about 220 fields for the 200 users of the large benchmark company), a project type's
// order form and a part price page three per part. The limit leaves room for a type or
// project of some 3,000 parts, far above any real one, while a post of tens of thousands
// of ids never reaches a handler.
inline constexpr std::size_t kMaxFormFields = 10000;

// Result of every form accessor.
enum FormResult : int {
    FormSuccess = 0,
    FormTruncated = 1,   // the value did not fit and was cut
    FormBadType = 2,     // not a number of the asked kind; the default was taken
    FormEmpty = 3,       // the value is empty; the default (or an empty text) was taken
    FormNotFound = 4,    // no field of that name; the default (or an empty text) was taken
    FormOutOfMemory = 7,
};

// One form field, in request order. Lookups compare names exactly and take the first match.
struct FormEntry {
    std::string name;
    std::string value;        // for a file part: the file name as the client sent it
    std::string contentType;  // empty for urlencoded fields
    std::string storedName;   // file parts: the name the file was stored under (or tried)
    int uploadStatus = 0;     // file parts: an UploadStatus (multipart.h)
    // The value held a zero byte or a "%" that begins no escape: no accessor takes it (a
    // text cut there, or a "%zz" read as a zero, would pass for a value nobody sent).
    bool malformed = false;

    bool isFile = false;      // the entry came from a part with a file name
    // A program that stores uploads holds the file's bytes here from parsing until
    // storeUploadedFiles() writes them (after its sign-in check).
    bool filePending = false;
    std::string fileData;
};

// The process-wide list of form fields.
extern std::vector<FormEntry> formEntries;

// What a program asks of the runtime before its request is read. A program that needs
// anything but the defaults defines `void setupRuntime()` (request.h) and calls the
// functions below from it.
struct RuntimeOptions {
    bool storeUploads = false;    // every program but the user import discards file parts
    bool userImportLayer = false; // the user import's older entry, accessors and upload rules
};
extern RuntimeOptions runtimeOptions;

// Keep uploaded files so that storeUploadedFiles() can write them.
void enableFileUploads();
// The user import's older rules: HTTP_ACCEPT_LANGUAGE is not read, copyFormValue reports
// a full buffer as cut even when the value fitted exactly, UPLOAD_KEEP_EXT is not read.
void useUserImportLayer();

// Empties the list (and resets the search cursor).
void freeFormEntries();

// Appends one field of the request. When the request already holds kMaxFormFields fields
// the list is emptied instead and the result is false: the parser stops there.
bool addFormEntry(FormEntry entry);

// Appends the pairs of urlencoded data to the list (none at all when they are more than
// kMaxFormFields). 0, or 1 when memory runs out.
int parseUrlEncoded(std::string_view data);

// Decodes "+" and "%hh" escapes. A "%" without two hex digits after it is kept as it stands
// and, like a decoded zero byte (kept too), makes the text malformed. 0, or 1 when memory
// runs out.
int urlDecode(std::string& target, std::string_view text, bool& malformed);

// Walks the entries of one name in request order. The cursor is shared: a walk with
// findNextFormEntry must not be interleaved with other lookups. nullptr when exhausted.
const FormEntry* findFirstFormEntry(std::string_view name);
const FormEntry* findNextFormEntry();

// The first value of the name, line breaks converted, cut to width - 1 characters.
// FormNotFound with an empty target when there is no such field. A malformed value (see
// FormEntry) is FormBadType with an empty target, here and in every accessor below.
int getFormString(std::string_view name, std::string& target, std::size_t width);

// Copies an entry's value. A run of carriage returns and line feeds becomes as many line
// feeds as the larger of the two counts (CR LF gives one, CR CR LF two); with conversion
// off the run is dropped. At most width - 1 characters are written: 1 when the value had
// more, 3 when nothing was written, else 0.
int copyFormValue(const FormEntry& entry, std::string& target, std::size_t width,
                  bool convertLineBreaks = true);

// All values of the name in request order, never cut. FormNotFound with an empty list.
int getFormStrings(std::string_view name, std::vector<std::string>& values);

// The value as a number. Missing: default, 4. Empty: default, 3. Anything but one number
// between blanks, default, 2: an integer is a sign and digits within 32 bits ("12abc",
// "1e3", "1.5", "-" and 99999999999 are refused); a double is digits with one decimal point
// and an optional exponent, and finite ("nan", "inf", "1e999", "0x10", "3,5" are refused).
// Otherwise the number, 0.
int getFormInt(std::string_view name, int& value, int defaultValue);

// The accessors as values, for fields whose result code the caller does not need: the
// field's integer (or defaultValue), and its text cut to width - 1 (empty when missing).
int formInt(std::string_view name, int defaultValue = 0);
std::string formText(std::string_view name, std::size_t width);
// Read as getFormInt reads (above). Amounts that people type (prices, quantities) are read
// with getFormAmount (shared/money/amounts.h), which also takes a decimal comma and digit groups.
int getFormDouble(std::string_view name, double& value, double defaultValue);

// 0 when a field of that name exists, else 4.
int hasFormField(std::string_view name);

// True when a field's name or value is malformed (see FormEntry): a change refuses the
// request whole, whatever field it is.
bool formHoldsMalformedValue();

// A file part's client file name, content type and stored name (each cut to width - 1)
// and its upload status; all empty and status 0 first. 4 when missing, else 0.
int getFormFile(std::string_view name, std::string& value, std::string& contentType,
                std::string& storedName, int& status, std::size_t width);

// Letters compared without regard to case, everything else exactly; different lengths
// are never equal.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The first character that is none of space, line feed, carriage return and tab; '\0'
// when there is none.
char firstNonBlank(std::string_view text);
