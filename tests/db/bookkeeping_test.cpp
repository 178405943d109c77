// Recently used projects, the project's first-registration state move and the re-planning stamp.
#include "money/bookkeeping.h"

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

TEST_F(Bookkeeping, AFailedStampKeepsTheProjectWhereItWas)
{
    struct Case {
        const char* name;
        const char* refuse;    // the statement a trigger refuses for project 99
        const char* before;    // admin's row for project 99 before, or empty
        const char* after;     // admin's LastEdited for project 99 after
        const char* logged;
    };
    const Case cases[] = {
        {"used before: the stamp refused", "UPDATE", "2020-01-01 10:00:00", "2020-01-01 10:00:00", "UPDATE QZ_LastProjects"},
        {"first use: the insert refused", "INSERT", "", "", "INSERT INTO QZ_LastProjects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db_.exec(std::string("DELETE FROM QZ_LastProjects;") +
                 (*c.before ? std::string("INSERT INTO QZ_LastProjects VALUES ('admin', 99, '") + c.before + "');" : "") +
                 "CREATE OR REPLACE FUNCTION t_refuse_99() RETURNS trigger AS $$"
                 " BEGIN IF NEW.ProjectID = 99 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
                 "CREATE TRIGGER t_refuse_99 BEFORE " + c.refuse +
                 " ON QZ_LastProjects FOR EACH ROW EXECUTE FUNCTION t_refuse_99();");
        const std::size_t logged = sqlLog().size();
        rememberLastProject(99);
        const std::string kept = db_.query("SELECT LastEdited FROM QZ_LastProjects WHERE UserName = 'admin'");
        db_.exec("DROP TRIGGER t_refuse_99 ON QZ_LastProjects; DROP FUNCTION t_refuse_99();");
        EXPECT_EQ(kept, c.after);
        EXPECT_NE(sqlLog().find(c.logged, logged), std::string::npos) << sqlLog();
    }
}

// A request of the same user inserts the row between this one's stamp (which found none)
// and its insert: the insert clashes, and the row is stamped instead. Inside a change's
// transaction the clash must not cost the change.
TEST_F(Bookkeeping, ARowInsertedAMomentBeforeIsStampedAndTheChangeStands)
{
    db_.exec("DELETE FROM QZ_LastProjects;"
             "INSERT INTO QZ_LastProjects VALUES ('admin', 7, '2020-01-01 10:00:00');"
             "DELETE FROM QZ_Project WHERE ProjectID = 70;"
             "INSERT INTO QZ_Project (ProjectID, Project_Title, State) VALUES (70, 'new', 1);"
             "CREATE TABLE t_skip_once (n integer); INSERT INTO t_skip_once VALUES (1);"
             "CREATE OR REPLACE FUNCTION t_skip_first() RETURNS trigger AS $$"
             " BEGIN IF EXISTS (SELECT 1 FROM t_skip_once) THEN DELETE FROM t_skip_once; RETURN NULL; END IF;"
             " RETURN NEW; END $$ LANGUAGE plpgsql;"
             "CREATE TRIGGER t_skip_first BEFORE UPDATE ON QZ_LastProjects FOR EACH ROW EXECUTE FUNCTION t_skip_first();");
    {
        DbTransaction change;
        markProjectStarted(70);
        rememberLastProject(7);
        EXPECT_EQ(change.commit(), 0);
    }
    const std::string stamped = db_.query("SELECT LastEdited > '2020-01-01 10:00:00' FROM QZ_LastProjects WHERE ProjectID = 7");
    const std::string state = db_.query("SELECT State FROM QZ_Project WHERE ProjectID = 70");
    const std::string skipped = db_.query("SELECT count(*) FROM t_skip_once");
    db_.exec("DROP TRIGGER t_skip_first ON QZ_LastProjects; DROP FUNCTION t_skip_first(); DROP TABLE t_skip_once;"
             "DELETE FROM QZ_Project WHERE ProjectID = 70;");
    EXPECT_EQ(skipped, "0");  // the first stamp did find nothing
    EXPECT_EQ(stamped, "t");
    EXPECT_EQ(state, "2");
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(Bookkeeping, ItCommitsOrRollsBackWithTheChangeThatCarriesIt)
{
    db_.exec("DELETE FROM QZ_LastProjects;");
    {
        DbTransaction change;
        rememberLastProject(7);
        change.rollback();
    }
    EXPECT_EQ(recent("admin"), "");
    {
        DbTransaction change;
        rememberLastProject(8);
        EXPECT_EQ(change.commit(), 0);
    }
    EXPECT_EQ(recent("admin"), "8");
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
