// Each option list's exact output on a small fixture.
#include "request/options.h"

#include "request/pageout.h"

#include "page_services_db.h"

#include <functional>
#include <string>

namespace {

class OptionLists : public PageServicesDb {
protected:
    struct Case {
        const char* what;
        std::function<void()> arrange;  // the signed-in user, and anything else the case needs
        std::function<void(PageOutput&)> print;
        std::string expected;
    };

    void check(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            signIn("admin", 1, "UK");
            if (c.arrange) c.arrange();
            StringPage page;
            c.print(page);
            EXPECT_EQ(page.text, c.expected) << c.what;
        }
    }

    static std::function<void()> as(const char* user, int role, const char* language = "UK")
    {
        return [=] { signIn(user, role, language); };
    }
};

std::string line(int value, const std::string& label, bool selected = false)
{
    return "<option value=\"" + std::to_string(value) + "\"" + (selected ? " selected" : "") + ">" + label +
           "</option>\n";
}

std::string codeLine(const std::string& value, const std::string& label, bool selected = false)
{
    return "<option value=\"" + value + "\"" + (selected ? " selected" : "") + ">" + label + "</option>\n";
}

// The lists whose format has a blank before the selected mark.
std::string blankLine(int value, const std::string& label, bool selected = false)
{
    return "<option value=\"" + std::to_string(value) + "\" " + (selected ? " selected" : "") + ">" + label +
           "</option>\n";
}

std::string noBreakLine(int value, const std::string& label, bool selected = false)
{
    std::string l = line(value, label, selected);
    l.pop_back();
    return l;
}

TEST_F(OptionLists, ProjectOptions)
{
    keepTables({"QZ_Project", "QZ_LastProjects"});
    db_.exec("DELETE FROM QZ_Project; DELETE FROM QZ_LastProjects;"
             "INSERT INTO QZ_Project (ProjectID, Project_Title, State, ProjectGroup) VALUES"
             " (3, 'Bravo', 1, 1), (5, 'Alpha \"x\" & <b>', 2, 2), (7, 'Charlie and the big house', 3, 1),"
             " (9, 'Delta', 0, 1);"
             "INSERT INTO QZ_LastProjects VALUES ('admin', 7, '2024-01-02 08:00:00'), ('admin', 3, '2024-01-03 08:00:00'),"
             " ('leader', 5, '2024-01-03 08:00:00');");
    const std::string alpha = "Alpha &#34;x&#34; &amp; &lt;b&gt;";
    const std::string charlie = "Charlie and the big house";
    auto renameRecent = [] {
        DbStatement st("ALTER TABLE QZ_LastProjects RENAME TO t_moved");
        st.execute();
    };
    check({
        {"by number", nullptr, [](PageOutput& o) { printProjectOptions(0, 0, 0, 5, 0, o); },
         line(3, "3 - Bravo") + line(5, "5 - " + alpha, true) + line(7, "7 - " + charlie) + line(9, "9 - Delta")},
        {"open, by title", nullptr, [](PageOutput& o) { printProjectOptions(3, 0, 1, 0, 0, o); },
         line(5, alpha + " - 5") + line(3, "Bravo - 3")},
        {"unknown state code filters nothing", nullptr, [](PageOutput& o) { printProjectOptions(42, 0, 1, 0, 0, o); },
         line(5, alpha + " - 5") + line(3, "Bravo - 3") + line(7, charlie + " - 7") + line(9, "Delta - 9")},
        {"closed", nullptr, [](PageOutput& o) { printProjectOptions(5, 0, 0, 0, 0, o); }, line(7, "7 - " + charlie)},
        {"state 0, and above 0", nullptr,
         [](PageOutput& o) {
             printProjectOptions(1, 0, 0, 0, 0, o);
             printProjectOptions(2, 0, 0, 0, 0, o);
         },
         line(9, "9 - Delta") + line(3, "3 - Bravo") + line(5, "5 - " + alpha) + line(7, "7 - " + charlie)},
        {"group", nullptr, [](PageOutput& o) { printProjectOptions(0, 2, 0, 0, 0, o); }, line(5, "5 - " + alpha)},
        {"the cut takes the title", nullptr, [](PageOutput& o) { printProjectOptions(5, 0, 1, 0, 10, o); },
         line(7, "Charlie... - 7")},
        {"recent first, newest first, not again", nullptr, [](PageOutput& o) { printProjectOptions(0, 0, 2, 7, 0, o); },
         line(3, "Bravo - 3") + line(7, charlie + " - 7", true) + line(5, alpha + " - 5") + line(9, "Delta - 9")},
        {"a recent project that fails the filter is in neither part", nullptr,
         [](PageOutput& o) { printProjectOptions(3, 0, 2, 0, 0, o); }, line(3, "Bravo - 3") + line(5, alpha + " - 5")},
        {"the signed-in user's recent projects", as("leader", 2),
         [](PageOutput& o) { printProjectOptions(0, 0, 2, 0, 0, o); },
         line(5, alpha + " - 5") + line(3, "Bravo - 3") + line(7, charlie + " - 7") + line(9, "Delta - 9")},
        {"failed statements", renameRecent,
         [](PageOutput& o) { printProjectOptions(0, 0, 2, 0, 0, o); },
         "ERROR to select latest projectsERROR to select projects"},
    });
    db_.exec("ALTER TABLE t_moved RENAME TO QZ_LastProjects;");
    EXPECT_NE(sqlLog().find("QZ_LastProjects"), std::string::npos);
}

