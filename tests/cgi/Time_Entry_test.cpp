// Time_Entry run as the web server runs it, against a fresh database. The page templates are
// small probes, so that each test reads exactly what the tags printed.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::makeTempDir;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;
using testsupport::writeFile;

namespace {

constexpr const char* kDay = "2025-03-10";
constexpr const char* kErrorText = "<p class=\"error\">The change was not saved: a value is not valid or the change is not allowed.";
constexpr const char* kDayChangedText = "<p class=\"error\">The day has changed since the page was shown";
constexpr const char* kFailedText = "<p class=\"error\">A database error occurred and the change was not saved.";
constexpr const char* kNoSuchDayText = "<p class=\"error\">The date does not exist.</p>";
constexpr const char* kBadTimeText =
    "<p class=\"error\">Write hours and minutes as whole numbers, not negative, more than none and at most one day together.</p>";

class TimeEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        folder_ = makeTempDir() + "/";
        const std::string& folder = folder_;
        writeFile(folder + "TimeTable_Registered_SA.htm",
                  "ERR[<\"ErrorMessage\">]ROWS[<\"Registered\">]SUM[<\"SumHours\">]TT[<\"PrintTimeTable\">]");
        writeFile(folder + "TimeTableRows_SA.htm",
                  "<\"Position\">|<\"Time\">|<\"Hours\">:<\"Minutes\">|<\"Comment\">|<\"TdWidth\">|<\"EditLink\">;");
        writeFile(folder + "TimeTableRows.htm", "QZ<\"Position\">;");
        writeFile(folder + "TimeTable_Selection_SA.htm",
                  "SELECTION H[<\"HoursSelector\">]M[<\"MinutesSelector\">]P[<\"PrintProjects\">]FS[<\"FrameSet\">]");
        writeFile(folder + "TimeFrame_SA.htm", "FRAME");
        writeFile(folder + "TimeTable_ex_SA.htm", "DEFAULT");
        std::string config = env_.defaultConfig();
        const std::string mallPath = "MALLPATH " VOR_SOURCE_DIR "/templates/";
        config.replace(config.find(mallPath), mallPath.size(), "MALLPATH " + folder);
        env_.writeConfig(config);
        member_ = env_.signIn("member");
    }

    // A registration of the demo project, its part 2 and activity 1 with normal time, asking
    // for the page of registered time of its day.
    static FormFields insertFields(const std::string& hours, const std::string& minutes, const std::string& comment = "")
    {
        return {{"Action", "Insert"}, {"RegDate", kDay},   {"ProjectID", "1"},  {"PhaseID", "1"},
                {"PartID", "2"},      {"TimeType", "1"},   {"Hours", hours},    {"Minutes", minutes},
                {"Comments", comment}, {"Registered", "1"}, {"FrameSet", "SA"}};
    }

    std::string post(const FormFields& fields, const std::string& cookie = "")
    {
        CgiResult r = env_.post("Time_Entry", fields, cookie.empty() ? member_ : cookie);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    // "DayPos|RegTime|Comments|InvoiceStatus" lines of the user's day.
    std::string day(const std::string& user = "member", const std::string& date = kDay)
    {
        return db_.query("SELECT DayPos, RegTime, Comments, InvoiceStatus FROM TIME_TimeTable WHERE UserName = '" +
                         user + "' AND RegDate = '" + date + "' ORDER BY DayPos");
    }

    // Rows a, b, c of member's day at positions 1, 2, 3 (60, 120, 180 minutes), RowIDs 11,
    // 12, 13.
    void threeRows()
    {
        db_.exec(std::string("INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID,"
                             " PartID, Comments, LastEdited, TimeTypeID, RowID) VALUES"
                             " ('member', 1, '") + kDay + "', 60, 1, 1, 0, 'a', '2025-03-10 08:00', 1, 11),"
                 " ('member', 2, '" + kDay + "', 120, 1, 1, 0, 'b', '2025-03-10 09:00', 1, 12),"
                 " ('member', 3, '" + kDay + "', 180, 1, 1, 0, 'c', '2025-03-10 10:00', 1, 13);");
    }

    // Rows r1 .. r10 of member's day at positions 1 to 10, RowID 100 + the position.
    void tenRows()
    {
        db_.exec(std::string("INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID,"
                             " PartID, Comments, LastEdited, TimeTypeID, RowID)"
                             " SELECT 'member', p, '") + kDay + "', 60, 1, 1, 0, 'r' || p, '2025-03-10 08:00', 1, 100 + p"
                 " FROM generate_series(1, 10) AS p;");
    }

    static FormFields deleteFields(const std::string& position, const std::string& rowId)
    {
        return {{"Action", "Delete"}, {"OldDate", kDay},     {"Position", position}, {"RowID", rowId},
                {"ProjectID", "1"},   {"RegDate", kDay},     {"Registered", "1"}};
    }

    static FormFields updateFields(const std::string& position, const std::string& rowId, const std::string& comment)
    {
        FormFields fields = insertFields("8", "0", comment);
        fields[0].second = "Update";
        fields.push_back({"OldDate", kDay});
        fields.push_back({"Position", position});
        fields.push_back({"RowID", rowId});
        return fields;
    }

    // Sends the posts at once, each from its own session of member; their pages.
    std::vector<std::string> postAtOnce(const std::vector<FormFields>& posts)
    {
        std::vector<std::string> cookies;
        for (std::size_t i = 0; i < posts.size(); ++i) cookies.push_back(env_.signIn("member"));
        const testsupport::BurstGate burst;
        std::vector<CgiResult> results(posts.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < posts.size(); ++i)
            threads.emplace_back([&, i] { results[i] = env_.post("Time_Entry", posts[i], cookies[i]); });
        for (std::thread& t : threads) t.join();
        std::vector<std::string> pages;
        for (const CgiResult& r : results) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            pages.push_back(cgiBody(r.out));
        }
        return pages;
    }

    static std::string between(const std::string& page, const std::string& open)
    {
        std::size_t start = page.find(open);
        if (start == std::string::npos) return "<missing " + open + ">";
        start += open.size();
        std::size_t depth = 1, i = start;
        for (; i < page.size() && depth > 0; ++i) {
            if (page[i] == '[') ++depth;
            if (page[i] == ']') --depth;
        }
        return page.substr(start, i - start - 1);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
    std::string member_;
    std::string folder_;  // the probe templates
};

