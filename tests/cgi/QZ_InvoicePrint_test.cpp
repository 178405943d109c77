// QZ_InvoicePrint run as the web server runs it: the posted table split into pages through a
// head and a body template, the cells' flags and blanks, the editor's summary lines, the data
// the tags print and who may print.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>
#include <string>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kAccess =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";
const std::string kRefused = "The change was not saved: a value is not valid or the change is not allowed.";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Small templates of the test's own, so that a page shows exactly what the tags print.
class InvoicePrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        templates_ = env_.workDir() + "/templates/";
        std::filesystem::create_directories(templates_);
        testsupport::writeFile(templates_ + "head.htm", "H\n");
        testsupport::writeFile(templates_ + "body.htm", "[<%PAGE_COUNT%>/<%PAGE_TOTAL%>\n<%TABLE_DATA%>]\n");
        testsupport::writeFile(templates_ + "label.htm", "<%TABLE_LABEL%>");
        testsupport::writeFile(templates_ + "tags.htm",
                               "<%PROJECT_TITLE%>|<%CUSTOMER_COMPANY%>|<%PROJECT_LEADER_NAME%>|<%COMPANY_LOGO%>|"
                               "<%INVOICE_TITLE%>|<%INVOICE_NUMBER%>|<%INVOICE_VAT%>|<%DATE_FROM%>|<%Tagg:18%>\n");
        std::string config = env_.defaultConfig();
        std::smatch shipped;
        ASSERT_TRUE(std::regex_search(config, shipped, std::regex("MALLPATH ([^\n]*)")));
        for (const char* name : {"Invoice_Print_Head.htm", "Invoice_Print_Body.htm"})
            std::filesystem::copy_file(shipped[1].str() + name, templates_ + name);
        config = std::regex_replace(config, std::regex("MALLPATH [^\n]*"), "MALLPATH " + templates_);
        env_.writeConfig(config);
    }

    // Every answer is the text frame with the pages inside: plain text, never a page.
    std::string print(FormFields fields, const std::string& user = "admin")
    {
        const CgiResult r = env_.post("QZ_InvoicePrint", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(testsupport::cgiHeaders(r.out).find("Content-type: text/plain; charset=windows-1252\n") !=
                    std::string::npos)
            << r.out;
        EXPECT_EQ(testsupport::cgiHeaders(r.out).find("text/html"), std::string::npos) << r.out;
        return cgiBody(r.out);
    }

    // A one-column table of `rows` data rows ("1r1", "1r2", ...) under a label row.
    static FormFields table(int rows, int rowCount = -1)
    {
        FormFields f = {{"TemplateHead", "head.htm"}, {"TemplateBody", "body.htm"}, {"ColumnCount", "1"},
                        {"RowCount", std::to_string(rowCount < 0 ? rows : rowCount)}, {"Width", "50"}, {"Align", "left"}, {"Row", "0Label"}};
        for (int i = 1; i <= rows; ++i) f.emplace_back("Row", "1r" + std::to_string(i));
        return f;
    }

    static FormFields with(FormFields f, const FormFields& more)
    {
        f.insert(f.end(), more.begin(), more.end());
        return f;
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
    std::string templates_;
};

const std::string kDataCell = "<tr><td valign=\"top\" width=\"50\" align=\"left\" >\n<b>r";

TEST_F(InvoicePrint, RowsAreSplitIntoPages)
{
    struct Case {
        const char* name;
        FormFields fields;
        std::vector<int> rowsPerPage;  // data rows on each page
        int emptyRows;                  // filler rows in all
    };
    const Case cases[] = {
        {"45 rows at 20 a page, filled", with(table(45), {{"RowsPerPage", "20"}, {"FillPage", "1"}}), {20, 20, 5}, 15},
        {"45 rows at 20 a page", with(table(45), {{"RowsPerPage", "20"}}), {20, 20, 5}, 0},
        {"pages of posted sizes", with(table(45), {{"PageCount", "2"}, {"PageRows", "10"}, {"PageRows", "30"}}), {10, 30}, 0},
        {"a page size of 0 prints 20 a page", with(table(25), {{"RowsPerPage", "0"}}), {20, 5}, 0},
        {"no rows: one page", table(0), {0}, 0},
        {"a row count beyond the posted rows", table(3, 500), {3}, 0},
        {"a page count beyond the posted sizes", with(table(3), {{"PageCount", "9"}, {"PageRows", "2"}}), {2}, 0},
        // No request prints without end: a page holds at most 200 rows, filler included.
        {"a huge page size, filled", with(table(3), {{"RowsPerPage", "2000000"}, {"FillPage", "1"}}), {3}, 197},
        {"a huge page size", with(table(250), {{"RowsPerPage", "2000000"}}), {200, 50}, 0},
        {"huge posted page sizes, filled",
         with(table(1), {{"PageCount", "2"}, {"PageRows", "2000000"}, {"PageRows", "-5"}, {"FillPage", "1"}}), {1, 0}, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = print(c.fields);
        ASSERT_TRUE(reply.starts_with("$new$\nH\n[1/")) << reply;
        ASSERT_TRUE(reply.ends_with("</body>\n</html>\n$end$\n")) << reply;
        const int pages = static_cast<int>(c.rowsPerPage.size());
        int row = 1;
        for (int page = 1; page <= pages; ++page) {
            const std::string mark = "[" + std::to_string(page) + "/" + std::to_string(pages) + "\n";
            const std::size_t start = reply.find(mark);
            ASSERT_NE(start, std::string::npos) << mark << reply;
            const std::string body = reply.substr(start, reply.find("]\n", start) - start);
            EXPECT_EQ(count(body, kDataCell), c.rowsPerPage[page - 1]) << "page " << page;
            if (c.rowsPerPage[page - 1] > 0) {
                EXPECT_TRUE(contains(body, kDataCell + std::to_string(row) + "</b>"));
            }
            row += c.rowsPerPage[page - 1];
        }
        EXPECT_EQ(count(reply, "]\n"), pages);
        EXPECT_EQ(count(reply, "<tr><td>&nbsp;</td></tr>\n"), c.emptyRows);
    }
}

TEST_F(InvoicePrint, CellsKeepTheirFlagsBlanksAndColumns)
{
    const std::string reply =
        print({{"TemplateHead", "label.htm"}, {"TemplateBody", "body.htm"}, {"ColumnCount", "3"}, {"RowCount", "3"},
               {"Width", "40"}, {"Width", "0"}, {"Width", "60\""}, {"Align", "left"}, {"Align", "right"}, {"Align", "center"},
               {"Row", "0A\t0B\t0C"}, {"Row", "3  Total\t1hidden\t0"}, {"Row", "4<x>\t\t\t0b\t1c"}, {"Row", "0only"}});
    EXPECT_TRUE(contains(reply, "$new$\n<tr><td valign=\"top\" width=\"40\" align=\"left\" class=\"listLabel\">\nA</td>"
                                "<td valign=\"top\" width=\"60&#34;\" align=\"center\" class=\"listLabel\">\nC</td></tr>\n"))
        << reply;
    // Bold and italic, two leading blanks kept; a cell of only its digit; the hidden column left out.
    EXPECT_TRUE(contains(reply, "<tr><td valign=\"top\" width=\"40\" align=\"left\" >\n<b><i>&nbsp;&nbsp;Total</i></b></td>"
                                "<td valign=\"top\" width=\"60&#34;\" align=\"center\" >\n&nbsp;</td></tr>\n"))
        << reply;
    // Underlined and escaped; a run of tabs is one separator.
    EXPECT_TRUE(contains(reply, ">\n<u>&lt;x&gt;</u></td><td valign=\"top\" width=\"60&#34;\" align=\"center\" >\n<b>c</b></td>"))
        << reply;
    // Missing cells print empty.
    EXPECT_TRUE(contains(reply, ">\nonly</td><td valign=\"top\" width=\"60&#34;\" align=\"center\" >\n&nbsp;</td></tr>\n"))
        << reply;
    EXPECT_FALSE(contains(reply, "hidden"));
}

// Posted line records without a document: the texts, the amount, the price and the value
// the print computes; summary lines stand two columns right with their value after them.
TEST_F(InvoicePrint, PostedLineRecordsPrintTheirTextsAndMoneyOnly)
{
    FormFields f = {{"TemplateHead", "head.htm"}, {"TemplateBody", "body.htm"}, {"ColumnCount", "14"},
                    {"RowCount", "3"}, {"IsInvoice", "1"}};
    for (int i = 0; i < 14; ++i) {
        f.emplace_back("Width", "10");
        f.emplace_back("Align", "l");
    }
    f.emplace_back("Row", "0LineID\t0Pos\t0Type\t0P\t0Ph\t0Pa\t0U\t0V\t0R\t0Conto\t0Txt\t0Comments\t0Amount\t0Price");
    f.emplace_back("Row", "07701\t01\t04\t07702\t07703\t07704\t0leader\t01\t0R100\t03041\t0Time\t0Design\t01.5\t0333.33");
    f.emplace_back("Row", "07705\t02\t011\t00\t00\t00\t0\t00\t0\t02611\t0VAT\t0VAT 25 %\t01\t0125");
    f.emplace_back("Row", "07706\t03\t013\t00\t00\t00\t0\t00\t0\t02612\t0\t1To pay\t01\t0625.00\t0999999");
    const std::string reply = print(f);
    const std::string cell = "<td valign=\"top\" width=\"10\" align=\"l\" >\n";
    const std::string value = "<td valign=\"top\" width=\"80\" align=\"right\" >\n";
    // 1.5 x 333.33 = 499.995: 500.00, halves away from zero.
    EXPECT_TRUE(contains(reply, "<tr>" + cell + "Time</td>" + cell + "Design</td>" + cell + "1.5</td>" + cell +
                                    "333.33</td>" + value + "500.00</td></tr>\n"))
        << reply;
    EXPECT_TRUE(contains(reply, "<tr>" + cell + "VAT</td>" + cell + "&nbsp;</td><td>&nbsp;</td><td valign=\"top\">\n"
                                "VAT 25 %</td>" + value + "125.00</td></tr>\n"))
        << reply;
    // A value posted in the value cell is never printed: the print computes it.
    EXPECT_TRUE(contains(reply, "<b>To pay</b></td>" + value + "<b>625.00</b></td></tr>\n")) << reply;
    for (const char* hidden : {"770", "leader", "R100", "3041", "2611", "999999", "Conto"})
        EXPECT_FALSE(contains(reply, hidden)) << hidden << "\n" << reply;
}

// A base or an invoice prints from what is stored: its lines with every amount, its
// customer and project, no id or login name, and every text escaped.
TEST_F(InvoicePrint, ADocumentPrintsAsStoredForTheCustomer)
{
    db_.exec("INSERT INTO QZ_Invoice_Header (InvoiceNumber, NumberPrefix, CustomerID, ProjectID, InvoiceStatus,"
             " VATPercent, VAT, InvoiceTotal, CreatedBy) VALUES (5, 'F', 1, 1, 4, 25, 558.33, 2791, 'admin');"
             "INSERT INTO QZ_Invoice_Line (LineID, InvoiceNumber, LinePos, LineType, ProjectID, PhaseID, PartID,"
             " UserName, Conto, Txt, Comments, Amount, Price, InvoiceStatus, ResultUnit) VALUES"
             " (7701, 5, 1, 1, 1, -1, -1, '', '', 'Project', 'Web shop', 0, 0, 4, 'R100'),"
             " (7702, 5, 2, 4, 1, 7731, -1, 'ulogin', '3041', 'Andersson, Alice', '3 Mar <script>alert(1)</script> & co',"
             "  1.5, 333.33, 4, 'R100'),"
             " (7703, 5, 3, 5, 1, 7731, -1, 'ulogin', '3042', 'Andersson, Alice', 'Cable', 3, 179.1, 4, 'R100'),"
             " (7704, 5, 4, 6, 1, -1, -1, '', '3043', 'Fixed', 'Credit', 1, 1234.5, 4, 'R100'),"
             " (7705, 5, 2000, 10, 0, 0, 0, '', '', '', 'Total', 0, 0, 4, ''),"
             " (7706, 5, 2001, 11, 0, 0, 0, '', '2611', '', 'VAT 25 %', 1, 558.33, 4, ''),"
             " (7707, 5, 2002, 12, 0, 0, 0, '', '3740', '', 'Rounding', 1, -0.41, 4, ''),"
             " (7708, 5, 2003, 13, 0, 0, 0, '', '1510', '', 'To pay', 1, 2791, 4, '');");
    // As the editor's print posts it: its own data rows are not what prints.
    FormFields f = {{"TemplateHead", "Invoice_Print_Head.htm"}, {"TemplateBody", "Invoice_Print_Body.htm"},
                    {"InvoiceNumber", "5"}, {"InvoiceStatus", "4"}, {"IsInvoice", "1"}, {"RowsPerPage", "20"},
                    {"ColumnCount", "15"}, {"RowCount", "1"}};
    f.emplace_back("Row", "1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1Description\t1Quantity\t1Price\t1Amount");
    f.emplace_back("Row", "09999\t01\t04\t01\t01\t01\t0ulogin\t00\t0\t0\t0Posted\t0Posted\t0100\t0100\t0");
    for (const char* width : {"0", "0", "0", "50", "50", "40", "60", "0", "0", "0", "130", "250", "60", "80", "90"})
        f.emplace_back("Width", width);
    const std::string reply = print(f);
    ASSERT_TRUE(reply.starts_with("$new$\n<html>")) << reply;
    ASSERT_TRUE(reply.ends_with("</body>\n</html>\n$end$\n")) << reply;
    EXPECT_FALSE(contains(reply, "$error$")) << reply;
    // Each line's value and price, the total of the valued lines, and the stored VAT,
    // rounding and amount to pay, in bold on the summary lines.
    for (const char* amount : {">\n500.00</td>", ">\n537.30</td>", ">\n1 234.50</td>", "<b>2 271.80</b>",
                               "<b>558.33</b>", "<b>-0.41</b>", "<b>2 791.00</b>", ">\n333.33</td>", ">\n179.10</td>"})
        EXPECT_TRUE(contains(reply, amount)) << amount << "\n" << reply;
    EXPECT_TRUE(contains(reply, "3 Mar &lt;script&gt;alert(1)&lt;/script&gt; &amp; co")) << reply;
    EXPECT_FALSE(contains(reply, "<script")) << reply;
    EXPECT_TRUE(contains(reply, "Exempelkunden AB")) << reply;
    EXPECT_TRUE(contains(reply, "Web shop for Exempelkunden")) << reply;
    for (const char* hidden : {"Not given", "ulogin", "770", "7731", "R100", "3041", "1510", "Posted", "9999"})
        EXPECT_FALSE(contains(reply, hidden)) << hidden << "\n" << reply;
}

TEST_F(InvoicePrint, MorePagesThanAPrintHoldsAreRefused)
{
    const std::string refusal = "$new$\n$error$\nThe print is too long: at most 100 pages.\n$end$\n";
    EXPECT_EQ(print(with(table(101), {{"RowsPerPage", "1"}})), refusal);
    FormFields pages = with(table(0), {{"PageCount", "101"}});
    for (int i = 0; i < 101; ++i) pages.emplace_back("PageRows", "1");
    EXPECT_EQ(print(pages), refusal);
    EXPECT_EQ(count(print(with(table(100), {{"RowsPerPage", "1"}})), "]\n"), 100);
}

TEST_F(InvoicePrint, TagsPrintTheLoadedDataOrTheirStandIns)
{
    db_.exec("INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, InvoiceStatus, VATPercent, VAT) VALUES (5, 1, 4, 25, 250.6);"
             "UPDATE QZ_Project SET Project_Title = 'Tom & Jerry' WHERE ProjectID = 1;");
    struct Case {
        const char* name;
        FormFields fields;
        std::string expected;
    };
    const std::string none = "Not given";
    const std::string heading = "<h1>Demof\xF6retaget AB</h1><br>&nbsp;<br>&nbsp;<br>&nbsp;<br>&nbsp;<br>&nbsp;";
    const Case cases[] = {
        {"nothing given", {}, none + "|" + none + "|" + none + "|" + heading + "||0|0||" + none + "\n"},
        {"a project brings its customer and leader", {{"ProjectID", "1"}, {"DateFrom", "<b>"}},
         "Tom &amp; Jerry|Exempelkunden AB|"},
        {"a leader by name", {{"ProjectLeader", "leader"}}, none + "|" + none + "|"},
        {"an invoice in its stored state", {{"InvoiceNumber", "5"}, {"InvoiceStatus", "4"}}, "|Invoice|5|250||"},
        {"an invoice posted in another state is not found", {{"InvoiceNumber", "5"}, {"InvoiceStatus", "3"}},
         "$error$\nSQL-fel i fr\xE5ga = SELECT InvoiceNumber, CustomerID,"},
        {"a customer that does not exist", {{"CustomerID", "77"}},
         "$error$\nSQL-fel i fr\xE5ga = SELECT CustomerID, Title, Company,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFields fields = {{"TemplateHead", "tags.htm"}, {"TemplateBody", "head.htm"}};
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        const std::string reply = print(fields);
        EXPECT_TRUE(contains(reply, c.expected)) << reply;
    }
    const std::string leader = print({{"TemplateHead", "tags.htm"}, {"ProjectLeader", "leader"}});
    const std::string leaderName = db_.query("SELECT User_LName || ', ' || User_FName FROM vw_VOR_QZ_Users WHERE UserName = 'leader'");
    EXPECT_TRUE(contains(leader, "|" + leaderName + "|")) << leader;
    EXPECT_TRUE(contains(print({{"TemplateHead", "tags.htm"}, {"DateFrom", "<b>"}}), "|&lt;b&gt;|"));
}

TEST_F(InvoicePrint, TheLogoIsNamedByTheCompanysFirstTenCharacters)
{
    std::mt19937 random(std::random_device{}());
    const std::string company = "Q" + std::to_string(100000 + random() % 900000) + " X";  // nine characters
    const std::string logo = "logo_" + company.substr(0, 7) + "_X_.gif";
    const std::filesystem::path images = std::filesystem::path(env_.workDir()).parent_path() / "images";
    std::filesystem::create_directories(images);
    testsupport::writeFile((images / logo).string(), "GIF89a");
    db_.exec("UPDATE QZ_CompanyInfo SET CompanyName = '" + company + "'");
    const std::string reply = print({{"TemplateHead", "tags.htm"}});
    std::filesystem::remove(images / logo);
    EXPECT_TRUE(contains(reply, "|<img src=\"../images/" + logo + "\">|")) << reply;

    // A name that would leave the images folder is never probed.
    db_.exec("UPDATE QZ_CompanyInfo SET CompanyName = '../../etc/x'");
    EXPECT_TRUE(contains(print({{"TemplateHead", "tags.htm"}}), "|<h1>../../etc/x</h1>")) ;
}

TEST_F(InvoicePrint, WhoMayPrintWhat)
{
    db_.exec("INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus) VALUES"
             " (5, 1, 'leader', 1), (6, 1, 'admin', 1);"
             "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, CreatedBy, InvoiceStatus) VALUES (7, 1, 'leader', 4);");
    struct Case {
        const char* user;
        const char* number;
        const char* status;
        bool prints;
    };
    const Case cases[] = {
        {"member", "-1", "0", false}, {"leader", "-1", "0", true}, {"leader", "5", "1", true},
        {"leader", "6", "1", false},  {"leader", "7", "4", false}, {"admin", "7", "4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.number);
        const std::string reply = print({{"TemplateHead", "head.htm"}, {"TemplateBody", "head.htm"},
                                         {"InvoiceNumber", c.number}, {"InvoiceStatus", c.status}},
                                        c.user);
        if (c.prints) EXPECT_EQ(reply, "$new$\nH\nH\n</body>\n</html>\n$end$\n");
        else EXPECT_EQ(reply, "$new$\n$error$\n" + kAccess + "\n$end$\n");
    }
    // Templates are plain names of the template folder.
    const std::string reply = print({{"TemplateHead", "../config.ini"}, {"TemplateBody", "head.htm"}});
    EXPECT_TRUE(contains(reply, "kunde inte")) << reply;
    EXPECT_FALSE(contains(reply, "SERVER"));
}

} // namespace
