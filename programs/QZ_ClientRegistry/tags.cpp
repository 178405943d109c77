// QZ_ClientRegistry: the page tags and the search rows.
#include "clients.h"

#include <array>
#include <vector>

namespace {

void printText(PageOutput& out, const std::string& s) { out.write(escapeHtmlAttribute(s)); }

void tagNewCustomer(PageOutput& out, std::string_view)
{
    if (mayAdminister()) printFormat(out, "<input type=\"submit\" value=\"%s\">\n", getWord(kRegisterNewText).c_str());
}
void tagSearchResults(PageOutput& out, std::string_view) { printCustomerSearchRows(out); }
void tagCountryGroup(PageOutput& out, std::string_view) { printCountryGroupOptions(customerCountryGroup, 0, out); }
void tagCustomerID(PageOutput& out, std::string_view) { printFormat(out, "%d", registerOwnerID); }
void tagFromProject(PageOutput& out, std::string_view) { printFormat(out, "%d", fromProject); }
void tagComment1(PageOutput& out, std::string_view)
{
    if (fromProject != 0) out.write("<!--");
}
void tagComment2(PageOutput& out, std::string_view)
{
    if (fromProject != 0) out.write("-->");
}
void tagCloseButton(PageOutput& out, std::string_view)
{
    if (fromProject != 0)
        printFormat(out, "<input type=\"button\" value=\"%s\" onClick=\"window.close()\">", getWord(kTextClose).c_str());
}
void tagDeleteCustomer(PageOutput& out, std::string_view)
{
    if (registerOwnerID != 0)
        printFormat(out, "<input type=\"button\" value=\"%s\" onCLick=\"deleteCustomer(this.form)\">",
                    getWord(kRegisterDeleteText).c_str());
}
void tagSearchVar(PageOutput& out, std::string_view) { printText(out, formText("SearchVar", kSearchVarWidth)); }

template <std::string CustomerRow::*Field>
void tagCustomerField(PageOutput& out, std::string_view)
{
    printText(out, customer.*Field);
}

const std::array<TagEntry, 23> kClientTags{{
    {"NewCustomer", tagNewCustomer},
    {"SearchResults", tagSearchResults},
    {"CountryGroup", tagCountryGroup},
    {"CustomerID", tagCustomerID},
    {"FromProject", tagFromProject},
    {"COMMENT1", tagComment1},
    {"COMMENT2", tagComment2},
    {"CloseButton", tagCloseButton},
    {"DeleteCustomer", tagDeleteCustomer},
    {"SearchVar", tagSearchVar},
    {"Company", tagCustomerField<&CustomerRow::Company>},
    {"Title", tagCustomerField<&CustomerRow::Title>},
    {"Address", tagCustomerField<&CustomerRow::Address>},
    {"VisitAddress", tagCustomerField<&CustomerRow::VisitAddress>},
    {"City", tagCustomerField<&CustomerRow::City>},
    {"Zipcode", tagCustomerField<&CustomerRow::Zipcode>},
    {"Country", tagCustomerField<&CustomerRow::Country>},
    {"Phonenumber", tagCustomerField<&CustomerRow::Phonenumber>},
    {"Fax", tagCustomerField<&CustomerRow::Fax>},
    {"Cellphonenumber", tagCustomerField<&CustomerRow::Cellphonenumber>},
    {"Name", tagCustomerField<&CustomerRow::Name>},
    {"WWWAddress", tagCustomerField<&CustomerRow::WWWAddress>},
    {"Department", tagCustomerField<&CustomerRow::Department>},
}};

} // namespace

// The search word keeps % and _ as wildcards; the row template is read once.
void printCustomerSearchRows(PageOutput& out)
{
    const std::string searchVar = formText("SearchVar", kSearchVarWidth);
    SqlBuilder sql;
    sql << "SELECT CustomerID, Company, Phonenumber, Fax, WWWAddress FROM QZ_Customers";
    if (!searchVar.empty()) sql << " WHERE " << sqlContainsCondition(dbmsName, "Company", searchVar);
    sql << " ORDER BY Company";
    printRegisterSearchRows(sql, {"CustomerID", "Company", kCustomerCompanyWidth, kCustomerPhoneWidth, kCustomerWWWAddressWidth,
                                   "CustomerResults.htm", "ERROR to do customer search.", 5}, out);
}

TagTable clientRegistryTags() { return registerTags(kClientTags); }
