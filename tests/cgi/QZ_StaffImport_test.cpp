// QZ_StaffImport run as the web server runs it: an administrator's upload is staged with
// marked names, renamed and dropped row by row, and committed whole or not at all, its
// passwords hashed at the commit.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using changerequests::databaseFingerprint;
using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kBoundary = "----staffimportboundary";
const std::string kCommitRefused = "The users could not be imported.";
const std::string kDatabaseFailed = "A database error occurred and the change was not saved.";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string filePart(const std::string& file)
{
    return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"userFile\"; filename=\"users.txt\"\r\n"
           "Content-Type: text/plain\r\n\r\n" + file + "\r\n";
}

// The upload form's post; `files` more parts named userFile after the first.
std::string uploadBody(const std::string& file, bool withFile = true, const std::vector<std::string>& more = {})
{
    std::string body = "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"Action\"\r\n\r\nUploadUsers\r\n";
    if (withFile) body += filePart(file);
    for (const std::string& extra : more) body += filePart(extra);
    return body + "--" + kBoundary + "--\r\n";
}

class StaffImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        cookie_ = env_.signIn("admin");
    }

    std::string upload(const std::string& file, bool withFile = true, const std::string& user = "admin",
                       const std::vector<std::string>& more = {})
    {
        CgiResult r = env_.postRaw("QZ_StaffImport", "multipart/form-data; boundary=" + kBoundary,
                                   uploadBody(file, withFile, more), user == "admin" ? cookie_ : env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    std::string post(const FormFields& fields)
    {
        CgiResult r = env_.post("QZ_StaffImport", fields, cookie_);
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    // "name:mark" of the staged rows by Cnt.
    std::string marks()
    {
        return db_.query("SELECT string_agg(UserName || ':' || Duplicate, ',' ORDER BY Cnt) FROM TEMP_QZ_Users"
                         " WHERE UploadID = 'admin'");
    }

    std::string cntOf(const std::string& name, const std::string& firstName)
    {
        return db_.query("SELECT Cnt FROM TEMP_QZ_Users WHERE UserName = '" + name + "' AND User_FName = '" +
                         firstName + "'");
    }

    bool signsIn(const std::string& user, const std::string& password)
    {
        CgiResult r = env_.post("VOR_SignIn", {{"Caller", "TIME"}, {"UserName", user}, {"PassWord", password}});
        return contains(r.out, "Set-Cookie: SessionID=");
    }

    bool uploadsLeft() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(env_.workDir()))
            if (entry.path().filename().string().rfind("Upload", 0) == 0) return true;
        return false;
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
    std::string cookie_;
};

TEST_F(StaffImport, NamesThatExistOrComeTwiceAreMarkedAndARenameUnmarks)
{
    const std::string page = upload("ann\tpw1\tMEMBER\tAnn\tAlm\nbo\tpw2\t2\tBo\tEk\nmember\tpw3\t3\tMia\tMo\n"
                                    "bo\tpw4\tLEADER\tBosse\tEklund\n");
    EXPECT_TRUE(contains(page, "id=\"stagedUsers\"")) << page;
    EXPECT_EQ(marks(), "ann:0,bo:2,member:1,bo:2");
    EXPECT_FALSE(contains(page, "pw1"));
    EXPECT_FALSE(uploadsLeft());

    // Renaming one "bo" unmarks the other; renaming onto a stored name marks it 1.
    post({{"Action", "SaveUploadUser"}, {"Cnt", cntOf("bo", "Bosse")}, {"UserName", "bo"}, {"newUserName", "bosse"}});
    EXPECT_EQ(marks(), "ann:0,bo:0,member:1,bosse:0");
    post({{"Action", "SaveUploadUser"}, {"Cnt", cntOf("ann", "Ann")}, {"UserName", "ann"}, {"newUserName", "leader"}});
    EXPECT_EQ(marks(), "leader:1,bo:0,member:1,bosse:0");
    // A renamed row is named by what the page showed: a stale name changes nothing.
    post({{"Action", "SaveUploadUser"}, {"Cnt", cntOf("bo", "Bo")}, {"UserName", "ann"}, {"newUserName", "x1"}});
    post({{"Action", "SaveUploadUser"}, {"Cnt", cntOf("bo", "Bo")}, {"UserName", "bo"}, {"newUserName", "a/b"}});
    EXPECT_EQ(marks(), "leader:1,bo:0,member:1,bosse:0");
    // Dropping one of two rows of a name unmarks the other.
    post({{"Action", "SaveUploadUser"}, {"Cnt", cntOf("bo", "Bo")}, {"UserName", "bo"}, {"newUserName", "bosse"}});
    EXPECT_EQ(marks(), "leader:1,bosse:2,member:1,bosse:2");
    post({{"Action", "DeleteUploadUser"}, {"Cnt", cntOf("bosse", "Bo")}, {"UserName", "bosse"}});
    EXPECT_EQ(marks(), "leader:1,member:1,bosse:0");
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(StaffImport, TheExampleFileImportsAfterItsTwinIsRenamed)
{
    const std::string file = testsupport::readFile(std::string(VOR_SOURCE_DIR) + "/templates/www/uuploadexample_UK.txt");
    upload(file);
    EXPECT_EQ(marks(), "anna.berg:0,bo.ek:2,bo.ek:2");
    const std::string before = databaseFingerprint(db_);
    EXPECT_TRUE(contains(post({{"Action", "UploadUsers_IntoDB"}}), kCommitRefused));
    EXPECT_EQ(databaseFingerprint(db_), before);

    post({{"Action", "SaveUploadUser"}, {"Cnt", cntOf("bo.ek", "Bosse")}, {"UserName", "bo.ek"},
          {"newUserName", "bosse.eklund"}});
    EXPECT_TRUE(contains(post({{"Action", "UploadUsers_IntoDB"}}), "The users are imported."));
    EXPECT_EQ(db_.query("SELECT string_agg(a.UserName || ':' || b.User_Role || ':' || b.ResultUnit, ',' ORDER BY"
                        " a.UserName) FROM VOR_Users a, QZ_Users b WHERE a.UserName = b.UserName AND a.Country ="
                        " 'Sweden'"),
              "anna.berg:3:100,bo.ek:2:100,bosse.eklund:3:100");
    EXPECT_TRUE(signsIn("anna.berg", "vinter2024"));
    EXPECT_TRUE(signsIn("bosse.eklund", "host2024"));
    // The staged rows stay after the commit, with hashes in place of the passwords; a
    // second commit of them keeps the passwords that sign in.
    EXPECT_EQ(db_.query("SELECT count(*) FROM TEMP_QZ_Users WHERE PassWord LIKE '$y$%'"), "3");
    EXPECT_TRUE(contains(post({{"Action", "UploadUsers_IntoDB"}}), "The users are imported."));
    EXPECT_TRUE(signsIn("anna.berg", "vinter2024"));
}

TEST_F(StaffImport, ACommitFailingOnItsLastInsertKeepsEveryUser)
{
    upload("member\tnew\tADMIN\tMia\tMo\nann\tpw\t3\tAnn\tAlm\n");
    db_.exec("CREATE FUNCTION refuse_ann() RETURNS trigger AS $$ BEGIN IF NEW.UserName = 'ann' THEN"
             " RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
             "CREATE TRIGGER refuse_ann BEFORE INSERT ON QZ_Users FOR EACH ROW EXECUTE FUNCTION refuse_ann();");
    const std::string users = db_.query("SELECT * FROM VOR_Users ORDER BY UserName");
    const std::string settings = db_.query("SELECT * FROM QZ_Users ORDER BY UserName");
    // The database refused a row: its failure is told as such.
    EXPECT_TRUE(contains(post({{"Action", "UploadUsers_IntoDB"}}), kDatabaseFailed));
    EXPECT_EQ(db_.query("SELECT * FROM VOR_Users ORDER BY UserName"), users);
    EXPECT_EQ(db_.query("SELECT * FROM QZ_Users ORDER BY UserName"), settings);
}

TEST_F(StaffImport, RejectedRowsAreListedAndTheRestStaged)
{
    const std::string page = upload("#comment\nann\tsecret\t3\t<b>Ann</b>\n#\nbo\tpw\t3\tBo\tEk\n\ncarl\tpw\t3\tC\tD\n");
    EXPECT_TRUE(contains(page, "<tr><td>ann&nbsp;</td><td>********&nbsp;</td><td>3&nbsp;</td><td>&lt;b&gt;Ann&lt;/b&gt;"
                               "&nbsp;</td><td><font class=\"boldRed\">?.?.?.?</font>&nbsp;</td>"))
        << page;
    EXPECT_FALSE(contains(page, "secret"));
    EXPECT_EQ(marks(), "bo:0");
}

// Nothing but a file this request stored is read or removed.
TEST_F(StaffImport, AnUploadWithoutAFileRemovesNoFile)
{
    const std::string folder = env_.workDir() + "/uploads/";
    std::filesystem::create_directory(folder);
    testsupport::writeFile(folder + "keep.dat", "x");
    testsupport::writeFile(env_.workDir() + "/CgiUpload.ini", "UPLOAD_PATH " + folder + "\n");
    upload("bo\tpw\t3\tBo\tEk\n");
    EXPECT_EQ(marks(), "bo:0");
    const std::string page = upload("", false);
    EXPECT_TRUE(contains(page, "kunde inte")) << page;
    // The upload folder is the server's own business.
    EXPECT_FALSE(contains(page, folder)) << page;
    EXPECT_TRUE(contains(page, "No file was read. The users read in before are kept.")) << page;
    EXPECT_TRUE(std::filesystem::exists(folder + "keep.dat"));
    // The rows reviewed before stay.
    EXPECT_EQ(marks(), "bo:0");
}

// Only the part the import reads is stored (and removed once read): no other part of a
// request, plain-text passwords and all, stays in the upload folder.
TEST_F(StaffImport, OnlyTheFirstFilePartIsStoredAndRead)
{
    const std::string page = upload("ann\tpw1\t3\tAnn\tAlm\n", true, "admin",
                                    {"bo\tpw2\t3\tBo\tEk\n", "carl\tpw3\t3\tCarl\tDahl\n"});
    EXPECT_TRUE(contains(page, "id=\"stagedUsers\"")) << page;
    EXPECT_EQ(marks(), "ann:0");
    EXPECT_FALSE(uploadsLeft());
    // Staged as the file gives it: the costly hashing waits for the commit.
    EXPECT_EQ(db_.query("SELECT PassWord FROM TEMP_QZ_Users WHERE UserName = 'ann'"), "pw1");
}

// A file beyond the row limit is refused whole, before anything is staged; the upload
// reviewed before stays.
TEST_F(StaffImport, AFileWithTooManyRowsIsRefusedWhole)
{
    upload("bo\tpw\t3\tBo\tEk\n");
    std::string file;
    for (int i = 0; i < 5001; ++i) file += "u" + std::to_string(i) + "\tpw\t3\tF\tL\n";
    const std::string page = upload(file);
    EXPECT_TRUE(contains(page, "The file has more than 5000 rows and was not read.")) << page.substr(0, 2000);
    EXPECT_EQ(marks(), "bo:0");
    EXPECT_FALSE(uploadsLeft());

    // The limit itself is taken.
    file.resize(file.find("u5000\t"));
    upload(file);
    EXPECT_EQ(db_.query("SELECT count(*) FROM TEMP_QZ_Users WHERE UploadID = 'admin'"), "5000");
}

// The signed-in administrator is never replaced by an import: he would lose his role (and
// every setting) while he works.
TEST_F(StaffImport, AnImportNamingTheSignedInAdministratorIsRefused)
{
    upload("admin\tnew\tMEMBER\tAd\tMin\nann\tpw\t3\tAnn\tAlm\n");
    const std::string before = databaseFingerprint(db_);
    const std::string page = post({{"Action", "UploadUsers_IntoDB"}});
    EXPECT_TRUE(contains(page, "The file names you, the signed-in administrator.")) << page;
    EXPECT_EQ(databaseFingerprint(db_), before);
    EXPECT_EQ(db_.query("SELECT User_Role, Active_Status FROM QZ_Users WHERE UserName = 'admin'"), "1|1");
    EXPECT_TRUE(contains(post({{"Action", "UploadUsers_showUsers"}}), "id=\"stagedUsers\""));

    // Without that row the rest goes in.
    post({{"Action", "DeleteUploadUser"}, {"Cnt", cntOf("admin", "Ad")}, {"UserName", "admin"}});
    EXPECT_TRUE(contains(post({{"Action", "UploadUsers_IntoDB"}}), "The users are imported."));
    EXPECT_EQ(db_.query("SELECT User_Role FROM QZ_Users WHERE UserName = 'ann'"), "3");
}

// The client hangs up after the first byte of the answer: the commit stops between rows,
// stores nothing, and the process ends. The same request read to its end imports them all.
TEST_F(StaffImport, ACommitStopsWhenTheClientGoesAway)
{
    std::string file;
    for (int i = 0; i < 20; ++i) file += "gone" + std::to_string(i) + "\tpw\t3\tG\tH\n";
    upload(file);
    const std::string dir = testsupport::makeTempDir();
    const std::string script = dir + "/client.sh";
    testsupport::writeFile(script, "#!/bin/bash\n\"$REAL_PROGRAM\" | $CLIENT > /dev/null\n"
                                   "echo \"${PIPESTATUS[0]}\" > \"$STATUS_FILE\"\n");
    ::chmod(script.c_str(), 0755);
    // ProgramEnv runs <bin>/<name>: climbing from the bin folder to the root reaches the script.
    std::string up;
    for (char c : std::string(VOR_BIN_DIR))
        if (c == '/') up += "../";
    auto commitWith = [&](const std::string& client) {
        const CgiResult r = env_.post(up + script.substr(1), {{"Action", "UploadUsers_IntoDB"}}, cookie_,
                                      {{"REAL_PROGRAM", ProgramEnv::programPath("QZ_StaffImport")},
                                       {"CLIENT", client}, {"STATUS_FILE", dir + "/status"},
                                       {"SCRIPT_NAME", "/time/cgi/QZ_StaffImport.exe"}});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(testsupport::readFile(dir + "/status"), "0\n") << client;
    };
    commitWith("head -c 1");
    EXPECT_EQ(db_.query("SELECT count(*) FROM VOR_Users WHERE UserName LIKE 'gone%'"), "0");
    EXPECT_EQ(db_.query("SELECT count(*) FROM TEMP_QZ_Users WHERE PassWord = 'pw'"), "20");

    commitWith("cat");
    EXPECT_EQ(db_.query("SELECT count(*) FROM VOR_Users WHERE UserName LIKE 'gone%'"), "20");
}

TEST_F(StaffImport, OpenedWithoutFieldsItShowsTheImportForm)
{
    const std::string page = cgiBody(env_.get("QZ_StaffImport", "", cookie_).out);
    EXPECT_TRUE(contains(page, "name=\"userFile\"")) << page;
    EXPECT_TRUE(contains(page, "users_UK.xls")) << page;
}

TEST_F(StaffImport, OthersGetAccessDeniedAndStoreNoFile)
{
    const std::string page = upload("bo\tpw\t3\tBo\tEk\n", true, "leader");
    EXPECT_EQ(page, "ACCESS DENIED");
    EXPECT_FALSE(uploadsLeft());
    EXPECT_EQ(marks(), "");
}

} // namespace
