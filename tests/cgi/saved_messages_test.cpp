// A save that went through says so on the page it answers with ("Saved."); a refused one
// does not. The requests are the rights matrix's, as each program's own page posts them.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <string>

using changerequests::ChangeRequest;
using testsupport::cgiBody;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const ChangeRequest& request(const std::string& name)
{
    static const std::vector<ChangeRequest> all = changerequests::changeRequests();
    for (const ChangeRequest& c : all)
        if (name == c.name) return c;
    throw std::runtime_error("no change request " + name);
}

TEST(SavedMessages, ASaveSaysSavedAndARefusalDoesNot)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    for (const char* name : {"ProjectCard_Create", "ProjectCard_Prices", "ProjectFinder_Create",
                             "MonthSheet_NewDefinition", "FirmSetup_SaveBasic", "ClientRegistry_NewCustomer",
                             "ClientRegistry_SaveContact", "SupplierRegistry_NewSupplier",
                             "SupplierRegistry_SaveContact", "StaffRegistry_NewUser", "TeamAdmin_NewGroup",
                             "Invoice_SaveHead", "HolidayPlan_NewHoliday"}) {
        const ChangeRequest& c = request(name);
        for (const char* user : {"admin", "member"}) {
            TestDatabase db;
            ProgramEnv env(db);
            if (*c.fixture) db.exec(c.fixture);
            const std::string body = cgiBody(changerequests::postChange(env, c, env.signIn(user)).out);
            const bool saved = body.find("Saved.") != std::string::npos;
            EXPECT_EQ(saved, std::string(user) == "admin") << name << " as " << user << "\n" << body;
        }
    }
}

} // namespace
