// QZ_StaffRegistry: the changes. Administrators keep every user; everybody else saves only
// his own record, and only its personal fields.
#include "registry.h"

#include "records/password.h"

#include <functional>
#include <optional>

namespace {

int saveResult = 0;
bool searchPageRefusal = false;

// Result codes of a save, as the page and the log know them.
constexpr int kSaved = 0;
constexpr int kNameTaken = -1;
constexpr int kNewUserFailed = -2;
constexpr int kNewSettingsFailed = -3;
constexpr int kIdentityFailed = 1;
constexpr int kSettingsFailed = 2;
constexpr int kPasswordFailed = 3;
constexpr int kDefaultWeekFailed = 4;
constexpr int kHolidaysFailed = 5;
constexpr int kNoAdministrator = 6;

// What only an administrator changes, as stored.
struct StoredSettings {
    int role = 0;
    int group = 0;
    std::string unit;
    double cost = 0;
    double price = 0;
    int employeeNumber = 0;
};

std::optional<StoredSettings> storedSettings(const std::string& userName)
{
    SqlBuilder sql;
    sql << "SELECT b.User_Role, b.UserGroupID, b.ResultUnit, b.CostPerHour, b.PricePerHour, b.EmployeNumber"
           " FROM VOR_Users a, QZ_Users b WHERE a.UserName = b.UserName AND a.UserName = "
        << text(userName);
    static constexpr Column<StoredSettings> kColumns[] = {
        {&StoredSettings::role}, {&StoredSettings::group}, {&StoredSettings::unit, kUnitWidth},
        {&StoredSettings::cost}, {&StoredSettings::price}, {&StoredSettings::employeeNumber},
    };
    StoredSettings s;
    if (readRow(sql, kColumns, s) != 0) return std::nullopt;
    return s;
}

bool inRegister(SqlBuilder sql) { return rowExists(sql); }

bool isKnownLanguage(const std::string& code)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM VOR_Languages WHERE LanguageID = " << text(code);
    return !code.empty() && inRegister(sql);
}

bool isKnownRole(int role)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM QZ_User_Roles WHERE User_Role = " << num(role);
    return inRegister(sql);
}

bool isKnownGroup(int group)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM QZ_UserGroups WHERE UserGroupID = " << num(group);
    return group == 0 || inRegister(sql);
}

bool isKnownUnit(const std::string& unit)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM QZ_ResultUnit WHERE ResultUnit = " << text(unit);
    return inRegister(sql);
}

bool userNameTaken(const std::string& name)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM VOR_Users WHERE UserName = " << text(name);
    return rowExists(sql);
}

// Takes the stored values of what the signed-in user may not change; false when the record
// or a posted register value does not exist.
bool settleSettings(bool admin, bool isNew)
{
    UserForm& f = userForm;
    if (!isNew) {
        const std::optional<StoredSettings> stored = storedSettings(f.UserName);
        if (!stored) return false;
        // Nobody changes his own role, and only administrators the working settings.
        if (!admin || isOwnRecord(f.UserName)) f.User_Role = stored->role;
        else if (f.User_Role != stored->role && !isKnownRole(f.User_Role)) return false;
        if (!admin) {
            f.UserGroup = stored->group;
            f.Resultunit = stored->unit;
            f.Costperhour = stored->cost;
            f.Priceperhour = stored->price;
            f.EmployeNumber = stored->employeeNumber;
        }
    } else if (!isKnownRole(f.User_Role)) {
        return false;
    }
    if (admin && (!isKnownGroup(f.UserGroup) || !isKnownUnit(f.Resultunit))) return false;
    return isKnownLanguage(f.UserLanguage);
}

int insertNewUser(const std::string& name, const std::string& hash)
{
    SqlBuilder identity;
    identity << "INSERT INTO VOR_Users ( UserName, PassWord, Active_Status, CompID ) VALUES( " << text(name) << ", "
             << text(hash) << ", 1, 1 )";
    if (runChange(identity) == -1) return kNewUserFailed;
    SqlBuilder settings;
    settings << "INSERT INTO QZ_Users ( UserName ) VALUES(" << text(name) << ")";
    if (runChange(settings) == -1) return kNewSettingsFailed;
    return kSaved;
}

