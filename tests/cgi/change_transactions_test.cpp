// A change commits once. A durable commit waits for the disk, so what a registration records
// beside its row (the user's recently used project, the project's move to state 2) rides in
// the registration's own transaction. Triggers note the transaction of every row written.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CgiResult;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

constexpr const char* kDay = "2025-03-10";

TEST(ChangeTransactions, ATimeRegistrationAndWhatItRecordsCommitOnce)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    TestDatabase db;
    ProgramEnv env(db);
    db.exec("UPDATE QZ_Project SET State = 1 WHERE ProjectID = 1;"
            "CREATE TABLE t_writes (tbl text, xid xid8);"
            "CREATE FUNCTION t_note() RETURNS trigger AS $$"
            " BEGIN INSERT INTO t_writes VALUES (lower(TG_TABLE_NAME), pg_current_xact_id()); RETURN NULL; END"
            " $$ LANGUAGE plpgsql;"
            "CREATE TRIGGER t_note AFTER INSERT OR UPDATE OR DELETE ON TIME_TimeTable"
            " FOR EACH ROW EXECUTE FUNCTION t_note();"
            "CREATE TRIGGER t_note AFTER INSERT OR UPDATE OR DELETE ON QZ_LastProjects"
            " FOR EACH ROW EXECUTE FUNCTION t_note();"
            "CREATE TRIGGER t_note AFTER UPDATE ON QZ_Project FOR EACH ROW EXECUTE FUNCTION t_note();");
    const std::string cookie = env.signIn("member");

    struct Case {
        const char* action;
        const char* written;  // the tables written, in one transaction
    };
    const Case cases[] = {
        {"Insert", "qz_lastprojects,qz_project,time_timetable"},  // the project's first registration
        {"Update", "qz_lastprojects,time_timetable"},
        {"Delete", "qz_lastprojects,time_timetable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        db.exec("DELETE FROM t_writes;");
        FormFields fields = {{"Action", c.action}, {"RegDate", kDay}, {"ProjectID", "1"}, {"PhaseID", "1"},
                             {"PartID", "2"},      {"TimeType", "1"}, {"Hours", "1"},     {"Minutes", "0"},
                             {"Registered", "1"},  {"FrameSet", "SA"}};
        if (std::string(c.action) != "Insert") {
            // The row as the page showed it: its position and its row id.
            const std::string where =
                std::string(" FROM TIME_TimeTable WHERE UserName = 'member' AND RegDate = '") + kDay + "'";
            fields.push_back({"OldDate", kDay});
            fields.push_back({"Position", db.query("SELECT DayPos" + where)});
            fields.push_back({"RowID", db.query("SELECT RowID" + where)});
        }
        CgiResult r = env.post("Time_Entry", fields, cookie);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(db.query("SELECT string_agg(DISTINCT tbl, ',' ORDER BY tbl) FROM t_writes"), c.written);
        EXPECT_EQ(db.query("SELECT count(DISTINCT xid) FROM t_writes"), "1");
    }
    EXPECT_EQ(env.sqlLog(), "");
}

} // namespace
