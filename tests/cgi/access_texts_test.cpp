// Pages a role may not open, opened by their address: the answer is the access text, as a
// refused change's is, not the text of a value that is not valid nor an empty list.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::cgiBody;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kAccess =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";
const std::string kNotValid = "a value is not valid";

// A page opened by its address, as a user of the role types it.
struct PageCase {
    const char* user;
    const char* program;
    const char* query;
};

std::string openedPage(ProgramEnv& env, const PageCase& c)
{
    return cgiBody(env.get(c.program, c.query, env.signIn(c.user)).out);
}

TEST(AccessTexts, PagesOfOtherRolesAnswerWithTheAccessText)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    TestDatabase db;
    ProgramEnv env(db);
    const PageCase cases[] = {
        {"member", "QZ_Invoice", ""},
        {"member", "QZ_Invoice", "Template=Invoice_List.htm&FrameSet=SA"},
        {"member", "QZ_Invoice", "Code=10&InvoiceStatus=1"},
        {"member", "QZ_FirmSetup", ""},
        {"member", "QZ_DbHealth", ""},
        {"member", "QZ_InvoiceJournal", "Page=Admin&FrameSet=SA"},
        {"member", "QZ_InvoiceJournal", "ListType=1"},
        {"member", "QZ_InvoicePrint", "InvoiceNumber=1&InvoiceStatus=5"},
        {"member", "QZ_StaffImport", ""},
        {"member", "QZ_StaffRegistry", "Action=FreeSearch&Import=1&FrameSet=SA"},
        // A project leader's share of invoicing is the bases: the lists of invoices are not his.
        {"leader", "QZ_Invoice", "Template=Invoice_List.htm&FrameSet=SA"},
        {"leader", "QZ_Invoice", "Template=Invoice_Journal.htm&FrameSet=SA"},
        {"leader", "QZ_Invoice", "Template=Invoice_Customers.htm&FrameSet=SA"},
        {"leader", "QZ_InvoiceJournal", "Page=Admin&FrameSet=SA"},
    };
    for (const PageCase& c : cases) {
        const std::string page = openedPage(env, c);
        EXPECT_NE(page.find(kAccess), std::string::npos) << c.user << " " << c.program << "?" << c.query << "\n" << page;
        EXPECT_EQ(page.find(kNotValid), std::string::npos) << c.user << " " << c.program << "?" << c.query;
    }
    // Where the role may, nothing is refused: the leader's own bases, the administrator's lists.
    EXPECT_EQ(cgiBody(env.get("QZ_Invoice", "Template=Invoice_Bases.htm&FrameSet=SA", env.signIn("leader")).out).find(kAccess),
              std::string::npos);
    EXPECT_EQ(cgiBody(env.get("QZ_Invoice", "Template=Invoice_List.htm&FrameSet=SA", env.signIn("admin")).out).find(kAccess),
              std::string::npos);
}

// Pages of administrators (and, for the project card and the report editor, of those who
// may create projects or reports) answer anyone else with the access text and nothing
// more: no form he could fill in, no second error page below it.
TEST(AccessTexts, PagesOfOtherRolesAnswerWithTheAccessTextAlone)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    TestDatabase db;
    ProgramEnv env(db);
    const PageCase cases[] = {
        {"member", "QZ_TeamAdmin", "Action=getGroupTop&FrameSet=SA"},
        {"member", "QZ_TeamAdmin", "Action=editUserGroup&UserGroupID=0"},
        {"leader", "QZ_TeamAdmin", ""},
        {"member", "QZ_HolidayPlan", "Action=loadHoliday&FrameSet=SA"},
        {"member", "QZ_HolidayPlan", "Action=editWeekSettings"},
        {"leader", "QZ_HolidayPlan", ""},
        {"member", "QZ_ProjectCard", ""},
        {"member", "QZ_ProjectCard", "ProjectID=1"},
        {"member", "QZ_StructureStore", "Page=Types"},
        {"leader", "QZ_StructureStore", "Page=Types"},
        {"member", "QZ_MonthSheet", "Action=editReport&ReportID=1"},
        {"member", "QZ_StaffImport", ""},
    };
    for (const PageCase& c : cases) EXPECT_EQ(openedPage(env, c), testsupport::accessTextAlonePage(kAccess)) << c.user << " " << c.program << "?" << c.query;
    // A member's change of a report definition is refused with the access text, and his list
    // of reports stays his to read.
    const std::string member = env.signIn("member");
    for (const char* action : {"saveReport", "deleteReport"}) {
        const std::string page = cgiBody(
            env.post("QZ_MonthSheet", {{"Action", action}, {"ReportID", "1"}, {"ReportTitle", "Mine"}}, member).out);
        EXPECT_NE(page.find(kAccess), std::string::npos) << action << "\n" << page;
        EXPECT_EQ(page.find(kNotValid), std::string::npos) << action;
    }
    // Those who may still get their pages.
    for (const PageCase& c : {PageCase{"leader", "QZ_ProjectCard", ""}, PageCase{"admin", "QZ_TeamAdmin", "Action=getGroupTop"},
                              PageCase{"leader", "QZ_MonthSheet", "Action=editReport&ReportID=1"}})
        EXPECT_NE(openedPage(env, c), kAccess) << c.user << " " << c.program << "?" << c.query;
}

} // namespace
