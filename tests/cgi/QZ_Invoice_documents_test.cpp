// QZ_Invoice run as the web server runs it, after the bases: invoices from waiting bases and
// blank ones, the line editor's requests byte for byte, booking, journals, cancelling, and
// the lists of the invoicing pages.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kRefused = "The change was not saved: a value is not valid or the change is not allowed.";
const std::string kCancelled = "Cancelled.";

// A list's state cell: the state's image and its word.
std::string stateCell(bool done, const std::string& word)
{
    return std::string("<td valign='top' nowrap><img src=\"../images/") +
           (done ? "checkbox_checked.gif" : "checkbox_partly_checked.gif") + "\"> <span class=\"stateText\">" + word +
           "</span></td>";
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Two approved bases of the demo project waiting for an invoice (5: a heading, time,
// subtotals and material; 6: time), their rows, and a third base of another project.
constexpr const char* kWaitingBases =
    "INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, CustomerID, RealPrice)"
    " VALUES (2, 'Support', 'admin', 1, 250);"
    "INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, NumberPrefix, CustomerID, CreatedBy, InvoiceStatus,"
    " ProjectID, ListFormat, PaymentTerms, VATPercent, YourReference, Comments, YourOrderNumber, InvoiceTotal)"
    " VALUES (5, 'U', 1, 'leader', 2, 1, 3454, 20, 25, 'Karin', 'base note', 'O-1', 275),"
    " (6, 'U', 1, 'leader', 2, 1, 3454, 30, 25, '', '', '', 100), (7, 'U', 1, 'admin', 2, 2, 3454, 30, 25, '', '', '', 50);"
    "INSERT INTO QZ_InvoiceBase_Line (InvoiceBaseNumber, LinePos, LineType, ProjectID, PhaseID, PartID, Amount, Price,"
    " InvoiceStatus, Conto, Txt, Comments) VALUES"
    " (5, 1, 1, 1, -1, -1, 0, 0, 2, '', 'Project', 'Web shop'), (5, 2, 2, 1, 1, -1, 0, 0, 2, '', 'Activity', 'Dev'),"
    " (5, 3, 4, 1, 1, 2, 2, 100, 2, '3041', 'Larsson, Lars', '5 Mar'), (5, 4, 8, 1, 1, -1, 0, 0, 2, '', '', ''),"
    " (5, 5, 9, 1, -1, -1, 0, 0, 2, '', '', ''), (5, 1000, 15, 1, -1, -1, 0, 0, 2, '', '', 'Material'),"
    " (5, 1006, 5, 1, 1, 2, 3, 25, 2, '3051', 'Larsson, Lars', '8 Mar cable'), (5, 2007, 10, -1, -1, -1, 0, 0, 2, '', '', 'Total'),"
    " (6, 1, 1, 1, -1, -1, 0, 0, 2, '', 'Project', 'Web shop'), (6, 2, 4, 1, 1, 2, 1, 100, 2, '3041', '', ''),"
    " (6, 3, 9, 1, -1, -1, 0, 0, 2, '', '', ''), (6, 2004, 10, -1, -1, -1, 0, 0, 2, '', '', 'Total'),"
    " (7, 1, 1, 2, -1, -1, 0, 0, 2, '', 'Project', 'Support'), (7, 2, 4, 2, 1, 2, 1, 50, 2, '3041', '', ''),"
    " (7, 3, 9, 2, -1, -1, 0, 0, 2, '', '', '');"
    "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID,"
    " InvoiceStatus, InvoiceBaseNumber, InvoiceNumber) VALUES ('leader', 1, '2024-03-05', 120, 1, 1, 2, 1, 2, 5, 0),"
    " ('leader', 1, '2024-03-06', 60, 1, 1, 2, 1, 2, 6, 0), ('admin', 1, '2024-03-06', 60, 2, 1, 2, 1, 2, 7, 0);"
    "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, Article, Quantity, Unit, Price, ArtID, RegDate,"
    " InvoiceStatus, InvoiceBaseNumber) VALUES (1, 1, 1, 2, 'leader', 'cable', 3, 'm', 25, 0, '2024-03-08', 2, 5);";

FormFields makeInvoice(std::vector<std::string> bases)
{
    FormFields f = {{"Code", "8"}, {"Template", "Invoice_Head.htm"}, {"InvoiceStatus", "3"}};
    for (const std::string& b : bases) f.emplace_back("Part", b);
    return f;
}

class InvoiceDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string post(const std::string& user, const FormFields& fields)
    {
        const CgiResult r = env_.post("QZ_Invoice", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    // What invoicing may change: heads, lines, registrations and the projects' booked amounts.
    std::string documents()
    {
        return db_.query("SELECT string_agg(x::text, ';' ORDER BY x::text) FROM QZ_InvoiceBase_Header x") + "\n"
               + db_.query("SELECT string_agg(x::text, ';' ORDER BY x::text) FROM QZ_Invoice_Header x") + "\n"
               + db_.query("SELECT string_agg(x::text, ';' ORDER BY x::text) FROM QZ_InvoiceBase_Line x") + "\n"
               + db_.query("SELECT string_agg(x::text, ';' ORDER BY x::text) FROM QZ_Invoice_Line x") + "\n"
               + db_.query("SELECT string_agg(InvoiceStatus || '/' || InvoiceBaseNumber || '/' || InvoiceNumber, ','"
                           " ORDER BY RegDate, UserName) FROM TIME_TimeTable")
               + db_.query("SELECT string_agg(InvoiceStatus || '/' || InvoiceNumber, ',') FROM TIME_Extra") + "\n"
               + db_.query("SELECT string_agg(ProjectID || ':' || RealPrice, ',' ORDER BY ProjectID) FROM QZ_Project");
    }

    std::string invoiceLines()
    {
        return db_.query("SELECT LinePos, LineType, ProjectID, Conto, Comments, Amount * Price, InvoiceStatus"
                         " FROM QZ_Invoice_Line ORDER BY LinePos");
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(InvoiceDocuments, MergingBasesOfOneProjectSharesHeadingAndSubtotal)
{
    db_.exec(kWaitingBases);
    const std::string page = post("admin", makeInvoice({"5", "6"}));
    EXPECT_TRUE(contains(page, "<span id=\"invoiceNumber\">F1</span>")) << page;
    EXPECT_EQ(invoiceLines(), "1|1|1||Web shop|0|3\n"
                              "2|2|1||Dev|0|3\n"
                              "3|4|1|3041|5 Mar|200|3\n"
                              "4|8|1|||0|3\n"
                              "1009|4|1|3041||100|3\n"
                              "1010|9|1|||0|3\n"
                              "5000|15|-1||Material|0|3\n"
                              "6006|5|1|3051|8 Mar cable|75|3\n"
                              "12000|10|-1||Total|0|3\n"
                              "12001|11|-1|2611|VAT 25 %|93.75|3\n"
                              "12002|12|-1|3740|Rounding|0.25|3\n"
                              "12003|13|-1|1510|To pay|469|3");
    // The first base's customer and terms; its own comments and order number stay behind.
    EXPECT_EQ(db_.query("SELECT NumberPrefix, CustomerID, InvoiceStatus, ListFormat, PaymentTerms, YourReference,"
                        " Comments, YourOrderNumber, InvoiceTotal, LastPaymentDate = current_date + 20, CreatedBy"
                        " FROM QZ_Invoice_Header WHERE InvoiceNumber = 1"),
              "F|1|3|3454|20|Karin|||469|t|admin");
    EXPECT_EQ(db_.query("SELECT string_agg(InvoiceBaseNumber || ':' || InvoiceStatus || '/' || InvoiceNumber, ','"
                        " ORDER BY InvoiceBaseNumber) FROM QZ_InvoiceBase_Header"),
              "5:2/1,6:2/1,7:2/0");
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_InvoiceBase_Line WHERE InvoiceBaseNumber IN (5, 6)"), "12");
    EXPECT_EQ(db_.query("SELECT string_agg(InvoiceStatus || '/' || InvoiceNumber, ',' ORDER BY RegDate, UserName)"
                        " FROM TIME_TimeTable") + " " + db_.query("SELECT InvoiceStatus || '/' || InvoiceNumber FROM TIME_Extra"),
              "3/1,2/0,3/1 3/1");
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(InvoiceDocuments, BasesNotWaitingMakeNoInvoice)
{
    db_.exec(kWaitingBases);
    db_.exec("INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID,"
             " InvoiceNumber) VALUES (8, 1, 'admin', 1, 1, 0), (9, 1, 'admin', 2, 1, -1), (10, 1, 'admin', 2, 1, NULL);");
    post("admin", makeInvoice({"5"}));
    struct Case {
        const char* what;
        std::vector<std::string> bases;
    };
    const Case cases[] = {
        {"a re-post of an invoiced base", {"5"}},
        {"an invoiced base behind a waiting one", {"6", "5"}},
        {"an open base", {"8"}},
        {"a cancelled base", {"9"}},
        {"a missing base", {"6", "99"}},
        {"one base twice", {"6", "6"}},
        {"no number", {"6", "x"}},
        {"a number below 1", {"0"}},
    };
    for (const Case& c : cases) {
        const std::string before = documents();
        EXPECT_TRUE(contains(post("admin", makeInvoice(c.bases)), kRefused)) << c.what;
        EXPECT_EQ(documents(), before) << c.what;
    }
    // A NULL invoice number counts as waiting. The refused posts took no number.
    post("admin", makeInvoice({"10"}));
    EXPECT_EQ(db_.query("SELECT InvoiceNumber FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = 10"), "2");
    EXPECT_EQ(db_.query("SELECT count(*) || '|' || max(InvoiceNumber) FROM QZ_Invoice_Header"), "2|2");
    EXPECT_EQ(db_.query("SELECT LastInvoiceNumber FROM QZ_InvoiceInfo"), "2");
}

// Two people (or a double click) making an invoice of the same bases at once: one invoice,
// and the numbers run on without a gap.
TEST_F(InvoiceDocuments, ParallelPostsOfTheSameBasesMakeOneInvoice)
{
    db_.exec(kWaitingBases);
    const std::vector<std::string> cookies = {env_.signIn("admin"), env_.signIn("admin")};
    for (const std::vector<std::string>& bases : {std::vector<std::string>{"5", "6"}, std::vector<std::string>{"7"}}) {
        std::vector<std::string> pages(2);
        std::vector<std::thread> posts;
        for (int i = 0; i < 2; ++i)
            posts.emplace_back([&, i] { pages[i] = cgiBody(env_.post("QZ_Invoice", makeInvoice(bases), cookies[i]).out); });
        for (std::thread& t : posts) t.join();
        EXPECT_NE(contains(pages[0], kRefused), contains(pages[1], kRefused)) << pages[0] << pages[1];
    }
    EXPECT_EQ(db_.query("SELECT string_agg(InvoiceNumber::text, ',' ORDER BY InvoiceNumber) FROM QZ_Invoice_Header"),
              "1,2");
    EXPECT_EQ(db_.query("SELECT LastInvoiceNumber FROM QZ_InvoiceInfo"), "2");
    EXPECT_EQ(db_.query("SELECT string_agg(InvoiceBaseNumber || ':' || InvoiceNumber, ',' ORDER BY InvoiceBaseNumber)"
                        " FROM QZ_InvoiceBase_Header"),
              "5:1,6:1,7:2");
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_Invoice_Line WHERE LineType = 10"), "2");
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(InvoiceDocuments, ABlankInvoiceForCountryGroupOneHasTheEuVatLine)
{
    db_.exec("UPDATE QZ_Customers SET CountryGroup = 1;");
    const std::string page = post("admin", {{"Code", "8"}, {"Template", "Invoice_Head.htm"}, {"Customer", "1"}});
    EXPECT_TRUE(contains(page, "<td id=\"company\">Exempelkunden AB</td>")) << page;
    EXPECT_EQ(invoiceLines(), "1|6|-1|3043||0|3\n"
                              "2002|10|-1||Total|0|3\n"
                              "2003|11|-1|2611|VAT|0|3\n"
                              "2004|14|-1|2614|VAT|0|3\n"
                              "2005|12|-1|3740|Rounding|0|3\n"
                              "2006|13|-1|1510|To pay|0|3");
    EXPECT_EQ(db_.query("SELECT ListFormat, CountryGroup, PaymentTerms, Zipcode FROM QZ_Invoice_Header"),
              "3326|1|30|411 01");
    // A blank invoice needs a customer that exists.
    const std::string before = documents();
    EXPECT_TRUE(contains(post("admin", {{"Code", "8"}, {"Template", "Invoice_Head.htm"}, {"Customer", "9"}}), kRefused));
    EXPECT_EQ(documents(), before);
}

// A base or an invoice in each stored state, and each Code that changes documents: only the
// moves the states allow change anything.
TEST_F(InvoiceDocuments, EachCodeMovesOnlyFromItsStates)
{
    const FormFields editRow = {{"Code", "5"}, {"ColumnCount", "14"}, {"RowCount", "1"}, {"ListFormat", "63"},
                                {"Row", "x-1\tx7\tx4\tx1\tx1\tx2\txleader\tx\tx100\tx3041\txNew\txline\tx1\tx10"}};
    const FormFields head = {{"Code", "9"}, {"Template", "Invoice_Head.htm"}, {"RegDate", "2024-05-01"},
                             {"LastPaymentDate", "2024-05-31"}, {"Comment", "saved"}};
    auto with = [](FormFields f, const char* number, const char* status) {
        f.emplace_back("InvoiceNumber", number);
        f.emplace_back("InvoiceStatus", status);
        return f;
    };
    const FormFields journal = {{"Code", "18"}, {"Template", "Invoice_JournalDone.htm"}, {"Part", "1"}};
    struct Case {
        const char* state;  // the fixture's stored state
        const char* code;
        bool changes;
    };
    const Case cases[] = {
        {"base 1", "19", true},     {"base 2", "19", true},     {"base invoiced", "19", false},
        {"base cancelled", "19", false},
        {"base 1", "5", true},      {"base 2", "5", false},     {"base 1", "9", true},  {"base 2", "9", false},
        {"invoice 3", "11", false}, {"invoice 4", "11", true},  {"invoice 5", "11", false},
        {"invoice 4", "18", false}, {"invoice 5", "18", true},  {"invoice cancelled", "18", true},
        {"invoice 6", "18", false},
        {"invoice 3", "20", true},  {"invoice 4", "20", true},  {"invoice 5", "20", true},
        {"invoice 6", "20", true},  {"invoice cancelled", "20", false},
        {"invoice 3", "5", true},   {"invoice 4", "5", true},   {"invoice 5", "5", false}, {"invoice 6", "5", false},
        {"invoice 3", "9", true},   {"invoice 5", "9", false},
    };
    for (const Case& c : cases) {
        const std::string state = c.state;
        db_.exec("DELETE FROM QZ_InvoiceBase_Header; DELETE FROM QZ_InvoiceBase_Line; DELETE FROM QZ_Invoice_Header;"
                 " DELETE FROM QZ_Invoice_Line; DELETE FROM TIME_TimeTable; DELETE FROM TIME_Extra;");
        const bool base = state.rfind("base", 0) == 0;
        std::string status = state.substr(state.find(' ') + 1);
        std::string mark = "NULL";
        std::string cancelled = "0";
        if (status == "invoiced") status = "2", mark = "3";
        if (status == "cancelled") status = base ? "2" : "5", mark = "-1", cancelled = "1";
        if (base)
            db_.exec("INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus,"
                     " ProjectID, InvoiceNumber) VALUES (1, 1, 'admin', " + status + ", 1, " + mark + ");"
                     "INSERT INTO QZ_InvoiceBase_Line (InvoiceBaseNumber, LinePos, LineType, ProjectID, Amount, Price,"
                     " InvoiceStatus) VALUES (1, 1, 4, 1, 1, 100, " + status + ");"
                     "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID,"
                     " TimeTypeID, InvoiceStatus, InvoiceBaseNumber, InvoiceNumber) VALUES ('admin', 1, '2024-03-05',"
                     " 60, 1, 1, 2, 1, " + status + ", 1, 0);");
        else
            db_.exec("INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID,"
                     " JournalNumber, Cancelled) VALUES (1, 1, 'admin', " + status + ", 1, " + mark + ", " + cancelled + ");"
                     "INSERT INTO QZ_Invoice_Line (InvoiceNumber, LinePos, LineType, ProjectID, Conto, Amount, Price,"
                     " InvoiceStatus) VALUES (1, 1, 4, 1, '3041', 1, 100, " + status + ");"
                     "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID,"
                     " TimeTypeID, InvoiceStatus, InvoiceBaseNumber, InvoiceNumber) VALUES ('admin', 1, '2024-03-05',"
                     " 60, 1, 1, 2, 1, " + status + ", 4, 1);");
        const std::string code = c.code;
        FormFields fields;
        if (code == "5") fields = with(editRow, "1", status.c_str());
        else if (code == "9") fields = with(head, "1", status.c_str());
        else if (code == "18") fields = journal;
        else fields = {{"Code", code}, {"InvoiceNumber", "1"}, {"InvoiceStatus", status}};
        const std::string before = documents();
        post("admin", fields);
        EXPECT_EQ(documents() != before, c.changes) << c.state << ", Code " << code << "\n" << before << "\n" << documents();
        // The same post again changes nothing more (the editor's new line aside).
        if (code != "5" && code != "9") {
            const std::string after = documents();
            post("admin", fields);
            EXPECT_EQ(documents(), after) << c.state << ", Code " << code << " again";
        }
    }
}

TEST_F(InvoiceDocuments, BookingAddsToEachProjectAndCancellingTakesItBack)
{
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, CustomerID, RealPrice)"
             " VALUES (2, 'Support', 'admin', 1, 250);"
             "INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID,"
             " InvoiceNumber) VALUES (3, 1, 'admin', 2, 1, 1);"
             "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID)"
             " VALUES (1, 1, 'admin', 4, 1);"
             "INSERT INTO QZ_Invoice_Line (InvoiceNumber, LinePos, LineType, ProjectID, Amount, Price, InvoiceStatus)"
             " VALUES (1, 1, 4, 1, 2, 100, 4), (1, 2, 5, 1, 1, 20.5, 4), (1, 3, 6, 2, 1, 50, 4), (1, 4, 6, -1, 1, 70, 4),"
             " (1, 5, 9, 1, 1, 999, 4), (1, 6, 13, 2, 1, 999, 4);"
             "UPDATE QZ_Invoice_Line SET Conto = '3041';"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID,"
             " InvoiceStatus, InvoiceBaseNumber, InvoiceNumber) VALUES ('admin', 1, '2024-03-05', 60, 1, 1, 2, 1, 4, 3, 1);");
    const FormFields book = {{"Code", "11"}, {"InvoiceNumber", "1"}, {"InvoiceStatus", "4"}};
    // Two bookings at once add once.
    std::vector<std::string> cookies = {env_.signIn("admin"), env_.signIn("admin")};
    std::vector<std::string> replies(2);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] { replies[i] = cgiBody(env_.post("QZ_Invoice", book, cookies[i]).out); });
    for (std::thread& t : threads) t.join();
    const std::string notBookable = "$new$\n$error$\n1\nOnly an approved invoice can be booked.\n$end$\n";
    EXPECT_EQ(replies[0] == "$new$\n$end$\n" ? replies[1] : replies[0], notBookable);
    EXPECT_TRUE(replies[0] == "$new$\n$end$\n" || replies[1] == "$new$\n$end$\n");
    EXPECT_EQ(db_.query("SELECT string_agg(ProjectID || ':' || RealPrice, ',' ORDER BY ProjectID) FROM QZ_Project"),
              "1:220.5,2:300");
    EXPECT_EQ(db_.query("SELECT InvoiceStatus FROM QZ_Invoice_Header") + db_.query("SELECT string_agg(DISTINCT"
              " InvoiceStatus::text, ',') FROM QZ_Invoice_Line") + db_.query("SELECT InvoiceStatus FROM TIME_TimeTable"),
              "555");
    // Posted at 3, it is refused whatever is stored.
    EXPECT_EQ(post("admin", {{"Code", "11"}, {"InvoiceNumber", "1"}, {"InvoiceStatus", "3"}}), notBookable);

    const std::string page = post("admin", {{"Code", "20"}, {"InvoiceNumber", "1"}, {"InvoiceStatus", "5"}});
    EXPECT_TRUE(contains(page, "id=\"invoices\"")) << page;
    // It says so, and the list of invoices tells the cancelled one.
    EXPECT_TRUE(contains(page, "<p class=\"error\" id=\"errorMsg\">" + kCancelled + "</p>")) << page;
    EXPECT_TRUE(contains(page, "getInvoice(1,5)\">1</a></td>" + stateCell(true, "Cancelled"))) << page;
    EXPECT_EQ(db_.query("SELECT string_agg(ProjectID || ':' || RealPrice, ',' ORDER BY ProjectID) FROM QZ_Project"),
              "1:0,2:250");
    EXPECT_EQ(db_.query("SELECT InvoiceStatus, JournalNumber, InvoiceTotal, Cancelled FROM QZ_Invoice_Header"),
              "5|-1|0|1");
    const std::string month = db_.query("SELECT UK FROM VOR_MultiLingua WHERE Program = 'Time_Months' AND ID ="
                                        " extract(month from current_date)");
    EXPECT_EQ(db_.query("SELECT LinePos, LineType, UserName, Comments, InvoiceStatus FROM QZ_Invoice_Line"),
              "10|1|admin|" + db_.query("SELECT extract(day from current_date)") + " " + month +
                  " - cancelled by Alice Andersson|5");
    EXPECT_EQ(db_.query("SELECT InvoiceStatus || '/' || InvoiceNumber FROM TIME_TimeTable"), "2/0");
    EXPECT_EQ(db_.query("SELECT InvoiceNumber FROM QZ_InvoiceBase_Header"), "0");
    // The same cancel again (a reload) is answered as the first was, and changes nothing.
    const std::string before = documents();
    const std::string again = post("admin", {{"Code", "20"}, {"InvoiceNumber", "1"}, {"InvoiceStatus", "5"}});
    EXPECT_TRUE(contains(again, kCancelled) && contains(again, "id=\"invoices\"")) << again;
    EXPECT_EQ(documents(), before);
    // Nor is a payment registered on the cancelled invoice.
    const FormFields payment = {{"Code", "4"}, {"Template", "Invoice_Head.htm"}, {"InvoiceNumber", "1"},
                                {"InvoiceStatus", "5"}, {"Payment", "100"}, {"PayDate", "2024-04-01"}};
    EXPECT_TRUE(contains(post("admin", payment), kRefused));
    EXPECT_EQ(db_.query("SELECT PaymentTotal || '|' || coalesce(PaymentDate, 'none') FROM QZ_Invoice_Header"), "0|none");
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(InvoiceDocuments, CancellingABaseFreesItsRows)
{
    db_.exec(kWaitingBases);
    db_.exec("UPDATE QZ_InvoiceBase_Header SET CreatedBy = 'leader' WHERE InvoiceBaseNumber = 5;");
    const std::string page = post("leader", {{"Code", "19"}, {"InvoiceNumber", "5"}, {"InvoiceStatus", "2"}});
    EXPECT_TRUE(contains(page, "id=\"bases\"")) << page;
    // It says so, and the base is listed among the cancelled ones.
    EXPECT_TRUE(contains(page, "<p class=\"error\" id=\"errorMsg\">" + kCancelled + "</p>")) << page;
    const std::string cancelledBases = page.substr(page.find("id=\"cancelledBases\""));
    EXPECT_TRUE(contains(cancelledBases, "getBase(5,2,1,'Web shop for Exempelkunden')\">U5</a></td>" +
                                             stateCell(true, "Cancelled")))
        << page;
    EXPECT_FALSE(contains(cancelledBases, "U6")) << page;
    EXPECT_EQ(db_.query("SELECT InvoiceStatus, InvoiceNumber, InvoiceTotal FROM QZ_InvoiceBase_Header"
                        " WHERE InvoiceBaseNumber = 5"), "2|-1|0");
    EXPECT_EQ(db_.query("SELECT count(*) || ':' || min(LineType) || ':' || min(LinePos) FROM QZ_InvoiceBase_Line"
                        " WHERE InvoiceBaseNumber = 5"), "1:1:10");
    EXPECT_EQ(db_.query("SELECT string_agg(InvoiceStatus || '/' || InvoiceBaseNumber, ',' ORDER BY RegDate, UserName)"
                        " FROM TIME_TimeTable") + " " + db_.query("SELECT InvoiceStatus || '/' || InvoiceBaseNumber FROM TIME_Extra"),
              "0/0,2/7,2/6 0/0");
    // A leader cancels no invoice, nor another's base.
    db_.exec("INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, CreatedBy, InvoiceStatus) VALUES (1, 1, 'leader', 3);");
    const std::string before = documents();
    post("leader", {{"Code", "20"}, {"InvoiceNumber", "1"}, {"InvoiceStatus", "3"}});
    post("leader", {{"Code", "19"}, {"InvoiceNumber", "7"}, {"InvoiceStatus", "2"}});
    EXPECT_EQ(documents(), before);
}

TEST_F(InvoiceDocuments, AJournalTakesBookedInvoicesAllOrNone)
{
    db_.exec("INSERT INTO QZ_Invoice_Header (InvoiceNumber, NumberPrefix, CustomerID, CreatedBy, InvoiceStatus,"
             " RegDate, InvoiceTotal, JournalNumber, Cancelled) VALUES (12, 'F', 1, 'admin', 5, '2024-03-01', 1234567.891, NULL, 0),"
             " (13, 'F', 1, 'admin', 5, '2024-03-02', 0, -1, 1), (14, 'F', 1, 'admin', 4, '2024-03-03', 5, NULL, 0);"
             "INSERT INTO QZ_Invoice_Line (InvoiceNumber, LinePos, LineType, InvoiceStatus) VALUES (12, 1, 4, 5);"
             "UPDATE QZ_InvoiceInfo SET LastJournalNumber = 6;");
    const std::string booked = post("admin", {{"Template", "Invoice_Journal.htm"}});
    // A cancelled invoice is offered too, and says what it is.
    EXPECT_TRUE(contains(booked, "<tr><td><input type=\"checkbox\" name=\"Invoice\" value=\"12\" checked>F12</td>" +
                                     stateCell(true, "Booked") +
                                     "<td>2024-03-01</td><td>Exempelkunden AB</td><td align='right'>1 234 567.89</td></tr>\n"
                                     "<tr><td><input type=\"checkbox\" name=\"Invoice\" value=\"13\" checked>F13</td>" +
                                     stateCell(true, "Cancelled")))
        << booked;
    EXPECT_FALSE(contains(booked, "F14"));
    // One invoice not booked refuses the journal before a number is taken.
    const std::string before = documents();
    EXPECT_TRUE(contains(post("admin", {{"Code", "18"}, {"Template", "Invoice_JournalDone.htm"}, {"Part", "12"},
                                        {"Part", "14"}}),
                         kRefused));
    EXPECT_EQ(documents(), before);
    EXPECT_EQ(db_.query("SELECT LastJournalNumber FROM QZ_InvoiceInfo"), "6");

    const std::string page =
        post("admin", {{"Code", "18"}, {"Template", "Invoice_JournalDone.htm"}, {"Part", "12"}, {"Part", "13"}});
    EXPECT_TRUE(contains(page, "<span id=\"journalNumber\">7</span>")) << page;
    EXPECT_TRUE(contains(page, "<tr><td>F12</td>" + stateCell(true, "In a journal") +
                                   "<td>2024-03-01</td><td>Exempelkunden AB</td><td align='right'>1 234 567.89</td></tr>\n"
                                   "<tr><td>F13</td>" + stateCell(true, "Cancelled")))
        << page;
    EXPECT_EQ(db_.query("SELECT string_agg(InvoiceNumber || ':' || InvoiceStatus || '/' || coalesce(JournalNumber::text, ''), ','"
                        " ORDER BY InvoiceNumber) FROM QZ_Invoice_Header"),
              "12:6/7,13:6/7,14:4/");
    EXPECT_EQ(db_.query("SELECT InvoiceStatus FROM QZ_Invoice_Line"), "6");
    // The cancelled invoice stays marked in its journal, and its list says so.
    EXPECT_EQ(db_.query("SELECT Cancelled FROM QZ_Invoice_Header WHERE InvoiceNumber = 13"), "1");
    EXPECT_TRUE(contains(post("admin", {{"Template", "Invoice_List.htm"}}),
                         "getInvoice(13,6)\">F13</a></td>" + stateCell(true, "Cancelled")));
    // No invoice ticked: no journal, no number taken; the journal page asks for one.
    const std::string beforeEmpty = documents();
    const std::string empty = post("admin", {{"Code", "18"}, {"Template", "Invoice_JournalDone.htm"}});
    EXPECT_TRUE(contains(empty, "No journal was made: tick at least one invoice to put into the journal."))
        << empty;
    EXPECT_TRUE(contains(empty, "id=\"bookedInvoices\"")) << empty;
    EXPECT_EQ(documents(), beforeEmpty);
    EXPECT_EQ(db_.query("SELECT LastJournalNumber FROM QZ_InvoiceInfo"), "7");
}

// The line editor's load: four values, then one record per line in position order; a lone
// blank is sent empty and a tab inside a text becomes a blank.
TEST_F(InvoiceDocuments, TheEditorLoadsValuesAndLinesByteForByte)
{
    db_.exec("INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID,"
             " ListFormat, PriceType, VATPercent, CountryGroup) VALUES (4, 1, 'leader', 1, 1, 3454, 1, 25, 0);"
             "INSERT INTO QZ_InvoiceBase_Line (LineID, InvoiceBaseNumber, LinePos, LineType, ProjectID, PhaseID, PartID,"
             " UserName, VATcode, ResultUnit, Conto, Txt, Comments, Amount, Price, InvoiceStatus) VALUES"
             " (31, 4, 2, 4, 1, 1, 2, 'leader', 0, '100', ' ', 'Larsson, Lars', E'5 Mar\\tDesign\\nmore', 1.5, 950, 1),"
             " (30, 4, 1, 1, 1, -1, -1, '', 0, '', '', 'Project', 'Web shop', 0, 0, 1);");
    EXPECT_EQ(post("leader", {{"Code", "2"}, {"InvoiceNumber", "4"}, {"InvoiceStatus", "1"}, {"IsApplet", "1"}}),
              "$new$\n3454\n1\n25.00\n0\n"
              "30\t1\t1\t1\t-1\t-1\t\t0\t\t\tProject\tWeb shop\t0.00\t0.00\t\t\n"
              "31\t2\t4\t1\t1\t2\tleader\t0\t100\t\tLarsson, Lars\t5 Mar Design more\t1.50\t950.00\t\t\n"
              "$end$\n");
    // Navigation: the next of this customer's open bases, then past the end, then a missing number.
    db_.exec("INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus, ListFormat)"
             " VALUES (9, 1, 'leader', 1, 63), (8, 1, 'admin', 1, 63);");
    const FormFields next = {{"Code", "16"}, {"InvoiceNumber", "4"}, {"InvoiceStatus", "1"}, {"Customer", "1"}};
    EXPECT_EQ(post("leader", next), "$new$\n9\n1\n63\n0\n0.00\n0\n$end$\n");
    EXPECT_TRUE(contains(post("admin", next), "$new$\n8\n1\n"));
    FormFields pastEnd = next;
    pastEnd[1].second = "9";
    EXPECT_EQ(post("leader", pastEnd), "$error$\nThere is no next one for this customer\n");
    EXPECT_EQ(post("leader", {{"Code", "13"}, {"InvoiceNumber", "99"}, {"InvoiceStatus", "1"}, {"AllCustomers", "1"}}),
              "$error$\nNot found: 99\n");
    EXPECT_EQ(post("leader", {{"Code", "12"}, {"InvoiceStatus", "1"}, {"AllCustomers", "1"}}).substr(0, 10),
              "$new$\n9\n1\n");
}

TEST_F(InvoiceDocuments, TheEditorSavesRowsAndAnswersNewIds)
{
    db_.exec("INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, CreatedBy, InvoiceStatus, ListFormat)"
             " VALUES (3, 1, 'admin', 3, 63), (4, 1, 'admin', 3, 63);"
             "INSERT INTO QZ_Invoice_Line (LineID, InvoiceNumber, LinePos, LineType, Amount, Price, InvoiceStatus, Txt)"
             " VALUES (50, 3, 1, 4, 1, 1, 3, 'old'), (51, 4, 1, 4, 1, 1, 3, 'other');");
    const std::string longTxt(70, 'T');
    auto row = [](std::vector<std::string> cells) {
        std::string r;
        for (std::size_t i = 0; i < cells.size(); ++i) r += (i ? "\t" : "") + ("#" + cells[i]);
        return r;
    };
    const FormFields save = {
        {"Code", "5"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "3"}, {"IsApplet", "1"}, {"ColumnCount", "14"},
        {"RowCount", "3"}, {"ListFormat", "3454"},
        {"Row", row({"50", "1", "4", "1", "1", "2", "leader", "", "100", "3041", longTxt, "O'Brien", "2", "100.5"})},
        {"Row", row({"-1", "15", "5", "1", "1", "2", "leader", "7", "100", "3051", "new", "a", "3", "10"})},
        {"Row", row({"-1", "15", "13", "-1", "-1", "-1", "", "", "", "1510", "", "pay", "1", "321"})}};
    const std::string reply = post("admin", save);
    const std::string ids = db_.query("SELECT string_agg(LineID::text, ',' ORDER BY LineType) FROM QZ_Invoice_Line"
                                      " WHERE InvoiceNumber = 3 AND LinePos = 15");
    const std::string first = ids.substr(0, ids.find(','));
    const std::string second = ids.substr(ids.find(',') + 1);
    // The new lines' ids, then the document as stored: what the editor shows from then on.
    EXPECT_EQ(reply, "$new$\n$ID$\n1\n" + first + "\n$ID$\n2\n" + second + "\n3454\n0\n0.00\n0\n"
                     "50\t1\t4\t1\t1\t2\tleader\t0\t100\t3041\t" + std::string(60, 'T') + "...\tO'Brien\t2.00\t100.50\t\t\n" +
                     first + "\t15\t5\t1\t1\t2\tleader\t7\t100\t3051\tnew\ta\t3.00\t10.00\t\t\n" + second +
                     "\t15\t13\t-1\t-1\t-1\t\t0\t\t1510\t\tpay\t1.00\t231.00\t\t\n$end$\n");
    EXPECT_EQ(db_.query("SELECT LinePos, LineType, UserName, VATcode, Conto, Txt, Comments, Amount, Price, InvoiceStatus"
                        " FROM QZ_Invoice_Line WHERE InvoiceNumber = 3 ORDER BY LinePos, LineType"),
              "1|4|leader|0|3041|" + std::string(60, 'T') + "...|O'Brien|2|100.5|3\n"
              "15|5|leader|7|3051|new|a|3|10|3\n"
              "15|13||0|1510||pay|1|231|3");
    // The receivable is the server's (the net: the invoice has no VAT line), and stays out
    // of the total.
    EXPECT_EQ(db_.query("SELECT ListFormat, InvoiceTotal FROM QZ_Invoice_Header WHERE InvoiceNumber = 3"), "3454|231");

    // A bad row, or a line of another document, saves nothing and names the row.
    struct Case {
        const char* what;
        std::string row;
    };
    const Case cases[] = {
        {"a letter in a number", row({"50", "1", "4", "1", "1", "2", "", "", "", "", "", "", "2x", "1"})},
        {"a line type outside 1 to 15", row({"50", "1", "16", "1", "1", "2", "", "", "", "", "", "", "2", "1"})},
        {"a cell missing", row({"50", "1", "4", "1", "1", "2", "", "", "", "", "", "", "2"})},
        {"an account too long", row({"50", "1", "4", "1", "1", "2", "", "", "", "123456789012345", "", "", "2", "1"})},
        {"a line of another invoice", row({"51", "1", "4", "1", "1", "2", "", "", "", "", "", "", "2", "1"})},
    };
    for (const Case& c : cases) {
        const std::string before = documents();
        FormFields bad = save;
        bad[5].second = "2";
        bad.resize(bad.size() - 1);
        bad[7].second = row({"50", "1", "4", "1", "1", "2", "", "", "", "", "", "changed", "2", "1"});
        bad[8].second = c.row;
        EXPECT_EQ(post("admin", bad), "$new$\n$error$\n" + kRefused + " 1\n$end$\n") << c.what;
        EXPECT_EQ(documents(), before) << c.what;
    }
    // A count that does not match the rows, or a booked invoice, is refused as a whole.
    FormFields miscounted = save;
    miscounted[5].second = "4";
    EXPECT_EQ(post("admin", miscounted), "$new$\n$error$\n" + kRefused + "\n$end$\n");
    db_.exec("UPDATE QZ_Invoice_Header SET InvoiceStatus = 5 WHERE InvoiceNumber = 3;");
    EXPECT_EQ(post("admin", save), "$new$\n$error$\n" + kRefused + "\n$end$\n");
}

std::string editorRow(const std::vector<std::string>& cells)
{
    std::string r;
    for (std::size_t i = 0; i < cells.size(); ++i) r += (i ? "\t#" : "#") + cells[i];
    return r;
}

// What the editor loads it saves back on every Save, Approve and Book: a user name, a text
// and a comment as wide as their columns come back whole.
TEST_F(InvoiceDocuments, TheEditorKeepsFullWidthTextsThroughLoadAndSave)
{
    const std::string user = "Katarina_Lindqv";  // 15
    const std::string txt = std::string(62, 't') + "T";
    const std::string comments = std::string(254, 'c') + "C";
    db_.exec("INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID,"
             " ListFormat) VALUES (4, 1, 'admin', 1, 1, 3454);"
             "INSERT INTO QZ_InvoiceBase_Line (LineID, InvoiceBaseNumber, LinePos, LineType, ProjectID, PhaseID, PartID,"
             " UserName, VATcode, ResultUnit, Conto, Txt, Comments, Amount, Price, InvoiceStatus) VALUES (40, 4, 3, 4, 1,"
             " 1, 2, '" + user + "', 0, '100', '3041', '" + txt + "', '" + comments + "', 1, 950, 1);");
    const std::string loaded =
        post("admin", {{"Code", "2"}, {"InvoiceNumber", "4"}, {"InvoiceStatus", "1"}, {"IsApplet", "1"}});
    const std::string record = "40\t3\t4\t1\t1\t2\t" + user + "\t0\t100\t3041\t" + txt + "\t" + comments +
                               "\t1.00\t950.00\t\t\n";
    EXPECT_TRUE(contains(loaded, record)) << loaded;
    const std::string stored = db_.query("SELECT UserName || '|' || Txt || '|' || Comments FROM QZ_InvoiceBase_Line");
    EXPECT_EQ(post("admin", {{"Code", "5"}, {"InvoiceNumber", "4"}, {"InvoiceStatus", "1"}, {"IsApplet", "1"},
                             {"ColumnCount", "14"}, {"RowCount", "1"}, {"ListFormat", "3454"},
                             {"Row", editorRow({"40", "3", "4", "1", "1", "2", user, "0", "100", "3041", txt, comments,
                                                "1.00", "950.00"})}}),
              "$new$\n3454\n0\n0.00\n0\n" + record + "$end$\n");
    EXPECT_EQ(db_.query("SELECT UserName || '|' || Txt || '|' || Comments FROM QZ_InvoiceBase_Line"), stored);
    EXPECT_EQ(stored, user + "|" + txt + "|" + comments);
}

// A line added in the editor takes the account of its type in the document's country group,
// as the lines of a base do; a line that books money without an account stops the booking,
// which names it.
TEST_F(InvoiceDocuments, NewLinesTakeTheirAccountAndNoneIsBookedWithout)
{
    db_.exec("INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID,"
             " CountryGroup, ListFormat) VALUES (3, 1, 'admin', 4, 1, 1, 63);");
    const FormFields save = {
        {"Code", "5"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "4"}, {"IsApplet", "1"}, {"ColumnCount", "14"},
        {"RowCount", "3"}, {"ListFormat", "63"},
        {"Row", editorRow({"-1", "1", "4", "1", "1", "2", "admin", "", "100", "", "", "added", "2", "600.5"})},
        {"Row", editorRow({"-1", "2", "5", "1", "1", "2", "admin", "", "100", "", "", "cable", "1", "-1200.75"})},
        {"Row", editorRow({"-1", "3", "13", "-1", "-1", "-1", "", "", "", "", "", "To pay", "1", "0.25"})}};
    post("admin", save);
    EXPECT_EQ(db_.query("SELECT string_agg(LineType || ':' || Conto, ',' ORDER BY LinePos) FROM QZ_Invoice_Line"),
              "4:3043,5:3053,13:1510");

    db_.exec("UPDATE QZ_Invoice_Line SET Conto = '' WHERE LineType = 5;");
    const std::string before = documents();
    EXPECT_EQ(post("admin", {{"Code", "11"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "4"}, {"IsApplet", "1"}}),
              "$new$\n$error$\nA line without an account cannot be booked: line 2 cable\n$end$\n");
    EXPECT_EQ(documents(), before);
    // The editor has no account cell: the line, saved again as it stands, takes its type's.
    const std::string material = db_.query("SELECT LineID FROM QZ_Invoice_Line WHERE LineType = 5");
    FormFields again = save;
    again.erase(again.begin() + 7, again.end());
    again[5].second = "1";
    again.emplace_back("Row", editorRow({material, "2", "5", "1", "1", "2", "admin", "", "100", "", "", "cable", "1",
                                         "-1200.75"}));
    EXPECT_FALSE(contains(post("admin", again), "$error$"));
    EXPECT_EQ(db_.query("SELECT Conto FROM QZ_Invoice_Line WHERE LineType = 5"), "3053");
    EXPECT_EQ(post("admin", {{"Code", "11"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "4"}, {"IsApplet", "1"}}),
              "$new$\n$end$\n");
    EXPECT_EQ(env_.sqlLog(), "");
}

// Booking and saving the lines of one invoice at the same moment, again and again: each waits
// for the other at the invoice's head, so neither fails on a deadlock; a save that comes after
// the booking is refused.
TEST_F(InvoiceDocuments, BookingBesideSavingWaitsInsteadOfDeadlocking)
{
    db_.exec("INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID,"
             " CountryGroup, ListFormat) VALUES (3, 1, 'admin', 4, 1, 0, 63);"
             "INSERT INTO QZ_Invoice_Line (LineID, InvoiceNumber, LinePos, LineType, ProjectID, Conto, Amount, Price,"
             " InvoiceStatus) VALUES (80, 3, 1, 4, 1, '3041', 1, 100, 4), (81, 3, 2, 4, 1, '3041', 1, 50, 4);");
    const FormFields book = {{"Code", "11"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "4"}, {"IsApplet", "1"}};
    const FormFields save = {
        {"Code", "5"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "4"}, {"IsApplet", "1"}, {"ColumnCount", "14"},
        {"RowCount", "2"}, {"ListFormat", "63"},
        {"Row", editorRow({"80", "1", "4", "1", "1", "2", "", "", "", "3041", "", "", "1", "100"})},
        {"Row", editorRow({"81", "2", "4", "1", "1", "2", "", "", "", "3041", "", "", "1", "50"})}};
    const std::string cookie = env_.signIn("admin");
    const std::string refusedSave = "$new$\n$error$\n" + kRefused + "\n$end$\n";
    for (int round = 0; round < 12; ++round) {
        db_.exec("UPDATE QZ_Invoice_Header SET InvoiceStatus = 4; UPDATE QZ_Invoice_Line SET InvoiceStatus = 4;");
        std::string booked, saved;
        std::thread booking([&] { booked = cgiBody(env_.post("QZ_Invoice", book, cookie).out); });
        std::thread saving([&] { saved = cgiBody(env_.post("QZ_Invoice", save, cookie).out); });
        booking.join();
        saving.join();
        EXPECT_EQ(booked, "$new$\n$end$\n") << round;
        EXPECT_TRUE((saved.starts_with("$new$\n63\n") && !contains(saved, "$error$")) || saved == refusedSave)
            << round << saved;
    }
    EXPECT_EQ(env_.sqlLog(), "");
}

// The head names the document's state in words beside its image, in the user's language:
// what the state alone does not tell too (a base on an invoice, a cancelled document, also
// one in a journal).
TEST_F(InvoiceDocuments, TheHeadNamesTheStateInWords)
{
    struct Case {
        bool base;
        int status;
        const char* mark;  // the base's InvoiceNumber, or the invoice's JournalNumber
        int cancelled;     // the invoice's mark
        const char* english;
        const char* swedish;  // Windows-1252
    };
    const Case cases[] = {
        {true, 1, "0", 0, "Open", "\xD6ppet"},
        {true, 2, "0", 0, "Approved", "Godk\xE4nt"},
        {true, 2, "4", 0, "Invoiced", "Fakturerat"},
        {true, 2, "-1", 0, "Cancelled", "Makulerat"},
        {false, 3, "NULL", 0, "Open", "\xD6ppen"},
        {false, 4, "NULL", 0, "Approved", "Godk\xE4nd"},
        {false, 5, "NULL", 0, "Booked", "Bokf\xF6rd"},
        {false, 6, "7", 0, "In a journal", "Journalf\xF6rd"},
        {false, 5, "-1", 1, "Cancelled", "Makulerad"},
        {false, 6, "7", 1, "Cancelled", "Makulerad"},
    };
    for (const Case& c : cases) {
        db_.exec("DELETE FROM QZ_InvoiceBase_Header; DELETE FROM QZ_Invoice_Header;");
        const std::string status = std::to_string(c.status);
        if (c.base)
            db_.exec("INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus,"
                     " ProjectID, InvoiceNumber) VALUES (1, 1, 'admin', " + status + ", 1, " + c.mark + ");");
        else
            db_.exec("INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID,"
                     " JournalNumber, Cancelled) VALUES (1, 1, 'admin', " + status + ", 1, " + c.mark + ", " +
                     std::to_string(c.cancelled) + ");");
        const std::string image = std::string("<img src=\"../images/") +
                                  (c.status == 1 || c.status == 3 ? "checkbox_partly_checked.gif" : "checkbox_checked.gif") +
                                  "\">";
        for (const auto& [language, word] : {std::pair{"UK", c.english}, std::pair{"SE", c.swedish}}) {
            const std::string head =
                cgiBody(env_.get("QZ_Invoice", "Code=3&Template=Invoice_Head.htm&InvoiceNumber=1&InvoiceStatus=" + status +
                                                   "&Language=" + language,
                                 env_.signIn("admin")).out);
            EXPECT_TRUE(contains(head, "<span id=\"status\" data-status=\"" + status + "\">" + image +
                                           "</span> <span id=\"statusText\">" + word + "</span>"))
                << c.english << " " << language << "\n" << head;
        }
    }
}

TEST_F(InvoiceDocuments, ListsShowEachRoleItsOwn)
{
    db_.exec(kWaitingBases);
    db_.exec("INSERT INTO QZ_Customers (CustomerID, Company, CountryGroup) VALUES (2, 'Another <Co>', 0);"
             "INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, NumberPrefix, CustomerID, CreatedBy, InvoiceStatus,"
             " ProjectID, RegDate, InvoiceTotal) VALUES (11, 'U', 1, 'leader', 1, 1, '2024-04-01', 1000),"
             " (12, 'U', 2, 'admin', 1, 2, '2024-04-02', 5);"
             "UPDATE QZ_InvoiceBase_Header SET RegDate = '2024-03-31' WHERE InvoiceBaseNumber IN (5, 6, 7);"
             "INSERT INTO QZ_Invoice_Header (InvoiceNumber, NumberPrefix, CustomerID, CreatedBy, InvoiceStatus, RegDate,"
             " Comments, InvoiceTotal) VALUES (2, 'F', 1, 'admin', 3, '2024-04-03', 'first', 100000), (3, 'F', 1, 'admin', 5,"
             " '2024-04-04', '', 0);");
    const std::string adminBases = post("admin", {{"Template", "Invoice_Bases.htm"}});
    EXPECT_TRUE(contains(adminBases,
                         "<tr class=\"listLine1\"><td valign='top'><a href='javascript:void(0)' onClick=\"return "
                         "getBase(11,1,1,'Web shop for Exempelkunden')\">U11</a></td>" + stateCell(false, "Open") +
                         "<td valign='top' nowrap>2024-04-01"
                         "</td><td valign='top'>Exempelkunden AB</td><td valign='top'>Web shop for Exempelkunden &nbsp;"
                         "</td><td valign='top' align='right' nowrap>1 000.00</td></tr>\n"
                         "<tr class=\"listLine2\"><td valign='top'><a href='javascript:void(0)' onClick=\"return "
                         "getBase(12,1,2,'Support')\">U12</a>"))
        << adminBases;
    const std::string leaderBases = post("leader", {{"Template", "Invoice_Bases.htm"}});
    EXPECT_TRUE(contains(leaderBases, "U11")) << leaderBases;
    EXPECT_FALSE(contains(leaderBases, "U12"));

    EXPECT_TRUE(contains(post("admin", {{"Template", "Invoice_List.htm"}}),
                         "<tr class=\"listLine1\"><td><a href='javascript:void(0)' onClick=\"return getInvoice(2,3)\">"
                         "F2</a></td>" + stateCell(false, "Open") +
                         "<td>2024-04-03</td><td>Exempelkunden AB</td><td>first &nbsp;</td><td align='right'>"
                         "100 000.00</td></tr>\n"));

    const std::string all = post("admin", {{"Template", "Invoice_Customers.htm"}, {"AllCustomers", "1"}});
    EXPECT_TRUE(contains(all, "<tr class=\"listLine2\"><td colspan='4'><input type='radio' name='Cust' value='2' "
                              "onClick='setCheckboxes(this)'>Another &lt;Co&gt;</td></tr>\n"
                              "<tr class=\"listLine2\"><td colspan='4'><input type='radio' name='Cust' value='1' "
                              "onClick='setCheckboxes(this)'>Exempelkunden AB</td></tr>\n"
                              "<tr class=\"listLine1\"><td>&nbsp;</td><td><input type='checkbox' name='1' value='5' "
                              "onClick='checkBox(this)'>U5&nbsp;&nbsp;2024-03-31</td><td>Web shop for Exempelkunden</td>"
                              "<td align='right'>275.00</td></tr>\n"
                              "<tr class=\"listLine1\"><td>&nbsp;</td><td><input type='checkbox' name='1' value='6' "))
        << all;
    EXPECT_FALSE(contains(post("admin", {{"Template", "Invoice_Customers.htm"}}), "value='2'"));

    // A project leader sees none of the invoice lists; a member no list at all.
    for (const char* page : {"Invoice_List.htm", "Invoice_Customers.htm", "Invoice_Journal.htm"}) {
        const std::string leaders = post("leader", {{"Template", page}});
        EXPECT_FALSE(contains(leaders, "<tr class=") || contains(leaders, "checkbox")) << page << leaders;
    }
    EXPECT_FALSE(contains(post("member", {{"Template", "Invoice_Bases.htm"}}), "U11"));

    // Approved bases still waiting, and the booked invoices, lead to their heads too: there
    // they are cancelled, and an invoice's payment is registered.
    EXPECT_TRUE(contains(adminBases, "onClick=\"return getBase(7,2,2,'Support')\">U7</a>")) << adminBases;
    EXPECT_TRUE(contains(leaderBases, "onClick=\"return getBase(5,2,1,'Web shop for Exempelkunden')\">U5</a>"));
    EXPECT_FALSE(contains(leaderBases, "U7"));
    EXPECT_TRUE(contains(post("admin", {{"Template", "Invoice_List.htm"}}),
                         "onClick=\"return getInvoice(3,5)\">F3</a>"));
    const std::string head = env_.get("QZ_Invoice", "Code=3&Template=Invoice_Head.htm&InvoiceNumber=3&InvoiceStatus=5",
                                      env_.signIn("admin")).out;
    EXPECT_TRUE(contains(head, "id=\"cancelButton\"") && contains(head, "name=\"Payment\"")) << head;
}

// The page's two invoice tables come from one reading of the heads: each holds only its own
// states, in prefix and number order, its rows' classes alternating from its own first row.
TEST_F(InvoiceDocuments, InvoiceListsKeepOpenAndBookedApart)
{
    db_.exec("INSERT INTO QZ_Invoice_Header (InvoiceNumber, NumberPrefix, CustomerID, CreatedBy, InvoiceStatus, RegDate,"
             " InvoiceTotal) VALUES (21, 'F', 1, 'admin', 3, '2024-04-01', 0), (22, 'F', 1, 'admin', 5, '2024-04-01', 0),"
             " (23, 'F', 1, 'admin', 4, '2024-04-01', 0), (24, 'F', 1, 'admin', 6, '2024-04-01', 0),"
             " (25, 'F', 1, 'admin', 7, '2024-04-01', 0), (26, 'A', 1, 'admin', 3, '2024-04-01', 0)");
    const std::string page = post("admin", {{"Template", "Invoice_List.htm"}});
    const std::size_t split = page.find("id=\"closedInvoices\"");
    ASSERT_NE(split, std::string::npos) << page;
    // "class:number,state" of each row, in the order printed.
    auto rows = [](const std::string& html) {
        static const std::regex row("listLine([12])\"><td><a [^>]*getInvoice\\((\\d+),(\\d+)\\)");
        std::string seen;
        for (std::sregex_iterator it(html.begin(), html.end(), row), end; it != end; ++it)
            seen += (*it)[1].str() + ":" + (*it)[2].str() + "," + (*it)[3].str() + " ";
        return seen;
    };
    EXPECT_EQ(rows(page.substr(0, split)), "1:26,3 2:21,3 1:23,4 ") << page;
    EXPECT_EQ(rows(page.substr(split)), "1:22,5 2:24,6 1:25,7 ") << page;
}

TEST_F(InvoiceDocuments, TotalAndBookingCountEachLineInWholeOre)
{
    // A quarter hour x 975.50 is 243.875: the line counts 243.88, so the total matches the
    // receivable that the editor stored, and an exact payment leaves nothing open.
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, CustomerID, RealPrice)"
             " VALUES (2, 'Support', 'admin', 1, 0);"
             "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, CreatedBy, InvoiceStatus, ListFormat, VATPercent)"
             " VALUES (3, 1, 'admin', 3, 63, 25);"
             "INSERT INTO QZ_Invoice_Line (LineID, InvoiceNumber, LinePos, LineType, ProjectID, Amount, Price,"
             " InvoiceStatus, Conto) VALUES (60, 3, 1, 4, 2, 0.25, 975.50, 3, '3041'), (61, 3, 2, 11, -1, 1, 60.97, 3, '2611'),"
             " (62, 3, 3, 12, -1, 1, 0.15, 3, '3740'), (63, 3, 4, 13, -1, 1, 305, 3, '1510');");
    std::string row;
    for (const char* cell : {"60", "1", "4", "2", "1", "2", "leader", "", "", "3041", "t", "c", "0.25", "975.50"})
        row += std::string(row.empty() ? "" : "\t") + "#" + cell;
    const std::string saved = post("admin", {{"Code", "5"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "3"}, {"IsApplet", "1"},
                                             {"ColumnCount", "14"}, {"RowCount", "1"}, {"ListFormat", "63"}, {"Row", row}});
    EXPECT_FALSE(contains(saved, "$error$")) << saved;
    EXPECT_EQ(db_.query("SELECT InvoiceTotal FROM QZ_Invoice_Header WHERE InvoiceNumber = 3"), "305");

    db_.exec("UPDATE QZ_Invoice_Header SET InvoiceStatus = 4; UPDATE QZ_Invoice_Line SET InvoiceStatus = 4;");
    EXPECT_EQ(post("admin", {{"Code", "11"}, {"InvoiceNumber", "3"}, {"InvoiceStatus", "4"}}), "$new$\n$end$\n");
    EXPECT_EQ(db_.query("SELECT RealPrice FROM QZ_Project WHERE ProjectID = 2"), "243.88");
}

} // namespace