TEST_F(OptionLists, ResultUnitOptions)
{
    keepTables({"QZ_ResultUnit"});
    db_.exec("DELETE FROM QZ_ResultUnit WHERE ResultUnit <> '100';"
             "INSERT INTO QZ_ResultUnit VALUES ('abc', 'Small', 'Small \"a\"'), ('ABC', 'Stor', 'Big');");
    auto member = [] {
        signIn("member", 3, "UK");
        currentUser.ResultUnit = "100";
    };
    check({
        {"exact code", nullptr, [](PageOutput& o) { printResultUnitOptions("abc", 0, 1, o); },
         codeLine("100", "Head office") + codeLine("abc", "Small &#34;a&#34;", true) + codeLine("ABC", "Big")},
        {"own only", member, [](PageOutput& o) { printResultUnitOptions("100", 6, 1, o); },
         codeLine("100", "Hea...", true)},
        {"not own only", member, [](PageOutput& o) { printResultUnitOptions("", 0, 0, o); },
         codeLine("100", "Head office") + codeLine("abc", "Small &#34;a&#34;") + codeLine("ABC", "Big")},
    });
}

TEST_F(OptionLists, CustomerAndDelivererOptions)
{
    keepTables({"QZ_Customers", "QZ_Deliverers"});
    db_.exec("DELETE FROM QZ_Customers WHERE CustomerID <> 1; DELETE FROM QZ_Deliverers WHERE DelivID > 1;"
             "INSERT INTO QZ_Customers (CustomerID, Company) VALUES (2, 'Acme <Ltd>');"
             "INSERT INTO QZ_Deliverers (DelivID, DelivName) VALUES (2, 'Acme Supply');");
    check({
        {"customers by company", nullptr, [](PageOutput& o) { printCustomerOptions(1, 0, o); },
         line(2, "Acme &lt;Ltd&gt;") + line(1, "Exempelkunden AB", true)},
        {"customers cut", nullptr, [](PageOutput& o) { printCustomerOptions(0, 8, o); },
         line(2, "Acme ...") + line(1, "Exemp...")},
        {"suppliers above 0 by name", nullptr, [](PageOutput& o) { printDelivererOptions(2, 0, o); },
         line(2, "Acme Supply", true) + line(1, "Kontorsleverant\xF6ren AB")},
    });
}

TEST_F(OptionLists, ProjectTypeAndStatusOptionsHaveNoLineBreaks)
{
    keepTables({"QZ_Project_Type"});
    db_.exec("DELETE FROM QZ_Project_Type WHERE TypeID <> 1;"
             "INSERT INTO QZ_Project_Type (TypeID, SE, UK) VALUES (2, 'Underh\xE5ll', 'Maintenance');");
    check({
        {"types", nullptr, [](PageOutput& o) { printProjectTypeOptions(2, 0, o); },
         noBreakLine(1, "Development project") + noBreakLine(2, "Maintenance", true)},
        {"types cut", nullptr, [](PageOutput& o) { printProjectTypeOptions(0, 5, o); },
         noBreakLine(1, "De...") + noBreakLine(2, "Ma...")},
        {"states", nullptr, [](PageOutput& o) { printProjectStatusOptions(3, 0, o); },
         noBreakLine(1, "New") + noBreakLine(2, "In progress") + noBreakLine(3, "Closed", true)},
    });
}

