// Parallel posts of new rows, as many browsers send them at once, for every program that
// takes a new key as the largest plus one: each post is stored once, no key twice, no post
// lost, and no clash reaches the SQL error log as a failure.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using testsupport::CgiResult;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class NewKeysInParallel : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    // Sends `count` posts at once, post i with the fields of fields(i), each from its own
    // signed-in session of `user`.
    void postAtOnce(const std::string& program, const std::string& user, int count,
                    const std::function<FormFields(int)>& fields)
    {
        std::vector<std::string> cookies;
        for (int i = 0; i < count; ++i) cookies.push_back(env_.signIn(user));
        std::vector<CgiResult> results(static_cast<std::size_t>(count));
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                results[static_cast<std::size_t>(i)] =
                    env_.post(program, fields(i), cookies[static_cast<std::size_t>(i)]);
            });
        for (std::thread& t : threads) t.join();
        answers_.clear();
        for (const CgiResult& r : results) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            answers_[r.out.substr(0, r.out.find('\n'))]++;
        }
    }

    // The answers' first lines and how many of each, for a failure's message.
    std::string answers() const
    {
        std::string out;
        for (const auto& [line, n] : answers_) out += "\n  " + std::to_string(n) + " x " + line;
        return out;
    }

    // Each of the `count` marks "<prefix><i>" stands exactly once in `column` of `table`
    // (under `condition`), and the keys in `key` are all different.
    void expectEachOnce(const std::string& table, const std::string& column, const std::string& key,
                        const std::string& condition, const std::string& prefix, int count)
    {
        const std::vector<std::string> marks =
            lines(db_.query("SELECT " + column + " FROM " + table + " WHERE " + condition + " ORDER BY " + column));
        std::multiset<std::string> expected;
        for (int i = 0; i < count; ++i) expected.insert(prefix + std::to_string(i));
        EXPECT_EQ(std::multiset<std::string>(marks.begin(), marks.end()), expected) << table << answers();
        const std::vector<std::string> keys =
            lines(db_.query("SELECT " + key + " FROM " + table + " WHERE " + condition));
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << table << ": a key twice";
        EXPECT_EQ(env_.sqlLog(), "") << "a clash was logged as a failure";
    }

    // A registration on member's day of the demo project, its part 2 and activity 1.
    static FormFields timeRow(int i)
    {
        return {{"Action", "Insert"}, {"RegDate", "2025-03-10"}, {"ProjectID", "1"}, {"PhaseID", "1"},
                {"PartID", "2"},      {"TimeType", "1"},          {"Hours", "0"},     {"Minutes", "15"},
                {"Comments", "post " + std::to_string(i)}};
    }

    void timeRowsOnOneDay(int count)
    {
        postAtOnce("Time_Entry", "member", count, timeRow);
        expectEachOnce("TIME_TimeTable", "Comments", "DayPos", "UserName = 'member' AND RegDate = '2025-03-10'",
                       "post ", count);
    }

    testsupport::BurstGate burst_;
    TestDatabase db_;
    ProgramEnv env_{db_};
    std::map<std::string, int> answers_;
};

} // namespace

TEST_F(NewKeysInParallel, TimeRowsOnOneUsersDay)
{
    timeRowsOnOneDay(16);
}

TEST_F(NewKeysInParallel, TwentyTimeRowsOnOneDayAreAllStored)
{
    timeRowsOnOneDay(20);
}

TEST_F(NewKeysInParallel, SixtyFourTimeRowsOnOneDayAreAllStored)
{
    timeRowsOnOneDay(64);
    // The day is numbered without gaps: the positions are 1 to 64.
    EXPECT_EQ(db_.query("SELECT MIN(DayPos) || '-' || MAX(DayPos) FROM TIME_TimeTable WHERE UserName = 'member'"
                        " AND RegDate = '2025-03-10'"),
              "1-64");
}

TEST_F(NewKeysInParallel, MaterialRowsOnOnePlace)
{
    postAtOnce("Time_Material", "member", 16, [](int i) {
        return FormFields{{"Downer", "1"},      {"ProjectID", "1"},     {"PhaseID", "1"},
                          {"PartID", "1"},      {"Action", "SaveRow"},  {"MKey", "-1"},
                          {"Article", "0"},     {"Deliverer", "0"},     {"Quantity", "1"},
                          {"Price", "2"},       {"RegDate", "2025-03-04"},
                          {"OtherArticle", "item " + std::to_string(i)}};
    });
    expectEachOnce("TIME_Extra", "Article", "MKey", "UserName = 'member'", "item ", 16);
}

