// QZ_Invoice: what every handler shares: the table words, failure reports, accounts.
#include "invoice.h"
#include "request/textreply.h"

std::string contoTable[kCountryGroups][kContoRows];

SqlPiece headTable(TableWord w)
{
    return ident(w == TableWord::InvoiceBase ? "QZ_InvoiceBase_Header" : "QZ_Invoice_Header",
                 {"QZ_InvoiceBase_Header", "QZ_Invoice_Header"});
}

SqlPiece lineTable(TableWord w)
{
    return ident(w == TableWord::InvoiceBase ? "QZ_InvoiceBase_Line" : "QZ_Invoice_Line",
                 {"QZ_InvoiceBase_Line", "QZ_Invoice_Line"});
}

SqlPiece numberColumn(TableWord w)
{
    return ident(w == TableWord::InvoiceBase ? "InvoiceBaseNumber" : "InvoiceNumber",
                 {"InvoiceBaseNumber", "InvoiceNumber"});
}

TableWord tableWordOf(int invoiceStatus)
{
    return invoiceStatus < kStatusOpenInvoice ? TableWord::InvoiceBase : TableWord::Invoice;
}

const std::string& contoOf(int countryGroup, int row)
{
    static const std::string none;
    if (countryGroup < 0 || countryGroup >= kCountryGroups || row < 0 || row >= kContoRows) return none;
    return contoTable[countryGroup][row];
}

void showInvoiceSqlError(const std::string& statement)
{
    if (isReplyCode(request.Code)) {
        // A line break inside the statement (a typed text) would end the reply's line.
        appendReplyError(replyText, "SQL-error = " + statement);
    } else {
        pageMessage = "SQL-error: " + statement;
    }
}

void tellSaved()
{
    const std::string saved = getWord(kSavedText);
    if (pageMessage.empty()) pageMessage = saved;
    else if (pageMessage.rfind(saved, 0) != 0) pageMessage = saved + " " + pageMessage;
}

void reportInvoiceSqlError(const std::string& statement, std::source_location where)
{
    showInvoiceSqlError(statement);
    logSqlError(statement, where);
}

bool runInvoiceStatement(const SqlBuilder& sql, std::source_location where)
{
    DbStatement st(sql);
    if (st.execute() != -1) return true;
    logSqlError(st, where);
    showInvoiceSqlError(sql.valid() ? sql.str() : sql.error());
    return false;
}

namespace {

std::optional<std::pair<int, bool>> billableProject;  // the project asked about, and the answer
std::optional<BaseChoices> storedChoices;

} // namespace

// The same people who may change the project (which must exist).
bool mayBillProject(int projectId)
{
    if (!billableProject || billableProject->first != projectId)
        billableProject = {projectId, mayChangeProject(projectId)};
    return billableProject->second;
}

const BaseChoices& baseChoices()
{
    if (storedChoices) return *storedChoices;
    SqlBuilder sql;
    sql << "SELECT p.PriceType, p.ResultUnit, ( SELECT c.CountryGroup FROM QZ_Customers c WHERE c.CustomerID = "
        << num(request.Customer) << " ) FROM QZ_Project p WHERE p.ProjectID = " << num(request.Project);
    static constexpr Column<BaseChoices> kColumns[] = {{&BaseChoices::PriceType},
                                                       {&BaseChoices::ResultUnit, kResultUnitFieldWidth},
                                                       {&BaseChoices::CountryGroup}};
    BaseChoices choices;  // as it is without a row, or after a failure (logged)
    readRow(sql, kColumns, choices);
    storedChoices = std::move(choices);
    return *storedChoices;
}

void forgetRequestReads()
{
    billableProject.reset();
    storedChoices.reset();
    forgetInvoiceLists();
}

bool documentExists(TableWord w, int number)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM " << headTable(w) << " WHERE " << numberColumn(w) << " = " << num(number);
    return rowExists(sql);
}

std::optional<TakenNumber> takeDocumentNumber(NumberCounter counter)
{
    std::optional<TakenNumber> taken = takeNextNumber(counter);
    // An emptied counter (-1) passes 0 on its way to the first number a document may have:
    // taken inside the document's transaction, a refusal here would give it back and stay.
    for (int tries = 0; taken && taken->number <= 0 && tries < 2; ++tries) taken = takeNextNumber(counter);
    return taken;
}
