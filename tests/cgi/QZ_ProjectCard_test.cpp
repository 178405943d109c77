// QZ_ProjectCard run as the web server runs it: creating a project from a type, changing it as
// its leader or as someone who may not, failed saves that leave nothing behind, the project
// type's description and the price pages.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kFailed =
    "The change was not saved: a value is not valid or the change is not allowed.";
const std::string kDbFailed =
    "A database error occurred and the change was not saved. Please try again, and report the error if it persists.";
const std::string kAccess =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ProjectCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        // Part 3 of the demo type is deactivated in the catalogue: a new project leaves it out.
        db_.exec("UPDATE QZ_Part SET State = 0 WHERE PartID = 3;"
                 "UPDATE QZ_Phase SET SEPhase_Description = 'Krav', UKPhase_Description = 'Requirements'"
                 " WHERE PhaseID = 1;");
    }

    // The head form of a new project of the demo type, as the create page posts it.
    static FormFields newProject(const std::string& title)
    {
        return {{"Action", "saveProject"}, {"ProjectID", "0"},      {"Project_Title", title},
                {"PLeader", "leader"},     {"StartDate", "2025-01-01"}, {"ReadyDate", "2025-12-31"},
                {"Status", "1"},           {"ProjectType", "1"},    {"Customer", "1"},
                {"ResultUnit", "100"},     {"CostType", "4"},       {"PriceType", "5"},
                {"ProjectGroup", "2"},     {"DescLang", "SE"},      {"Description", "Ny butik"},
                {"ProjectID2", "X-2"},     {"OrderNumber", "O-2"},  {"PMember", "member"},
                {"PMember", "admin"},      {"PMember", "member"}};
    }

    std::string post(const std::string& user, const FormFields& fields)
    {
        CgiResult r = env_.post("QZ_ProjectCard", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    std::string get(const std::string& user, const std::string& query)
    {
        CgiResult r = env_.get("QZ_ProjectCard", query, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    std::string q(const std::string& sql) { return db_.query(sql); }
    std::string projects() { return q("SELECT ProjectID FROM QZ_Project ORDER BY ProjectID"); }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(ProjectCard, CreatingFromATypeCopiesItsActivePhasesAndParts)
{
    const std::string page = post("admin", newProject("New shop"));
    EXPECT_TRUE(contains(page, "<h1>Project card 2</h1>")) << page;
    EXPECT_FALSE(contains(page, kFailed));

    EXPECT_EQ(q("SELECT Project_Title, ProjectLeader_UserName, ProjectStart, ProjectEnd, State, ProjectType, CustomerID,"
                " Description, DescLanguage, ResultUnit, CostType, PriceType, ProjectGroup, ProjectID2, OrderNumber,"
                " NoOfPayments FROM QZ_Project WHERE ProjectID = 2"),
              "New shop|leader|2025-01-01|2025-12-31|1|1|1|Ny butik|SE|100|4|5|2|X-2|O-2|1");
    EXPECT_EQ(q("SELECT PhaseID, State, PhaseDescription, Responsible_UserName, Phase_Order, StartDate, EndDate"
                " FROM QZ_Project_Phase WHERE ProjectID = 2 ORDER BY PhaseID"),
              "1|1|Krav|leader|1|2025-01-01|2025-12-31\n2|1|Utveckling och leverans|leader|2|2025-01-01|2025-12-31");
    EXPECT_EQ(q("SELECT PhaseID, PartID, PartDescription, Part_Order FROM QZ_Project_Phase_Part WHERE ProjectID = 2"
                " ORDER BY PhaseID, PartID"),
              "1|1|Kravanalys med kunden|1\n2|2|Programmering|1");
    // The posted members once each; the leader only as a member of the phases and parts,
    // which the posted members join too, with the project's period.
    EXPECT_EQ(q("SELECT UserName FROM QZ_Project_Members WHERE ProjectID = 2 ORDER BY UserName"), "admin\nmember");
    EXPECT_EQ(q("SELECT PhaseID, UserName FROM QZ_Project_Phase_Members WHERE ProjectID = 2 ORDER BY PhaseID, UserName"),
              "1|admin\n1|leader\n1|member\n2|admin\n2|leader\n2|member");
    EXPECT_EQ(q("SELECT PhaseID, PartID, UserName, StartDate, EndDate FROM QZ_Project_Phase_Part_Members"
                " WHERE ProjectID = 2 ORDER BY PhaseID, PartID, UserName"),
              "1|1|admin|2025-01-01|2025-12-31\n1|1|leader|2025-01-01|2025-12-31\n1|1|member|2025-01-01|2025-12-31\n"
              "2|2|admin|2025-01-01|2025-12-31\n2|2|leader|2025-01-01|2025-12-31\n2|2|member|2025-01-01|2025-12-31");
    EXPECT_EQ(q("SELECT UserName, ProjectID FROM QZ_LastProjects"), "admin|2");
}

TEST_F(ProjectCard, ALeaderCreatesAndMayChangeHisProject)
{
    FormFields fields = newProject("Leader's own");
    post("leader", fields);
    ASSERT_EQ(projects(), "1\n2");

    for (auto& [name, value] : fields) {
        if (name == "ProjectID") value = "2";
        if (name == "Project_Title") value = "Renamed";
    }
    const std::string page = post("leader", fields);
    EXPECT_FALSE(contains(page, kFailed));
    EXPECT_TRUE(contains(page, "value=\"Renamed\""));
    EXPECT_EQ(q("SELECT Project_Title FROM QZ_Project WHERE ProjectID = 2"), "Renamed");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Project_Members WHERE ProjectID = 2"), "3") << "the leader joins the members";
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Project_Phase WHERE ProjectID = 2"), "2") << "no second copy of the type";
}

TEST_F(ProjectCard, OthersCannotChangeAProject)
{
    // Project 1 is led by leader.
    const std::string before = q("SELECT * FROM QZ_Project WHERE ProjectID = 1");
    FormFields change = newProject("Taken over");
    for (auto& [name, value] : change)
        if (name == "ProjectID") value = "1";
    change.emplace_back("NewResponsibleAll", "1");

    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('lena', 'Lena', 'Lind', 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, ResultUnit) VALUES ('lena', 2, 1, '100');");
    // A leader of other projects gets the create page, which starts from id 0 so that
    // submitting it changes nothing; a member, who creates no projects, the access text alone.
    for (const std::string user : {"lena", "member"}) {
        const std::string page = post(user, change);
        EXPECT_TRUE(contains(page, kAccess)) << user;
        EXPECT_EQ(contains(page, "<h1>New project</h1>"), user == "lena") << user;
        EXPECT_EQ(contains(page, "name=\"ProjectID\" value=\"0\""), user == "lena") << user;
        EXPECT_EQ(contains(page, "reloadUpperFrame(1)"), user == "lena") << user;
        EXPECT_EQ(q("SELECT * FROM QZ_Project WHERE ProjectID = 1"), before) << user;
    }
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Project_Phase WHERE ProjectID = 1 AND Responsible_UserName <> 'leader'"), "0");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_LastProjects"), "0");

    // Viewing as someone else gives the create page, as the leader the card.
    EXPECT_TRUE(contains(get("lena", "ProjectID=1"), "<h1>New project</h1>"));
    EXPECT_TRUE(contains(get("leader", "ProjectID=1"), "<h1>Project card 1</h1>"));
    EXPECT_TRUE(contains(get("admin", "ProjectID=1"), "<h1>Project card 1</h1>"));
}

TEST_F(ProjectCard, AMemberCannotCreateAProject)
{
    const std::string page = post("member", newProject("Not mine to make"));
    EXPECT_EQ(page, testsupport::accessTextAlonePage(kAccess));
    EXPECT_EQ(get("member", ""), testsupport::accessTextAlonePage(kAccess));
    EXPECT_EQ(projects(), "1");
}

TEST_F(ProjectCard, AnInvalidHeadChangesNothing)
{
    struct Case {
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"StartDate", "2025-02-30"}, {"ReadyDate", "2025-12-31' OR '1'='1"}, {"ReadyDate", ""},
        {"Customer", "99"},          {"Status", "7"},                       {"ResultUnit", "none"},
        {"PLeader", "member"},       {"PLeader", "nobody"},                 {"CostType", "9"},
        {"ProjectType", "42"},
    };
    for (const Case& c : cases) {
        FormFields fields = newProject("Invalid");
        for (auto& [name, value] : fields)
            if (name == c.field) value = c.value;
        const std::string page = post("admin", fields);
        EXPECT_TRUE(contains(page, kFailed)) << c.field << "=" << c.value;
        EXPECT_TRUE(contains(page, "<h1>New project</h1>")) << c.field;
    }
    EXPECT_EQ(projects(), "1");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Project_Members WHERE ProjectID <> 1"), "0");
}

TEST_F(ProjectCard, AFailedCreateLeavesNoHalfMadeProject)
{
    // A language whose catalogue columns are missing: the copy of the phases fails after the
    // head row was written.
    db_.exec("INSERT INTO VOR_Languages (LanguageID, SE, UK, Language, Is_Default, Is_Active)"
             " VALUES ('DE', 'Tyska', 'German', 'Deutsch', 0, 1);");
    FormFields fields = newProject("Half made");
    for (auto& [name, value] : fields)
        if (name == "DescLang") value = "DE";
    const std::string page = post("admin", fields);
    EXPECT_TRUE(contains(page, kDbFailed));
    EXPECT_FALSE(contains(page, kFailed));
    EXPECT_TRUE(contains(page, "<h1>New project</h1>"));
    EXPECT_EQ(projects(), "1");
    for (const char* table : {"QZ_Project_Members", "QZ_Project_Phase", "QZ_Project_Phase_Part",
                              "QZ_Project_Phase_Members", "QZ_Project_Phase_Part_Members"})
        EXPECT_EQ(q(std::string("SELECT COUNT(*) FROM ") + table + " WHERE ProjectID <> 1"), "0") << table;
    EXPECT_TRUE(contains(env_.sqlLog(), "DEPhase_Description"));
}

TEST_F(ProjectCard, ADescriptionLanguageThatIsNoLanguageFallsBackToTheDefault)
{
    FormFields fields = newProject("Odd language");
    for (auto& [name, value] : fields)
        if (name == "DescLang") value = "UKPhase_Description,b.SE";
    post("admin", fields);
    EXPECT_EQ(q("SELECT DescLanguage FROM QZ_Project WHERE ProjectID = 2"), "UK");
    EXPECT_EQ(q("SELECT PhaseDescription FROM QZ_Project_Phase WHERE ProjectID = 2 AND PhaseID = 1"), "Requirements");
}

TEST_F(ProjectCard, ANewLeaderForAllPhasesAndParts)
{
    FormFields change = newProject("Web shop");
    for (auto& [name, value] : change) {
        if (name == "ProjectID") value = "1";
        if (name == "PLeader") value = "admin";
    }
    change.emplace_back("NewResponsibleAll", "1");
    post("leader", change);
    EXPECT_EQ(q("SELECT DISTINCT Responsible_UserName FROM QZ_Project_Phase_Part WHERE ProjectID = 1"), "admin");
    // admin was a member of every part already: nothing doubled, nothing lost.
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Project_Phase_Part_Members WHERE ProjectID = 1 AND UserName = 'admin'"), "3");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Project_Phase_Members WHERE ProjectID = 1 AND UserName = 'admin'"), "2");
}

