// QZ_MonthSheet run as the web server runs it: saved definitions that only their owner or an
// administrator changes, the week columns of a month, the grouped report with its calendars,
// and a member who sees his own time whatever the definition says.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kAccess =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";
const std::string kFailed = "The change was not saved: a value is not valid or the change is not allowed.";
const std::string kDatabaseFailed = "A database error occurred and the change was not saved.";
const std::string kNoTime = "<font>There is no time to show for the month.</font>";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> matches(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

class MonthSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string get(const std::string& user, const std::string& query)
    {
        CgiResult r = env_.get("QZ_MonthSheet", query, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    std::string post(const std::string& user, const FormFields& fields)
    {
        CgiResult r = env_.post("QZ_MonthSheet", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    std::string q(const std::string& sql) { return db_.query(sql); }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

FormFields definition(const std::string& id, const std::string& title, std::vector<std::pair<std::string, std::string>> more = {})
{
    FormFields f{{"Action", "saveReport"}, {"ReportID", id}, {"ReportTitle", title}, {"UserName", "X"},
                 {"DimensionID1", "4"}};
    for (auto& m : more) f.push_back(m);
    return f;
}

// ---- Definitions ------------------------------------------------------------------------

// The value of the form field `name` on a page ("" when there is none).
std::string fieldValue(const std::string& page, const std::string& name)
{
    const std::vector<std::string> found = matches(page, "name=\"" + name + "\" value=\"([^\"]*)\"");
    return found.empty() ? "" : found.front();
}

// The editor as a person uses it: Save, change, Save again. The list's answer opens the saved
// report in the editor's frame, with its number and a fresh token, so the second save changes
// the report the first one made; the first post sent again shows that report too.
TEST_F(MonthSheet, AfterASaveTheEditorShowsTheSavedReportAndItsNextSaveChangesIt)
{
    db_.exec("DELETE FROM QZ_MonthSheet;");
    const std::string cookie = env_.signIn("leader");
    const FormFields first = {{"Action", "saveReport"}, {"ReportID", "0"}, {"ReportTitle", "First"}, {"FrameSet", "SA"},
                              {"UserName", "X"}, {"FormToken", env_.formToken(cookie)}};
    const std::string top = cgiBody(env_.post("QZ_MonthSheet", first, cookie).out);
    const std::vector<std::string> editor = matches(top, "var address = \"(QZ_MonthSheet\\.exe\\?[^\"]*)\"");
    ASSERT_EQ(editor.size(), 1u) << top;
    EXPECT_EQ(editor[0], "QZ_MonthSheet.exe?Action=editReport&ReportID=1&FrameSet=SA");

    const std::string shown = cgiBody(env_.get("QZ_MonthSheet", editor[0].substr(editor[0].find('?') + 1), cookie).out);
    ASSERT_EQ(fieldValue(shown, "ReportID"), "1") << shown;
    FormFields second = {{"Action", "saveReport"}, {"ReportID", fieldValue(shown, "ReportID")},
                         {"ReportTitle", "Second"}, {"UserName", "X"}, {"FrameSet", "SA"},
                         {"FormToken", fieldValue(shown, "FormToken")}};
    EXPECT_TRUE(contains(cgiBody(env_.post("QZ_MonthSheet", second, cookie).out), "Saved."));
    EXPECT_EQ(q("SELECT string_agg(ReportID || ' ' || ReportTitle, ',') FROM QZ_MonthSheet"), "1 Second");

    const std::string again = cgiBody(env_.post("QZ_MonthSheet", first, cookie).out);
    EXPECT_TRUE(contains(again, "This was saved already")) << again;
    EXPECT_TRUE(contains(again, "var address = \"QZ_MonthSheet.exe?Action=editReport&ReportID=1&FrameSet=SA\"")) << again;
    EXPECT_EQ(q("SELECT count(*) FROM QZ_MonthSheet"), "1");
}

// After a deletion the editor's frame no longer shows the deleted report; a failed one leaves
// the frame as it is.
TEST_F(MonthSheet, ADeletionEmptiesTheEditorsFrame)
{
    db_.exec("INSERT INTO QZ_MonthSheet (ReportID, ReportTitle, ReportOwner) VALUES (30, 'Gone', 'leader');");
    const std::string deleted = post("leader", {{"Action", "deleteReport"}, {"ReportID", "30"}});
    EXPECT_TRUE(contains(deleted, "var address = \"../blank.htm\"")) << deleted;
    EXPECT_TRUE(contains(deleted, "Deleted."));
    const std::string refused = post("member", {{"Action", "deleteReport"}, {"ReportID", "1"}});
    EXPECT_TRUE(contains(refused, "var address = \"\"")) << refused;
}

TEST_F(MonthSheet, ANewDefinitionInAnEmptyTableIsNumberOneOwnedByItsAuthor)
{
    db_.exec("DELETE FROM QZ_MonthSheet;");
    // A leader cannot share a definition: only administrators are offered the choice.
    const std::string page =
        post("leader", {{"Action", "saveReport"}, {"ReportID", "0"}, {"ReportTitle", "Lars's month"}, {"ReportCode", "2"},
                        {"PerUserName", "1"}, {"UserName", "member"}});
    EXPECT_FALSE(contains(page, kFailed)) << page;
    EXPECT_EQ(q("SELECT ReportID, ReportTitle, ReportOwner, ReportCode, UserName, PerUserName FROM QZ_MonthSheet"),
              "1|Lars's month|leader|0|member|1");
    // The top frame lists it, chosen.
    EXPECT_TRUE(contains(page, "<option value=\"1\" selected>Lars&#39;s month *</option>") ||
                contains(page, "value=\"1\" selected")) << page;

    post("admin", definition("0", "Shared", {{"ReportCode", "2"}}));
    EXPECT_EQ(q("SELECT ReportID, ReportOwner, ReportCode FROM QZ_MonthSheet WHERE ReportID = 2"), "2|admin|2");
}

TEST_F(MonthSheet, OnlyTheOwnerOrAnAdministratorChangesOrDeletesADefinition)
{
    db_.exec("DELETE FROM QZ_MonthSheet;"
             "INSERT INTO QZ_MonthSheet (ReportID, ReportTitle, ReportOwner, ReportCode) VALUES"
             " (1, 'Admin''s', 'admin', 2), (2, 'Lars''s', 'leader', 1), (7, 'Seven', 'leader', 0);");
    struct Case {
        const char* what;
        const char* user;
        FormFields fields;
        const char* expected;  // the table afterwards
        bool refused;
        const std::string* refusal = &kFailed;  // what a refused one says
    };
    const std::vector<Case> cases = {
        {"a leader saving another's", "leader", definition("1", "Taken"), "1|Admin's|2\n2|Lars's|1\n7|Seven|0", true},
        {"a leader deleting another's", "leader", {{"Action", "deleteReport"}, {"ReportID", "1"}},
         "1|Admin's|2\n2|Lars's|1\n7|Seven|0", true},
        {"a leader saving his own keeps the sharing", "leader", definition("2", "Mine", {{"ReportCode", "2"}}),
         "1|Admin's|2\n2|Mine|1\n7|Seven|0", false},
        {"a negative number names the definition", "leader", definition("-7", "Seventh"),
         "1|Admin's|2\n2|Mine|1\n7|Seventh|0", false},
        {"an administrator saving another's", "admin", definition("2", "Checked", {{"ReportCode", "0"}}),
         "1|Admin's|2\n2|Checked|0\n7|Seventh|0", false},
        {"a definition that is not there", "admin", definition("9", "Nine"), "1|Admin's|2\n2|Checked|0\n7|Seventh|0",
         true},
        // Definitions are not a member's: his changes get the access text.
        {"a member saving", "member", definition("0", "Member's"), "1|Admin's|2\n2|Checked|0\n7|Seventh|0", true,
         &kAccess},
        {"a member deleting", "member", {{"Action", "deleteReport"}, {"ReportID", "1"}},
         "1|Admin's|2\n2|Checked|0\n7|Seventh|0", true, &kAccess},
        {"an administrator deleting another's", "admin", {{"Action", "deleteReport"}, {"ReportID", "-7"}},
         "1|Admin's|2\n2|Checked|0", false},
        {"a leader deleting his own", "leader", {{"Action", "deleteReport"}, {"ReportID", "2"}}, "1|Admin's|2", false},
    };
    for (const Case& c : cases) {
        const std::string page = post(c.user, c.fields);
        EXPECT_EQ(q("SELECT ReportID, ReportTitle, ReportCode FROM QZ_MonthSheet ORDER BY 1"), c.expected) << c.what;
        EXPECT_EQ(contains(page, *c.refusal), c.refused) << c.what;
        EXPECT_EQ(q("SELECT ReportOwner FROM QZ_MonthSheet WHERE ReportID = 1"), "admin") << c.what;
    }
}

TEST_F(MonthSheet, AFailedUpdateLeavesNoBlankDefinition)
{
    db_.exec("ALTER TABLE QZ_MonthSheet ADD CONSTRAINT month_test_no_broken CHECK (ReportTitle <> 'Broken');");
    const std::string before = q("SELECT count(*) FROM QZ_MonthSheet");
    const std::string page = post("admin", definition("0", "Broken"));
    EXPECT_TRUE(contains(page, kDatabaseFailed));
    EXPECT_EQ(q("SELECT count(*) FROM QZ_MonthSheet"), before);
    EXPECT_EQ(q("SELECT count(*) FROM QZ_MonthSheet WHERE ReportTitle = ' '"), "0");
    db_.exec("ALTER TABLE QZ_MonthSheet DROP CONSTRAINT month_test_no_broken;");
    post("admin", definition("0", "Fine"));
    EXPECT_EQ(q("SELECT count(*) FROM QZ_MonthSheet WHERE ReportTitle = 'Fine'"), "1");
}

TEST_F(MonthSheet, TheEditorOpensADefinitionOrAnEmptyOne)
{
    const std::string first = get("leader", "Action=editReport");
    EXPECT_TRUE(contains(first, "value=\"Registered time per user\"")) << first;
    EXPECT_TRUE(contains(first, "name=\"ReportID\" value=\"1\""));
    EXPECT_TRUE(contains(first, "userArray[0] = new User('admin','Andersson, Alice',0,'100')"));
    EXPECT_TRUE(contains(first, "percentArray[0] = new Percent(\"Planned % of working\", 7, 2, 1)"));
    EXPECT_FALSE(contains(first, "name=\"ReportCode\"")) << "only administrators share";
    // The lists are read together ahead of the page; the one list the page prints twice is
    // whole both times.
    for (const char* select : {"name=\"UserResultUnit\"", "name=\"ResultUnit\""}) {
        const std::size_t at = first.find(select);
        ASSERT_NE(at, std::string::npos) << select;
        const std::string list = first.substr(at, first.find("</select>", at) - at);
        EXPECT_TRUE(contains(list, "<option value=\"100\">")) << list;
    }

    const std::string empty = get("admin", "Action=editReport&ReportID=0");
    EXPECT_TRUE(contains(empty, "value=\"New monthly report\""));
    EXPECT_TRUE(contains(empty, "name=\"ReportID\" value=\"0\""));
    EXPECT_TRUE(contains(empty, "name=\"ReportCode\" value=\"0\" onClick=\"checkReportCode()\" checked>"));

    // A member reads reports only; the editor answers him with the access text alone.
    EXPECT_EQ(get("member", "Action=editReport&ReportID=1"), testsupport::accessTextAlonePage(kAccess));
}

TEST_F(MonthSheet, TheEditorListsAnInactiveUserOnlyWithHistory)
{
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language, Active_Status) VALUES"
             " ('pasttime', 'T', 'Past', 'UK', 0), ('pastplan', 'P', 'Past', 'UK', 0),"
             " ('pastdays', 'D', 'Past', 'UK', 0), ('pastnone', 'N', 'Past', 'UK', 0);"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, UserGroupID, ResultUnit, TimeFormat)"
             " SELECT UserName, 3, 0, 0, '100', 1 FROM VOR_Users WHERE UserName LIKE 'past%';"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID)"
             " VALUES ('pasttime', 1, '2024-03-05', 60, 1, 1, 2, 1);"
             "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PlannedTime) VALUES ('2024-03-05', 'pastplan', 1, 60);"
             "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES ('2024-03-05', 'pastdays', 480);");
    const std::string page = get("admin", "Action=editReport");
    for (const char* user : {"pasttime", "pastplan", "pastdays"})
        EXPECT_TRUE(contains(page, "new User('" + std::string(user) + "','Past, ")) << user << page;
    EXPECT_FALSE(contains(page, "pastnone"));
}

// ---- Week columns -----------------------------------------------------------------------

TEST_F(MonthSheet, WeekColumnsCoverTheMonthInWholeWeeks)
{
    db_.exec("DELETE FROM QZ_MonthSheet; INSERT INTO QZ_MonthSheet (ReportID, ReportTitle, ReportOwner, UserName)"
             " VALUES (1, 'All', 'admin', 'X');");
    struct Case {
        const char* what;
        int year, month, firstWeekDay, minimalDays;
        std::vector<std::string> weeks;
        std::string firstDay, lastDay;
    };
    const std::vector<Case> cases = {
        {"a January whose 1st is a Friday starts with the previous year's last week", 2021, 1, 1, 4,
         {"53", "1", "2", "3", "4"}, "28", "31"},
        {"a December whose 31st lies in week 1 ends with it", 2024, 12, 1, 4,
         {"48", "49", "50", "51", "52", "1"}, "25", "5"},
        {"a month starting on a Saturday, Monday weeks", 2025, 3, 1, 4, {"9", "10", "11", "12", "13", "14"}, "24",
         "6"},
        {"Sunday weeks, week 1 holding 1 January", 2025, 3, 0, 1, {"9", "10", "11", "12", "13", "14"}, "23", "5"},
        {"a February of exactly four weeks", 2027, 2, 1, 4, {"5", "6", "7", "8"}, "1", "28"},
    };
    for (const Case& c : cases) {
        db_.exec("UPDATE QZ_Settings SET SettingValue = '" + std::to_string(c.firstWeekDay) +
                 "' WHERE SettingName = 'FirstWeekDay'; UPDATE QZ_Settings SET SettingValue = '" +
                 std::to_string(c.minimalDays) + "' WHERE SettingName = 'MinimalDaysInWeek1';");
        const std::string page = get("admin", "Action=loadReport&ReportID=1&Year=" + std::to_string(c.year) +
                                                  "&Month=" + std::to_string(c.month));
        EXPECT_EQ(matches(page, "class=\"listHdr\">\nWeek ([0-9]+)</td>"), c.weeks) << c.what;
        const std::vector<std::string> days = matches(page, "height=18><font[^>]*>([0-9]+)</font>");
        ASSERT_EQ(days.size(), c.weeks.size() * 7) << c.what;
        EXPECT_EQ(days.front(), c.firstDay) << c.what;
        EXPECT_EQ(days.back(), c.lastDay) << c.what;
        EXPECT_TRUE(contains(page, "<td width=\"" + std::to_string(100 / c.weeks.size()) + "%\" valign=\"top\">"))
            << c.what;
    }
}

// ---- The report ---------------------------------------------------------------------------

// March 2035 (weeks 9 to 14 under Monday weeks; 1 March is a Thursday). member: calendar 480
// on the 5th and 6th, planned 240 on the 5th, registered 120 debitable on the 5th, 60 not
// debitable on the 6th, 45 on 28 February; leader: 30 on the 5th without a calendar. A
// public holiday on Wednesday the 7th, member's own holiday on the 8th. Project 3 has no
// time; group 1 has no users.
class MonthReport : public MonthSheet {
protected:
    void SetUp() override
    {
        MonthSheet::SetUp();
        if (IsSkipped()) return;
        db_.exec("DELETE FROM QZ_MonthSheet;"
                 "CREATE TEMP TABLE p AS SELECT * FROM QZ_Project WHERE ProjectID = 1;"
                 "UPDATE p SET ProjectID = 3, Project_Title = 'Quiet project';"
                 "INSERT INTO QZ_Project SELECT * FROM p;"
                 "INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES (1, 'Salj', 'Sales');"
                 "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES"
                 " ('2035-03-05', 'member', 480), ('2035-03-06', 'member', 480);"
                 "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime) VALUES"
                 " ('2035-03-05', 'member', 1, 2, 2, 240);"
                 "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID)"
                 " VALUES ('member', 1, '2035-03-05', 120, 1, 1, 2, 1), ('member', 1, '2035-03-06', 60, 1, 1, 2, 3),"
                 " ('member', 1, '2035-02-28', 45, 1, 1, 2, 1), ('leader', 1, '2035-03-05', 30, 1, 1, 2, 1);"
                 "INSERT INTO QZ_Holidays (HolidayID, HolidayDate, IsHalfHoliday, SE, UK) VALUES"
                 " (901, '2035-03-07', 0, 'Testdag', 'Test <day>');"
                 "INSERT INTO QZ_UserHolidays (UserHolidayID, UserGroupID, UserName, DateFrom, DateTo, UserText)"
                 " VALUES (901, 0, 'member', '2035-03-08', '2035-03-08', 'Away');");
    }

    void define(const std::string& columns, const std::string& values)
    {
        db_.exec("DELETE FROM QZ_MonthSheet; INSERT INTO QZ_MonthSheet (ReportID, ReportTitle, ReportOwner, ReportCode, " +
                 columns + ") VALUES (1, 'Test', 'admin', 2, " + values + ");");
    }

    std::string report(const std::string& user, const std::string& month = "3", const std::string& more = "")
    {
        return get(user, "Action=loadReport&ReportID=1&Year=2035&Month=" + month + more);
    }

    static std::vector<std::string> monthTimes(const std::string& page)
    {
        return matches(page, "<b class=\"monthTime\">([^<]*)</b>");
    }
};

TEST_F(MonthReport, RowsFollowTheGrouping)
{
    struct Case {
        const char* what;
        const char* columns;
        const char* values;
        const char* month;
        std::vector<std::string> times;  // each printed row's month sum, in order
        bool noTime;
    };
    const std::vector<Case> cases = {
        {"no grouping: one row, also without time", "UserName", "'X'", "4", {"0:00"}, false},
        {"no grouping: everybody's month", "UserName", "'X'", "3", {"3:30"}, false},
        {"per project only: every project, also one without time", "UserName, PerProjectID", "'X', 1", "3",
         {"3:30", "0:00"}, false},
        {"per user: only users with time", "UserName, PerUserName", "'X', 1", "3", {"0:30", "3:00"}, false},
        {"per user with nobody's time", "UserName, PerUserName", "'X', 1", "4", {}, true},
        {"per group and per user: the same sums under every group", "UserName, PerUserGroupID, PerUserName",
         "'X', 1, 1", "3", {"0:30", "3:00", "0:30", "3:00"}, false},
        {"per group alone: a group without users has no row", "UserName, PerUserGroupID", "'X', 1", "3", {"3:30"},
         false},
        {"a fixed project that is not there", "UserName, ProjectID", "'X', 0", "3", {}, true},
        {"a dimension outside the slots shows slot 0", "UserName, DimensionID1", "'X', 44", "3", {"0:00"}, false},
        {"working time ignores the project", "UserName, ProjectID, DimensionID1", "'X', 3, 1", "3", {"16:00"}, false},
    };
    for (const Case& c : cases) {
        define(c.columns, c.values);
        const std::string page = report("admin", c.month);
        EXPECT_EQ(monthTimes(page), c.times) << c.what;
        EXPECT_EQ(contains(page, kNoTime), c.noTime) << c.what;
    }
}

TEST_F(MonthReport, TheCalendarMarksDaysAndSumsWeeks)
{
    define("UserName, DimensionID2", "'member', 13");
    const std::string page = report("admin");
    // 28 February: grey, in its week's sum but not in the month's.
    EXPECT_TRUE(contains(page, "height=18><font class=\"grey\">28</font>"));
    EXPECT_TRUE(contains(page, "<font class=\"grey\">0:45</font>"));
    EXPECT_EQ(monthTimes(page), std::vector<std::string>{"3:00"});
    // A Sunday of the month and a public holiday are red; the holiday shows its name.
    EXPECT_TRUE(contains(page, "height=18><font class=\"red\">11</font>"));
    EXPECT_TRUE(contains(page, "height=18><font class=\"red\">7</font></td>\n<td class=\"listLine2\" align=\"center\" nowrap>"
                               "<font class=\"red\">Wed</font><img src=\"../images/holidayinfo.gif\" alt=\"Test &lt;day&gt;\">"));
    // A user holiday shows its text and keeps the colour.
    EXPECT_TRUE(contains(page, "height=18><font>8</font></td>\n<td class=\"listLine2\" align=\"center\" nowrap><font>Thu</font>"
                               "<img src=\"../images/holidayinfo.gif\" alt=\"Away\">"));
    // Day values with the percentage: 120 of 480 is 25, 60 of 480 is 12; the week 180 of 960.
    EXPECT_TRUE(contains(page, "<font>2:00</font></td><td class=\"listLine2\" align=\"right\" nowrap><font>25</font>"));
    EXPECT_TRUE(contains(page, "<font>1:00</font></td><td class=\"listLine2\" align=\"right\" nowrap><font>12</font>"));
    EXPECT_TRUE(contains(page, "<b>3:00</b></td><td class=\"listLabel\" align=\"right\" nowrap>18</td></tr>\n"
                               "<tr><td class=\"listLabel\" align=\"center\" colspan=2 nowrap><font class=\"tiny\">Work</font></td>\n"
                               "<td class=\"listLabel\" align=\"right\" nowrap><b>16:00</b></td>"));
    EXPECT_TRUE(contains(page, "<td width=\"25%\" class=\"listLabel\" align=\"right\">%</td>"));
    // The month: working time 16:00, registered as percent of it 18.
    EXPECT_TRUE(contains(page, "<tr><td nowrap><b>Work:</b></td><td>Working time of the calendar</td>"
                               "<td nowrap><font class=\"tiny\">Total:</font></td><td align=\"right\" nowrap><b>16:00</b></td></tr>"));
    EXPECT_TRUE(contains(page, "<td align=\"right\" nowrap><b>18%</b></td></tr>"));

    // Registered time without working time: 999 on the day and in the week.
    define("UserName, DimensionID2", "'leader', 13");
    const std::string leader = report("admin");
    EXPECT_TRUE(contains(leader, "<font>0:30</font></td><td class=\"listLine2\" align=\"right\" nowrap><font>999</font>"));
    EXPECT_TRUE(contains(leader, "<b>0:30</b></td><td class=\"listLabel\" align=\"right\" nowrap>999</td>"));

    // Without a percentage: no percentage column and no bottom lines.
    define("UserName", "'member'");
    const std::string plain = report("admin");
    EXPECT_FALSE(contains(plain, "width=\"25%\""));
    EXPECT_FALSE(contains(plain, "<td nowrap><b>"));
    EXPECT_TRUE(contains(plain, "<font>2:00</font></td><td class=\"listLine2\">&nbsp;</td></tr>"));
}

// A day's value in the definition's time format, a negative one with its sign.
TEST_F(MonthReport, TheCalendarShowsADayInTheTimeFormat)
{
    struct Case {
        const char* what;
        const char* values;  // UserName, DimensionID1, TimeFormat
        const char* cell;
    };
    const std::vector<Case> cases = {
        {"hours and minutes", "'member', 1, 1", "<font>8:00</font>"},
        {"decimal hours", "'member', 1, 0", "<font>8.00</font>"},
        {"a negative time under an hour", "'leader', 5, 1", "<font>-0:30</font>"},
        {"a negative decimal time", "'leader', 5, 0", "<font>-0.50</font>"},
        {"a clock whatever the format's number", "'member', 12, -1", "<font>1:00</font>"},
    };
    for (const Case& c : cases) {
        define("UserName, DimensionID1, TimeFormat", c.values);
        const std::string page = report("admin");
        EXPECT_TRUE(contains(page, std::string(c.cell) + "</td><td class=\"listLine2\">&nbsp;</td></tr>")) << c.what;
    }
    // An odd number of minutes in a week's clock.
    db_.exec("UPDATE TIME_TimeTable SET RegTime = 65 WHERE UserName = 'leader' AND RegDate = '2035-03-05'");
    define("UserName, DimensionID1, TimeFormat", "'leader', 4, 1");
    EXPECT_TRUE(contains(report("admin"), "<font>1:05</font></td>"));
}

TEST_F(MonthReport, AMemberSeesHisOwnTimeWhateverTheDefinitionSays)
{
    struct Case {
        const char* what;
        const char* columns;
        const char* values;
        std::string more;
    };
    const std::vector<Case> cases = {
        {"a definition fixing another user", "UserName", "'leader'", ""},
        {"grouping per user", "UserName, PerUserName", "'X', 1", ""},
        {"grouping per group and user", "UserName, PerUserGroupID, PerUserName, UserGroupID", "'X', 1, 1, 1", ""},
        {"another user re-posted", "UserName", "'member'", "&UserName=leader"},
        {"everybody's time", "UserName", "'X'", ""},
    };
    for (const Case& c : cases) {
        define(c.columns, c.values);
        const std::string page = report("member", "3", c.more);
        EXPECT_EQ(monthTimes(page), std::vector<std::string>{"3:00"}) << c.what;
        EXPECT_FALSE(contains(page, "Larsson")) << c.what;
        EXPECT_FALSE(contains(page, "name=\"UserName\"")) << c.what << ": no box for the user side";
    }
    // A leader gets the box and may look at another user.
    define("UserName", "'member'");
    const std::string leader = report("leader", "3", "&UserName=leader");
    EXPECT_TRUE(contains(leader, "<select name=\"UserName\" onChange=\"this.form.submit()\">"));
    EXPECT_EQ(monthTimes(leader), std::vector<std::string>{"0:30"});
}

// The statements one request runs, counted in the ODBC driver manager's trace.
int statementsOf(ProgramEnv& env, const std::string& cookie, const std::string& query)
{
    const std::string dir = testsupport::makeTempDir();
    const char* system = std::getenv("ODBCSYSINI");
    const std::string drivers = system ? testsupport::readFile(std::string(system) + "/odbcinst.ini") : "";
    testsupport::writeFile(dir + "/odbcinst.ini", "[ODBC]\nTrace = Yes\nTraceFile = " + dir + "/trace.log\n\n" + drivers);
    CgiResult r = env.get("QZ_MonthSheet", query, cookie, {{"ODBCSYSINI", dir}});
    EXPECT_EQ(r.exitCode, 0);
    const std::string trace = testsupport::fileExists(dir + "/trace.log") ? testsupport::readFile(dir + "/trace.log") : "";
    return static_cast<int>(matches(trace, "\\[SQLExecute\\.c\\]\\[[0-9]+\\]\\s*(Entry):").size());
}

TEST_F(MonthReport, TheStatementsDoNotGrowWithTheCompany)
{
    define("UserName, PerUserGroupID, PerUserName, PerProjectID", "'X', 1, 1, 1");
    const std::string cookie = env_.signIn("admin");
    const std::string query = "Action=loadReport&ReportID=1&Year=2035&Month=3";
    const int small = statementsOf(env_, cookie, query);
    // The session and the texts; the definition with the week rules and the dimensions; the
    // holidays with the level lists, the projects and the time (the users' groups, their
    // working time and their registrations per project): one request each.
    EXPECT_EQ(small, 4);
    // Twice the users, projects and time.
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language, Active_Status)"
             " SELECT UserName || '2', User_FName, User_LName || '2', Language, Active_Status FROM VOR_Users;"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, UserGroupID, ResultUnit, TimeFormat)"
             " SELECT UserName || '2', 3, Active_Status, UserGroupID, ResultUnit, 1 FROM QZ_Users;"
             "CREATE TEMP TABLE p AS SELECT * FROM QZ_Project WHERE ProjectID = 1;"
             "UPDATE p SET ProjectID = 4, Project_Title = 'Second quiet project';"
             "INSERT INTO QZ_Project SELECT * FROM p;"
             "UPDATE p SET ProjectID = 5, Project_Title = 'Third project';"
             "INSERT INTO QZ_Project SELECT * FROM p;"
             "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime)"
             " SELECT RegDate, UserName || '2', WorkingTime FROM QZ_UserCalendar WHERE RegDate >= '2035-01-01';"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID)"
             " SELECT UserName || '2', DayPos, RegDate, RegTime, 5, PhaseID, PartID, TimeTypeID FROM TIME_TimeTable"
             " WHERE RegDate >= '2035-01-01';");
    const std::string doubled = get("admin", query);
    EXPECT_EQ(monthTimes(doubled).size(), 8u) << doubled;
    EXPECT_EQ(statementsOf(env_, cookie, query), small);
}

} // namespace
