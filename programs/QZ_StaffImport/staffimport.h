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
// dispatch.cpp, tags.cpp
void staffImportDispatch();
TagTable staffImportTags();
