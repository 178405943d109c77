#pragma once
// QZ_InvoiceJournal: the bookkeeping views of journalled invoices (printable pages written
// directly, no template) and the accounting export Fakt.si. ListType chooses the view.
// Administrators only: the books are the company's.
#include "request/QZ_Global.h"
#include "records/rowblocks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kJournalTextKey = "QZ_InvoiceList";
inline constexpr std::uint32_t kTextRefused = 40012;  // shared: not allowed or not valid

inline constexpr int kStatusJournal = 6;
inline constexpr int kLineReceivable = 13;

// Request texts keep at most width - 1 characters.
inline constexpr std::size_t kContoFieldWidth = 31;
inline constexpr std::size_t kResultUnitFieldWidth = 9;
inline constexpr std::size_t kResultNameFieldWidth = 101;
inline constexpr std::size_t kPayDateFieldWidth = 31;

// Widths of what the views and the export read (the end of text included).
inline constexpr std::size_t kPrefixWidth = 15;
inline constexpr std::size_t kDateWidth = 31;
inline constexpr std::size_t kCompanyWidth = 101;
inline constexpr std::size_t kCommentsWidth = 255;
inline constexpr std::size_t kListResultUnitWidth = 9;
inline constexpr std::size_t kContoWidth = 31;
inline constexpr std::size_t kTxtWidth = 64;
inline constexpr std::size_t kListDateLength = 10;
inline constexpr std::size_t kListCommentLength = 50;
inline constexpr std::size_t kListCompanyLength = 40;

struct JournalRequest {
    int ListType = 0;
    int FromJournal = 0, ToJournal = 0;
    int FromInvoice = 0, ToInvoice = 0;
    int Summarized = 0;
    std::string FromConto, ToConto, ResultUnit, ResultName, PayDate;
};

extern JournalRequest request;
extern DateParts today;

int invoiceJournalMain();
void invoiceJournalDispatch();

// ---- page pieces (page.cpp) ----
void printListHead(PageOutput& out);
// The company line, today, the title and the subtitle (both already escaped). False when the
// company could not be read: the failure row stands in its place.
bool printTitleBlock(PageOutput& out, const std::string& title, const std::string& subtitle);
void printListFoot(PageOutput& out);
// "<tr><td>SQL-error: %s</td></tr>" with the statement; nothing is logged.
void printFailureRow(PageOutput& out, const SqlBuilder& sql);
// The head, one row with the text and the foot: the answer to a request that may not run.
void printRefusalPage(PageOutput& out, std::uint32_t textId);
// "<td><b><u>%s</u></b></td>" and the like read better with the text's number beside them.
std::string word(std::uint32_t id);
std::string cutText(std::string text, std::size_t length);

// Hands each of the statement's rows to `use` as it is fetched, a block at a time, so that a
// long list is never held whole; false when the statement failed (the caller prints the
// failure row: these pages answer failures in the page, not in the SQL error log).
template <class Row, std::size_t N, class Use>
bool forEachListRow(const SqlBuilder& sql, const Column<Row> (&columns)[N], Use&& use)
{
    return forEachRowInBlocks(sql, columns, use, false);
}

// The statement's rows, or nothing when it failed (as forEachListRow).
template <class Row, std::size_t N>
std::optional<std::vector<Row>> readListRows(const SqlBuilder& sql, const Column<Row> (&columns)[N])
{
    std::vector<Row> rows;
    if (!forEachListRow(sql, columns, [&rows](Row& row) { rows.push_back(std::move(row)); })) return std::nullopt;
    return rows;
}

// ---- views (views.cpp) ----
void printJournalView(PageOutput& out);
void printInvoicesView(PageOutput& out);
void printAccountsView(PageOutput& out);
void printResultUnitsView(PageOutput& out);
void printDuePaymentsView(PageOutput& out);
void printCustomerLedgerView(PageOutput& out);

// ---- the export (export.cpp) ----
void writeSieJournalVoucher(PageOutput& out);
void writeSieInvoiceVouchers(PageOutput& out);

// The line list of the journal and invoice views (lines.cpp). False when its statement
// failed (the failure row is printed).
bool printJournalList(PageOutput& out, bool withInvoices, bool summarizing);