TEST_F(TimeEntry, InsertAppendsRowsAndListsTheDayWithItsSum)
{
    db_.exec("UPDATE QZ_Project SET State = 1 WHERE ProjectID = 1;");
    post(insertFields("2", "30", "it's done"));
    std::string page = post(insertFields("", "45"));

    EXPECT_EQ(day(), "1|150|it's done|0\n2|45||0");
    EXPECT_EQ(between(page, "ERR["), "");
    EXPECT_EQ(between(page, "ROWS["),
              "1|2:30|2:30|it&#39;s done| width=170|"
              "<br><img name=\"editImg1\" src=\"../images/gra_prick.gif\" width=9 height=9><a href=\"javascript:void(0)\" "
              "onClick=\"return editRow('edit','1')\">Edit</a>&nbsp;/&nbsp;<a href=\"javascript:void(0)\" "
              "onClick=\"return deletePos('1')\">Delete</a><img name=\"deleteImg1\" src=\"../images/gra_prick.gif\" "
              "width=9 height=9>;"
              "2|0:45|0:45|| width=170|"
              "<br><img name=\"editImg2\" src=\"../images/gra_prick.gif\" width=9 height=9><a href=\"javascript:void(0)\" "
              "onClick=\"return editRow('edit','2')\">Edit</a>&nbsp;/&nbsp;<a href=\"javascript:void(0)\" "
              "onClick=\"return deletePos('2')\">Delete</a><img name=\"deleteImg2\" src=\"../images/gra_prick.gif\" "
              "width=9 height=9>;");
    EXPECT_EQ(between(page, "SUM["), "3:15");
    EXPECT_EQ(between(page, "TT["), "timetable[0] = new timeTable(1,1,2)\ntimetable[1] = new timeTable(1,1,2)\n");
    EXPECT_EQ(db_.query("SELECT UserName, ProjectID FROM QZ_LastProjects"), "member|1");
    EXPECT_EQ(db_.query("SELECT State FROM QZ_Project WHERE ProjectID = 1"), "2");
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(TimeEntry, DeleteRenumbersTheDayFromZeroAndTheNextRowContinues)
{
    threeRows();
    std::string page = post(deleteFields("1", "11"));
    EXPECT_EQ(day(), "0|120|b|0\n1|180|c|0");
    EXPECT_EQ(between(page, "SUM["), "5:00");
    EXPECT_EQ(between(page, "ERR["), "");

    post(insertFields("1", "0", "d"));
    EXPECT_EQ(day(), "0|120|b|0\n1|180|c|0\n2|60|d|0");
}

TEST_F(TimeEntry, UpdateMovesTheRowToTheEndOfItsDayAsANewRow)
{
    threeRows();
    db_.exec("UPDATE TIME_TimeTable SET InvoiceStatus = 7 WHERE DayPos = 2;");
    FormFields fields = updateFields("2", "12", "b changed");
    post(fields);
    EXPECT_EQ(day(), "0|60|a|0\n1|180|c|0\n2|480|b changed|0");
    EXPECT_EQ(db_.query("SELECT count(*) FROM TIME_TimeTable WHERE DayPos = 2 AND LastEdited > '2025-03-11'"), "1");

    // To another day: the old day is renumbered, the row is appended to the new one.
    fields = insertFields("1", "15", "moved");
    fields[0].second = "Update";
    fields[1].second = "2025-03-11";
    fields.push_back({"OldDate", kDay});
    fields.push_back({"Position", "0"});
    fields.push_back({"RowID", "11"});
    post(fields);
    EXPECT_EQ(day(), "0|180|c|0\n1|480|b changed|0");
    EXPECT_EQ(day("member", "2025-03-11"), "1|75|moved|0");
}

TEST_F(TimeEntry, OnlyLeadersAndAdministratorsWorkOnAnotherActiveUsersRows)
{
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('gone', 'G', 'One', 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status) VALUES ('gone', 3, 0);");
    struct Case {
        const char* signer;
        const char* named;
        const char* owner;
    };
    const std::vector<Case> cases = {
        {"member", "leader", "member"},
        {"leader", "member", "member"},
        {"admin", "member", "member"},
        {"leader", "gone", "leader"},
        {"leader", "nobody", "leader"},
        {"member", "", "member"},
        {"member", "fifteen_letters", "member"},
    };
    for (const Case& c : cases) {
        db_.exec("DELETE FROM TIME_TimeTable; DELETE FROM QZ_LastProjects;");
        FormFields fields = insertFields("1", "0");
        fields.push_back({"UserName", c.named});
        std::string page = post(fields, env_.signIn(c.signer));
        EXPECT_EQ(db_.query("SELECT UserName FROM TIME_TimeTable"), c.owner) << c.signer << " naming " << c.named;
        EXPECT_EQ(between(page, "ROWS[").substr(0, 7), "1|1:00|") << c.signer << " naming " << c.named;
        // The recently used projects belong to whoever is signed in.
        EXPECT_EQ(db_.query("SELECT UserName FROM QZ_LastProjects"), c.signer);
    }
}

TEST_F(TimeEntry, RowsOnAnInvoiceAreNeitherChangedNorOfferedForChange)
{
    threeRows();
    db_.exec("UPDATE TIME_TimeTable SET InvoiceStatus = 3 WHERE DayPos = 1;"
             "UPDATE TIME_TimeTable SET InvoiceStatus = 7 WHERE DayPos = 3;");
    const std::string before = day();

    // A refusal, not a changed day: the row is there as the page showed it.
    std::string page = post(deleteFields("1", "11"));
    EXPECT_EQ(between(page, "ERR[").substr(0, std::string(kErrorText).size()), kErrorText);
    page = post(updateFields("1", "11", "x"));

    EXPECT_EQ(day(), before);
    EXPECT_EQ(between(page, "ERR[").substr(0, std::string(kErrorText).size()), kErrorText);
    const std::string rows = between(page, "ROWS[");
    EXPECT_NE(rows.find("1|1:00|1:0|a||;"), std::string::npos) << rows;
    EXPECT_NE(rows.find("3|3:00|3:0|c| width=170|<br>"), std::string::npos) << rows;
}

TEST_F(TimeEntry, RefusedRequestsChangeNothingAndShowTheErrorText)
{
    threeRows();
    db_.exec("INSERT INTO QZ_Project_Phase_Part (ProjectID, PhaseID, PartID, State) VALUES (2, 1, 4, 1);");
    const std::string before = day();
    struct Case {
        const char* what;
        FormFields changes;  // replace or add fields of a valid insert
        const char* message = kErrorText;
    };
    const std::vector<Case> cases = {
        {"impossible date", {{"RegDate", "2025-02-30"}}, kNoSuchDayText},
        {"malformed date", {{"RegDate", "10/03/2025"}}},
        {"date with SQL", {{"RegDate", "2025-03-10' OR '1'='1"}}},
        {"no date", {{"RegDate", ""}}},
        {"unknown project", {{"ProjectID", "999"}}},
        {"unknown activity", {{"PhaseID", "999"}}},
        {"negative part", {{"PartID", "-2"}}},
        {"part absent", {{"PartID", ""}}},
        {"unknown part", {{"PartID", "999"}}},
        {"part of another project", {{"PartID", "4"}}},
        {"unknown time type", {{"TimeType", "999"}}},
        {"negative time", {{"Hours", "-1"}}, kBadTimeText},
        {"negative hours that minutes would make up", {{"Hours", "-1"}, {"Minutes", "90"}}, kBadTimeText},
        {"negative minutes", {{"Hours", "2"}, {"Minutes", "-30"}}, kBadTimeText},
        {"longer than a day", {{"Hours", "24"}, {"Minutes", "1"}}, kBadTimeText},
        {"minutes beyond the day", {{"Hours", "0"}, {"Minutes", "1441"}}, kBadTimeText},
        {"overflowing time", {{"Hours", "2147483647"}, {"Minutes", "60"}}, kBadTimeText},
        {"hours beyond 32 bits", {{"Hours", "99999999999"}}, kBadTimeText},
        {"hours with an exponent", {{"Hours", "1e308"}}, kBadTimeText},
        {"hours not a number", {{"Hours", "NaN"}}, kBadTimeText},
        {"hours infinite", {{"Hours", "inf"}}, kBadTimeText},
        {"decimal minutes", {{"Minutes", "30.5"}}, kBadTimeText},
        {"no time (a cleared form sent again)", {{"Hours", "0"}, {"Minutes", "0"}}, kBadTimeText},
        {"no time, both fields empty", {{"Hours", ""}, {"Minutes", ""}}, kBadTimeText},
        {"update without old date", {{"Action", "Update"}, {"Position", "1"}, {"RowID", "11"}}},
        {"update with bad old date", {{"Action", "Update"}, {"Position", "1"}, {"RowID", "11"}, {"OldDate", "2025-3-10"}}},
        {"update without position", {{"Action", "Update"}, {"OldDate", kDay}, {"RowID", "11"}}},
        {"update without row id", {{"Action", "Update"}, {"OldDate", kDay}, {"Position", "1"}}},
        {"update to a part of another project",
         {{"Action", "Update"}, {"OldDate", kDay}, {"Position", "1"}, {"RowID", "11"}, {"PartID", "4"}}},
        {"delete with bad position", {{"Action", "Delete"}, {"OldDate", kDay}, {"Position", "abc"}, {"RowID", "11"}}},
        {"delete without row id", {{"Action", "Delete"}, {"OldDate", kDay}, {"Position", "1"}}},
        {"delete with row id 0", {{"Action", "Delete"}, {"OldDate", kDay}, {"Position", "1"}, {"RowID", "0"}}},
        {"delete with a row id of letters", {{"Action", "Delete"}, {"OldDate", kDay}, {"Position", "1"}, {"RowID", "1x"}}},
        {"delete with an overlong row id",
         {{"Action", "Delete"}, {"OldDate", kDay}, {"Position", "1"}, {"RowID", "9999999999999999999999"}}},
        {"delete with impossible old date", {{"Action", "Delete"}, {"OldDate", "2025-13-01"}, {"Position", "1"}, {"RowID", "11"}},
         kNoSuchDayText},
        // Another row's id, or another user's row at the position: the day has changed.
        {"delete with another row's id", {{"Action", "Delete"}, {"OldDate", kDay}, {"Position", "1"}, {"RowID", "12"}},
         kDayChangedText},
        {"update with another row's id",
         {{"Action", "Update"}, {"OldDate", kDay}, {"Position", "2"}, {"RowID", "11"}}, kDayChangedText},
    };
    for (const Case& c : cases) {
        FormFields fields = insertFields("1", "0");
        for (const auto& [name, value] : c.changes) {
            bool replaced = false;
            for (auto& f : fields)
                if (f.first == name) { f.second = value; replaced = true; }
            if (!replaced) fields.push_back({name, value});
        }
        std::string page = post(fields);
        EXPECT_EQ(day(), before) << c.what;
        EXPECT_EQ(between(page, "ERR[").substr(0, std::string(c.message).size()), c.message) << c.what << ": " << page;
    }
    EXPECT_EQ(db_.query("SELECT count(*) FROM TIME_TimeTable"), "3");
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_LastProjects"), "0");

    // A lower-case action is no action at all: no change and no message.
    FormFields lower = insertFields("1", "0");
    lower[0].second = "insert";
    EXPECT_EQ(between(post(lower), "ERR["), "");
    EXPECT_EQ(day(), before);
}

TEST_F(TimeEntry, UpdateWhoseInsertFailsKeepsTheOldRowAndItsDay)
{
    threeRows();
    db_.exec("ALTER TABLE TIME_TimeTable ADD CONSTRAINT refuse_marked CHECK (Comments IS NULL OR Comments <> 'refused');");
    const std::string before = day();
    std::string page = post(updateFields("1", "11", "refused"));

    EXPECT_EQ(day(), before);
    EXPECT_EQ(between(page, "ERR[").substr(0, std::string(kFailedText).size()), kFailedText) << page;
    EXPECT_NE(env_.sqlLog().find("INSERT INTO TIME_TimeTable"), std::string::npos) << env_.sqlLog();
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_LastProjects"), "0");
}

TEST_F(TimeEntry, PresentFieldChoosesThePage)
{
    struct Case {
        std::string query;
        std::string start;
    };
    const std::vector<Case> cases = {
        {"", "DEFAULT"},
        {"TimeFrame=1&Selection=1", "FRAME"},
        {"Selection=1&Registered=1", "SELECTION"},
        {"Selection=&Registered=1", "ERR["},
        {"Registered=1&RegDate=2025-02-30", "ERR[" + std::string(kNoSuchDayText)},
        {"Registered=1&RegDate=30.2.2025", "ERR[" + std::string(kErrorText)},
    };
    for (const Case& c : cases) {
        std::string page = cgiBody(env_.get("Time_Entry", c.query, member_).out);
        EXPECT_EQ(page.substr(0, c.start.size()), c.start) << c.query << ": " << page;
    }
}

TEST_F(TimeEntry, MinuteIntervalShapesTheTimeSelectors)
{
    struct Case {
        const char* setting;
        std::string minutes;
    };
    const std::string hours = [] {
        std::string s = "<select name=\"Hours\">\n";
        for (int h = 0; h <= 16; ++h) s += "<option value=\"" + std::to_string(h) + "\">" + std::to_string(h) + "</option>\n";
        return s + "</select>\n";
    }();
    auto options = [](std::vector<int> values) {
        std::string s = "<select name=\"Minutes\">\n";
        for (int m : values) s += "<option value=\"" + std::to_string(m) + "\">" + std::to_string(m) + "</option>\n";
        return s + "</select>\n";
    };
    const std::vector<Case> cases = {
        {"15", options({0, 15, 30, 45})},
        {"30", options({0, 30})},
        {"7", options({0, 7, 14, 21, 28, 35, 42, 49, 56})},
        {"45", options({0, 15, 30, 45})},
        {"abc", options({0, 15, 30, 45})},
    };
    for (const Case& c : cases) {
        db_.exec(std::string("UPDATE QZ_Settings SET SettingValue = '") + c.setting + "' WHERE SettingName = 'MinuteInterval';");
        std::string page = cgiBody(env_.get("Time_Entry", "Selection=1", member_).out);
        EXPECT_EQ(between(page, "H["), hours) << c.setting;
        EXPECT_EQ(between(page, "M["), c.minutes) << c.setting;
    }
    db_.exec("UPDATE QZ_Settings SET SettingValue = '1' WHERE SettingName = 'MinuteInterval';");
    std::string page = cgiBody(env_.get("Time_Entry", "Selection=1", member_).out);
    EXPECT_EQ(between(page, "H["), "<input type=\"text\" name=\"Hours\" value=\"\" size=\"3\" maxlength=\"3\">\n");
    EXPECT_EQ(between(page, "M["), "<input type=\"text\" name=\"Minutes\" value=\"\" size=\"3\" maxlength=\"3\">\n");
}

TEST_F(TimeEntry, FrameSetNameChoosesTheRowTemplate)
{
    threeRows();
    std::string sa = cgiBody(env_.get("Time_Entry", std::string("Registered=1&RegDate=") + kDay, member_).out);
    EXPECT_EQ(between(sa, "ROWS[").substr(0, 2), "1|");
    std::string qz = cgiBody(env_.get("Time_Entry", std::string("Registered=1&FrameSet=QZ&RegDate=") + kDay, member_).out);
    EXPECT_EQ(between(qz, "ROWS["), "QZ1;QZ2;QZ3;");
    EXPECT_EQ(between(cgiBody(env_.get("Time_Entry", "Selection=1", member_).out), "FS["), "SA");
}

TEST_F(TimeEntry, TypedTextsAreEscapedForWhereTheyStand)
{
    db_.exec("UPDATE QZ_Project SET Project_Title = 'Tom''s \"big\" </script> job' WHERE ProjectID = 1;");
    post(insertFields("1", "0", "<b>\"x\"&"));
    std::string page = cgiBody(env_.get("Time_Entry", std::string("Selection=1&Registered=1"), member_).out);
    EXPECT_EQ(between(page, "P["), "project[1] = new Project(1,\"Tom\\'s \\\"big\\\" \\x3C/script> job\",1)\n");
    page = cgiBody(env_.get("Time_Entry", std::string("Registered=1&RegDate=") + kDay, member_).out);
    EXPECT_NE(between(page, "ROWS[").find("|&lt;b&gt;&#34;x&#34;&amp;|"), std::string::npos) << page;
    EXPECT_EQ(day(), "1|60|<b>\"x\"&|0");
}

TEST_F(TimeEntry, ATitleThatOpensAnHtmlCommentStaysInsideItsScriptString)
{
    // "<!--<script>" inside a script element would make the rest of the page script text.
    db_.exec("UPDATE QZ_Project SET Project_Title = '<!--<script>' WHERE ProjectID = 1;");
    post(insertFields("1", "0"));
    const std::string page = cgiBody(env_.get("Time_Entry", "Selection=1", member_).out);
    EXPECT_EQ(between(page, "P["), "project[1] = new Project(1,\"\\x3C!--\\x3Cscript>\",1)\n");
}

TEST_F(TimeEntry, TheFrameSetCopiesTheDateIntoItsAddressesEncoded)
{
    ProgramEnv real(db_);  // the real templates
    const std::string cookie = real.signIn("member");
    std::string page = cgiBody(real.get("Time_Entry", "TimeFrame=1&FrameSet=SA&RegDate=2025-03-10", cookie).out);
    EXPECT_NE(page.find("src=\"Time_Entry.exe?Selection=1&amp;FrameSet=SA&amp;RegDate=2025-03-10\""), std::string::npos)
        << page;
    // A date that carries a field of its own stays one value in both frames.
    page = cgiBody(real.get("Time_Entry", "TimeFrame=1&FrameSet=SA&RegDate=x%26Action%3DDelete%22", cookie).out);
    EXPECT_NE(page.find("src=\"Time_Entry.exe?Selection=1&amp;FrameSet=SA&amp;RegDate=x%26Action%3DDelete%22\""),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("src=\"Time_Entry.exe?Registered=1&amp;FrameSet=SA&amp;RegDate=x%26Action%3DDelete%22\""),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("Action="), std::string::npos) << page;
}

TEST_F(TimeEntry, RowsWithAPartLinkToTheMaterialOfTheirPlace)
{
    writeFile(folder_ + "TimeTableRows_SA.htm", "<\"Position\">:<\"MaterialLink\">;");
    writeFile(folder_ + "TimeTableRows.htm", "<\"Position\">:<\"MaterialLink\">;");
    // Part 2 and part 0 (a row from before parts were registered) on the demo place.
    threeRows();
    db_.exec("UPDATE TIME_TimeTable SET PartID = 2 WHERE DayPos = 1;"
             "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, Quantity, RegDate) VALUES"
             " (1, 1, 1, 2, 'leader', 1, '2025-01-02'), (2, 1, 1, 2, 'member', 1, '2025-03-10'),"
             " (3, 1, 1, 3, 'member', 1, '2025-03-10');");
    std::string page = cgiBody(env_.get("Time_Entry", std::string("Registered=1&FrameSet=SA&RegDate=") + kDay, member_).out);
    // The rows come by part: the two without one first.
    EXPECT_EQ(between(page, "ROWS["),
              "2:;3:;1:<a class=\"material\" href=\"Time_Material.exe?ProjectID=1&amp;PhaseID=1&amp;PartID=2&amp;"
              "UserName=member&amp;FrameSet=SA&amp;RegDate=2025-03-10\" target=\"Page4\">Material (2)</a>;");

    // Another user's rows, named by a leader: the link names that user, escaped for the address.
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('a b&c\"', 'A', 'B', 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status) VALUES ('a b&c\"', 3, 1);"
             "UPDATE TIME_TimeTable SET UserName = 'a b&c\"' WHERE DayPos = 1;");
    page = cgiBody(env_.post("Time_Entry", {{"Registered", "1"}, {"FrameSet", "QZ"}, {"RegDate", kDay},
                                            {"UserName", "a b&c\""}},
                             env_.signIn("leader")).out);
    EXPECT_EQ(between(page, "ROWS["),
              "1:<a class=\"material\" href=\"Time_Material.exe?ProjectID=1&amp;PhaseID=1&amp;PartID=2&amp;"
              "UserName=a%20b%26c%22&amp;FrameSet=QZ&amp;RegDate=2025-03-10\" target=\"main\">Material (2)</a>;");
}