TEST_F(ProjectCard, APageForAProjectThatIsNotThereIsTheWrongPage)
{
    EXPECT_TRUE(contains(get("admin", "ProjectID=404"), "The page cannot be shown"));
    EXPECT_TRUE(contains(get("admin", "ProjectID=404&Price=1&PriceType=0"), "The page cannot be shown"));
    // A project whose customer is gone is dropped by the loader's joins.
    db_.exec("UPDATE QZ_Project SET CustomerID = 77 WHERE ProjectID = 1");
    EXPECT_TRUE(contains(get("admin", "ProjectID=1"), "The page cannot be shown"));
}

// The card reads the description with the period of the phases; a description longer than
// the head form saves is read whole all the same.
TEST_F(ProjectCard, TheCardShowsTheWholeDescriptionAndThePeriodOfThePhases)
{
    const std::string today = q("SELECT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD')");
    struct Case {
        const char* description;  // SQL of the stored description
        std::string shown;
        bool phases;              // dated phases, or none
        std::string period;
    } cases[] = {
        {"NULL", "", true, "2025-02-01 &ndash; 2025-11-30"},
        {"''", "", false, today + " &ndash; " + today},
        {"repeat('d', 4999)", std::string(4999, 'd'), true, "2025-02-01 &ndash; 2025-11-30"},
        {"repeat('e', 6000) || 'f'", std::string(6000, 'e') + "f", false, today + " &ndash; " + today},
    };
    db_.exec("UPDATE QZ_Project_Phase SET StartDate = '2025-03-01', EndDate = '2025-11-30' WHERE ProjectID = 1;"
             "UPDATE QZ_Project_Phase SET StartDate = '2025-02-01', EndDate = '2025-04-30'"
             " WHERE ProjectID = 1 AND PhaseID = (SELECT MIN(PhaseID) FROM QZ_Project_Phase WHERE ProjectID = 1);"
             "CREATE TABLE saved_phases AS SELECT * FROM QZ_Project_Phase WHERE ProjectID = 1;");
    for (const Case& c : cases) {
        db_.exec(std::string("UPDATE QZ_Project SET Description = ") + c.description + " WHERE ProjectID = 1;"
                 "DELETE FROM QZ_Project_Phase WHERE ProjectID = 1;" +
                 (c.phases ? "INSERT INTO QZ_Project_Phase SELECT * FROM saved_phases;" : ""));
        const std::string page = get("admin", "ProjectID=1");
        EXPECT_TRUE(contains(page, "name=\"Description\" rows=\"6\" cols=\"70\">" + c.shown + "</textarea>"))
            << c.description;
        EXPECT_TRUE(contains(page, "<td>" + c.period + "</td>")) << c.description;
    }
}

