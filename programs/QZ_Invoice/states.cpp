// QZ_Invoice: a document's head, and the moves between its states that the pages make.
#include "invoice.h"

namespace {

inline constexpr std::size_t kHeadDateWidth = 31;
inline constexpr std::size_t kHeadDateLength = 10;
inline constexpr std::size_t kPaymentDateWidth = 31;  // as the payment form keeps it

constexpr Column<InvoiceHeader> kHeaderColumns[] = {
    {&InvoiceHeader::CustomerID},
    {&InvoiceHeader::InvoiceStatus},
    {&InvoiceHeader::Company, kCompanyWidth + 1},
    {&InvoiceHeader::VATPercent},
    {&InvoiceHeader::PaymentTerms},
    {&InvoiceHeader::RegDate, kHeadDateWidth},
    {&InvoiceHeader::NumberPrefix, kNumberPrefixWidth},
    {&InvoiceHeader::LastPaymentDate, kHeadDateWidth},
    {&InvoiceHeader::DeliveryTerms, kHeadTextWidth},
    {&InvoiceHeader::ShipVia, kHeadTextWidth},
    {&InvoiceHeader::Address, kHeadTextWidth},
    {&InvoiceHeader::City, kHeadShortTextWidth},
    {&InvoiceHeader::Country, kHeadShortTextWidth},
    {&InvoiceHeader::Comments, kHeadCommentsWidth},
    {&InvoiceHeader::YourReference, kHeadTextWidth},
    {&InvoiceHeader::OurReference, kHeadTextWidth},
    {&InvoiceHeader::Zipcode, kHeadShortTextWidth},
    {&InvoiceHeader::YourOrderNumber, kHeadShortTextWidth},
    {&InvoiceHeader::CreatedBy, kUserNameWidth},
    {&InvoiceHeader::OverdueInterest},
    {&InvoiceHeader::ProjectID},
    {&InvoiceHeader::PriceType},
    {&InvoiceHeader::ListFormat},
    {&InvoiceHeader::CountryGroup},
    {&InvoiceHeader::LanguageID, kLanguageIDWidth10},
    {&InvoiceHeader::InvoiceTotal},
    {&InvoiceHeader::number},
    {&InvoiceHeader::paid},
    {&InvoiceHeader::PaymentTotal},
    {&InvoiceHeader::PaymentDate, kPaymentDateWidth},
    {&InvoiceHeader::invoiced},
    {&InvoiceHeader::cancelled},
};

struct Move {
    TableWord word;
    int from;
    int to;
};

// The moves the pages make: approve and reopen a base or an invoice.
constexpr Move kMoves[] = {
    {TableWord::InvoiceBase, kStatusOpenBase, kStatusApprovedBase},
    {TableWord::InvoiceBase, kStatusApprovedBase, kStatusOpenBase},
    {TableWord::Invoice, kStatusOpenInvoice, kStatusApprovedInvoice},
    {TableWord::Invoice, kStatusApprovedInvoice, kStatusOpenInvoice},
};

std::optional<int> storedStatus()
{
    SqlBuilder sql;
    sql << "SELECT InvoiceStatus FROM " << headTable(tableWord) << " WHERE " << numberColumn(tableWord) << " = "
        << num(request.InvoiceNumber);
    return readInt(sql);
}

// 0 moved; 1 refused (the head is no longer where the page saw it); -1 failed (reported).
int moveDocument(const Move& m)
{
    const int n = request.InvoiceNumber;
    SqlBuilder head;
    head << "UPDATE " << headTable(m.word) << " SET InvoiceStatus = " << num(m.to) << " WHERE "
         << numberColumn(m.word) << " = " << num(n) << " AND InvoiceStatus = " << num(m.from);
    // A base on an invoice (or a cancelled one) is no longer the base's own to reopen.
    if (m.word == TableWord::InvoiceBase) head << " AND (InvoiceNumber = 0 OR InvoiceNumber IS NULL)";
    DbStatement st(head);
    const int rc = st.execute();
    if (rc == -1) {
        logSqlError(st);
        showInvoiceSqlError(head.str());
        return -1;
    }
    if (rc == 100) return 1;
    SqlBuilder lines;
    lines << "UPDATE " << lineTable(m.word) << " SET InvoiceStatus = " << num(m.to) << " WHERE "
          << numberColumn(m.word) << " = " << num(n) << " AND InvoiceStatus = " << num(m.from);
    if (!runInvoiceStatement(lines)) return -1;
    // Only the rows that still carry the document's state: rows gone on to an invoice stay.
    for (const SqlLiteral table : {SqlLiteral("UPDATE TIME_TimeTable"), SqlLiteral("UPDATE TIME_Extra")}) {
        SqlBuilder rows(table);
        rows << " SET InvoiceStatus = " << num(m.to) << " WHERE " << numberColumn(m.word) << " = " << num(n)
             << " AND InvoiceStatus = " << num(m.from);
        if (!runInvoiceStatement(rows)) return -1;
    }
    return 0;
}

} // namespace

