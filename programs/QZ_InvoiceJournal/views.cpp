// QZ_InvoiceJournal: the views. Each is the page head, a title block, its rows and the foot;
// a failed statement prints its failure row and ends the view there. Sums of lines are made
// of each line's amount in whole öre (the shared money rule), as the invoices' own sums are.
#include "journal.h"

#include "dialect.h"
#include "money/money.h"

namespace {

// Runs a view between the page head and foot, after its title block.
template <class Body>
void printFramed(PageOutput& out, const std::string& title, const std::string& subtitle, Body body)
{
    printListHead(out);
    if (printTitleBlock(out, title, subtitle)) body();
    printListFoot(out);
}

// A journal's view leads on to its export, posted from this page as the export form does.
void printExportButton(PageOutput& out)
{
    if (request.FromJournal <= 0) return;
    printFormat(out,
                "<form method='post' action='QZ_InvoiceJournal.exe' id='exportFromView'>"
                "<input type='hidden' name='ListType' value='9'>"
                "<input type='hidden' name='FromJournal' value='%d'>"
                "<input type='submit' id='exportJournal' value='%s'></form>\n",
                request.FromJournal, escapeHtmlAttribute(word(34)).c_str());
}

std::string invoiceRange()
{
    return formatString("%s: %d - %d", word(6).c_str(), request.FromInvoice, request.ToInvoice);
}

std::string contoRange()
{
    return formatString("%s: %s - %s", word(5).c_str(), escapeHtmlText(request.FromConto).c_str(),
                        escapeHtmlText(request.ToConto).c_str());
}

std::string money(Ore value) { return formatAmount(oreToDouble(value)); }

// The line amounts of a group summed in the database, in whole öre, each line rounded as the
// invoice rounds it: one row per group instead of every line of every journalled invoice.
void appendGroupSumOre(SqlBuilder& sql) { sql << "CAST( SUM( " << sqlInvoiceLineOre(dbmsName, "l") << " ) AS BIGINT )"; }

// Which groups of lines the view lists: the requested accounts (and result unit, where the
// view groups by it), as conditions (" AND ...") on the columns of `alias` (l or s).
void appendGroupConditions(SqlBuilder& sql, SqlLiteral alias, bool byResultUnit)
{
    sql << " AND " << alias << ".Conto >= " << text(request.FromConto) << " AND " << alias
        << ".Conto <= " << text(request.ToConto);
    if (byResultUnit && !request.ResultUnit.empty())
        sql << " AND " << alias << ".ResultUnit = " << text(request.ResultUnit);
}

// The heads of the requested invoices, h, beside their journalled lines summed per invoice and
// `groups` (columns of l, "l.Conto"), s: s.<group>, s.LineSum. The statement goes on with
// ", <more tables> WHERE " and appendHeadsCondition, which also picks the groups.
// PostgreSQL sums each head's lines apart (LATERAL): the lines of one invoice lie together in
// the index of the journalled lines, which holds every column the sum reads, so the sums read
// that index alone, in its order, where summing all lines at once scanned the table and hashed
// every line (or split the scan over worker processes). The accounts are compared on the sums,
// not on every line (the groups are of accounts, so it picks the same lines): OFFSET 0 keeps
// the database from moving the comparisons back onto the lines.
void appendHeadsWithLineSums(SqlBuilder& sql, SqlLiteral groups, bool byResultUnit)
{
    if (sqlDialect(dbmsName) == SqlDialect::PostgreSQL) {
        sql << "QZ_Invoice_Header h CROSS JOIN LATERAL ( SELECT " << groups << ", ";
        appendGroupSumOre(sql);
        sql << " AS LineSum FROM QZ_Invoice_Line l WHERE l.InvoiceNumber = h.InvoiceNumber AND l.InvoiceStatus = "
            << num(kStatusJournal) << " GROUP BY " << groups << " OFFSET 0 ) s";
        return;
    }
    sql << "( SELECT l.InvoiceNumber, " << groups << ", ";
    appendGroupSumOre(sql);
    sql << " AS LineSum FROM QZ_Invoice_Line l WHERE l.InvoiceNumber >= " << num(request.FromInvoice)
        << " AND l.InvoiceNumber <= " << num(request.ToInvoice);
    appendGroupConditions(sql, "l", byResultUnit);
    sql << " AND l.InvoiceStatus = " << num(kStatusJournal) << " GROUP BY l.InvoiceNumber, " << groups
        << " ) s, QZ_Invoice_Header h";
}

// The first conditions of a statement begun with appendHeadsWithLineSums: which heads (and,
// on PostgreSQL, which groups).
void appendHeadsCondition(SqlBuilder& sql, bool byResultUnit)
{
    if (sqlDialect(dbmsName) == SqlDialect::PostgreSQL) {
        sql << "h.InvoiceNumber >= " << num(request.FromInvoice) << " AND h.InvoiceNumber <= " << num(request.ToInvoice);
        appendGroupConditions(sql, "s", byResultUnit);
    } else {
        sql << "h.InvoiceNumber = s.InvoiceNumber";
    }
}

std::string html(const std::string& text) { return escapeHtmlText(text); }
std::string listDate(const std::string& date) { return html(cutText(date, kListDateLength)); }

// The pieces of a list row, appended to the row as it is built: a long list prints each row
// with one write instead of formatting it.
void appendHtml(std::string& row, std::string_view text) { row += escapeHtmlText(text); }
void appendListDate(std::string& row, std::string_view date) { appendHtml(row, date.substr(0, kListDateLength)); }
void appendInvoice(std::string& row, const std::string& prefix, int number)
{
    appendHtml(row, prefix);
    appendNumber(row, number);
}

// ---- accounts ----
struct AccountRow {
    std::string Conto, NumberPrefix;
    int InvoiceNumber = 0;
    std::string RegDate, Company;
    Ore Sum = 0;
};
constexpr Column<AccountRow> kAccountColumns[] = {
    {&AccountRow::Conto, kContoWidth},     {&AccountRow::NumberPrefix, kPrefixWidth},
    {&AccountRow::InvoiceNumber},          {&AccountRow::RegDate, kDateWidth},
    {&AccountRow::Company, kCompanyWidth}, {&AccountRow::Sum},
};

// ---- result units ----
struct ResultUnitRow {
    std::string Name, ResultUnit, Conto, NumberPrefix;
    int InvoiceNumber = 0;
    std::string RegDate, Company;
    Ore Sum = 0;
};
constexpr Column<ResultUnitRow> kResultUnitColumns[] = {
    {&ResultUnitRow::Name, kResultNameFieldWidth}, {&ResultUnitRow::ResultUnit, kListResultUnitWidth},
    {&ResultUnitRow::Conto, kContoWidth},          {&ResultUnitRow::NumberPrefix, kPrefixWidth},
    {&ResultUnitRow::InvoiceNumber},               {&ResultUnitRow::RegDate, kDateWidth},
    {&ResultUnitRow::Company, kCompanyWidth},      {&ResultUnitRow::Sum},
};

// ---- due payments ----
struct DueRow {
    std::string LastPaymentDate, NumberPrefix;
    int InvoiceNumber = 0;
    std::string RegDate, Company;
    double InvoiceTotal = 0, PaymentTotal = 0;
};
constexpr Column<DueRow> kDueColumns[] = {
    {&DueRow::LastPaymentDate, kDateWidth}, {&DueRow::NumberPrefix, kPrefixWidth}, {&DueRow::InvoiceNumber},
    {&DueRow::RegDate, kDateWidth},         {&DueRow::Company, kCompanyWidth},     {&DueRow::InvoiceTotal},
    {&DueRow::PaymentTotal},
};

// ---- customer ledger ----
struct LedgerRow {
    std::string Company;
    int CustomerID = 0;
    std::string NumberPrefix;
    int InvoiceNumber = 0;
    std::string RegDate;
    double InvoiceTotal = 0, PaymentTotal = 0;
};
constexpr Column<LedgerRow> kLedgerColumns[] = {
    {&LedgerRow::Company, kCompanyWidth}, {&LedgerRow::CustomerID},   {&LedgerRow::NumberPrefix, kPrefixWidth},
    {&LedgerRow::InvoiceNumber},          {&LedgerRow::RegDate, kDateWidth}, {&LedgerRow::InvoiceTotal},
    {&LedgerRow::PaymentTotal},
};

} // namespace

