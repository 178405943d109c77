// QZ_ClientRegistry run as the web server runs it: customers and contacts kept by an
// administrator under their delete guards, the plain pages for everybody else, and the
// spreadsheet of all customers in the session's download folder.
#include "change_requests.h"
#include "tsvread.h"

#include <gtest/gtest.h>

#include <filesystem>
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
const std::string kAdminCustomer = "name=\"Action\" value=\"SaveCustomer\"";
const std::string kPlainCustomer = "id=\"Owner\"";
const std::string kAdminContact = "name=\"Action\" value=\"SaveContact\"";
const std::string kPlainContact = "id=\"Contact\"";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

FormFields customerForm(const char* id, const std::string& company)
{
    return {{"Action", "SaveCustomer"}, {"CustomerID", id},   {"Company", company}, {"Title", "Mr'"},
            {"Address", "Road 1"},      {"City", "Town"},     {"Zipcode", "123"},   {"Country", "SE"},
            {"Phonenumber", "1"},       {"Fax", "2"},         {"Cellphonenumber", "3"}, {"Name", "Ref'"},
            {"WWWAddress", "w"},        {"Department", "D'"}, {"CountryGroup", "2"}};
}

FormFields contactForm(const char* customer, const char* contact, const std::string& last)
{
    return {{"Action", "SaveContact"}, {"CustomerID", customer}, {"ContactID", contact}, {"FName", "Ann"},
            {"LName", last},           {"Email", "a@b.example"}};
}

class ClientRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string post(const std::string& user, const FormFields& fields)
    {
        const CgiResult r = env_.post("QZ_ClientRegistry", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }
    std::string get(const std::string& user, const std::string& query)
    {
        const CgiResult r = env_.get("QZ_ClientRegistry", query, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(ClientRegistry, FirstKeysAreOneAndApostrophesAreStoredAndShownOnce)
{
    db_.exec("DELETE FROM QZ_ProjectContacts; DELETE FROM QZ_Customer_Contacts; DELETE FROM QZ_Customers;");
    const std::string page = post("admin", customerForm("0", "O'Neil & <Co>"));
    EXPECT_EQ(db_.query("SELECT CustomerID, Company, Title, Name, Department, CountryGroup FROM QZ_Customers"),
              "1|O'Neil & <Co>|Mr'|Ref'|D'|2");
    EXPECT_TRUE(contains(page, kAdminCustomer)) << page;
    EXPECT_TRUE(contains(page, "value=\"O&#39;Neil &amp; &lt;Co&gt;\"")) << page;
    EXPECT_TRUE(contains(page, "name=\"CustomerID\" value=\"1\"")) << page;

    const std::string contact = post("admin", contactForm("1", "0", "D'Arcy"));
    EXPECT_EQ(db_.query("SELECT CustomerID, ContactID, FName, LName, Email FROM QZ_Customer_Contacts"),
              "1|1|Ann|D'Arcy|a@b.example");
    EXPECT_TRUE(contains(contact, "name=\"ContactID\" value=\"1\"")) << contact;
    EXPECT_TRUE(contains(get("admin", "Action=GetCustomer&CustomerID=1&FrameSet=SA"),
                         "<a href=\"QZ_ClientRegistry.exe?CustomerID=1&Action=AddContact&ContactID=1&FrameSet=SA\">"
                         "Ann D'Arcy</a><br>"));

    // A contact only for a customer that is there.
    const std::string before = databaseFingerprint(db_);
    for (const char* customer : {"0", "7", "-1"})
        EXPECT_TRUE(contains(post("admin", contactForm(customer, "0", "Lost")), kRefused)) << customer;
    EXPECT_EQ(databaseFingerprint(db_), before);
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(ClientRegistry, DeleteGuards)
{
    struct Case {
        const char* name;
        const char* fixture;
        const char* customer;
        std::string message;  // empty: deleted
    };
    const Case cases[] = {
        {"project and contacts", "", "1", "The customer has projects and cannot be deleted."},
        {"contacts only", "UPDATE QZ_Project SET CustomerID = 0", "1",
         "The customer has contact persons: delete them first."},
        {"invoice", "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID) VALUES (1, 2)", "2",
         "The customer has invoices and cannot be deleted."},
        {"invoice base", "INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID) VALUES (1, 2)", "2",
         "The customer has invoice bases and cannot be deleted."},
        {"nothing", "", "2", ""},
        {"a count fails", "ALTER TABLE QZ_Invoice_Header RENAME COLUMN CustomerID TO Customer", "2", kDatabaseFailed},
        {"customer 0", "INSERT INTO QZ_Customers (CustomerID, Company) VALUES (0, 'Zero')", "0", kRefused},
    };
    for (const Case& c : cases) {
        TestDatabase db;
        ProgramEnv env(db);
        db.exec("INSERT INTO QZ_Customers (CustomerID, Company) VALUES (2, 'Second')");
        if (*c.fixture) db.exec(c.fixture);
        const std::string page = cgiBody(
            env.post("QZ_ClientRegistry", {{"Action", "DeleteCustomer"}, {"CustomerID", c.customer}}, env.signIn("admin"))
                .out);
        const std::string left = db.query("SELECT count(*) FROM QZ_Customers WHERE CustomerID = " + std::string(c.customer));
        if (c.message.empty()) {
            EXPECT_EQ(left, "0") << c.name;
            EXPECT_TRUE(contains(page, "id=\"SearchRows\"")) << c.name;
        } else {
            EXPECT_EQ(left, "1") << c.name;
            EXPECT_TRUE(contains(page, c.message)) << c.name << page;
            EXPECT_TRUE(contains(page, kAdminCustomer)) << c.name;
        }
    }
}

TEST_F(ClientRegistry, ADeletedContactTakesItsProjectLinks)
{
    db_.exec("INSERT INTO QZ_Customer_Contacts (CustomerID, ContactID, FName) VALUES (1, 2, 'Bo');"
             "INSERT INTO QZ_ProjectContacts (ProjectID, CustomerID, ContactID) VALUES (1, 1, 2);");
    ASSERT_EQ(db_.query("SELECT string_agg(ContactID::text, ',' ORDER BY ContactID) FROM QZ_ProjectContacts"), "1,2");
    const std::string page = post("admin", {{"Action", "DeleteContact"}, {"CustomerID", "1"}, {"ContactID", "1"}});
    EXPECT_EQ(db_.query("SELECT string_agg(ContactID::text, ',') FROM QZ_Customer_Contacts"), "2");
    EXPECT_EQ(db_.query("SELECT string_agg(ContactID::text, ',') FROM QZ_ProjectContacts"), "2");
    EXPECT_TRUE(contains(page, kAdminCustomer)) << page;
}

TEST_F(ClientRegistry, OnlyAnAdministratorChangesOthersGetThePlainPages)
{
    db_.exec("INSERT INTO QZ_Customers (CustomerID, Company) VALUES (2, 'Second')");
    struct Change {
        FormFields fields;
        const std::string& page;
    };
    const Change changes[] = {
        {customerForm("0", "New"), kPlainCustomer},
        {customerForm("1", "Changed"), kPlainCustomer},
        {{{"Action", "DeleteCustomer"}, {"CustomerID", "2"}}, kPlainCustomer},
        {contactForm("1", "0", "New"), kPlainContact},
        {contactForm("1", "1", "Changed"), kPlainContact},
        {{{"Action", "DeleteContact"}, {"CustomerID", "1"}, {"ContactID", "1"}}, kPlainContact},
    };
    for (const char* user : {"leader", "member"}) {
        for (const Change& c : changes) {
            const std::string before = databaseFingerprint(db_);
            const std::string page = post(user, c.fields);
            EXPECT_EQ(databaseFingerprint(db_), before) << user << " " << c.fields[0].second;
            EXPECT_TRUE(contains(page, kRefused)) << user << " " << c.fields[0].second;
            EXPECT_TRUE(contains(page, c.page)) << user << " " << c.fields[0].second << page;
        }
        EXPECT_TRUE(contains(get(user, "Action=GetCustomer&CustomerID=1"), kPlainCustomer)) << user;
        EXPECT_TRUE(contains(get(user, "Action=AddContact&CustomerID=1&ContactID=1"), kPlainContact)) << user;
        EXPECT_FALSE(contains(get(user, ""), "value=\"New customer\"")) << user;
    }
    EXPECT_TRUE(contains(get("admin", "Action=GetCustomer&CustomerID=1"), kAdminCustomer));
    EXPECT_TRUE(contains(get("admin", "Action=AddContact&CustomerID=1&ContactID=1"), kAdminContact));
    EXPECT_TRUE(contains(get("admin", ""), "<input type=\"submit\" value=\"New customer\">"));
    // Everybody searches.
    EXPECT_TRUE(contains(get("member", "Action=FreeSearch&SearchVar=kund"), ">Exempelkunden AB</a>"));
}

TEST_F(ClientRegistry, TheExportIsTheUsersOneFileInTheSessionsFolder)
{
    db_.exec("DELETE FROM QZ_Customer_Contacts; DELETE FROM QZ_Customers;"
             "INSERT INTO QZ_Customers (CustomerID, Company, Address, VisitAddress, City, Zipcode, Country, Phonenumber,"
             " Fax, Cellphonenumber, Name, WWWAddress, Department) VALUES"
             " (1, 'A', 'a1', 'a2', 'ac', 'az', 'an', 'ap', 'af', 'cell', 'name', 'aw', 'ad'),"
             " (2, E'B\\tC', E'line\\nbreak', '', '', '', '', '', '', '', '', '', ''),"
             " (0, 'Zero', '', '', '', '', '', '', '', '', '', '', '');"
             "INSERT INTO QZ_Customer_Contacts (CustomerID, ContactID, Title, FName, LName, Country, Email) VALUES"
             " (1, 1, 't1', 'f1', 'l1', 'Sweden', 'e1'), (1, 2, 't2', 'f2', 'l2', '1234567890123456789012345678', 'e2'),"
             " (1, 3, 't3', 'f3', 'l3', '', 'e3');");
    const std::string cookie = env_.signIn("admin");
    const std::string page =
        cgiBody(env_.post("QZ_ClientRegistry", {{"Action", "GetExcel"}, {"FrameSet", "SA"}}, cookie).out);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, std::regex("href=\"\\.\\./excelfiles/([0-9a-f]{32})/admin\\.xls\\?[0-9A-Za-z]{10}\"")))
        << page;
    const std::string file = testsupport::readFile(env_.excelDir() + m[1].str() + "/admin.xls");
    EXPECT_EQ(testsupport::spreadsheetFraming(file), "");
    const std::string contactHeader =
        "\tContact persons\tTitle\tFirst name\tLast name\tAddress\tZip code\tCity\tCountry\tPhone\tFax\tCellphone\t"
        "E-mail\t\r\n";
    EXPECT_EQ(file,
              "No.\tCompany\tAddress\tVisiting address\tZip code\tCity\tCountry\tPhone\tFax\tWeb address\tDepartment\t\r\n"
              "\r\n"
              "1\tA\ta1\ta2\taz\tac\tan\tap\taf\taw\tad\t\r\n" +
                  contactHeader +
                  "\t\tt1\tf1\tl1\t\t\t\tSweden\t\t\t\te1\t\r\n"
                  "\t\tt2\tf2\tl2\t\t\t\t1234567890123456789012345\t\t\t\te2\t\r\n"
                  "\t\tt3\tf3\tl3\t\t\t\t\t\t\t\te3\t\r\n"
                  "2\tB C\tline break\t\t\t\t\t\t\t\t\t\r\n");
    // Nothing at the one guessable address of the folder itself.
    EXPECT_FALSE(std::filesystem::exists(env_.excelDir() + "admin.xls"));
    EXPECT_EQ(env_.sqlLog(), "");
}

} // namespace
