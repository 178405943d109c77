// QZ_StaffImport: the staged users written into the users' tables, replacing users of the
// same name. All of it or nothing: a failure part-way would lose the replaced users.
#include "staffimport.h"

#include <optional>

namespace {

bool commitSteps()
{
    const std::string& admin = currentUser.UserName;
    SqlBuilder settings;
    settings << "DELETE FROM QZ_Users WHERE UserName IN (SELECT UserName FROM TEMP_QZ_Users WHERE UploadID = "
             << text(admin) << ")";
    if (runChange(settings) == -1) return false;
    SqlBuilder identity;
    identity << "DELETE FROM VOR_Users WHERE UserName IN (SELECT UserName FROM TEMP_QZ_Users WHERE UploadID = "
             << text(admin) << ")";
    if (runChange(identity) == -1) return false;
    SqlBuilder users;
    users << "INSERT INTO VOR_Users( UserName,PassWord,User_FName,User_LName,Address,Zipcode,City,Phonenumber,"
             "Cellphonenumber,Fax,Email,Active_Status,Language,Personal_Code_Number,CompID,Country) SELECT UserName,"
             "PassWord,User_FName,User_LName,Address,Zipcode,City,Phonenumber,Cellphonenumber,Fax,Email,"
             "Active_Status,Language,Personal_Code_Number,CompID,Country FROM TEMP_QZ_Users WHERE UploadID = "
          << text(admin);
    if (runChange(users) == -1) return false;
    SqlBuilder firstUnit;
    firstUnit << "SELECT ResultUnit FROM QZ_ResultUnit ORDER BY ResultUnit";
    const std::string unit = readText(firstUnit, kResultUnitWidth).value_or("");
    SqlBuilder roles;
    roles << "INSERT INTO QZ_Users ( UserName, User_Role, Active_Status, ProjectOrder, DepartmentID, ResultUnit,"
             " CostPerHour, PricePerHour, UserGroupID, User_Rights, TimeFormat, EmployeNumber, EmployeType,"
             " PlanSavedTime ) SELECT UserName, UserRole, QZ_Active_Status, 0, 0, "
          << text(unit) << ", 0, 0, 0, 0, 0, 0, 0, 0 FROM TEMP_QZ_Users WHERE UploadID = " << text(admin);
    return runChange(roles) != -1;
}

} // namespace

// A name staged twice would make the inserts clash: the review must settle it first.
void commitUploadedUsersAction()
{
    if (twiceCount() > 0) {
        pageMessage = getWord(kTextImportFailed);
        return;
    }
    const bool done = inTransaction<bool>(true, false, commitSteps);
    pageMessage = getWord(done ? kTextImported : kTextImportFailed);
}