void printJournalView(PageOutput& out)
{
    const std::string title = formatString("%s %d", word(24).c_str(), request.FromJournal);
    printListHead(out);
    printExportButton(out);
    // The summary follows only a list that was read: the view stops at the first failure.
    if (printTitleBlock(out, title, "") && printJournalList(out, true, request.Summarized != 0)) {
        out.write("</TABLE></FORM></CENTER>\n<br><br><br><br><br><br>\n");
        if (printTitleBlock(out, word(25), title)) printJournalList(out, false, true);
    }
    printListFoot(out);
}

void printInvoicesView(PageOutput& out)
{
    printFramed(out, word(4), invoiceRange(), [&] { printJournalList(out, true, request.Summarized != 0); });
}

void printAccountsView(PageOutput& out)
{
    printFramed(out, word(12), contoRange() + "<BR>" + invoiceRange(), [&] {
        printFormat(out,
                    "<tr><td><b><u>%s</u></b></td><td><b><u>%s</u></b></td><td><b><u>%s</u></b></td>"
                    "<td><b><u>%s</u></b></td><td align='right'><b><u>%s</u></b></td><td align='right'><b><u>%s</u>"
                    "</b></td></tr><td colspan='6'>&nbsp;</td></tr>\n",
                    word(5).c_str(), word(6).c_str(), word(7).c_str(), word(8).c_str(), word(9).c_str(),
                    word(10).c_str());
        // The lines are summed per invoice and account first; the heads and customers join the
        // sums, not every line (the sort of every line was most of the view's time).
        SqlBuilder sql("SELECT s.Conto, h.NumberPrefix, h.InvoiceNumber, ");
        sql << sqlDateText(dbmsName, "h.RegDate");
        sql << ", c.Company, s.LineSum FROM ";
        appendHeadsWithLineSums(sql, "l.Conto", false);
        sql << ", QZ_Customers c WHERE ";
        appendHeadsCondition(sql, false);
        sql << " AND c.CustomerID = h.CustomerID ORDER BY s.Conto, h.InvoiceNumber";
        auto printAccountSum = [&](Ore sum) {
            printFormat(out,
                        "<tr><td colspan='5'>&nbsp;</td><td align='right'><b>%s</b></td></tr>\n"
                        "<tr><td colspan='6'>&nbsp;</td></tr>\n",
                        money(sum).c_str());
        };
        Ore accountSum = 0, total = 0;
        std::optional<std::string> conto;  // of the row before
        std::string line;
        const bool read = forEachRowInBlocks(sql, kAccountColumns, [&](const AccountRow& row) {
            if (conto && row.Conto != *conto) {
                printAccountSum(accountSum);
                accountSum = 0;
            }
            conto = row.Conto;
            line.assign("<tr><td nowrap>");
            appendHtml(line, row.Conto);
            line += "</td><td nowrap>";
            appendInvoice(line, row.NumberPrefix, row.InvoiceNumber);
            line += "</td><td nowrap>";
            appendListDate(line, row.RegDate);
            line += "</td><td>";
            appendHtml(line, row.Company);
            line += "</td><td align='right' nowrap>";
            line += money(row.Sum);
            line += "</td><td>&nbsp;</td></tr>\n";
            out.write(line);
            accountSum += row.Sum;
            total += row.Sum;
        });
        if (!read) return printFailureRow(out, sql);
        if (conto) printAccountSum(accountSum);
        printFormat(out,
                    "<tr><td colspan='5'><b><u>%s</u></b></td><td align='right'><b><u>%s</u></b></td></tr>\n"
                    "<tr><td colspan='6'>&nbsp;</td></tr>\n",
                    word(20).c_str(), money(total).c_str());
    });
}

