// QZ_ProjectContacts run as the web server runs it: the customer's contacts with the linked
// ones checked, and saves that replace them, only by those who may and only with contacts of
// the project's own customer.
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
const std::string kAccess =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string row(int id, bool checked, const std::string& last, const std::string& first)
{
    return "<tr>\n<td>\n<input type=\"checkbox\" name=\"CustomerContact\" value=\"" + std::to_string(id) + "\" " +
           (checked ? "checked" : "") + "> </td>\n<td>\n" + last + ", " + first + "</td>\n</tr>\n";
}

// Customer 1 of the demo project 1 (led by leader) has Kund (1), Berg (2) and Alm (5); linked
// to the project: Kund. Customer 2 has a contact 7 of its own.
class ProjectContacts : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        db_.exec("INSERT INTO QZ_Customer_Contacts (CustomerID, ContactID, FName, LName) VALUES"
                 " (1, 2, 'Bo', 'Berg'), (1, 5, 'Ann', 'Alm'), (1, 6, 'Ann', 'Alm');"
                 "INSERT INTO QZ_Customers (CustomerID, Company) VALUES (2, 'Other AB');"
                 "INSERT INTO QZ_Customer_Contacts (CustomerID, ContactID, FName, LName) VALUES (2, 7, 'Ola', 'Other');");
    }

    std::string post(const std::string& user, const FormFields& fields)
    {
        CgiResult r = env_.post("QZ_ProjectContacts", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    std::string linked() { return db_.query("SELECT CustomerID, ContactID FROM QZ_ProjectContacts ORDER BY 1, 2"); }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(ProjectContacts, EveryContactOnceTheLinkedOnesChecked)
{
    CgiResult r = env_.get("QZ_ProjectContacts", "ProjectID=1&CustomerID=1", env_.signIn("leader"));
    const std::string page = cgiBody(r.out);
    // By last name, first name and id; two contacts of the same name are both listed.
    EXPECT_TRUE(contains(page, row(5, false, "Alm", "Ann") + row(6, false, "Alm", "Ann") + row(2, false, "Berg", "Bo") +
                                   row(1, true, "Kund", "Karin")))
        << page;
}

TEST_F(ProjectContacts, TheLeaderReplacesTheContacts)
{
    const std::string page = post("leader", {{"ToDo", "1"}, {"ProjectID", "1"}, {"CustomerID", "1"},
                                             {"CustomerContact", "2"}, {"CustomerContact", "5"},
                                             {"CustomerContact", "5"}, {"CustomerContact", "x"}});
    EXPECT_FALSE(contains(page, kFailed));
    EXPECT_EQ(linked(), "1|2\n1|5");
    EXPECT_TRUE(contains(page, row(5, true, "Alm", "Ann") + row(6, false, "Alm", "Ann") + row(2, true, "Berg", "Bo") +
                                   row(1, false, "Kund", "Karin")));

    // Nothing checked: the project has no contacts left.
    post("leader", {{"ToDo", "1"}, {"ProjectID", "1"}, {"CustomerID", "1"}});
    EXPECT_EQ(linked(), "");
}

TEST_F(ProjectContacts, AContactOfAnotherCustomerIsNotStored)
{
    // Contact 7 exists only at customer 2; the posted customer does not change the project's.
    post("admin", {{"ToDo", "1"}, {"ProjectID", "1"}, {"CustomerID", "2"}, {"CustomerContact", "7"},
                   {"CustomerContact", "2"}});
    EXPECT_EQ(linked(), "1|2");
}

TEST_F(ProjectContacts, OnlyTheLeaderOrAnAdministratorSaves)
{
    for (const FormFields& fields :
         {FormFields{{"ToDo", "1"}, {"ProjectID", "1"}, {"CustomerID", "1"}, {"CustomerContact", "2"}},
          FormFields{{"ToDo", "1"}, {"ProjectID", "404"}, {"CustomerID", "1"}, {"CustomerContact", "2"}}}) {
        const std::string page = post("member", fields);
        EXPECT_TRUE(contains(page, kAccess));
        EXPECT_EQ(linked(), "1|1");
    }
    // ToDo 2 saves nothing and shows the page.
    const std::string page = post("leader", {{"ToDo", "2"}, {"ProjectID", "1"}, {"CustomerID", "1"}});
    EXPECT_FALSE(contains(page, kFailed));
    EXPECT_EQ(linked(), "1|1");
}

TEST_F(ProjectContacts, ContactsAreForAdministratorsAndTheProjectsLeader)
{
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('lena', 'Lena', 'Lind', 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status) VALUES ('lena', 2, 1);");
    struct Case {
        const char* user;
        const char* query;
        bool listed;   // the customer's contacts are shown
        bool refused;  // the access text is shown
    };
    const Case cases[] = {
        {"member", "CustomerID=1", false, true},  {"member", "ProjectID=1", false, true},
        {"member", "", false, true},              {"lena", "ProjectID=1", false, true},
        {"leader", "CustomerID=1", false, true},  {"leader", "ProjectID=1&CustomerID=2", true, false},
        {"leader", "", false, false},             {"admin", "CustomerID=1", true, false},
    };
    for (const Case& c : cases) {
        const std::string page = cgiBody(env_.get("QZ_ProjectContacts", c.query, env_.signIn(c.user)).out);
        EXPECT_EQ(contains(page, row(2, false, "Berg", "Bo")), c.listed) << c.user << " " << c.query;
        EXPECT_EQ(contains(page, kAccess), c.refused) << c.user << " " << c.query;
    }
}

TEST_F(ProjectContacts, APostCountsOnlyAsManyIdsAsThePageListsContacts)
{
    // Counts the insert statements on the project's contacts, also those that insert nothing.
    db_.exec("CREATE TABLE insert_statements (n integer); INSERT INTO insert_statements VALUES (0);"
             "CREATE FUNCTION count_insert() RETURNS trigger LANGUAGE plpgsql AS"
             " $$ BEGIN UPDATE insert_statements SET n = n + 1; RETURN NULL; END $$;"
             "CREATE TRIGGER count_inserts AFTER INSERT ON QZ_ProjectContacts"
             " FOR EACH STATEMENT EXECUTE FUNCTION count_insert();");
    // Customer 1 has four contacts: only the first four values count, and of them only its
    // own contacts are stored.
    FormFields fields = {{"ToDo", "1"}, {"ProjectID", "1"}, {"CustomerID", "1"}};
    for (const char* id : {"7", "5", "2", "5", "6", "1"}) fields.emplace_back("CustomerContact", id);
    for (int id = 100; id < 5000; ++id) fields.emplace_back("CustomerContact", std::to_string(id));
    post("leader", fields);
    EXPECT_EQ(linked(), "1|2\n1|5");
    EXPECT_EQ(db_.query("SELECT n FROM insert_statements"), "2");

    // More fields than any page sends: the request is refused whole.
    for (int id = 5000; id < 12000; ++id) fields.emplace_back("CustomerContact", std::to_string(id));
    post("leader", fields);
    EXPECT_EQ(linked(), "1|2\n1|5");
    EXPECT_EQ(db_.query("SELECT n FROM insert_statements"), "2");
}

} // namespace
