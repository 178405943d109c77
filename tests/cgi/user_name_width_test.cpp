// A user name of the full 15 characters the schema allows, as leader and as the user of
// time and material rows: nowhere is it read back cut.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kLongName = "Katarina_Lindqv";  // 15 characters

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class FullLengthUserName : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        ASSERT_EQ(kLongName.size(), 15u);
        // A project leader who is a member of part 2 of the demo project 1.
        db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('" + kLongName +
                 "', 'Katarina', 'Lindqvist', 'UK');"
                 "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, ResultUnit) VALUES ('" + kLongName +
                 "', 2, 1, '100');"
                 "INSERT INTO QZ_Project_Members (ProjectID, UserName) VALUES (1, '" + kLongName + "');"
                 "INSERT INTO QZ_Project_Phase_Part_Members (ProjectID, PhaseID, PartID, UserName, StartDate, EndDate)"
                 " SELECT ProjectID, PhaseID, PartID, '" + kLongName + "', StartDate, EndDate"
                 " FROM QZ_Project_Phase_Part WHERE ProjectID = 1 AND PartID IN (1, 2);");
    }

    std::string body(const CgiResult& r)
    {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

} // namespace

TEST_F(FullLengthUserName, LeadsHisProjectAndIsTheChosenLeader)
{
    db_.exec("UPDATE QZ_Project SET ProjectLeader_UserName = '" + kLongName + "' WHERE ProjectID = 1");
    // His own project opens as its card, not as the page for a new project.
    EXPECT_TRUE(contains(body(env_.get("QZ_ProjectCard", "ProjectID=1", env_.signIn(kLongName))),
                         "<h1>Project card 1</h1>"));
    // On an administrator's card he is the chosen leader, so a save keeps him.
    EXPECT_TRUE(contains(body(env_.get("QZ_ProjectCard", "ProjectID=1", env_.signIn("admin"))),
                         "value=\"" + kLongName + "\" selected"));
}

TEST_F(FullLengthUserName, RegistersTimeAndMaterialUnderHisWholeName)
{
    const std::string cookie = env_.signIn(kLongName);
    const std::string day = body(env_.post(
        "Time_Entry",
        {{"Action", "Insert"}, {"RegDate", "2025-03-10"}, {"ProjectID", "1"}, {"PhaseID", "1"}, {"PartID", "2"},
         {"TimeType", "1"}, {"Hours", "1"}, {"Minutes", "0"}, {"Comments", "long name row"}, {"Registered", "1"},
         {"FrameSet", "SA"}},
        cookie));
    EXPECT_EQ(db_.query("SELECT UserName FROM TIME_TimeTable WHERE Comments = 'long name row'"), kLongName);
    EXPECT_TRUE(contains(day, "long name row")) << "the day's list reads his rows by his whole name";

    const std::string material = body(env_.post(
        "Time_Material",
        {{"Downer", "1"}, {"ProjectID", "1"}, {"PhaseID", "1"}, {"PartID", "1"}, {"Action", "SaveRow"},
         {"MKey", "-1"}, {"Article", "0"}, {"OtherArticle", "Long name cable"}, {"Deliverer", "0"},
         {"Quantity", "1"}, {"Price", "2"}, {"RegDate", "2025-03-04"}},
        cookie));
    EXPECT_EQ(db_.query("SELECT UserName FROM TIME_Extra WHERE Article = 'Long name cable'"), kLongName);
    EXPECT_TRUE(contains(material, "Long name cable")) << "his material is listed under his whole name";
}