TEST_F(OptionLists, UserAndLeaderOptions)
{
    keepTables({"VOR_Users", "QZ_Users", "QZ_UserCalendar"});
    db_.exec("DELETE FROM QZ_Users WHERE UserName IN ('old', 'quote');"
             "DELETE FROM VOR_Users WHERE UserName IN ('old', 'quote');"
             "INSERT INTO VOR_Users (UserName, User_FName, User_LName) VALUES ('old', 'Olle', 'Berg'),"
             " ('quote', 'Q', 'O''Hara');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status) VALUES ('old', 2, 0), ('quote', 2, 1);"
             "DELETE FROM QZ_UserCalendar WHERE UserName = 'old';"
             "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES ('2024-01-02', 'old', 480);");
    check({
        {"active users, case-insensitive choice", nullptr, [](PageOutput& o) { printUserOptions("MEMBER", 0, 0, o); },
         codeLine("admin", "Andersson, Alice") + codeLine("leader", "Larsson, Lars") +
             codeLine("member", "Martinsson, Maria", true) + codeLine("quote", "O&#39;Hara, Q")},
        {"with history", nullptr, [](PageOutput& o) { printUserOptions("old", 10, 1, o); },
         codeLine("admin", "Anderss...") + codeLine("old", "Berg, Olle", true) + codeLine("leader", "Larsson...") +
             codeLine("member", "Martins...") + codeLine("quote", "O&#39;Hara, Q")},
        {"leaders", nullptr, [](PageOutput& o) { printLeaderOptions("Leader", 0, 1, o); },
         codeLine("admin", "Andersson, Alice") + codeLine("leader", "Larsson, Lars", true) +
             codeLine("quote", "O&#39;Hara, Q")},
        {"own only for a leader", as("leader", 2), [](PageOutput& o) { printLeaderOptions("", 0, 1, o); },
         codeLine("leader", "Larsson, Lars")},
        {"not own only", as("leader", 2), [](PageOutput& o) { printLeaderOptions("", 0, 0, o); },
         codeLine("admin", "Andersson, Alice") + codeLine("leader", "Larsson, Lars") +
             codeLine("quote", "O&#39;Hara, Q")},
    });
}

TEST_F(OptionLists, RoleGroupAndCountryGroupOptionsHaveABlankBeforeTheMark)
{
    keepTables({"QZ_UserGroups"});
    db_.exec("DELETE FROM QZ_UserGroups WHERE UserGroupID <> 0;"
             "INSERT INTO QZ_UserGroups VALUES (1, 'F\xF6rs\xE4ljning', 'Sales');");
    auto member = [] {
        signIn("member", 3, "UK");
        currentUser.UserGroupID = 1;
    };
    check({
        {"roles, highest first", nullptr, [](PageOutput& o) { printUserRoleOptions(2, o); },
         blankLine(3, "Member") + blankLine(2, "Project leader", true) + blankLine(1, "Administrator")},
        {"roles in Swedish", as("admin", 1, "SE"), [](PageOutput& o) { printUserRoleOptions(0, o); },
         blankLine(3, "Medlem") + blankLine(2, "Projektledare") + blankLine(1, "Administrat\xF6r")},
        {"groups", nullptr, [](PageOutput& o) { printUserGroupOptions(0, 0, 1, o); },
         blankLine(0, "Staff", true) + blankLine(1, "Sales")},
        {"own group only", member, [](PageOutput& o) { printUserGroupOptions(1, 4, 1, o); },
         blankLine(1, "S...", true)},
        {"country groups", nullptr, [](PageOutput& o) { printCountryGroupOptions(1, 10, o); },
         blankLine(0, "Sweden") + blankLine(1, "Inside ...", true) + blankLine(2, "Outside...")},
    });
}