TEST_F(NewKeysInParallel, NewProjects)
{
    const std::string before = db_.query("SELECT COUNT(*) FROM QZ_Project");
    postAtOnce("QZ_ProjectCard", "leader", 16, [](int i) {
        return FormFields{{"Action", "saveProject"}, {"ProjectID", "0"},         {"Project_Title", "shop " + std::to_string(i)},
                          {"PLeader", "leader"},     {"StartDate", "2025-01-01"}, {"ReadyDate", "2025-12-31"},
                          {"Status", "1"},           {"ProjectType", "1"},       {"Customer", "1"},
                          {"ResultUnit", "100"},     {"CostType", "4"},          {"PriceType", "5"},
                          {"DescLang", "SE"},        {"PMember", "member"}};
    });
    expectEachOnce("QZ_Project", "Project_Title", "ProjectID", "Project_Title LIKE 'shop %'", "shop ", 16);
    // Each project got its own structure and members, none another's.
    EXPECT_EQ(db_.query("SELECT COUNT(*) FROM QZ_Project_Members m, QZ_Project p WHERE m.ProjectID = p.ProjectID"
                        " AND p.Project_Title LIKE 'shop %' AND m.UserName = 'member'"),
              "16");
    EXPECT_EQ(db_.query("SELECT COUNT(DISTINCT ProjectID) FROM QZ_Project_Phase_Part_Members WHERE ProjectID IN"
                        " (SELECT ProjectID FROM QZ_Project WHERE Project_Title LIKE 'shop %')"),
              "16");
}

TEST_F(NewKeysInParallel, NewProjectsFromTheFinder)
{
    postAtOnce("Time_ProjectFinder", "leader", 16, [](int i) {
        return FormFields{{"Action", "saveProject"},
                          {"ProjectID", "0"},
                          {"Project_Title", "road " + std::to_string(i)},
                          {"ProjectLeader_UserName", "leader"},
                          {"ProjectStart", "2025-01-01"},
                          {"ProjectEnd", "2025-12-31"},
                          {"State", "1"},
                          {"CustomerID", "1"},
                          {"ResultUnit", "100"},
                          {"CostType", "4"},
                          {"PriceType", "5"},
                          {"PlannedTime", "1:00"}};
    });
    expectEachOnce("QZ_Project", "Project_Title", "ProjectID", "Project_Title LIKE 'road %'", "road ", 16);
    // Each project got its own planned time.
    EXPECT_EQ(db_.query("SELECT COUNT(DISTINCT t.ProjectID) FROM QZ_PlannedTime t, QZ_Project p"
                        " WHERE t.ProjectID = p.ProjectID AND p.Project_Title LIKE 'road %'"),
              "16");
}

TEST_F(NewKeysInParallel, StructureStoreRecords)
{
    const std::string page = "QZ_StructureStore.exe?Page=Types";
    postAtOnce("QZ_StructureStore", "admin", 16, [&](int i) {
        return FormFields{{"Source", "QZ_Admin_Phases"}, {"PhaseID", "0"},  {"ProjectType", "0"},
                          {"PhaseName", "phase " + std::to_string(i)}, {"TargetLocation", page}};
    });
    expectEachOnce("QZ_Phase", "UK", "PhaseID", "UK LIKE 'phase %'", "phase ", 16);

    postAtOnce("QZ_StructureStore", "admin", 16, [&](int i) {
        return FormFields{{"Source", "QZ_Admin_Parts"}, {"PhaseID", "1"}, {"PartID", "0"},
                          {"PartName", "part " + std::to_string(i)}, {"TargetLocation", page}};
    });
    expectEachOnce("QZ_Part", "UK", "PartID", "UK LIKE 'part %'", "part ", 16);

    postAtOnce("QZ_StructureStore", "admin", 16, [&](int i) {
        return FormFields{{"Source", "QZ_Admin_ProjectTypes"}, {"ProjectTypeID", "0"},
                          {"ProjectTypeName", "type " + std::to_string(i)}, {"TargetLocation", page}};
    });
    expectEachOnce("QZ_Project_Type", "UK", "TypeID", "UK LIKE 'type %'", "type ", 16);
}

TEST_F(NewKeysInParallel, Activities)
{
    postAtOnce("Time_TaskTypes", "admin", 16, [](int i) {
        return FormFields{{"SaveNew", "Save"}, {"ActivityID", "0"}, {"ActivityName", "activity " + std::to_string(i)}};
    });
    expectEachOnce("TIME_Activity", "UK", "ActivityID", "UK LIKE 'activity %'", "activity ", 16);
    EXPECT_EQ(db_.query("SELECT count(*) FROM TIME_Activity WHERE SE LIKE 'activity %'"), "16");
}