// Each row carries the material count of its place (project, activity and part, of every
// user); places without material count 0, and rows of one place share its count.
TEST_F(TimeEntry, EachRowCountsTheMaterialOfItsPlace)
{
    writeFile(folder_ + "TimeTable_Registered_SA.htm", "MAT[<\"Material\">]");
    std::string page = cgiBody(env_.get("Time_Entry", std::string("Registered=1&FrameSet=SA&RegDate=") + kDay, member_).out);
    EXPECT_EQ(between(page, "MAT["), "");

    threeRows();
    db_.exec("INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments,"
             " TimeTypeID, RowID) VALUES ('member', 4, '2025-03-10', 30, 1, 1, 2, 'd', 1, 14);"
             "UPDATE TIME_TimeTable SET PartID = 2 WHERE DayPos = 1;"
             "UPDATE TIME_TimeTable SET PartID = 3 WHERE DayPos = 3;"
             "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, Quantity, RegDate) VALUES"
             " (1, 1, 1, 2, 'leader', 1, '2025-01-02'), (2, 1, 1, 2, 'member', 1, '2025-03-10'),"
             " (3, 1, 1, 3, 'member', 1, '2025-03-10'), (4, 1, 2, 2, 'member', 1, '2025-03-10'),"
             " (5, 2, 1, 2, 'member', 1, '2025-03-10');");
    page = cgiBody(env_.get("Time_Entry", std::string("Registered=1&FrameSet=SA&RegDate=") + kDay, member_).out);
    // By part: the row without one, the two of part 2, then part 3.
    EXPECT_EQ(between(page, "MAT["), "material[0] = 0\nmaterial[1] = 2\nmaterial[2] = 2\nmaterial[3] = 1\n");
}

