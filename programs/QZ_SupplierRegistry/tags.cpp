// QZ_SupplierRegistry: the page tags and the search rows.
#include "suppliers.h"

#include <array>
#include <vector>

namespace {

inline constexpr std::size_t kRowTemplateWidth = 8192;

struct SearchRow {
    int DelivID = 0;
    std::string DelivName;
    std::string Phonenumber;
    std::string Fax;
    std::string WWWAddress;
};

constexpr Column<SearchRow> kSearchColumns[] = {
    {&SearchRow::DelivID}, {&SearchRow::DelivName, kDelivNameWidth}, {&SearchRow::Phonenumber, kSupplierPhoneWidth},
    {&SearchRow::Fax, kSupplierPhoneWidth}, {&SearchRow::WWWAddress, kSupplierWWWAddressWidth},
};

const SearchRow* currentRow = nullptr;
RowLineNo lineNo;

void printText(PageOutput& out, const std::string& s) { out.write(escapeHtmlAttribute(s)); }

void rowDelivererID(PageOutput& out, std::string_view) { printFormat(out, "%d", currentRow->DelivID); }
void rowDeliverer(PageOutput& out, std::string_view) { printText(out, currentRow->DelivName); }
void rowPhone(PageOutput& out, std::string_view) { printText(out, currentRow->Phonenumber); }
void rowFax(PageOutput& out, std::string_view) { printText(out, currentRow->Fax); }
void rowWWWaddress(PageOutput& out, std::string_view) { printText(out, currentRow->WWWAddress); }
void rowLineNo(PageOutput& out, std::string_view) { printFormat(out, "%d", lineNo.value); }
void rowFrameSet(PageOutput& out, std::string_view) { out.write(frameSet); }

const std::array<TagEntry, 7> kRowTags{{
    {"DelivererID", rowDelivererID},
    {"Deliverer", rowDeliverer},
    {"Phone", rowPhone},
    {"Fax", rowFax},
    {"WWWaddress", rowWWWaddress},
    {"LineNo", rowLineNo},
    {"FrameSet", rowFrameSet},
}};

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
    std::vector<SearchRow> rows;
    const bool read = readRowsInto(rows, sql, kSearchColumns);
    std::string rowTemplate;
    if (!rows.empty() && !readRowTemplate("DelivererResults.htm", rowTemplate, kRowTemplateWidth, out)) return;
    lineNo.reset();
    for (const SearchRow& row : rows) {
        currentRow = &row;
        expandRowTemplate(rowTemplate, RowTemplateKind::B, kRowTags, out);
        lineNo.advance();
    }
    currentRow = nullptr;
    if (!read) out.write("ERROR to do Deliverer search.");
}

TagTable supplierRegistryTags() { return registerTags(kSupplierTags); }
