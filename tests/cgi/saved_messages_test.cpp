// A save that went through says so on the page it answers with ("Saved."), a deletion
// "Deleted."; a refused one does not. The requests are the rights matrix's, as each
// program's own page posts them.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using changerequests::ChangeRequest;
using testsupport::cgiBody;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const ChangeRequest& request(const std::string& name) { return changerequests::changeRequest(name); }

// Posts each request as an administrator and as a member, each on a fresh database: the page
// says `text` exactly when the change went through (the administrator's).
void expectSaysOnlyWhenDone(std::initializer_list<const char*> names, const std::string& text)
{
    for (const char* name : names) {
        const ChangeRequest& c = request(name);
        for (const char* user : {"admin", "member"}) {
            TestDatabase db;
            ProgramEnv env(db);
            if (*c.fixture) db.exec(c.fixture);
            const std::string body = cgiBody(changerequests::postChange(env, c, env.signIn(user)).out);
            const bool said = body.find(text) != std::string::npos;
            EXPECT_EQ(said, std::string(user) == "admin") << name << " as " << user << "\n" << body;
        }
    }
}

TEST(SavedMessages, ASaveSaysSavedAndARefusalDoesNot)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    expectSaysOnlyWhenDone({"ProjectCard_Create", "ProjectCard_Prices", "ProjectFinder_Create",
                            "MonthSheet_NewDefinition", "FirmSetup_SaveBasic", "ClientRegistry_NewCustomer",
                            "ClientRegistry_SaveContact", "SupplierRegistry_NewSupplier",
                            "SupplierRegistry_SaveContact", "StaffRegistry_NewUser", "TeamAdmin_NewGroup",
                            "Invoice_SaveHead", "HolidayPlan_NewHoliday", "ProjectContacts_Save",
                            "CatalogAdmin_NewArticle", "CatalogAdmin_ArticleNames", "TaskTypes_New",
                            "TaskTypes_Prices", "TaskTypes_Languages"},
                           "Saved.");
}

// A deletion that went through says "Deleted."; a refused one does not.
TEST(SavedMessages, ADeletionSaysDeletedAndARefusalDoesNot)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    expectSaysOnlyWhenDone({"ProjectFinder_Delete", "CatalogAdmin_DeleteArticle", "TaskTypes_Delete",
                            "MonthSheet_DeleteOwn", "ClientRegistry_DeleteCustomer", "ClientRegistry_DeleteContact",
                            "SupplierRegistry_DeleteSupplier", "SupplierRegistry_DeleteContact",
                            "FirmSetup_DeleteTimeType", "FirmSetup_DeleteResultUnit", "HolidayPlan_DeleteHoliday",
                            "StaffDays_DeleteHoliday", "TeamAdmin_DeleteGroup"},
                           "Deleted.");
}

// The own working calendar, its days and default week, say so too: every role keeps his own.
TEST(SavedMessages, TheOwnWorkingCalendarSaysSaved)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    for (const char* name : {"StaffDays_SaveCalendar", "StaffDays_SaveHoliday", "StaffDays_SaveDefault"}) {
        const ChangeRequest& c = request(name);
        for (const char* user : {"admin", "member"}) {
            TestDatabase db;
            ProgramEnv env(db);
            const std::string body = cgiBody(changerequests::postChange(env, c, env.signIn(user)).out);
            EXPECT_NE(body.find("Saved."), std::string::npos) << name << " as " << user << "\n" << body;
        }
    }
}

} // namespace
