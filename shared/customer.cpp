#include "customer.h"

#include "db.h"
#include "sqlbuilder.h"

int loadCustomerRow(int customerId, CustomerRow& customer, std::string& pageMessage)
{
    SqlBuilder sql;
    sql << "SELECT CustomerID, Title, Company, Name, Address, VisitAddress, City, Zipcode, Country, Phonenumber,"
           " Fax, Cellphonenumber, WWWAddress, Department FROM QZ_Customers WHERE CustomerID = "
        << num(customerId);

    // Read into a copy, so a failure part-way leaves the caller's fields as they were.
    CustomerRow row = customer;
    int rc = -1;
    {
        DbStatement st(sql);
        if (st.execute() != -1) {
            st.bindCol(1, row.CustomerID);
            st.bindCol(2, row.Title, kCustomerTitleWidth);
            st.bindCol(3, row.Company, kCustomerCompanyWidth);
            st.bindCol(4, row.Name, kCustomerNameWidth);
            st.bindCol(5, row.Address, kCustomerAddressWidth);
            st.bindCol(6, row.VisitAddress, kCustomerAddressWidth);
            st.bindCol(7, row.City, kCustomerCityWidth);
            st.bindCol(8, row.Zipcode, kCustomerZipcodeWidth);
            st.bindCol(9, row.Country, kCustomerCountryWidth);
            st.bindCol(10, row.Phonenumber, kCustomerPhoneWidth);
            st.bindCol(11, row.Fax, kCustomerPhoneWidth);
            st.bindCol(12, row.Cellphonenumber, kCustomerPhoneWidth);
            st.bindCol(13, row.WWWAddress, kCustomerWWWAddressWidth);
            st.bindCol(14, row.Department, kCustomerDepartmentWidth);
            rc = st.fetch();
        }
    }
    if (rc != 0) {
        pageMessage = "SQL-error: " + sql.str();
        return 0;
    }
    customer = std::move(row);
    return 1;
}
