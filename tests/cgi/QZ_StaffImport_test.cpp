// QZ_StaffImport run as the web server runs it: an administrator's upload is staged with
// marked names and its passwords hashed, renamed and dropped row by row, and committed whole
// or not at all, exactly as its review page showed it.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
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

    // The review page as the browser shows it after an upload or a change.
    std::string reviewPage() { return post({{"Action", "UploadUsers_showUsers"}}); }

    // The fingerprint that a review page carries in its commit form.
    static std::string shownSet(const std::string& page)
    {
        const std::string field = "name=\"StagedSet\" value=\"";
        const std::size_t at = page.find(field);
        if (at == std::string::npos) return "";
        const std::size_t start = at + field.size();
        return page.substr(start, page.find('"', start) - start);
    }

    // The commit button of the review page (shown now, or earlier: `page`).
    std::string commit(const std::string& page = "")
    {
        return post({{"Action", "UploadUsers_IntoDB"}, {"StagedSet", shownSet(page.empty() ? reviewPage() : page)}});
    }

    // Staged passwords that are not hashes.
    std::string clearPasswords()
    {
        return db_.query("SELECT count(*) FROM TEMP_QZ_Users WHERE PassWord IS NULL OR PassWord NOT LIKE '$y$%'");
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
    EXPECT_EQ(clearPasswords(), "0");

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
    EXPECT_TRUE(contains(commit(), kCommitRefused));
    EXPECT_EQ(databaseFingerprint(db_), before);

    post({{"Action", "SaveUploadUser"}, {"Cnt", cntOf("bo.ek", "Bosse")}, {"UserName", "bo.ek"},
          {"newUserName", "bosse.eklund"}});
    EXPECT_TRUE(contains(commit(), "The users are imported."));
    EXPECT_EQ(db_.query("SELECT string_agg(a.UserName || ':' || b.User_Role || ':' || b.ResultUnit, ',' ORDER BY"
                        " a.UserName) FROM VOR_Users a, QZ_Users b WHERE a.UserName = b.UserName AND a.Country ="
                        " 'Sweden'"),
              "anna.berg:3:100,bo.ek:2:100,bosse.eklund:3:100");
    EXPECT_TRUE(signsIn("anna.berg", "vinter2024"));
    EXPECT_TRUE(signsIn("bosse.eklund", "host2024"));
    // The staged rows stay after the commit, hashed as they were staged; a second commit of
    // them keeps the passwords that sign in.
    EXPECT_EQ(db_.query("SELECT count(*) FROM TEMP_QZ_Users WHERE PassWord LIKE '$y$%'"), "3");
    EXPECT_TRUE(contains(commit(), "The users are imported."));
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
    EXPECT_TRUE(contains(commit(), kDatabaseFailed)) << env_.sqlLog();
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
    EXPECT_EQ(clearPasswords(), "0");
}

// A file beyond the row limit is refused whole, before anything is hashed or staged; the
// upload reviewed before stays. (Rows without a last name are read, counted and rejected, but
// never hashed: the limit is tried without the minutes that 5000 hashes take.)
TEST_F(StaffImport, AFileWithTooManyRowsIsRefusedWhole)
{
    upload("bo\tpw\t3\tBo\tEk\n");
    std::string file;
    for (int i = 0; i < 4999; ++i) file += "u" + std::to_string(i) + "\tpw\t3\tF\n";
    file += "last\tpw\t3\tLa\tSt\n";
    const std::string page = upload(file + "over\tpw\t3\tO\tV\n");
    EXPECT_TRUE(contains(page, "The file has more than 5000 rows and was not read.")) << page.substr(0, 2000);
    EXPECT_EQ(marks(), "bo:0");
    EXPECT_FALSE(uploadsLeft());

    // The limit itself is taken.
    EXPECT_FALSE(contains(upload(file), "more than 5000 rows"));
    EXPECT_EQ(marks(), "last:0");
}

