// QZ_DbHealth: the SQL error log as table rows, and its deletion.
#include "dbhealth.h"

#include <cstdio>
#include <fstream>
#include <iterator>

std::string errorLogPath()
{
    std::string folder;
    getAppConfig("LOGDIR", folder, 0);
    return folder + kSqlLogFileName;
}

// A record is a line of time, source and user, then continuation lines that start with
// tabs (the driver's message, the statement). The first tab closes the time cell; a line
// starting with three tabs is a detail row. Logged statements may hold anything, so the
// cells escape what would be markup. A log that is missing or empty says so.
void printErrorLog(PageOutput& out)
{
    std::ifstream file(errorLogPath(), std::ios::binary);
    if (!file || file.peek() == std::ifstream::traits_type::eof()) {
        printFormat(out, "<tr><td id=\"ErrorLogEmpty\">%s</td></tr>", escapeHtmlText(getWord(kTextErrorLogEmpty)).c_str());
        return;
    }
    enum class Cell { None, Time, Text, Detail };
    Cell open = Cell::None;
    int rowClass = 0;
    int tabs = 0;
    bool newRecord = true, textDue = false, detailDue = false;
    char c = 0;
    while (file.get(c)) {
        if (c == '\n' || c == '\t') {
            tabs = c == '\n' ? 0 : tabs + 1;
            if (open == Cell::Time) {
                out.write("</td>");
                textDue = true;
            } else if (open == Cell::Text) {
                out.write("</td></tr>");
                detailDue = true;
            } else if (open == Cell::Detail) {
                out.write("</td></tr>");
                newRecord = true;
            }
            open = Cell::None;
            continue;
        }
        if (open == Cell::None) {
            if (tabs == 3 || detailDue) {
                detailDue = false;
                printFormat(out, "<tr><td class=\"listLine%d\">&nbsp;</td><td class=\"listLine%d\" valign=\"top\">", rowClass,
                            rowClass);
                open = Cell::Detail;
            } else if (newRecord) {
                newRecord = false;
                rowClass = rowClass + 1 > 2 ? 1 : rowClass + 1;
                printFormat(out, "<tr><td class=\"listLine%d\" nowrap>", rowClass);
                open = Cell::Time;
            } else if (textDue) {
                textDue = false;
                printFormat(out, "<td class=\"listLine%d\" valign=\"top\">", rowClass);
                open = Cell::Text;
            }
        }
        switch (c) {
        case '&': out.write("&amp;"); break;
        case '<': out.write("&lt;"); break;
        case '>': out.write("&gt;"); break;
        default: out.put(c);
        }
    }
}

void removeErrorLog() { std::remove(errorLogPath().c_str()); }
