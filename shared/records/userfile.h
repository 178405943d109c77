#pragma once
// The user file of the user import: tab-separated text, one user a row, 14 columns of which
// the first five are required. Rows and fields beginning with "#" are skipped (a skipped
// field takes no column), the first empty row ends the file, a CR before the LF belongs to
// the line break, and a value longer than its column is cut, otherwise taken as it stands.
// A password is never cut (the user could not sign in with the one he was given): a longer
// one rejects its row.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kUserFileColumnCount = 14;
// The longest password the users' page and the sign-in take.
inline constexpr std::size_t kImportPasswordWidth = 256;
// The marker printed in place of a required value that a row lacks.
inline constexpr std::string_view kMissingValueMarker = "<font class=\"boldRed\">?.?.?.?</font>";

// Columns in file order.
enum UserFileColumn : std::size_t {
    ufUserName, ufPassWord, ufUserRole, ufFName, ufLName, ufAddress, ufZipcode, ufCity,
    ufPhonenumber, ufCellphonenumber, ufFax, ufEmail, ufPersonalCode, ufCountry,
};

struct UploadColumn {
    std::string_view name;
    bool required = false;
    int type = 2;  // 0 integer, 1 floating point, 2 text: every column of the user file is text
    std::size_t maxLength = 0;
    bool cutToWidth = true;  // false: a longer value rejects the row instead
    std::string value;
    bool missing = false;  // a required value the row lacks (or a user name that is not one)
    bool tooLong = false;  // longer than its column, which may not be cut
};

struct UploadRow {
    std::size_t line = 0;  // the row's number in the file, from 1, comment rows counted
    bool rejected = false;
    std::vector<UploadColumn> columns;
};

// The 14 columns with their names, required flags and widths, values empty.
std::vector<UploadColumn> defineUserFileColumns();

// The rows of a file in file order, accepted and rejected. A row is rejected when a
// required value is empty, when its user name (after the cut to 15) is not a name a new
// user may get, or when its password is longer than kImportPasswordWidth;
// `rejectedRowCount` counts them.
std::vector<UploadRow> readUserFile(std::string_view content, int& rejectedRowCount);

// "ADM", "ADMIN", "1": 1; "LEADER", "2": 2; "MEMBER", "3": 3; anything else 99 (a member's
// rights). Letter case counts.
int roleFromWord(std::string_view word);
