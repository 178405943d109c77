// The time and material row loaders and the activity totals on a small fixture.
#include "records/rows.h"

#include "request/pageout.h"

#include "page_services_db.h"

#include <string>
#include <vector>

namespace {

class RowLoaders : public PageServicesDb {
protected:
    void SetUp() override
    {
        PageServicesDb::SetUp();
        if (IsSkipped()) return;
        keepTables({"TIME_TimeTable", "TIME_Extra", "QZ_PlannedTime", "QZ_Project", "TIME_Activity", "QZ_Deliverers",
                    "QZ_ArticlesAndServices"});
        db_.exec(
            "DELETE FROM TIME_TimeTable; DELETE FROM TIME_Extra; DELETE FROM QZ_PlannedTime;"
            "DELETE FROM QZ_Project WHERE ProjectID IN (1, 2); DELETE FROM TIME_Activity WHERE ActivityID > 3;"
            "DELETE FROM QZ_Deliverers WHERE DelivID = 5; DELETE FROM QZ_ArticlesAndServices WHERE ArtID IN (0, 5);"
            "INSERT INTO QZ_Project (ProjectID, Project_Title, State) VALUES (1, 'Web shop for Exempelkunden', 2),"
            " (2, 'Second', 2);"
            // A deleted activity still names its registrations.
            "INSERT INTO TIME_Activity (ActivityID, State, SE, UK) VALUES (4, 0, 'Gammal', 'Old');"
            "INSERT INTO QZ_Deliverers (DelivID, DelivName) VALUES (5, 'Parts Ltd');"
            "INSERT INTO QZ_ArticlesAndServices (ArtID, SE, UK) VALUES (0, '', ''), (5, 'Kabel', 'Cable');"
            // Time type 3 is not debitable; 'ghost' has no user rows; activity 9 does not exist.
            "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID,"
            " Comments, LastEdited) VALUES"
            " ('admin', 1, '2024-03-04', 60, 2, 1, 0, 1, 'p2 a1', '2024-03-04 17:30:05'),"
            " ('admin', 2, '2024-03-04', 30, 1, 2, 0, 1, 'p1 a2', NULL),"
            " ('admin', 3, '2024-03-04', 45, 1, 1, 0, 3, 'p1 a1 internal', NULL),"
            " ('admin', 4, '2024-03-04', 15, 1, 1, 0, 1, 'p1 a1', NULL),"
            " ('admin', 5, '2024-03-04', 10, 1, 4, 0, 1, 'p1 old', NULL),"
            " ('admin', 6, '2024-03-04',  5, 1, 9, 0, 1, 'no activity', NULL),"
            " ('admin', 1, '2024-03-05', 20, 1, 1, 0, 1, 'next day', NULL),"
            " ('member', 1, '2024-03-04', 50, 1, 1, 0, 1, 'member', NULL),"
            " ('ghost', 1, '2024-03-04', 40, 1, 1, 0, 1, 'ghost', NULL);"
            "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime) VALUES"
            " ('2024-03-04', 'admin', 1, 3, 0, 120);"
            "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit,"
            " Price, Cost, ArtID, RegDate) VALUES"
            " (1, 1, 1, 0, 'admin', 0, 'Free text', 2, 'pcs', 10, 4, 0, '2024-03-04'),"
            " (2, 1, 1, 0, 'admin', 5, 'ignored', 3, 'm', 25, 12, 5, '2024-03-04'),"
            " (3, 1, 2, 0, 'admin', 0, 'no article', 1, '', 2, 1, 7, '2024-03-04'),"
            " (4, 1, 1, 0, 'admin', 8, 'no supplier', 1, '', 1, 1, 0, '2024-03-04'),"
            " (5, 2, 2, 0, 'member', 0, 'Taxi', 2, 'trip', 10, 4, 0, '2024-03-04');");
    }

