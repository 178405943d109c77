// The project, phase and part loaders and their sums on a fixture with time of every kind of
// rate source, planned time, material and invoice heads in every state.
#include "records/projectinfo.h"

#include "request/words.h"

#include "page_services_db.h"

#include <string>
#include <vector>

namespace {

// The fixture's rows are removed after each test. Projects 10 (project rates, cost 100 / price 200 an hour), 11 (user cost, activity price)
// and 12 (fixed price), beside the demo project 1. Users: admin 400/950, leader 380/900,
// member 350/850 an hour; activities 1: 400/950, 2: 400/900, 3: 300/600. Time type 3 is
// not debitable.
class ProjectLoaders : public PageServicesDb {
protected:
    void SetUp() override
    {
        PageServicesDb::SetUp();
        if (IsSkipped()) return;
        db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, ProjectStart, ProjectEnd, State,"
             " ProjectType, CustomerID, DescLanguage, ResultUnit, CostType, PriceType, CostPerHour, PricePerHour,"
             " ContractPrice, NoOfPayments, ProjectGroup, ProjectID2, OrderNumber) VALUES"
             " (10, 'Rates of the project', 'leader', '2024-01-01', '2024-06-30', 2, 1, 1, 'UK', '100', 1, 1, 100, 200,"
             "  0, 1, 1, 'P-10', 'O-10'),"
             " (11, 'Rates of users and activities', 'admin', '2024-05-01', '2024-12-31', 1, 0, 1, 'SE', '100', 4, 5,"
             "  0, 0, 0, 1, 2, '', ''),"
             " (12, 'Fixed price', 'leader', '2023-01-01', '2023-12-31', 3, 0, 1, 'UK', '100', 0, 0, 0, 0, 5000, 4, 1,"
             "  '', '');"
             "INSERT INTO QZ_Project_Members (ProjectID, UserName) VALUES (10, 'member');"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID)"
             " VALUES ('member', 1, '2024-03-01', 120, 10, 1, 0, 1),"
             "        ('admin',  1, '2024-03-02',  60, 10, 2, 3, 3),"
             "        ('member', 1, '2024-05-10',  90, 11, 2, 0, 1),"
             "        ('leader', 1, '2024-06-01',  30, 11, 3, 0, 3),"
             "        ('leader', 1, '2023-02-01',  45, 12, 1, 0, 1);"
             // The demo project's planned time is not part of these sums.
             "DELETE FROM QZ_PlannedTime WHERE ProjectID = 1;"
             "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime) VALUES"
             " ('2024-03-01', 'member', 10, 0, 0, 240), ('2024-05-10', 'leader', 11, 0, 0, 60);"
             "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, Quantity, Cost, Price, RegDate) VALUES"
             " (1, 10, 2, 0, 'admin', 2, 10, 25, '2024-03-02'), (2, 11, 2, 0, 'member', 1, 100, 150, '2024-05-10');"
             "INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, ProjectID, InvoiceStatus, InvoiceTotal, RegDate)"
             " VALUES (1, 10, 1, 1000, '2024-03-31'), (2, 10, 2, 500, '2024-03-31'), (3, 11, 1, 70, '2024-05-31');"
             "INSERT INTO QZ_Invoice_Header (InvoiceNumber, ProjectID, InvoiceStatus, InvoiceTotal, RegDate) VALUES"
             " (1, 10, 3, 300, '2024-04-01'), (2, 10, 5, 700, '2024-04-01'), (3, 10, 6, 200, '2024-04-01');");
        words = getWords(kSharedTextKey, 0);
    }

    void TearDown() override
    {
        freeWords(words);
        if (!IsSkipped())
            db_.exec("DELETE FROM QZ_Project WHERE ProjectID IN (9, 10, 11, 12);"
                     "DELETE FROM QZ_Project_Members WHERE ProjectID = 10;"
                     "DELETE FROM TIME_TimeTable WHERE ProjectID IN (9, 10, 11, 12);"
                     "DELETE FROM QZ_PlannedTime WHERE ProjectID IN (10, 11);"
                     "DELETE FROM TIME_Extra WHERE MKey IN (1, 2);"
                     "DELETE FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber IN (1, 2, 3);"
                     "DELETE FROM QZ_Invoice_Header WHERE InvoiceNumber IN (1, 2, 3);"
                     "DELETE FROM QZ_Project_Phase WHERE ProjectID = 10;"
                     "DELETE FROM QZ_Project_Phase_Part WHERE ProjectID = 10;");
        PageServicesDb::TearDown();
    }

    static const ProjectInfo* find(const ProjectInfoList& list, int id)
    {
        for (const ProjectInfo& p : list)
            if (p.ProjectID == id) return &p;
        return nullptr;
    }

    static std::vector<int> ids(const ProjectInfoList& list)
    {
        std::vector<int> out;
        for (const ProjectInfo& p : list) out.push_back(p.ProjectID);
        return out;
    }

    // All projects with the given measures, no other filter.
    static ProjectInfoList all(int timeFlag, int costType, int priceType, int invoiceFlag, PageOutput& out)
    {
        return getProjectInfo(0, 0, 0, 0, "", 0, "", 0, timeFlag, costType, priceType, invoiceFlag, "", "", out);
    }
};

