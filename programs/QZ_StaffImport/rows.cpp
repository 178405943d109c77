// QZ_StaffImport: one staged row shown, dropped or renamed. Every statement names the row by
// its Cnt within this administrator's upload, and by the name that the page showed. A drop or
// rename waits for a running commit (the upload's lock): a row changed under the commit's
// statements would be deleted from one users' table and not written to the other.
#include "staffimport.h"

StagedRow stagedRow;

namespace {

const char* const kRenameFailed = "Error to save new username";

int countOf(const SqlBuilder& sql) { return readInt(sql).value_or(0); }

int stagedCount(const std::string& name)
{
    SqlBuilder sql;
    sql << "SELECT COUNT(*) FROM TEMP_QZ_Users WHERE UserName=" << text(name)
        << " AND UploadID = " << text(currentUser.UserName);
    return countOf(sql);
}

int storedCount(const std::string& name)
{
    SqlBuilder sql;
    sql << "SELECT COUNT(*) FROM VOR_Users WHERE UserName=" << text(name);
    return countOf(sql);
}

bool setMark(const std::string& name, int mark)
{
    SqlBuilder sql;
    sql << "UPDATE TEMP_QZ_Users SET Duplicate = " << num(mark) << " WHERE UserName = " << text(name)
        << " AND UploadID = " << text(currentUser.UserName);
    return runChange(sql) != -1;
}

} // namespace

void loadUploadRow()
{
    SqlBuilder sql;
    sql << "SELECT User_FName, User_LName,UserName ,Address,Zipcode,City,Country,Phonenumber ,Cellphonenumber,Fax,"
           "Email FROM TEMP_QZ_Users WHERE Cnt = "
        << num(requestCnt) << " AND UploadID = " << text(currentUser.UserName);
    static constexpr Column<StagedRow> kColumns[] = {
        {&StagedRow::FName, 51},    {&StagedRow::LName, 51},           {&StagedRow::UserName, kUserNameWidth},
        {&StagedRow::Address, 51},  {&StagedRow::Zipcode, 21},         {&StagedRow::City, 51},
        {&StagedRow::Country, 51},  {&StagedRow::Phonenumber, 26},     {&StagedRow::Cellphonenumber, 26},
        {&StagedRow::Fax, 26},      {&StagedRow::Email, 101},
    };
    if (readRow(sql, kColumns, stagedRow) == 0) requestUserName = stagedRow.UserName;
}

void deleteUploadRowAction()
{
    const std::string& admin = currentUser.UserName;
    const bool done = inTransaction<bool>(true, false, [&] {
        if (!lockStagedUpload()) return false;
        SqlBuilder remove;
        remove << "DELETE FROM TEMP_QZ_Users WHERE Cnt = " << num(requestCnt) << " AND UploadID = " << text(admin)
               << " AND UserName = " << text(requestUserName);
        if (runChange(remove) != 0) return false;  // gone already: nothing more to do
        const int staged = stagedCount(requestUserName);
        if (staged > 1) return setMark(requestUserName, 2);
        if (storedCount(requestUserName) == 1) return setMark(requestUserName, 1);
        SqlBuilder unmark;
        unmark << "UPDATE TEMP_QZ_Users SET Duplicate = 0 WHERE (UserName = " << text(requestUserName)
               << " OR Cnt = " << num(requestCnt) << ") AND UploadID = " << text(admin);
        return runChange(unmark) != -1;
    });
    if (!done) pageMessage = kRenameFailed;
}

// The new name takes its marks from the names stored and staged before the rename; the old
// name's other rows are marked anew.
void renameUploadRowAction()
{
    std::string newName;
    getFormString("newUserName", newName, kWholeNameWidth);
    if (!isNewUserName(newName)) {
        pageMessage = kRenameFailed;
        return;
    }
    const std::string& admin = currentUser.UserName;
    const bool done = inTransaction<bool>(true, false, [&] {
        if (!lockStagedUpload()) return false;
        const int storedNew = storedCount(newName);
        const int stagedNew = stagedCount(newName);
        SqlBuilder rename;
        rename << "UPDATE TEMP_QZ_Users SET UserName = " << text(newName) << ",Duplicate = 0 WHERE Cnt = "
               << num(requestCnt) << " AND UploadID = " << text(admin) << " AND UserName = " << text(requestUserName);
        if (runChange(rename) != 0) return false;
        const int stagedOld = stagedCount(requestUserName);
        const int storedOld = storedCount(requestUserName);
        if (stagedNew >= 1 && !setMark(newName, 2)) return false;
        if (stagedNew < 1 && storedNew == 1 && !setMark(newName, 1)) return false;
        if (stagedOld == 1 && !setMark(requestUserName, 0)) return false;
        if (stagedOld >= 2 && !setMark(requestUserName, 2)) return false;
        if (storedOld >= 1 && stagedOld < 2 && !setMark(requestUserName, 1)) return false;
        return true;
    });
    if (!done) pageMessage = kRenameFailed;
}
