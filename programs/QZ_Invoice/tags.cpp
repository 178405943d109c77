// QZ_Invoice: the tag table of the invoicing pages (billingTemplate): the current
// document's head, the request's values and the lists a base is chosen from.
#include "invoice.h"

#include <array>

namespace {

inline constexpr std::size_t kShownTitleLength = 60;
inline constexpr std::uint32_t kTextSave = 40002;
inline constexpr std::uint32_t kTextSaveAndClose = 40007;

void printInt(PageOutput& out, int value) { printFormat(out, "%d", value); }

void tagTagg(PageOutput& out, std::string_view argument) { printTaggTag(out, argument); }
void tagLeader(PageOutput& out, std::string_view)
{
    if (currentRole() == Role::Administrator) out.write("-1");
    else printHtmlAttribute(currentUser.UserName, out);
}
void tagLanguage(PageOutput& out, std::string_view) { printHtmlAttribute(currentUser.Language, out); }
void tagPrintLanguage(PageOutput& out, std::string_view) { printHtmlAttribute(invoiceHeader.LanguageID, out); }
void tagLanguageNo(PageOutput& out, std::string_view)
{
    printInt(out, currentUser.Language == "SE" ? 1 : currentUser.Language == "UK" ? 2 : 0);
}
void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (printAccessText(out)) return;
    if (invoiceRoleRefused) printWord(kAccessText, out);
    else if (invoiceRefused) printWord(kTextRefused, out);
    else printHtmlText(pageMessage, out);
}
void tagCode(PageOutput& out, std::string_view) { printInt(out, request.NewCode); }
void tagStatusGif(PageOutput& out, std::string_view) { out.write(stateImage(request.InvoiceStatus)); }
// The state in words beside the image: the head read by the request tells a base on an
// invoice and a cancelled document.
void tagStatusText(PageOutput& out, std::string_view)
{
    const bool head = invoiceHeader.number == request.InvoiceNumber && request.InvoiceNumber > 0;
    const std::uint32_t word = stateText(request.InvoiceStatus, head && invoiceHeader.invoiced != 0,
                                         head && invoiceHeader.cancelled != 0);
    if (word != 0) printWord(word, out);
}
void tagInvoiceType(PageOutput& out, std::string_view)
{
    printWord(request.InvoiceStatus < kStatusOpenInvoice ? kTextBase : kTextInvoice, out);
}
void tagInvoiceNumber(PageOutput& out, std::string_view) { printInt(out, request.InvoiceNumber); }
void tagJournalNumber(PageOutput& out, std::string_view)
{
    if (showsInvoiceLists()) printInt(out, request.JournalNumber);
}
void tagInvoiceStatus(PageOutput& out, std::string_view) { printInt(out, request.InvoiceStatus); }
void tagNumberPrefix(PageOutput& out, std::string_view) { printHtmlText(invoiceHeader.NumberPrefix, out); }
void tagCustomerId(PageOutput& out, std::string_view) { printInt(out, request.Customer); }
void tagProjectId(PageOutput& out, std::string_view) { printInt(out, request.Project); }

void printCut(PageOutput& out, std::string text)
{
    truncateWithDots(text, kShownTitleLength);
    printHtmlAttribute(text, out);
}
void tagProjectTitle(PageOutput& out, std::string_view) { printCut(out, request.ProjectTitle); }
// The customer's company once a head or customer was read, else the posted one.
void tagCompany(PageOutput& out, std::string_view)
{
    printCut(out, invoiceHeader.Company.empty() ? request.Company : invoiceHeader.Company);
}

template <std::string InvoiceHeader::*Field>
void tagHeadText(PageOutput& out, std::string_view)
{
    printHtmlAttribute(invoiceHeader.*Field, out);
}
void tagPaymentTerms(PageOutput& out, std::string_view) { printInt(out, invoiceHeader.PaymentTerms); }
void tagOverdueInterest(PageOutput& out, std::string_view) { printFormat(out, "%g", invoiceHeader.OverdueInterest); }
void tagVatPercent(PageOutput& out, std::string_view) { printFormat(out, "%g", invoiceHeader.VATPercent); }
void tagToDate(PageOutput& out, std::string_view argument) { printTagValue(request.ToDate, argument, out); }
void tagAllCustomers(PageOutput& out, std::string_view) { printInt(out, request.AllCustomers); }
void tagInvoiceTotal(PageOutput& out, std::string_view) { printFormat(out, "%.2f", invoiceHeader.InvoiceTotal); }
// The registered payment, as its form takes it back; nothing before one is registered.
void tagPaymentTotal(PageOutput& out, std::string_view)
{
    if (invoiceHeader.paid) out.write(formatAmount(invoiceHeader.PaymentTotal));
}
void tagPaymentDate(PageOutput& out, std::string_view) { printHtmlAttribute(invoiceHeader.PaymentDate, out); }
void tagSaveButtons(PageOutput& out, std::string_view)
{
    const int s = request.InvoiceStatus;
    if (s != 0 && s != kStatusOpenBase && s != kStatusOpenInvoice && s != kStatusApprovedInvoice) return;
    printFormat(out,
                "<input type='button' value='%s' onClick='save(9)'><input type='button' value='%s' onClick='save(99)'>",
                escapeHtmlAttribute(getWord(kTextSave)).c_str(), escapeHtmlAttribute(getWord(kTextSaveAndClose)).c_str());
}

