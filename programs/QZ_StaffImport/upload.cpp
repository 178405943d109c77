// QZ_StaffImport: reading the uploaded user file and staging its rows.
#include "staffimport.h"

#include "multipart.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>

std::vector<UploadRow> uploadRows;
int rejectedRowCount = 0;

namespace {

// The file this request stored, whole; nothing when none was stored (then nothing is
// removed: a path that no upload of this request made is no file of ours).
std::optional<std::string> readStoredUpload()
{
    const FormEntry* entry = findFirstFormEntry("userFile");
    const bool stored = entry && entry->isFile && entry->uploadStatus == UploadStored &&
                        isPlainFileName(entry->storedName);
    const std::string path = uploadSettings.path + (entry ? entry->storedName : std::string());
    // The message names the file as the user chose it: the upload folder is the server's.
    const std::string shownName = escapeHtmlText(entry ? entry->value : std::string());
    if (!stored) {
        printFormat(stdoutPage(), "<H5>Filen %s kunde inte \xF6ppnas</H5>\n", shownName.c_str());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        printFormat(stdoutPage(), "<H5>Filen %s kunde inte \xF6ppnas</H5>\n", shownName.c_str());
        ::unlink(path.c_str());
        return std::nullopt;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ::unlink(path.c_str());
    return content;
}

// The file's values in the staging table's column order, UserRole apart. The password is
// staged as the file gives it and hashed at the commit, where it is needed.
SqlBuilder stagingInsert(const UploadRow& row)
{
    const auto& c = row.columns;
    SqlBuilder sql;
    sql << "INSERT INTO TEMP_QZ_Users (UserName,PassWord,User_FName,User_LName,Address,Zipcode,City,Phonenumber,"
           "Cellphonenumber,Fax,Email,Personal_Code_Number,Country,Active_Status,CompID,Language,UploadID,UserRole,"
           "QZ_Active_Status) VALUES("
        << text(c[ufUserName].value) << "," << text(c[ufPassWord].value) << "," << text(c[ufFName].value) << ","
        << text(c[ufLName].value) << "," << text(c[ufAddress].value) << "," << text(c[ufZipcode].value) << ","
        << text(c[ufCity].value) << "," << text(c[ufPhonenumber].value) << "," << text(c[ufCellphonenumber].value)
        << "," << text(c[ufFax].value) << "," << text(c[ufEmail].value) << "," << text(c[ufPersonalCode].value) << ","
        << text(c[ufCountry].value) << ",1,1," << text(currentUser.Language) << "," << text(currentUser.UserName)
        << "," << num(roleFromWord(c[ufUserRole].value)) << ",1)";
    return sql;
}

void markNames()
{
    const std::string& admin = currentUser.UserName;
    SqlBuilder existing;
    existing << "UPDATE TEMP_QZ_Users SET Duplicate=1 WHERE UserName IN ( SELECT a.UserName from VOR_Users a,"
                " TEMP_QZ_Users b WHERE  a.UserName = b.UserName AND UploadID="
             << text(admin) << ") AND UploadID=" << text(admin);
    runChange(existing);

    struct NameCount {
        std::string name;
        int count = 0;
    };
    static constexpr Column<NameCount> kColumns[] = {{&NameCount::name, kUserNameWidth}, {&NameCount::count}};
    SqlBuilder counts;
    counts << "SELECT UserName,COUNT(UserName) FROM TEMP_QZ_Users WHERE UploadID = " << text(admin)
           << " GROUP BY UserName ORDER BY 2 desc";
    for (const NameCount& n : readRows(counts, kColumns)) {
        if (n.count <= 1) continue;
        SqlBuilder twice;
        twice << "UPDATE TEMP_QZ_Users SET Duplicate=2 WHERE UserName=" << text(n.name)
              << " AND UploadID=" << text(admin);
        runChange(twice);
    }
}

// The previous upload goes; each accepted row is staged.
void stageUploadRows()
{
    SqlBuilder remove;
    remove << "DELETE FROM TEMP_QZ_Users WHERE UploadID = " << text(currentUser.UserName);
    runChange(remove);
    for (UploadRow& row : uploadRows) {
        if (row.rejected) continue;
        if (runChange(stagingInsert(row)) == -1) {
            row.rejected = true;
            ++rejectedRowCount;
        }
    }
    markNames();
}

} // namespace

// A refused file (none read, or too many rows) leaves the staged upload as the administrator
// reviewed it.
void uploadUsersAction()
{
    const std::optional<std::string> content = readStoredUpload();
    if (!content) {
        pageMessage = getWord(kTextFileNotRead);
        return;
    }
    int rejected = 0;
    std::vector<UploadRow> rows = readUserFile(*content, rejected);
    if (rows.size() > kMaxImportRows) {
        pageMessage = getWord(kTextTooManyRows);
        return;
    }
    uploadRows = std::move(rows);
    rejectedRowCount = rejected;
    stageUploadRows();
}