TEST_F(NewKeysInParallel, MonthlyReportDefinitions)
{
    postAtOnce("QZ_MonthSheet", "leader", 16, [](int i) {
        return FormFields{{"Action", "saveReport"}, {"ReportID", "0"}, {"UserName", "X"},
                          {"ReportTitle", "month " + std::to_string(i)}};
    });
    expectEachOnce("QZ_MonthSheet", "ReportTitle", "ReportID", "ReportTitle LIKE 'month %'", "month ", 16);
}

TEST_F(NewKeysInParallel, NewTimeTypes)
{
    postAtOnce("QZ_FirmSetup", "admin", 16, [](int i) {
        return FormFields{{"Action", "saveTimeType"}, {"TimeTypeID", "-1"}, {"TimeName#UK", "type " + std::to_string(i)}};
    });
    expectEachOnce("QZ_TimeTypes", "UK", "TimeTypeID", "UK LIKE 'type %'", "type ", 16);
    // Each new type is also the next in the display order.
    EXPECT_EQ(db_.query("SELECT COUNT(DISTINCT OrderBy) FROM QZ_TimeTypes"), db_.query("SELECT COUNT(*) FROM QZ_TimeTypes"));
}

// The invoicing program takes numbers (as its one statement does) while administrators save
// the numbering page, some from a page shown long before: no number is handed out twice.
TEST_F(NewKeysInParallel, NumbersTakenWhileTheNumberingIsSavedAreNeverShared)
{
    std::vector<std::string> cookies;
    for (int i = 0; i < 8; ++i) cookies.push_back(env_.signIn("admin"));
    std::vector<std::vector<std::string>> taken(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            for (int n = 0; n < 6; ++n)
                taken[static_cast<std::size_t>(i)].push_back(db_.query(
                    "UPDATE QZ_InvoiceInfo SET LastInvoiceNumber = LastInvoiceNumber + 1 RETURNING LastInvoiceNumber"));
        });
        threads.emplace_back([&, i] {
            const std::string next = i % 2 == 0 ? "5" : std::to_string(10 + 3 * i);
            const CgiResult r = env_.post("QZ_FirmSetup",
                                          {{"Action", "saveInvoices"}, {"InvoiceSuffix", next}, {"BaseSuffix", "1"},
                                           {"JournalSuffix", "1"}},
                                          cookies[static_cast<std::size_t>(i)]);
            EXPECT_EQ(r.exitCode, 0) << r.err;
        });
    }
    for (std::thread& t : threads) t.join();
    std::set<std::string> numbers;
    std::size_t count = 0;
    for (const std::vector<std::string>& list : taken) {
        numbers.insert(list.begin(), list.end());
        count += list.size();
    }
    EXPECT_EQ(numbers.size(), count) << "a number was given twice";
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(NewKeysInParallel, Articles)
{
    postAtOnce("QZ_CatalogAdmin", "admin", 16, [](int i) {
        return FormFields{{"Action", "saveArticle"}, {"ArtID", "0"}, {"ArticleName", "art " + std::to_string(i)}};
    });
    expectEachOnce("QZ_ArticlesAndServices", "UK", "ArtID", "UK LIKE 'art %'", "art ", 16);
}

TEST_F(NewKeysInParallel, CustomersAndTheirContacts)
{
    postAtOnce("QZ_ClientRegistry", "admin", 16, [](int i) {
        return FormFields{{"Action", "SaveCustomer"}, {"CustomerID", "0"}, {"Company", "firm " + std::to_string(i)}};
    });
    expectEachOnce("QZ_Customers", "Company", "CustomerID", "Company LIKE 'firm %'", "firm ", 16);
    postAtOnce("QZ_ClientRegistry", "admin", 16, [](int i) {
        return FormFields{{"Action", "SaveContact"}, {"CustomerID", "1"}, {"ContactID", "0"},
                          {"LName", "person " + std::to_string(i)}};
    });
    expectEachOnce("QZ_Customer_Contacts", "LName", "ContactID", "CustomerID = 1 AND LName LIKE 'person %'", "person ", 16);
}

TEST_F(NewKeysInParallel, SuppliersAndTheirContacts)
{
    postAtOnce("QZ_SupplierRegistry", "admin", 16, [](int i) {
        return FormFields{{"Action", "SaveDeliverer"}, {"DelivID", "0"}, {"Company", "shop " + std::to_string(i)}};
    });
    expectEachOnce("QZ_Deliverers", "DelivName", "DelivID", "DelivName LIKE 'shop %'", "shop ", 16);
    postAtOnce("QZ_SupplierRegistry", "admin", 16, [](int i) {
        return FormFields{{"Action", "SaveContact"}, {"DelivID", "1"}, {"ContactID", "0"},
                          {"LName", "seller " + std::to_string(i)}};
    });
    expectEachOnce("QZ_Deliverer_Contacts", "LName", "ContactID", "DelivID = 1 AND LName LIKE 'seller %'", "seller ", 16);
}