// The card reads no time sums; a project that the loader drops still reports its time rows
// that have no head before the wrong page.
TEST_F(ProjectCard, TimeRowsOfAProjectWithBrokenHeadRowsAreReported)
{
    db_.exec("INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID)"
             " VALUES ('member', 1, '2025-03-10', 60, 1, 1, 2, 1);"
             "UPDATE QZ_Project SET CustomerID = 77 WHERE ProjectID = 1");
    const std::string page = get("admin", "ProjectID=1");
    EXPECT_TRUE(contains(page, "ERROR getting projectinfo-time")) << page;
    EXPECT_TRUE(contains(page, "The page cannot be shown")) << page;
}

TEST_F(ProjectCard, TextsAreEscapedWhereTheyArePrinted)
{
    db_.exec("UPDATE QZ_Project SET Project_Title = 'A \"quoted\" <b>title</b>',"
             " Description = '</textarea><script>x()</script>' WHERE ProjectID = 1");
    const std::string page = get("admin", "ProjectID=1");
    EXPECT_TRUE(contains(page, "value=\"A &#34;quoted&#34; &lt;b&gt;title&lt;/b&gt;\""));
    EXPECT_TRUE(contains(page, "&lt;/textarea&gt;&lt;script&gt;x()&lt;/script&gt;</textarea>"));
}

