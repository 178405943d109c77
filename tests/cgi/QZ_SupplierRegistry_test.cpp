// QZ_SupplierRegistry run as the web server runs it: suppliers and contacts kept by an
// administrator under their delete guards, supplier 0 never listed, exported or deleted,
// and the plain pages for everybody else.
#include "change_requests.h"
#include "tsvread.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using changerequests::databaseFingerprint;
using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kRefused = "The change was not saved: a value is not valid or the change is not allowed.";
const std::string kDatabaseFailed = "A database error occurred and the change was not saved.";
const std::string kInUse = "The supplier is used by articles or material registrations and cannot be deleted.";
const std::string kAdminSupplier = "name=\"Action\" value=\"SaveDeliverer\"";
const std::string kPlainSupplier = "id=\"Owner\"";
const std::string kPlainContact = "id=\"Contact\"";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SupplierRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        db_.exec("INSERT INTO QZ_Deliverers (DelivID, DelivName) VALUES (2, 'Second')");
    }

    std::string post(const std::string& user, const FormFields& fields)
    {
        const CgiResult r = env_.post("QZ_SupplierRegistry", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(SupplierRegistry, TheFirstSupplierIsOneWithItsNameCutAt75)
{
    db_.exec("DELETE FROM QZ_Deliverer_Contacts; DELETE FROM QZ_Deliverers WHERE DelivID > 0;");
    const std::string name = "O'Reilly " + std::string(71, 'x');  // 80 characters
    const std::string page = post("admin", {{"Action", "SaveDeliverer"}, {"DelivID", "0"}, {"Company", name},
                                            {"Description", "Tools & 'more'"}, {"Email", "a@b.example"}});
    EXPECT_EQ(db_.query("SELECT DelivID, DelivName, Description FROM QZ_Deliverers WHERE DelivID > 0"),
              "1|" + name.substr(0, 75) + "|Tools & 'more'");
    EXPECT_TRUE(contains(page, "value=\"Tools &amp; &#39;more&#39;\"")) << page;
    post("admin", {{"Action", "SaveContact"}, {"DelivID", "1"}, {"ContactID", "0"}, {"LName", "L'e"}});
    EXPECT_EQ(db_.query("SELECT DelivID, ContactID, LName FROM QZ_Deliverer_Contacts"), "1|1|L'e");
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(SupplierRegistry, DeleteGuards)
{
    struct Case {
        const char* name;
        const char* fixture;
        const char* supplier;
        std::string message;  // empty: deleted
    };
    const Case cases[] = {
        {"an article", "UPDATE QZ_ArticlesAndServices SET DelivID = 2 WHERE ArtID = 1", "2", kInUse},
        {"a material row",
         "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit, Price,"
         " ArtID, RegDate, InvoiceStatus, Cost) VALUES (1, 1, 1, 1, 'member', 2, 'Tape', 1, 'st', 5, 0, '2025-03-03', 0, 2)",
         "2", kInUse},
        {"contacts", "INSERT INTO QZ_Deliverer_Contacts (DelivID, ContactID, LName) VALUES (2, 1, 'C')", "2",
         "The supplier has contact persons: delete them first."},
        {"nothing", "", "2", ""},
        {"a count fails", "ALTER TABLE TIME_Extra RENAME COLUMN DelivID TO Supplier", "2", kDatabaseFailed},
        {"supplier 0", "", "0", kRefused},
    };
    for (const Case& c : cases) {
        TestDatabase db;
        ProgramEnv env(db);
        db.exec("INSERT INTO QZ_Deliverers (DelivID, DelivName) VALUES (2, 'Second')");
        if (*c.fixture) db.exec(c.fixture);
        const std::string page = cgiBody(
            env.post("QZ_SupplierRegistry", {{"Action", "DeleteDeliverer"}, {"DelivID", c.supplier}}, env.signIn("admin"))
                .out);
        const std::string left = db.query("SELECT count(*) FROM QZ_Deliverers WHERE DelivID = " + std::string(c.supplier));
        EXPECT_EQ(left, c.message.empty() ? "0" : "1") << c.name;
        if (!c.message.empty()) {
            EXPECT_TRUE(contains(page, c.message)) << c.name << page;
        }
    }
}

TEST_F(SupplierRegistry, OnlyAnAdministratorChangesOthersGetThePlainPages)
{
    struct Change {
        FormFields fields;
        const std::string& page;
    };
    const Change changes[] = {
        {{{"Action", "SaveDeliverer"}, {"DelivID", "0"}, {"Company", "New"}}, kPlainSupplier},
        {{{"Action", "SaveDeliverer"}, {"DelivID", "1"}, {"Company", "Changed"}}, kPlainSupplier},
        {{{"Action", "DeleteDeliverer"}, {"DelivID", "2"}}, kPlainSupplier},
        {{{"Action", "SaveContact"}, {"DelivID", "1"}, {"ContactID", "0"}, {"LName", "New"}}, kPlainContact},
        {{{"Action", "DeleteContact"}, {"DelivID", "1"}, {"ContactID", "1"}}, kPlainContact},
    };
    for (const char* user : {"leader", "member"})
        for (const Change& c : changes) {
            const std::string before = databaseFingerprint(db_);
            const std::string page = post(user, c.fields);
            EXPECT_EQ(databaseFingerprint(db_), before) << user << " " << c.fields[0].second;
            EXPECT_TRUE(contains(page, kRefused)) << user << " " << c.fields[0].second;
            EXPECT_TRUE(contains(page, c.page)) << user << " " << c.fields[0].second << page;
        }
    EXPECT_TRUE(contains(cgiBody(env_.get("QZ_SupplierRegistry", "Action=GetDeliverer&DelivID=1", env_.signIn("admin")).out),
                         kAdminSupplier));
}

TEST_F(SupplierRegistry, SupplierZeroIsNeitherListedNorExported)
{
    db_.exec("UPDATE QZ_Deliverers SET DelivName = 'Zero' WHERE DelivID = 0;"
             "UPDATE QZ_Deliverers SET Short_DelivName = 'K', Description = E'two\\tparts', Address = 'a',"
             " VisitAddress = 'v', Zipcode = 'z', City = 'c', Country = 'n', Phonenumber = 'p', Fax = 'f',"
             " WWWAddress = 'w', Email = 'e', OrganisationNumber = 'o', DelivName = 'First' WHERE DelivID = 1;");
    const std::string cookie = env_.signIn("member");
    const std::string search = cgiBody(env_.get("QZ_SupplierRegistry", "Action=FreeSearch", cookie).out);
    EXPECT_TRUE(contains(search, ">Second</a>")) << search;
    EXPECT_FALSE(contains(search, "Zero"));

    const std::string page = cgiBody(env_.post("QZ_SupplierRegistry", {{"Action", "GetExcel"}}, cookie).out);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, std::regex("href=\"(\\.\\./excelfiles/[0-9a-f]{32}/member)\\.xls\\?"))) << page;
    const std::string file = testsupport::readFile(env_.excelDir() + m[1].str().substr(14) + ".xls");
    EXPECT_EQ(testsupport::spreadsheetFraming(file), "");
    EXPECT_EQ(file,
              "No.\tSupplier\tOrganisation number\tShort name\tAddress\tVisiting address\tZip code\tCity\tCountry\tPhone\t"
              "Fax\tWeb address\tE-mail\tDescription\t\r\n\r\n"
              "1\tFirst\to\tK\ta\tv\tz\tc\tn\tp\tf\tw\te\ttwo parts\t\r\n"
              "\tContact persons\tTitle\tFirst name\tLast name\tAddress\tZip code\tCity\tCountry\tPhone\tFax\tCellphone\t"
              "E-mail\t\r\n"
              "\t\tS\xE4ljare\tSven\tS\xE4ljare\tLeverant\xF6rsgatan 2\t753 20\tUppsala\tSverige\t018-100 00 10\t\t"
              "070-100 00 10\tsven@kontorslev.example\t\r\n"
              "2\tSecond\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n");
}

} // namespace