void printResultUnitsView(PageOutput& out)
{
    const std::string subtitle = formatString("%s: %s<BR>", word(21).c_str(), html(request.ResultName).c_str()) +
                                 contoRange() + "<BR>" + invoiceRange();
    printFramed(out, word(11), subtitle, [&] {
        printFormat(out,
                    "<tr><td><b><u>%s</b></u></td><td><b><u>%s</b></u></td><td><b><u>%s</b></u></td>"
                    "<td><b><u>%s</b></u></td><td><b><u>%s</b></u></td><td align='right'><b><u>%s</b></u></td>"
                    "<td align='right'><b><u>%s</b></u></td></tr>\n",
                    word(13).c_str(), word(5).c_str(), word(6).c_str(), word(7).c_str(), word(8).c_str(),
                    word(9).c_str(), word(10).c_str());
        // As the accounts' view: the lines summed per invoice, result unit and account first.
        SqlBuilder sql("SELECT r.");
        sql << userLanguageIdent() << ", s.ResultUnit, s.Conto, h.NumberPrefix, h.InvoiceNumber, ";
        sql << sqlDateText(dbmsName, "h.RegDate");
        sql << ", c.Company, s.LineSum FROM ";
        appendHeadsWithLineSums(sql, "l.Conto, l.ResultUnit", true);
        sql << ", QZ_Customers c, QZ_ResultUnit r WHERE ";
        appendHeadsCondition(sql, true);
        sql << " AND c.CustomerID = h.CustomerID AND r.ResultUnit = s.ResultUnit"
               " ORDER BY s.ResultUnit, s.Conto, h.InvoiceNumber";
        Ore unitSum = 0, total = 0;
        std::optional<std::string> unit;  // of the row before
        std::string line;
        const bool read = forEachRowInBlocks(sql, kResultUnitColumns, [&](const ResultUnitRow& row) {
            if (!unit || row.ResultUnit != *unit) {
                if (unit)
                    printFormat(out, "<tr><td colspan='6'>&nbsp;</td><td align='right' nowrap><b>%s</b></td></tr>\n",
                                money(unitSum).c_str());
                unitSum = 0;
                printFormat(out,
                            "<tr><td colspan='7'>&nbsp;</td></tr>\n<tr><td><b>%s</b></td>"
                            "<td colspan='6'><b>%s</b></td></tr>",
                            html(row.ResultUnit).c_str(), html(row.Name).c_str());
            }
            unit = row.ResultUnit;
            std::string company = row.Company;
            truncateWithDots(company, kListCompanyLength);
            line.assign("<tr><td>&nbsp;</td><td nowrap>");
            appendHtml(line, row.Conto);
            line += "</td><td nowrap>";
            appendInvoice(line, row.NumberPrefix, row.InvoiceNumber);
            line += "</td><td>";
            appendListDate(line, row.RegDate);
            line += "</td><td>";
            appendHtml(line, company);
            line += "</td><td align='right' nowrap>";
            line += money(row.Sum);
            line += "</td><td>&nbsp;</td></tr>\n";
            out.write(line);
            unitSum += row.Sum;
            total += row.Sum;
        });
        if (!read) return printFailureRow(out, sql);
        if (unit)
            printFormat(out, "<tr><td colspan='6'>&nbsp;</td><td align='right'><b>%s</b></td></tr>\n",
                        money(unitSum).c_str());
        printFormat(out,
                    "<tr><td colspan='7'>&nbsp;</td></tr>\n<tr><td colspan='6'><b><u>%s</u></b></td>"
                    "<td align='right'><b><u>%s</u></b></td></tr>\n",
                    word(20).c_str(), money(total).c_str());
    });
}

