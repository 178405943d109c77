// QZ_Invoice run as the web server runs it: an invoice's sums are the server's. Whatever the
// line editor posts for the VAT, rounding and to-pay lines, and whenever the VAT rate
// changes, the stored lines and InvoiceTotal follow the money rule, and booking and both
// accounting exports agree with them; amounts and accounts that the exports cannot carry are
// refused where they are typed and before booking.
#include "change_requests.h"
#include "money/money.h"
#include "sieread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using testsupport::cgiBody;
using testsupport::CgiResult;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string editorRow(const std::vector<std::string>& cells)
{
    std::string r;
    for (std::size_t i = 0; i < cells.size(); ++i) r += (i ? "\t#" : "#") + cells[i];
    return r;
}

// Open invoice 3 of the demo customer, VAT 25 %, printed in English: a time line of 1000 on
// the demo project and its summary lines, stored at 0 as a new invoice has them.
constexpr const char* kOpenInvoice =
    "INSERT INTO QZ_Invoice_Header (InvoiceNumber, NumberPrefix, CustomerID, CreatedBy, InvoiceStatus, ProjectID,"
    " CountryGroup, VATPercent, LanguageID, ListFormat, RegDate) VALUES (3, 'F', 1, 'admin', 3, 1, 0, 25, 'UK', 63,"
    " '2025-03-31');"
    "INSERT INTO QZ_Invoice_Line (LineID, InvoiceNumber, LinePos, LineType, ProjectID, Conto, ResultUnit, Txt,"
    " Comments, Amount, Price, InvoiceStatus) VALUES (70, 3, 1, 4, 1, '3041', '100', 'Larsson, Lars', 'Design', 1,"
    " 1000, 3), (71, 3, 2002, 10, -1, '', '', '', 'Total', 0, 0, 3), (72, 3, 2003, 11, -1, '2611', '', '',"
    " 'VAT 25 %', 0, 0, 3), (73, 3, 2004, 12, -1, '3740', '', '', 'Rounding', 0, 0, 3), (74, 3, 2005, 13, -1,"
    " '1510', '', '', 'To pay', 0, 0, 3);";

// The lines as the editor posts them back, with the summary values it computed (or a
// client's own).
FormFields editorSave(const std::string& vat, const std::string& rounding, const std::string& toPay,
                      const std::string& price = "1000.00")
{
    return {{"Code", "5"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "3"}, {"IsApplet", "1"}, {"ColumnCount", "14"},
            {"RowCount", "5"}, {"ListFormat", "63"},
            {"Row", editorRow({"70", "1", "4", "1", "-1", "-1", "", "0", "100", "3041", "Larsson, Lars", "Design",
                               "1.00", price})},
            {"Row", editorRow({"71", "2002", "10", "-1", "-1", "-1", "", "0", "", "", "", "Total", "0.00", "0.00"})},
            {"Row", editorRow({"72", "2003", "11", "-1", "-1", "-1", "", "0", "", "2611", "", "VAT", "1.00", vat})},
            {"Row", editorRow({"73", "2004", "12", "-1", "-1", "-1", "", "0", "", "3740", "", "Rounding", "1.00",
                               rounding})},
            {"Row", editorRow({"74", "2005", "13", "-1", "-1", "-1", "", "0", "", "1510", "", "To pay", "1.00", toPay})}};
}

FormFields headSave(const std::string& vatPercent, const std::string& language = "UK")
{
    return {{"Code", "9"},       {"Template", "Invoice_Head.htm"}, {"InvoiceNumber", "3"},
            {"InvoiceStatus", "3"}, {"Customer", "1"},             {"RegDate", "2025-03-31"},
            {"LastPaymentDate", "2025-04-30"}, {"PaymentTerms", "30"}, {"VATPercent", vatPercent},
            {"PrintLanguage", language}};
}

