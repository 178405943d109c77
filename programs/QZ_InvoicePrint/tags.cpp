// QZ_InvoicePrint: the tag table of the head and body templates. Texts are escaped for the
// page; numbers print as "%d", money as "%.2f".
#include "print.h"

#include <cstdio>

namespace {

void printInt(PageOutput& out, int value) { printFormat(out, "%d", value); }
void printMoney(PageOutput& out, double value) { printFormat(out, "%.2f", value); }
void printText(PageOutput& out, const std::string& value) { printHtmlText(value, out); }

// The logo file is named by the company's first ten characters, blanks as "_"; a name that
// would leave the images folder is never probed.
void printCompanyLogo(PageOutput& out, std::string_view)
{
    std::string key = print.company.CompanyName.substr(0, 10);
    key.resize(10, ' ');
    for (char& c : key)
        if (c == ' ') c = '_';
    const std::string path = "../images/logo_" + key + ".gif";
    if (key.find_first_of("/\\") == std::string::npos) {
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            printFormat(out, "<img src=\"%s\">", escapeHtmlAttribute(path).c_str());
            return;
        }
    }
    printFormat(out, "<h1>%s</h1><br>&nbsp;<br>&nbsp;<br>&nbsp;<br>&nbsp;<br>&nbsp;",
                escapeHtmlText(print.company.CompanyName).c_str());
}

#define INT_TAG(name, expr) {name, [](PageOutput& out, std::string_view) { printInt(out, expr); }}
#define MONEY_TAG(name, expr) {name, [](PageOutput& out, std::string_view) { printMoney(out, expr); }}
#define TEXT_TAG(name, expr) {name, [](PageOutput& out, std::string_view) { printText(out, expr); }}

const PrintCompany& co() { return print.company; }
const PrintProject& pr() { return print.project; }
const CustomerRow& cu() { return print.customer; }
const PrintHeader& hd() { return print.header; }
const PrintRequest& rq() { return request; }