int updateUser(const std::string& name, const std::optional<std::string>& hash)
{
    const UserForm& f = userForm;
    SqlBuilder identity;
    identity << "UPDATE VOR_Users SET User_FName = " << text(f.FName) << ", User_LName = " << text(f.LName)
             << ", Address = " << text(f.Adress) << ", Zipcode = " << text(f.Zipcode) << ", City = " << text(f.City)
             << ", Phonenumber = " << text(f.Phonenumber) << ", Cellphonenumber = " << text(f.Cellphonenumber)
             << ", Fax = " << text(f.Fax) << ", Email = " << text(f.Email) << ", Language = " << text(f.UserLanguage)
             << ", Personal_Code_Number = " << text(f.Personal_Code_Number) << " WHERE UserName = " << text(name);
    if (runChange(identity) == -1) return kIdentityFailed;

    SqlBuilder settings;
    settings << "UPDATE QZ_Users SET ResultUnit = " << text(f.Resultunit) << ", CostPerHour = " << amount(f.Costperhour)
             << ", PricePerHour = " << amount(f.Priceperhour) << ", User_Role = " << num(f.User_Role)
             << ", ProjectOrder = " << num(f.ProjectOrder) << ", Active_Status = 1, UserGroupID = " << num(f.UserGroup)
             << ", TimeFormat = " << num(f.TimeFormat) << ", EmployeNumber = " << num(f.EmployeNumber)
             << ", EmployeType = 0, User_Rights = 0, PlanSavedTime = 0, DepartmentID = 0 WHERE UserName = "
             << text(name);
    if (runChange(settings) == -1) return kSettingsFailed;

    if (hash) {
        SqlBuilder password;
        password << "UPDATE VOR_Users SET PassWord = " << text(*hash) << " WHERE UserName = " << text(name);
        if (runChange(password) == -1) return kPasswordFailed;
    }

    // A user's own default week and holidays follow his group.
    SqlBuilder week;
    week << "UPDATE QZ_DefaultTimes SET UserGroupID = " << num(f.UserGroup) << " WHERE UserName = " << text(name);
    if (runChange(week) == -1) return kDefaultWeekFailed;
    SqlBuilder holidays;
    holidays << "UPDATE QZ_UserHolidays SET UserGroupID = " << num(f.UserGroup) << " WHERE UserName = " << text(name);
    if (runChange(holidays) == -1) return kHolidaysFailed;
    return kSaved;
}

// A new user starts with his group's default week; a group without one gives him none.
bool copyGroupDefaultTimes(const std::string& name, int group)
{
    return inTransaction<bool>(true, false, [&] {
        SqlBuilder remove;
        remove << "DELETE FROM QZ_DefaultTimes WHERE UserName = " << text(name);
        if (runChange(remove) == -1) return false;
        SqlBuilder copy;
        copy << "INSERT INTO QZ_DefaultTimes ( UserGroupID, UserName, Sunday, Monday, Tuesday, Wednesday, Thursday,"
                " Friday, Saturday ) SELECT UserGroupID, "
             << text(name)
             << ", Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday FROM QZ_DefaultTimes"
                " WHERE UserGroupID = "
             << num(group) << " AND UserName = 'X'";
        return runChange(copy) != -1;
    });
}

// The hash of the password a save sets, made before the save's transaction opens: a hash
// takes a good part of a second, which no transaction or token row should wait for.
std::optional<std::string> preparedHash;

bool setsPassword(const UserForm& f)
{
    std::string update;
    getFormString("UpdatePassWord", update, kUpdatePasswordWidth);
    return f.UserName.empty() || update == "UpdatePassWord";
}

// The whole save stands or falls together; only the copy of the default week comes after.
int saveUserRecord(bool admin)
{
    UserForm& f = userForm;
    const bool isNew = f.UserName.empty();
    const int refused = isNew ? kNameTaken : kIdentityFailed;
    if (f.Password.size() > kPasswordMaxLength) {
        pageMessage = getWord(kTextRefused);
        return refused;
    }
    if (isNew && (!isNewUserName(f.NewUserName) || userNameTaken(f.NewUserName))) {
        pageMessage = getWord(kTextNameTaken);
        return kNameTaken;
    }
    if (admin && f.BadAmount) {
        pageMessage = getWord(kTextBadAmount);
        return refused;
    }
    if (!settleSettings(admin, isNew)) {
        pageMessage = getWord(kTextRefused);
        return refused;
    }
    std::optional<std::string> hash;
    if (setsPassword(f)) {
        // An empty password is never checked as right: the user could not sign in at all.
        if (f.Password.empty()) {
            pageMessage = getWord(kTextEmptyPassword);
            return refused;
        }
        hash = preparedHash;
        if (!hash) {
            pageMessage = getWord(kTextRefused);
            return refused;
        }
    }

    const std::string name = isNew ? f.NewUserName : f.UserName;
    const int commitFailed = isNew ? kNewUserFailed : kIdentityFailed;
    const int result = inTransaction<int>(kSaved, commitFailed, [&] {
        if (isNew) {
            if (const int rc = insertNewUser(name, *hash); rc != kSaved) return rc;
            return updateUser(name, std::nullopt);
        }
        // The save may demote an administrator.
        if (!lockAdministrators()) return commitFailed;
        if (const int rc = updateUser(name, hash); rc != kSaved) return rc;
        return hasActiveAdministrator() ? kSaved : kNoAdministrator;
    });
    if (result != kSaved) {
        pageMessage = getWord(result == kNoAdministrator ? kTextNoAdministrator : kTextRefused);
        return result;
    }
    pageMessage = getWord(kTextSaved);
    if (isNew) {
        f.UserName = name;
        if (!copyGroupDefaultTimes(name, f.UserGroup)) pageMessage = getWord(kTextRefused);
    }
    return kSaved;
}

} // namespace

