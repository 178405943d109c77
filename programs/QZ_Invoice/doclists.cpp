// QZ_Invoice: the lists of the invoicing pages: open bases, invoices, bases waiting for an
// invoice by customer, booked invoices for a journal and the journal just made.
#include "invoice.h"
#include "records/rowblocks.h"

#include <map>
#include <utility>

namespace {

inline constexpr std::size_t kListCompanyWidth = 101;
inline constexpr std::size_t kListTextWidth = 256;
inline constexpr std::size_t kListDateWidth = 31;
inline constexpr std::size_t kShortCut = 30;
inline constexpr std::size_t kLongCut = 50;
inline constexpr std::size_t kDateCut = 10;
inline constexpr std::size_t kCustomerOptionWidth = 100;

struct DocumentRow {
    std::string NumberPrefix;
    int number = 0;
    std::string Company;
    int ProjectID = 0;
    std::string Title;  // project title (bases) or comments (invoices)
    int InvoiceStatus = 0;
    std::string RegDate;
    std::string Comments;
    double InvoiceTotal = 0;
    int CustomerID = 0;
    int cancelled = 0;
};

std::string cut(std::string text, std::size_t length)
{
    if (text.size() > length) text.resize(length);
    return text;
}
std::string html(const std::string& text, std::size_t length)
{
    return escapeHtmlText(std::string_view(text).substr(0, length));
}

void printListFailure(const SqlBuilder& sql, PageOutput& out)
{
    printFormat(out, "<tr><td>Databas-error %s</td></tr>\n", escapeHtmlText(sql.valid() ? sql.str() : sql.error()).c_str());
}

// Who sees which documents: an administrator all, anyone else those he created.
SqlBuilder creatorRestriction()
{
    SqlBuilder sql;
    if (currentRole() != Role::Administrator) sql << " AND h.CreatedBy = " << text(currentUser.UserName);
    return sql;
}

template <std::size_t N>
bool readList(const SqlBuilder& sql, const Column<DocumentRow> (&columns)[N], std::vector<DocumentRow>& rows,
              PageOutput& out)
{
    if (readRowsInto(rows, sql, columns)) return true;
    printListFailure(sql, out);
    return false;
}

// The booked invoices (or a journal's): number, date, company, total, and the state, which
// tells a cancelled invoice.
constexpr Column<DocumentRow> kEndedColumns[] = {
    {&DocumentRow::Company, kListCompanyWidth}, {&DocumentRow::NumberPrefix, kNumberPrefixWidth},
    {&DocumentRow::number},                     {&DocumentRow::RegDate, kListDateWidth},
    {&DocumentRow::InvoiceTotal},               {&DocumentRow::InvoiceStatus},
    {&DocumentRow::cancelled},
};

SqlBuilder endedStatement(const SqlBuilder& condition)
{
    SqlBuilder sql;
    sql << "SELECT c.Company, h.NumberPrefix, h.InvoiceNumber, h.RegDate, h.InvoiceTotal, h.InvoiceStatus, h.Cancelled"
           " FROM QZ_Customers c, QZ_Invoice_Header h WHERE h.CustomerID = c.CustomerID AND "
        << condition << " ORDER BY h.InvoiceNumber";
    return sql;
}

// A list's cell of a document's state: its image and its word.
std::string stateCell(int status, bool invoiced, bool cancelled)
{
    return "<td valign='top' nowrap>" + stateMark(status, invoiced, cancelled) + "</td>";
}

// The state cells of the invoice and base lists (none invoiced), each made once per request
// and state (its words are in the request's language): a long list has few states.
std::map<std::pair<int, bool>, std::string> invoiceStateCells;

const std::string& invoiceStateCell(int status, bool cancelled)
{
    auto& cells = invoiceStateCells;
    auto found = cells.find({status, cancelled});
    if (found == cells.end()) found = cells.emplace(std::pair{status, cancelled}, stateCell(status, false, cancelled)).first;
    return found->second;
}

void buildInvoiceRow(std::string& row, int line, const DocumentRow& r)
{
    row.assign("<tr class=\"listLine");
    appendNumber(row, line);
    row += "\"><td><a href='javascript:void(0)' onClick=\"return getInvoice(";
    appendNumber(row, r.number);
    row += ',';
    appendNumber(row, r.InvoiceStatus);
    row += ")\">";
    row += escapeHtmlText(r.NumberPrefix);
    appendNumber(row, r.number);
    row += "</a></td>";
    row += invoiceStateCell(r.InvoiceStatus, r.cancelled != 0);
    row += "<td>";
    row += html(r.RegDate, kDateCut);
    row += "</td><td>";
    row += html(r.Company, kShortCut);
    row += "</td><td>";
    row += html(r.Comments, kShortCut);
    row += " &nbsp;</td><td align='right'>";
    row += formatAmount(r.InvoiceTotal);
    row += "</td></tr>\n";
}

// The invoices below booked (the open list) or those booked and on, in number order, each
// row printed as it comes. The open ones are those still being worked on, few whatever the
// company's age, and are read in one statement; the booked ones grow with the years and are
// read a block at a time, so that the page's memory stays bounded.
void printInvoices(PageOutput& out, bool closed)
{
    SqlBuilder sql;
    sql << "SELECT h.NumberPrefix, h.InvoiceNumber, c.Company, h.InvoiceStatus, ";
    sql << sqlDateText(dbmsName, "h.RegDate");
    sql << ", h.Comments, h.InvoiceTotal, h.Cancelled FROM QZ_Invoice_Header h, QZ_Customers c WHERE"
           " c.CustomerID = h.CustomerID AND h.InvoiceStatus ";
    if (closed) sql << ">= ";
    else sql << "< ";
    sql << num(kStatusBooked) << " ORDER BY h.NumberPrefix, h.InvoiceNumber";
    static constexpr Column<DocumentRow> kColumns[] = {
        {&DocumentRow::NumberPrefix, kNumberPrefixWidth}, {&DocumentRow::number},
        {&DocumentRow::Company, kListCompanyWidth},       {&DocumentRow::InvoiceStatus},
        {&DocumentRow::RegDate, kListDateWidth},          {&DocumentRow::Comments, kListTextWidth},
        {&DocumentRow::InvoiceTotal},                     {&DocumentRow::cancelled},
    };
    int line = 1;
    std::string row;
    const auto print = [&](const DocumentRow& r) {
        buildInvoiceRow(row, line, r);
        out.write(row);
        line = line == 1 ? 2 : 1;
    };
    const bool read = closed ? forEachRowInBlocks(sql, kColumns, print) : forEachRow(sql, kColumns, print);
    if (!read) printListFailure(sql, out);
}

// A project leader's share of invoicing is the bases: a page that lists invoices tells him,
// once, that they are not his to see. Anybody refused before (a member) was told already.
bool listRefusalShown = false;

bool refusedInvoiceList(PageOutput& out)
{
    if (showsInvoiceLists()) return false;
    if (!listRefusalShown && !invoiceRefused && !requestRefused()) {
        out.write("<tr><td colspan=\"5\" class=\"error\">");
        printWord(kAccessText, out);
        out.write("</td></tr>\n");
        listRefusalShown = true;
    }
    return true;
}

} // namespace

