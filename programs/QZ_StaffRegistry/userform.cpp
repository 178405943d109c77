// QZ_StaffRegistry: the record of the one user shown or saved, from the form or the database.
#include "registry.h"

#include "money/amounts.h"

#include <utility>

UserForm userForm;
SettingNames settingNames;
std::string pageMessage;
std::string searchText;
std::string excelLink;

namespace {

// Names are read whole so that a long one is refused rather than cut into another name.
constexpr std::size_t kWholeNameWidth = 257;

} // namespace

std::string postedUserName()
{
    std::string name;
    getFormString("UserName", name, kWholeNameWidth);
    return name;
}

std::string postedNewUserName()
{
    std::string name;
    getFormString("NewUserName", name, kWholeNameWidth);
    return name;
}

bool isOwnRecord(std::string_view userName) { return !userName.empty() && userName == currentUser.UserName; }

// Texts stay as typed: they are quoted only where a statement takes them.
void readUserForm()
{
    UserForm f;
    f.UserName = postedUserName();
    getFormString("NewUserName", f.NewUserName, kWholeNameWidth);
    getFormString("FName", f.FName, kPersonNameWidth);
    getFormString("LName", f.LName, kPersonNameWidth);
    getFormString("Adress", f.Adress, kAddressWidth);
    getFormString("Zipcode", f.Zipcode, kZipcodeWidth);
    getFormString("City", f.City, kCityWidth);
    getFormString("Phonenumber", f.Phonenumber, kPhoneWidth);
    getFormString("Cellphonenumber", f.Cellphonenumber, kPhoneWidth);
    getFormString("Fax", f.Fax, kPhoneWidth);
    getFormString("Email", f.Email, kEmailWidth);
    getFormString("UserLanguage", f.UserLanguage, kUserLanguageWidth);
    getFormString("Resultunit", f.Resultunit, kUnitWidth);
    // One more than the bound, so that a longer password shows as such.
    getFormString("Password", f.Password, kPasswordMaxLength + 2);
    getFormString("Personal_Code_Number", f.Personal_Code_Number, kPersonalCodeWidth);
    getFormInt("ProjectOrder", f.ProjectOrder, 0);
    getFormInt("User_Role", f.User_Role, 0);
    getFormInt("UserGroup", f.UserGroup, 0);
    getFormInt("TimeFormat", f.TimeFormat, 0);
    getFormInt("EmployeNumber", f.EmployeNumber, 0);
    // Rates as people type them ("950,75"); anything else refuses the save, never a cut value.
    for (auto [field, rate] : {std::pair{"Costperhour", &f.Costperhour}, std::pair{"Priceperhour", &f.Priceperhour}})
        if (getFormPrice(field, *rate, 0) == FormBadType || *rate < 0) f.BadAmount = true;
    userForm = std::move(f);
}

// The stored record of the form's user; the password is never read. A name that matches no
// row leaves the texts empty and the language "UK".
void loadUserRecord()
{
    UserForm& f = userForm;
    const std::string name = f.UserName;
    const int role = f.User_Role;
    const int group = f.UserGroup;
    f = UserForm{};
    f.UserName = name;
    f.User_Role = role;
    f.UserGroup = group;
    f.UserLanguage = "UK";

    SqlBuilder sql;
    sql << "SELECT User_FName, User_LName, Address, Zipcode, City, Phonenumber, Cellphonenumber, Fax, Email,"
           " User_Role, Personal_Code_Number, ProjectOrder, ResultUnit, CostPerHour, PricePerHour, Language,"
           " UserGroupID, TimeFormat, EmployeNumber FROM vw_VOR_QZ_Users WHERE UserName = "
        << text(name);
    static constexpr Column<UserForm> kColumns[] = {
        {&UserForm::FName, kPersonNameWidth},
        {&UserForm::LName, kPersonNameWidth},
        {&UserForm::Adress, kAddressWidth},
        {&UserForm::Zipcode, kZipcodeWidth},
        {&UserForm::City, kCityWidth},
        {&UserForm::Phonenumber, kPhoneWidth},
        {&UserForm::Cellphonenumber, kPhoneWidth},
        {&UserForm::Fax, kPhoneWidth},
        {&UserForm::Email, kEmailWidth},
        {&UserForm::User_Role},
        {&UserForm::Personal_Code_Number, kPersonalCodeWidth},
        {&UserForm::ProjectOrder},
        {&UserForm::Resultunit, kUnitWidth},
        {&UserForm::Costperhour},
        {&UserForm::Priceperhour},
        {&UserForm::UserLanguage, kLanguageWidth},
        {&UserForm::UserGroup},
        {&UserForm::TimeFormat},
        {&UserForm::EmployeNumber},
    };
    if (readRow(sql, kColumns, f) == -1) stdoutPage().write("ERROR to select Users");
}

void loadSettingNames()
{
    SqlBuilder sql;
    sql << "SELECT ( SELECT " << userLanguageIdent() << " FROM QZ_User_Roles WHERE User_Role = " << num(userForm.User_Role)
        << " ), ( SELECT " << userLanguageIdent() << " FROM QZ_UserGroups WHERE UserGroupID = " << num(userForm.UserGroup)
        << " ), ( SELECT " << userLanguageIdent() << " FROM QZ_ResultUnit WHERE ResultUnit = " << text(userForm.Resultunit)
        << " )";
    static constexpr Column<SettingNames> kColumns[] = {
        {&SettingNames::role, kRoleNameWidth},
        {&SettingNames::group, kRoleNameWidth},
        {&SettingNames::unit, kRoleNameWidth},
    };
    readRow(sql, kColumns, settingNames);
}
