#pragma once
// QZ_StaffImport: users taken in from a file. An administrator uploads a user file, reviews
// the staged rows (names that exist or come twice are marked), renames or drops rows and
// commits them into the users' tables.
#include "request/QZ_Global.h"
#include "records/userfile.h"
#include "records/usernames.h"

#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char* kStaffImportKey = "QZ_StaffImport";
inline constexpr std::uint32_t kTextChange = 7;
inline constexpr std::uint32_t kTextImported = 18;
inline constexpr std::uint32_t kTextMarked = 20;
inline constexpr std::uint32_t kTextUnique = 33;
inline constexpr std::uint32_t kTextImportFailed = 38;
inline constexpr std::uint32_t kTextTooManyRows = 54;     // the file is refused whole
inline constexpr std::uint32_t kTextFileNotRead = 55;     // no file: the staged rows stay
inline constexpr std::uint32_t kTextNamesSignedIn = 56;   // the upload names the signed-in administrator
inline constexpr std::uint32_t kTextNoAdministrator = 57; // the commit would leave no active administrator
inline constexpr std::uint32_t kTextStopped = 58;         // the client went away during the upload
inline constexpr std::uint32_t kTextChanged = 59;         // the staged rows changed since the page showed them
inline constexpr std::uint32_t kTextPasswordTooLong = 60; // followed by the file's rows whose password is too long
inline constexpr std::uint32_t kTextDbFailed = 40020;     // shared: the database failed

// A real import (a company's staff) fits well below this; each row's password is hashed as
// the file is read, a fraction of a second a row, so a larger file would keep a processor
// busy for hours. The file is refused whole before any row is hashed or staged.
inline constexpr std::size_t kMaxImportRows = 5000;

// The form field and tag that carry the staged rows' fingerprint from the review page to the
// commit: 64 hex digits.
inline constexpr std::string_view kStagedSetField = "StagedSet";
inline constexpr std::size_t kStagedSetWidth = 65;

inline constexpr std::size_t kActionWidth = 255;
// The group imported users are put in (QZ_Users.UserGroupID).
inline constexpr int kImportedUsersGroup = 0;
// Names are read whole: a longer one is refused, never cut into another name.
inline constexpr std::size_t kWholeNameWidth = 257;

// The staged row that "ChangeUploadUser" shows.
struct StagedRow {
    std::string FName;
    std::string LName;
    std::string UserName;
    std::string Address;
    std::string Zipcode;
    std::string City;
    std::string Country;
    std::string Phonenumber;
    std::string Cellphonenumber;
    std::string Fax;
    std::string Email;
};

extern std::string pageMessage;
extern std::string requestUserName;
extern int requestCnt;
extern StagedRow stagedRow;
extern std::vector<UploadRow> uploadRows;
extern int rejectedRowCount;

// upload.cpp
void uploadUsersAction();
// Upload, rename, drop and commit of one administrator's staged rows take turns on this
// lock, each for its whole transaction: a commit copies the rows its page showed, never an
// upload's half nor a row renamed between its statements.
bool lockStagedUpload();
// review.cpp
void printUploadReview(PageOutput& out);
void printRejectedRows(PageOutput& out);
int twiceCount();
// The fingerprint of the administrator's staged rows (their Cnt and UserName): what the
// review page printed, read again by the commit; nothing when the read failed (logged).
std::optional<std::string> stagedSetFingerprint();
// The fingerprint of the rows printUploadReview listed on this page (read for it when the
// page lists none), for the page's commit form.
std::string shownStagedSetFingerprint();
// rows.cpp
void loadUploadRow();
void deleteUploadRowAction();
void renameUploadRowAction();
// commit.cpp
void commitUploadedUsersAction();
// upload.cpp: false once a write to the client has failed (it has gone away).
bool clientStillThere();
// dispatch.cpp, tags.cpp
void staffImportDispatch();
TagTable staffImportTags();