std::uint32_t stateText(int status, bool invoiced, bool cancelled)
{
    if (status < kStatusOpenInvoice) {
        if (cancelled) return kTextBaseCancelled;
        if (status == kStatusOpenBase) return kTextBaseOpen;
        if (status == kStatusApprovedBase) return invoiced ? kTextBaseInvoiced : kTextBaseApproved;
        return 0;
    }
    if (cancelled) return kTextInvoiceCancelled;
    switch (status) {
    case kStatusOpenInvoice: return kTextInvoiceOpen;
    case kStatusApprovedInvoice: return kTextInvoiceApproved;
    case kStatusBooked: return kTextInvoiceBooked;
    case kStatusJournaled: return kTextInvoiceJournaled;
    default: return 0;
    }
}

std::string stateImage(int status)
{
    const bool done = status == kStatusApprovedBase || status >= kStatusApprovedInvoice;
    return std::string("<img src=\"") +
           (done ? "../images/checkbox_checked.gif" : "../images/checkbox_partly_checked.gif") + "\">";
}

std::string stateMark(int status, bool invoiced, bool cancelled)
{
    const std::uint32_t word = stateText(status, invoiced, cancelled);
    std::string mark = stateImage(status);
    if (word != 0) mark += " <span class=\"stateText\">" + getWord(word) + "</span>";
    return mark;
}

void forgetInvoiceLists()
{
    invoiceStateCells.clear();
    listRefusalShown = false;
}

bool showsInvoiceLists()
{
    return !invoiceRefused && !requestRefused() && currentRole() == Role::Administrator;
}

