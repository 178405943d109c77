// QZ_InvoiceJournal run as the web server runs it: the accounting export Fakt.si byte for byte,
// written whole or not at all, and the journal and account views of a small journal.
#include "change_requests.h"
#include "money/money.h"
#include "sieread.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;
using testsupport::readSie;
using testsupport::sieFaults;

namespace {

// Drives the QZ_InvoiceJournal program as a CGI call: a test environment signs users in, posts
// form fields and captures the page, then the tests check the SIE file left in the download folder
// and the HTML of the list views. Fixtures are SQL text built from Line rows by invoice() and run
// against a test database. The InvoiceJournal fixture keeps one session cookie per user, so every
// export within one test lands in the same folder. List type 10 writes one voucher per invoice,
// type 9 writes one summed voucher for the journal, and types 0 to 5 render views. Exports are
// compared byte for byte with head() plus the expected vouchers, or read back with readSie and
// reconciled in öre against the stored lines.
const std::string kAccess =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";
// Text shown to an administrator when a request names a journal that does not exist, or a pay date
// that is malformed or missing.
const std::string kRefused = "The change was not saved: a value is not valid or the change is not allowed.";

// Plain substring test, used wherever a page only has to include a fragment rather than match it
// whole.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One invoice line as invoice() inserts it; a brace list fills the fields in declaration order.
struct Line {
    // The stored line type; the reconciliation test treats types below 4 and type 10 as lines
    // without money.
    int type;
    // Account as text; an empty account on a line with an amount makes the export refuse the
    // invoice.
    const char* conto;
    const char* resultUnit;  // nullptr: none
    // Project id; 0 gives no project object (dimension 6) in a voucher, while any positive value
    // gives one.
    int project;
    // Quantity and unit price; the line's money is their product, e.g. 10 x 100.04 = 1000.40.
    double amount, price;
    // Line text, inserted between single quotes without escaping, so fixtures keep single quotes
    // out of it.
    const char* comments;
};

// A journalled invoice (status 6) of journal 1, dated 2025-03-31, VAT 25 %, in its customer's
// country group.
std::string invoice(int number, int customer, const std::vector<Line>& lines, int journal = 1)
{
    // The header's country group is copied from the customer by subquery, so invoices to customer
    // 2 take the EU group inserted in SetUp.
    std::string sql = "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, RegDate, NumberPrefix, InvoiceStatus,"
                      " VATPercent, JournalNumber, CreatedBy, CountryGroup) VALUES (" +
                      std::to_string(number) + ", " + std::to_string(customer) + ", '2025-03-31', 'F', 6, 25, " +
                      std::to_string(journal) + ", 'admin', (SELECT CountryGroup FROM QZ_Customers WHERE CustomerID = " +
                      std::to_string(customer) + "));";
    // LinePos is numbered from 1 in the order of the vector, and the program reads lines in that
    // order.
    int pos = 0;
    for (const Line& l : lines) {
        // std::to_string writes each double with six decimals, so 100.043 goes in as 100.043000
        // and the stored value keeps its third decimal.
        sql += "INSERT INTO QZ_Invoice_Line (InvoiceNumber, LinePos, LineType, ProjectID, Conto, ResultUnit, Amount,"
               " Price, Comments, InvoiceStatus) VALUES (" +
               std::to_string(number) + ", " + std::to_string(++pos) + ", " + std::to_string(l.type) + ", " +
               std::to_string(l.project) + ", '" + l.conto + "', " +
               (l.resultUnit ? "'" + std::string(l.resultUnit) + "'" : std::string("NULL")) + ", " +
               std::to_string(l.amount) + ", " + std::to_string(l.price) + ", '" + l.comments + "', 6);";
    }
    // The statements are returned concatenated, so several invoices and follow-up UPDATEs can go
    // to one exec call.
    return sql;
}

// The demo customer 1 and an EU customer 2.
constexpr const char* kEuCustomer =
    "INSERT INTO QZ_Customers (CustomerID, Company, CountryGroup) VALUES (2, 'Kunde GmbH', 1);";

// Net 1000.40 at 25 %: VAT 250.10, rounding 0.50, receivable 1251.00.
const std::vector<Line> kInvoice1000_40 = {
    {1, "", nullptr, 0, 0, 0, "Heading"},
    {4, "3041", "100", 1, 10, 100.04, "Work"},
    {11, "2611", nullptr, 0, 1, 250.10, "VAT 25 %"},
    {12, "3740", nullptr, 0, 1, 0.50, "Rounding"},
    {13, "1510", nullptr, 0, 1, 1251, "To pay"},
};

// Today's date as YYYYMMDD, because both the #GEN record and the journal voucher carry the date of
// the export run.
std::string today()
{
    // Uses local time, matching the date the program writes; a run that crosses midnight between
    // the export and this call would see a different date.
    const std::time_t now = std::time(nullptr);
    char buf[16];
    // Eight characters plus the terminator fit well inside the 16-byte buffer.
    std::strftime(buf, sizeof buf, "%Y%m%d", std::localtime(&now));
    return buf;
}

// The head records every export begins with. An empty orgnr models a company without a tax number,
// whose file then has no #ORGNR line at all.
std::string head(const std::string& orgnr = "#ORGNR \"556000-0000\"\r\n",
                 const std::string& company = "Demof\x94retaget AB")  // CP437, as #FORMAT PC8 says
{
    // Records end in CR LF and the dimension names follow #FNAMN, so a whole expected file is
    // head() followed by the vouchers.
    return "#FLAGGA 0\r\n#PROGRAM BREVANORD 1.0\r\n#FORMAT PC8\r\n#GEN " + today() +
           " \"admin\"\r\n#SIETYP 4\r\n" + orgnr + "#FNAMN \"" + company +
           "\"\r\n#DIM 1 \"Resultatenhet\"\r\n#DIM 6 \"Projekt\"\r\n";
}

// Fixture for the tests that share one database and one program environment; the per-case test
// builds its own instead.
class InvoiceJournal : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a reachable database server every test is skipped rather than failed.
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        // Each test starts with customer 2, the EU customer, besides the demo customer 1 that the
        // database already holds.
        db_.exec(kEuCustomer);
    }

    // Posts the fields as the given user and returns only the page body; a non-zero exit code
    // fails the test but the body is still returned.
    std::string post(const FormFields& fields, const std::string& user = "admin")
    {
        // One session per user, so that an export goes to the same download folder each time.
        std::string& cookie = cookies_[user];
        // cookie is a reference into cookies_, so the first sign-in is stored and every later post
        // by the same user reuses it.
        if (cookie.empty()) cookie = env_.signIn(user);
        // Every call runs the program afresh, as the web server would.
        const CgiResult r = env_.post("QZ_InvoiceJournal", fields, cookie);
        // EXPECT rather than ASSERT, so the returned body can still be compared and show what went
        // wrong.
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    // Every file under the download folder, by its name.
    std::vector<std::filesystem::path> downloadFiles() const
    {
        // Only regular files are counted, so the tests that expect exactly one file ignore
        // subfolders.
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(env_.excelDir()))
            if (e.is_regular_file()) files.push_back(e.path());
        return files;
    }

    // The file as written; every one must read in a strict SIE reader.
    std::string faktSi() const
    {
        // The first file named Fakt.si anywhere under the folder wins.
        for (const auto& f : downloadFiles())
            if (f.filename() == "Fakt.si") {
                const std::string file = testsupport::readFile(f.string());
                // Each file found must also pass the SIE check, so no test that reads the file can
                // accept a malformed one.
                EXPECT_EQ(sieFaults(file), "") << file;
                return file;
            }
        // A marker that no expected file equals, so a missing export fails the comparison and
        // shows up in its message.
        return "(no file)";
    }

    // Exports journal 1 as list type 9 (one journal voucher) or 10 (one voucher per invoice) and
    // returns the result page.
    std::string exportJournal(int listType)
    {
        return post({{"ListType", std::to_string(listType)}, {"FromJournal", "1"}});
    }

    // The database this fixture writes to; env_ is declared after it and so is constructed after
    // it, which it needs because it is built from db_.
    TestDatabase db_;
    ProgramEnv env_{db_};
    // Session cookie per user name, filled on first use by post().
    std::map<std::string, std::string> cookies_;
};

