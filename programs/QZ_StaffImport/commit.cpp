// QZ_StaffImport: the staged users written into the users' tables, replacing users of the
// same name. All of it or nothing: a failure part-way would lose the replaced users.
#include "staffimport.h"

#include "password.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct StagedPassword {
    int Cnt = 0;
    std::string PassWord;
};

// The staging column is wider than a file's password so that the hash fits in it.
constexpr std::size_t kStagedPasswordWidth = 201;

std::vector<StagedPassword> stagedPasswords()
{
    static constexpr Column<StagedPassword> kColumns[] = {{&StagedPassword::Cnt},
                                                          {&StagedPassword::PassWord, kStagedPasswordWidth}};
    SqlBuilder sql;
    sql << "SELECT Cnt, PassWord FROM TEMP_QZ_Users WHERE UploadID = " << text(currentUser.UserName) << " ORDER BY Cnt";
    return readRows(sql, kColumns);
}

enum class Hashing { Done, Failed, ClientGone };

// Hashing is what costs (a fraction of a second a row), so it runs before the transaction
// and asks between rows whether anybody still waits for the answer.
Hashing hashStagedPasswords(std::vector<StagedPassword>& rows)
{
    for (StagedPassword& row : rows) {
        if (!clientStillThere()) return Hashing::ClientGone;
        if (row.PassWord.size() > kFilePasswordWidth) continue;  // hashed by an earlier commit
        const std::optional<std::string> hash = hashPassword(row.PassWord);
        if (!hash) return Hashing::Failed;
        row.PassWord = *hash;
    }
    return Hashing::Done;
}

bool namesSignedInUser()
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM TEMP_QZ_Users WHERE UploadID = " << text(currentUser.UserName)
        << " AND UserName = " << text(currentUser.UserName);
    return rowExists(sql);
}

bool storeHashes(const std::vector<StagedPassword>& rows)
{
    for (const StagedPassword& row : rows) {
        SqlBuilder sql;
        sql << "UPDATE TEMP_QZ_Users SET PassWord = " << text(row.PassWord) << " WHERE Cnt = " << num(row.Cnt)
            << " AND UploadID = " << text(currentUser.UserName);
        if (runChange(sql) == -1) return false;
    }
    return true;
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
    return runChange(roles) != -1;
}

} // namespace

// A blank before the page: the web server passes it on, and once the client has gone the
// write fails (EPIPE; SIGPIPE is ignored so that the failure is seen here, not a kill).
bool clientStillThere()
{
    std::signal(SIGPIPE, SIG_IGN);
    return std::fputc(' ', stdout) != EOF && std::fflush(stdout) == 0;
}

// A name staged twice would make the inserts clash: the review must settle it first. The
// signed-in administrator is never replaced (he would lose his role and settings while he
// works), and the company never ends without an active administrator.
void commitUploadedUsersAction()
{
    if (twiceCount() > 0) {
        pageMessage = getWord(kTextImportFailed);
        return;
    }
    if (namesSignedInUser()) {
        pageMessage = getWord(kTextNamesSignedIn);
        return;
    }
    std::vector<StagedPassword> rows = stagedPasswords();
    const Hashing hashed = hashStagedPasswords(rows);
    if (hashed == Hashing::ClientGone) {
        pageMessage = getWord(kTextStopped);
        return;
    }
    if (hashed == Hashing::Failed) {
        pageMessage = getWord(kTextImportFailed);
        return;
    }
    bool noAdministrator = false;
    const bool done = inTransaction<bool>(true, false, [&] {
        if (!storeHashes(rows) || !commitSteps()) return false;
        noAdministrator = !hasActiveAdministrator();
        return !noAdministrator;
    });
    if (noAdministrator) pageMessage = getWord(kTextNoAdministrator);
    else pageMessage = getWord(done ? kTextImported : kTextImportFailed);
}
