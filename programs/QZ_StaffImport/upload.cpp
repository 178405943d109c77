// QZ_StaffImport: reading the uploaded user file and staging its rows. The passwords are
// hashed before anything is staged, so the staging table never holds one in clear, and the
// hashing (what costs) runs before the staging transaction opens.
#include "staffimport.h"

#include "multipart.h"
#include "records/password.h"

#include <csignal>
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

// The file's values in the staging table's column order, UserRole apart; the password
// column holds the hash by now.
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

bool markNames()
{
    const std::string& admin = currentUser.UserName;
    SqlBuilder existing;
    existing << "UPDATE TEMP_QZ_Users SET Duplicate=1 WHERE UserName IN ( SELECT a.UserName from VOR_Users a,"
                " TEMP_QZ_Users b WHERE  a.UserName = b.UserName AND UploadID="
             << text(admin) << ") AND UploadID=" << text(admin);
    if (runChange(existing) == -1) return false;

    struct NameCount {
        std::string name;
        int count = 0;
    };
    static constexpr Column<NameCount> kColumns[] = {{&NameCount::name, kUserNameWidth}, {&NameCount::count}};
    SqlBuilder counts;
    counts << "SELECT UserName,COUNT(UserName) FROM TEMP_QZ_Users WHERE UploadID = " << text(admin)
           << " GROUP BY UserName ORDER BY 2 desc";
    std::vector<NameCount> names;
    if (!readRowsInto(names, counts, kColumns)) return false;
    for (const NameCount& n : names) {
        if (n.count <= 1) continue;
        SqlBuilder twice;
        twice << "UPDATE TEMP_QZ_Users SET Duplicate=2 WHERE UserName=" << text(n.name)
              << " AND UploadID=" << text(admin);
        if (runChange(twice) == -1) return false;
    }
    return true;
}

// The previous upload goes and each accepted row is staged, all of it or nothing: a failure
// part-way keeps the upload reviewed before.
bool stageUploadRows()
{
    return inTransaction<bool>(true, false, [] {
        if (!lockStagedUpload()) return false;
        SqlBuilder remove;
        remove << "DELETE FROM TEMP_QZ_Users WHERE UploadID = " << text(currentUser.UserName);
        if (runChange(remove) == -1) return false;
        for (const UploadRow& row : uploadRows)
            if (!row.rejected && runChange(stagingInsert(row)) == -1) return false;
        return markNames();
    });
}

// A NUL byte cannot be stored in a text (nor end a password for crypt): such a row is
// rejected with the rows that lack a value.
bool holdsNulByte(const UploadRow& row)
{
    for (const UploadColumn& c : row.columns)
        if (c.value.find('\0') != std::string::npos) return true;
    return false;
}

// The rows whose password is longer than a password may be, by their numbers in the file
// ("3, 7"); empty when there are none.
std::string rowsWithLongPasswords(const std::vector<UploadRow>& rows)
{
    std::string numbers;
    for (const UploadRow& row : rows) {
        if (!row.columns[ufPassWord].tooLong) continue;
        if (!numbers.empty()) numbers += ", ";
        numbers += std::to_string(row.line);
    }
    return numbers;
}

enum class Hashing { Done, ClientGone };

// Each accepted row's password becomes its hash. Between rows it asks whether anybody still
// waits for the answer: a client gone stops the work before anything is staged.
Hashing hashPasswords(std::vector<UploadRow>& rows, int& rejected)
{
    for (UploadRow& row : rows) {
        if (row.rejected) continue;
        if (!clientStillThere()) return Hashing::ClientGone;
        std::optional<std::string> hash;
        if (!holdsNulByte(row)) hash = hashPassword(row.columns[ufPassWord].value);
        if (!hash) {
            row.rejected = true;
            ++rejected;
            continue;
        }
        row.columns[ufPassWord].value = std::move(*hash);
    }
    return Hashing::Done;
}

} // namespace

// A blank before the page: the web server passes it on, and once the client has gone the
// write fails (EPIPE; SIGPIPE is ignored so that the failure is seen here, not a kill).
bool clientStillThere()
{
    std::signal(SIGPIPE, SIG_IGN);
    return std::fputc(' ', stdout) != EOF && std::fflush(stdout) == 0;
}

bool lockStagedUpload() { return takeTransactionLock("TEMP_QZ_Users|" + currentUser.UserName); }

// A refused file (none read, too many rows, the client gone before it was read in) leaves the
// staged upload as the administrator reviewed it.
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
    if (hashPasswords(rows, rejected) == Hashing::ClientGone) {
        pageMessage = getWord(kTextStopped);
        return;
    }
    const std::string longPasswords = rowsWithLongPasswords(rows);
    if (!longPasswords.empty()) pageMessage = getWord(kTextPasswordTooLong) + " " + longPasswords;
    uploadRows = std::move(rows);
    rejectedRowCount = rejected;
    if (!stageUploadRows()) pageMessage = getWord(kTextDbFailed);
}