// Each case runs on a fresh database and environment, so no Fakt.si written by an earlier case can
// be read as this case's file.
TEST_F(InvoiceJournal, PerInvoiceVouchersByteForByte)
{
    struct Case {
        const char* name;
        std::string fixture;
        std::string expectedVouchers;
    };
    // Expected vouchers show the rules: a line with a result unit or project lists dimension 1
    // before 6, zero-valued VAT lines are left out, and lines on one account and project are
    // summed. For example 2650 gets -250.10 - 0.50 = -250.60 and takes the text of the later line.
    // In the last case, project 1 gives 5 x 100 + 5 x 100 = 1000.00 and project 2 gives 2 x 100 =
    // 200.00, both carrying the group heading's text with two leading spaces.
    const Case cases[] = {
        {"net 1000.40", invoice(7, 1, kInvoice1000_40),
         "#VER A 7 20250331 \"Exempelkunden AB\" \"\"\r\n{\r\n"
         "#TRANS 3041 { \"1\" \"100\" \"6\" \"1\" } -1000.40 \"\" \"\"\r\n"
         "#TRANS 2611 {} -250.10 \"\" \"VAT 25 %\"\r\n"
         "#TRANS 3740 {} -0.50 \"\" \"Rounding\"\r\n"
         "#TRANS 1510 {} 1251.00 \"\" \"To pay\"\r\n}\r\n"},
        {"net 1000.43 gives VAT 250.11",
         invoice(7, 1, {{4, "3041", nullptr, 0, 10, 100.043, "Work"}, {11, "2611", nullptr, 0, 1, 250.11, "VAT"},
                        {12, "3740", nullptr, 0, 1, 0.46, "Rounding"}, {13, "1510", nullptr, 0, 1, 1251, "To pay"}}),
         "#VER A 7 20250331 \"Exempelkunden AB\" \"\"\r\n{\r\n"
         "#TRANS 3041 {} -1000.43 \"\" \"\"\r\n"
         "#TRANS 2611 {} -250.11 \"\" \"VAT\"\r\n"
         "#TRANS 3740 {} -0.46 \"\" \"Rounding\"\r\n"
         "#TRANS 1510 {} 1251.00 \"\" \"To pay\"\r\n}\r\n"},
        {"an EU customer pays no VAT here, as the journal's voucher books it: the receivable is the net",
         invoice(7, 2, {{4, "3043", "100", 0, 10, 100, "Work"}, {11, "2611", nullptr, 0, 1, 0, "VAT"},
                        {14, "2614", nullptr, 0, 1, 0, "EU VAT"}, {13, "1510", nullptr, 0, 1, 1000, "To pay"}}),
         "#VER A 7 20250331 \"Kunde GmbH\" \"\"\r\n{\r\n"
         "#TRANS 3043 { \"1\" \"100\"} -1000.00 \"\" \"\"\r\n"
         "#TRANS 1510 {} 1000.00 \"\" \"To pay\"\r\n}\r\n"},
        {"summary lines on one account add up and the voucher balances",
         invoice(7, 1, {{4, "3041", nullptr, 0, 10, 100.04, "Work"}, {11, "2650", nullptr, 0, 1, 250.10, "VAT"},
                        {12, "2650", nullptr, 0, 1, 0.50, "Rounding"}, {13, "1510", nullptr, 0, 1, 1251, "To pay"}}),
         "#VER A 7 20250331 \"Exempelkunden AB\" \"\"\r\n{\r\n"
         "#TRANS 3041 {} -1000.40 \"\" \"\"\r\n"
         "#TRANS 2650 {} -250.60 \"\" \"Rounding\"\r\n"
         "#TRANS 1510 {} 1251.00 \"\" \"To pay\"\r\n}\r\n"},
        {"lines of one group are summed, another project starts a new one; texts carry across invoices",
         invoice(7, 1, {{3, "", nullptr, 0, 0, 0, "Spring"}, {4, "3041", nullptr, 1, 5, 100, "a"},
                        {4, "3041", nullptr, 1, 5, 100, "b"}, {4, "3041", nullptr, 2, 2, 100, "c"},
                        {11, "2611", nullptr, 0, 1, 300, "VAT"}, {13, "1510", nullptr, 0, 1, 1500, "To pay"}}) +
             invoice(8, 1, {{4, "3041", nullptr, 0, 1, 80, "d"}, {13, "1510", nullptr, 0, 1, 80, "Due"}}),
         "#VER A 7 20250331 \"Exempelkunden AB\" \"\"\r\n{\r\n"
         "#TRANS 3041 { \"6\" \"1\" } -1000.00 \"\" \"  Spring\"\r\n"
         "#TRANS 3041 { \"6\" \"2\" } -200.00 \"\" \"  Spring\"\r\n"
         "#TRANS 2611 {} -300.00 \"\" \"VAT\"\r\n"
         "#TRANS 1510 {} 1500.00 \"\" \"To pay\"\r\n}\r\n"
         "#VER A 8 20250331 \"Exempelkunden AB\" \"\"\r\n{\r\n"
         "#TRANS 3041 {} -80.00 \"\" \"To pay\"\r\n"
         "#TRANS 1510 {} 80.00 \"\" \"Due\"\r\n}\r\n"},
    };
    // SCOPED_TRACE names the case in every failure message inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        ProgramEnv env(db);
        db.exec(kEuCustomer);
        db.exec(c.fixture);
        // Posts through the case's own environment, not the fixture's post(), because the
        // fixture's session belongs to the other database.
        const CgiResult r = env.post("QZ_InvoiceJournal", {{"ListType", "10"}, {"FromJournal", "1"}}, env.signIn("admin"));
        EXPECT_TRUE(contains(cgiBody(r.out), "Fakt.si?rnd=")) << r.out;
        std::string file = "(no file)";
        // If several files share the name, the last one visited is the one compared.
        for (const auto& e : std::filesystem::recursive_directory_iterator(env.excelDir()))
            if (e.path().filename() == "Fakt.si") file = testsupport::readFile(e.path().string());
        // The head is rebuilt with today's date, so the comparison is exact, including the #GEN
        // record.
        EXPECT_EQ(file, head() + c.expectedVouchers);
        EXPECT_EQ(sieFaults(file), "");
        // Expects nothing in the program's SQL log for a successful export.
        EXPECT_EQ(env.sqlLog(), "");
    }
}

// Invoice 9 belongs to journal 2 and must stay out. Journal 1 then sums 1251 + 100 = 1351.00 on
// 1510 and -1000.40 - 100 = -1100.40 on 3041 with result unit 100 and project 1. Invoice 8's zero
// EU VAT line gives no transaction.
TEST_F(InvoiceJournal, JournalVoucherSumsPerAccountResultUnitAndProject)
{
    db_.exec(invoice(7, 1, kInvoice1000_40) +
             invoice(8, 2, {{4, "3041", "100", 1, 1, 100, "More"}, {14, "2614", nullptr, 0, 1, 0, "EU VAT"},
                            {13, "1510", nullptr, 0, 1, 100, "To pay"}}) +
             invoice(9, 1, {{4, "3041", nullptr, 0, 1, 999, "Other journal"}}, 2));
    // List type 9 writes a single voucher numbered by the journal, dated today and named after it,
    // with its transactions in ascending account order.
    const std::string page = exportJournal(9);
    EXPECT_TRUE(contains(page, "<A href=\"../excelfiles/")) << page;
    EXPECT_EQ(faktSi(), head() + "#VER A 1 " + today() + " \"Journal 1\" \"\"\r\n{\r\n"
                                 "#TRANS 1510 {} 1351.00 \"\" \"\"\r\n"
                                 "#TRANS 2611 {} -250.10 \"\" \"\"\r\n"
                                 "#TRANS 3041 { \"1\" \"100\" \"6\" \"1\" } -1100.40 \"\" \"\"\r\n"
                                 "#TRANS 3740 {} -0.50 \"\" \"\"\r\n}\r\n");
}

