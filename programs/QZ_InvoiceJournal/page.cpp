// QZ_InvoiceJournal: the frame every view shares: a page that prints itself, the title block
// with the company, and the foot.
#include "journal.h"

void printListHead(PageOutput& out)
{
    out.write("<HTML>\n<HEAD>\n<TITLE>List</TITLE>\n"
              "<link rel='stylesheet' href='../style.css'>\n"
              "<script src='../scripts/pageshow.js'></script>\n"
              "<script language='JavaScript'>\n<!--\nfunction init()\n{\nself.focus()\n"
              "if ( self.print ) self.print()\nelse\nalert( '");
    out.write(escapeScriptString(getWord(1)));
    out.write("' )\n}\n//-->\n</script>\n</HEAD>\n<body onLoad='init()' topmargin='0' leftmargin='0'>\n");
}

namespace {

struct CompanyName {
    std::string name;
};
constexpr Column<CompanyName> kCompanyColumns[] = {{&CompanyName::name, kCompanyWidth}};

} // namespace

bool printTitleBlock(PageOutput& out, const std::string& title, const std::string& subtitle)
{
    const SqlBuilder sql("SELECT CompanyName FROM QZ_CompanyInfo");
    const auto rows = readListRows(sql, kCompanyColumns);
    if (!rows) {
        printFailureRow(out, sql);
        return false;
    }
    const std::string company = rows->empty() ? std::string() : rows->front().name;
    printFormat(out,
                "<CENTER>\n<FORM>\n<HR>\n<TABLE width='620' cellspacing='4'>\n"
                "<TR><TD>%s</TD><TD>&nbsp;</TD><TD align='right'>%s</TD></TR>\n"
                "<TR><TD colspan='3'align='center'><B>%s</B></TD></TR>\n"
                "<TR><TD colspan='3'>%s</TD></TR></TABLE>\n<HR><TABLE width='620' cellspacing='4'>\n",
                escapeHtmlText(company).c_str(), today.dateTime.c_str(), title.c_str(), subtitle.c_str());
    return true;
}

void printListFoot(PageOutput& out) { out.write("</TABLE>\n</FORM>\n</CENTER>\n</BODY>\n</HEAD>\n</HTML>"); }

void printFailureRow(PageOutput& out, const SqlBuilder& sql)
{
    out.write("<tr><td>SQL-error: ");
    out.write(escapeHtmlText(sql.valid() ? sql.str() : sql.error()));
    out.write("</td></tr>");
}

void printRefusalPage(PageOutput& out, std::uint32_t textId)
{
    printListHead(out);
    out.write("<tr><td>");
    printWord(textId, out);
    out.write("</td></tr>");
    printListFoot(out);
}

std::string word(std::uint32_t id) { return getWord(id); }

std::string cutText(std::string text, std::size_t length)
{
    if (text.size() > length) text.resize(length);
    return text;
}
