// The schema holds every table and view of the system with its key columns.
#include "testdb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

const char* const kTables[] = {
    "VOR_Users", "QZ_Users", "VOR_Users_UserSessions", "VOR_UserSessions", "VOR_MultiLingua",
    "VOR_Languages", "QZ_User_Roles", "QZ_Project_Status", "QZ_CostType", "QZ_PriceType",
    "QZ_CountryGroup", "QZ_TimeDimensions", "QZ_Settings", "QZ_LastProjects", "TIME_TimeTable",
    "TIME_Extra", "QZ_PlannedTime", "QZ_InvoiceBase_Header", "QZ_InvoiceBase_Line",
    "QZ_Invoice_Header", "QZ_Invoice_Line", "QZ_InvoiceInfo", "QZ_Invoice_Status", "QZ_ContoNumbers",
    "QZ_Project", "QZ_Project_Members", "QZ_Project_Phase", "QZ_Project_Phase_Part",
    "QZ_Project_Phase_Members", "QZ_Project_Phase_Part_Members", "QZ_Project_Type", "QZ_Phase",
    "QZ_Part", "QZ_Phase_ProjectType", "QZ_Phase_Part_ProjectType", "QZ_ProjectContacts",
    "QZ_MonthSheet", "TEMP_QZ_Users", "QZ_UserGroups", "QZ_UserHolidays", "QZ_UserCalendar",
    "QZ_DefaultTimes", "QZ_Holidays", "QZ_CountrySettings", "QZ_Report_TimeUse",
    "QZ_Report_TimePlan", "QZ_Customers", "QZ_Customer_Contacts", "QZ_Deliverers",
    "QZ_Deliverer_Contacts", "QZ_ArticlesAndServices", "TIME_Activity", "QZ_CompanyInfo",
    "QZ_ResultUnit", "QZ_TimeTypes", "vw_VOR_QZ_Users",
};

TEST(Schema, HoldsEveryTableAndView)
{
    testsupport::TestDatabase db;
    std::string names = db.query("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'");
    std::istringstream in(names);
    std::vector<std::string> present;
    for (std::string line; std::getline(in, line);) present.push_back(line);
    for (const char* t : kTables)
        EXPECT_NE(std::find(present.begin(), present.end(), lower(t)), present.end()) << t << " is missing";
}

// db/tables.txt: a table, a TAB and its key columns (comma-separated) per line.
TEST(Schema, TablesHaveTheirKeyColumnsAndKeys)
{
    testsupport::TestDatabase db;
    auto lines = [](const std::string& text) {
        std::set<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.insert(line);
        return out;
    };
    const std::set<std::string> columns =
        lines(db.query("SELECT table_name || '.' || column_name FROM information_schema.columns WHERE table_schema = 'public'"));
    const std::set<std::string> views =
        lines(db.query("SELECT table_name FROM information_schema.views WHERE table_schema = 'public'"));
    const std::set<std::string> keyed = lines(db.query(
        "SELECT DISTINCT table_name FROM information_schema.table_constraints "
        "WHERE table_schema = 'public' AND constraint_type IN ('PRIMARY KEY', 'UNIQUE')"));

    std::ifstream in(std::string(VOR_SOURCE_DIR) + "/db/tables.txt");
    ASSERT_TRUE(in) << "db/tables.txt missing";
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        auto tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        std::string table = lower(line.substr(0, tab));
        std::istringstream cols(line.substr(tab + 1));
        for (std::string col; std::getline(cols, col, ',');) {
            col.erase(std::remove_if(col.begin(), col.end(), [](unsigned char c) { return std::isspace(c); }), col.end());
            if (!col.empty()) {
                EXPECT_TRUE(columns.count(table + "." + lower(col))) << table << "." << col;
            }
        }
        if (!views.count(table)) {
            EXPECT_TRUE(keyed.count(table)) << table << " has no key";
        }
        ++checked;
    }
    EXPECT_GE(checked, static_cast<int>(std::size(kTables)));
}

TEST(Schema, TimeRowsCannotShareADayPosition)
{
    testsupport::TestDatabase db;
    std::string out;
    db.exec("DELETE FROM TIME_TimeTable WHERE UserName = 'member' AND RegDate = '2026-01-05'");
    std::string insert = "INSERT INTO TIME_TimeTable (UserName, RegDate, DayPos, RegTime, ProjectID, PhaseID, PartID, TimeTypeID) "
                         "VALUES ('member', '2026-01-05', 1, 60, 1, 1, 1, 1);";
    db.exec(insert);
    EXPECT_NE(testsupport::runPsql(db.name(), insert, out), 0) << "a second row at the same day position was stored";
}

} // namespace