using Ids = std::vector<int>;

TEST_F(ProjectLoaders, HeadDataComesWithNamesInTheUsersLanguage)
{
    StringPage out;
    ProjectInfoList list = getProjectInfo(10, 0, 0, 0, "", 0, "", 0, 0, 0, 0, 0, "", "", out);
    ASSERT_EQ(list.size(), 1u);
    const ProjectInfo& p = list[0];
    EXPECT_EQ(p.Project_Title, "Rates of the project");
    EXPECT_EQ(p.ProjectLeader_UserName, "leader");
    EXPECT_EQ(p.User_FName, "Lars");
    EXPECT_EQ(p.User_LName, "Larsson");
    EXPECT_EQ(p.Company, "Exempelkunden AB");
    EXPECT_EQ(p.ResultUnitName, "Head office");
    EXPECT_EQ(p.CostTypeName, "Project rate");
    EXPECT_EQ(p.PriceTypeName, "Project rate");
    EXPECT_EQ(p.StateName, "In progress");
    EXPECT_EQ(p.ProjectTypeName, "");
    EXPECT_EQ(p.ProjectID2, "P-10");
    EXPECT_EQ(p.OrderNumber, "O-10");
    EXPECT_EQ(p.sums.CostPerHour, 100);
    EXPECT_EQ(p.sums.PricePerHour, 200);
    EXPECT_EQ(p.ProjectStart.tm_year, 124);
    EXPECT_EQ(p.ProjectEnd.tm_mon, 5);
    EXPECT_EQ(p.ProjectEnd.tm_mday, 30);
    EXPECT_EQ(p.sums.Registered, 0) << "no time flag, no time sums";
    EXPECT_EQ(out.text, "");
}

TEST_F(ProjectLoaders, FiltersSelectTheProjects)
{
    struct Case {
        const char* what;
        int state;
        std::string leaderOrMember;
        int memberKind;
        int overlap;
        std::string from, to;
        int group;
        Ids expected;
    };
    const std::vector<Case> cases = {
        {"open projects (states 1 and 2)", 3, "", 0, 0, "", "", 0, {1, 10, 11}},
        {"closed projects", 5, "", 0, 0, "", "", 0, {12}},
        {"a code outside 1 to 6 filters nothing", 9, "", 0, 0, "", "", 0, {1, 10, 11, 12}},
        {"led by leader", 0, "leader", kProjectsOfLeader, 0, "", "", 0, {1, 10, 12}},
        {"member of", 0, "member", kProjectsOfMember, 0, "", "", 0, {1, 10}},
        {"overlapping a period", 0, "", 0, 1, "2024-06-15", "2024-07-15", 0, {10, 11}},
        {"starting on or before a to date alone", 0, "", 0, 1, "", "2023-12-31", 0, {12}},
        {"dates without the overlap flag filter nothing", 0, "", 0, 0, "2030-01-01", "2030-12-31", 0, {1, 10, 11, 12}},
        {"project group 2", 0, "", 0, 0, "", "", 2, {11}},
    };
    for (const Case& c : cases) {
        StringPage out;
        ProjectInfoList list = getProjectInfo(0, c.state, c.group, 0, "", c.memberKind, c.leaderOrMember, c.overlap, 0,
                                              0, 0, 0, c.from, c.to, out);
        EXPECT_EQ(ids(list), c.expected) << c.what;
    }
}