void tagFrameSet(PageOutput& out, std::string_view) { out.write(frameSet); }
void tagTargetMain(PageOutput& out, std::string_view) { out.write(targetMain); }
void tagTargetUpper(PageOutput& out, std::string_view) { out.write(targetUpper); }
void tagTargetNav(PageOutput& out, std::string_view) { out.write(targetNav); }
void tagFrameMain(PageOutput& out, std::string_view) { out.write(frameMain); }
void tagFrameUpper(PageOutput& out, std::string_view) { out.write(frameUpper); }
void tagHelpPage(PageOutput& out, std::string_view) { out.write(helpPage); }

bool showsLists() { return !invoiceRefused && !requestRefused(); }

// The option lists of a base: the posted project's and customer's stored values chosen. The
// three lists, which follow each other on the page, are read in one statement as the first
// of them prints.
void tagPriceType(PageOutput& out, std::string_view)
{
    if (!showsLists() || !mayBillProject(request.Project)) return;
    readOptionListsAhead([](PageOutput& ahead) {
        printPriceTypeOptions(0, 0, ahead);
        printResultUnitOptions("", 0, 0, ahead);
        printCountryGroupOptions(0, 0, ahead);
    });
    printPriceTypeOptions(baseChoices().PriceType, 0, out);
}
void tagResultUnit(PageOutput& out, std::string_view)
{
    if (!showsLists() || !mayBillProject(request.Project)) return;
    printResultUnitOptions(baseChoices().ResultUnit, 0, 0, out);
}
void tagCountryGroup(PageOutput& out, std::string_view)
{
    if (!showsLists() || !mayBillProject(request.Project)) return;
    printCountryGroupOptions(baseChoices().CountryGroup, 0, out);
}
void tagListProjects(PageOutput& out, std::string_view) { printProjectList(out); }
void tagListPhases(PageOutput& out, std::string_view) { printPhaseList(out); }
// Without an argument the open bases; with 2 the approved ones waiting for an invoice.
void tagListBases(PageOutput& out, std::string_view argument)
{
    printBaseList(out, static_cast<int>(tagNumber(argument)) == kStatusApprovedBase ? kStatusApprovedBase : kStatusOpenBase);
}
// Without an argument the invoices below booked; with 5 the booked, journalled and cancelled.
void tagListInvoices(PageOutput& out, std::string_view argument)
{
    printInvoiceList(out, static_cast<int>(tagNumber(argument)) == kStatusBooked);
}
void tagListCancelledBases(PageOutput& out, std::string_view) { printCancelledBases(out); }
void tagListCustomers(PageOutput& out, std::string_view) { printWaitingBases(out); }
void tagListInvoicesEnded(PageOutput& out, std::string_view) { printBookedInvoices(out); }
void tagListJournal(PageOutput& out, std::string_view) { printJournalInvoices(out); }
void tagCustomerOptions(PageOutput& out, std::string_view argument)
{
    printCustomerOptions(out, static_cast<int>(tagNumber(argument)));
}
// The lowest and highest invoice and journal numbers the pages browse by.
void printNumber(PageOutput& out, SqlLiteral statement)
{
    if (!showsInvoiceLists()) return;
    printInt(out, readInt(SqlBuilder(statement)).value_or(0));
}
void tagInvoiceMin(PageOutput& out, std::string_view)
{
    printNumber(out, SqlLiteral("SELECT MIN( InvoiceNumber ) FROM QZ_Invoice_Header WHERE InvoiceNumber > 0"));
}
void tagInvoiceMax(PageOutput& out, std::string_view)
{
    printNumber(out, SqlLiteral("SELECT MAX( InvoiceNumber ) FROM QZ_Invoice_Header"));
}
void tagJournalMax(PageOutput& out, std::string_view)
{
    printNumber(out, SqlLiteral("SELECT MAX( JournalNumber ) FROM QZ_Invoice_Header"));
}
void tagMonths(PageOutput& out, std::string_view) { printMonthOptionsFrom(monthWords(), 0, out); }
void tagLanguages(PageOutput& out, std::string_view) { printLanguageOptions(invoiceHeader.LanguageID, 0, out); }
// The material account of the posted country group.
void tagContoUser(PageOutput& out, std::string_view)
{
    static constexpr std::string_view kColumns[] = {"InsideSE", "InsideEU", "OutsideEU"};
    if (!showsLists() || request.CountryGroup < 0 || request.CountryGroup > 2) return;
    const std::string_view column = kColumns[request.CountryGroup];
    SqlBuilder sql;
    sql << "SELECT " << ident(column, {column}) << " FROM QZ_ContoNumbers WHERE ContoID = 2";
    if (const std::optional<std::string> conto = readText(sql, kContoWidth)) printHtmlText(*conto, out);
}
void tagPrintPreview(PageOutput& out, std::string_view)
{
    if (request.Preview != 0) printInvoicePreview(out);
}