// The proposed period is today to today, which Save takes as it stands.
TEST_F(ProjectCard, TheCreatePageProposesTodayForStartAndEnd)
{
    const std::string page = get("leader", "");
    EXPECT_TRUE(contains(page, "<h1>New project</h1>"));
    const std::string today = q("SELECT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD')");
    EXPECT_TRUE(contains(page, "name=\"StartDate\" value=\"" + today + "\""));
    EXPECT_TRUE(contains(page, "name=\"ReadyDate\" value=\"" + today + "\""));
    EXPECT_FALSE(contains(page, "deleteProject()\">"));

    FormFields fields = newProject("Today");
    for (auto& [name, value] : fields)
        if (name == "StartDate" || name == "ReadyDate") value = today;
    const std::string saved = post("leader", fields);
    EXPECT_TRUE(contains(saved, "Saved.")) << saved;
    EXPECT_EQ(q("SELECT to_char(ProjectStart, 'YYYY-MM-DD') || '/' || to_char(ProjectEnd, 'YYYY-MM-DD') FROM QZ_Project"
                " WHERE Project_Title = 'Today'"),
              today + "/" + today);
}

TEST_F(ProjectCard, ProjectTypesAreLaidOutTwoToARow)
{
    db_.exec("INSERT INTO QZ_Project_Type (TypeID, SE, UK, Active_Status) VALUES (2, 'Andra', 'Second', 1),"
             " (3, 'Tredje', 'Third', 1), (4, 'Gammal', 'Old', 0);");
    const std::string page = get("admin", "");
    EXPECT_TRUE(contains(
        page, "<tr><td><input type=\"radio\" value=\"1\" name=\"ProjectType\"><a href=\"javascript:void(0)\" "
              "onClick=\"return openProjectType(1)\">Development project</a></td>\n<td><input type=\"radio\" "
              "value=\"2\" name=\"ProjectType\"><a href=\"javascript:void(0)\" onClick=\"return "
              "openProjectType(2)\">Second</a></td>\n</tr>\n<tr><td><input type=\"radio\" value=\"3\" "
              "name=\"ProjectType\"><a href=\"javascript:void(0)\" onClick=\"return openProjectType(3)\">Third</a></td>\n"
              "<td>&nbsp;</td></tr>\n<td></td></tr>\n"))
        << page;
    EXPECT_FALSE(contains(page, ">Old</a>"));
}

