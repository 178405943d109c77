// One customer's head data for the print pages.
#include "records/customer.h"

#include "page_services_db.h"

#include <string>

namespace {

class CustomerRowLoad : public PageServicesDb {
protected:
    void SetUp() override
    {
        PageServicesDb::SetUp();
        if (!IsSkipped()) keepTables({"QZ_Customers"});
    }
};

TEST_F(CustomerRowLoad, ReadsEveryFieldAtItsFullWidth)
{
    db_.exec("DELETE FROM QZ_Customers WHERE CustomerID = 7;"
             "INSERT INTO QZ_Customers (CustomerID, Company, Title, Address, VisitAddress, City, Zipcode, Country,"
             " Phonenumber, Fax, Cellphonenumber, Name, WWWAddress, Department) VALUES"
             " (7, '" + std::string(75, 'c') + "', 'Dr', 'Box 1', 'Main St 2', 'Lund', '222 22', 'Sweden',"
             " '046-1', NULL, '070-1', 'Nils', 'www.x.example', 'Buying');");
    CustomerRow customer;
    customer.Fax = "kept";
    std::string message;
    ASSERT_EQ(loadCustomerRow(7, customer, message), 1);
    EXPECT_EQ(message, "");
    EXPECT_EQ(customer.CustomerID, 7);
    EXPECT_EQ(customer.Company, std::string(75, 'c'));
    const std::string fields[] = {customer.Title,       customer.Name,        customer.Address,
                                  customer.VisitAddress, customer.City,       customer.Zipcode,
                                  customer.Country,      customer.Phonenumber, customer.Fax,
                                  customer.Cellphonenumber, customer.WWWAddress, customer.Department};
    const std::string expected[] = {"Dr",     "Nils", "Box 1", "Main St 2", "Lund",          "222 22",
                                    "Sweden", "046-1", "kept", "070-1",     "www.x.example", "Buying"};
    for (std::size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(fields[i], expected[i]) << i;
}

TEST_F(CustomerRowLoad, AMissingCustomerSetsThePageMessageAndKeepsTheFields)
{
    CustomerRow customer;
    customer.Company = "placeholder";
    std::string message;
    EXPECT_EQ(loadCustomerRow(99, customer, message), 0);
    EXPECT_EQ(message, "SQL-error: SELECT CustomerID, Title, Company, Name, Address, VisitAddress, City, Zipcode,"
                       " Country, Phonenumber, Fax, Cellphonenumber, WWWAddress, Department FROM QZ_Customers"
                       " WHERE CustomerID = 99");
    EXPECT_EQ(customer.Company, "placeholder");
    EXPECT_EQ(customer.CustomerID, 0);
    EXPECT_EQ(sqlLog(), "");  // the print pages show the statement instead of logging it
}

} // namespace