TEST_F(InvoiceJournal, HeadRecordsKeepTheirFraming)
{
    // Blanks the tax number and the journal prefix and puts double quotes into the company name,
    // which a quoted SIE field cannot carry as they are.
    db_.exec(invoice(7, 1, kInvoice1000_40) +
             "UPDATE QZ_CompanyInfo SET TaxNumber = '', CompanyName = 'Say \"Hi\" AB';"
             "UPDATE QZ_InvoiceInfo SET JournalPrefix = '';");
    exportJournal(10);
    const std::string file = faktSi();
    // The head must equal one without an #ORGNR line and with the name's quotes dropped.
    EXPECT_EQ(file.substr(0, file.find("#VER")), head("", "Say Hi AB"));
    // With an empty prefix the series is written as an empty quoted field, so #VER keeps all of
    // its fields.
    EXPECT_TRUE(contains(file, "\r\n#VER \"\" 7 20250331 \"Exempelkunden AB\" \"\"\r\n")) << file;
}

// An export is replaced only when a new one succeeds completely; a failed query must leave the
// earlier file untouched for both list types.
TEST_F(InvoiceJournal, AFailedExportKeepsThePreviousFile)
{
    db_.exec(invoice(7, 1, kInvoice1000_40));
    exportJournal(10);
    const std::string before = faktSi();
    ASSERT_TRUE(contains(before, "#VER")) << before;

    // The changed company name would alter the head of any file written now, and the renamed table
    // makes the line query fail.
    db_.exec("UPDATE QZ_CompanyInfo SET CompanyName = 'Changed'; ALTER TABLE QZ_Invoice_Line RENAME TO Lines_Away;");
    for (int listType : {9, 10}) {
        const std::string page = exportJournal(listType);
        // The failure is reported on the page with the statement that failed, and no download link
        // is offered.
        EXPECT_TRUE(contains(page, "<tr><td>SQL-error: SELECT ")) << page;
        EXPECT_FALSE(contains(page, "Fakt.si?rnd=")) << page;
        EXPECT_EQ(faktSi(), before);
        // Still exactly one file, so a failed run leaves no partial or temporary file beside it.
        EXPECT_EQ(downloadFiles().size(), 1u);
    }
}

// EXCELPATH is pointed below an ordinary file, so the download folder can be neither found nor
// created.
TEST_F(InvoiceJournal, AnUnwritableFolderWritesNothing)
{
    db_.exec(invoice(7, 1, kInvoice1000_40));
    const std::string notAFolder = env_.workDir() + "/plain-file";
    testsupport::writeFile(notAFolder, "x");
    std::string config = env_.defaultConfig();
    // Rewrites only the EXCELPATH line of the default configuration and leaves all other settings
    // as they are.
    config = std::regex_replace(config, std::regex("EXCELPATH [^\n]*"), "EXCELPATH " + notAFolder + "/");
    env_.writeConfig(config);
    // The whole body must be this message, with no page around it.
    EXPECT_EQ(exportJournal(10), "ERROR to find excelpath");
}

// Leaders and members are refused with the access text whatever the journal. An administrator is
// refused for journal 0 and for journal 5, which has no invoices. No case may write a file.
TEST_F(InvoiceJournal, ExportsNeedAnAdministratorAndAJournalThatExists)
{
    db_.exec(invoice(7, 1, kInvoice1000_40));
    struct Case {
        const char* user;
        const char* journal;
        // Holds a reference to one of the namespace constants, which outlive every Case.
        const std::string& text;  // the access text for a role that may not export
    };
    for (const Case& c : {Case{"leader", "1", kAccess}, Case{"member", "1", kAccess}, Case{"admin", "0", kRefused},
                          Case{"admin", "5", kRefused}}) {
        for (const char* listType : {"9", "10"}) {
            SCOPED_TRACE(std::string(c.user) + " journal " + c.journal + " type " + listType);
            const std::string page = post({{"ListType", listType}, {"FromJournal", c.journal}}, c.user);
            EXPECT_TRUE(contains(page, "<tr><td>" + c.text + "</td></tr>")) << page;
            // The folder is checked after each post, so the first request that writes anything
            // fails at once.
            EXPECT_TRUE(downloadFiles().empty());
        }
    }
}

// Two invoices of journal 1: customer 1's with two time lines of one group, unpaid; the EU
// customer's with a material line, paid.
constexpr const char* kViewFixture =
    "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, RegDate, NumberPrefix, InvoiceStatus, JournalNumber,"
    " LastPaymentDate, InvoiceTotal, PaymentTotal) VALUES (1, 1, '2025-03-31', 'F', 6, 1, '2025-04-30', 1250, 0),"
    " (2, 2, '2025-04-02', 'F', 6, 1, '2025-05-02', 125, 125);"
    "INSERT INTO QZ_Invoice_Line (InvoiceNumber, LinePos, LineType, ProjectID, Conto, ResultUnit, Amount, Price,"
    " Comments, InvoiceStatus) VALUES (1, 1, 1, 0, '', NULL, 0, 0, 'Heading', 6),"
    " (1, 2, 4, 1, '3041', '100', 6, 100, 'Design', 6), (1, 3, 4, 1, '3041', '100', 4, 100, 'Review', 6),"
    " (1, 4, 11, 0, '2611', NULL, 1, 250, 'VAT', 6), (1, 5, 13, 0, '1510', NULL, 1, 1250, 'To pay', 6),"
    " (2, 1, 5, 0, '3051', '100', 1, 100, 'Tape <b>', 6), (2, 2, 11, 0, '2611', NULL, 1, 25, 'VAT', 6),"
    " (2, 3, 13, 0, '1510', NULL, 1, 125, 'To pay', 6);";

