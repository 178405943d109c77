// QZ_InvoiceJournal: ListType chooses the view; 9 and 10 write the export file, which counts
// as a change (only from this application's own pages); any other ListType shows the journal.
// Page=Admin shows the forms that open them.
#include "journal.h"

JournalRequest request;
DateParts today;

namespace {

void readRequest()
{
    request.ListType = formInt("ListType");
    request.FromJournal = formInt("FromJournal");
    request.ToJournal = formInt("ToJournal");
    request.FromInvoice = formInt("FromInvoice");
    request.ToInvoice = formInt("ToInvoice");
    request.Summarized = formInt("Summarized");
    request.FromConto = formText("FromConto", kContoFieldWidth);
    request.ToConto = formText("ToConto", kContoFieldWidth);
    request.ResultUnit = formText("ResultUnit", kResultUnitFieldWidth);
    request.ResultName = formText("ResultName", kResultNameFieldWidth);
    request.PayDate = formText("PayDate", kPayDateFieldWidth);
}

// An export names a journal that some invoice carries; anything else writes no file and
// keeps the previous one.
bool exportAllowed()
{
    if (!mayInvoice()) return false;
    if (request.FromJournal <= 0) return false;
    return rowExists("SELECT 1 FROM QZ_Invoice_Header WHERE JournalNumber = ", num(request.FromJournal));
}

// Those who may not invoice get the access text; a journal that no invoice carries, 40012.
std::uint32_t exportRefusal() { return mayInvoice() ? kTextRefused : kAccessText; }

void exportJournalVoucher()
{
    if (!exportAllowed()) return printRefusalPage(stdoutPage(), exportRefusal());
    writeSieJournalVoucher(stdoutPage());
}

void exportInvoiceVouchers()
{
    if (!exportAllowed()) return printRefusalPage(stdoutPage(), exportRefusal());
    writeSieInvoiceVouchers(stdoutPage());
}

using ViewPrinter = void (*)(PageOutput&);

struct View {
    int listType;
    ViewPrinter print;
};

constexpr View kViews[] = {
    {0, printJournalView},     {1, printInvoicesView},    {2, printAccountsView},
    {3, printResultUnitsView}, {4, printDuePaymentsView}, {5, printCustomerLedgerView},
};

std::string printView(std::string_view)
{
    PageOutput& out = stdoutPage();
    if (request.ListType == 9 || request.ListType == 10) {
        // The export ran as the action, unless the request came from elsewhere.
        if (requestRefused()) printRefusalPage(out, kAccessText);
        return "";
    }
    // A ListType of no view (an old bookmark, an address typed wrong) shows the journal, as
    // the bare address does.
    const View* shown = &kViews[0];
    for (const View& view : kViews)
        if (view.listType == request.ListType) shown = &view;
    const bool badDate = shown->listType == 4 && !parseIsoDate(request.PayDate);
    if (!mayInvoice()) printRefusalPage(out, kAccessText);
    else if (badDate) printRefusalPage(out, kTextRefused);
    else shown->print(out);
    return "";
}

constexpr ActionRoute kActions[] = {
    {"9", exportJournalVoucher, Route::ChangesData, "ListType"},
    {"10", exportInvoiceVouchers, Route::ChangesData, "ListType"},
};

// The page whose forms open the views and the exports.
std::string showAdministration(std::string_view templateName)
{
    if (mayInvoice()) return std::string(templateName);
    printRefusalPage(stdoutPage(), kAccessText);
    return "";
}

void printToday(PageOutput& out, std::string_view) { out.write(today.date); }

constexpr TagEntry kTags[] = {
    {"Tagg", printTaggTag},
    {"Today", printToday},
};

constexpr PageRoute kPages[] = {
    {"Page", "QZ_InvoiceJournal_Admin.htm", showAdministration, "Admin"},
    {"", "", printView},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void invoiceJournalDispatch()
{
    readRequest();
    datePartsNow(today);
    dispatchRequest(programRoutes, kTags);
}
