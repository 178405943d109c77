// QZ_StaffImport: the staged users written into the users' tables, replacing users of the
// same name. All of it or nothing: a failure part-way would lose the replaced users. The
// staged passwords are hashes already (the upload hashed them), so the transaction holds no
// slow work.
#include "staffimport.h"

namespace {

bool namesSignedInUser()
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM TEMP_QZ_Users WHERE UploadID = " << text(currentUser.UserName)
        << " AND UserName = " << text(currentUser.UserName);
    return rowExists(sql);
}

// Imported users are in group 0 and start with its default week, as a user made on the
// users' page starts with his group's (none when the group has none); a replaced user's own
// week goes with his other rows.
bool copyGroupDefaultWeek(const std::string& admin)
{
    SqlBuilder remove;
    remove << "DELETE FROM QZ_DefaultTimes WHERE UserName IN (SELECT UserName FROM TEMP_QZ_Users WHERE UploadID = "
           << text(admin) << ")";
    if (runChange(remove) == -1) return false;
    SqlBuilder copy;
    copy << "INSERT INTO QZ_DefaultTimes ( UserGroupID, UserName, Sunday, Monday, Tuesday, Wednesday, Thursday,"
            " Friday, Saturday ) SELECT g.UserGroupID, t.UserName, g.Sunday, g.Monday, g.Tuesday, g.Wednesday,"
            " g.Thursday, g.Friday, g.Saturday FROM TEMP_QZ_Users t, QZ_DefaultTimes g WHERE t.UploadID = "
         << text(admin) << " AND g.UserGroupID = " << num(kImportedUsersGroup) << " AND g.UserName = 'X'";
    return runChange(copy) != -1;
}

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
    if (runChange(roles) == -1) return false;
    return copyGroupDefaultWeek(admin);
}

} // namespace

// The rows committed are the rows the page showed: the commit takes the upload's lock and
// then compares the staged rows with the fingerprint its page printed, so an upload from
// another tab (before, or during, the commit) is never committed unseen. A name staged twice
// would make the inserts clash: the review must settle it first. The signed-in administrator
// is never replaced (he would lose his role and settings while he works), and the company
// never ends without an active administrator. A refused commit changes nothing.
void commitUploadedUsersAction()
{
    std::string shown;
    getFormString(kStagedSetField, shown, kStagedSetWidth);
    std::uint32_t message = kTextDbFailed;
    const bool done = inTransaction<bool>(true, false, [&] {
        if (!lockStagedUpload()) return false;
        const std::optional<std::string> staged = stagedSetFingerprint();
        if (!staged) return false;
        if (*staged != shown) {
            message = kTextChanged;
            return false;
        }
        if (twiceCount() > 0) {
            message = kTextImportFailed;
            return false;
        }
        if (namesSignedInUser()) {
            message = kTextNamesSignedIn;
            return false;
        }
        // Imported rows replace users of the same name: an administrator among them may be
        // demoted or deactivated.
        if (!lockAdministrators() || !commitSteps()) return false;
        if (!hasActiveAdministrator()) {
            message = kTextNoAdministrator;
            return false;
        }
        return true;
    });
    pageMessage = getWord(done ? kTextImported : message);
}
