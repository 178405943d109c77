// QZ_TableView: a project's customer, the journalled invoices and the approved bases
// (Codes 7 to 9).
#include "tableview.h"

namespace {

inline constexpr std::size_t kPrefixWidth = 15;   // 14 characters
inline constexpr std::size_t kCompanyWidth = 101;  // 100 characters
inline constexpr std::size_t kTitleWidth = 101;    // 100 characters

struct JournalInvoice {
    int JournalNumber = 0;
    std::string NumberPrefix;
    int InvoiceNumber = 0;
    SQL_DATE_STRUCT RegDate{};
    std::string Company;
    double InvoiceTotal = 0;
    double PaymentTotal = 0;
};

constexpr Column<JournalInvoice> kJournalColumns[] = {
    {&JournalInvoice::JournalNumber}, {&JournalInvoice::NumberPrefix, kPrefixWidth},
    {&JournalInvoice::InvoiceNumber}, {&JournalInvoice::RegDate},
    {&JournalInvoice::Company, kCompanyWidth}, {&JournalInvoice::InvoiceTotal},
    {&JournalInvoice::PaymentTotal},
};

struct ApprovedBase {
    std::string NumberPrefix;
    int InvoiceBaseNumber = 0;
    SQL_DATE_STRUCT RegDate{};
    std::string Company;
    int ProjectID = 0;
    std::string Project_Title;
    int InvoiceNumber = 0;
};

constexpr Column<ApprovedBase> kBaseColumns[] = {
    {&ApprovedBase::NumberPrefix, kPrefixWidth}, {&ApprovedBase::InvoiceBaseNumber},
    {&ApprovedBase::RegDate}, {&ApprovedBase::Company, kCompanyWidth},
    {&ApprovedBase::ProjectID}, {&ApprovedBase::Project_Title, kTitleWidth},
    {&ApprovedBase::InvoiceNumber},
};

std::string dateText(const SQL_DATE_STRUCT& d) { return formatString("%d-%02d-%02d", d.year, d.month, d.day); }

// Runs a statement of one of the head lists and reads every row; a failure is reported in
// the reply and gives nothing.
template <class Row, std::size_t N>
std::optional<std::vector<Row>> readHeads(const SqlBuilder& sql, const Column<Row> (&columns)[N], std::string& reply)
{
    std::vector<Row> rows;
    if (readRowsInto(rows, sql, columns)) return rows;
    appendReplyError(reply, "SQL-fel i fr\xE5ga = " + sql.str());
    return std::nullopt;
}

} // namespace

void printProjectCustomer(const ListRequest& r, std::string& reply)
{
    struct Customer {
        int CustomerID = 0;
    } customer;
    static constexpr Column<Customer> kColumns[] = {{&Customer::CustomerID}};
    SqlBuilder sql;
    sql << "SELECT CustomerID FROM QZ_Project WHERE ProjectID = " << num(r.project);
    // A project that does not exist has customer 0, as a project without one.
    if (readRow(sql, kColumns, customer) == -1) {
        appendReplyError(reply, "SQL-fel i fr\xE5ga = " + sql.str());
        return;
    }
    reply += kReplyOpen;
    reply += formatString("%d\n", customer.CustomerID);
    reply += kReplyClose;
}

void printJournalInvoices(const ListRequest& r, std::string& reply)
{
    const SqlBuilder sql(
        "SELECT ih.JournalNumber, ih.NumberPrefix, ih.InvoiceNumber, ih.RegDate, c.Company, ih.InvoiceTotal, "
        "ih.PaymentTotal FROM QZ_Invoice_Header ih, QZ_Customers c WHERE ih.CustomerID = c.CustomerID AND "
        "ih.InvoiceStatus = 6 ORDER BY 1,2,3,4,5,6");
    reply += kReplyOpen;
    const auto rows = readHeads(sql, kJournalColumns, reply);
    if (!rows) return;
    const std::string s(1, r.separator);
    for (const JournalInvoice& i : *rows)
        reply += formatString("%d", i.JournalNumber) + s + replyField(i.NumberPrefix) + s +
                 formatString("%d", i.InvoiceNumber) + s + dateText(i.RegDate) + s + replyField(i.Company) + s +
                 formatString("%.2f", i.InvoiceTotal) + s + formatString("%.2f\n", i.PaymentTotal);
}

void printApprovedBases(const ListRequest& r, std::string& reply)
{
    const SqlBuilder sql(
        "SELECT bh.NumberPrefix, bh.InvoiceBaseNumber, bh.RegDate, c.Company, p.ProjectID, p.Project_Title, "
        "bh.InvoiceNumber FROM QZ_Project p, QZ_InvoiceBase_Header bh, QZ_Customers c WHERE bh.ProjectID = "
        "p.ProjectID AND bh.CustomerID = c.CustomerID AND bh.InvoiceStatus = 2 ORDER BY 1,2,3,4,5,6");
    reply += kReplyOpen;
    const auto rows = readHeads(sql, kBaseColumns, reply);
    if (!rows) return;
    const std::string s(1, r.separator);
    for (const ApprovedBase& b : *rows)
        reply += replyField(b.NumberPrefix) + s + formatString("%d", b.InvoiceBaseNumber) + s + dateText(b.RegDate) + s +
                 replyField(b.Company) + s + formatString("%d", b.ProjectID) + s + replyField(b.Project_Title) + s +
                 formatString("%d\n", b.InvoiceNumber);
}