// The signed-in administrator is never replaced by an import: he would lose his role (and
// every setting) while he works.
TEST_F(StaffImport, AnImportNamingTheSignedInAdministratorIsRefused)
{
    upload("admin\tnew\tMEMBER\tAd\tMin\nann\tpw\t3\tAnn\tAlm\n");
    const std::string before = databaseFingerprint(db_);
    const std::string page = commit();
    EXPECT_TRUE(contains(page, "The file names you, the signed-in administrator.")) << page;
    EXPECT_EQ(databaseFingerprint(db_), before);
    EXPECT_EQ(db_.query("SELECT User_Role, Active_Status FROM QZ_Users WHERE UserName = 'admin'"), "1|1");
    EXPECT_TRUE(contains(post({{"Action", "UploadUsers_showUsers"}}), "id=\"stagedUsers\""));

    // Without that row the rest goes in.
    post({{"Action", "DeleteUploadUser"}, {"Cnt", cntOf("admin", "Ad")}, {"UserName", "admin"}});
    EXPECT_TRUE(contains(commit(), "The users are imported."));
    EXPECT_EQ(db_.query("SELECT User_Role FROM QZ_Users WHERE UserName = 'ann'"), "3");
}

// The client hangs up after the first byte of the answer: the upload stops between rows,
// before anything is staged, and the process ends; the rows reviewed before stay. The same
// upload read to its end stages every row, hashed.
TEST_F(StaffImport, AnUploadStopsWhenTheClientGoesAway)
{
    upload("bo\tpw\t3\tBo\tEk\n");
    std::string file;
    for (int i = 0; i < 8; ++i) file += "gone" + std::to_string(i) + "\tpw\t3\tG\tH\n";
    const std::string dir = testsupport::makeTempDir();
    const std::string script = dir + "/client.sh";
    testsupport::writeFile(script, "#!/bin/bash\n\"$REAL_PROGRAM\" | $CLIENT > /dev/null\n"
                                   "echo \"${PIPESTATUS[0]}\" > \"$STATUS_FILE\"\n");
    ::chmod(script.c_str(), 0755);
    // ProgramEnv runs <bin>/<name>: climbing from the bin folder to the root reaches the script.
    std::string up;
    for (char ch : std::string(VOR_BIN_DIR))
        if (ch == '/') up += "../";
    auto uploadWith = [&](const std::string& client) {
        const CgiResult r = env_.postRaw(up + script.substr(1), "multipart/form-data; boundary=" + kBoundary,
                                         uploadBody(file), cookie_,
                                         {{"REAL_PROGRAM", ProgramEnv::programPath("QZ_StaffImport")},
                                          {"CLIENT", client}, {"STATUS_FILE", dir + "/status"},
                                          {"SCRIPT_NAME", "/time/cgi/QZ_StaffImport.exe"}});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(testsupport::readFile(dir + "/status"), "0\n") << client;
    };
    uploadWith("head -c 1");
    EXPECT_EQ(marks(), "bo:0");
    EXPECT_EQ(clearPasswords(), "0");

    uploadWith("cat");
    EXPECT_EQ(db_.query("SELECT count(*) FROM TEMP_QZ_Users WHERE UserName LIKE 'gone%'"), "8");
    EXPECT_EQ(clearPasswords(), "0");
}

// A second tab (or Back and another file) stages another upload after the review page was
// shown: that page's commit imports nothing and says so; the page of the new upload commits
// exactly its rows.
TEST_F(StaffImport, ACommitOfRowsThatChangedSinceItsPageIsRefused)
{
    upload("ann\tpwA\t3\tAnn\tAlm\nbo\tpwB\t3\tBo\tEk\n");
    const std::string reviewed = reviewPage();
    upload("beta1\tpwB1\t1\tBe\tTa\n");
    const std::string before = databaseFingerprint(db_);
    EXPECT_TRUE(contains(commit(reviewed), "The users read in have changed since this page was shown"));
    EXPECT_EQ(databaseFingerprint(db_), before);

    // A rename since the page was shown is a change as well.
    const std::string shown = reviewPage();
    post({{"Action", "SaveUploadUser"}, {"Cnt", cntOf("beta1", "Be")}, {"UserName", "beta1"}, {"newUserName", "beta2"}});
    EXPECT_TRUE(contains(commit(shown), "have changed since this page was shown"));

    EXPECT_TRUE(contains(commit(), "The users are imported."));
    EXPECT_EQ(db_.query("SELECT count(*) FROM VOR_Users WHERE UserName IN ('ann', 'bo', 'beta1')"), "0");
    EXPECT_TRUE(signsIn("beta2", "pwB1"));
}