TEST_F(OptionLists, ActivityAndTimeTypeOptions)
{
    keepTables({"TIME_Activity", "QZ_TimeTypes"});
    db_.exec("DELETE FROM TIME_Activity WHERE ActivityID > 3;"
             "INSERT INTO TIME_Activity (ActivityID, State, SE, UK) VALUES (4, 0, 'Gammal', 'Old'),"
             " (5, 1, 'Utveckling', 'Development');"
             "UPDATE QZ_TimeTypes SET OrderBy = 0 WHERE TimeTypeID = 3;");
    check({
        {"activities by name, then id; deleted ones left out", nullptr,
         [](PageOutput& o) { printActivityOptions(5, 0, o); },
         line(1, "Development") + line(5, "Development", true) + line(2, "Meeting") + line(3, "Travel")},
        {"time types by OrderBy", nullptr, [](PageOutput& o) { printTimeTypeOptions(2, 6, o); },
         line(3, "Int...") + line(1, "Nor...") + line(2, "Ove...", true)},
    });
}

TEST_F(OptionLists, TimeDimensionOptions)
{
    keepTables({"QZ_TimeDimensions"});
    db_.exec("DELETE FROM QZ_TimeDimensions;"
             "INSERT INTO QZ_TimeDimensions (DimensionID, DimensionType, OrderBy, UKshort, TimeSA) VALUES"
             " (1, 1, 2, 'Working time', 1), (3, 2, 1, 'Working - planned', 1), (7, 4, 3, 'Planned % of working', 1),"
             " (8, 1, 4, 'Debitable', 0);");
    check({
        {"types 1 and 2", nullptr, [](PageOutput& o) { printTimeDimensionOptions(1, 3, o); },
         line(3, "Working - planned") + line(1, "Working time", true)},
        {"type 4", nullptr, [](PageOutput& o) { printTimeDimensionOptions(0, 4, o); }, line(7, "Planned % of working")},
        {"no bit: every listed dimension", nullptr, [](PageOutput& o) { printTimeDimensionOptions(0, 0, o); },
         line(3, "Working - planned") + line(1, "Working time") + line(7, "Planned % of working")},
    });
}

TEST_F(OptionLists, ReportOptions)
{
    keepTables({"QZ_MonthSheet"});
    db_.exec("DELETE FROM QZ_MonthSheet;"
             "INSERT INTO QZ_MonthSheet (ReportID, ReportTitle, ReportOwner, ReportCode) VALUES"
             " (1, 'Shared', 'leader', 2), (2, 'Mine \"x\"', 'member', 0), (3, 'Leaders', 'admin', 1),"
             " (4, 'Private', 'leader', 0);");
    check({
        {"a member", as("member", 3), [](PageOutput& o) { printReportOptions("QZ_MonthSheet", 2, 0, o); },
         "<option value=\"2\" selected>Mine &#34;x&#34; *</option>\n<option value=\"-1\">Shared </option>\n"},
        {"a leader", as("leader", 2), [](PageOutput& o) { printReportOptions("QZ_MonthSheet", 3, 4, o); },
         "<option value=\"-3\" selected>L... </option>\n<option value=\"4\">P... *</option>\n"
         "<option value=\"1\">S... *</option>\n"},
        {"a table not on the list", nullptr, [](PageOutput& o) { printReportOptions("QZ_Project", 0, 0, o); }, ""},
    });
    EXPECT_NE(sqlLog().find("options.cpp"), std::string::npos);
}

TEST_F(OptionLists, LanguageOptions)
{
    keepTables({"VOR_Languages"});
    db_.exec("DELETE FROM VOR_Languages WHERE LanguageID NOT IN ('SE', 'UK');"
             "INSERT INTO VOR_Languages (LanguageID, SE, UK, Language, Is_Active) VALUES"
             " ('DE', 'Tyska', 'German', 'Deutsch', 0), ('FR', 'Franska', 'French', 'Fran\xE7" "ais', NULL);");
    check({
        {"active ones, exact code", nullptr, [](PageOutput& o) { printLanguageOptions("uk", 0, o); },
         codeLine("SE", "Swedish") + codeLine("UK", "English")},
        {"chosen", as("admin", 1, "SE"), [](PageOutput& o) { printLanguageOptions("UK", 6, o); },
         codeLine("SE", "Sve...") + codeLine("UK", "Eng...", true)},
    });
}