namespace {

// A base's row: its number opens it, then its state, date, customer and project title.
void buildBaseRow(std::string& row, int line, const DocumentRow& r, bool cancelled)
{
    const std::string title = cut(r.Title, kShortCut);
    row.assign("<tr class=\"listLine");
    appendNumber(row, line);
    row += "\"><td valign='top'><a href='javascript:void(0)' onClick=\"return getBase(";
    appendNumber(row, r.number);
    row += ',';
    appendNumber(row, r.InvoiceStatus);
    row += ',';
    appendNumber(row, r.ProjectID);
    row += ",'";
    row += escapeHtmlAttribute(escapeScriptString(title));
    row += "')\">";
    row += escapeHtmlText(r.NumberPrefix);
    appendNumber(row, r.number);
    row += "</a></td>";
    row += invoiceStateCell(r.InvoiceStatus, cancelled);
    row += "<td valign='top' nowrap>";
    row += html(r.RegDate, kDateCut);
    row += "</td><td valign='top'>";
    row += html(r.Company, kShortCut);
    row += "</td><td valign='top'>";
    row += escapeHtmlText(title);
    row += " &nbsp;</td><td valign='top' align='right' nowrap>";
    row += formatAmount(r.InvoiceTotal);
    row += "</td></tr>\n";
}

// Bases in one state, each row with its state in words: open (1), approved and waiting for an
// invoice (2), or cancelled.
void printBases(PageOutput& out, int status, bool cancelled)
{
    if (invoiceRefused || requestRefused()) return;
    SqlBuilder sql;
    sql << "SELECT h.NumberPrefix, h.InvoiceBaseNumber, c.Company, p.ProjectID, p.Project_Title, h.InvoiceStatus,"
           " h.RegDate, h.Comments, h.InvoiceTotal FROM QZ_InvoiceBase_Header h, QZ_Customers c, QZ_Project p WHERE"
           " c.CustomerID = h.CustomerID AND p.ProjectID = h.ProjectID AND h.InvoiceStatus = "
        << num(status) << creatorRestriction();
    // Approved bases while they wait for an invoice: invoiced and cancelled ones are done.
    if (cancelled) sql << " AND h.InvoiceNumber = -1";
    else if (status == kStatusApprovedBase) sql << " AND ( h.InvoiceNumber = 0 OR h.InvoiceNumber IS NULL )";
    sql << " ORDER BY h.NumberPrefix, h.InvoiceBaseNumber";
    static constexpr Column<DocumentRow> kColumns[] = {
        {&DocumentRow::NumberPrefix, kNumberPrefixWidth}, {&DocumentRow::number},
        {&DocumentRow::Company, kListCompanyWidth},       {&DocumentRow::ProjectID},
        {&DocumentRow::Title, kListTextWidth},            {&DocumentRow::InvoiceStatus},
        {&DocumentRow::RegDate, kListDateWidth},          {&DocumentRow::Comments, kListTextWidth},
        {&DocumentRow::InvoiceTotal},
    };
    std::vector<DocumentRow> rows;
    if (!readList(sql, kColumns, rows, out)) return;
    int line = 1;
    std::string row;
    for (const DocumentRow& r : rows) {
        buildBaseRow(row, line, r, cancelled);
        out.write(row);
        line = line == 1 ? 2 : 1;
    }
}

} // namespace

void printBaseList(PageOutput& out, int status) { printBases(out, status, false); }

void printCancelledBases(PageOutput& out) { printBases(out, kStatusApprovedBase, true); }

void printInvoiceList(PageOutput& out, bool closed)
{
    if (refusedInvoiceList(out)) return;
    printInvoices(out, closed);
}