void printDuePaymentsView(PageOutput& out)
{
    const std::string subtitle = formatString("%s %s", word(16).c_str(), html(request.PayDate).c_str());
    printFramed(out, word(15), subtitle, [&] {
        SqlBuilder sql("SELECT h.LastPaymentDate, h.NumberPrefix, h.InvoiceNumber, h.RegDate, c.Company,"
                       " h.InvoiceTotal, h.PaymentTotal FROM QZ_Invoice_Header h, QZ_Customers c"
                       " WHERE h.LastPaymentDate <= ");
        // The dispatcher let the request through only with a real date.
        sql << date(parseIsoDate(request.PayDate).value_or(IsoDate{}))
            << " AND h.CustomerID = c.CustomerID AND h.InvoiceStatus = " << num(kStatusJournal)
            // A paid invoice is left to the database; what is open to the öre is settled below.
            << " AND h.InvoiceTotal <> h.PaymentTotal ORDER BY h.LastPaymentDate, h.InvoiceNumber";
        printFormat(out,
                    "<tr><td><b><u>%s</u></b></td><td><b><u>%s</b></u></td><td><b><u>%s</b></u></td>"
                    "<td><b><u>%s</b></u></td><td align='right'><b><u>%s</b></u></td>"
                    "<td align='right'><b><u>%s</b></u></td><td align='right'><b><u>%s</b></u></td></tr>\n",
                    word(17).c_str(), word(6).c_str(), word(7).c_str(), word(8).c_str(), word(9).c_str(),
                    word(27).c_str(), word(26).c_str());
        const auto rows = readListRows(sql, kDueColumns);
        if (!rows) return printFailureRow(out, sql);
        Ore openSum = 0;
        for (const DueRow& row : *rows) {
            const Ore open = toOre(row.InvoiceTotal) - toOre(row.PaymentTotal);
            if (open == 0) continue;
            openSum += open;
            printFormat(out,
                        "<tr><td nowrap>%s</td><td nowrap>%s%d</td><td>%s</td><td>%s</td>"
                        "<td align='right' nowrap>%s</td><td align='right' nowrap>%s</td>"
                        "<td align='right' nowrap>%s</td></tr>\n",
                        listDate(row.LastPaymentDate).c_str(), html(row.NumberPrefix).c_str(), row.InvoiceNumber,
                        listDate(row.RegDate).c_str(), html(cutText(row.Company, kListCompanyLength)).c_str(),
                        money(toOre(row.InvoiceTotal)).c_str(), money(open).c_str(), money(openSum).c_str());
        }
    });
}

