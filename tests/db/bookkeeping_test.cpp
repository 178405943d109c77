// Recently used projects, the project's first-registration state move and the re-planning stamp.
#include "bookkeeping.h"

#include "page_services_db.h"

#include <ctime>
#include <string>

namespace {

class Bookkeeping : public PageServicesDb {
protected:
    void SetUp() override
    {
        PageServicesDb::SetUp();
        if (!IsSkipped()) keepTables({"QZ_LastProjects", "QZ_Project", "QZ_Users"});
    }

    std::string recent(const std::string& user)
    {
        return db_.query("SELECT ProjectID FROM QZ_LastProjects WHERE UserName = '" + user +
                         "' ORDER BY LastEdited DESC, ProjectID");
    }
};

TEST_F(Bookkeeping, UsingAProjectAgainKeepsOneRowAndMovesItToTheTop)
{
    db_.exec("DELETE FROM QZ_LastProjects;");
    signIn("leader", 2, "UK");
    rememberLastProject(7);
    const std::string first = db_.query("SELECT LastEdited FROM QZ_LastProjects WHERE ProjectID = 7");
    rememberLastProject(8);
    EXPECT_EQ(recent("leader"), "8\n7");
    rememberLastProject(7);
    EXPECT_EQ(recent("leader"), "7\n8");
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_LastProjects WHERE ProjectID = 7"), "1");
    EXPECT_EQ(db_.query("SELECT LastEdited > '" + first + "' FROM QZ_LastProjects WHERE ProjectID = 7"), "t");
    // Always the signed-in user's list, whoever the time was registered for.
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_LastProjects WHERE UserName <> 'leader'"), "0");

    signIn("o'neil", 3, "UK");
    rememberLastProject(7);
    EXPECT_EQ(recent("o''neil"), "7");
    EXPECT_EQ(recent("leader"), "7\n8");
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(Bookkeeping, AFailedInsertKeepsTheProjectAmongTheRecentOnes)
{
    db_.exec("DELETE FROM QZ_LastProjects;"
             "INSERT INTO QZ_LastProjects VALUES ('admin', 99, '2020-01-01 10:00:00');"
             "CREATE OR REPLACE FUNCTION t_refuse_99() RETURNS trigger AS $$"
             " BEGIN IF NEW.ProjectID = 99 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
             "CREATE TRIGGER t_refuse_99 BEFORE INSERT ON QZ_LastProjects FOR EACH ROW EXECUTE FUNCTION t_refuse_99();");
    rememberLastProject(99);
    const std::string kept = db_.query("SELECT LastEdited FROM QZ_LastProjects WHERE UserName = 'admin'");
    db_.exec("DROP TRIGGER t_refuse_99 ON QZ_LastProjects; DROP FUNCTION t_refuse_99();");
    EXPECT_EQ(kept, "2020-01-01 10:00:00");
    EXPECT_NE(sqlLog().find("INSERT INTO QZ_LastProjects"), std::string::npos) << sqlLog();
}

TEST_F(Bookkeeping, OnlyAProjectInStateOneMovesToStateTwo)
{
    db_.exec("DELETE FROM QZ_Project WHERE ProjectID BETWEEN 70 AND 73;"
             "INSERT INTO QZ_Project (ProjectID, Project_Title, State) VALUES"
             " (70, 'new', 1), (71, 'running', 2), (72, 'closed', 3), (73, 'zero', 0);");
    for (int id = 70; id <= 73; ++id) markProjectStarted(id);
    EXPECT_EQ(db_.query("SELECT ProjectID || ':' || State FROM QZ_Project WHERE ProjectID BETWEEN 70 AND 73"
                        " ORDER BY ProjectID"),
              "70:2\n71:2\n72:3\n73:0");
}

TEST_F(Bookkeeping, MarkPlanSavedStampsOnlyThatUserWithTheClock)
{
    db_.exec("UPDATE QZ_Users SET PlanSavedTime = 5;");
    const long long before = std::time(nullptr);
    markPlanSaved("member");
    markPlanSaved("x' OR '1' = '1");
    const long long after = std::time(nullptr);
    const long long stamp = std::stoll(db_.query("SELECT PlanSavedTime FROM QZ_Users WHERE UserName = 'member'"));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_Users WHERE PlanSavedTime = 5 AND UserName IN ('admin', 'leader')"), "2");
}

} // namespace
