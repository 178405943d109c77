// QZ_StaffDays run as the web server runs it: the calendar of whole weeks, its save that
// spreads planned time anew, holidays and default weeks, and the month fill; a member
// keeps his own calendar only.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kRefused = "The change was not saved: a value is not valid or the change is not allowed.";
const std::string kDatabaseFailed =
    "A database error occurred and the change was not saved. Please try again, and report the error if it persists.";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// March 2031 lies away from the demo's calendars; Monday weeks of four days (the demo's
// settings) make 3 March the Monday of week 10 and the page's period 24 February to 6 April.
class StaffDays : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string post(const FormFields& fields, const std::string& user = "admin")
    {
        CgiResult r = env_.post("QZ_StaffDays", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    std::string get(const std::string& query, const std::string& user = "admin")
    {
        CgiResult r = env_.get("QZ_StaffDays", query, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    std::string calendar(const std::string& user, const std::string& from = "2031-01-01",
                         const std::string& to = "2031-12-31")
    {
        return db_.query("SELECT coalesce(string_agg(to_char(RegDate, 'MM-DD') || '=' || WorkingTime, ',' ORDER BY RegDate), '')"
                         " FROM QZ_UserCalendar WHERE UserName = '" + user + "' AND RegDate BETWEEN '" + from +
                         "' AND '" + to + "'");
    }

    std::string planned(const std::string& user)
    {
        return db_.query("SELECT coalesce(string_agg(to_char(RegDate, 'MM-DD') || '=' || PlannedTime, ',' ORDER BY RegDate), '')"
                         " FROM QZ_PlannedTime WHERE UserName = '" + user + "' AND ProjectID = 50");
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

FormFields marchFields(const std::string& action, const std::string& user)
{
    return {{"Action", action}, {"UserName", user}, {"Year", "2031"}, {"Month", "3"}, {"TimeFormat", "1"}};
}

// ---- The grid and its save ------------------------------------------------------------------

TEST_F(StaffDays, WeeksAcrossTheYearsEndKeepOneNumber)
{
    struct Case {
        const char* query;
        std::vector<const char*> fields;  // Day_<week>_<day of month>
    };
    const Case cases[] = {
        // 1 January 2021 lies in 2020's week 53, which starts the page on 28 December.
        {"Action=loadCalendarMain&UserName=member&Year=2021&Month=1", {"Day_53_28", "Day_53_1", "Day_53_3", "Day_4_31"}},
        // 30 December 2024 starts 2025's week 1, which ends the page on 5 January.
        {"Action=loadCalendarMain&UserName=member&Year=2024&Month=12", {"Day_48_25", "Day_1_30", "Day_1_5"}},
    };
    for (const Case& c : cases) {
        const std::string page = get(c.query);
        for (const char* field : c.fields) EXPECT_TRUE(contains(page, std::string("name=\"") + field + "\"")) << field;
    }
}

TEST_F(StaffDays, SavingTheGridSpreadsThePlannedTimeAnew)
{
    db_.exec("DELETE FROM QZ_PlannedTime WHERE UserName = 'member';"
             "UPDATE QZ_Users SET PlanSavedTime = 0 WHERE UserName IN ('member', 'leader');"
             "INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectStart, ProjectEnd) VALUES (50, 'Plan', '2031-01-01', '2031-12-31');"
             "INSERT INTO QZ_Project_Phase (ProjectID, PhaseID, StartDate, EndDate) VALUES (50, 1, '2031-01-01', '2031-12-31');"
             "INSERT INTO QZ_Project_Phase_Part (ProjectID, PhaseID, PartID, StartDate, EndDate) VALUES"
             " (50, 1, 1, '2031-01-01', '2031-12-31'), (50, 1, 2, '2031-01-01', '2031-12-31');"
             "INSERT INTO QZ_Project_Phase_Part_Members (ProjectID, PhaseID, PartID, UserName, StartDate, EndDate) VALUES"
             " (50, 1, 1, 'member', '2031-03-03', '2031-03-05'), (50, 1, 1, 'leader', '2031-03-03', '2031-03-05'),"
             " (50, 1, 2, 'member', '2031-03-10', '2031-03-11');"
             // 100 minutes inside the first membership, 30 outside it; the second has none.
             "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime) VALUES"
             " ('2031-03-03', 'member', 50, 1, 1, 60), ('2031-03-05', 'member', 50, 1, 1, 40),"
             " ('2031-03-20', 'member', 50, 1, 1, 30), ('2031-03-03', 'leader', 50, 1, 1, 77);"
             "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES"
             " ('2031-03-06', 'member', 480), ('2031-04-07', 'member', 480);");

    FormFields fields = marchFields("saveCalendar", "member");
    // Clock form, decimal hours with a point and a comma; a grey day of February saved too;
    // 6 March posted empty loses its row.
    fields.insert(fields.end(), {{"Day_10_3", "8:00"}, {"Day_10_4", "8"}, {"Day_10_5", "8,0"}, {"Day_10_6", ""},
                                 {"Day_9_28", "4"}, {"Day_11_10", "0"}});
    const std::string page = post(fields);
    EXPECT_FALSE(contains(page, kRefused));

    EXPECT_EQ(calendar("member"), "02-28=240,03-03=480,03-04=480,03-05=480,04-07=480");
    // 100 over three equal days, the rest on the first; the row outside the membership is
    // gone; the second membership's P = 0 writes nothing; the leader's plan stays.
    EXPECT_EQ(planned("member"), "03-03=34,03-04=33,03-05=33");
    EXPECT_EQ(planned("leader"), "03-03=77");
    EXPECT_NE(db_.query("SELECT PlanSavedTime FROM QZ_Users WHERE UserName = 'member'"), "0");
    EXPECT_EQ(db_.query("SELECT PlanSavedTime FROM QZ_Users WHERE UserName = 'leader'"), "0");
    // The month total counts March only, not the grey February day.
    EXPECT_TRUE(contains(page, "name=\"MonthTime\" value=\"24:00\"")) << page;
}

TEST_F(StaffDays, OtherDimensionsAreReadOnly)
{
    db_.exec("INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES ('2031-03-05', 'member', 480);"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, TimeTypeID)"
             " VALUES ('member', 1, '2031-03-05', 500, 1, 1, 1);");
    const std::string registeredLessWorking =
        get("Action=loadCalendarMain&UserName=member&Year=2031&Month=3&TimeFormat=1&DimensionID=17");
    EXPECT_TRUE(contains(registeredLessWorking, "<font>0:20</font>")) << registeredLessWorking;
    EXPECT_FALSE(contains(registeredLessWorking, "name=\"Day_10_5\""));
    EXPECT_FALSE(contains(registeredLessWorking, "type=\"submit\""));
    // A dimension outside the eighteen slots is the working time.
    const std::string outside = get("Action=loadCalendarMain&UserName=member&Year=2031&Month=3&TimeFormat=1&DimensionID=99");
    EXPECT_TRUE(contains(outside, "name=\"Day_10_5\" value=\"8:00\""));
    // "X" has no calendar of its own to save.
    FormFields fields = marchFields("saveCalendar", "X");
    fields.push_back({"Day_10_5", "8"});
    EXPECT_TRUE(contains(post(fields), kRefused));
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_UserCalendar WHERE UserName = 'X'"), "0");
}

// ---- What a member may do -------------------------------------------------------------------

TEST_F(StaffDays, AMembersHostilePostsChangeOnlyHisOwnCalendar)
{
    db_.exec("INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES ('2031-03-05', 'admin', 300);"
             "INSERT INTO QZ_UserHolidays (UserHolidayID, UserGroupID, UserName, DateFrom, DateTo, UserText) VALUES"
             " (70, 0, 'admin', '2031-03-10', '2031-03-11', 'Admin off'), (71, -1, 'X', '2031-03-12', '2031-03-12', 'All off');");
    const std::string othersRows =
        "SELECT (SELECT string_agg(RegDate || UserName || WorkingTime, ',' ORDER BY RegDate, UserName) FROM QZ_UserCalendar"
        "        WHERE UserName <> 'member')"
        " || (SELECT string_agg(UserHolidayID || UserName || DateFrom || DateTo || UserText, ',' ORDER BY UserHolidayID)"
        "     FROM QZ_UserHolidays WHERE UserName <> 'member')"
        " || (SELECT string_agg(UserGroupID || UserName || Monday || Sunday, ',' ORDER BY UserGroupID, UserName)"
        "     FROM QZ_DefaultTimes WHERE UserName <> 'member')";
    const std::string before = db_.query(othersRows);

    const std::vector<FormFields> posts = {
        {{"Action", "saveCalendar"}, {"UserName", "admin"}, {"Year", "2031"}, {"Month", "3"}, {"Day_10_5", "1"}},
        {{"Action", "saveHoliday"}, {"UserHolidayID", "70"}, {"UserName", "admin"}, {"HolidayFrom", "2031-01-01"},
         {"HolidayTo", "2031-01-02"}, {"UserText", "Taken"}},
        {{"Action", "saveHoliday"}, {"UserHolidayID", "71"}, {"UserName", "X"}, {"UserGroupID", "-1"},
         {"HolidayFrom", "2031-01-01"}, {"HolidayTo", "2031-01-02"}, {"UserText", "Taken"}},
        {{"Action", "deleteHoliday"}, {"UserHolidayID", "70"}},
        {{"Action", "deleteHoliday"}, {"UserHolidayID", "71"}, {"UserName", "X"}, {"UserGroupID", "-1"}},
        {{"Action", "saveDefault"}, {"UserName", "X"}, {"UserGroupID", "-1"}, {"Day1", "1"}, {"AllGroups", "1"},
         {"AllUsers", "1"}},
        {{"Action", "saveDefault"}, {"UserName", "X"}, {"UserGroupID", "0"}, {"Day1", "1"}, {"AllUsers", "1"}},
        {{"Action", "insertDefault"}, {"UserName", "X"}, {"UserGroupID", "-1"}, {"Year", "2031"}, {"Month", "3"}},
    };
    for (const FormFields& fields : posts) post(fields, "member");
    EXPECT_EQ(db_.query(othersRows), before);
    // Refused by id: the holiday is not his.
    EXPECT_TRUE(contains(post(posts[1], "member"), kRefused));
    // What did change was his own: his default week (field 1 is Tuesday) and his March.
    EXPECT_EQ(db_.query("SELECT UserGroupID || '/' || Tuesday FROM QZ_DefaultTimes WHERE UserName = 'member'"), "0/60");
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_UserCalendar WHERE UserName = 'X'"), "0");
}

TEST_F(StaffDays, AMalformedHolidayDateChangesNothing)
{
    for (const char* bad : {"2031-02-30", "2031-3-01", "2031-03-01'", ""}) {
        FormFields fields = marchFields("saveHoliday", "member");
        fields.insert(fields.end(), {{"UserHolidayID", "0"}, {"HolidayFrom", bad}, {"HolidayTo", "2031-03-02"},
                                     {"UserText", "Off"}});
        EXPECT_TRUE(contains(post(fields), kRefused)) << bad;
    }
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_UserHolidays WHERE UserText = 'Off'"), "0");
}

// ---- Default weeks --------------------------------------------------------------------------

TEST_F(StaffDays, FanOutsGiveEachUserAndGroupOneWeek)
{
    // The member's own week still carries an old group.
    db_.exec("INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES (5, 'Fem', 'Five');"
             "UPDATE QZ_DefaultTimes SET UserGroupID = 5 WHERE UserName = 'member';");
    FormFields fields = {{"Action", "saveDefault"}, {"UserName", "X"}, {"UserGroupID", "-1"}, {"AllGroups", "1"},
                         {"AllUsers", "1"}};
    // FirstWeekDay 1: field 0 is Monday, field 6 Sunday.
    for (int i = 0; i < 7; ++i) fields.push_back({"Day" + std::to_string(i), "1:" + std::to_string(40 + i)});
    EXPECT_FALSE(contains(post(fields), kRefused));
    EXPECT_EQ(db_.query("SELECT string_agg(UserGroupID || UserName || ':' || Monday || '-' || Sunday, ','"
                        " ORDER BY UserGroupID, UserName COLLATE \"C\") FROM QZ_DefaultTimes"),
              "-1X:100-106,0X:100-106,0admin:100-106,0leader:100-106,0member:100-106,5X:100-106");

    // A group's page fans out to its users only; the company week stays.
    FormFields group = {{"Action", "saveDefault"}, {"UserName", "X"}, {"UserGroupID", "0"}, {"AllUsers", "1"},
                        {"AllGroups", "1"}, {"Day0", "7:30"}};
    post(group);
    EXPECT_EQ(db_.query("SELECT string_agg(UserGroupID || UserName || ':' || Monday, ',' ORDER BY UserGroupID, UserName COLLATE \"C\")"
                        " FROM QZ_DefaultTimes"),
              "-1X:100,0X:450,0admin:450,0leader:450,0member:450,5X:100");
}

// ---- The month fill -------------------------------------------------------------------------

TEST_F(StaffDays, FillSkipsHolidaysAndHalvesHalfHolidaysDownwards)
{
    db_.exec("UPDATE QZ_DefaultTimes SET Monday = 451, Tuesday = 451, Wednesday = 451, Thursday = 451, Friday = 451"
             " WHERE UserName = 'member';"
             "INSERT INTO QZ_Holidays (HolidayID, HolidayDate, IsHalfHoliday, SE, UK) VALUES"
             " (90, '2031-03-03', 0, 'Hel', 'Whole'), (91, '2031-03-04', 1, 'Halv', 'Half');"
             "INSERT INTO QZ_UserHolidays (UserHolidayID, UserGroupID, UserName, DateFrom, DateTo, UserText) VALUES"
             " (80, -1, 'X', '2031-03-10', '2031-03-10', 'Company'), (81, 0, 'X', '2031-03-11', '2031-03-11', 'Group'),"
             " (82, 0, 'member', '2031-03-12', '2031-03-12', 'Own'), (83, 0, 'leader', '2031-03-13', '2031-03-13', 'Other'),"
             " (84, 5, 'X', '2031-03-14', '2031-03-14', 'Other group');"
             "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES ('2031-03-05', 'member', 1),"
             " ('2031-02-28', 'member', 60), ('2031-04-01', 'member', 60);");
    const std::string page = post(marchFields("insertDefault", "member"));
    EXPECT_FALSE(contains(page, "alert(")) << page;
    // The page ends saying that the month is filled, with the way back to its calendar.
    const std::size_t done = page.find("<p id=\"fillDone\">Done: the month is filled from the default week.</p>");
    ASSERT_NE(done, std::string::npos) << page;
    const std::string end = page.substr(done);
    EXPECT_TRUE(contains(end, "<a id=\"calendarLink\" href=\"QZ_StaffDays.exe?Action=loadCalendarMain&amp;"
                              "TopAction=loadCalendarMain&amp;UserName=member&amp;")) << end;
    EXPECT_TRUE(contains(end, "&amp;Year=2031&amp;Month=3&amp;")) << end;
    EXPECT_TRUE(end.ends_with("\">Show calendar</a></p>\n</BODY>\n</HTML>\n")) << end;
    EXPECT_EQ(calendar("member", "2031-02-28", "2031-03-14"),
              "02-28=60,03-04=225,03-05=451,03-06=451,03-07=451,03-13=451,03-14=451");
    EXPECT_EQ(calendar("member", "2031-04-01", "2031-04-01"), "04-01=60");
}

TEST_F(StaffDays, ACompanyFillGivesEachUserHisOwnWeekAndHolidays)
{
    // fa (group 5) and fb (group 0) with weeks of their own; fb has a second week under
    // group 7, which the week of his lowest group outranks. 3 March is a whole holiday, 4 and
    // 6 March half ones, 5 March both a half and a whole one; 10 March the company's holiday,
    // 11 March group 5's, 12 to 14 March fb's own. fa's old 20 March (a Thursday, none in his
    // week) goes.
    db_.exec("INSERT INTO QZ_Users (UserName, Active_Status, UserGroupID) VALUES ('fa', 1, 5), ('fb', 1, 0);"
             "INSERT INTO QZ_DefaultTimes (UserGroupID, UserName, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday,"
             " Saturday) VALUES (5, 'fa', 0, 100, 201, 60, 0, 7, 50), (0, 'fb', 30, 0, 20, 301, 41, 480, 0),"
             " (7, 'fb', 999, 999, 999, 999, 999, 999, 999);"
             "INSERT INTO QZ_Holidays (HolidayID, HolidayDate, IsHalfHoliday, SE, UK) VALUES"
             " (90, '2031-03-03', 0, 'Hel', 'Whole'), (91, '2031-03-04', 1, 'Halv', 'Half'),"
             " (92, '2031-03-05', 1, 'Halv', 'Half'), (93, '2031-03-05', 0, 'Hel', 'Whole'),"
             " (94, '2031-03-06', 1, 'Halv', 'Half'), (95, '2031-03-06', 1, 'Halv', 'Half too');"
             "INSERT INTO QZ_UserHolidays (UserHolidayID, UserGroupID, UserName, DateFrom, DateTo, UserText) VALUES"
             " (80, -1, 'X', '2031-03-10', '2031-03-10', 'Company'), (81, 5, 'X', '2031-03-11', '2031-03-11', 'Group'),"
             " (82, 0, 'fb', '2031-03-12', '2031-03-14', 'Own');"
             "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES ('2031-03-20', 'fa', 1),"
             " ('2031-03-31', 'fb', 1);");
    const std::string page = post(marchFields("insertDefault", "X"));
    EXPECT_FALSE(contains(page, "alert(")) << page;
    auto days = [&](const std::string& user) {
        return db_.query("SELECT string_agg(to_char(RegDate, 'DD') || ':' || WorkingTime, ',' ORDER BY RegDate)"
                         " FROM QZ_UserCalendar WHERE UserName = '" + user + "' AND RegDate BETWEEN '2031-03-01' AND"
                         " '2031-03-31'");
    };
    EXPECT_EQ(days("fa"), "01:50,04:100,07:7,08:50,12:60,14:7,15:50,17:100,18:201,19:60,21:7,22:50,24:100,25:201,"
                          "26:60,28:7,29:50,31:100");
    EXPECT_EQ(days("fb"), "02:30,04:10,06:20,07:480,09:30,11:20,16:30,18:20,19:301,20:41,21:480,23:30,25:20,26:301,"
                          "27:41,28:480,30:30");
}

TEST_F(StaffDays, AFillThatFailsLeavesEachUserHisOldOrHisNewMonth)
{
    db_.exec("INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES"
             " ('2031-03-31', 'admin', 1), ('2031-03-31', 'leader', 1), ('2031-03-31', 'member', 1);"
             "CREATE FUNCTION fail_member() RETURNS trigger AS $$ BEGIN"
             " IF NEW.UserName = 'member' THEN RAISE EXCEPTION 'test failure'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
             "CREATE TRIGGER fail_member BEFORE INSERT ON QZ_UserCalendar FOR EACH ROW EXECUTE FUNCTION fail_member();");
    const std::string page = post(marchFields("insertDefault", "X"));
    const std::string expected =
        "<script>setText('Removing the month\\'s working time ...')</script>\n"
        "<script>setText('Filling in working time for')</script>\n"
        "<script>setUser('admin')</script>\n"
        "<script>setUser('leader')</script>\n"
        "<script>setUser('member')</script>\n"
        "<script>alert('" + kDatabaseFailed + "')</script>\n"
        "</BODY>\n</HTML>\n";
    ASSERT_GE(page.size(), expected.size());
    EXPECT_EQ(page.substr(page.size() - expected.size()), expected);
    EXPECT_EQ(calendar("admin", "2031-03-31", "2031-03-31"), "03-31=480");
    EXPECT_EQ(calendar("leader", "2031-03-31", "2031-03-31"), "03-31=480");
    EXPECT_EQ(calendar("member", "2031-03-01", "2031-03-31"), "03-31=1");
}

TEST_F(StaffDays, ACompanyFillClearsTheMonthOfEveryoneElse)
{
    db_.exec("INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES"
             " ('2031-03-31', 'ghost', 100), ('2031-04-01', 'ghost', 100);"
             "UPDATE QZ_Users SET Active_Status = 0 WHERE UserName = 'leader';"
             "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES ('2031-03-31', 'leader', 100);");
    const std::string page = post(marchFields("insertDefault", "X"));
    EXPECT_FALSE(contains(page, "alert(")) << page;
    EXPECT_EQ(calendar("ghost"), "04-01=100");
    EXPECT_EQ(calendar("leader"), "");
    EXPECT_EQ(calendar("member", "2031-03-31", "2031-03-31"), "03-31=480");
}

TEST_F(StaffDays, AGroupFillClearsOnlyTheGroupsInactiveUsers)
{
    db_.exec("INSERT INTO QZ_Users (UserName, Active_Status, UserGroupID) VALUES ('gone5', 0, 5), ('here5', 1, 5);"
             "UPDATE QZ_Users SET Active_Status = 0 WHERE UserName = 'leader';"
             "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES ('2031-03-31', 'ghost', 100),"
             " ('2031-03-31', 'gone5', 100), ('2031-03-31', 'here5', 100), ('2031-03-31', 'leader', 100);");
    FormFields fields = marchFields("insertDefault", "X");
    fields.push_back({"UserGroupID", "0"});
    const std::string page = post(fields);
    EXPECT_FALSE(contains(page, "alert(")) << page;
    EXPECT_EQ(db_.query("SELECT string_agg(UserName || '=' || WorkingTime, ',' ORDER BY UserName) FROM QZ_UserCalendar"
                        " WHERE RegDate = '2031-03-31'"),
              "admin=480,ghost=100,gone5=100,here5=100,member=480");
}

TEST_F(StaffDays, AFillKeepsAwkwardUserNamesAsTheyAre)
{
    // Each name stands for what could break a list of values: quotes, backslashes, the
    // separators and braces of a list, blanks and the word NULL.
    const std::vector<std::string> names = {"o'brien", "q\"uote", "back\\slash", "a,b {c}", "NULL", " sp ", "\\\"'"};
    std::string setup;
    for (const std::string& name : names) {
        std::string quoted;
        for (char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        setup += "INSERT INTO QZ_Users (UserName, Active_Status) VALUES ('" + quoted + "', 1);"
                 "INSERT INTO QZ_DefaultTimes (UserName, Monday) VALUES ('" + quoted + "', 61);"
                 "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES ('2031-03-05', '" + quoted +
                 "', 1);";
    }
    db_.exec(setup);
    const std::string page = post(marchFields("insertDefault", "X"));
    EXPECT_FALSE(contains(page, "alert(")) << page;
    // Monday is the only day of their weeks: the five Mondays of March, and nothing else.
    const std::string rows = db_.query(
        "SELECT string_agg(n, '|' ORDER BY n COLLATE \"C\") FROM (SELECT UserName || '=' || string_agg(to_char(RegDate,"
        " 'DD') || ':' || WorkingTime, ',' ORDER BY RegDate) AS n FROM QZ_UserCalendar WHERE RegDate BETWEEN"
        " '2031-03-01' AND '2031-03-31' AND UserName NOT IN ('admin', 'leader', 'member') GROUP BY UserName) x");
    std::vector<std::string> expected;
    for (const std::string& name : names) expected.push_back(name + "=03:61,10:61,17:61,24:61,31:61");
    std::sort(expected.begin(), expected.end());
    std::string joined;
    for (const std::string& e : expected) joined += (joined.empty() ? "" : "|") + e;
    EXPECT_EQ(rows, joined);
}

} // namespace