// An upload sent while a commit runs (slowed here by a trigger) waits for it: the commit
// imports the rows its page showed, into both users' tables, and the new upload is staged
// after it, hashed. No password is kept in clear anywhere.
TEST_F(StaffImport, AnUploadDuringARunningCommitWaitsForIt)
{
    upload("ann\tpwA\t3\tAnn\tAlm\nbo\tpwB\t2\tBo\tEk\n");
    const std::string reviewed = reviewPage();
    db_.exec("CREATE FUNCTION slow_insert() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(1); RETURN NULL; END $$"
             " LANGUAGE plpgsql;"
             "CREATE TRIGGER slow_insert AFTER INSERT ON VOR_Users FOR EACH STATEMENT EXECUTE FUNCTION slow_insert();");
    std::string committed;
    std::thread committing([&] { committed = commit(reviewed); });
    bool running = false;
    for (int i = 0; i < 500 && !running; ++i) {
        running = db_.query("SELECT count(*) FROM pg_stat_activity WHERE query LIKE '%INSERT INTO VOR_Users(%' AND"
                            " wait_event = 'PgSleep' AND pid <> pg_backend_pid()") != "0";
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(running) << "the commit was not seen running";
    upload("beta1\tpwB1\t3\tBe\tTa\nbeta2\tpwB2\t3\tBe\tTb\nbeta3\tpwB3\t3\tBe\tTc\n");
    committing.join();

    EXPECT_TRUE(contains(committed, "The users are imported.")) << committed;
    EXPECT_EQ(db_.query("SELECT string_agg(a.UserName || ':' || b.User_Role, ',' ORDER BY a.UserName) FROM VOR_Users a"
                        " JOIN QZ_Users b ON b.UserName = a.UserName WHERE a.UserName IN ('ann', 'bo') OR"
                        " a.UserName LIKE 'beta%'"),
              "ann:3,bo:2");
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_Users WHERE UserName LIKE 'beta%'"), "0");
    EXPECT_EQ(marks(), "beta1:0,beta2:0,beta3:0");
    EXPECT_EQ(clearPasswords(), "0");
    EXPECT_EQ(db_.query("SELECT count(*) FROM VOR_Users WHERE PassWord NOT LIKE '$y$%'"), "0");
    EXPECT_TRUE(signsIn("ann", "pwA"));
}

// A rename or a drop of a staged row sent while a commit runs (slowed here between its
// deletion of the replaced users' settings and the rest) waits for the commit: the commit
// writes the rows its page showed into both users' tables, and the change comes after it.
TEST_F(StaffImport, ARenameOrDropDuringARunningCommitWaitsForIt)
{
    struct Case {
        const char* action;
        FormFields extra;
        std::string role;  // each commit gives racey another role and password
        const char* stagedAfter;
    };
    const Case cases[] = {
        {"SaveUploadUser", {{"newUserName", "racey2"}}, "2", "racey2:0"},
        {"DeleteUploadUser", {}, "1", ""},
    };
    upload("racey\tpwOld\t3\tRa\tCy\n");
    ASSERT_TRUE(contains(commit(), "The users are imported."));
    db_.exec("CREATE FUNCTION slow_delete() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(1); RETURN NULL; END $$"
             " LANGUAGE plpgsql;"
             "CREATE TRIGGER slow_delete AFTER DELETE ON QZ_Users FOR EACH STATEMENT EXECUTE FUNCTION slow_delete();");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        upload("racey\tpw" + c.role + "\t" + c.role + "\tRa\tCy\n");
        const std::string reviewed = reviewPage();
        const std::string cnt = cntOf("racey", "Ra");
        std::string committed;
        std::thread committing([&] { committed = commit(reviewed); });
        bool running = false;
        for (int i = 0; i < 500 && !running; ++i) {
            running = db_.query("SELECT count(*) FROM pg_stat_activity WHERE query LIKE '%DELETE FROM QZ_Users%' AND"
                                " wait_event = 'PgSleep' AND pid <> pg_backend_pid()") != "0";
            if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(running) << "the commit was not seen running";
        FormFields change{{"Action", c.action}, {"Cnt", cnt}, {"UserName", "racey"}};
        change.insert(change.end(), c.extra.begin(), c.extra.end());
        post(change);
        committing.join();

        EXPECT_TRUE(contains(committed, "The users are imported.")) << committed;
        EXPECT_EQ(db_.query("SELECT string_agg(a.UserName || ':' || coalesce(b.User_Role::text, 'none'), ','"
                            " ORDER BY a.UserName) FROM VOR_Users a LEFT JOIN QZ_Users b ON b.UserName = a.UserName"
                            " WHERE a.UserName IN ('racey', 'racey2')"),
                  "racey:" + c.role);
        EXPECT_EQ(marks(), c.stagedAfter);
        EXPECT_TRUE(signsIn("racey", "pw" + c.role));
    }
}

// A long password is imported whole: the user signs in with the one he was given. One
// longer than the sign-in takes is refused, and the page names its row of the file.
TEST_F(StaffImport, PasswordsAreImportedWholeOrTheirRowIsNamed)
{
    const std::string long40(40, 'q');
    const std::string page =
        upload("#name\tpassword\nann\t" + long40 + "\t3\tAnn\tAlm\nbo\t" + std::string(257, 'r') + "\t3\tBo\tEk\n");
    EXPECT_TRUE(contains(page, "The password is longer than 256 characters (the row was not read in; give a shorter"
                               " password) on the file's row 3")) << page;
    EXPECT_EQ(marks(), "ann:0");
    EXPECT_TRUE(contains(commit(), "The users are imported."));
    EXPECT_TRUE(signsIn("ann", long40));
    EXPECT_FALSE(signsIn("ann", long40.substr(0, 15)));
}

// Imported users start with their group's default week (group 0), as users made on the
// users' page do, so a month fill gives them working time; a week left under the name
// before is replaced.
TEST_F(StaffImport, ImportedUsersGetTheirGroupsDefaultWeek)
{
    db_.exec("UPDATE QZ_DefaultTimes SET Friday = 240 WHERE UserGroupID = 0 AND UserName = 'X';"
             "INSERT INTO QZ_DefaultTimes (UserGroupID, UserName, Monday) VALUES (0, 'bo', 60)");
    upload("ann\tpwA\t3\tAnn\tAlm\nbo\tpwB\t3\tBo\tEk\n");
    ASSERT_TRUE(contains(commit(), "The users are imported."));
    EXPECT_EQ(db_.query("SELECT string_agg(UserName || ':' || UserGroupID || ':' || Monday || ':' || Friday, ','"
                        " ORDER BY UserName) FROM QZ_DefaultTimes WHERE UserName IN ('ann', 'bo')"),
              "ann:0:480:240,bo:0:480:240");
}

TEST_F(StaffImport, OpenedWithoutFieldsItShowsTheImportForm)
{
    const std::string page = cgiBody(env_.get("QZ_StaffImport", "", cookie_).out);
    EXPECT_TRUE(contains(page, "name=\"userFile\"")) << page;
    EXPECT_TRUE(contains(page, "users_UK.xls")) << page;
}

TEST_F(StaffImport, OthersGetTheAccessTextAndStoreNoFile)
{
    const std::string page = upload("bo\tpw\t3\tBo\tEk\n", true, "leader");
    EXPECT_EQ(page, testsupport::accessTextAlonePage("You may not do this, or the request did not come from this "
                                                     "application's own pages. Nothing was changed."));
    EXPECT_FALSE(uploadsLeft());
    EXPECT_EQ(marks(), "");
}

} // namespace