    static std::vector<std::string> keys(const TimeRowList& rows)
    {
        std::vector<std::string> out;
        for (const TimeRow& r : rows)
            out.push_back(r.UserName + " " + std::to_string(r.RegDate.tm_mday) + " " + std::to_string(r.ProjectID) +
                          "/" + std::to_string(r.PhaseID) + "/" + std::to_string(r.DayPos));
        return out;
    }
};

using Keys = std::vector<std::string>;

TEST_F(RowLoaders, TimeRowsOfADayComeByProjectActivityPartThenDayPos)
{
    TimeRowList rows = getTimeRows(0, 0, 0, "2024-03-04", "2024-03-04", "admin");
    EXPECT_EQ(keys(rows), (Keys{"admin 4 1/1/3", "admin 4 1/1/4", "admin 4 1/2/2", "admin 4 1/4/5", "admin 4 2/1/1"}));
    ASSERT_EQ(rows.size(), 5u);

    const TimeRow& internal = rows[0];
    EXPECT_EQ(internal.User_FName, "Alice");
    EXPECT_EQ(internal.User_LName, "Andersson");
    EXPECT_EQ(internal.User_Role, 1);
    EXPECT_EQ(internal.Comments, "p1 a1 internal");
    EXPECT_EQ(internal.TimeTypeName, "Internal time");
    EXPECT_EQ(internal.TimeTypeID, 3);
    EXPECT_EQ(internal.Project_Title, "Web shop for Exempelkunden");
    EXPECT_EQ(internal.ActivityName, "Development");
    EXPECT_EQ(internal.PartName, "");
    EXPECT_EQ(internal.MaterialCount, 0);
    EXPECT_EQ(internal.RegTime, 45);
    EXPECT_EQ(internal.RegDate.tm_year, 124);
    EXPECT_EQ(internal.RegDate.tm_mon, 2);
    EXPECT_EQ(internal.RegDate.tm_wday, 1);  // a Monday
    EXPECT_EQ(internal.LastEdited.tm_year, 0);  // NULL: left zero-filled
    EXPECT_EQ(rows[3].ActivityName, "Old");
    EXPECT_EQ(rows[4].LastEdited.tm_hour, 17);
    EXPECT_EQ(rows[4].LastEdited.tm_sec, 5);

    signIn("admin", 1, "SE");
    rows = getTimeRows(2, 0, 0, "", "", "");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ActivityName, "Utveckling");
    freeTimeRows(rows);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(RowLoaders, EachTimeRowFilterNarrowsTheRows)
{
    struct Case {
        int project, phase, part;
        const char* from;
        const char* to;
        const char* user;
        Keys expected;
    };
    const Case cases[] = {
        // Rows of missing users and activities never come back.
        {0, 0, 0, "", "", "",
         {"admin 4 1/1/3", "admin 4 1/1/4", "member 4 1/1/1", "admin 5 1/1/1", "admin 4 1/2/2", "admin 4 1/4/5",
          "admin 4 2/1/1"}},
        {2, 0, 0, "", "", "", {"admin 4 2/1/1"}},
        {0, 2, 0, "", "", "", {"admin 4 1/2/2"}},
        {0, 0, 5, "", "", "", {}},
        {-1, -1, -1, "2024-03-05", "", "", {"admin 5 1/1/1"}},
        {1, 1, 0, "", "2024-03-04", "member", {"member 4 1/1/1"}},
        {0, 0, 0, "", "", "x' OR '1' = '1", {}},
        // A date that is not a real day matches nothing.
        {0, 0, 0, "2024-02-30", "", "", {}},
        {0, 0, 0, "", "2024-3-4", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys(getTimeRows(c.project, c.phase, c.part, c.from, c.to, c.user)), c.expected)
            << c.project << "/" << c.phase << "/" << c.part << " " << c.from << ".." << c.to << " " << c.user;
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(RowLoaders, MaterialRowsJoinTheirSupplierAndArticle)
{
    ExtraRowList rows = getExtraRows(1, 0, 0, "", "", "");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].MKey, 1);
    EXPECT_EQ(rows[0].Article, "Free text");
    EXPECT_EQ(rows[0].DelivName, "");
    EXPECT_EQ(rows[0].Unit, "pcs");
    EXPECT_DOUBLE_EQ(rows[0].Quantity, 2);
    EXPECT_DOUBLE_EQ(rows[0].Price, 10);
    EXPECT_EQ(rows[0].ActivityName, "Development");
    EXPECT_EQ(rows[0].PartName, "Development");
    EXPECT_EQ(rows[0].Project_Title, "Web shop for Exempelkunden");
    EXPECT_EQ(rows[0].User_FName, "Alice");
    EXPECT_EQ(rows[0].RegDate.tm_mday, 4);
    EXPECT_EQ(rows[1].MKey, 2);
    EXPECT_EQ(rows[1].Article, "Cable");  // the catalogue name, whatever Article holds
    EXPECT_EQ(rows[1].DelivName, "Parts Ltd");
    EXPECT_EQ(rows[1].ArtID, 5);
    EXPECT_EQ(rows[1].DelivID, 5);

    EXPECT_EQ(getExtraRows(0, 2, 0, "", "", "member").size(), 1u);
    EXPECT_TRUE(getExtraRows(0, 0, 0, "2024-03-05", "", "").empty());

    // Without the reserved id-0 article, free-text rows are not returned.
    db_.exec("DELETE FROM QZ_ArticlesAndServices WHERE ArtID = 0;");
    rows = getExtraRows(1, 0, 0, "", "", "");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].MKey, 2);
    freeExtraRows(rows);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(RowLoaders, ActivityTotalsSumPerProjectAndActivity)
{
    auto text = [](const ActivityList& list) {
        Keys out;
        for (const ActivityTotals& t : list) {
            out.push_back(std::to_string(t.ProjectID) + "/" + std::to_string(t.ActivityID) + " " + t.ActivityName +
                          " " + std::to_string(t.Registered) + " " + std::to_string(t.Debitable) + " " +
                          std::to_string(t.Planned) + " " + formatString("%.2f %.2f", t.ExtraCost, t.ExtraPrice));
            EXPECT_FALSE(t.Description.has_value());
        }
        return out;
    };
    // The sums join only the activity register: the ghost's 40 minutes count.
    EXPECT_EQ(text(getActivityTotals(0, "", "")), (Keys{
                                                      "1/1 Development 170 125 0 45.00 96.00",
                                                      "1/2 Meeting 30 30 0 1.00 2.00",
                                                      "1/3 Travel 0 0 120 0.00 0.00",
                                                      "1/4 Old 10 10 0 0.00 0.00",
                                                      "2/1 Development 60 60 0 0.00 0.00",
                                                      "2/2 Meeting 0 0 0 8.00 20.00",
                                                  }));
    EXPECT_EQ(text(getActivityTotals(2, "", "")),
              (Keys{"2/1 Development 60 60 0 0.00 0.00", "2/2 Meeting 0 0 0 8.00 20.00"}));
    EXPECT_EQ(text(getActivityTotals(1, "2024-03-05", "2024-03-31")), (Keys{"1/1 Development 20 20 0 0.00 0.00"}));
    EXPECT_TRUE(getActivityTotals(0, "", "31.12.2024").empty());
    ActivityList none = getActivityTotals(3, "", "");
    EXPECT_TRUE(none.empty());
    freeActivityList(none);
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(RowLoaders, AFailedStatementGivesAnEmptyListAndALogRecord)
{
    // No installed language to name the columns: the statements cannot be built.
    defaultLanguage = "XX";
    signIn("admin", 1, "XX");
    TimeRowList time = getTimeRows(0, 0, 0, "", "", "");
    ExtraRowList extra = getExtraRows(0, 0, 0, "", "", "");
    ActivityList totals = getActivityTotals(0, "", "");
    EXPECT_TRUE(time.empty());
    EXPECT_TRUE(extra.empty());
    EXPECT_TRUE(totals.empty());
    freeTimeRows(time);
    freeExtraRows(extra);
    freeActivityList(totals);
    const std::string log = sqlLog();
    EXPECT_NE(log.find("rows.cpp"), std::string::npos) << log;
    EXPECT_NE(log.find("FROM TIME_TimeTable a, VOR_Users b"), std::string::npos) << log;
    EXPECT_NE(log.find("FROM TIME_Extra a, VOR_Users b"), std::string::npos) << log;
    EXPECT_NE(log.find("UNION ALL"), std::string::npos) << log;
}

} // namespace
