#include "customer.h"

#include "db.h"
#include "sqlbuilder.h"
#include "statements.h"

namespace {

constexpr Column<CustomerRow> kCustomerColumns[] = {
    {&CustomerRow::CustomerID},
    {&CustomerRow::Title, kCustomerTitleWidth},
    {&CustomerRow::Company, kCustomerCompanyWidth},
    {&CustomerRow::Name, kCustomerNameWidth},
    {&CustomerRow::Address, kCustomerAddressWidth},
    {&CustomerRow::VisitAddress, kCustomerAddressWidth},
    {&CustomerRow::City, kCustomerCityWidth},
    {&CustomerRow::Zipcode, kCustomerZipcodeWidth},
    {&CustomerRow::Country, kCustomerCountryWidth},
    {&CustomerRow::Phonenumber, kCustomerPhoneWidth},
    {&CustomerRow::Fax, kCustomerPhoneWidth},
    {&CustomerRow::Cellphonenumber, kCustomerPhoneWidth},
    {&CustomerRow::WWWAddress, kCustomerWWWAddressWidth},
    {&CustomerRow::Department, kCustomerDepartmentWidth},
};

} // namespace

int loadCustomerRow(int customerId, CustomerRow& customer, std::string& pageMessage)
{
    SqlBuilder sql;
    sql << "SELECT CustomerID, Title, Company, Name, Address, VisitAddress, City, Zipcode, Country, Phonenumber,"
           " Fax, Cellphonenumber, WWWAddress, Department FROM QZ_Customers WHERE CustomerID = "
        << num(customerId);

    // A failure part-way leaves the caller's fields as they were.
    const int rc = readRow(sql, kCustomerColumns, customer);
    if (rc != 0) {
        pageMessage = "SQL-error: " + sql.str();
        return 0;
    }
    return 1;
}