void refuseWithSearchPage()
{
    searchPageRefusal = true;
    pageMessage = getWord(kAccessText);
}

bool refusedToSearchPage() { return searchPageRefusal; }

int lastSaveResult() { return saveResult; }

void prepareUserSave()
{
    readUserForm();
    const UserForm& f = userForm;
    if (!mayAdminister() && !isOwnRecord(f.UserName)) return;
    if (!setsPassword(f) || f.Password.empty() || f.Password.size() > kPasswordMaxLength) return;
    preparedHash = hashPassword(f.Password);
}

void saveUserAction()
{
    readUserForm();
    const bool admin = mayAdminister();
    if (!admin && !isOwnRecord(userForm.UserName)) {
        refuseWithSearchPage();
        return;
    }
    saveResult = saveUserRecord(admin);
}

// Nobody deactivates himself: the page offers it for others only.
void deleteUserAction()
{
    userForm.UserName = postedUserName();
    if (!mayAdminister()) {
        refuseWithSearchPage();
        return;
    }
    if (isOwnRecord(userForm.UserName)) {
        pageMessage = getWord(kTextRefused);
        return;
    }
    bool noAdministrator = false;
    const bool done = inTransaction<bool>(true, false, [&] {
        if (!lockAdministrators()) return false;
        SqlBuilder sql;
        sql << "UPDATE QZ_Users SET Active_Status = 0 WHERE UserName = " << text(userForm.UserName);
        if (runChange(sql) != 0) return false;
        noAdministrator = !hasActiveAdministrator();
        return !noAdministrator;
    });
    if (noAdministrator) pageMessage = getWord(kTextNoAdministrator);
    else if (!done) pageMessage = getWord(kTextRefused);
}

// Only a deactivated user comes back; a repeated post changes nothing more.
void activateUserAction()
{
    userForm.UserName = postedUserName();
    if (!mayAdminister()) {
        refuseWithSearchPage();
        return;
    }
    SqlBuilder sql;
    sql << "UPDATE QZ_Users SET Active_Status = 1 WHERE Active_Status = 0 AND UserName = " << text(userForm.UserName);
    if (runChange(sql) != 0) pageMessage = getWord(kTextRefused);
}

// Only a user whom the take-in list offers: known, of this company, not yet taken in.
void importUserAction()
{
    userForm.UserName = postedUserName();
    if (!mayAdminister()) {
        refuseWithSearchPage();
        return;
    }
    SqlBuilder offered;
    offered << "SELECT 1 FROM VOR_Users a WHERE a.Active_Status > 0 AND a.CompID = 1 AND a.UserName = "
            << text(userForm.UserName) << " AND NOT EXISTS ( SELECT 1 FROM QZ_Users b WHERE b.UserName = a.UserName )";
    if (!rowExists(offered)) {
        pageMessage = getWord(kTextRefused);
        return;
    }
    SqlBuilder sql;
    sql << "INSERT INTO QZ_Users ( UserName, User_Role, Active_Status, ProjectOrder, DepartmentID, ResultUnit,"
           " CostPerHour, PricePerHour, UserGroupID, User_Rights, TimeFormat, EmployeNumber, EmployeType,"
           " PlanSavedTime )  VALUES ( "
        << text(userForm.UserName) << ", 3, 1, 0, 0, " << text(currentUser.ResultUnit)
        << ", 0, 0, 0, 0, 0, 0, 0, 0 )";
    if (runChange(sql) == -1) pageMessage = getWord(kTextRefused);
}