TEST_F(TimeEntry, ParallelDeletesOfTheShownRowDeleteItOnce)
{
    tenRows();
    const std::vector<std::string> pages = postAtOnce(std::vector<FormFields>(20, deleteFields("5", "105")));
    EXPECT_EQ(db_.query("SELECT string_agg(Comments, ',' ORDER BY DayPos) FROM TIME_TimeTable"),
              "r1,r2,r3,r4,r6,r7,r8,r9,r10");
    EXPECT_EQ(db_.query("SELECT string_agg(DayPos::text, ',' ORDER BY DayPos) FROM TIME_TimeTable"), "0,1,2,3,4,5,6,7,8");
    int unchanged = 0;
    for (const std::string& page : pages)
        if (between(page, "ERR[").starts_with(kDayChangedText)) ++unchanged;
    EXPECT_EQ(unchanged, 19);
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(TimeEntry, ParallelUpdatesOfOneRowReplaceItOnce)
{
    tenRows();
    std::vector<FormFields> posts;
    for (int i = 0; i < 10; ++i) posts.push_back(updateFields("2", "102", "new " + std::to_string(i)));
    postAtOnce(posts);
    EXPECT_EQ(db_.query("SELECT count(*) FROM TIME_TimeTable"), "10");
    EXPECT_EQ(db_.query("SELECT count(*) FROM TIME_TimeTable WHERE Comments LIKE 'new %'"), "1");
    EXPECT_EQ(db_.query("SELECT count(*) FROM TIME_TimeTable WHERE Comments = 'r2'"), "0");
    EXPECT_EQ(db_.query("SELECT count(DISTINCT DayPos) FROM TIME_TimeTable"), "10");
}

TEST_F(TimeEntry, TheSameDeleteTwiceDeletesOneRow)
{
    threeRows();
    post(deleteFields("1", "11"));
    const std::string page = post(deleteFields("1", "11"));
    EXPECT_EQ(day(), "0|120|b|0\n1|180|c|0");
    EXPECT_EQ(between(page, "ERR[").substr(0, std::string(kDayChangedText).size()), kDayChangedText);
    // The page shows the day as it is now, for the next choice.
    EXPECT_EQ(between(page, "ROWS[").substr(0, 2), "0|");
}

TEST_F(TimeEntry, RowsOnAnInvoiceKeepTheirPositionsWhenTheDayIsRenumbered)
{
    tenRows();
    db_.exec("UPDATE TIME_TimeTable SET InvoiceStatus = 3 WHERE DayPos IN (2, 4);"
             "UPDATE TIME_TimeTable SET InvoiceStatus = 6 WHERE DayPos = 9;");
    post(deleteFields("1", "101"));
    EXPECT_EQ(db_.query("SELECT string_agg(DayPos || ':' || Comments, ',' ORDER BY DayPos) FROM TIME_TimeTable"),
              "0:r3,1:r5,2:r2,3:r6,4:r4,5:r7,6:r8,7:r10,9:r9");
    // A new row goes after the last one.
    post(insertFields("1", "0", "new"));
    EXPECT_EQ(db_.query("SELECT DayPos FROM TIME_TimeTable WHERE Comments = 'new'"), "10");
}

TEST_F(TimeEntry, PartZeroRegistersARowWithoutAPartAndTheListNamesParts)
{
    writeFile(folder_ + "TimeTableRows_SA.htm", "<\"Position\">:<\"PartID\">:<\"PartTitle\">:<\"RowID\">;");
    FormFields fields = insertFields("1", "0", "no part");
    fields[4].second = "0";
    std::string page = post(fields);
    EXPECT_EQ(between(page, "ERR["), "");
    post(insertFields("2", "0", "part 2"));
    EXPECT_EQ(db_.query("SELECT DayPos || ':' || PartID || ':' || Comments FROM TIME_TimeTable ORDER BY DayPos"),
              "1:0:no part\n2:2:part 2");
    const std::string partName = db_.query("SELECT UK FROM QZ_Part WHERE PartID = 2");
    const std::string ids = db_.query("SELECT string_agg(RowID::text, ',' ORDER BY DayPos) FROM TIME_TimeTable");
    page = cgiBody(env_.get("Time_Entry", std::string("Registered=1&RegDate=") + kDay, member_).out);
    EXPECT_EQ(between(page, "ROWS["),
              "1:0::" + ids.substr(0, ids.find(',')) + ";2:2:" + partName + ":" + ids.substr(ids.find(',') + 1) + ";");
}

} // namespace