void printCustomerLedgerView(PageOutput& out)
{
    printFramed(out, word(19), invoiceRange(), [&] {
        SqlBuilder sql("SELECT c.Company, c.CustomerID, h.NumberPrefix, h.InvoiceNumber, ");
        sql << sqlDateText(dbmsName, "h.RegDate");
        sql << ", h.InvoiceTotal, h.PaymentTotal FROM QZ_Invoice_Header h, QZ_Customers c WHERE h.InvoiceNumber >= "
            << num(request.FromInvoice) << " AND h.InvoiceNumber <= " << num(request.ToInvoice)
            << " AND h.InvoiceStatus = " << num(kStatusJournal)
            << " AND c.CustomerID = h.CustomerID ORDER BY c.Company, h.InvoiceNumber";
        printFormat(out,
                    "<tr><td><b><u>%s</u></b></td><td><b><u>%s</b></u></td><td><b><u>%s</b></u></td>"
                    "<td align='right'><b><u>%s</b></u></td><td align='right'><b><u>%s</b></u></td>"
                    "<td align='right'><b><u>%s</b></u></td><td align='right'><b><u>%s</b></u></td></tr>\n",
                    word(8).c_str(), word(6).c_str(), word(7).c_str(), word(9).c_str(), word(10).c_str(),
                    word(18).c_str(), word(10).c_str());
        // Printed as the rows come: a customer's sums close when the next customer's first
        // invoice arrives, and after the last row.
        Ore invoiced = 0, open = 0, allInvoiced = 0, allOpen = 0;
        std::optional<int> customer;  // of the row before
        std::string line;
        // The last customer's sums keep to one line; the others' may wrap.
        auto printCustomerSums = [&](bool last) {
            const char* wrap = last ? " nowrap" : "";
            printFormat(out,
                        "<tr><td colspan='4'>&nbsp;</td><td align='right'%s><b>%s</b></td><td>&nbsp;</td>"
                        "<td align='right'%s><b>%s</b></td></tr>\n<tr><td colspan='7'>&nbsp;</td></tr>\n",
                        wrap, money(invoiced).c_str(), wrap, money(open).c_str());
        };
        const bool read = forEachListRow(sql, kLedgerColumns, [&](const LedgerRow& row) {
            if (!customer || row.CustomerID != *customer) {
                if (customer) printCustomerSums(false);
                invoiced = open = 0;
                printFormat(out, "<tr><td colspan='7'><b>%s</b></td></tr>\n", html(row.Company).c_str());
            }
            customer = row.CustomerID;
            const Ore total = toOre(row.InvoiceTotal);
            const Ore rowOpen = total - toOre(row.PaymentTotal);
            line.assign("<tr><td>&nbsp;</td><td nowrap>");
            appendInvoice(line, row.NumberPrefix, row.InvoiceNumber);
            line += "</td><td nowrap>";
            appendListDate(line, row.RegDate);
            line += "</td><td align='right' nowrap>";
            line += money(total);
            line += "</td><td>&nbsp;</td><td align='right' nowrap>";
            line += money(rowOpen);
            line += "</td><td>&nbsp;</td></tr>\n";
            out.write(line);
            invoiced += total;
            open += rowOpen;
            allInvoiced += total;
            allOpen += rowOpen;
        });
        if (!read) return printFailureRow(out, sql);
        if (customer) printCustomerSums(true);
        printFormat(out,
                    "<tr><td colspan='4'><b><u>%s</u></b></td><td align='right' nowrap><b><u>%s</u></b></td>"
                    "<td>&nbsp;</td><td align='right' nowrap><b><u>%s</u></b></td></tr>\n",
                    word(20).c_str(), money(allInvoiced).c_str(), money(allOpen).c_str());
    });
}
