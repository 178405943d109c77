#include "records/customer.h"

#include "db.h"
#include "request/escape.h"
#include "sqlbuilder.h"
#include "records/statements.h"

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

namespace {

inline constexpr std::size_t kContactNameWidth = 51;
inline constexpr std::size_t kContactEmailWidth = 101;

constexpr Column<ProjectContact> kContactColumns[] = {{&ProjectContact::id},
                                                      {&ProjectContact::first, kContactNameWidth},
                                                      {&ProjectContact::last, kContactNameWidth},
                                                      {&ProjectContact::email, kContactEmailWidth}};

SqlBuilder projectContactsSql(int customerId, int projectId)
{
    SqlBuilder sql;
    sql << "SELECT   a.ContactID ,b.FName ,b.LName ,b.Email FROM QZ_ProjectContacts a , QZ_Customer_Contacts b WHERE "
           "a.ContactID = b.ContactID AND a.CustomerID = b.CustomerID AND a.CustomerID = "
        << num(customerId) << " AND a.ProjectID = " << num(projectId);
    return sql;
}

} // namespace

void printProjectContactRows(int customerId, int projectId, PageOutput& out)
{
    printProjectContacts(readRows(projectContactsSql(customerId, projectId), kContactColumns), out);
}

void addProjectContacts(ReadBatch& batch, int customerId, int projectId, std::vector<ProjectContact>& contacts)
{
    batch.add(projectContactsSql(customerId, projectId), kContactColumns,
              [&contacts](ProjectContact& c) { contacts.push_back(std::move(c)); });
}

void printProjectContacts(const std::vector<ProjectContact>& contacts, PageOutput& out)
{
    for (const ProjectContact& c : contacts) {
        const std::string mail = escapeHtmlAttribute(c.email);
        printFormat(out,
                    "<tr>\n<td width=\"50%%\">\n<a href=\"javascript:void(0)\" onclick=\"return "
                    "viewCustomerContact('%d')\">%s %s</a>\n</td>\n<td width=\"50%%\">\n<a "
                    "href=\"mailto:%s\">%s</a>\n</td>\n</tr>\n",
                    c.id, escapeHtmlText(c.first).c_str(), escapeHtmlText(c.last).c_str(), mail.c_str(), mail.c_str());
    }
}