TEST_F(ProjectLoaders, TimeSumsCountRegisteredDebitableAndPlannedMinutes)
{
    // A row whose time type is gone is registered time, not debitable.
    db_.exec("INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID)"
             " VALUES ('leader', 2, '2023-02-01', 15, 12, 1, 0, 99)");
    StringPage out;
    ProjectInfoList list = all(1, 0, 0, 0, out);
    struct Case {
        int project, registered, debitable, planned;
    };
    for (const Case& c : std::vector<Case>{{1, 0, 0, 0}, {10, 180, 120, 240}, {11, 120, 90, 60}, {12, 60, 45, 0}}) {
        const ProjectInfo* p = find(list, c.project);
        ASSERT_NE(p, nullptr) << c.project;
        EXPECT_EQ(p->sums.Registered, c.registered) << c.project;
        EXPECT_EQ(p->sums.Debitable, c.debitable) << c.project;
        EXPECT_EQ(p->sums.Planned, c.planned) << c.project;
    }
    EXPECT_EQ(out.text, "");
}

TEST_F(ProjectLoaders, ADateRangeRestrictsEverySumByRegDate)
{
    StringPage out;
    ProjectInfoList list = getProjectInfo(10, 0, 0, 0, "", 0, "", 0, 1, 1, 0, 1, "2024-03-02", "2024-12-31", out);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sums.Registered, 60);
    EXPECT_EQ(list[0].sums.Debitable, 0);
    EXPECT_EQ(list[0].sums.Planned, 0);
    EXPECT_DOUBLE_EQ(list[0].sums.RegisteredCost, 100);
    EXPECT_DOUBLE_EQ(list[0].sums.ExtraCost, 20);
    EXPECT_DOUBLE_EQ(list[0].OpenBases, 1000);
    EXPECT_DOUBLE_EQ(list[0].BookedInvoices, 900);
}

