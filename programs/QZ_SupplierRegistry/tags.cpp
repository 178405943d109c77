// QZ_SupplierRegistry: the page tags and the search rows.
#include "suppliers.h"

#include <array>
#include <vector>

namespace {

void printText(PageOutput& out, const std::string& s) { out.write(escapeHtmlAttribute(s)); }

void tagNewDeliverer(PageOutput& out, std::string_view)
{
    if (mayAdminister()) printFormat(out, "<input type=\"submit\" value=\"%s\">\n", getWord(kRegisterNewText).c_str());
}
void tagSearchResults(PageOutput& out, std::string_view) { printSupplierSearchRows(out); }
void tagDelivID(PageOutput& out, std::string_view) { printFormat(out, "%d", registerOwnerID); }
void tagDeleteDeliverer(PageOutput& out, std::string_view)
{
    if (registerOwnerID != 0)
        printFormat(out, "<input type=\"button\" value=\"%s\" onCLick=\"deleteDeliverer(this.form)\">",
                    getWord(kRegisterDeleteText).c_str());
}
void tagSearchVar(PageOutput& out, std::string_view) { printText(out, formText("SearchVar", kSearchVarWidth)); }

template <std::string SupplierRow::*Field>
void tagSupplierField(PageOutput& out, std::string_view)
{
    printText(out, supplier.*Field);
}

const std::array<TagEntry, 19> kSupplierTags{{
    {"NewDeliverer", tagNewDeliverer},
    {"SearchResults", tagSearchResults},
    {"DelivID", tagDelivID},
    {"DeleteDeliverer", tagDeleteDeliverer},
    {"SearchVar", tagSearchVar},
    {"Company", tagSupplierField<&SupplierRow::DelivName>},
    {"Address", tagSupplierField<&SupplierRow::Address>},
    {"VisitAddress", tagSupplierField<&SupplierRow::VisitAddress>},
    {"City", tagSupplierField<&SupplierRow::City>},
    {"Zipcode", tagSupplierField<&SupplierRow::Zipcode>},
    {"Country", tagSupplierField<&SupplierRow::Country>},
    {"Phonenumber", tagSupplierField<&SupplierRow::Phonenumber>},
    {"Fax", tagSupplierField<&SupplierRow::Fax>},
    {"Cellphonenumber", tagSupplierField<&SupplierRow::Cellphonenumber>},
    {"WWWAddress", tagSupplierField<&SupplierRow::WWWAddress>},
    {"OrganisationNumber", tagSupplierField<&SupplierRow::OrganisationNumber>},
    {"Email", tagSupplierField<&SupplierRow::Email>},
    {"Short_DelivName", tagSupplierField<&SupplierRow::Short_DelivName>},
    {"Description", tagSupplierField<&SupplierRow::Description>},
}};

} // namespace

// Supplier 0 stands for "no supplier" and is never listed. The row template is read once:
// every row is expanded from the same bytes.
void printSupplierSearchRows(PageOutput& out)
{
    const std::string searchVar = formText("SearchVar", kSearchVarWidth);
    SqlBuilder sql;
    sql << "SELECT DelivID, DelivName, Phonenumber, Fax, WWWAddress FROM QZ_Deliverers  WHERE DelivID > 0";
    if (!searchVar.empty()) sql << " AND " << sqlContainsCondition(dbmsName, "DelivName", searchVar);
    sql << " ORDER BY DelivName";
    printRegisterSearchRows(sql, {"DelivererID", "Deliverer", kDelivNameWidth, kSupplierPhoneWidth, kSupplierWWWAddressWidth,
                                   "DelivererResults.htm", "ERROR to do Deliverer search.", 5}, out);
}

TagTable supplierRegistryTags() { return registerTags(kSupplierTags); }
