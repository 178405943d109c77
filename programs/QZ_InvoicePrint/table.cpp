// QZ_InvoicePrint: the printed table. Row 0 is the label row; each page prints its share of
// the data rows. A posted cell is a flag digit (1 bold, 2 italic, 4 underline) and its text.
#include "print.h"

#include "money/linevalues.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A row's cells: tabs separate them, a run of tabs counting as one; missing cells are empty.
PrintRow splitPrintRow(std::string_view row)
{
    if (row.size() > kPrintRowLength) row = row.substr(0, kPrintRowLength);
    PrintRow cells;
    std::size_t pos = 0;
    while (static_cast<int>(cells.size()) < request.ColumnCount && pos <= row.size()) {
        const std::size_t end = std::min(row.find('\t', pos), row.size());
        std::string_view cell = row.substr(pos, end - pos);
        Cell c;
        if (!cell.empty() && cell.front() >= '0' && cell.front() <= '9') {
            c.flags = cell.front() - '0';
            cell.remove_prefix(1);
        }
        c.text = std::string(cell);
        cells.push_back(std::move(c));
        pos = end;
        while (pos < row.size() && row[pos] == '\t') ++pos;
        if (end == row.size()) break;
    }
    cells.resize(std::max<int>(request.ColumnCount, 0));
    return cells;
}

double postedAmount(const Cell& cell) { return parseTypedAmount(cell.text).value_or(0); }

// A stored line as the cells of the editor's line record. Amounts and prices print only on
// the lines that have them; the summary lines show their value alone.
PrintRow storedLineRow(const PrintLine& line)
{
    PrintRow cells(kInvoiceCells);
    cells[0].text = std::to_string(line.LineID);
    cells[1].text = std::to_string(line.LinePos);
    cells[kLineTypeCell].text = std::to_string(line.LineType);
    cells[10].text = line.Txt;
    cells[kLineTextCell].text = line.Comments;
    if (isValuedLineType(line.LineType)) {
        cells[kLineAmountCell].text = formatAmount(line.Amount);
        cells[kLinePriceCell].text = formatAmount(line.Price);
    }
    if (isSummaryLineType(line.LineType))
        for (Cell& cell : cells) cell.flags = 1;
    return cells;
}

// The value cell of every line record, from its amount and price in whole öre: what was
// posted in that cell is never printed.
void addLineValues(std::vector<PrintRow>& rows, const std::vector<LineMoney>& money)
{
    const std::vector<std::optional<Ore>> values = shownLineValues(money);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Cell& value = rows[i][kLineValueCell];
        value.flags = rows[i][kLineTextCell].flags;
        value.text = values[i] ? formatAmount(oreToDouble(*values[i])) : "";
    }
}

int columnWidth(int i)
{
    return i < static_cast<int>(request.Width.size()) ? std::atoi(request.Width[i].c_str()) : 0;
}

std::string columnAlign(int i) { return i < static_cast<int>(request.Align.size()) ? request.Align[i] : ""; }

// Leading blanks keep their width in the page; the rest is text, never markup.
std::string cellText(const std::string& text)
{
    if (text.empty()) return "&nbsp;";
    std::size_t blanks = 0;
    while (blanks < text.size() && text[blanks] == ' ') ++blanks;
    std::string html;
    for (std::size_t i = 0; i < blanks; ++i) html += "&nbsp;";
    return html + escapeHtmlText(std::string_view(text).substr(blanks));
}

// Summary lines of line records (types 10 to 14) print their text two columns further
// right, over the amount and the price, and their value after it.
void writeTableRow(const PrintRow& cells, std::string_view attribute, PageOutput& out)
{
    out.write("<tr>");
    const int lineType = request.IsInvoice == 1 ? std::atoi(cells[kLineTypeCell].text.c_str()) : 0;
    for (int i = 0; i < request.ColumnCount; ++i) {
        if (columnWidth(i) <= 0) continue;
        printFormat(out, "<td valign=\"top\" width=\"%s\" align=\"%s\" %s>\n",
                    escapeHtmlAttribute(request.Width[i]).c_str(), escapeHtmlAttribute(columnAlign(i)).c_str(),
                    std::string(attribute).c_str());
        const Cell& cell = cells[i];
        if (request.IsInvoice == 1 && i == kLineTextCell && isSummaryLineType(lineType)) {
            out.write("&nbsp;</td><td>&nbsp;</td><td valign=\"top\">\n");
            i = kLineValueCell - 1;
        }
        if (cell.flags & 1) out.write("<b>");
        if (cell.flags & 2) out.write("<i>");
        if (cell.flags & 4) out.write("<u>");
        out.write(cellText(cell.text));
        if (cell.flags & 4) out.write("</u>");
        if (cell.flags & 2) out.write("</i>");
        if (cell.flags & 1) out.write("</b>");
        out.write("</td>");
    }
    out.write("</tr>\n");
}

int rowsOfThisPage()
{
    if (request.PageCount > 0) return std::clamp(std::atoi(request.PageRows[print.page - 1].c_str()), 0, kMaxRowsPerPage);
    return request.RowsPerPage;
}

} // namespace

void preparePrintRows(PageOutput& out)
{
    print.labels = splitPrintRow(request.Row.empty() ? std::string() : request.Row[0]);
    print.rows.clear();
    std::vector<LineMoney> money;
    if (request.IsInvoice == 1 && print.documentLoaded) {
        // A document prints as it is stored, never as a client posted it.
        std::vector<PrintLine> lines;
        loadPrintLines(lines, out);
        for (const PrintLine& line : lines) {
            print.rows.push_back(storedLineRow(line));
            money.push_back({line.LineType, line.Amount, line.Price});
        }
    } else {
        for (int i = 1; i <= request.RowCount; ++i) {
            print.rows.push_back(splitPrintRow(request.Row[i]));
            const PrintRow& cells = print.rows.back();
            if (request.IsInvoice == 1)
                money.push_back({std::atoi(cells[kLineTypeCell].text.c_str()), postedAmount(cells[kLineAmountCell]),
                                 postedAmount(cells[kLinePriceCell])});
        }
    }
    if (request.IsInvoice == 1) addLineValues(print.rows, money);
}

void printTableLabel(PageOutput& out, std::string_view) { writeTableRow(print.labels, "class=\"listLabel\"", out); }

void printTableData(PageOutput& out, std::string_view)
{
    const int count = rowsOfThisPage();
    int printed = 0;
    for (; printed < count && print.nextRow < print.rows.size(); ++printed, ++print.nextRow)
        writeTableRow(print.rows[print.nextRow], "", out);
    if (!request.FillPage) return;
    for (; printed < count; ++printed) {
        out.write("<tr>");
        for (int i = 0; i < request.ColumnCount; ++i)
            if (columnWidth(i) > 0) out.write("<td>&nbsp;</td>");
        out.write("</tr>\n");
    }
}
