// The table of rights: which role may do what, and the project-rights check on a stored
// leader. (The checks that read the database run in the program tests.)
#include "form.h"
#include "request/login.h"
#include "request/rights.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Rights : public ::testing::Test {
protected:
    void SetUp() override { freeFormEntries(); }
    void TearDown() override
    {
        freeFormEntries();
        currentUser = UserContext{};
    }
    static void signIn(const std::string& name, int role)
    {
        currentUser.UserName = name;
        currentUser.User_Role = role;
    }
};

TEST_F(Rights, EveryOtherRoleHasAMembersRights)
{
    EXPECT_EQ(roleOf(1), Role::Administrator);
    EXPECT_EQ(roleOf(2), Role::ProjectLeader);
    for (int stored : {3, 0, -1, 4, 99}) EXPECT_EQ(roleOf(stored), Role::Member) << stored;
    signIn("guest", 99);
    EXPECT_EQ(currentRole(), Role::Member);
}

TEST_F(Rights, EachRowOfTheTable)
{
    struct Case {
        const char* row;
        bool (*may)(Role);
        bool administrator, leader, member;
    };
    const std::vector<Case> cases = {
        {"own pages", mayUseOwnPages, true, true, true},
        {"others' time and material", mayActForOthers, true, true, false},
        {"reports and invoice bases", mayReport, true, true, false},
        {"projects", mayManageProjects, true, true, false},
        {"invoices and exports", mayInvoice, true, false, false},
        {"administration", mayAdminister, true, false, false},
        {"reading registers", mayReadRegisters, true, true, true},
        {"own user record", mayEditOwnUserRecord, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.may(Role::Administrator), c.administrator) << c.row;
        EXPECT_EQ(c.may(Role::ProjectLeader), c.leader) << c.row;
        EXPECT_EQ(c.may(Role::Member), c.member) << c.row;
    }
}

TEST_F(Rights, AProjectIsChangedByAnAdministratorOrItsLeaderOfRoleTwo)
{
    struct Case {
        const char* user;
        int role;
        const char* storedLeader;
        bool may;
    };
    const std::vector<Case> cases = {
        {"admin", 1, "leader", true},
        {"leader", 2, "leader", true},
        {"lena", 2, "leader", false},
        {"member", 3, "member", false},   // a member named as leader is no leader
        {"guest", 99, "guest", false},
        {"", 2, "", false},
    };
    for (const Case& c : cases) {
        signIn(c.user, c.role);
        EXPECT_EQ(mayChangeProjectLedBy(c.storedLeader), c.may) << c.user << " " << c.role;
        EXPECT_FALSE(mayChangeProject(0)) << "no project";
    }
}

// The cases that need no lookup of the named user.
TEST_F(Rights, ARequestActsOnTheSignedInUserUnlessHeMayActForAnother)
{
    struct Case {
        int role;
        const char* posted;  // nullptr: no field
    };
    const std::vector<Case> cases = {
        {1, nullptr}, {1, ""}, {1, "sixteen_letters_"}, {2, "ann"}, {3, "leader"}, {3, "fifteen_letters"},
    };
    for (const Case& c : cases) {
        freeFormEntries();
        if (c.posted) parseUrlEncoded(std::string("UserName=") + c.posted);
        signIn(c.role == 2 ? "ann" : "me", c.role);
        EXPECT_EQ(requestUser(), currentUser.UserName) << c.role << " " << (c.posted ? c.posted : "(none)");
    }
}

} // namespace
