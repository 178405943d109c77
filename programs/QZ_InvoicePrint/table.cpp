// QZ_InvoicePrint: the posted table. Row 0 is the label row; each page prints its share of
// the data rows. A cell is a flag digit (1 bold, 2 italic, 4 underline) and its text.
#include "print.h"

#include <cstdlib>

namespace {

struct Cell {
    int flags = 0;
    std::string text;
};

// A row's cells: tabs separate them, a run of tabs counting as one; missing cells are empty.
std::vector<Cell> splitPrintRow(std::string_view row)
{
    if (row.size() > kPrintRowLength) row = row.substr(0, kPrintRowLength);
    std::vector<Cell> cells;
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

int columnWidth(int i)
{
    return i < static_cast<int>(request.Width.size()) ? std::atoi(request.Width[i].c_str()) : 0;
}

std::string columnAlign(int i) { return i < static_cast<int>(request.Align.size()) ? request.Align[i] : ""; }

// Leading blanks keep their width in the page.
std::string cellText(const std::string& text)
{
    if (text.empty()) return "&nbsp;";
    std::size_t blanks = 0;
    while (blanks < text.size() && text[blanks] == ' ') ++blanks;
    std::string html;
    for (std::size_t i = 0; i < blanks; ++i) html += "&nbsp;";
    return html + escapeHtmlText(std::string_view(text).substr(blanks));
}

// Line records of the editor: the line type is cell 2, the text cell 11; summary lines
// (types 10 to 14) print their text two columns further right, over the amount and price.
constexpr int kLineTypeCell = 2;
constexpr int kLineTextCell = 11;
constexpr int kLineAfterPrice = 14;

void writeTableRow(const std::vector<Cell>& cells, std::string_view attribute, PageOutput& out)
{
    out.write("<tr>");
    const int lineType = request.IsInvoice == 1 ? std::atoi(cells.size() > kLineTypeCell ? cells[kLineTypeCell].text.c_str() : "") : 0;
    for (int i = 0; i < request.ColumnCount; ++i) {
        if (columnWidth(i) <= 0) continue;
        printFormat(out, "<td valign=\"top\" width=\"%s\" align=\"%s\" %s>\n",
                    escapeHtmlAttribute(request.Width[i]).c_str(), escapeHtmlAttribute(columnAlign(i)).c_str(),
                    std::string(attribute).c_str());
        const Cell& cell = cells[i];
        if (request.IsInvoice == 1 && i == kLineTextCell && lineType >= 10 && lineType <= 14) {
            out.write("&nbsp;</td><td>&nbsp;</td><td valign=\"top\">\n");
            i = kLineAfterPrice - 1;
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
    if (request.PageCount > 0) return std::atoi(request.PageRows[print.page - 1].c_str());
    return request.RowsPerPage;
}

} // namespace

void printTableLabel(PageOutput& out, std::string_view)
{
    writeTableRow(splitPrintRow(request.Row.empty() ? std::string() : request.Row[0]), "class=\"listLabel\"", out);
}

void printTableData(PageOutput& out, std::string_view)
{
    const int count = rowsOfThisPage();
    int printed = 0;
    for (; printed < count && print.nextRow <= request.RowCount; ++printed, ++print.nextRow)
        writeTableRow(splitPrintRow(request.Row[print.nextRow]), "", out);
    if (!request.FillPage) return;
    for (; printed < count; ++printed) {
        out.write("<tr>");
        for (int i = 0; i < request.ColumnCount; ++i)
            if (columnWidth(i) > 0) out.write("<td>&nbsp;</td>");
        out.write("</tr>\n");
    }
}