// The page after its head, with the time of the title block as NOW.
std::string viewBody(const std::string& page)
{
    // Views are compared from just after this exact body tag, so a change in the tag's attributes
    // turns every view test into a "(no page head)" failure.
    const std::string bodyTag = "<body onLoad='init()' topmargin='0' leftmargin='0'>\n";
    const std::size_t at = page.find(bodyTag);
    // The whole page is kept in the result, so the failing comparison shows what came back
    // instead.
    if (at == std::string::npos) return "(no page head) " + page;
    // Any date-time in the view is replaced, not only the one in the title block.
    return std::regex_replace(page.substr(at + bodyTag.size()), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"), "NOW");
}

std::string titleBlock(const std::string& title, const std::string& subtitle)
{
    // Title, subtitle and company name are fixed parts of every view; the subtitle lists the
    // ranges the request gave.
    return "<CENTER>\n<FORM>\n<HR>\n<TABLE width='620' cellspacing='4'>\n<TR><TD>Demof\xF6retaget AB</TD><TD>&nbsp;</TD>"
           "<TD align='right'>NOW</TD></TR>\n<TR><TD colspan='3'align='center'><B>" + title +
           "</B></TD></TR>\n<TR><TD colspan='3'>" + subtitle +
           "</TD></TR></TABLE>\n<HR><TABLE width='620' cellspacing='4'>\n";
}

// The closing tags every view ends with, including after an error row.
const std::string kFoot = "</TABLE>\n</FORM>\n</CENTER>\n</BODY>\n</HEAD>\n</HTML>";
// A journal's view posts its export from the page itself.
const std::string kExportFromView =
    "<form method='post' action='QZ_InvoiceJournal.exe' id='exportFromView'><input type='hidden' name='ListType' value='9'>"
    "<input type='hidden' name='FromJournal' value='1'><input type='submit' id='exportJournal' value='Export to accounting'>"
    "</form>\n";

// The journal's lines with invoices, as views 0 and 1 list them unsummarized.
const std::string kInvoiceLines =
    "<tr><td><b><u>Invoice</u></b></td><td><b><u>Account</b></u></td><td><b><u>Result unit</b></u></td>"
    "<td align='right'><b><u>Project</b></u></td><td><b><u>Text</b></u></td><td align='right'><b><u>Debit</b></u></td>"
    "<td align='right'><b><u>Credit</b></u></td></tr>\n"
    "<tr><td colspan=7>&nbsp;</td></tr>\n<tr><td><b>F1</b></td><td colspan=3><b>2025-03-31</b></td>"
    "<td colspan=3><b>Exempelkunden AB</b></td></tr>\n"
    "<tr><td>&nbsp;</td><td>3041</td><td>100</td><td align='right'>1</td><td>Design</td><td align='right'></td>"
    "<td align='right'>600.00</td></tr>\n"
    "<tr><td>&nbsp;</td><td>3041</td><td>100</td><td align='right'>1</td><td>Review</td><td align='right'></td>"
    "<td align='right'>400.00</td></tr>\n"
    "<tr><td>&nbsp;</td><td>2611</td><td></td><td align='right'>&nbsp;</td><td>VAT</td><td align='right'></td>"
    "<td align='right'>250.00</td></tr>\n"
    "<tr><td>&nbsp;</td><td>1510</td><td></td><td align='right'>&nbsp;</td><td>To pay</td>"
    "<td align='right'>1 250.00</td><td align='right'></td></tr>\n"
    "<tr><td colspan=7>&nbsp;</td></tr>\n<tr><td><b>F2</b></td><td colspan=3><b>2025-04-02</b></td>"
    "<td colspan=3><b>Kunde GmbH</b></td></tr>\n"
    "<tr><td>&nbsp;</td><td>3051</td><td>100</td><td align='right'>&nbsp;</td><td>Tape &lt;b&gt;</td>"
    "<td align='right'></td><td align='right'>100.00</td></tr>\n"
    "<tr><td>&nbsp;</td><td>2611</td><td></td><td align='right'>&nbsp;</td><td>VAT</td><td align='right'></td>"
    "<td align='right'>25.00</td></tr>\n"
    "<tr><td>&nbsp;</td><td>1510</td><td></td><td align='right'>&nbsp;</td><td>To pay</td>"
    "<td align='right'>125.00</td><td align='right'></td></tr>\n"
    "<tr><td colspan=7><hr></td></tr><tr><td colspan=5>&nbsp;</td><td align='right' nowrap>1 375.00</td>"
    "<td align='right' nowrap>1 375.00</td></tr><tr><td colspan=7><hr></td></tr>\n";

// One post per list type on the shared fixture. Expected HTML is built from the shared title
// block, invoice lines and foot, so a change to a shared part shows in every case that uses it.
TEST_F(InvoiceJournal, EachViewOfASmallJournal)
{
    db_.exec(kViewFixture);
    struct Case {
        const char* name;
        FormFields fields;
        std::string expected;
    };
    // The summary sums per account and unit: 3041 unit 100 project 1 gets 600 + 400 = 1 000.00,
    // and 2611 gets 250 + 25 = 275.00. The accounts view totals 1375 + 275 = 1 650.00 over 1510 to
    // 2611. The result-unit view sums 1000 + 100 = 1 100.00. The ledger shows invoice 2 as unpaid
    // 0.00 because its payment total equals its total. A pay date before 2025-04-30 lists no
    // invoice.
    const Case cases[] = {
        {"journal: lines by invoice, then summed per account, result unit and project",
         {{"ListType", "0"}, {"FromJournal", "1"}, {"ToJournal", "1"}, {"FromInvoice", "1"}, {"ToInvoice", "2"}},
         kExportFromView + titleBlock("Journal 1", "") + kInvoiceLines + "</TABLE></FORM></CENTER>\n<br><br><br><br><br><br>\n" +
             titleBlock("Summary per account", "Journal 1") +
             "<tr><td><b><u>Account</b></u></td><td><b><u>Result unit</b></u></td><td align='right'><b><u>Project</b>"
             "</u></td><td align='right'><b><u>Debit</b></u></td><td align='right'><b><u>Credit</b></u></td></tr>\n"
             "<tr><td>1510</td><td></td><td align='right' nowrap>&nbsp;</td><td align='right' nowrap>1 375.00</td>"
             "<td align='right' nowrap></td></tr>\n"
             "<tr><td>2611</td><td></td><td align='right' nowrap>&nbsp;</td><td align='right' nowrap></td>"
             "<td align='right' nowrap>275.00</td></tr>\n"
             "<tr><td>3041</td><td>100</td><td align='right' nowrap>1</td><td align='right' nowrap></td>"
             "<td align='right' nowrap>1 000.00</td></tr>\n"
             "<tr><td>3051</td><td>100</td><td align='right' nowrap>&nbsp;</td><td align='right' nowrap></td>"
             "<td align='right' nowrap>100.00</td></tr>\n"
             "<tr><td colspan=5><hr></td></tr><tr><td colspan=3>&nbsp;</td><td align='right' nowrap>1 375.00</td>"
             "<td align='right' nowrap>1 375.00</td></tr><tr><td colspan=5><hr></td></tr>\n" + kFoot},
        {"invoices",
         {{"ListType", "1"}, {"FromJournal", "1"}, {"ToJournal", "1"}, {"FromInvoice", "1"}, {"ToInvoice", "2"}},
         titleBlock("Invoices", "Invoice: 1 - 2") + kInvoiceLines + kFoot},
        {"without an invoice range the journal lists nothing",
         {{"ListType", "1"}, {"FromJournal", "1"}, {"ToJournal", "1"}},
         titleBlock("Invoices", "Invoice: 0 - 0") + kInvoiceLines.substr(0, kInvoiceLines.find("<tr><td colspan=7>")) +
             "<tr><td colspan=7><hr></td></tr><tr><td colspan=5>&nbsp;</td><td align='right' nowrap>0.00</td>"
             "<td align='right' nowrap>0.00</td></tr><tr><td colspan=7><hr></td></tr>\n" + kFoot},
        {"accounts",
         {{"ListType", "2"}, {"FromConto", "1510"}, {"ToConto", "2611"}, {"FromInvoice", "1"}, {"ToInvoice", "2"}},
         titleBlock("Accounts", "Account: 1510 - 2611<BR>Invoice: 1 - 2") +
             "<tr><td><b><u>Account</u></b></td><td><b><u>Invoice</u></b></td><td><b><u>Date</u></b></td>"
             "<td><b><u>Customer</u></b></td><td align='right'><b><u>Amount</u></b></td><td align='right'><b><u>Sum"
             "</u></b></td></tr><td colspan='6'>&nbsp;</td></tr>\n"
             "<tr><td nowrap>1510</td><td nowrap>F1</td><td nowrap>2025-03-31</td><td>Exempelkunden AB</td>"
             "<td align='right' nowrap>1 250.00</td><td>&nbsp;</td></tr>\n"
             "<tr><td nowrap>1510</td><td nowrap>F2</td><td nowrap>2025-04-02</td><td>Kunde GmbH</td>"
             "<td align='right' nowrap>125.00</td><td>&nbsp;</td></tr>\n"
             "<tr><td colspan='5'>&nbsp;</td><td align='right'><b>1 375.00</b></td></tr>\n"
             "<tr><td colspan='6'>&nbsp;</td></tr>\n"
             "<tr><td nowrap>2611</td><td nowrap>F1</td><td nowrap>2025-03-31</td><td>Exempelkunden AB</td>"
             "<td align='right' nowrap>250.00</td><td>&nbsp;</td></tr>\n"
             "<tr><td nowrap>2611</td><td nowrap>F2</td><td nowrap>2025-04-02</td><td>Kunde GmbH</td>"
             "<td align='right' nowrap>25.00</td><td>&nbsp;</td></tr>\n"
             "<tr><td colspan='5'>&nbsp;</td><td align='right'><b>275.00</b></td></tr>\n"
             "<tr><td colspan='6'>&nbsp;</td></tr>\n"
             "<tr><td colspan='5'><b><u>Total</u></b></td><td align='right'><b><u>1 650.00</u></b></td></tr>\n"
             "<tr><td colspan='6'>&nbsp;</td></tr>\n" + kFoot},
        {"result units",
         {{"ListType", "3"}, {"FromConto", "3000"}, {"ToConto", "3999"}, {"FromInvoice", "1"}, {"ToInvoice", "2"},
          {"ResultName", "Head & office"}},
         titleBlock("Result units", "Result unit: Head &amp; office<BR>Account: 3000 - 3999<BR>Invoice: 1 - 2") +
             "<tr><td><b><u>Result unit</b></u></td><td><b><u>Account</b></u></td><td><b><u>Invoice</b></u></td>"
             "<td><b><u>Date</b></u></td><td><b><u>Customer</b></u></td><td align='right'><b><u>Amount</b></u></td>"
             "<td align='right'><b><u>Sum</b></u></td></tr>\n"
             "<tr><td colspan='7'>&nbsp;</td></tr>\n<tr><td><b>100</b></td><td colspan='6'><b>Head office</b></td></tr>"
             "<tr><td>&nbsp;</td><td nowrap>3041</td><td nowrap>F1</td><td>2025-03-31</td><td>Exempelkunden AB</td>"
             "<td align='right' nowrap>1 000.00</td><td>&nbsp;</td></tr>\n"
             "<tr><td>&nbsp;</td><td nowrap>3051</td><td nowrap>F2</td><td>2025-04-02</td><td>Kunde GmbH</td>"
             "<td align='right' nowrap>100.00</td><td>&nbsp;</td></tr>\n"
             "<tr><td colspan='6'>&nbsp;</td><td align='right'><b>1 100.00</b></td></tr>\n"
             "<tr><td colspan='7'>&nbsp;</td></tr>\n<tr><td colspan='6'><b><u>Total</u></b></td>"
             "<td align='right'><b><u>1 100.00</u></b></td></tr>\n" + kFoot},
        {"due payments skip the paid invoice",
         {{"ListType", "4"}, {"PayDate", "2025-05-31"}},
         titleBlock("Payments due", "Due up to and including 2025-05-31") +
             "<tr><td><b><u>Due date</u></b></td><td><b><u>Invoice</b></u></td><td><b><u>Date</b></u></td>"
             "<td><b><u>Customer</b></u></td><td align='right'><b><u>Amount</b></u></td><td align='right'><b><u>Unpaid"
             "</b></u></td><td align='right'><b><u>Accumulated</b></u></td></tr>\n"
             "<tr><td nowrap>2025-04-30</td><td nowrap>F1</td><td>2025-03-31</td><td>Exempelkunden AB</td>"
             "<td align='right' nowrap>1 250.00</td><td align='right' nowrap>1 250.00</td>"
             "<td align='right' nowrap>1 250.00</td></tr>\n" + kFoot},
        {"due payments skip invoices due later",
         {{"ListType", "4"}, {"PayDate", "2025-04-29"}},
         titleBlock("Payments due", "Due up to and including 2025-04-29") +
             "<tr><td><b><u>Due date</u></b></td><td><b><u>Invoice</b></u></td><td><b><u>Date</b></u></td>"
             "<td><b><u>Customer</b></u></td><td align='right'><b><u>Amount</b></u></td><td align='right'><b><u>Unpaid"
             "</b></u></td><td align='right'><b><u>Accumulated</b></u></td></tr>\n" + kFoot},
        {"customer ledger",
         {{"ListType", "5"}, {"FromInvoice", "1"}, {"ToInvoice", "2"}},
         titleBlock("Customer ledger", "Invoice: 1 - 2") +
             "<tr><td><b><u>Customer</u></b></td><td><b><u>Invoice</b></u></td><td><b><u>Date</b></u></td>"
             "<td align='right'><b><u>Amount</b></u></td><td align='right'><b><u>Sum</b></u></td>"
             "<td align='right'><b><u>Unpaid</b></u></td><td align='right'><b><u>Sum</b></u></td></tr>\n"
             "<tr><td colspan='7'><b>Exempelkunden AB</b></td></tr>\n"
             "<tr><td>&nbsp;</td><td nowrap>F1</td><td nowrap>2025-03-31</td><td align='right' nowrap>1 250.00</td>"
             "<td>&nbsp;</td><td align='right' nowrap>1 250.00</td><td>&nbsp;</td></tr>\n"
             "<tr><td colspan='4'>&nbsp;</td><td align='right'><b>1 250.00</b></td><td>&nbsp;</td>"
             "<td align='right'><b>1 250.00</b></td></tr>\n<tr><td colspan='7'>&nbsp;</td></tr>\n"
             "<tr><td colspan='7'><b>Kunde GmbH</b></td></tr>\n"
             "<tr><td>&nbsp;</td><td nowrap>F2</td><td nowrap>2025-04-02</td><td align='right' nowrap>125.00</td>"
             "<td>&nbsp;</td><td align='right' nowrap>0.00</td><td>&nbsp;</td></tr>\n"
             "<tr><td colspan='4'>&nbsp;</td><td align='right' nowrap><b>125.00</b></td><td>&nbsp;</td>"
             "<td align='right' nowrap><b>0.00</b></td></tr>\n<tr><td colspan='7'>&nbsp;</td></tr>\n"
             "<tr><td colspan='4'><b><u>Total</u></b></td><td align='right' nowrap><b><u>1 375.00</u></b></td>"
             "<td>&nbsp;</td><td align='right' nowrap><b><u>1 250.00</u></b></td></tr>\n" + kFoot},
    };
    // Comparing the whole body catches any extra, missing or reordered row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(viewBody(post(c.fields)), c.expected);
    }
    // None of the views may leave an entry in the SQL log.
    EXPECT_EQ(env_.sqlLog(), "");
}