TEST_F(ProjectCard, TheProjectTypesDescriptionInTheUsersLanguage)
{
    const std::string page = get("member", "Action=showPType&ProjectType=1");
    EXPECT_TRUE(contains(page, "<h1>Development project</h1>"));
    EXPECT_TRUE(contains(page, "A project from pre-study to delivery"));
}

TEST_F(ProjectCard, PricesAreSavedByTheirLeaderOnly)
{
    const std::string page = get("leader", "ProjectID=1&Price=1&PriceType=0&PriceName=Fixed%20price");
    EXPECT_TRUE(contains(page, "name=\"ContractPrice\" value=\"0.00\""));
    EXPECT_TRUE(contains(page, "<h2>Fixed price</h2>"));

    const FormFields contract = {{"ProjectID", "1"}, {"Price", "2"}, {"PriceType", "0"}, {"ContractPrice", "12500.5"},
                                 {"NoOfPayments", "3"}};
    const std::string refused = post("member", contract);
    EXPECT_TRUE(contains(refused, kAccess));
    EXPECT_EQ(q("SELECT ContractPrice, NoOfPayments FROM QZ_Project WHERE ProjectID = 1"), "0|1");

    const std::string saved = post("leader", contract);
    EXPECT_TRUE(contains(saved, "name=\"ContractPrice\" value=\"12500.50\""));
    EXPECT_EQ(q("SELECT ContractPrice, NoOfPayments FROM QZ_Project WHERE ProjectID = 1"), "12500.5|3");

    post("admin", {{"ProjectID", "1"}, {"Price", "2"}, {"PriceType", "1"}, {"PricePerHour", "975.25"}});
    EXPECT_EQ(q("SELECT PricePerHour FROM QZ_Project WHERE ProjectID = 1"), "975.25");

    // A fixed price is paid at least once.
    const std::string none = post("leader", {{"ProjectID", "1"}, {"Price", "2"}, {"PriceType", "0"},
                                             {"ContractPrice", "1"}, {"NoOfPayments", "0"}});
    EXPECT_TRUE(contains(none, kFailed));
    EXPECT_EQ(q("SELECT NoOfPayments FROM QZ_Project WHERE ProjectID = 1"), "3");
}

