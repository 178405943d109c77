// Time_TaskTypes run as the web server runs it: administrators create, price, name and
// delete activities; everyone else reads the list and changes nothing.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <string>

using changerequests::databaseFingerprint;
using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kFailed = "The change was not saved: a value is not valid or the change is not allowed.";
const std::string kDatabaseFailed = "A database error occurred and the change was not saved.";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class TaskTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string post(const std::string& user, const FormFields& fields)
    {
        const CgiResult r = env_.post("Time_TaskTypes", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    std::string activity(int id, const std::string& columns)
    {
        return db_.query("SELECT " + columns + " FROM TIME_Activity WHERE ActivityID = " + std::to_string(id));
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(TaskTypes, CreateWritesEveryLanguageColumnInOneGo)
{
    // An inactive language with its columns gets the same texts.
    db_.exec("ALTER TABLE TIME_Activity ADD COLUMN NO varchar(255), ADD COLUMN NOActivity_Description varchar(4999);"
             "INSERT INTO VOR_Languages (LanguageID, SE, UK, Language, Is_Active) VALUES ('NO', 'Norska', 'Norwegian',"
             " 'Norsk', 0);");
    const std::string p = post("admin", {{"SaveNew", "Save"}, {"ActivityID", "0"}, {"ActivityName", "Kund's <mote>"},
                                         {"ActivityDesc", "Two\r\nlines"}, {"CostPerHour", "400"},
                                         {"PricePerHour", "850,50"}});
    EXPECT_EQ(activity(4, "State, CreatedBy, CostPerHour, PricePerHour"), "1|admin|400|850.5");
    EXPECT_EQ(activity(4, "SE, UK, NO"), "Kund's <mote>|Kund's <mote>|Kund's <mote>");
    EXPECT_EQ(activity(4, "SEActivity_Description = E'Two\\nlines' AND UKActivity_Description = SEActivity_Description"
                          " AND NOActivity_Description = SEActivity_Description"),
              "t");
    // The new activity's page follows, its name and description escaped.
    EXPECT_TRUE(contains(p, "<h2>Kund's &lt;mote&gt;</h2>")) << p;
    EXPECT_TRUE(contains(p, "<p>Two<br>lines</p>"));
    EXPECT_TRUE(contains(p, "value=\"850.50\""));
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(TaskTypes, ACreationThatFailsLeavesNoActivity)
{
    // A language without columns in the register: its update fails and takes the row with it.
    db_.exec("INSERT INTO VOR_Languages (LanguageID, SE, UK, Language, Is_Active) VALUES ('DE', 'Tyska', 'German',"
             " 'Deutsch', 1);");
    const std::string p = post("admin", {{"SaveNew", "Save"}, {"ActivityID", "0"}, {"ActivityName", "Lost"}});
    EXPECT_EQ(db_.query("SELECT count(*) FROM TIME_Activity"), "3");
    EXPECT_TRUE(contains(p, kDatabaseFailed));
    EXPECT_TRUE(contains(p, "name=\"SaveNew\"")) << "the page for a new activity again";
}

TEST_F(TaskTypes, SaveNewWithDeleteCreatesAndDeletesNothing)
{
    post("admin", {{"Delete", "1"}, {"SaveNew", "Save"}, {"ActivityID", "1"}, {"ActivityName", "Both"}});
    EXPECT_EQ(activity(1, "State"), "1");
    EXPECT_EQ(activity(4, "UK, State"), "Both|1");
}

TEST_F(TaskTypes, DeleteMarksTheRowAndTakesItOffBothLists)
{
    const std::string p = post("admin", {{"Delete", "1"}, {"ActivityID", "2"}});
    EXPECT_EQ(activity(2, "State, UK"), "0|Meeting");
    EXPECT_TRUE(contains(p, "name=\"SaveNew\"")) << "the page for a new activity follows";

    const std::string cookie = env_.signIn("admin");
    const std::string list = cgiBody(env_.get("Time_TaskTypes", "ActivityID=-1", cookie).out);
    EXPECT_TRUE(contains(list, ">Development&nbsp;</a>")) << list;
    EXPECT_FALSE(contains(list, "Meeting"));
    const std::string report = cgiBody(env_.get("Time_SheetE", "", cookie).out);
    EXPECT_TRUE(contains(report, "Development"));
    EXPECT_FALSE(contains(report, "Meeting"));
}

// A click on a listed activity opens that activity's page: the link carries the plain number
// (form numbers are read whole, so "1>" would be no number and open a new activity).
TEST_F(TaskTypes, AListedActivityOpensItsOwnPage)
{
    const std::string cookie = env_.signIn("admin");
    const std::string list = cgiBody(env_.get("Time_TaskTypes", "ActivityID=-1", cookie).out);
    const std::string start = "<a href=\"Time_TaskTypes.exe?";
    const std::size_t at = list.find(start);
    ASSERT_NE(at, std::string::npos) << list;
    std::string query = list.substr(at + start.size(), list.find('"', at + start.size()) - at - start.size());
    for (std::size_t amp; (amp = query.find("&amp;")) != std::string::npos;) query.replace(amp, 5, "&");
    const std::string page = cgiBody(env_.get("Time_TaskTypes", query, cookie).out);
    EXPECT_TRUE(contains(page, "<h2>Development</h2>")) << query << "\n" << page;
    EXPECT_FALSE(contains(page, "name=\"SaveNew\""));
    // Trailing text after a number is still no number.
    EXPECT_TRUE(contains(cgiBody(env_.get("Time_TaskTypes", "ActivityID=1%3E", cookie).out), "name=\"SaveNew\""));
}

TEST_F(TaskTypes, LeadersAndMembersChangeNothing)
{
    const FormFields changes[] = {
        {{"SaveNew", "Save"}, {"ActivityID", "0"}, {"ActivityName", "Mine"}},
        {{"SavePrice", "Save"}, {"ActivityID", "1"}, {"CostPerHour", "1"}, {"PricePerHour", "2"}},
        {{"SaveLang", "Save"}, {"ActivityID", "1"}, {"LanguageID", "UK"}, {"ActivityName#UK", "Mine"}},
        {{"Delete", "Delete"}, {"ActivityID", "1"}},
        {{"UpdateLang", "1"}, {"ActivityID", "1"}},
    };
    for (const char* user : {"leader", "member"})
        for (const FormFields& fields : changes) {
            const std::string before = databaseFingerprint(db_);
            const std::string p = post(user, fields);
            EXPECT_EQ(databaseFingerprint(db_), before) << user << " " << fields[0].first;
            // The list, names without links; a posted change is told it was not made.
            EXPECT_TRUE(contains(p, "Development&nbsp;")) << user << " " << fields[0].first;
            EXPECT_FALSE(contains(p, "<a href=\"Time_TaskTypes.exe"));
            EXPECT_EQ(contains(p, kFailed), fields[0].first != "UpdateLang") << user << " " << fields[0].first;
        }
    // Nor do they get the new-activity button.
    EXPECT_FALSE(contains(cgiBody(env_.get("Time_TaskTypes", "Top=1", env_.signIn("member")).out), "type=\"submit\" value=\"New activity\""));
    EXPECT_TRUE(contains(cgiBody(env_.get("Time_TaskTypes", "Top=1", env_.signIn("admin")).out), "type=\"submit\" value=\"New activity\""));
}

TEST_F(TaskTypes, OnlyLanguagesOfTheRegisterNameColumns)
{
    post("admin", {{"SaveLang", "Save"},
                   {"ActivityID", "1"},
                   {"LanguageID", "CostPerHour"},
                   {"ActivityName#CostPerHour", "5"},
                   {"LanguageID", "UK"},
                   {"ActivityName#UK", "O'Brien's work"},
                   {"ActivityDesc#UK", "new"}});
    EXPECT_EQ(activity(1, "UK, UKActivity_Description, SE, CostPerHour"), "O'Brien's work|new|Utveckling|400");
    EXPECT_EQ(env_.sqlLog(), "");

    // The language page shows every active language's texts.
    const std::string p = post("admin", {{"UpdateLang", "1"}, {"ActivityID", "1"}});
    EXPECT_TRUE(contains(p, "name=\"ActivityName#UK\" value=\"O&#39;Brien&#39;s work\"") ||
                contains(p, "name=\"ActivityName#UK\" value=\"O'Brien's work\""))
        << p;
    EXPECT_TRUE(contains(p, "value=\"Utveckling\""));
}

} // namespace
