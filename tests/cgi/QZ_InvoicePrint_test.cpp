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
        config = std::regex_replace(config, std::regex("MALLPATH [^\n]*"), "MALLPATH " + templates_);
        env_.writeConfig(config);
    }

    std::string print(FormFields fields, const std::string& user = "admin")
    {
        const CgiResult r = env_.post("QZ_InvoicePrint", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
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
            if (c.rowsPerPage[page - 1] > 0) EXPECT_TRUE(contains(body, kDataCell + std::to_string(row) + "</b>"));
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

TEST_F(InvoicePrint, SummaryLinesOfTheEditorStandTwoColumnsRight)
{
    FormFields f = {{"TemplateHead", "head.htm"}, {"TemplateBody", "body.htm"}, {"ColumnCount", "14"},
                    {"RowCount", "2"}, {"IsInvoice", "1"}};
    for (int i = 0; i < 14; ++i) {
        f.emplace_back("Width", "10");
        f.emplace_back("Align", "l");
    }
    f.emplace_back("Row", "0LineID\t0Pos\t0Type\t0P\t0Ph\t0Pa\t0U\t0V\t0R\t0Conto\t0Txt\t0Comments\t0Amount\t0Price");
    f.emplace_back("Row", "01\t01\t04\t01\t01\t02\t0leader\t01\t0100\t03041\t0Time\t0Design\t02\t0950");
    f.emplace_back("Row", "02\t02\t011\t00\t00\t00\t0\t00\t0\t02611\t0VAT\t0VAT 25 %\t01\t0475");
    const std::string reply = print(f);
    const std::string cell = "<td valign=\"top\" width=\"10\" align=\"l\" >\n";
    EXPECT_TRUE(contains(reply, cell + "Design</td>" + cell + "2</td>" + cell + "950</td></tr>\n")) << reply;
    EXPECT_TRUE(contains(reply, cell + "VAT</td>" + cell + "&nbsp;</td><td>&nbsp;</td><td valign=\"top\">\nVAT 25 %</td></tr>\n"))
        << reply;
    EXPECT_FALSE(contains(reply, "475"));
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
        else EXPECT_EQ(reply, "$new$\n$error$\n" + kRefused + "\n$end$\n");
    }
    // Templates are plain names of the template folder.
    const std::string reply = print({{"TemplateHead", "../config.ini"}, {"TemplateBody", "head.htm"}});
    EXPECT_TRUE(contains(reply, "kunde inte")) << reply;
    EXPECT_FALSE(contains(reply, "SERVER"));
}

} // namespace