// The lists take a head's date as the database writes it; a head without one shows an empty cell.
TEST_F(InvoiceJournal, AHeadWithoutADateListsAnEmptyDate)
{
    // Only invoice 2 loses its date, so each view must list both the dated and the undated
    // invoice.
    db_.exec(std::string(kViewFixture) + "UPDATE QZ_Invoice_Header SET RegDate = NULL WHERE InvoiceNumber = 2;");
    struct Case {
        const char* name;
        FormFields fields;
        std::string dated, undated;
    };
    const Case cases[] = {
        {"accounts",
         {{"ListType", "2"}, {"FromConto", "1510"}, {"ToConto", "1510"}, {"FromInvoice", "1"}, {"ToInvoice", "2"}},
         "<td nowrap>F1</td><td nowrap>2025-03-31</td><td>Exempelkunden AB</td>",
         "<td nowrap>F2</td><td nowrap></td><td>Kunde GmbH</td>"},
        {"result units",
         {{"ListType", "3"}, {"FromConto", "3000"}, {"ToConto", "3999"}, {"FromInvoice", "1"}, {"ToInvoice", "2"}},
         "<td nowrap>F1</td><td>2025-03-31</td><td>Exempelkunden AB</td>",
         "<td nowrap>F2</td><td></td><td>Kunde GmbH</td>"},
        {"customer ledger",
         {{"ListType", "5"}, {"FromInvoice", "1"}, {"ToInvoice", "2"}},
         "<td nowrap>F1</td><td nowrap>2025-03-31</td><td align='right' nowrap>1 250.00</td>",
         "<td nowrap>F2</td><td nowrap></td><td align='right' nowrap>125.00</td>"},
    };
    // Each view must show invoice 2 with an empty date cell, not drop it or stop at it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = viewBody(post(c.fields));
        EXPECT_NE(page.find(c.dated), std::string::npos) << page;
        EXPECT_NE(page.find(c.undated), std::string::npos) << page;
    }
    EXPECT_EQ(env_.sqlLog(), "");
}