TEST_F(ProjectCard, TypedPricesAreSavedAsPeopleTypeThemAndAnythingElseSavesNothing)
{
    struct Case {
        const char* typed;
        const char* stored;  // nothing: refused with the message, the price as it was
    };
    const Case cases[] = {
        {"850,50", "850.5"},           {"125 000,75", "125000.75"}, {"125\xA0" "000,75", "125000.75"},
        {"12500.5", "12500.5"},        {"-1,5", "-1.5"},            {"", "0"},
        {"abc", nullptr},              {"1e300", nullptr},          {"850.50.1", nullptr},
        {"1 000 000 000 000,01", nullptr}, {"1.234,56", nullptr},
    };
    for (const Case& c : cases) {
        db_.exec("UPDATE QZ_Project SET ContractPrice = 7, NoOfPayments = 1, PricePerHour = 8 WHERE ProjectID = 1;");
        const std::string contract = post("leader", {{"ProjectID", "1"}, {"Price", "2"}, {"PriceType", "0"},
                                                     {"ContractPrice", c.typed}, {"NoOfPayments", "2"}});
        const std::string hourly =
            post("leader", {{"ProjectID", "1"}, {"Price", "2"}, {"PriceType", "1"}, {"PricePerHour", c.typed}});
        if (c.stored) {
            EXPECT_EQ(q("SELECT ContractPrice, NoOfPayments, PricePerHour FROM QZ_Project WHERE ProjectID = 1"),
                      std::string(c.stored) + "|2|" + c.stored)
                << c.typed;
            EXPECT_FALSE(contains(contract + hourly, kFailed)) << c.typed;
        } else {
            EXPECT_EQ(q("SELECT ContractPrice, NoOfPayments, PricePerHour FROM QZ_Project WHERE ProjectID = 1"),
                      "7|1|8")
                << c.typed;
            EXPECT_TRUE(contains(contract, kFailed)) << c.typed;
            EXPECT_TRUE(contains(hourly, kFailed)) << c.typed;
        }
    }
}