TEST_F(NewKeysInParallel, InvoiceBaseNumbers)
{
    // Invoice numbers come from a counter, not from the largest key: 32 bases at once, each of
    // its own registration (part i), get the numbers 1 to 32, each once.
    db_.exec("INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID)"
             " SELECT 'leader', i, current_date, 60, 1, 1, i, 1 FROM generate_series(0, 31) AS i;");
    postAtOnce("QZ_Invoice", "leader", 32, [](int i) {
        return FormFields{{"Code", "1"},     {"Template", "InvoiceBase_Result.htm"}, {"Project", "1"},
                          {"Customer", "1"}, {"PriceType", "5"}, {"CountryGroup", "0"}, {"ResultUnit", "100"},
                          {"Phase", "1"},    {"Part", std::to_string(i)}};
    });
    EXPECT_EQ(db_.query("SELECT count(*) || '|' || count(DISTINCT InvoiceBaseNumber) || '|' || min(InvoiceBaseNumber)"
                        " || '|' || max(InvoiceBaseNumber) FROM QZ_InvoiceBase_Header"),
              "32|32|1|32");
    // Each base has its own total line.
    EXPECT_EQ(db_.query("SELECT count(DISTINCT InvoiceBaseNumber) FROM QZ_InvoiceBase_Line WHERE LineType = 10"), "32");
    EXPECT_EQ(db_.query("SELECT LastBaseNumber FROM QZ_InvoiceInfo"), "32");
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(NewKeysInParallel, HolidaysGroupsAndPublicHolidays)
{
    postAtOnce("QZ_StaffDays", "member", 16, [](int i) {
        return FormFields{{"Action", "saveHoliday"}, {"UserHolidayID", "0"}, {"HolidayFrom", "2031-03-03"},
                          {"HolidayTo", "2031-03-04"}, {"UserText", "off " + std::to_string(i)}};
    });
    expectEachOnce("QZ_UserHolidays", "UserText", "UserHolidayID", "UserText LIKE 'off %'", "off ", 16);
    postAtOnce("QZ_TeamAdmin", "admin", 16, [](int i) {
        return FormFields{{"Action", "saveUserGroup"}, {"UserGroupID", "-1"}, {"UserGroup#UK", "team " + std::to_string(i)}};
    });
    expectEachOnce("QZ_UserGroups", "UK", "UserGroupID", "UK LIKE 'team %'", "team ", 16);
    postAtOnce("QZ_HolidayPlan", "admin", 16, [](int i) {
        return FormFields{{"Action", "saveHoliday"}, {"HolidayID", "0"}, {"HolyDate", "2031-05-01"},
                          {"HolyName#UK", "day " + std::to_string(i)}};
    });
    expectEachOnce("QZ_Holidays", "UK", "HolidayID", "UK LIKE 'day %'", "day ", 16);
}

// Not new keys, but the same meeting: everyone's month filled by several administrators at
// once, each fill deleting the month and inserting it again. Each waits for the one before,
// so none fails on the other's new rows, and the month is what one fill alone makes.
TEST_F(NewKeysInParallel, MonthFillsOfOneMonthAtOnce)
{
    const FormFields fill{{"Action", "insertDefault"}, {"UserName", "X"}, {"UserGroupID", "-1"},
                          {"Year", "2031"},            {"Month", "3"}};
    const std::string month = "SELECT string_agg(UserName || ' ' || RegDate || ' ' || WorkingTime, ',' ORDER BY"
                              " UserName, RegDate) FROM QZ_UserCalendar WHERE RegDate BETWEEN '2031-03-01' AND"
                              " '2031-03-31'";
    std::vector<std::string> pages(12);
    std::vector<std::string> cookies;
    for (std::size_t i = 0; i < pages.size(); ++i) cookies.push_back(env_.signIn("admin"));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < pages.size(); ++i)
        threads.emplace_back([&, i] { pages[i] = env_.post("QZ_StaffDays", fill, cookies[i]).out; });
    for (std::thread& t : threads) t.join();
    for (const std::string& page : pages) EXPECT_EQ(page.find("alert("), std::string::npos) << page;
    EXPECT_EQ(env_.sqlLog(), "") << "a fill failed on another's rows";
    const std::string together = db_.query(month);
    EXPECT_NE(together, "");
    env_.post("QZ_StaffDays", fill, cookies[0]);
    EXPECT_EQ(db_.query(month), together);
}