// The sums per account and result unit take the requested invoices and only their journalled
// lines: a line not yet journalled stays out of its invoice's sum.
TEST_F(InvoiceJournal, TheSumsTakeTheRequestedInvoicesAndTheirJournalledLines)
{
    // The added line has status 5 and 999 x 1 on 3041 with unit 100; if it counted, invoice 1's
    // 3041 amount would be 1 999.00 instead of 1 000.00.
    db_.exec(std::string(kViewFixture) +
             "INSERT INTO QZ_Invoice_Line (InvoiceNumber, LinePos, LineType, ProjectID, Conto, ResultUnit, Amount,"
             " Price, Comments, InvoiceStatus) VALUES (1, 6, 4, 1, '3041', '100', 1, 999, 'Not journalled', 5);");
    struct Case {
        const char* name;
        FormFields fields;
        std::string shown, left;
    };
    // The first case limits invoices to 2, so F1 must be absent. The other two limit the account
    // or result unit, so F2's 3051 line must be absent while F1 shows only its journalled 1
    // 000.00.
    const Case cases[] = {
        {"accounts of the second invoice",
         {{"ListType", "2"}, {"FromConto", "3000"}, {"ToConto", "3999"}, {"FromInvoice", "2"}, {"ToInvoice", "2"}},
         "<td nowrap>3051</td><td nowrap>F2</td><td nowrap>2025-04-02</td><td>Kunde GmbH</td>"
         "<td align='right' nowrap>100.00</td>",
         "<td nowrap>F1</td>"},
        {"an account of the first invoice",
         {{"ListType", "2"}, {"FromConto", "3041"}, {"ToConto", "3041"}, {"FromInvoice", "1"}, {"ToInvoice", "2"}},
         "<td nowrap>3041</td><td nowrap>F1</td><td nowrap>2025-03-31</td><td>Exempelkunden AB</td>"
         "<td align='right' nowrap>1 000.00</td>",
         "<td nowrap>F2</td>"},
        {"a result unit of the first invoice",
         {{"ListType", "3"}, {"FromConto", "3000"}, {"ToConto", "3999"}, {"FromInvoice", "1"}, {"ToInvoice", "1"},
          {"ResultUnit", "100"}},
         "<td nowrap>3041</td><td nowrap>F1</td><td>2025-03-31</td><td>Exempelkunden AB</td>"
         "<td align='right' nowrap>1 000.00</td>",
         "<td nowrap>F2</td>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = viewBody(post(c.fields));
        EXPECT_NE(page.find(c.shown), std::string::npos) << page;
        // EXPECT_EQ with npos means the fragment must not appear at all.
        EXPECT_EQ(page.find(c.left), std::string::npos) << page;
    }
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(InvoiceJournal, ViewsRefuseOthersAndMalformedDates)
{
    db_.exec(kViewFixture);
    struct Case {
        const char* user;
        FormFields fields;
        const std::string& text;  // the access text for a role that may not see the views
    };
    // Leaders and members are refused whatever view they ask for. An administrator is refused for
    // an impossible date, for a date with trailing text and for a missing pay date. Each refusal
    // is the only row of the page.
    const Case cases[] = {
        {"leader", {{"ListType", "0"}, {"FromJournal", "1"}, {"ToJournal", "1"}, {"FromInvoice", "1"}, {"ToInvoice", "2"}},
         kAccess},
        {"member", {{"ListType", "5"}, {"FromInvoice", "1"}, {"ToInvoice", "2"}}, kAccess},
        {"admin", {{"ListType", "4"}, {"PayDate", "2025-02-30"}}, kRefused},
        {"admin", {{"ListType", "4"}, {"PayDate", "2025-05-31' OR 1=1"}}, kRefused},
        {"admin", {{"ListType", "4"}}, kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(viewBody(post(c.fields, c.user)), "<tr><td>" + c.text + "</td></tr>" + kFoot);
    }
    // A statement that fails prints itself, escaped, and the view ends there.
    db_.exec("ALTER TABLE QZ_Invoice_Line RENAME TO Lines_Away");
    // The renamed table makes the account query fail; the angle brackets in FromConto show that
    // the printed statement is HTML-escaped.
    const std::string page = viewBody(post({{"ListType", "2"}, {"FromConto", "<x>"}}));
    EXPECT_TRUE(contains(page, "<tr><td>SQL-error: SELECT s.Conto,")) << page;
    EXPECT_TRUE(contains(page, "s.Conto &gt;= '&lt;x&gt;'")) << page;
    // After the error row the page closes with the usual foot and lists nothing more.
    EXPECT_TRUE(page.ends_with("</td></tr>" + kFoot)) << page;
}

TEST_F(InvoiceJournal, AViewLinksTheStylesheetThatIsServed)
{
    db_.exec(kViewFixture);
    // View 1 lists invoices, so it must link the stylesheet at ../style.css and carry no export
    // form.
    const std::string page = post({{"ListType", "1"}, {"FromInvoice", "1"}, {"ToInvoice", "2"}, {"FromJournal", "1"},
                                   {"ToJournal", "1"}});
    EXPECT_TRUE(contains(page, "<link rel='stylesheet' href='../style.css'>")) << page;
    EXPECT_FALSE(contains(page, "StyleSheets/"));
    // The export's result page too: the stylesheet and the script it names are the ones the
    // web server serves (templates/www, under the programs' "../").
    db_.exec(invoice(7, 1, kInvoice1000_40, 2));
    const std::string ready = post({{"ListType", "10"}, {"FromJournal", "2"}});
    EXPECT_TRUE(contains(ready, "HREF=\"../style.css\"")) << ready;
    EXPECT_TRUE(contains(ready, "src=\"../scripts/pageshow.js\"")) << ready;
    EXPECT_FALSE(contains(ready, "StyleSheets/") || contains(ready, "Utilities.js")) << ready;
    // VOR_SOURCE_DIR is supplied by the build; both files must exist in the source tree for the
    // links above to resolve.
    for (const char* served : {"/templates/www/style.css", "/templates/www/scripts/pageshow.js"})
        EXPECT_TRUE(std::filesystem::exists(std::string(VOR_SOURCE_DIR) + served)) << served;
    // page is still the list-type-1 view from above, not the export result.
    EXPECT_FALSE(contains(page, "exportFromView")) << "only a journal's view leads to its export";
}

TEST_F(InvoiceJournal, TheAdministrationPageOpensTheViewsAndExports)
{
    // The administration page must offer the views, starting at list type 0, and the export choice
    // of list type 10.
    const std::string page = post({{"Page", "Admin"}});
    EXPECT_TRUE(contains(page, "<input type=\"hidden\" name=\"ListType\" value=\"0\">")) << page;
    EXPECT_TRUE(contains(page, "<input type=\"radio\" name=\"ListType\" value=\"10\">")) << page;
    // A leader gets only the access row, with the same foot as a refused view.
    EXPECT_EQ(viewBody(post({{"Page", "Admin"}}, "leader")), "<tr><td>" + kAccess + "</td></tr>" + kFoot);
}

// Invoices as the line editor stores them: each line's amount is Amount x Price in whole öre,
// and VAT, rounding and receivable are stored as 1 x their value, made from those amounts.
struct StoredInvoice {
    // Invoice number; every rule invoice goes to customer 3 in journal 1.
    int number;
    std::vector<Line> lines;
};

// Traced sums: invoice 11 rounds 1063.125 to 1063.13 twice, so 2126.26 + 531.57 + 0.17 = 2658.
// Invoice 12 gives 280.67 + 243.88 = 524.55 and VAT 131.14, and 655.69 + 0.31 = 656. Invoice 13
// gives 1024.10 + 256.03 - 0.13 = 1280. Invoice 14 gives 0.58 + 0.15 + 0.27 = 1. Invoice 15 gives
// 1000 + 250 with a rounding of 0.
const std::vector<StoredInvoice> kRuleInvoices = {
    // 1.25 h x 850.50 twice (1063.125 each), under two headings, on two result units of five
    // characters that share their first four: net 2126.26, VAT 531.57, rounding 0.17.
    {11, {{1, "", nullptr, 0, 0, 0, "Projekt"}, {2, "", nullptr, 0, 0, 0, "Montage"},
          {4, "3041", "10001", 1, 1.25, 850.50, "Montage"}, {2, "", nullptr, 0, 0, 0, "Service"},
          {4, "3041", "10002", 1, 1.25, 850.50, "Service"}, {10, "", nullptr, 0, 0, 0, "Summa"},
          {11, "2611", nullptr, 0, 1, 531.57, "Moms 25 %"}, {12, "3740", nullptr, 0, 1, 0.17, "\xD6resavrundning"},
          {13, "1510", nullptr, 0, 1, 2658, "Att betala"}}},
    // 0.33 x 850.50 = 280.665 and a quarter hour of four decimals, 0.2500 x 975.50 = 243.875.
    {12, {{4, "3041", "10001", 2, 0.33, 850.50, "a"}, {4, "3041", "10001", 2, 0.25, 975.50, "b"},
          {11, "2611", nullptr, 0, 1, 131.14, "Moms"}, {12, "3740", nullptr, 0, 1, 0.31, "Avrundning"},
          {13, "1510", nullptr, 0, 1, 656, "Att betala"}}},
    // Net 1024.10: VAT 256.025 is 256.03, not the 256.02 of a double.
    {13, {{6, "3043", nullptr, 0, 2, 512.05, "Fast pris"}, {11, "2611", nullptr, 0, 1, 256.03, "Moms"},
          {12, "3740", nullptr, 0, 1, -0.13, "Avrundning"}, {13, "1510", nullptr, 0, 1, 1280, "Att betala"}}},
    // Net 0.58: VAT 0.145 is 0.15, rounded up to a whole krona.
    {14, {{5, "3051", "20", 0, 1, 0.58, "Tejp"}, {11, "2611", nullptr, 0, 1, 0.15, "Moms"},
          {12, "3740", nullptr, 0, 1, 0.27, "Avrundning"}, {13, "1510", nullptr, 0, 1, 1, "Att betala"}}},
    // Nothing to round: no rounding transaction.
    {15, {{4, "3041", nullptr, 3, 8, 125, "c"}, {11, "2611", nullptr, 0, 1, 250, "Moms"},
          {12, "3740", nullptr, 0, 1, 0, "Avrundning"}, {13, "1510", nullptr, 0, 1, 1250, "Att betala"}}},
};

// The client encoding is set first so the following single-byte names are stored as the characters
// meant. The company name is split into two literals so the hex escape does not swallow the B that
// follows it.
constexpr const char* kSwedishNames =
    "SET client_encoding = 'WIN1252';"
    "INSERT INTO QZ_Customers (CustomerID, Company, CountryGroup) VALUES (3, '\xC5kessons Pl\xE5t AB', 0);"
    "UPDATE QZ_CompanyInfo SET CompanyName = 'M\xE4larf\xF6retaget \xC4" "B';";

// The Swedish names, then all rule invoices for customer 3, as one SQL text.
std::string ruleFixture()
{
    std::string sql = kSwedishNames;
    for (const StoredInvoice& i : kRuleInvoices) sql += invoice(i.number, 3, i.lines);
    return sql;
}

using AccountSums = std::map<std::string, Ore>;  // "account {objects}" -> öre

// A map key such as "3041 { 1=10001 6=1 }". The objects are taken in the order the transaction
// lists them, so the stored side must push dimension 1 before 6 to get the same key.
std::string accountKey(const testsupport::SieTransaction& t)
{
    std::string key = t.account + " {";
    for (const auto& [dimension, object] : t.objects) key += " " + dimension + "=" + object;
    return key + " }";
}

// The two exports run on one database and are read back with readSie, so their money can be
// reconciled per account and object key rather than by text.
TEST_F(InvoiceJournal, BothExportsBalanceAndAgreeWithTheStoredInvoices)
{
    db_.exec(ruleFixture());
    exportJournal(10);
    const std::string perInvoice = faktSi();
    exportJournal(9);
    const std::string perJournal = faktSi();
    const auto invoices = readSie(perInvoice);
    const auto journal = readSie(perJournal);
    // Vouchers are matched to rule invoices by position, so the per-invoice file must keep invoice
    // order.
    ASSERT_EQ(invoices.vouchers.size(), kRuleInvoices.size()) << perInvoice;
    ASSERT_EQ(journal.vouchers.size(), 1u) << perJournal;

    // Each invoice's voucher carries what the invoice stored: its lines' amounts as credit,
    // its VAT and rounding as credit, its receivable as debit; a rounding of 0 is not there.
    AccountSums fromInvoices;
    // Builds the expected sums from the stored lines: type 13 is a debit, and the other money
    // lines are credits.
    for (std::size_t n = 0; n < kRuleInvoices.size(); ++n) {
        SCOPED_TRACE(kRuleInvoices[n].number);
        AccountSums stored, exported;
        for (const Line& l : kRuleInvoices[n].lines) {
            // Heading and summary lines carry no money into the voucher.
            if (l.type < 4 || l.type == 10) continue;
            // lineAmountOre must give the öre the export writes, e.g. 1.25 x 850.50 = 1063.125
            // comes out as the -1063.13 of voucher11.
            const Ore value = lineAmountOre(l.amount, l.price);
            // Zero amounts are skipped here just as the export leaves them out, which drops
            // invoice 15's rounding.
            if (value == 0) continue;
            testsupport::SieTransaction t;
            t.account = l.conto;
            if (l.resultUnit) t.objects.push_back({"1", l.resultUnit});
            if (l.project > 0) t.objects.push_back({"6", std::to_string(l.project)});
            stored[accountKey(t)] += l.type == 13 ? value : -value;
        }
        for (const auto& t : invoices.vouchers[n].transactions) {
            // A transaction of 0 öre must never be written.
            EXPECT_NE(t.ore, 0) << accountKey(t);
            exported[accountKey(t)] += t.ore;
            // fromInvoices adds up across all vouchers to give the expected total of the journal
            // voucher.
            fromInvoices[accountKey(t)] += t.ore;
        }
        EXPECT_EQ(exported, stored);
    }
    // The journal's voucher is the same money summed per account, result unit and project.
    AccountSums fromJournal;
    for (const auto& t : journal.vouchers[0].transactions) fromJournal[accountKey(t)] += t.ore;
    // The journal voucher must equal the sum of all invoice vouchers per key, with no money lost
    // to rounding or grouping.
    EXPECT_EQ(fromJournal, fromInvoices);
    // Result units 10001 and 10002 share their first four characters yet must stay separate keys.
    EXPECT_EQ(fromJournal.count("3041 { 1=10001 6=1 }"), 1u);
    EXPECT_EQ(fromJournal.count("3041 { 1=10002 6=1 }"), 1u);

    // One voucher byte for byte: the texts in CP437 (Å 0x8F, å 0x86, Ö 0x99).
    const std::string voucher11 = "#VER A 11 20250331 \"\x8Fkessons Pl\x86t AB\" \"\"\r\n{\r\n"
                                  "#TRANS 3041 { \"1\" \"10001\" \"6\" \"1\" } -1063.13 \"\" \"\"\r\n"
                                  "#TRANS 3041 { \"1\" \"10002\" \"6\" \"1\" } -1063.13 \"\" \"\"\r\n"
                                  "#TRANS 2611 {} -531.57 \"\" \"Moms 25 %\"\r\n"
                                  "#TRANS 3740 {} -0.17 \"\" \"\x99resavrundning\"\r\n"
                                  "#TRANS 1510 {} 2658.00 \"\" \"Att betala\"\r\n}\r\n";
    // The per-invoice file is cut before the second voucher, so the head and the first voucher are
    // compared exactly, names and texts in the file's encoding.
    EXPECT_EQ(perInvoice.substr(0, perInvoice.find("#VER A 12")),
              head("#ORGNR \"556000-0000\"\r\n", "M\x84larf\x94retaget \x8E" "B") + voucher11);
}

TEST_F(InvoiceJournal, AnInvoiceTheFileCannotCarryStopsTheExport)
{
    // Both exports run first, so the file left, and captured in before, is the type-9 journal
    // voucher that every refused export must keep.
    db_.exec(invoice(7, 1, kInvoice1000_40));
    exportJournal(10);
    exportJournal(9);
    const std::string before = faktSi();
    ASSERT_TRUE(contains(before, "#VER")) << before;
    struct Case {
        const char* name;
        std::string fixture;
        std::vector<int> listTypes;
    };
    // Each case adds a faulty invoice 21 beside the valid invoice 7. The missing date is tried
    // only with type 10, because the journal voucher is dated on the day of export. The others are
    // tried with both types.
    const Case cases[] = {
        {"no date", invoice(21, 1, kInvoice1000_40) + "UPDATE QZ_Invoice_Header SET RegDate = NULL WHERE InvoiceNumber = 21;",
         {10}},
        {"an amount on no account", invoice(21, 1, {{4, "", nullptr, 0, 1, 100, "x"}, {13, "1510", nullptr, 0, 1, 100, "y"}}),
         {9, 10}},
        {"an account that is no number",
         invoice(21, 1, {{4, "30 41", nullptr, 0, 1, 100, "x"}, {13, "1510", nullptr, 0, 1, 100, "y"}}), {9, 10}},
        {"a quote in a result unit",
         invoice(21, 1, {{4, "3041", "1\"0", 0, 1, 100, "x"}, {13, "1510", nullptr, 0, 1, 100, "y"}}), {9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Invoice 21 is deleted before each case, so only one fault is present at a time.
        db_.exec("DELETE FROM QZ_Invoice_Line WHERE InvoiceNumber = 21; DELETE FROM QZ_Invoice_Header WHERE InvoiceNumber = 21;" +
                 c.fixture);
        for (int listType : c.listTypes) {
            const std::string page = exportJournal(listType);
            // The page names the invoice to correct, with its prefix and number.
            EXPECT_TRUE(contains(page, "Correct invoice F21</td></tr>")) << page;
            EXPECT_FALSE(contains(page, "Fakt.si?rnd=")) << page;
            EXPECT_EQ(faktSi(), before);
            // A refused export writes no other file either.
            EXPECT_EQ(downloadFiles().size(), 1u);
        }
    }
}

// Sums stored by hand or by an older program that do not follow the invoice's lines (the VAT of
// another rate, a VAT typed over, a receivable that does not balance, a second to-pay line)
// stop both exports at that invoice, named: neither writes a voucher that disagrees with the
// other, or that does not balance.
TEST_F(InvoiceJournal, SumsThatDoNotFollowTheLinesStopBothExports)
{
    // One good export first, so each refused one can be shown to leave its file as it was.
    db_.exec(invoice(7, 1, kInvoice1000_40));
    exportJournal(10);
    const std::string before = faktSi();
    ASSERT_TRUE(contains(before, "#VER")) << before;
    // vatPercent is set by an UPDATE after invoice(), which always inserts 25.
    const struct {
        const char* name;
        std::vector<Line> lines;
        const char* vatPercent;
    } cases[] = {
        {"VAT of 25 % on an invoice of 12 %",
         {{4, "3041", nullptr, 0, 1, 1000, "x"}, {11, "2611", nullptr, 0, 1, 250, "VAT 25 %"},
          {13, "1510", nullptr, 0, 1, 1250, "y"}},
         "12"},
        {"a VAT line of 999 on a net of 1000",
         {{4, "3041", nullptr, 0, 1, 1000, "x"}, {11, "2611", nullptr, 0, 1, 999, "VAT"},
          {13, "1510", nullptr, 0, 1, 1250, "y"}},
         "25"},
        {"a receivable that is not net and VAT",
         {{4, "3041", nullptr, 0, 1, 1000, "x"}, {11, "2611", nullptr, 0, 1, 250, "VAT"},
          {13, "1510", nullptr, 0, 1, 1200, "y"}},
         "25"},
        {"a second to-pay line",
         {{4, "3041", nullptr, 0, 1, 1000, "x"}, {11, "2611", nullptr, 0, 1, 250, "VAT"},
          {13, "1510", nullptr, 0, 1, 1250, "y"}, {13, "1510", nullptr, 0, 1, 1250, "z"}},
         "25"},
        {"no to-pay line", {{4, "3041", nullptr, 0, 1, 1000, "x"}, {11, "2611", nullptr, 0, 1, 250, "VAT"}}, "25"},
    };
    // Each case breaks one sum: VAT at 25 % on a 12 % invoice; a VAT of 999 where 1000 x 25 % is
    // 250; a receivable of 1200 where 1000 + 250 is 1250; two to-pay lines; or none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db_.exec("DELETE FROM QZ_Invoice_Line WHERE InvoiceNumber = 21; DELETE FROM QZ_Invoice_Header WHERE"
                 " InvoiceNumber = 21;" + invoice(21, 1, c.lines) + "UPDATE QZ_Invoice_Header SET VATPercent = " +
                 c.vatPercent + " WHERE InvoiceNumber = 21;");
        // Both list types must stop at invoice 21 with the same message and keep the earlier file.
        for (int listType : {9, 10}) {
            const std::string page = exportJournal(listType);
            EXPECT_TRUE(contains(page, "does not follow its lines, or its voucher does not balance. Invoice F21</td>"))
                << listType << page;
            EXPECT_FALSE(contains(page, "Fakt.si?rnd=")) << page;
            EXPECT_EQ(faktSi(), before);
        }
    }
}

// 243.88 + 60.97 = 304.85, and 0.15 rounds it to 305; the payment total is a hair above 305, so
// the invoice must count as paid.
TEST_F(InvoiceJournal, AQuarterHourBalancesInTheJournalAndTheLedger)
{
    // 0.25 h x 975.50 = 243.875: the line counts 243.88 in the journal, as in the invoice.
    db_.exec(invoice(7, 1, {{4, "3041", "100", 1, 0.25, 975.50, "Kvart"}, {11, "2611", nullptr, 0, 1, 60.97, "Moms"},
                            {12, "3740", nullptr, 0, 1, 0.15, "Avrundning"}, {13, "1510", nullptr, 0, 1, 305, "Att betala"}}) +
             "UPDATE QZ_Invoice_Header SET InvoiceTotal = 305, PaymentTotal = 305.0000000001 WHERE InvoiceNumber = 7;");
    // Both the line table and the summary must balance at 305.00; a line summed as 243.875 would
    // tip one column by a fraction and leave them unequal.
    const std::string page =
        post({{"ListType", "0"}, {"FromJournal", "1"}, {"ToJournal", "1"}, {"FromInvoice", "7"}, {"ToInvoice", "7"}});
    const std::string balanced = "<td align='right' nowrap>305.00</td><td align='right' nowrap>305.00</td>";
    EXPECT_TRUE(contains(page, "<td align='right'>243.88</td></tr>")) << page;
    EXPECT_TRUE(contains(page, "<td colspan=5>&nbsp;</td>" + balanced)) << page;
    EXPECT_TRUE(contains(page, "<td colspan=3>&nbsp;</td>" + balanced)) << page;
    // A payment of the receivable leaves nothing open, nor anything due.
    const std::string ledger = post({{"ListType", "5"}, {"FromInvoice", "7"}, {"ToInvoice", "7"}});
    // The ledger's unpaid total must show 0.00 rather than a tiny negative remainder.
    EXPECT_TRUE(contains(ledger, "<td align='right' nowrap><b><u>0.00</u></b></td></tr>")) << ledger;
    // A pay date far ahead would list the invoice if any amount were still open.
    const std::string due = post({{"ListType", "4"}, {"PayDate", "2099-12-31"}});
    EXPECT_FALSE(contains(due, "F7")) << due;
}

TEST_F(InvoiceJournal, TheJournalViewStopsAtItsFirstFailure)
{
    db_.exec(kViewFixture);
    // The renamed table makes the first statement of the journal view fail.
    db_.exec("ALTER TABLE QZ_Invoice_Line RENAME TO Lines_Away");
    const std::string page = viewBody(
        post({{"ListType", "0"}, {"FromJournal", "1"}, {"ToJournal", "1"}, {"FromInvoice", "1"}, {"ToInvoice", "2"}}));
    EXPECT_TRUE(contains(page, "<tr><td>SQL-error: SELECT h.NumberPrefix,")) << page;
    // The first and last SQL-error are at the same place, so exactly one error is printed.
    EXPECT_EQ(page.find("SQL-error"), page.rfind("SQL-error")) << page;
    // The view must stop before its summary section.
    EXPECT_FALSE(contains(page, "Summary per account")) << page;
    EXPECT_TRUE(page.ends_with("</td></tr>" + kFoot)) << page;
}

} // namespace
