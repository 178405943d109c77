// QZ_TeamAdmin run as the web server runs it: groups made with a name in every language and
// the company's week, renamed, and deleted only when no user, not even a deactivated one,
// is left in them.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kHasUsers = "The group has users and was not deleted.";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class TeamAdmin : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string post(const FormFields& fields)
    {
        CgiResult r = env_.post("QZ_TeamAdmin", fields, env_.signIn("admin"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    std::string group(int id)
    {
        return db_.query("SELECT coalesce((SELECT SE || '/' || UK FROM QZ_UserGroups WHERE UserGroupID = " +
                         std::to_string(id) + "), '') || ' week ' || coalesce((SELECT Monday::text FROM QZ_DefaultTimes"
                         " WHERE UserName = 'X' AND UserGroupID = " + std::to_string(id) + "), 'none') || ' holidays ' ||"
                         " (SELECT count(*) FROM QZ_UserHolidays WHERE UserName = 'X' AND UserGroupID = " + std::to_string(id) + ")");
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(TeamAdmin, ANewGroupIsNamedInEveryLanguageAndGetsTheCompanyWeek)
{
    db_.exec("UPDATE QZ_DefaultTimes SET Monday = 420 WHERE UserGroupID = -1 AND UserName = 'X'");
    // Only the user's own language is posted: it names the group in every language.
    const std::string page = post({{"Action", "saveUserGroup"}, {"UserGroupID", "-1"}, {"UserGroup#UK", "O'Brien's team"}});
    EXPECT_EQ(group(1), "O'Brien's team/O'Brien's team week 420 holidays 0");
    EXPECT_TRUE(contains(page, "name=\"UserGroupID\" value=\"1\"")) << page;
    // The list beside the form is read again, so that it shows the new group.
    EXPECT_TRUE(contains(page, "onload=\"refreshGroupList(true)\"")) << page;
    EXPECT_TRUE(contains(cgiBody(env_.get("QZ_TeamAdmin", "Action=editUserGroup&UserGroupID=1", env_.signIn("admin")).out),
                         "onload=\"refreshGroupList(false)\""));
    EXPECT_TRUE(contains(page, "value=\"O&#39;Brien&#39;s team\"") || contains(page, "value=\"O&#039;Brien&#039;s team\""))
        << page;

    // Saving it again renames it; a code that is no language names no column.
    db_.exec("UPDATE QZ_DefaultTimes SET Monday = 1 WHERE UserGroupID = -1 AND UserName = 'X'");
    post({{"Action", "saveUserGroup"}, {"UserGroupID", "1"}, {"UserGroup#SE", "Saljare"}, {"LanguageID", "SE"},
          {"UserGroup#UK", "Sales"}, {"LanguageID", "UK"}, {"UserGroup#UK=1--", "x"}, {"LanguageID", "UK=1--"}});
    EXPECT_EQ(group(1), "Saljare/Sales week 420 holidays 0");
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_UserGroups"), "2");
}

TEST_F(TeamAdmin, AGroupWithAnyUserIsNotDeleted)
{
    db_.exec("INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES (5, 'Fem', 'Five'), (6, 'Sex', 'Six');"
             "INSERT INTO QZ_DefaultTimes (UserGroupID, UserName, Monday) VALUES (5, 'X', 300), (6, 'X', 360);"
             "INSERT INTO QZ_UserHolidays (UserHolidayID, UserGroupID, UserName, DateFrom, DateTo, UserText) VALUES"
             " (50, 5, 'X', '2031-01-02', '2031-01-02', 'Group'), (60, 6, 'X', '2031-01-02', '2031-01-02', 'Group'),"
             " (61, 6, 'olle', '2031-01-03', '2031-01-03', 'Own');"
             "INSERT INTO QZ_Users (UserName, Active_Status, UserGroupID) VALUES ('ghost', 0, 5);");
    struct Case {
        const char* id;
        const char* message;
    };
    const Case cases[] = {{"5", kHasUsers.c_str()}, {"0", ""}, {"-1", ""}};
    for (const Case& c : cases) {
        const std::string page = post({{"Action", "deleteUserGroup"}, {"UserGroupID", c.id}});
        if (*c.message) {
            EXPECT_TRUE(contains(page, c.message)) << c.id;
        }
    }
    EXPECT_EQ(group(5), "Fem/Five week 300 holidays 1");
    EXPECT_EQ(group(0), "Personal/Staff week 480 holidays 0");
    EXPECT_EQ(group(-1), " week 480 holidays 0");

    // An empty group goes with its week and holidays; a former member's own holiday stays.
    post({{"Action", "deleteUserGroup"}, {"UserGroupID", "6"}});
    EXPECT_EQ(group(6), " week none holidays 0");
    EXPECT_EQ(db_.query("SELECT UserText FROM QZ_UserHolidays WHERE UserGroupID = 6"), "Own");
}

// The delete dialog asks its question with the group's name; group 0 offers no deletion.
TEST_F(TeamAdmin, TheDeleteDialogAsksWithTheGroupsName)
{
    db_.exec("INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES (5, 'Forsaljning', 'Sales & <Support>')");
    const std::string admin = env_.signIn("admin");
    const std::string page = cgiBody(env_.get("QZ_TeamAdmin", "Action=editUserGroup&UserGroupID=5", admin).out);
    EXPECT_TRUE(contains(page, "data-ask=\"Delete the group &#34;Sales &amp; &lt;Support&gt;&#34;?\"")) << page;
    EXPECT_TRUE(contains(page, "onClick=\"deleteUserGroup(this)\""));
    EXPECT_FALSE(contains(cgiBody(env_.get("QZ_TeamAdmin", "Action=editUserGroup&UserGroupID=0", admin).out), "data-ask"));
}

TEST_F(TeamAdmin, TheListShowsGroupsWhoseNameContainsTheSearch)
{
    db_.exec("INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES (5, 'Forsaljning', 'Sales'), (6, 'Lager', 'Stock')");
    const std::string page = cgiBody(env_.get("QZ_TeamAdmin", "Action=getGroupList&SearchText=ALE", env_.signIn("admin")).out);
    EXPECT_TRUE(contains(page, "editUserGroup(5)\">Sales</a>")) << page;
    EXPECT_FALSE(contains(page, "Stock"));
    EXPECT_FALSE(contains(page, "Staff"));
}

} // namespace
