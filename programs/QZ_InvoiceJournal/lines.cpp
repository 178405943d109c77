// QZ_InvoiceJournal: the line list of the journal and invoice views: every line of the
// journalled invoices as debit or credit, or summed per account, result unit and project.
// Each line counts with its amount in whole öre (the shared money rule), so debit and credit
// balance as the invoices do.
#include "journal.h"

#include "money/money.h"

namespace {

struct JournalLine {
    std::string NumberPrefix;
    int InvoiceNumber = 0;
    std::string RegDate;
    std::string Company;
    int LineType = 0, ProjectID = 0, PhaseID = 0, PartID = 0;
    std::string Comments, ResultUnit, Conto, Txt;
    double Amount = 0, Price = 0;
};

constexpr Column<JournalLine> kLineColumns[] = {
    {&JournalLine::NumberPrefix, kPrefixWidth}, {&JournalLine::InvoiceNumber},
    {&JournalLine::RegDate, kDateWidth},        {&JournalLine::Company, kCompanyWidth},
    {&JournalLine::LineType},                   {&JournalLine::ProjectID},
    {&JournalLine::PhaseID},                    {&JournalLine::PartID},
    {&JournalLine::Comments, kCommentsWidth},   {&JournalLine::ResultUnit, kListResultUnitWidth},
    {&JournalLine::Conto, kContoWidth},         {&JournalLine::Txt, kTxtWidth},
    {&JournalLine::Amount},                     {&JournalLine::Price},
};

std::string projectCell(int projectId) { return projectId < 1 ? "&nbsp;" : std::to_string(projectId); }

// The receivable is a debit, everything else a credit.
Ore debitValue(const JournalLine& line)
{
    const Ore value = lineAmountOre(line.Amount, line.Price);
    return line.LineType == kLineReceivable ? value : -value;
}

std::string money(Ore value) { return formatAmount(oreToDouble(value)); }

struct Totals {
    Ore debit = 0, credit = 0;
    // The value's debit and credit cells: one of them holds the amount, the other nothing.
    std::pair<std::string, std::string> take(Ore value)
    {
        if (value > 0) {
            debit += value;
            return {money(value), ""};
        }
        credit -= value;
        return {"", money(-value)};
    }
};

SqlBuilder lineStatement(bool withInvoices, bool summarizing)
{
    SqlBuilder sql("SELECT h.NumberPrefix, h.InvoiceNumber, h.RegDate, c.Company, l.LineType, l.ProjectID,"
                   " l.PhaseID, l.PartID, l.Comments, l.ResultUnit, l.Conto, l.Txt, l.Amount, l.Price"
                   " FROM QZ_Invoice_Header h, QZ_Invoice_Line l, QZ_Customers c WHERE l.InvoiceNumber >= ");
    sql << num(request.FromInvoice) << " AND l.InvoiceNumber <= " << num(request.ToInvoice)
        << " AND h.JournalNumber >= " << num(request.FromJournal) << " AND h.JournalNumber <= "
        << num(request.ToJournal) << " AND l.InvoiceStatus = " << num(kStatusJournal)
        << " AND h.InvoiceNumber = l.InvoiceNumber AND h.InvoiceStatus = l.InvoiceStatus"
           " AND c.CustomerID = h.CustomerID AND l.LineType <> 2 AND l.LineType <> 3 AND l.LineType <> 8"
           " AND l.LineType <> 7 ORDER BY ";
    if (withInvoices) sql << "h.InvoiceNumber,";
    if (summarizing) sql << "l.Conto, l.ResultUnit, l.ProjectID";
    else sql << "l.LinePos";
    return sql;
}

void printHeaderRow(PageOutput& out, bool withInvoices, bool summarizing)
{
    out.write("<tr>");
    if (withInvoices) printFormat(out, "<td><b><u>%s</u></b></td>", word(6).c_str());
    printFormat(out,
                "<td><b><u>%s</b></u></td><td><b><u>%s</b></u></td><td align='right'><b><u>%s</b></u></td>",
                word(5).c_str(), word(13).c_str(), word(23).c_str());
    if (!summarizing) printFormat(out, "<td><b><u>%s</b></u></td>", word(14).c_str());
    printFormat(out, "<td align='right'><b><u>%s</b></u></td><td align='right'><b><u>%s</b></u></td></tr>\n",
                word(28).c_str(), word(29).c_str());
}

} // namespace