TEST_F(ProjectCard, OneRefusedRateSavesNoneOfItsList)
{
    db_.exec("UPDATE QZ_Project_Phase SET PricePerHour = 5 WHERE ProjectID = 1;"
             "UPDATE QZ_Project_Phase_Part SET PricePerHour = 6 WHERE ProjectID = 1;");
    const std::string phases = q("SELECT PhaseID, PricePerHour FROM QZ_Project_Phase WHERE ProjectID = 1 ORDER BY 1");
    const std::string parts =
        q("SELECT PhaseID, PartID, PricePerHour FROM QZ_Project_Phase_Part WHERE ProjectID = 1 ORDER BY 1, 2");
    std::string page = post("leader", {{"ProjectID", "1"}, {"Price", "2"}, {"PriceType", "2"}, {"PhaseID", "1"},
                                       {"PricePerHour", "100,50"}, {"PhaseID", "2"}, {"PricePerHour", "1e300"}});
    EXPECT_TRUE(contains(page, kFailed));
    EXPECT_EQ(q("SELECT PhaseID, PricePerHour FROM QZ_Project_Phase WHERE ProjectID = 1 ORDER BY 1"), phases);
    page = post("leader", {{"ProjectID", "1"}, {"Price", "2"}, {"PriceType", "3"}, {"PhaseID", "1"}, {"PartID", "1"},
                           {"PricePerHour", "100,50"}, {"PhaseID", "1"}, {"PartID", "2"}, {"PricePerHour", "x"}});
    EXPECT_TRUE(contains(page, kFailed));
    EXPECT_EQ(q("SELECT PhaseID, PartID, PricePerHour FROM QZ_Project_Phase_Part WHERE ProjectID = 1 ORDER BY 1, 2"),
              parts);

    // Typed the way people type them, the whole list is saved; an emptied entry keeps its rate.
    page = post("leader", {{"ProjectID", "1"}, {"Price", "2"}, {"PriceType", "2"}, {"PhaseID", "1"},
                           {"PricePerHour", "1 100,50"}, {"PhaseID", "2"}, {"PricePerHour", " "}});
    EXPECT_FALSE(contains(page, kFailed));
    EXPECT_EQ(q("SELECT PhaseID, PricePerHour FROM QZ_Project_Phase WHERE ProjectID = 1 AND PhaseID IN (1, 2)"
                " ORDER BY 1"),
              "1|1100.5\n2|5");
}

TEST_F(ProjectCard, PhasePricesTakeOnlyWholeIds)
{
    post("admin", {{"ProjectID", "1"}, {"Price", "2"}, {"PriceType", "2"}, {"PhaseID", "1"}, {"PricePerHour", "100"},
                   {"PhaseID", "2 OR 1=1"}, {"PricePerHour", "5"}, {"PhaseID", "2"}});
    EXPECT_EQ(q("SELECT PhaseID, PricePerHour FROM QZ_Project_Phase WHERE ProjectID = 1 ORDER BY PhaseID"),
              "1|100\n2|0");
}

TEST_F(ProjectCard, PostedPriceListsCountOnlyAsFarAsTheProjectHasPhases)
{
    db_.exec("CREATE TABLE update_statements (n integer); INSERT INTO update_statements VALUES (0);"
             "CREATE FUNCTION count_update() RETURNS trigger LANGUAGE plpgsql AS"
             " $$ BEGIN UPDATE update_statements SET n = n + 1; RETURN NULL; END $$;"
             "CREATE TRIGGER count_updates AFTER UPDATE ON QZ_Project_Phase"
             " FOR EACH STATEMENT EXECUTE FUNCTION count_update();");
    FormFields fields = {{"ProjectID", "1"}, {"Price", "2"}, {"PriceType", "2"}};
    for (int i = 0; i < 3000; ++i) {
        fields.emplace_back("PhaseID", std::to_string(i % 2 + 1));
        fields.emplace_back("PricePerHour", std::to_string(100 + i));
    }
    post("admin", fields);
    EXPECT_EQ(q("SELECT PhaseID, PricePerHour FROM QZ_Project_Phase WHERE ProjectID = 1 ORDER BY PhaseID"),
              "1|100\n2|101");
    EXPECT_EQ(q("SELECT n FROM update_statements"), "2");
}

TEST_F(ProjectCard, APriceTypeWithoutAPageShowsTheErrorText)
{
    const std::string saved = post("admin", {{"ProjectID", "1"}, {"Price", "2"}, {"PriceType", "9"}});
    EXPECT_TRUE(contains(saved, kFailed)) << saved;
    EXPECT_TRUE(contains(saved, "The page cannot be shown"));
    // Taken from a link, the save is not made at all.
    const std::string linked = get("admin", "ProjectID=1&Price=2&PriceType=9");
    EXPECT_TRUE(contains(linked, kAccess)) << linked;
    EXPECT_TRUE(contains(get("admin", "ProjectID=1&Price=1&PriceType=-1"), "The page cannot be shown"));
}

} // namespace

