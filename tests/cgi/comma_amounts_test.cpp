// An amount typed as people type it ("1 250,75", a comma and grouped thousands) is stored
// whole in every amount field of every program, and a text that is no amount is refused with
// nothing stored. Each case is a change of the rights matrix with one amount field typed.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <string>

using changerequests::ChangeRequest;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

struct AmountField {
    const char* request;  // the rights matrix's row
    const char* field;    // the amount field typed in
    const char* stored;   // a query of the stored amount
};

const AmountField kFields[] = {
    {"Material_SaveNew", "Price", "SELECT Price FROM TIME_Extra WHERE UserName = 'admin'"},
    {"Material_SaveNew", "Cost", "SELECT Cost FROM TIME_Extra WHERE UserName = 'admin'"},
    {"Material_SaveNew", "Quantity", "SELECT Quantity FROM TIME_Extra WHERE UserName = 'admin'"},
    {"ProjectCard_Prices", "PricePerHour", "SELECT PricePerHour FROM QZ_Project WHERE ProjectID = 1"},
    {"ProjectFinder_Create", "PricePerHour", "SELECT max(PricePerHour) FROM QZ_Project"},
    {"ProjectFinder_Create", "CostPerHour", "SELECT max(CostPerHour) FROM QZ_Project"},
    {"ProjectFinder_Create", "ContractPrice", "SELECT max(ContractPrice) FROM QZ_Project"},
    {"TaskTypes_Prices", "PricePerHour", "SELECT PricePerHour FROM TIME_Activity WHERE ActivityID = 1"},
    {"TaskTypes_Prices", "CostPerHour", "SELECT CostPerHour FROM TIME_Activity WHERE ActivityID = 1"},
    {"TaskTypes_New", "PricePerHour", "SELECT max(PricePerHour) FROM TIME_Activity"},
    {"CatalogAdmin_NewArticle", "Art_Price", "SELECT max(Art_Price) FROM QZ_ArticlesAndServices"},
    {"StaffRegistry_NewUser", "Costperhour", "SELECT CostPerHour FROM QZ_Users WHERE UserName = 'newbie'"},
    {"StaffRegistry_NewUser", "Priceperhour", "SELECT PricePerHour FROM QZ_Users WHERE UserName = 'newbie'"},
    {"Invoice_Payment", "Payment", "SELECT PaymentTotal FROM QZ_Invoice_Header WHERE InvoiceNumber = 3"},
};

const ChangeRequest* findRequest(const std::vector<ChangeRequest>& all, const std::string& name)
{
    for (const ChangeRequest& c : all)
        if (name == c.name) return &c;
    return nullptr;
}

FormFields typed(FormFields fields, const std::string& name, const std::string& value)
{
    bool found = false;
    for (auto& [n, v] : fields)
        if (n == name) v = value, found = true;
    if (!found) fields.emplace_back(name, value);
    return fields;
}

TEST(CommaAmounts, EveryAmountFieldStoresWhatWasTypedAndRefusesANonNumber)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    const std::vector<ChangeRequest> all = changerequests::changeRequests();
    for (const AmountField& f : kFields) {
        const ChangeRequest* c = findRequest(all, f.request);
        ASSERT_NE(c, nullptr) << f.request;
        // Amounts of one or two decimals, as a person types them.
        const std::string value = std::string(f.field) == "Quantity" ? "1 250,5" : "1 250,75";
        const std::string expected = std::string(f.field) == "Quantity" ? "1250.5" : "1250.75";
        {
            TestDatabase db;
            ProgramEnv env(db);
            if (*c->fixture) db.exec(c->fixture);
            const std::string cookie = env.signIn("admin");
            const auto r = env.post(c->program, typed(c->fields, f.field, value), cookie);
            EXPECT_EQ(r.exitCode, 0) << f.request << " " << f.field;
            EXPECT_EQ(db.query(f.stored), expected) << f.request << " " << f.field;
        }
        {
            TestDatabase db;
            ProgramEnv env(db);
            if (*c->fixture) db.exec(c->fixture);
            const std::string cookie = env.signIn("admin");
            const std::string before = changerequests::databaseFingerprint(db);
            env.post(c->program, typed(c->fields, f.field, "12 kr"), cookie);
            EXPECT_EQ(changerequests::databaseFingerprint(db), before) << f.request << " " << f.field << ": a non-number stored";
        }
    }
}

} // namespace
