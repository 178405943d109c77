#pragma once
// QZ_StaffImport: users taken in from a file. An administrator uploads a user file, reviews
// the staged rows (names that exist or come twice are marked), renames or drops rows and
// commits them into the users' tables.
#include "QZ_Global.h"
#include "userfile.h"
#include "usernames.h"

#include <cstdint>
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
inline constexpr std::uint32_t kTextStopped = 58;         // the client went away during the commit

// A real import (a company's staff) fits well below this; each row's password is hashed at
// the commit, a fraction of a second a row, so a larger file would keep a processor busy for
// hours. The file is refused whole before any row is staged.
inline constexpr std::size_t kMaxImportRows = 5000;
// The user file's password column is cut to this; a staged password longer than it is
// already a hash (a committed upload that is committed again).
inline constexpr std::size_t kFilePasswordWidth = 15;

inline constexpr std::size_t kActionWidth = 255;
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
// review.cpp
void printUploadReview(PageOutput& out);
void printRejectedRows(PageOutput& out);
int twiceCount();
// rows.cpp
void loadUploadRow();
void deleteUploadRowAction();
void renameUploadRowAction();
// commit.cpp
void commitUploadedUsersAction();
// commit.cpp: false once a write to the client has failed (it has gone away).
bool clientStillThere();
// dispatch.cpp, tags.cpp
void staffImportDispatch();
TagTable staffImportTags();