TEST_F(OptionLists, PriceAndCostTypeOptionsSkipPhaseAndPartTypes)
{
    check({
        {"price types", nullptr, [](PageOutput& o) { printPriceTypeOptions(4, 0, o); },
         line(0, "Fixed price") + line(1, "Project rate") + line(4, "User rate", true) + line(5, "Activity rate")},
        {"cost types", nullptr, [](PageOutput& o) { printCostTypeOptions(2, 8, o); },
         line(0, "Fixed...") + line(1, "Proje...") + line(4, "User ...") + line(5, "Activ...")},
    });
}

} // namespace

// Lists read ahead in one statement print as each list reads alone: every shape of row, a
// list without rows, a name that is NULL or longer than its width, and a list asked twice
// (the second reads its own statement again, so a change between shows).
TEST_F(OptionLists, ListsReadAheadPrintAsReadAlone)
{
    keepTables({"QZ_Customers", "QZ_Deliverers", "QZ_CostType"});
    db_.exec("DELETE FROM QZ_Customers WHERE CustomerID <> 1; DELETE FROM QZ_Deliverers WHERE DelivID > 0;"
             "INSERT INTO QZ_Customers (CustomerID, Company) VALUES (2, NULL), (3, 'Acme <Ltd>');"
             "UPDATE QZ_CostType SET UK = NULL WHERE CostType = 1;");
    const std::vector<std::function<void(PageOutput&)>> lists = {
        [](PageOutput& o) { printLeaderOptions("leader", 0, 0, o); },
        [](PageOutput& o) { printCustomerOptions(3, 0, o); },
        [](PageOutput& o) { printDelivererOptions(0, 0, o); },  // no rows
        [](PageOutput& o) { printResultUnitOptions("100", 0, 0, o); },
        [](PageOutput& o) { printCostTypeOptions(1, 0, o); },
        [](PageOutput& o) { printReportOptions("QZ_MonthSheet", 0, 0, o); },
        [](PageOutput& o) {
            std::vector<IdTextRow> rows;
            readIdTextRows(SqlBuilder("SELECT StatusID, UK FROM QZ_Project_Status ORDER BY StatusID DESC"), 4, rows);
            for (const IdTextRow& row : rows) o.write(std::to_string(row.id) + "=" + row.text + ";");
        },
    };
    auto printAll = [&](PageOutput& out) {
        for (const auto& list : lists) list(out);
    };
    signIn("admin", 1, "UK");
    StringPage alone;
    printAll(alone);
    ASSERT_NE(alone.text.find("Acme &lt;Ltd&gt;"), std::string::npos);
    ASSERT_NE(alone.text.find("3=Clo;"), std::string::npos);

    readOptionListsAhead(printAll);
    StringPage ahead;
    printAll(ahead);
    EXPECT_EQ(ahead.text, alone.text);

    readOptionListsAhead(printAll);
    StringPage first;
    lists[1](first);
    db_.exec("UPDATE QZ_Customers SET Company = 'Renamed' WHERE CustomerID = 3");
    StringPage second;
    lists[1](second);
    EXPECT_NE(first.text.find("Acme &lt;Ltd&gt;"), std::string::npos);
    EXPECT_NE(second.text.find("Renamed"), std::string::npos);
    EXPECT_EQ(first.text.find("Renamed"), std::string::npos);
}

// When the statement that reads ahead fails, each list reads its own statement as before.
TEST_F(OptionLists, ListsReadAheadFallBackWhenTheStatementFails)
{
    keepTables({"QZ_Deliverers"});
    signIn("admin", 1, "UK");
    auto printTwo = [](PageOutput& o) {
        printProjectStatusOptions(2, 0, o);
        printDelivererOptions(0, 0, o);
    };
    StringPage alone;
    printTwo(alone);
    // The table goes away between noting and reading: the joined statement fails (logged) and
    // each list then prints what its own statement gives.
    readOptionListsAhead([&](PageOutput& o) {
        printTwo(o);
        DbStatement st("ALTER TABLE QZ_Deliverers RENAME TO t_moved");
        st.execute();
    });
    StringPage after;
    printTwo(after);
    db_.exec("ALTER TABLE t_moved RENAME TO QZ_Deliverers;");
    EXPECT_EQ(after.text, noBreakLine(1, "New") + noBreakLine(2, "In progress", true) + noBreakLine(3, "Closed"));
    EXPECT_NE(alone.text.find("Kontorsleverant"), std::string::npos);
}
