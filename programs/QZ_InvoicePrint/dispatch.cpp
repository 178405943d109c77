// QZ_InvoicePrint: reads the request, loads what the tags print and writes the pages into the
// reply frame: the head template once, the body template per page.
#include "print.h"

#include "request/textreply.h"

#include <algorithm>

PrintRequest request;
PrintData print;

namespace {

// The columns of a printed invoice: what the posted widths and alignments say for the texts,
// the amount, the price and the value, with the print's own where none was posted; the
// ids, the login name, the VAT code, the result unit and the account never print, whatever
// was posted, since the print goes to the customer.
void useInvoiceLayout()
{
    constexpr const char* kWidths[kInvoiceCells - kFirstCustomerCell] = {"90", "220", "50", "70", "80"};
    const int posted = std::min(static_cast<int>(request.Width.size()), kInvoiceCells);
    request.Width.resize(kInvoiceCells);
    request.Align.resize(kInvoiceCells);
    for (int i = 0; i < kInvoiceCells; ++i) {
        if (i < kFirstCustomerCell) request.Width[i] = "0";
        else if (i >= posted) request.Width[i] = kWidths[i - kFirstCustomerCell];
        if (request.Align[i].empty()) request.Align[i] = i >= kLineAmountCell ? "right" : "left";
    }
    request.ColumnCount = kInvoiceCells;
}

void readRequest()
{
    request.ProjectID = formInt("ProjectID", -1);
    request.CustomerID = formInt("CustomerID", -1);
    request.InvoiceNumber = formInt("InvoiceNumber", -1);
    request.InvoiceStatus = formInt("InvoiceStatus");
    request.InnerBorder = formInt("InnerBorder");
    request.InnerCellspacing = formInt("InnerCellspacing");
    request.InnerCellpadding = formInt("InnerCellpadding");
    request.OuterBorder = formInt("OuterBorder");
    request.OuterCellspacing = formInt("OuterCellspacing");
    request.OuterCellpadding = formInt("OuterCellpadding");
    request.OuterWidth = formInt("OuterWidth", 640);
    request.OuterHeight = formInt("OuterHeight", 800);
    request.RowsPerPage = formInt("RowsPerPage", kDefaultRowsPerPage);
    request.FillPage = formInt("FillPage");
    request.IsInvoice = formInt("IsInvoice");
    request.PageCount = formInt("PageCount");
    request.RowCount = formInt("RowCount");
    request.ColumnCount = formInt("ColumnCount");
    request.ProjectLeader = formText("ProjectLeader", kLeaderFieldWidth);
    request.TemplateHead = formText("TemplateHead", kTemplateFieldWidth);
    request.TemplateBody = formText("TemplateBody", kTemplateFieldWidth);
    request.DateFrom = formText("DateFrom", kDateFieldWidth);
    request.DateTo = formText("DateTo", kDateFieldWidth);
    getFormStrings("Row", request.Row);
    getFormStrings("Width", request.Width);
    getFormStrings("Align", request.Align);
    getFormStrings("PageRows", request.PageRows);

    // What was posted bounds the counts: no data row without its Row value, no page without
    // its PageRows value, no column without its Width. A page size of 0 or below has no
    // page count; it prints as the usual 20. A larger page is taken as the largest.
    request.RowCount = std::clamp(request.RowCount, 0, std::max(static_cast<int>(request.Row.size()) - 1, 0));
    request.PageCount = std::clamp(request.PageCount, 0, static_cast<int>(request.PageRows.size()));
    request.ColumnCount = std::clamp(request.ColumnCount, 0, std::min(static_cast<int>(request.Width.size()), kMaxPrintColumns));
    if (request.RowsPerPage <= 0) request.RowsPerPage = kDefaultRowsPerPage;
    request.RowsPerPage = std::min(request.RowsPerPage, kMaxRowsPerPage);
    if (request.IsInvoice == 1) useInvoiceLayout();
}

// An administrator prints everything; a project leader a table without a document, or a
// base he created.
bool mayPrint()
{
    if (mayInvoice()) return true;
    if (currentRole() != Role::ProjectLeader) return false;
    if (request.InvoiceNumber <= 0) return true;
    if (request.InvoiceStatus >= kStatusOpenInvoice) return false;
    SqlBuilder sql("SELECT 1 FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = ");
    sql << num(request.InvoiceNumber) << " AND InvoiceStatus = " << num(request.InvoiceStatus)
        << " AND CreatedBy = " << text(currentUser.UserName);
    return rowExists(sql);
}

// The document is read first: a print of a base or an invoice names its customer and
// project by the document's own, where the request names none.
void loadPrintData(PageOutput& out)
{
    loadPrintCompany(out);
    if (request.InvoiceNumber > 0) loadPrintHeader(out);
    if (print.documentLoaded) {
        if (request.CustomerID < 0 && print.header.CustomerID > 0) request.CustomerID = print.header.CustomerID;
        if (request.ProjectID < 0 && print.header.ProjectID > 0) request.ProjectID = print.header.ProjectID;
    }
    if (request.ProjectLeader.empty() || request.ProjectLeader == "-1") print.leaderName = getWord(kTextMissing);
    else loadLeaderName(request.ProjectLeader, out);
    if (request.CustomerID < 0) print.customer.Company = getWord(kTextMissing);
    else loadPrintCustomer(request.CustomerID, out);
    if (request.ProjectID < 0) print.project.Project_Title = getWord(kTextMissing);
    else loadPrintProject(out);
}

int countPages()
{
    if (request.PageCount > 0) return request.PageCount;
    const int rows = static_cast<int>(print.rows.size());
    return rows == 0 ? 1 : (rows - 1) / request.RowsPerPage + 1;
}

std::string printPages(std::string_view)
{
    PageOutput& out = stdoutPage();
    out.write(kReplyOpen);
    if (!mayPrint()) {
        appendReplyErrorTo(out);
        return "";
    }
    loadPrintData(out);
    preparePrintRows(out);
    print.pageCount = countPages();
    if (print.pageCount > kMaxPrintPages) {
        std::string reply;
        appendReplyError(reply, getWord(kTextTooLong));
        out.write(reply);
        out.write(kReplyClose);
        return "";
    }
    TemplateOptions options;
    options.nameFromRequest = true;
    fillTemplate(request.TemplateHead, invoicePrintTags(), options, out);
    for (print.page = 1; print.page <= print.pageCount; ++print.page)
        fillTemplate(request.TemplateBody, invoicePrintTags(), options, out);
    out.write("</body>\n</html>\n");
    out.write(kReplyClose);
    return "";
}

constexpr PageRoute kPages[] = {
    {"", "", printPages},
};

} // namespace

const ProgramRoutes programRoutes{{}, kPages};

void appendReplyErrorTo(PageOutput& out)
{
    std::string reply;
    appendReplyError(reply, getWord(kAccessText));
    out.write(reply);
    out.write(kReplyClose);
}

void invoicePrintDispatch()
{
    readRequest();
    datePartsNow(print.today);
    dispatchRequest(programRoutes, {});
}
