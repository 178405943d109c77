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

TEST(AccessTexts, PagesOfOtherRolesAnswerWithTheAccessText)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    TestDatabase db;
    ProgramEnv env(db);
    const struct {
        const char* user;
        const char* program;
        const char* query;
    } cases[] = {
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
    for (const auto& c : cases) {
        const std::string page = cgiBody(env.get(c.program, c.query, env.signIn(c.user)).out);
        EXPECT_NE(page.find(kAccess), std::string::npos) << c.user << " " << c.program << "?" << c.query << "\n" << page;
        EXPECT_EQ(page.find(kNotValid), std::string::npos) << c.user << " " << c.program << "?" << c.query;
    }
    // Where the role may, nothing is refused: the leader's own bases, the administrator's lists.
    EXPECT_EQ(cgiBody(env.get("QZ_Invoice", "Template=Invoice_Bases.htm&FrameSet=SA", env.signIn("leader")).out).find(kAccess),
              std::string::npos);
    EXPECT_EQ(cgiBody(env.get("QZ_Invoice", "Template=Invoice_List.htm&FrameSet=SA", env.signIn("admin")).out).find(kAccess),
              std::string::npos);
}

} // namespace