const TagEntry kTags[] = {
    {"Tagg", printTaggTag},
    {"ERRORMSG", [](PageOutput&, std::string_view) {}},
    INT_TAG("PAGE_COUNT", print.page),
    INT_TAG("PAGE_TOTAL", print.pageCount),
    INT_TAG("INNER_BORDER", rq().InnerBorder),
    INT_TAG("INNER_CELLSPACING", rq().InnerCellspacing),
    INT_TAG("INNER_CELLPADDING", rq().InnerCellpadding),
    INT_TAG("OUTER_WIDTH", rq().OuterWidth),
    INT_TAG("OUTER_HEIGHT", rq().OuterHeight),
    INT_TAG("OUTER_BORDER", rq().OuterBorder),
    INT_TAG("OUTER_CELLSPACING", rq().OuterCellspacing),
    INT_TAG("OUTER_CELLPADDING", rq().OuterCellpadding),
    {"TABLE_DATA", printTableData},
    {"TABLE_LABEL", printTableLabel},
    TEXT_TAG("TIME", print.today.dateTime),
    TEXT_TAG("DATE", print.today.date),
    TEXT_TAG("DATE_FROM", rq().DateFrom),
    TEXT_TAG("DATE_TO", rq().DateTo),
    {"COMPANY_LOGO", printCompanyLogo},
    TEXT_TAG("COMPANY_NAME", co().CompanyName),
    TEXT_TAG("COMPANY_ADDRESS", co().Address),
    TEXT_TAG("COMPANY_ZIPCODE", co().ZipCode),
    TEXT_TAG("COMPANY_CITY", co().City),
    TEXT_TAG("COMPANY_COUNTRY", co().Country),
    TEXT_TAG("COMPANY_VISITADDRESS", co().VisitAddress),
    TEXT_TAG("COMPANY_PHONE", co().Phone),
    TEXT_TAG("COMPANY_FAX", co().Fax),
    TEXT_TAG("COMPANY_MAIL", co().Email),
    TEXT_TAG("COMPANY_WWWADDRESS", co().WWWAddress),
    TEXT_TAG("COMPANY_POSTGIRO", co().PostGiro),
    TEXT_TAG("COMPANY_BANKGIRO", co().BankGiro),
    TEXT_TAG("COMPANY_TAXNUMBER", co().TaxNumber),
    INT_TAG("PROJECT__ID", pr().ProjectID),
    INT_TAG("PROJECT_CUSTOMER_ID", pr().CustomerID),
    INT_TAG("PROJECT_STATE", pr().State),
    INT_TAG("PROJECT_PROJECTTYPE", pr().ProjectType),
    INT_TAG("PROJECT_COSTTYPE", pr().CostType),
    INT_TAG("PROJECT_PRICETYPE", pr().PriceType),
    INT_TAG("PROJECT_NO_OF_PAYMENTS", pr().NoOfPayments),
    MONEY_TAG("PROJECT_COST_PER_HOUR", pr().CostPerHour),
    MONEY_TAG("PROJECT_PRICE_PER_HOUR", pr().PricePerHour),
    MONEY_TAG("PROJECT_PLANNED_COST", pr().PlannedCost),
    MONEY_TAG("PROJECT_CONTRACT_PRICE", pr().ContractPrice),
    MONEY_TAG("PROJECT_REAL_COST", pr().RealCost),
    MONEY_TAG("PROJECT_REAL_PRICE", pr().RealPrice),
    TEXT_TAG("PROJECT_TITLE", pr().Project_Title),
    TEXT_TAG("PROJECT_LEADER", pr().ProjectLeader_UserName),
    TEXT_TAG("PROJECT_LEADER_NAME", print.leaderName),
    TEXT_TAG("PROJECT_START", pr().ProjectStart),
    TEXT_TAG("PROJECT_END", pr().ProjectEnd),
    TEXT_TAG("PROJECT_DESCRIPTION", pr().Description),
    TEXT_TAG("PROJECT_DESC_LANGUAGE", pr().DescLanguage),
    INT_TAG("CUSTOMER_ID", cu().CustomerID),
    TEXT_TAG("CUSTOMER_TITLE", cu().Title),
    TEXT_TAG("CUSTOMER_COMPANY", cu().Company),
    TEXT_TAG("CUSTOMER_NAME", cu().Name),
    TEXT_TAG("CUSTOMER_ADDRESS", cu().Address),
    TEXT_TAG("CUSTOMER_VISITADDRESS", cu().VisitAddress),
    TEXT_TAG("CUSTOMER_CITY", cu().City),
    TEXT_TAG("CUSTOMER_ZIPCODE", cu().Zipcode),
    TEXT_TAG("CUSTOMER_COUNTRY", cu().Country),
    TEXT_TAG("CUSTOMER_PHONENUMBER", cu().Phonenumber),
    TEXT_TAG("CUSTOMER_FAX", cu().Fax),
    TEXT_TAG("CUSTOMER_CELLPHONENUMBER", cu().Cellphonenumber),
    TEXT_TAG("CUSTOMER_WWWADDRESS", cu().WWWAddress),
    TEXT_TAG("CUSTOMER_DEPARTMENT", cu().Department),
    TEXT_TAG("INVOICE_TITLE", print.documentTitle),
    TEXT_TAG("INVOICE_PREFIX", hd().NumberPrefix),
    INT_TAG("INVOICE_NUMBER", hd().Number),
    INT_TAG("INVOICE_CUSTOMER_ID", hd().CustomerID),
    INT_TAG("INVOICE_PROJECT_ID", hd().ProjectID),
    INT_TAG("INVOICE_STATUS", hd().InvoiceStatus),
    INT_TAG("INVOICE_PRICETYPE", hd().PriceType),
    INT_TAG("INVOICE_LISTFORMAT", hd().ListFormat),
    INT_TAG("INVOICE_PAYMENTTERMS", hd().PaymentTerms),
    INT_TAG("INVOICE_VAT", static_cast<int>(hd().VAT)),
    TEXT_TAG("INVOICE_REGDATE", hd().RegDate),
    TEXT_TAG("INVOICE_CREATEDBY", hd().CreatedBy),
    TEXT_TAG("INVOICE_DELIVERYTERMS", hd().DeliveryTerms),
    TEXT_TAG("INVOICE_SHIP_VIA", hd().ShipVia),
    TEXT_TAG("INVOICE_OUR_REFERENCE", hd().OurReference),
    TEXT_TAG("INVOICE_YOUR_REFERENCE", hd().YourReference),
    TEXT_TAG("INVOICE_PAYMENT_DATE", hd().LastPaymentDate),
    TEXT_TAG("INVOICE_COMMENT", hd().Comments),
    TEXT_TAG("INVOICE_ADDRESS", hd().Address),
    TEXT_TAG("INVOICE_ZIPCODE", hd().Zipcode),
    TEXT_TAG("INVOICE_CITY", hd().City),
    TEXT_TAG("INVOICE_COUNTRY", hd().Country),
    TEXT_TAG("INVOICE_YOUR_ORDERNUMBER", hd().YourOrderNumber),
    MONEY_TAG("INVOICE_INTEREST", hd().OverdueInterest),
};

#undef INT_TAG
#undef MONEY_TAG
#undef TEXT_TAG

} // namespace

TagTable invoicePrintTags() { return kTags; }