class InvoiceSums : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        db_.exec(kOpenInvoice);
    }

    // One session for every request, so that the exports write into one download folder.
    const std::string& cookie()
    {
        if (cookie_.empty()) cookie_ = env_.signIn("admin");
        return cookie_;
    }

    std::string post(const FormFields& fields)
    {
        const CgiResult r = env_.post("QZ_Invoice", fields, cookie());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    // "type:Amount x Price Comments" of every summary line, and the head's total.
    std::string sums()
    {
        return db_.query("SELECT string_agg(LineType || ':' || Amount || 'x' || Price || ' ' || Comments, ','"
                         " ORDER BY LinePos, LineID) FROM QZ_Invoice_Line WHERE InvoiceNumber = 3 AND LineType >= 10") +
               " = " + db_.query("SELECT InvoiceTotal FROM QZ_Invoice_Header WHERE InvoiceNumber = 3");
    }

    // Fakt.si of journal `journal` as ListType 9 or 10 writes it; every voucher must read.
    std::string exported(int listType, int journal)
    {
        const FormFields fields = {{"ListType", std::to_string(listType)}, {"FromJournal", std::to_string(journal)}};
        const std::string page = cgiBody(env_.post("QZ_InvoiceJournal", fields, cookie()).out);
        EXPECT_TRUE(contains(page, "Fakt.si?rnd=")) << page;
        for (const auto& e : std::filesystem::recursive_directory_iterator(env_.excelDir()))
            if (e.path().filename() == "Fakt.si") {
                const std::string file = testsupport::readFile(e.path().string());
                EXPECT_EQ(testsupport::sieFaults(file), "") << file;
                return file;
            }
        return "";
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
    std::string cookie_;
};

// Money per "account {objects}" over every voucher of a file.
std::map<std::string, Ore> perAccount(const std::string& file)
{
    std::map<std::string, Ore> sums;
    for (const auto& v : testsupport::readSie(file).vouchers)
        for (const auto& t : v.transactions) {
            std::string key = t.account + " {";
            for (const auto& [dimension, object] : t.objects) key += " " + dimension + "=" + object;
            sums[key + " }"] += t.ore;
        }
    return sums;
}

// A client's VAT, rounding and to-pay are never stored: a VAT of 999 on a net of 1000, a
// receivable typed over, the sums of a rate long gone. The server's take their place, and
// the save's reply shows them.
TEST_F(InvoiceSums, PostedSummaryValuesAreReplacedByTheServers)
{
    const struct {
        const char* name;
        FormFields save;
    } cases[] = {
        {"the editor's own", editorSave("250.00", "0.00", "1250.00")},
        {"a VAT of 999", editorSave("999.00", "0.00", "1999.00")},
        {"a summary posted by hand", editorSave("1.00", "-0.50", "100.00")},
        {"nothing at all", editorSave("0.00", "0.00", "0.00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = post(c.save);
        EXPECT_EQ(sums(), "10:0x0 Total,11:1x250 VAT 25 %,12:1x0 Rounding,13:1x1250 To pay = 1250");
        EXPECT_TRUE(contains(reply, "\n72\t2003\t11\t-1\t-1\t-1\t\t0\t\t2611\t\tVAT 25 %\t1.00\t250.00\t\t\n")) << reply;
        EXPECT_TRUE(contains(reply, "\t1510\t\tTo pay\t1.00\t1250.00\t\t\n$end$\n")) << reply;
    }
    // A net that needs a rounding to whole kronor: 1000.43 + 250.11 is 1250.54, to pay 1251.
    post(editorSave("0.00", "0.00", "0.00", "1000.43"));
    EXPECT_EQ(sums(), "10:0x0 Total,11:1x250.11 VAT 25 %,12:1x0.46 Rounding,13:1x1251 To pay = 1251");
}

// The VAT rate changed on the head after the lines were saved: the sums follow it at once,
// the VAT line names the new rate in the document's language, and the invoice approved,
// booked and journalled is exported by both list types with the same money per account,
// each voucher balanced.
TEST_F(InvoiceSums, ARateChangedAfterSavingIsTheRateOfEverySum)
{
    post(editorSave("250.00", "0.00", "1250.00"));
    const std::string page = post(headSave("12"));
    EXPECT_TRUE(contains(page, "<td id=\"total\">1120.00</td>")) << page;
    EXPECT_EQ(sums(), "10:0x0 Total,11:1x120 VAT 12 %,12:1x0 Rounding,13:1x1120 To pay = 1120");
    post(headSave("12.5", "SE"));
    EXPECT_EQ(sums(), "10:0x0 Total,11:1x125 Moms 12.5 %,12:1x0 Rounding,13:1x1125 To pay = 1125");
    post(headSave("6"));
    EXPECT_EQ(sums(), "10:0x0 Total,11:1x60 VAT 6 %,12:1x0 Rounding,13:1x1060 To pay = 1060");

    EXPECT_EQ(post({{"Code", "6"}, {"StatusNew", "4"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "3"}, {"IsApplet", "1"}}),
              "$new$\n$end$\n");
    EXPECT_EQ(post({{"Code", "11"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "4"}, {"IsApplet", "1"}}),
              "$new$\n$end$\n");
    post({{"Code", "18"}, {"Template", "Invoice_JournalDone.htm"}, {"InvoiceStatus", "5"}, {"Part", "3"}});
    const std::string journal = db_.query("SELECT JournalNumber FROM QZ_Invoice_Header WHERE InvoiceNumber = 3");
    const std::map<std::string, Ore> expected = {
        {"1510 { }", 106000}, {"2611 { }", -6000}, {"3041 { 1=100 6=1 }", -100000}};
    EXPECT_EQ(perAccount(exported(10, std::stoi(journal))), expected);
    EXPECT_EQ(perAccount(exported(9, std::stoi(journal))), expected);
}

// A customer inside the EU pays no VAT here: the VAT and EU VAT lines hold 0 and name no rate
// beside it, the receivable is the net, whatever was posted; the editor and the print show the
// lines as stored, in the document's language.
TEST_F(InvoiceSums, ACustomerInsideTheEuPaysNoVat)
{
    db_.exec("UPDATE QZ_Invoice_Header SET CountryGroup = 1;"
             "INSERT INTO QZ_Invoice_Line (LineID, InvoiceNumber, LinePos, LineType, ProjectID, Conto, Comments, Amount,"
             " Price, InvoiceStatus) VALUES (75, 3, 2003, 14, -1, '2614', 'VAT 25 %', 1, -250, 3);");
    post(headSave("25"));
    EXPECT_EQ(sums(), "10:0x0 Total,11:1x0 VAT,14:1x0 VAT,12:1x0 Rounding,13:1x1000 To pay = 1000");

    post(headSave("12", "SE"));
    EXPECT_EQ(sums(), "10:0x0 Total,11:1x0 Moms,14:1x0 Moms,12:1x0 Rounding,13:1x1000 To pay = 1000");
    const std::string editor = post({{"Code", "2"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "3"}, {"IsApplet", "1"}});
    EXPECT_TRUE(contains(editor, "\t2611\t\tMoms\t1.00\t0.00\t\t\n")) << editor;
    FormFields print = {{"TemplateHead", "Invoice_Print_Head.htm"}, {"TemplateBody", "Invoice_Print_Body.htm"},
                        {"InvoiceNumber", "3"}, {"InvoiceStatus", "3"}, {"IsInvoice", "1"}, {"RowsPerPage", "20"},
                        {"ColumnCount", "15"}, {"RowCount", "0"},
                        {"Row", "1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1Description\t1Quantity\t1Price\t1Amount"}};
    for (const char* width : {"0", "0", "0", "50", "50", "40", "60", "0", "0", "0", "130", "250", "60", "80", "90"})
        print.emplace_back("Width", width);
    const std::string printed = cgiBody(env_.post("QZ_InvoicePrint", print, cookie()).out);
    EXPECT_TRUE(contains(printed, "<b>Moms</b>")) << printed;
    EXPECT_FALSE(contains(printed, "12 %")) << printed;
}

// Booking stops at a line whose account or result unit the accounting export would refuse,
// and names it: no journal is ever made that cannot be exported.
TEST_F(InvoiceSums, BookingRefusesWhatTheExportWouldRefuse)
{
    post(editorSave("250.00", "0.00", "1250.00"));
    db_.exec("UPDATE QZ_Invoice_Header SET InvoiceStatus = 4; UPDATE QZ_Invoice_Line SET InvoiceStatus = 4;");
    const std::string unwritable =
        "A line whose account or result unit the accounting export cannot write cannot be booked (an account is "
        "digits only): line ";
    const struct {
        const char* change;
        std::string refusal;
    } cases[] = {
        {"UPDATE QZ_Invoice_Line SET Conto = '30A1' WHERE LineID = 70", unwritable + "1 Design"},
        {"UPDATE QZ_Invoice_Line SET Conto = '3041 ' WHERE LineID = 70", unwritable + "1 Design"},
        {"UPDATE QZ_Invoice_Line SET ResultUnit = '1\"0' WHERE LineID = 70", unwritable + "1 Design"},
        {"UPDATE QZ_Invoice_Line SET Conto = '1510 A' WHERE LineID = 74", unwritable + "2005 To pay"},
        {"UPDATE QZ_Invoice_Line SET Conto = '' WHERE LineID = 72",
         "A line without an account cannot be booked: line 2003 VAT 25 %"},
    };
    const std::string stored = db_.query("SELECT string_agg(x::text, ';' ORDER BY LineID) FROM QZ_Invoice_Line x");
    const std::string earned = db_.query("SELECT RealPrice FROM QZ_Project WHERE ProjectID = 1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        db_.exec(c.change);
        const std::string changed = db_.query("SELECT string_agg(x::text, ';' ORDER BY LineID) FROM QZ_Invoice_Line x");
        EXPECT_EQ(post({{"Code", "11"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "4"}, {"IsApplet", "1"}}),
                  "$new$\n$error$\n" + c.refusal + "\n$end$\n");
        EXPECT_EQ(db_.query("SELECT InvoiceStatus FROM QZ_Invoice_Header WHERE InvoiceNumber = 3"), "4");
        EXPECT_EQ(db_.query("SELECT RealPrice FROM QZ_Project WHERE ProjectID = 1"), earned);
        EXPECT_EQ(db_.query("SELECT string_agg(x::text, ';' ORDER BY LineID) FROM QZ_Invoice_Line x"), changed);
        db_.exec("UPDATE QZ_Invoice_Line SET Conto = CASE LineID WHEN 70 THEN '3041' WHEN 72 THEN '2611' WHEN 74 THEN"
                 " '1510' ELSE Conto END, ResultUnit = CASE LineID WHEN 70 THEN '100' ELSE ResultUnit END");
        EXPECT_EQ(db_.query("SELECT string_agg(x::text, ';' ORDER BY LineID) FROM QZ_Invoice_Line x"), stored);
    }
}

// What the editor posts is read whole and within a line's bounds: an amount a line cannot
// carry exactly, or an account or result unit the export cannot write, saves nothing and
// names the line; an account with blanks around it is stored without them.
TEST_F(InvoiceSums, TheEditorRefusesWhatALineCannotCarry)
{
    const std::string tooLarge =
        "A quantity or price is too large (at most 1 000 000 000, and a line's amount at most 1 000 000 000 000): line 1";
    const std::string notWritable = "The account or result unit is not valid (an account is digits only): line 1";
    const struct {
        const char* name;
        std::vector<std::string> row;
        const std::string& refusal;
    } cases[] = {
        {"a price beyond the bound", {"70", "1", "4", "1", "-1", "-1", "", "0", "100", "3041", "", "", "1", "1000000000.01"},
         tooLarge},
        {"a quantity beyond the bound", {"70", "1", "4", "1", "-1", "-1", "", "0", "100", "3041", "", "", "-1000000001", "1"},
         tooLarge},
        {"a line beyond the bound", {"70", "1", "4", "1", "-1", "-1", "", "0", "100", "3041", "", "", "1000001", "1000000"},
         tooLarge},
        {"an account with a letter", {"70", "1", "4", "1", "-1", "-1", "", "0", "100", "30A1", "", "", "1", "1"},
         notWritable},
        {"an account with a word after it", {"70", "1", "4", "1", "-1", "-1", "", "0", "100", "3041 A", "", "", "1", "1"},
         notWritable},
        {"a quote in the result unit", {"70", "1", "4", "1", "-1", "-1", "", "0", "1\"0", "3041", "", "", "1", "1"},
         notWritable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = changerequests::databaseFingerprint(db_);
        FormFields save = editorSave("0", "0", "0");
        save[5].second = "1";
        save.resize(8);
        save[7].second = editorRow(c.row);
        EXPECT_EQ(post(save), "$new$\n$error$\n" + c.refusal + "\n$end$\n");
        EXPECT_EQ(changerequests::databaseFingerprint(db_), before);
    }
    // The largest line that fits is saved exactly.
    FormFields largest = editorSave("0", "0", "0");
    largest[7].second = editorRow({"70", "1", "4", "1", "-1", "-1", "", "0", "100", " 3041 ", "", "", "1000", "1000000000"});
    post(largest);
    EXPECT_EQ(db_.query("SELECT Conto || '|' || Amount * Price FROM QZ_Invoice_Line WHERE LineID = 70"), "3041|1000000000000");
    EXPECT_EQ(sums(), "10:0x0 Total,11:1x250000000000 VAT 25 %,12:1x0 Rounding,13:1x1250000000000 To pay = 1250000000000");
    // The editor posts those sums back with its next save: beyond a line's bounds, they are
    // the server's to replace, not refused.
    FormFields again = editorSave("250000000000.00", "0.00", "1250000000000.00");
    again[7] = largest[7];
    EXPECT_FALSE(contains(post(again), "$error$"));
    EXPECT_EQ(sums(), "10:0x0 Total,11:1x250000000000 VAT 25 %,12:1x0 Rounding,13:1x1250000000000 To pay = 1250000000000");
}

// A payment registered on the head is shown there when the page comes back.
TEST_F(InvoiceSums, TheHeadShowsARegisteredPayment)
{
    db_.exec("UPDATE QZ_Invoice_Header SET InvoiceStatus = 6, JournalNumber = 1;");
    const std::string before = post({{"Code", "3"}, {"Template", "Invoice_Head.htm"}, {"InvoiceNumber", "3"},
                                     {"InvoiceStatus", "6"}});
    EXPECT_TRUE(contains(before, "name=\"Payment\" value=\"\"")) << before;
    const std::string page = post({{"Code", "4"}, {"Template", "Invoice_Head.htm"}, {"InvoiceNumber", "3"},
                                   {"InvoiceStatus", "6"}, {"Payment", "5 828,00"}, {"PayDate", "2027-01-20"}});
    EXPECT_TRUE(contains(page, "name=\"Payment\" value=\"5 828.00\"")) << page;
    EXPECT_TRUE(contains(page, "name=\"PayDate\" value=\"2027-01-20\"")) << page;
}

// A journal takes its number in its own transaction: one that fails gives the number back,
// and the next journal gets it, so the vouchers' series has no gap.
TEST_F(InvoiceSums, AFailedJournalLeavesNoGapInTheSeries)
{
    db_.exec("UPDATE QZ_Invoice_Header SET InvoiceStatus = 5; UPDATE QZ_Invoice_Line SET InvoiceStatus = 5;"
             "UPDATE QZ_InvoiceInfo SET LastJournalNumber = 6;"
             "CREATE FUNCTION refuse_rows() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$"
             " LANGUAGE plpgsql;"
             "CREATE TRIGGER refuse_rows BEFORE UPDATE ON TIME_Extra FOR EACH STATEMENT EXECUTE FUNCTION refuse_rows();");
    const FormFields journal = {{"Code", "18"}, {"Template", "Invoice_JournalDone.htm"}, {"InvoiceStatus", "5"},
                                {"Part", "3"}};
    post(journal);
    EXPECT_EQ(db_.query("SELECT LastJournalNumber FROM QZ_InvoiceInfo"), "6");
    EXPECT_EQ(db_.query("SELECT InvoiceStatus || '/' || coalesce(JournalNumber::text, '') FROM QZ_Invoice_Header"), "5/");
    db_.exec("DROP TRIGGER refuse_rows ON TIME_Extra;");
    EXPECT_TRUE(contains(post(journal), "<span id=\"journalNumber\">7</span>"));
    EXPECT_EQ(db_.query("SELECT InvoiceStatus || '/' || JournalNumber FROM QZ_Invoice_Header"), "6/7");
}

} // namespace