void printWaitingBases(PageOutput& out)
{
    if (refusedInvoiceList(out)) return;
    SqlBuilder sql;
    if (request.AllCustomers != 0)
        sql << "SELECT c.CustomerID, c.Company, '', -1, '', '', 0 FROM QZ_Customers c UNION ALL ";
    sql << "SELECT c.CustomerID, c.Company, h.NumberPrefix, h.InvoiceBaseNumber, ";
    sql << sqlDateText(dbmsName, "h.RegDate");
    sql << ", p.Project_Title, h.InvoiceTotal FROM QZ_Customers c, QZ_InvoiceBase_Header h, QZ_Project p WHERE"
           " h.CustomerID = c.CustomerID AND h.ProjectID = p.ProjectID AND h.InvoiceStatus = "
        << num(kStatusApprovedBase) << " AND ( h.InvoiceNumber = 0 OR h.InvoiceNumber IS NULL ) ORDER BY 2,4";
    static constexpr Column<DocumentRow> kColumns[] = {
        {&DocumentRow::CustomerID},          {&DocumentRow::Company, kListCompanyWidth},
        {&DocumentRow::NumberPrefix, 9},     {&DocumentRow::number},
        {&DocumentRow::RegDate, kListDateWidth}, {&DocumentRow::Title, kListTextWidth},
        {&DocumentRow::InvoiceTotal},
    };
    std::vector<DocumentRow> rows;
    if (!readRowsInto(rows, sql, kColumns)) {
        logSqlError(sql);
        printListFailure(sql, out);
        return;
    }
    std::optional<int> customer;
    for (const DocumentRow& r : rows) {
        if (customer != r.CustomerID)
            printFormat(out,
                        "<tr class=\"listLine2\"><td colspan='4'><input type='radio' name='Cust' value='%d' "
                        "onClick='setCheckboxes(this)'>%s</td></tr>\n",
                        r.CustomerID, html(r.Company, kLongCut).c_str());
        customer = r.CustomerID;
        if (r.number < 0) continue;
        printFormat(out,
                    "<tr class=\"listLine1\"><td>&nbsp;</td><td><input type='checkbox' name='%d' value='%d' "
                    "onClick='checkBox(this)'>%s%d&nbsp;&nbsp;%s</td><td>%s</td><td align='right'>%s</td></tr>\n",
                    r.CustomerID, r.number, escapeHtmlText(r.NumberPrefix).c_str(), r.number,
                    html(r.RegDate, kDateCut).c_str(), html(r.Title, kShortCut).c_str(),
                    formatAmount(r.InvoiceTotal).c_str());
    }
}

void printBookedInvoices(PageOutput& out)
{
    if (refusedInvoiceList(out)) return;
    SqlBuilder condition;
    condition << "h.InvoiceStatus = " << num(kStatusBooked);
    const SqlBuilder sql = endedStatement(condition);
    std::vector<DocumentRow> rows;
    if (!readList(sql, kEndedColumns, rows, out)) return;
    for (const DocumentRow& r : rows)
        printFormat(out,
                    "<tr><td><input type=\"checkbox\" name=\"Invoice\" value=\"%d\" checked>%s%d</td>%s<td>%s</td>"
                    "<td>%s</td><td align='right'>%s</td></tr>\n",
                    r.number, escapeHtmlText(r.NumberPrefix).c_str(), r.number,
                    stateCell(r.InvoiceStatus, false, r.cancelled != 0).c_str(), html(r.RegDate, kDateCut).c_str(),
                    html(r.Company, kLongCut).c_str(), formatAmount(r.InvoiceTotal).c_str());
}

void printJournalInvoices(PageOutput& out)
{
    if (!showsInvoiceLists() || request.JournalNumber <= 0) return;
    SqlBuilder condition;
    condition << "h.JournalNumber = " << num(request.JournalNumber);
    const SqlBuilder sql = endedStatement(condition);
    std::vector<DocumentRow> rows;
    if (!readList(sql, kEndedColumns, rows, out)) return;
    for (const DocumentRow& r : rows)
        printFormat(out, "<tr><td>%s%d</td>%s<td>%s</td><td>%s</td><td align='right'>%s</td></tr>\n",
                    escapeHtmlText(r.NumberPrefix).c_str(), r.number,
                    stateCell(r.InvoiceStatus, false, r.cancelled != 0).c_str(), html(r.RegDate, kDateCut).c_str(),
                    html(r.Company, kLongCut).c_str(), formatAmount(r.InvoiceTotal).c_str());
}

void printCustomerOptions(PageOutput& out, int status)
{
    const bool invoices = status > kStatusApprovedBase;
    if (invoices ? !showsInvoiceLists() : (invoiceRefused || requestRefused())) return;
    SqlBuilder sql;
    sql << "SELECT DISTINCT a.CustomerID, a.Company FROM QZ_Customers a, "
        << headTable(invoices ? TableWord::Invoice : TableWord::InvoiceBase)
        << " b WHERE a.CustomerID = b.CustomerID AND b.InvoiceStatus = " << num(status);
    if (!invoices && currentRole() != Role::Administrator) sql << " AND b.CreatedBy = " << text(currentUser.UserName);
    static constexpr Column<DocumentRow> kColumns[] = {{&DocumentRow::CustomerID},
                                                       {&DocumentRow::Company, kCustomerOptionWidth}};
    std::vector<DocumentRow> rows;
    if (!readRowsInto(rows, sql, kColumns)) return;
    for (const DocumentRow& r : rows)
        printFormat(out, "<option value=\"%d\">%s</option>\n", r.CustomerID, html(r.Company, kShortCut).c_str());
}
