// The one-time token of the posts that create rows, as a person meets it: a repeated post is
// answered as the first one was (a page that makes a record says it was saved already above
// what the first one made), two tabs posting one page's form at once create once,
// and a post that changed nothing (a refused value) leaves its token for the corrected post.
// Only the line editor counts its posts on its page's token; tokens end with their session.
#include "change_requests.h"
#include "request/formtoken.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using changerequests::invoiceCode;
using changerequests::kInvoiceDocuments;
using changerequests::materialRow;
using changerequests::formAnswerAttribute;
using changerequests::timeRow;
using testsupport::cgiBody;
using testsupport::CgiResult;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kSavedAlready = "This was saved already: the form was sent once more, and nothing more was changed.";

class FormTokens : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    int timeRows() { return std::stoi(db_.query("SELECT count(*) FROM TIME_TimeTable WHERE UserName = 'member'")); }

    static FormFields withToken(FormFields fields, const std::string& token)
    {
        fields.emplace_back("FormToken", token);
        return fields;
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(FormTokens, ARepeatedPostIsAnsweredAsTheFirstWasWithTheFirstRow)
{
    const std::string cookie = env_.signIn("member");
    const FormFields post = withToken(timeRow("Insert"), env_.formToken(cookie));
    const CgiResult first = env_.post("Time_Entry", post, cookie);
    EXPECT_EQ(cgiBody(first.out).find(kSavedAlready), std::string::npos);
    const CgiResult again = env_.post("Time_Entry", post, cookie);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(cgiBody(again.out).find(kSavedAlready), std::string::npos);
    EXPECT_EQ(cgiBody(again.out).find("class=\"error\""), std::string::npos) << cgiBody(again.out);
    EXPECT_NE(cgiBody(again.out).find("new"), std::string::npos) << "the day's list with the row";
    EXPECT_EQ(timeRows(), 1);
    // The page that answers a creating post prints a fresh token for the next one.
    EXPECT_NE(cgiBody(first.out).find("name=\"FormToken\""), std::string::npos);
}

TEST_F(FormTokens, TwoPostsOfOneTokenAtOnceCreateOnce)
{
    const std::string cookie = env_.signIn("member");
    const FormFields post = withToken(timeRow("Insert"), env_.formToken(cookie));
    std::vector<CgiResult> results(4);
    std::vector<std::thread> threads;
    for (CgiResult& r : results) threads.emplace_back([&] { r = env_.post("Time_Entry", post, cookie); });
    for (std::thread& t : threads) t.join();
    for (const CgiResult& r : results) EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(timeRows(), 1);
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(FormTokens, APostThatChangedNothingKeepsItsTokenForTheCorrectedPost)
{
    const std::string cookie = env_.signIn("member");
    const std::string token = env_.formToken(cookie);
    FormFields wrong = withToken(timeRow("Insert"), token);
    for (auto& [name, value] : wrong)
        if (name == "RegDate") value = "2025-02-30";
    env_.post("Time_Entry", wrong, cookie);
    EXPECT_EQ(timeRows(), 0);
    const CgiResult corrected = env_.post("Time_Entry", withToken(timeRow("Insert"), token), cookie);
    EXPECT_EQ(cgiBody(corrected.out).find(kSavedAlready), std::string::npos);
    EXPECT_EQ(timeRows(), 1);
}

// Line 70 of base 5 as the line editor posts it back, with the text `txt`.
FormFields editorSave(const std::string& txt, const std::string& token)
{
    FormFields f = invoiceCode("5", "5", "1",
                               {{"ColumnCount", "14"}, {"RowCount", "1"}, {"ListFormat", "63"}, {"IsApplet", "1"},
                                {"Row", "#70\t#1\t#4\t#1\t#0\t#0\t#\t#0\t#\t#3041\t#" + txt + "\t#\t#1.00\t#10.00"}});
    f.emplace_back("FormToken", token);
    return f;
}

TEST_F(FormTokens, OnlyTheLineEditorCountsItsPostsOnOnePagesToken)
{
    db_.exec(kInvoiceDocuments);
    const std::string cookie = env_.signIn("admin");
    const std::string token = env_.formToken(cookie);
    auto lineText = [&] { return db_.query("SELECT Txt FROM QZ_InvoiceBase_Line WHERE LineID = 70"); };
    const struct {
        const char* count;
        const char* txt;
        const char* stored;
    } saves[] = {
        {".1", "a", "a"},
        {".2", "b", "b"},
        {".2", "c", "b"},       // sent twice: taken once, answered as the first was
        {".02", "d", "b"},      // ".2" once more, spelt otherwise
        {".3", "e", "e"},
        {".0", "f", "e"},
        {".1000000000", "g", "e"},
    };
    for (const auto& s : saves) {
        const std::string reply = cgiBody(env_.post("QZ_Invoice", editorSave(s.txt, token + s.count), cookie).out);
        EXPECT_EQ(lineText(), s.stored) << s.count;
        // A save sent again is answered with the document as stored and no error: "Saved."
        if (std::string(s.count) == ".2" && std::string(s.txt) == "c") {
            EXPECT_EQ(reply.find("$error$"), std::string::npos) << reply;
            EXPECT_NE(reply.find("\tb\t"), std::string::npos) << reply;
        }
    }
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_FormTokens"), "3");

    // Any other form takes the printed token only: a count would make one printed token
    // good for a billion posts.
    const std::string member = env_.signIn("member");
    const std::string printed = env_.formToken(member);
    for (const char* n : {".1", ".2"}) env_.post("Time_Entry", withToken(timeRow("Insert"), printed + n), member);
    EXPECT_EQ(timeRows(), 0);
    env_.post("Time_Entry", withToken(timeRow("Insert"), printed), member);
    EXPECT_EQ(timeRows(), 1);
}

// The editor's Save without an edit posts every line as it is stored: nothing changes, and
// no token is stored for it, however often it is pressed.
TEST_F(FormTokens, ALineEditorSaveThatChangesNothingStoresNoToken)
{
    // The line holds the account its type takes, as every line has after its first save.
    db_.exec(std::string(kInvoiceDocuments) + "UPDATE QZ_InvoiceBase_Line SET Conto = '3041' WHERE LineID = 70;");
    const std::string cookie = env_.signIn("admin");
    const std::string token = env_.formToken(cookie);
    const std::string before = changerequests::databaseFingerprint(db_);
    for (int n = 1; n <= 5; ++n) {
        const CgiResult r = env_.post("QZ_Invoice", editorSave("old", token + "." + std::to_string(n)), cookie);
        // The editor is answered with the document as stored, as after any save.
        EXPECT_EQ(cgiBody(r.out).find("$error$"), std::string::npos) << n;
        EXPECT_EQ(cgiBody(r.out).rfind("$new$\n", 0), 0u) << n;
    }
    EXPECT_EQ(changerequests::databaseFingerprint(db_), before);
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_FormTokens"), "0");
    // An edit is a change again, and takes its count.
    env_.post("QZ_Invoice", editorSave("new", token + ".6"), cookie);
    EXPECT_EQ(db_.query("SELECT Txt FROM QZ_InvoiceBase_Line WHERE LineID = 70"), "new");
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_FormTokens"), "1");
}

// The form of time entry and of material stays on its page and posts into the frame below
// it: each answer hands it a fresh token and says whether the row was saved, so one opened
// form registers row after row, a post sent again is answered as saved without storing again
// (the form is cleared, as after the first), and a refused post does not clear what the user
// typed and hands back the token it sent.
struct StayingForm {
    const char* program;
    FormFields row;
    FormFields badRow;  // refused by its value
    const char* page;   // the page that lists the rows, loaded without a post
    const char* rowsCount;
};

FormFields replaced(FormFields fields, const std::string& name, const std::string& value)
{
    for (auto& field : fields)
        if (field.first == name) field.second = value;
    return fields;
}

TEST_F(FormTokens, AFormThatStaysOnItsPageGetsANewTokenWithEveryAnswer)
{
    const StayingForm forms[] = {
        {"Time_Entry", timeRow("Insert"), replaced(timeRow("Insert"), "RegDate", "2025-02-30"),
         "Registered=1&RegDate=2025-03-10", "SELECT count(*) FROM TIME_TimeTable"},
        {"Time_Material", materialRow("SaveRow", "-1"), replaced(materialRow("SaveRow", "-1"), "Quantity", "x"),
         "Downer=1&ProjectID=1&PhaseID=1&PartID=1", "SELECT count(*) FROM TIME_Extra WHERE Article = 'Ties'"},
    };
    for (const StayingForm& form : forms) {
        SCOPED_TRACE(form.program);
        const std::string cookie = env_.signIn("member");
        const std::string before = db_.query(form.rowsCount);
        // A page loaded without a post answers no form: it says neither saved nor refused.
        const std::string loaded = cgiBody(env_.get(form.program, form.page, cookie).out);
        EXPECT_EQ(formAnswerAttribute(loaded, "data-outcome"), "");

        std::string token = env_.formToken(cookie);
        std::vector<std::string> sent;
        for (int i = 0; i < 3; ++i) {
            const std::string page = cgiBody(env_.post(form.program, withToken(form.row, token), cookie).out);
            EXPECT_EQ(formAnswerAttribute(page, "data-outcome"), "saved");
            sent.push_back(token);
            token = formAnswerAttribute(page, "data-token");
            EXPECT_EQ(token.size(), 64u);
            for (const std::string& used : sent) EXPECT_NE(token, used);
        }
        EXPECT_EQ(std::stoi(db_.query(form.rowsCount)), std::stoi(before) + 3);

        // The last post sent once more: answered as the first was, nothing stored.
        const std::string again = cgiBody(env_.post(form.program, withToken(form.row, sent.back()), cookie).out);
        EXPECT_EQ(again.find(kSavedAlready), std::string::npos);
        EXPECT_EQ(formAnswerAttribute(again, "data-outcome"), "saved");
        // A refused value: the form keeps what was typed, and the token it sent.
        const std::string bad = cgiBody(env_.post(form.program, withToken(form.badRow, token), cookie).out);
        EXPECT_EQ(formAnswerAttribute(bad, "data-outcome"), "refused");
        EXPECT_EQ(formAnswerAttribute(bad, "data-token"), token);
        EXPECT_EQ(std::stoi(db_.query(form.rowsCount)), std::stoi(before) + 3);
    }
}

// A create form sent twice (a double click, a reload) shows the second time what the first
// one made: the new project's page, not an empty form for another new one.
TEST_F(FormTokens, ARepeatedCreateShowsWhatTheFirstOneMade)
{
    const std::regex shownProject("name=\"ProjectID\" value=\"([0-9]+)\"");
    for (const char* name : {"ProjectFinder_Create", "ProjectCard_Create"}) {
        TestDatabase db;
        ProgramEnv env(db);
        const changerequests::ChangeRequest& c = changerequests::changeRequest(name);
        const std::string cookie = env.signIn("leader");
        const FormFields post = withToken(c.fields, env.formToken(cookie));
        const std::string first = cgiBody(env.post(c.program, post, cookie).out);
        const std::string again = cgiBody(env.post(c.program, post, cookie).out);
        std::smatch made, shown;
        ASSERT_TRUE(std::regex_search(first, made, shownProject)) << name << "\n" << first;
        EXPECT_NE(made[1], "0") << name;
        EXPECT_NE(again.find(kSavedAlready), std::string::npos) << name << "\n" << again;
        ASSERT_TRUE(std::regex_search(again, shown, shownProject)) << name << "\n" << again;
        EXPECT_EQ(shown[1], made[1]) << name << "\n" << again;
        EXPECT_EQ(db.query("SELECT count(*) FROM QZ_Project"), "2") << name;
    }
}

// Every other create the token guards, sent twice, shows the second time the record the
// first one made (its number in the page's form), under "This was saved already", never an
// empty form for another new one that a user would fill in again.
TEST_F(FormTokens, EveryRepeatedCreateShowsTheMadeRecord)
{
    struct Case {
        const char* name;
        const char* program;
        FormFields fields;
        const char* shownKey;  // the made record's number (or name) in the answer page
        const char* fixture = "";
    };
    const Case cases[] = {
        {"customer", "QZ_ClientRegistry", {{"Action", "SaveCustomer"}, {"CustomerID", "0"}, {"Company", "New AB"}},
         "name=\"CustomerID\" value=\"([0-9]+)\""},
        {"customer contact", "QZ_ClientRegistry",
         {{"Action", "SaveContact"}, {"CustomerID", "1"}, {"ContactID", "0"}, {"LName", "Other"}},
         "name=\"ContactID\" value=\"([0-9]+)\""},
        {"supplier", "QZ_SupplierRegistry", {{"Action", "SaveDeliverer"}, {"DelivID", "0"}, {"Company", "New AB"}},
         "name=\"DelivID\" value=\"([0-9]+)\""},
        {"supplier contact", "QZ_SupplierRegistry",
         {{"Action", "SaveContact"}, {"DelivID", "1"}, {"ContactID", "0"}, {"LName", "Other"}},
         "name=\"ContactID\" value=\"([0-9]+)\""},
        {"article", "QZ_CatalogAdmin", {{"Action", "saveArticle"}, {"ArtID", "0"}, {"ArticleName", "Tape"}},
         "name=\"ArtID\" value=\"([0-9]+)\""},
        {"activity", "Time_TaskTypes",
         {{"SaveNew", "Save"}, {"ActivityID", "0"}, {"ActivityName", "Support"}, {"PricePerHour", "700"}},
         "name=\"ActivityID\" value=\"([0-9]+)\""},
        {"group", "QZ_TeamAdmin",
         {{"Action", "saveUserGroup"}, {"UserGroupID", "-1"}, {"UserGroup#UK", "Sales"}, {"LanguageID", "UK"}},
         "name=\"UserGroupID\" value=\"([0-9]+)\""},
        {"public holiday", "QZ_HolidayPlan",
         {{"Action", "saveHoliday"}, {"HolidayID", "0"}, {"HolyDate", "2031-05-01"}, {"HolyName#UK", "May Day"},
          {"LanguageID", "UK"}},
         "name=\"HolidayID\" value=\"([0-9]+)\""},
        {"user", "QZ_StaffRegistry",
         {{"Action", "SaveUser"}, {"UserName", ""}, {"NewUserName", "newbie"}, {"Password", "pw"},
          {"UserLanguage", "UK"}, {"Resultunit", "100"}, {"User_Role", "3"}},
         "name=\"UserName\" value=\"([^\"]+)\""},
        {"user taken in", "QZ_StaffRegistry", {{"Action", "ImportUser"}, {"UserName", "olle"}},
         "name=\"UserName\" value=\"([^\"]+)\"",
         "INSERT INTO VOR_Users (UserName, Active_Status, CompID) VALUES ('olle', 1, 1);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        ProgramEnv env(db);
        if (*c.fixture) db.exec(c.fixture);
        const std::string cookie = env.signIn("admin");
        const FormFields post = withToken(c.fields, env.formToken(cookie));
        const std::string first = cgiBody(env.post(c.program, post, cookie).out);
        const std::string again = cgiBody(env.post(c.program, post, cookie).out);
        const std::regex key(c.shownKey);
        std::smatch made, shown;
        ASSERT_TRUE(std::regex_search(first, made, key)) << first;
        EXPECT_NE(made[1], "0") << first;
        EXPECT_NE(again.find(kSavedAlready), std::string::npos) << again;
        ASSERT_TRUE(std::regex_search(again, shown, key)) << again;
        EXPECT_EQ(shown[1], made[1]) << again;
    }
}

TEST_F(FormTokens, SignInForgetsTheTokensOfEndedSessions)
{
    const std::string cookie = env_.signIn("member");
    env_.post("Time_Entry", timeRow("Insert"), cookie);
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_FormTokens"), "1");
    db_.exec("DELETE FROM VOR_UserSessions");
    env_.post("VOR_SignIn", {{"Caller", "TIME"}, {"UserName", "member"}, {"PassWord", "member123"}});
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_FormTokens"), "0");
}

// Whatever signs users in, the programs' own login check removes the tokens of sessions that
// have ended (by age, or their row gone): at most once a minute, and a bounded number each
// time, so that neither the check nor a large table slows a page.
TEST_F(FormTokens, TheLoginCheckForgetsEndedSessionsTokensNowAndThen)
{
    const std::string ended = env_.signIn("member");
    const std::string live = env_.signIn("leader");
    env_.post("Time_Entry", timeRow("Insert"), ended);
    env_.post("Time_Entry", timeRow("Insert"), live);
    db_.exec("UPDATE VOR_UserSessions SET Created = now() - interval '13 hours' WHERE SessionID = '" +
             ended.substr(10) + "';"
             "INSERT INTO QZ_FormTokens (SessionID, Token, UsedAt) SELECT 'gone', 't' || n, now() - interval '1 day'"
             " FROM generate_series(1, 1500) AS n;");
    auto tokensOf = [&](const std::string& session) {
        return db_.query("SELECT count(*) FROM QZ_FormTokens WHERE SessionID = '" + session + "'");
    };
    const std::string stamp = env_.logDir() + kTokenSweepStamp;
    auto stampAgo = [&](std::chrono::seconds ago) {
        std::filesystem::last_write_time(stamp, std::filesystem::file_time_type::clock::now() - ago);
    };

    stampAgo(std::chrono::seconds(30));
    env_.get("Time_Navigator", "", live);
    EXPECT_EQ(tokensOf("gone"), "1500") << "swept again within the minute";

    stampAgo(std::chrono::seconds(61));
    env_.get("Time_Navigator", "", live);
    EXPECT_EQ(tokensOf("gone"), std::to_string(1500 - kForgottenTokensPerCall)) << "one bounded delete";
    std::filesystem::remove(stamp);
    env_.get("Time_Navigator", "", live);
    EXPECT_EQ(tokensOf("gone"), "0") << "a folder without a stamp sweeps";
    EXPECT_TRUE(std::filesystem::exists(stamp));
    EXPECT_EQ(tokensOf(ended.substr(10)), "0") << "a session past its lifetime";
    EXPECT_EQ(tokensOf(live.substr(10)), "1");
    EXPECT_EQ(env_.sqlLog(), "");
}

} // namespace