TEST_F(ProjectCard, AChangeThatFailsPartWayLeavesTheProjectAsItWas)
{
    // The parts refuse every change of their responsible, after the head, the leader's
    // membership and the phases were already written.
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('lena', 'Lena', 'Lind', 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, ResultUnit) VALUES ('lena', 2, 1, '100');"
             "CREATE FUNCTION t_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql;"
             "CREATE TRIGGER t_refuse_parts BEFORE UPDATE ON QZ_Project_Phase_Part FOR EACH ROW EXECUTE FUNCTION t_refuse();");
    const std::string tables[] = {"QZ_Project", "QZ_Project_Members", "QZ_Project_Phase", "QZ_Project_Phase_Part",
                                  "QZ_Project_Phase_Members", "QZ_Project_Phase_Part_Members"};
    auto snapshot = [&] {
        std::string all;
        for (const std::string& table : tables)
            all += table + ":" + q("SELECT * FROM " + table + " t WHERE t.ProjectID = 1 ORDER BY t::text") + "\n";
        return all;
    };
    const std::string before = snapshot();

    FormFields change = newProject("Handed over");
    for (auto& [name, value] : change) {
        if (name == "ProjectID") value = "1";
        if (name == "PLeader") value = "lena";
    }
    change.emplace_back("NewResponsibleAll", "1");
    const std::string page = post("admin", change);
    EXPECT_TRUE(contains(page, kDbFailed));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_LastProjects"), "0");
    EXPECT_NE(env_.sqlLog().find("refused"), std::string::npos);

    // Without the trigger the same change is saved whole.
    db_.exec("DROP TRIGGER t_refuse_parts ON QZ_Project_Phase_Part");
    const std::string saved = post("admin", change);
    EXPECT_FALSE(contains(saved, kFailed));
    EXPECT_FALSE(contains(saved, kDbFailed));
    EXPECT_EQ(q("SELECT ProjectLeader_UserName, Project_Title FROM QZ_Project WHERE ProjectID = 1"), "lena|Handed over");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Project_Phase_Part WHERE ProjectID = 1 AND Responsible_UserName <> 'lena'"), "0");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Project_Members WHERE ProjectID = 1 AND UserName = 'lena'"), "1");
}

TEST_F(ProjectCard, AMemberChosenForANewProjectIsOfferedItInTimeEntryAndRegistersOnIt)
{
    // An inactive user posted as a member joins nothing.
    db_.exec("UPDATE QZ_Users SET Active_Status = 0 WHERE UserName = 'admin'");
    post("leader", newProject("Member shop"));
    ASSERT_EQ(projects(), "1\n2");
    EXPECT_EQ(q("SELECT UserName, COUNT(*) FROM QZ_Project_Phase_Part_Members WHERE ProjectID = 2"
                " GROUP BY UserName ORDER BY UserName"),
              "leader|2\nmember|2");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Project_Phase_Members WHERE ProjectID = 2 AND UserName = 'admin'"), "0");

    const std::string member = env_.signIn("member");
    CgiResult arrays = env_.get("Time_Entry", "Selection=1&FrameSet=SA", member);
    ASSERT_EQ(arrays.exitCode, 0);
    EXPECT_TRUE(contains(cgiBody(arrays.out), "new Project(1,\"Member shop\",2)")) << cgiBody(arrays.out);

    CgiResult saved = env_.post("Time_Entry",
                                {{"Action", "Insert"}, {"RegDate", "2025-03-10"}, {"ProjectID", "2"}, {"PhaseID", "1"},
                                 {"PartID", "2"}, {"TimeType", "1"}, {"Hours", "2"}, {"Minutes", "0"},
                                 {"Comments", ""}, {"Registered", "1"}, {"FrameSet", "SA"}},
                                member);
    ASSERT_EQ(saved.exitCode, 0);
    EXPECT_EQ(q("SELECT ProjectID, PartID, UserName FROM TIME_TimeTable WHERE ProjectID = 2"), "2|2|member");
}
