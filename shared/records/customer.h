#pragma once
// One customer's head data, as the project print and the invoice print show it.
#include "request/pageout.h"

#include <cstddef>
#include <string>
#include <vector>

class ReadBatch;

// Field widths (the end of text included).
inline constexpr std::size_t kCustomerTitleWidth = 51;
inline constexpr std::size_t kCustomerCompanyWidth = 76;
inline constexpr std::size_t kCustomerNameWidth = 76;
inline constexpr std::size_t kCustomerAddressWidth = 101;
inline constexpr std::size_t kCustomerCityWidth = 51;
inline constexpr std::size_t kCustomerZipcodeWidth = 21;
inline constexpr std::size_t kCustomerCountryWidth = 51;
inline constexpr std::size_t kCustomerPhoneWidth = 26;  // phone, fax and cellphone numbers
inline constexpr std::size_t kCustomerWWWAddressWidth = 151;
inline constexpr std::size_t kCustomerDepartmentWidth = 101;

struct CustomerRow {
    int CustomerID = 0;
    std::string Title;
    std::string Company;
    std::string Name;
    std::string Address;
    std::string VisitAddress;
    std::string City;
    std::string Zipcode;
    std::string Country;
    std::string Phonenumber;
    std::string Fax;
    std::string Cellphonenumber;
    std::string WWWAddress;
    std::string Department;
};

// Reads the QZ_Customers row into `customer` (a NULL column keeps the field's value). When
// the statement fails or finds no row, `pageMessage` becomes "SQL-error: " and the statement,
// the fields keep their values and the result is 0 (a failed statement is also logged; a
// missing row is not); 1 when the row was read.
int loadCustomerRow(int customerId, CustomerRow& customer, std::string& pageMessage);

// The contact persons of the project's customer that the project names, one table row each:
// the name links to viewCustomerContact(id), the e-mail address to mailto. Names and
// addresses are escaped for the page; a failed read is logged and prints nothing more.
void printProjectContactRows(int customerId, int projectId, PageOutput& out);

// The same rows read ahead with other reads: addProjectContacts adds their read to `batch`
// (the contacts must live until it runs), printProjectContacts prints them.
struct ProjectContact {
    int id = 0;
    std::string first;
    std::string last;
    std::string email;
};
void addProjectContacts(ReadBatch& batch, int customerId, int projectId, std::vector<ProjectContact>& contacts);
void printProjectContacts(const std::vector<ProjectContact>& contacts, PageOutput& out);
