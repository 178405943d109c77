#pragma once
// QZ_StaffRegistry: the users' page. Search, view and keep users; administrators create,
// take in, deactivate and re-activate them; everybody keeps his own record and writes the
// list of colleagues as a spreadsheet file.
#include "request/QZ_Global.h"
#include "records/usernames.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr const char* kStaffRegistryKey = "QZ_StaffRegistry";
inline constexpr std::uint32_t kTextNewButton = 15;
inline constexpr std::uint32_t kTextDeleteButton = 25;
inline constexpr std::uint32_t kTextNameTaken = 59;      // a new name exists or is not allowed
inline constexpr std::uint32_t kTextPricePerHour = 63;
inline constexpr std::uint32_t kTextImportButton = 67;
inline constexpr std::uint32_t kTextActivateButton = 71;
inline constexpr std::uint32_t kTextSaved = 72;
inline constexpr std::uint32_t kTextEmptyPassword = 73;
inline constexpr std::uint32_t kTextBadAmount = 74;       // cost or price per hour not an amount
inline constexpr std::uint32_t kTextNoAdministrator = 75; // no active administrator would be left
inline constexpr std::uint32_t kTextRefused = 40012;     // shared: not saved, not valid or not allowed

// Widths of the record's texts (buffer sizes: the end of text included).
inline constexpr std::size_t kActionWidth = 50;
inline constexpr std::size_t kSearchTextWidth = 100;
inline constexpr std::size_t kPersonNameWidth = 51;
inline constexpr std::size_t kAddressWidth = 51;
inline constexpr std::size_t kZipcodeWidth = 21;
inline constexpr std::size_t kCityWidth = 51;
inline constexpr std::size_t kPhoneWidth = 26;
inline constexpr std::size_t kEmailWidth = 101;
inline constexpr std::size_t kUserLanguageWidth = 5;
inline constexpr std::size_t kUnitWidth = 9;
inline constexpr std::size_t kPersonalCodeWidth = 13;
inline constexpr std::size_t kUpdatePasswordWidth = 20;
// Passwords are hashed whole up to the sign-in's bound; a longer one is refused, never cut.
inline constexpr std::size_t kPasswordMaxLength = 256;
inline constexpr std::size_t kRoleNameWidth = 256;

struct UserForm {
    std::string UserName;
    std::string NewUserName;
    std::string FName;
    std::string LName;
    std::string Adress;
    std::string Zipcode;
    std::string City;
    std::string Phonenumber;
    std::string Cellphonenumber;
    std::string Fax;
    std::string Email;
    std::string UserLanguage;
    std::string Resultunit;
    std::string Password;   // only from the form, only for the hash; never printed
    std::string Personal_Code_Number;
    int ProjectOrder = 0;
    int User_Role = 0;
    int UserGroup = 0;
    int TimeFormat = 0;
    int EmployeNumber = 0;
    double Costperhour = 0;
    double Priceperhour = 0;
    bool BadAmount = false;  // a rate posted that is not an amount of 0 or more
};

// The names of the working settings that a user sees on his own record but may not change.
struct SettingNames {
    std::string role;
    std::string group;
    std::string unit;
};

extern UserForm userForm;
extern SettingNames settingNames;
extern std::string pageMessage;
extern std::string searchText;
// The link of the spreadsheet written by this request ("../excelfiles/<folder>/<user>").
extern std::string excelLink;

// userform.cpp
// The request's UserName, whole: a longer text than a name can be names nobody.
std::string postedUserName();
// The name a new user's form gives him.
std::string postedNewUserName();
void readUserForm();
void loadUserRecord();
bool isOwnRecord(std::string_view userName);
// The loaded record's role, group and result unit by name, in the signed-in user's language.
void loadSettingNames();

// save.cpp: the actions.
void deleteUserAction();
// Reads the user form and hashes the password it sets, before the save's transaction.
void prepareUserSave();
void saveUserAction();
void activateUserAction();
void importUserAction();
// The result of the last "SaveUser": below 0 the new-user page again.
int lastSaveResult();
// A request that the role may not make: nothing changed, the search page with the access text.
void refuseWithSearchPage();
bool refusedToSearchPage();

// lists.cpp
void printActiveUsers(PageOutput& out);
void printInactiveUsers(PageOutput& out);
void printRoleOptions(PageOutput& out);

// excel.cpp: false when the file could not be placed ("ERROR to find excelpath").
void writeUserSpreadsheet();
bool spreadsheetPathFailed();

// dispatch.cpp, tags.cpp
void staffRegistryDispatch();
TagTable staffRegistryTags();
// Reads the option lists of the record page in one statement, before the page prints them.
void readRecordOptionsAhead();