const std::array kBillingTags{
    TagEntry{"Tagg", tagTagg},
    TagEntry{"LEADER", tagLeader},
    TagEntry{"LANGUAGE", tagLanguage},
    TagEntry{"PRINT_LANGUAGE", tagPrintLanguage},
    TagEntry{"LANGUAGE_NO", tagLanguageNo},
    TagEntry{"ERROR_MSG", tagErrorMsg},
    TagEntry{"CODE", tagCode},
    TagEntry{"STATUS_GIF", tagStatusGif},
    TagEntry{"STATUS_TEXT", tagStatusText},
    TagEntry{"INVOICE_TYPE", tagInvoiceType},
    TagEntry{"INVOICE_NUMBER", tagInvoiceNumber},
    TagEntry{"JOURNAL_NUMBER", tagJournalNumber},
    TagEntry{"INVOICE_STATUS", tagInvoiceStatus},
    TagEntry{"NUMBER_PREFIX", tagNumberPrefix},
    TagEntry{"CUSTOMER_ID", tagCustomerId},
    TagEntry{"PROJECT_ID", tagProjectId},
    TagEntry{"PROJECT_TITLE", tagProjectTitle},
    TagEntry{"COMPANY", tagCompany},
    TagEntry{"ADDRESS", tagHeadText<&InvoiceHeader::Address>},
    TagEntry{"ZIPCODE", tagHeadText<&InvoiceHeader::Zipcode>},
    TagEntry{"CITY", tagHeadText<&InvoiceHeader::City>},
    TagEntry{"COUNTRY", tagHeadText<&InvoiceHeader::Country>},
    TagEntry{"DELIVERY_TERMS", tagHeadText<&InvoiceHeader::DeliveryTerms>},
    TagEntry{"SHIP_VIA", tagHeadText<&InvoiceHeader::ShipVia>},
    TagEntry{"YOUR_ORDERNUMBER", tagHeadText<&InvoiceHeader::YourOrderNumber>},
    TagEntry{"YOUR_REFERENCE", tagHeadText<&InvoiceHeader::YourReference>},
    TagEntry{"OUR_REFERENCE", tagHeadText<&InvoiceHeader::OurReference>},
    TagEntry{"COMMENT", tagHeadText<&InvoiceHeader::Comments>},
    TagEntry{"REG_DATE", tagHeadText<&InvoiceHeader::RegDate>},
    TagEntry{"LAST_PAYMENT_DATE", tagHeadText<&InvoiceHeader::LastPaymentDate>},
    TagEntry{"PAYMENT_TERMS", tagPaymentTerms},
    TagEntry{"OVERDUE_INTEREST", tagOverdueInterest},
    TagEntry{"VATPercent", tagVatPercent},
    TagEntry{"TO_DATE", tagToDate},
    TagEntry{"ALL_CUSTOMERS", tagAllCustomers},
    TagEntry{"INVOICE_TOTAL", tagInvoiceTotal},
    TagEntry{"PAYMENT_TOTAL", tagPaymentTotal},
    TagEntry{"PAYMENT_DATE", tagPaymentDate},
    TagEntry{"SAVE_BUTTONS", tagSaveButtons},
    TagEntry{"HelpPage", tagHelpPage},
    TagEntry{"FRAME_SET", tagFrameSet},
    TagEntry{"TARGET_MAIN", tagTargetMain},
    TagEntry{"TARGET_UPPER", tagTargetUpper},
    TagEntry{"TARGET_NAV", tagTargetNav},
    TagEntry{"FRAME_MAIN", tagFrameMain},
    TagEntry{"FRAME_UPPER", tagFrameUpper},
    TagEntry{"PRICE_TYPE", tagPriceType},
    TagEntry{"RESULT_UNIT", tagResultUnit},
    TagEntry{"COUNTRY_GROUP", tagCountryGroup},
    TagEntry{"LIST_PROJECTS", tagListProjects},
    TagEntry{"LIST_PHASES", tagListPhases},
    TagEntry{"PRINT_PREVIEW", tagPrintPreview},
    TagEntry{"MONTHS", tagMonths},
    TagEntry{"LANGUAGES", tagLanguages},
    TagEntry{"CONTO_USER", tagContoUser},
    TagEntry{"LIST_BASES", tagListBases},
    TagEntry{"LIST_INVOICES", tagListInvoices},
    TagEntry{"LIST_CANCELLED_BASES", tagListCancelledBases},
    TagEntry{"LIST_CUSTOMERS", tagListCustomers},
    TagEntry{"LIST_INVOICES_ENDED", tagListInvoicesEnded},
    TagEntry{"LIST_JOURNAL", tagListJournal},
    TagEntry{"INVOICE_MIN", tagInvoiceMin},
    TagEntry{"INVOICE_MAX", tagInvoiceMax},
    TagEntry{"JOURNAL_MAX", tagJournalMax},
    TagEntry{"CUSTOMER_OPTIONS", tagCustomerOptions},
};

} // namespace

TagTable billingTags() { return kBillingTags; }