TEST_F(ProjectLoaders, AMalformedDateGivesNoProjects)
{
    StringPage out;
    EXPECT_TRUE(getProjectInfo(0, 0, 0, 0, "", 0, "", 1, 1, 0, 0, 0, "2024-02-30", "", out).empty());
    EXPECT_TRUE(getProjectInfo(0, 0, 0, 0, "", 0, "", 1, 1, 0, 0, 0, "", "2024-1-1' OR 1=1", out).empty());
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(ProjectLoaders, InvoiceSumsSplitBasesAndInvoicesByState)
{
    StringPage out;
    ProjectInfoList list = all(0, 0, 0, 1, out);
    const ProjectInfo* p10 = find(list, 10);
    const ProjectInfo* p11 = find(list, 11);
    ASSERT_TRUE(p10 && p11);
    EXPECT_DOUBLE_EQ(p10->OpenBases, 1000);
    EXPECT_DOUBLE_EQ(p10->ApprovedBases, 500);
    EXPECT_DOUBLE_EQ(p10->OpenInvoices, 300);
    EXPECT_DOUBLE_EQ(p10->BookedInvoices, 900);
    EXPECT_DOUBLE_EQ(p11->OpenBases, 70);
    EXPECT_DOUBLE_EQ(p11->BookedInvoices, 0);
}

// One price type for all listed projects: the hours of every project at that type's source.
TEST_F(ProjectLoaders, APriceTypePricesEveryProjectAtItsSource)
{
    struct Case {
        int type;
        double registered, debitable, planned;
    };
    const std::vector<Case> cases = {
        {1, 600, 400, 800},    // project 10's own 200 an hour
        {4, 2650, 1700, 3400}, // member 120 min at 850, admin 60 min at 950; planned: member 240 min
        {5, 2800, 1900, 0},    // activity 1 at 950, activity 2 at 900; planned time has no activity
    };
    for (const Case& c : cases) {
        StringPage out;
        ProjectInfoList list = all(0, 0, c.type, 0, out);
        const ProjectInfo* p = find(list, 10);
        ASSERT_NE(p, nullptr);
        EXPECT_DOUBLE_EQ(p->sums.RegisteredPrice, c.registered) << c.type;
        EXPECT_DOUBLE_EQ(p->sums.DebitablePrice, c.debitable) << c.type;
        EXPECT_DOUBLE_EQ(p->sums.PlannedPrice, c.planned) << c.type;
        EXPECT_DOUBLE_EQ(p->sums.ExtraPrice, 50) << c.type;
        EXPECT_DOUBLE_EQ(p->sums.RegisteredCost, 0) << c.type;
    }
}

TEST_F(ProjectLoaders, PhaseRatesOfAProjectAreTakenAsUserRates)
{
    StringPage out;
    ProjectInfoList list = getProjectInfo(10, 0, 0, 0, "", 0, "", 0, 0, 2, 0, 0, "", "", out);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_DOUBLE_EQ(list[0].sums.RegisteredCost, 120 * 350 / 60.0 + 60 * 400 / 60.0);
}

// Without a project every project is summed once, in the pass of its own type.
TEST_F(ProjectLoaders, OwnTypesSumEachProjectOnceAtItsOwnSource)
{
    StringPage out;
    ProjectInfoList list = all(0, -1, -1, 0, out);
    const ProjectInfo* p10 = find(list, 10);
    const ProjectInfo* p11 = find(list, 11);
    const ProjectInfo* p12 = find(list, 12);
    ASSERT_TRUE(p10 && p11 && p12);
    // Project 10: project rates.
    EXPECT_DOUBLE_EQ(p10->sums.RegisteredCost, 300);
    EXPECT_DOUBLE_EQ(p10->sums.DebitableCost, 200);
    EXPECT_DOUBLE_EQ(p10->sums.PlannedCost, 400);
    EXPECT_DOUBLE_EQ(p10->sums.ExtraCost, 20);
    EXPECT_DOUBLE_EQ(p10->sums.RegisteredPrice, 600);
    // Project 11: users' costs, activities' prices; its material once, not once per pass.
    EXPECT_DOUBLE_EQ(p11->sums.RegisteredCost, 90 * 350 / 60.0 + 30 * 380 / 60.0);
    EXPECT_DOUBLE_EQ(p11->sums.DebitableCost, 90 * 350 / 60.0);
    EXPECT_DOUBLE_EQ(p11->sums.PlannedCost, 380);
    EXPECT_DOUBLE_EQ(p11->sums.ExtraCost, 100);
    EXPECT_DOUBLE_EQ(p11->sums.RegisteredPrice, 90 * 900 / 60.0 + 30 * 600 / 60.0);
    EXPECT_DOUBLE_EQ(p11->sums.ExtraPrice, 150);
    // Project 12: fixed price.
    EXPECT_DOUBLE_EQ(p12->sums.RegisteredCost, 0);
    EXPECT_DOUBLE_EQ(p12->sums.RegisteredPrice, 0);
    EXPECT_EQ(out.text, "");
}

TEST_F(ProjectLoaders, AFixedPriceProjectGetsNoPriceSumsAndNoLogRecord)
{
    StringPage out;
    ProjectInfoList list = getProjectInfo(12, 0, 0, 0, "", 0, "", 0, 1, -1, -1, 0, "", "", out);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sums.Registered, 45);
    EXPECT_DOUBLE_EQ(list[0].sums.RegisteredPrice, 0);
    EXPECT_DOUBLE_EQ(list[0].sums.RegisteredCost, 0);
    EXPECT_DOUBLE_EQ(list[0].ContractPrice, 5000);
    EXPECT_EQ(list[0].NoOfPayments, 4);
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(ProjectLoaders, ASumOfAProjectMissingFromTheListStopsTheSums)
{
    // Project 9's leader has no user row, so the list leaves it out; its time comes first.
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, State, CustomerID, ResultUnit)"
         " VALUES (9, 'Orphan', 'ghost', 2, 1, '100');"
         "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, TimeTypeID)"
         " VALUES ('member', 2, '2024-03-01', 15, 9, 1, 1);");
    StringPage out;
    ProjectInfoList list = all(1, 1, 0, 0, out);
    EXPECT_EQ(ids(list), (Ids{1, 10, 11, 12}));
    EXPECT_EQ(out.text, "ERROR getting projectinfo-time " + getWord(40012));
    const ProjectInfo* p10 = find(list, 10);
    ASSERT_NE(p10, nullptr);
    EXPECT_EQ(p10->sums.Registered, 0) << "the sums stop at the first row without its project";
    EXPECT_DOUBLE_EQ(p10->sums.RegisteredCost, 0) << "no further measure runs";
    const std::string log = sqlLog();
    EXPECT_NE(log.find("No basicinfo found on projectID = 9  see next two messages for more info"), std::string::npos);
    EXPECT_NE(log.find("ORDER BY a.ProjectID"), std::string::npos) << "the base statement";
    EXPECT_NE(log.find("SUM(b.PlannedTime)"), std::string::npos) << "the sum statement";
}

TEST_F(ProjectLoaders, PlanSavedTimeReadsBackPast32Bits)
{
    db_.exec("UPDATE QZ_Project SET PlanSavedTime = 3000000000 WHERE ProjectID = 10");
    ProjectInfoList list = getProjectInfo(10, 0, 0, 0, "", 0, "", 0, 0, 0, 0, 0, "", "");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].PlanSavedTime, 3000000000);
}