bool printJournalList(PageOutput& out, bool withInvoices, bool summarizing)
{
    const int columns = (withInvoices ? 7 : 6) - (summarizing ? 1 : 0);
    const SqlBuilder sql = lineStatement(withInvoices, summarizing);
    const auto lines = readListRows(sql, kLineColumns);
    if (!lines) {
        printFailureRow(out, sql);
        return false;
    }
    printHeaderRow(out, withInvoices, summarizing);

    Totals totals;
    const JournalLine* group = nullptr;  // the first line of the group being summed
    Ore groupSum = 0;
    auto flushGroup = [&] {
        if (!group || groupSum == 0) return;
        const auto [debit, credit] = totals.take(groupSum);
        out.write("<tr>");
        if (withInvoices) out.write("<td>&nbsp;</td>");
        printFormat(out,
                    "<td>%s</td><td>%s</td><td align='right' nowrap>%s</td><td align='right' nowrap>%s</td>"
                    "<td align='right' nowrap>%s</td></tr>\n",
                    escapeHtmlText(group->Conto).c_str(), escapeHtmlText(group->ResultUnit).c_str(),
                    projectCell(group->ProjectID).c_str(), debit.c_str(), credit.c_str());
    };

    const JournalLine* previous = nullptr;
    for (const JournalLine& line : *lines) {
        const bool newInvoice = withInvoices && (!previous || previous->InvoiceNumber != line.InvoiceNumber);
        if (summarizing) {
            const bool sameGroup = group && !newInvoice && group->ResultUnit == line.ResultUnit &&
                                   group->Conto == line.Conto && group->ProjectID == line.ProjectID;
            if (!sameGroup) {
                flushGroup();
                group = &line;
                groupSum = 0;
            }
        }
        if (newInvoice) {
            printFormat(out,
                        "<tr><td colspan=%d>&nbsp;</td></tr>\n<tr><td><b>%s%d</b></td><td colspan=%d><b>%s</b></td>"
                        "<td colspan=3><b>%s</b></td></tr>\n",
                        columns, escapeHtmlText(line.NumberPrefix).c_str(), line.InvoiceNumber, columns - 4,
                        escapeHtmlText(cutText(line.RegDate, kListDateLength)).c_str(),
                        escapeHtmlText(line.Company).c_str());
        }
        previous = &line;
        const Ore value = debitValue(line);
        if (summarizing) {
            groupSum += value;
            continue;
        }
        if (value == 0) continue;
        const auto [debit, credit] = totals.take(value);
        out.write("<tr>");
        if (withInvoices) out.write("<td>&nbsp;</td>");
        printFormat(out,
                    "<td>%s</td><td>%s</td><td align='right'>%s</td><td>%s</td><td align='right'>%s</td>"
                    "<td align='right'>%s</td></tr>\n",
                    escapeHtmlText(line.Conto).c_str(), escapeHtmlText(line.ResultUnit).c_str(),
                    projectCell(line.ProjectID).c_str(),
                    escapeHtmlText(cutText(line.Comments, kListCommentLength)).c_str(), debit.c_str(),
                    credit.c_str());
    }
    if (summarizing) flushGroup();

    printFormat(out,
                "<tr><td colspan=%d><hr></td></tr><tr><td colspan=%d>&nbsp;</td><td align='right' nowrap>%s</td>"
                "<td align='right' nowrap>%s</td></tr><tr><td colspan=%d><hr></td></tr>\n",
                columns, columns - 2, money(totals.debit).c_str(), money(totals.credit).c_str(), columns);
    return true;
}
