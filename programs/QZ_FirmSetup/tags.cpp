// QZ_FirmSetup: the tag table of every page of the program.
#include "firmsetup.h"

#include <array>
#include <cstdlib>

namespace {

// Typed values stand in form fields' attributes; a text printed elsewhere says so.
template <std::string CompanyInfo::*Field>
void tagCompany(PageOutput& out, std::string_view)
{
    printHtmlAttribute(company.*Field, out);
}

template <std::string InvoiceInfo::*Field>
void tagInvoiceText(PageOutput& out, std::string_view)
{
    printHtmlAttribute(invoiceInfo.*Field, out);
}

// The page shows the next number; the counter holds the last one given.
template <int InvoiceInfo::*Counter>
void tagNextNumber(PageOutput& out, std::string_view)
{
    printFormat(out, "%lld", static_cast<long long>(invoiceInfo.*Counter) + 1);
}

template <std::string AccountRow::*Field>
void tagAccount(PageOutput& out, std::string_view argument)
{
    const int row = std::atoi(std::string(argument).c_str());
    if (row >= 0 && row < static_cast<int>(kAccountRows)) printHtmlAttribute(accounts[row].*Field, out);
}

template <double TimeType::*Field>
void tagTypeAmount(PageOutput& out, std::string_view)
{
    printFormat(out, "%.2f", timeType.*Field);
}

template <int TimeType::*Flag>
void tagTypeFlag(PageOutput& out, std::string_view)
{
    if (timeType.*Flag != 0) out.write(" checked");
}

void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) out.write(pageMessage);
}
void tagAnchor(PageOutput& out, std::string_view) { printHtmlAttribute(anchor, out); }
void tagResultUnit(PageOutput& out, std::string_view argument) { printTagValue(resultUnit, argument, out); }
void tagPaymentTerms(PageOutput& out, std::string_view) { printFormat(out, "%d", invoiceInfo.PaymentTerms); }
void tagVATPercent(PageOutput& out, std::string_view) { printFormat(out, "%g", invoiceInfo.VATPercent); }
void tagOverdueInterest(PageOutput& out, std::string_view) { printFormat(out, "%g", invoiceInfo.OverdueInterest); }
void tagResultUnits(PageOutput& out, std::string_view) { printResultUnitList(out); }
void tagTimeTypeID(PageOutput& out, std::string_view) { printFormat(out, "%d", timeTypeId); }
void tagTypeNumber(PageOutput& out, std::string_view) { printFormat(out, "%d", timeType.TypeNumber); }
void tagTimeTypeName(PageOutput& out, std::string_view) { printHtmlText(timeType.Name, out); }
void tagCalculatePrice(PageOutput& out, std::string_view)
{
    fillTemplate(timeType.IsDebitable != 0 ? "QZ_Adm_TimeTypes_edit_1.htm" : "QZ_Adm_TimeTypes_edit_0.htm",
                 firmSetupTags(), {}, out);
}
void tagTimeTypes(PageOutput& out, std::string_view) { printTimeTypeList(out); }
void tagFixSortOrder(PageOutput& out, std::string_view) { printFormat(out, "%d", fixSortOrder); }
void tagDeleteTimeType(PageOutput& out, std::string_view)
{
    if (timeTypeId > 0)
        printFormat(out, "<input type=\"button\" value=\"%s\" onClick=\"deleteTimeType()\">\n",
                    getWord(kTextDelete).c_str());
}
void tagDeleteResultUnit(PageOutput& out, std::string_view)
{
    printFormat(out, "<input type=\"button\" value=\"%s\" onClick=\"deleteResultUnit()\">\n",
                getWord(kTextDelete).c_str());
}
void tagTimeTypeLanguages(PageOutput& out, std::string_view) { printTimeTypeInputs(out); }
void tagResultUnitLanguages(PageOutput& out, std::string_view) { printResultUnitInputs(out); }
void tagLanguageChoices(PageOutput& out, std::string_view) { printLanguageChoices(out); }
void tagUnitHeader(PageOutput& out, std::string_view)
{
    printWord(resultUnit.empty() ? kTextNewUnit : kTextEditUnit, out);
}
void tagCheckMinutes(PageOutput& out, std::string_view argument)
{
    if (!argument.empty() && std::atoi(std::string(argument).c_str()) == minuteInterval) out.write(" checked");
}