int readInvoiceHeader(const SqlBuilder& number, bool report)
{
    const SqlPiece column = numberColumn(tableWord);
    SqlBuilder sql;
    sql << "SELECT h.CustomerID, h.InvoiceStatus, c.Company, h.VATPercent, h.PaymentTerms, h.RegDate, h.NumberPrefix,"
           " h.LastPaymentDate, h.DeliveryTerms, h.ShipVia, h.Address, h.City, h.Country, h.Comments,"
           " h.YourReference, h.OurReference, h.Zipcode, h.YourOrderNumber, h.CreatedBy, h.OverdueInterest,"
           " h.ProjectID, h.PriceType, h.ListFormat, h.CountryGroup, h.LanguageID, h.InvoiceTotal, h."
        << column << ", "
        << (tableWord == TableWord::Invoice
                ? SqlLiteral("CASE WHEN h.PaymentTotal <> 0 OR COALESCE(h.PaymentDate, '') <> '' THEN 1 ELSE 0 END,"
                             " h.PaymentTotal, h.PaymentDate, 0, h.Cancelled")
                : SqlLiteral("0, 0, '', CASE WHEN h.InvoiceNumber > 0 THEN 1 ELSE 0 END,"
                             " CASE WHEN h.InvoiceNumber = -1 THEN 1 ELSE 0 END"))
        << " FROM QZ_Customers c, " << headTable(tableWord) << " h WHERE h." << column << " = " << number
        << " AND c.CustomerID = h.CustomerID";
    InvoiceHeader head;
    const int rc = readRow(sql, kHeaderColumns, head);
    if (report && rc == 100) reportInvoiceSqlError(sql.str());
    if (report && rc == -1) showInvoiceSqlError(sql.str());
    if (rc != 0) return rc;
    if (head.RegDate.size() > kHeadDateLength) head.RegDate.resize(kHeadDateLength);
    if (head.LastPaymentDate.size() > kHeadDateLength) head.LastPaymentDate.resize(kHeadDateLength);
    invoiceHeader = std::move(head);
    request.InvoiceNumber = invoiceHeader.number;
    request.InvoiceStatus = invoiceHeader.InvoiceStatus;
    // The pages and the editor go on with the document's own customer.
    request.Customer = invoiceHeader.CustomerID;
    return 0;
}

int loadInvoiceHeader()
{
    SqlBuilder number;
    number << num(request.InvoiceNumber);
    return readInvoiceHeader(number, true) == 0 ? 0 : 1;
}

// Codes 6 and 7: the head first, on the condition that it is still in the state the move
// starts from, so that a double post moves once; then its lines and registrations, all in
// one transaction.
void changeInvoiceStatus()
{
    const std::optional<int> from = storedStatus();
    const Move* move = nullptr;
    if (from)
        for (const Move& m : kMoves)
            if (m.word == tableWord && m.from == *from && m.to == request.StatusNew) move = &m;
    if (!move) {
        refuseInvoiceRequest();
        return;
    }
    const int rc = inTransaction<int>(0, -1, [&] { return moveDocument(*move); });
    if (rc == 1) refuseInvoiceRequest();
    else if (rc == 0) request.InvoiceStatus = move->to;
}
