// The member loader: who is listed for a project, phase, part or the company, and the sums of
// each member's registrations.
#include "records/memberinfo.h"

#include "page_services_db.h"

#include <string>
#include <vector>

namespace {

// The fixture's rows are removed after each test. Project 20 (cost by users, price by activities) with members admin, anna and leader; anna
// shares admin's last name and is deactivated. Users' cost: admin 400, leader 380, member 350
// an hour; activity prices: 1 950, 2 900, 3 600. Time type 3 is not debitable.
class MemberLoader : public PageServicesDb {
protected:
    void SetUp() override
    {
        PageServicesDb::SetUp();
        if (IsSkipped()) return;
        db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Email, Language) VALUES"
             " ('anna', 'Anna', 'Andersson', 'anna@example.test', 'SE');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, CostPerHour, PricePerHour, ResultUnit)"
             " VALUES ('anna', 3, 0, 300, 700, '100');"
             "INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, State, CustomerID, ResultUnit,"
             " CostType, PriceType) VALUES (20, 'Members', 'leader', 2, 1, '100', 4, 5);"
             "INSERT INTO QZ_Project_Members (ProjectID, UserName) VALUES (20, 'admin'), (20, 'anna'), (20, 'leader');"
             "INSERT INTO QZ_Project_Phase_Members (ProjectID, PhaseID, UserName) VALUES (20, 2, 'leader');"
             "INSERT INTO QZ_Project_Phase_Part_Members (ProjectID, PhaseID, PartID, UserName, StartDate, EndDate)"
             " VALUES (20, 2, 3, 'leader', '2024-02-01', '2024-02-29');"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID)"
             " VALUES ('admin', 1, '2024-02-05', 60, 20, 1, 0, 1),"
             "        ('leader', 1, '2024-02-05', 120, 20, 2, 3, 3),"
             "        ('leader', 2, '2024-02-06', 30, 20, 3, 3, 1);"
             "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime) VALUES"
             " ('2024-02-05', 'leader', 20, 0, 0, 300);"
             "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, Quantity, Cost, Price, RegDate) VALUES"
             " (1, 20, 1, 0, 'admin', 4, 5, 8, '2024-02-05');");
    }

    void TearDown() override
    {
        if (!IsSkipped())
            db_.exec("DELETE FROM VOR_Users WHERE UserName = 'anna'; DELETE FROM QZ_Users WHERE UserName = 'anna';"
                     "DELETE FROM QZ_Project WHERE ProjectID = 20;"
                     "DELETE FROM QZ_Project_Members WHERE ProjectID = 20;"
                     "DELETE FROM QZ_Project_Phase_Members WHERE ProjectID = 20;"
                     "DELETE FROM QZ_Project_Phase_Part_Members WHERE ProjectID = 20;"
                     "DELETE FROM TIME_TimeTable WHERE ProjectID = 20;"
                     "DELETE FROM QZ_PlannedTime WHERE ProjectID = 20;"
                     "DELETE FROM TIME_Extra WHERE MKey = 1;");
        PageServicesDb::TearDown();
    }

    static std::vector<std::string> names(const MemberInfoList& list)
    {
        std::vector<std::string> out;
        for (const MemberInfo& m : list) out.push_back(m.UserName);
        return out;
    }

    static const MemberInfo* find(const MemberInfoList& list, const std::string& user)
    {
        for (const MemberInfo& m : list)
            if (m.UserName == user) return &m;
        return nullptr;
    }
};

using Names = std::vector<std::string>;

TEST_F(MemberLoader, WhoIsListedDependsOnTheLevelAsked)
{
    struct Case {
        const char* what;
        int project, phase, part;
        Names expected;
    };
    const std::vector<Case> cases = {
        // By last name, then first name; a deactivated member is still a member.
        {"project members", 20, 0, 0, {"admin", "anna", "leader"}},
        {"phase members", 20, 2, 0, {"leader"}},
        {"part members", 20, 2, 3, {"leader"}},
        {"without a project: the active users", 0, 0, 0, {"admin", "leader", "member"}},
    };
    for (const Case& c : cases) {
        StringPage out;
        EXPECT_EQ(names(getMemberInfo(c.project, c.phase, c.part, 0, 0, 0, "", "", out)), c.expected) << c.what;
        EXPECT_EQ(out.text, "") << c.what;
    }
}

