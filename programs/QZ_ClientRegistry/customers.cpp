// QZ_ClientRegistry: loading, saving and deleting a customer, and its spreadsheet file.
#include "clients.h"

#include <array>

CustomerRow customer;
int customerCountryGroup = 0;

namespace {

constexpr std::size_t kTextColumns = 13;
// The customer's text columns, in the order the load reads them, with their form widths.
struct TextColumn {
    std::string_view name;
    std::string CustomerRow::*member;
    std::size_t width;
};
constexpr std::array<TextColumn, kTextColumns> kTextColumnsList{{
    {"Company", &CustomerRow::Company, kCustomerCompanyWidth},
    {"Address", &CustomerRow::Address, kCustomerAddressWidth},
    {"VisitAddress", &CustomerRow::VisitAddress, kCustomerAddressWidth},
    {"City", &CustomerRow::City, kCustomerCityWidth},
    {"Zipcode", &CustomerRow::Zipcode, kCustomerZipcodeWidth},
    {"Country", &CustomerRow::Country, kCustomerCountryWidth},
    {"Phonenumber", &CustomerRow::Phonenumber, kCustomerPhoneWidth},
    {"Fax", &CustomerRow::Fax, kCustomerPhoneWidth},
    {"Cellphonenumber", &CustomerRow::Cellphonenumber, kCustomerPhoneWidth},
    {"Name", &CustomerRow::Name, kCustomerNameWidth},
    {"WWWAddress", &CustomerRow::WWWAddress, kCustomerWWWAddressWidth},
    {"Department", &CustomerRow::Department, kCustomerDepartmentWidth},
    {"Title", &CustomerRow::Title, kCustomerTitleWidth},
}};

} // namespace

// A customer that is not there shows empty values.
void loadCustomer()
{
    customer = CustomerRow{};
    customerCountryGroup = 0;
    SqlBuilder sql;
    sql << "SELECT Company, Address, VisitAddress, City, Zipcode, Country, Phonenumber, Fax, Cellphonenumber, Name,"
           " WWWAddress, Department, CountryGroup, Title FROM QZ_Customers WHERE CustomerID = "
        << num(registerOwnerID);
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        stdoutPage().write("ERROR to select Customer information.");
        return;
    }
    for (std::size_t i = 0; i < 12; ++i)
        st.bindCol(static_cast<int>(i + 1), customer.*kTextColumnsList[i].member, kTextColumnsList[i].width);
    st.bindCol(13, customerCountryGroup);
    st.bindCol(14, customer.Title, kCustomerTitleWidth);
    if (st.fetch() == -1) {
        logSqlError(st);
        stdoutPage().write("ERROR to select Customer information.");
    }
}

RegisterChange saveCustomer()
{
    CustomerRow posted;
    for (const TextColumn& c : kTextColumnsList) posted.*c.member = formText(c.name, c.width);
    int countryGroup = 0;
    getFormInt("CountryGroup", countryGroup, 0);
    return saveRegisterOwner([&](int id) {
        SqlBuilder sql;
        sql << "UPDATE QZ_Customers SET Title = " << text(posted.Title) << ", Company = " << text(posted.Company)
            << ", Address = " << text(posted.Address) << ", VisitAddress = " << text(posted.VisitAddress)
            << ", City = " << text(posted.City) << ", Zipcode = " << text(posted.Zipcode)
            << ", Country = " << text(posted.Country) << ", Phonenumber = " << text(posted.Phonenumber)
            << ", Fax = " << text(posted.Fax) << ", Cellphonenumber = " << text(posted.Cellphonenumber)
            << ", Name = " << text(posted.Name) << ", WWWAddress = " << text(posted.WWWAddress)
            << ", Department = " << text(posted.Department) << ", CountryGroup = " << num(countryGroup)
            << " WHERE CustomerID = " << num(id);
        return sql;
    });
}

// A customer goes only when nothing refers to it any more: its contacts are deleted first.
RegisterChange removeCustomer()
{
    const int id = registerOwnerID;
    std::array<DeleteGuard, 4> guards{{
        {SqlBuilder("SELECT COUNT(*) FROM QZ_Project WHERE CustomerID = "), kTextHasProjects},
        {SqlBuilder("SELECT COUNT(*) FROM QZ_Customer_Contacts WHERE CustomerID = "), kTextHasContacts},
        {SqlBuilder("SELECT COUNT(*) FROM QZ_Invoice_Header WHERE CustomerID = "), kTextHasInvoices},
        {SqlBuilder("SELECT COUNT(*) FROM QZ_InvoiceBase_Header WHERE CustomerID = "), kTextHasInvoiceBases},
    }};
    for (DeleteGuard& g : guards) g.count << num(id);
    return removeRegisterOwner(guards);
}

ExportResult writeClientExport()
{
    static constexpr std::size_t kOwnerWidths[] = {kCustomerCompanyWidth, kCustomerAddressWidth, kCustomerAddressWidth,
                                                   kCustomerZipcodeWidth, kCustomerCityWidth,    kCustomerCountryWidth,
                                                   kCustomerPhoneWidth,   kCustomerPhoneWidth,   kCustomerWWWAddressWidth,
                                                   kCustomerDepartmentWidth};
    static constexpr std::uint32_t kHeaderTexts[] = {29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 41};
    return writeRegisterExport(RegisterExport{
        SqlBuilder("o.Company, o.Address, o.VisitAddress, o.Zipcode, o.City, o.Country, o.Phonenumber, o.Fax,"
                   " o.WWWAddress, o.Department"),
        kOwnerWidths, kHeaderTexts, 48, 59});
}