TEST_F(ProjectLoaders, ADescriptionComesWhole)
{
    db_.exec("UPDATE QZ_Project SET Description = repeat('abcdefghij', 1000) WHERE ProjectID = 10;"
         "UPDATE QZ_Project SET Description = NULL WHERE ProjectID = 11;");
    const std::optional<std::string> long10 = getProjectDescription(10);
    ASSERT_TRUE(long10.has_value());
    EXPECT_EQ(long10->size(), 10000u);
    EXPECT_EQ(long10->substr(9990), "abcdefghij");
    EXPECT_EQ(getProjectDescription(11), std::optional<std::string>(""));
    EXPECT_EQ(getProjectDescription(404), std::optional<std::string>(""));
}

class StructureLoaders : public ProjectLoaders {
protected:
    void SetUp() override
    {
        ProjectLoaders::SetUp();
        if (IsSkipped()) return;
        db_.exec("INSERT INTO QZ_Project_Phase (ProjectID, PhaseID, State, Responsible_UserName, Phase_Order, StartDate,"
             " EndDate, CostPerHour, PricePerHour) VALUES"
             " (10, 1, 1, 'leader', 1, '2024-01-01', '2024-03-31', 0, 0),"
             " (10, 2, 1, 'member', 2, '2024-04-01', '2024-06-30', 0, 120);"
             "INSERT INTO QZ_Project_Phase_Part (ProjectID, PhaseID, PartID, State, Part_Order, Responsible_UserName,"
             " StartDate, EndDate, CostPerHour, PricePerHour) VALUES"
             " (10, 2, 3, 1, 1, 'leader', '2024-04-01', '2024-06-30', 0, 0),"
             " (10, 2, 2, 0, 2, 'leader', '2024-04-01', '2024-06-30', 0, 0);");
    }
};

TEST_F(StructureLoaders, PhasesComeInOrderWithTheirTimeAndPrice)
{
    StringPage out;
    PhaseInfoList phases = getPhaseInfo(10, 0, 0, 0, 1, 0, 2, "", "", out);
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_EQ(phases[0].PhaseID, 1);
    EXPECT_EQ(phases[0].Name, "Pre-study");
    EXPECT_EQ(phases[0].User_FName, "Lars");
    EXPECT_EQ(phases[0].CreatedBy, "Admin");
    EXPECT_EQ(phases[1].Responsible_UserName, "member");
    EXPECT_EQ(phases[1].EndDate.tm_mday, 30);
    // The registration's PhaseID names the phase: activity 1 is phase 1, activity 2 phase 2.
    EXPECT_EQ(phases[0].sums.Registered, 120);
    EXPECT_EQ(phases[1].sums.Registered, 60);
    EXPECT_DOUBLE_EQ(phases[1].sums.RegisteredPrice, 120) << "60 minutes at the phase's 120 an hour";
    EXPECT_DOUBLE_EQ(phases[1].sums.ExtraPrice, 50);
    EXPECT_EQ(out.text, "");

    PhaseInfoList one = getPhaseInfo(10, 2, 0, 0, 0, 0, 0, "", "", out);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].PhaseID, 2);
    EXPECT_EQ(getPhaseInfo(10, 0, 0, 1, 0, 0, 0, "2024-05-01", "2024-05-31", out).size(), 1u) << "overlap";
}

TEST_F(StructureLoaders, PartsComeInOrderAndStateFiltersThem)
{
    StringPage out;
    PartInfoList parts = getPartInfo(10, 2, 0, 0, 0, 1, 0, 0, "", "", out);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].PartID, 3);
    EXPECT_EQ(parts[0].Name, "Testing");
    EXPECT_EQ(parts[0].sums.Registered, 60);
    EXPECT_EQ(parts[1].PartID, 2);
    EXPECT_EQ(parts[1].sums.Registered, 0);

    PartInfoList active = getPartInfo(10, 2, 0, 2, 0, 0, 0, 0, "", "", out);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].PartID, 3);
    EXPECT_EQ(out.text, "");
}

TEST(PostedLists, IdsAreParsedWhole)
{
    struct IdCase {
        const char* text;
        std::optional<int> expected;
    };
    for (const IdCase& c : std::vector<IdCase>{{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"+4", 4}, {"", std::nullopt},
                                               {"12abc", std::nullopt}, {"1 OR 1=1", std::nullopt},
                                               {"99999999999", std::nullopt}, {"+-1", std::nullopt}})
        EXPECT_EQ(parseIdEntry(c.text), c.expected) << c.text;
}

} // namespace