const std::array<TagEntry, 52> kFirmSetupTags{{
    {"Tagg", printTaggTag},
    {"ScriptTagg", printScriptTaggTag},
    {"ErrorMsg", tagErrorMsg},
    {"Anchor", tagAnchor},
    {"ResultUnit", tagResultUnit},
    {"CompanyName", tagCompany<&CompanyInfo::CompanyName>},
    {"Address", tagCompany<&CompanyInfo::Address>},
    {"ZipCode", tagCompany<&CompanyInfo::ZipCode>},
    {"City", tagCompany<&CompanyInfo::City>},
    {"Country", tagCompany<&CompanyInfo::Country>},
    {"VisitAddress", tagCompany<&CompanyInfo::VisitAddress>},
    {"Phone", tagCompany<&CompanyInfo::Phone>},
    {"Fax", tagCompany<&CompanyInfo::Fax>},
    {"Email", tagCompany<&CompanyInfo::Email>},
    {"WWWAddress", tagCompany<&CompanyInfo::WWWAddress>},
    {"PostGiro", tagCompany<&CompanyInfo::PostGiro>},
    {"BankGiro", tagCompany<&CompanyInfo::BankGiro>},
    {"TaxNumber", tagCompany<&CompanyInfo::TaxNumber>},
    {"InvoicePrefix", tagInvoiceText<&InvoiceInfo::InvoicePrefix>},
    {"InvoiceSuffix", tagNextNumber<&InvoiceInfo::LastInvoiceNumber>},
    {"JournalPrefix", tagInvoiceText<&InvoiceInfo::JournalPrefix>},
    {"JournalSuffix", tagNextNumber<&InvoiceInfo::LastJournalNumber>},
    {"BasePrefix", tagInvoiceText<&InvoiceInfo::BasePrefix>},
    {"BaseSuffix", tagNextNumber<&InvoiceInfo::LastBaseNumber>},
    {"PaymentTerms", tagPaymentTerms},
    {"DeliveryTerms", tagInvoiceText<&InvoiceInfo::DeliveryTerms>},
    {"VATPercent", tagVATPercent},
    {"ShipVia", tagInvoiceText<&InvoiceInfo::ShipVia>},
    {"OverdueInterest", tagOverdueInterest},
    {"InsideSE", tagAccount<&AccountRow::InsideSE>},
    {"InsideEU", tagAccount<&AccountRow::InsideEU>},
    {"OutsideEU", tagAccount<&AccountRow::OutsideEU>},
    {"ResultUnits", tagResultUnits},
    {"TimeTypeID", tagTimeTypeID},
    {"TypeNumber", tagTypeNumber},
    {"CostPercent", tagTypeAmount<&TimeType::CostPercent>},
    {"CostPerHour", tagTypeAmount<&TimeType::CostPerHour>},
    {"PricePercent", tagTypeAmount<&TimeType::PricePercent>},
    {"PricePerHour", tagTypeAmount<&TimeType::PricePerHour>},
    {"TimeTypeName", tagTimeTypeName},
    {"IsDebitable", tagTypeFlag<&TimeType::IsDebitable>},
    {"OnSalary", tagTypeFlag<&TimeType::OnSalary>},
    {"CalculatePrice", tagCalculatePrice},
    {"TimeTypes", tagTimeTypes},
    {"FixSortOrder", tagFixSortOrder},
    {"DeleteTimeType", tagDeleteTimeType},
    {"DeleteResultUnit", tagDeleteResultUnit},
    {"TimeTypeLanguages", tagTimeTypeLanguages},
    {"ResultUnitLanguages", tagResultUnitLanguages},
    {"LanguageChoices", tagLanguageChoices},
    {"UnitHeader", tagUnitHeader},
    {"CheckMinutes", tagCheckMinutes},
}};

} // namespace

TagTable firmSetupTags() { return kFirmSetupTags; }