TEST_F(MemberLoader, RecordsCarryContactDataRatesAndPartPeriods)
{
    StringPage out;
    MemberInfoList project = getMemberInfo(20, 0, 0, 0, 0, 0, "", "", out);
    const MemberInfo* anna = find(project, "anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->User_FName, "Anna");
    EXPECT_EQ(anna->Email, "anna@example.test");
    EXPECT_EQ(anna->Language, "SE");
    EXPECT_EQ(anna->ResultUnit, "100");
    EXPECT_EQ(anna->User_Role, 3);
    EXPECT_EQ(anna->sums.CostPerHour, 300);
    EXPECT_EQ(anna->sums.PricePerHour, 700);
    EXPECT_EQ(anna->StartDate.tm_mday, 0) << "project members have no period";

    MemberInfoList part = getMemberInfo(20, 2, 3, 0, 0, 0, "", "", out);
    ASSERT_EQ(part.size(), 1u);
    EXPECT_EQ(part[0].StartDate.tm_mon, 1);
    EXPECT_EQ(part[0].StartDate.tm_mday, 1);
    EXPECT_EQ(part[0].EndDate.tm_mday, 29);
}

TEST_F(MemberLoader, SumsOfEachMembersRegistrations)
{
    StringPage out;
    MemberInfoList list = getMemberInfo(20, 0, 0, 1, 4, 5, "", "", out);
    const MemberInfo* admin = find(list, "admin");
    const MemberInfo* leader = find(list, "leader");
    ASSERT_TRUE(admin && leader);
    EXPECT_EQ(leader->sums.Registered, 150);
    EXPECT_EQ(leader->sums.Debitable, 30);
    EXPECT_EQ(leader->sums.Planned, 300);
    EXPECT_DOUBLE_EQ(leader->sums.RegisteredCost, 150 * 380 / 60.0);
    EXPECT_DOUBLE_EQ(leader->sums.PlannedCost, 300 * 380 / 60.0);
    EXPECT_DOUBLE_EQ(leader->sums.RegisteredPrice, 120 * 900 / 60.0 + 30 * 600 / 60.0);
    EXPECT_DOUBLE_EQ(leader->sums.DebitablePrice, 30 * 600 / 60.0);
    EXPECT_EQ(admin->sums.Registered, 60);
    EXPECT_DOUBLE_EQ(admin->sums.ExtraCost, 20);
    EXPECT_DOUBLE_EQ(admin->sums.ExtraPrice, 32);
    EXPECT_EQ(find(list, "anna")->sums.Registered, 0);
    EXPECT_EQ(out.text, "");

    MemberInfoList since = getMemberInfo(20, 0, 0, 1, 0, 0, "2024-02-06", "", out);
    EXPECT_EQ(find(since, "leader")->sums.Registered, 30) << "the dates bound RegDate";
}

// Below 0 each registration is priced at the source of its own project's type (1 to 4).
TEST_F(MemberLoader, OwnTypesPriceEachRegistrationOnce)
{
    StringPage out;
    MemberInfoList list = getMemberInfo(20, 0, 0, 0, -1, -1, "", "", out);
    const MemberInfo* leader = find(list, "leader");
    ASSERT_NE(leader, nullptr);
    EXPECT_DOUBLE_EQ(leader->sums.RegisteredCost, 150 * 380 / 60.0) << "cost type 4: the user's rate";
    EXPECT_DOUBLE_EQ(find(list, "admin")->sums.ExtraCost, 20) << "material once";
    EXPECT_DOUBLE_EQ(leader->sums.RegisteredPrice, 0) << "price type 5 is not among the passes";
}

TEST_F(MemberLoader, TimeOfANonMemberIsReportedAndEndsTheSums)
{
    db_.exec("INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, TimeTypeID)"
         " VALUES ('member', 1, '2024-02-07', 45, 20, 1, 1);");
    StringPage out;
    MemberInfoList list = getMemberInfo(20, 0, 0, 1, 4, 0, "", "", out);
    EXPECT_EQ(out.text, "ERROR getting member-time: make member a member of the project");
    // Rows come by user name: admin's and leader's were added before member's.
    EXPECT_EQ(find(list, "admin")->sums.Registered, 60);
    EXPECT_EQ(find(list, "leader")->sums.Registered, 150);
    EXPECT_DOUBLE_EQ(find(list, "leader")->sums.RegisteredCost, 0) << "no further measure";
    EXPECT_NE(sqlLog().find("make member a member of the project. See next logbook-line for more info"),
              std::string::npos);
}

TEST_F(MemberLoader, SumsWithoutAProjectCoverEveryRegistration)
{
    StringPage out;
    MemberInfoList list = getMemberInfo(0, 0, 0, 1, 0, 0, "", "", out);
    EXPECT_EQ(names(list), (Names{"admin", "leader", "member"}));
    EXPECT_EQ(find(list, "leader")->sums.Registered, 150);
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(sqlLog(), "");
}

} // namespace
