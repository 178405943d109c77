#include "money/invoicenumbers.h"

#include "dialect.h"
#include "request/login.h"
#include "records/statements.h"

namespace {

struct CounterColumns {
    std::string_view counter;
    std::string_view prefix;
};

CounterColumns columnsOf(NumberCounter counter)
{
    switch (counter) {
    case NumberCounter::Base: return {"LastBaseNumber", "BasePrefix"};
    case NumberCounter::Invoice: return {"LastInvoiceNumber", "InvoicePrefix"};
    case NumberCounter::Journal: break;
    }
    return {"LastJournalNumber", "JournalPrefix"};
}

SqlPiece counterColumn(std::string_view name)
{
    return ident(name, {"LastBaseNumber", "LastInvoiceNumber", "LastJournalNumber"});
}

SqlPiece prefixColumn(std::string_view name) { return ident(name, {"BasePrefix", "InvoicePrefix", "JournalPrefix"}); }

constexpr Column<TakenNumber> kTakenColumns[] = {
    {&TakenNumber::number},          {&TakenNumber::NumberPrefix, kNumberPrefixWidth},
    {&TakenNumber::PaymentTerms},    {&TakenNumber::VATPercent},
    {&TakenNumber::DeliveryTerms, kInvoiceTermsTextWidth}, {&TakenNumber::ShipVia, kInvoiceTermsTextWidth},
    {&TakenNumber::OverdueInterest},
};

SqlBuilder increment(const CounterColumns& c)
{
    SqlBuilder sql;
    sql << "UPDATE QZ_InvoiceInfo SET " << counterColumn(c.counter) << " = COALESCE(" << counterColumn(c.counter)
        << ", 0) + 1";
    return sql;
}

SqlBuilder readBack(const CounterColumns& c)
{
    SqlBuilder sql;
    sql << counterColumn(c.counter) << ", " << prefixColumn(c.prefix)
        << ", PaymentTerms, VATPercent, DeliveryTerms, ShipVia, OverdueInterest";
    return sql;
}

} // namespace

std::optional<TakenNumber> takeNextNumber(NumberCounter counter)
{
    const CounterColumns c = columnsOf(counter);
    TakenNumber taken;
    if (sqlDialect(dbmsName) == SqlDialect::PostgreSQL) {
        // One statement: the row lock of the update orders concurrent takers, and each reads
        // back the value its own update wrote.
        SqlBuilder sql;
        sql << increment(c) << " RETURNING " << readBack(c);
        if (readRow(sql, kTakenColumns, taken) != 0) return std::nullopt;
        return taken;
    }
    // Elsewhere the update's lock holds until the commit, so the read sees this request's
    // own number.
    const int rc = inTransaction<int>(0, 1, [&] {
        if (runChange(increment(c)) != 0) return 1;
        SqlBuilder sql;
        sql << "SELECT " << readBack(c) << " FROM QZ_InvoiceInfo";
        return readRow(sql, kTakenColumns, taken) == 0 ? 0 : 1;
    });
    if (rc != 0) return std::nullopt;
    return taken;
}
