// QZ_InvoicePrint: what the tags print, loaded once per request. A failed statement or a
// missing row is answered in the reply where it happened, and the printing goes on with what
// could be loaded.
#include "print.h"

#include "request/textreply.h"

namespace {

constexpr Column<PrintCompany> kCompanyColumns[] = {
    {&PrintCompany::CompanyName, 76}, {&PrintCompany::Address, 101},    {&PrintCompany::ZipCode, 21},
    {&PrintCompany::City, 51},        {&PrintCompany::Country, 51},     {&PrintCompany::VisitAddress, 101},
    {&PrintCompany::Phone, 26},       {&PrintCompany::Fax, 26},         {&PrintCompany::Email, 151},
    {&PrintCompany::WWWAddress, 151}, {&PrintCompany::PostGiro, 26},    {&PrintCompany::BankGiro, 26},
    {&PrintCompany::TaxNumber, 26},
};

constexpr Column<PrintProject> kProjectColumns[] = {
    {&PrintProject::ProjectID},        {&PrintProject::CustomerID},      {&PrintProject::State},
    {&PrintProject::ProjectType},      {&PrintProject::CostType},        {&PrintProject::PriceType},
    {&PrintProject::NoOfPayments},     {&PrintProject::CostPerHour},     {&PrintProject::PlannedCost},
    {&PrintProject::RealCost},         {&PrintProject::PricePerHour},    {&PrintProject::ContractPrice},
    {&PrintProject::PlannedPrice},     {&PrintProject::RealPrice},       {&PrintProject::Project_Title, 151},
    {&PrintProject::ProjectLeader_UserName, 15}, {&PrintProject::ProjectStart, 31}, {&PrintProject::ProjectEnd, 31},
    {&PrintProject::Description, 17},  {&PrintProject::DescLanguage, 11},
};

struct LeaderName {
    std::string LName, FName;
};
constexpr Column<LeaderName> kLeaderColumns[] = {{&LeaderName::LName, 51}, {&LeaderName::FName, 51}};

constexpr Column<PrintHeader> kHeaderColumns[] = {
    {&PrintHeader::Number},          {&PrintHeader::CustomerID},        {&PrintHeader::ProjectID},
    {&PrintHeader::InvoiceStatus},   {&PrintHeader::PriceType},         {&PrintHeader::ListFormat},
    {&PrintHeader::PaymentTerms},    {&PrintHeader::VAT},               {&PrintHeader::RegDate, 11},
    {&PrintHeader::CreatedBy, 15},   {&PrintHeader::NumberPrefix, 15},  {&PrintHeader::DeliveryTerms, 101},
    {&PrintHeader::ShipVia, 101},    {&PrintHeader::Comments, 255},     {&PrintHeader::OurReference, 101},
    {&PrintHeader::YourReference, 101}, {&PrintHeader::LastPaymentDate, 11}, {&PrintHeader::Address, 101},
    {&PrintHeader::Zipcode, 51},     {&PrintHeader::City, 51},          {&PrintHeader::Country, 51},
    {&PrintHeader::YourOrderNumber, 51}, {&PrintHeader::OverdueInterest},
};

// One row into `row`; false after the failure was answered in the reply. Nothing is logged:
// the print answers its failures to the component that asked.
template <class Row, std::size_t N>
bool readPrintRow(const SqlBuilder& sql, const Column<Row> (&columns)[N], Row& row, PageOutput& out)
{
    DbStatement st(sql);
    if (st.execute() != -1) {
        Row read = row;
        statements_detail::BoundRow bound{st, {}};
        statements_detail::bindColumns(bound, columns, read);
        if (st.fetch() == 0) {
            statements_detail::finishRow(bound);
            row = std::move(read);
            return true;
        }
    }
    printInvoiceSqlRow(sql.valid() ? sql.str() : sql.error(), out);
    return false;
}

constexpr Column<PrintLine> kLineColumns[] = {
    {&PrintLine::LineID},   {&PrintLine::LinePos},        {&PrintLine::LineType},     {&PrintLine::ProjectID},
    {&PrintLine::PhaseID},  {&PrintLine::PartID},         {&PrintLine::UserName, 16}, {&PrintLine::VATcode},
    {&PrintLine::ResultUnit, 9}, {&PrintLine::Conto, 15}, {&PrintLine::Txt, 64},      {&PrintLine::Comments, 262},
    {&PrintLine::Amount},   {&PrintLine::Price},
};

} // namespace

bool loadPrintLines(std::vector<PrintLine>& lines, PageOutput& out)
{
    const bool base = request.InvoiceStatus < kStatusOpenInvoice;
    SqlBuilder sql("SELECT LineID, LinePos, LineType, ProjectID, PhaseID, PartID, UserName, VATcode, ResultUnit, Conto,"
                   " Txt, Comments, Amount, Price FROM ");
    if (base)
        sql << "QZ_InvoiceBase_Line WHERE InvoiceBaseNumber = ";
    else
        sql << "QZ_Invoice_Line WHERE InvoiceNumber = ";
    sql << num(print.header.Number) << " ORDER BY LinePos, LineID";
    DbStatement st(sql);
    if (st.execute() != -1) {
        PrintLine line;
        statements_detail::BoundRow bound{st, {}};
        statements_detail::bindColumns(bound, kLineColumns, line);
        int rc = 0;
        while ((rc = st.fetch()) == 0) {
            statements_detail::finishRow(bound);
            lines.push_back(line);
            line = PrintLine{};
        }
        if (rc != -1) return true;
    }
    printInvoiceSqlRow(sql.valid() ? sql.str() : sql.error(), out);
    return false;
}

void printInvoiceSqlRow(const std::string& statement, PageOutput& out)
{
    out.write("$error$\nSQL-fel i fr\xE5ga = ");
    out.write(replyField(statement));
    out.write("\n");
}

void loadPrintCompany(PageOutput& out)
{
    readPrintRow(SqlBuilder("SELECT CompanyName, Address, ZipCode, City, Country, VisitAddress, Phone, Fax, Email,"
                            " WWWAddress, PostGiro, BankGiro, TaxNumber FROM QZ_CompanyInfo"),
                 kCompanyColumns, print.company, out);
}

void loadLeaderName(const std::string& userName, PageOutput& out)
{
    SqlBuilder sql("SELECT User_LName, User_FName FROM vw_VOR_QZ_Users WHERE UserName = ");
    sql << text(userName);
    LeaderName name;
    if (readPrintRow(sql, kLeaderColumns, name, out)) print.leaderName = name.LName + ", " + name.FName;
}

void loadPrintCustomer(int customerId, PageOutput& out)
{
    std::string message;
    if (loadCustomerRow(customerId, print.customer, message)) return;
    constexpr std::string_view kLead = "SQL-error: ";
    printInvoiceSqlRow(message.starts_with(kLead) ? message.substr(kLead.size()) : message, out);
}

void loadPrintProject(PageOutput& out)
{
    SqlBuilder sql("SELECT ProjectID, CustomerID, State, ProjectType, CostType, PriceType, NoOfPayments, CostPerHour,"
                   " PlannedCost, RealCost, PricePerHour, ContractPrice, PlannedPrice, RealPrice, Project_Title,"
                   " ProjectLeader_UserName, ProjectStart, ProjectEnd, Description, DescLanguage FROM QZ_Project"
                   " WHERE ProjectID = ");
    sql << num(request.ProjectID);
    if (!readPrintRow(sql, kProjectColumns, print.project, out)) return;
    loadLeaderName(print.project.ProjectLeader_UserName, out);
    loadPrintCustomer(print.project.CustomerID, out);
}

void loadPrintHeader(PageOutput& out)
{
    const bool base = request.InvoiceStatus < kStatusOpenInvoice;
    SqlBuilder sql;
    if (base)
        sql << "SELECT InvoiceBaseNumber";
    else
        sql << "SELECT InvoiceNumber";
    sql << ", CustomerID, ProjectID, InvoiceStatus, PriceType, ListFormat, PaymentTerms, VAT, RegDate, CreatedBy,"
           " NumberPrefix, DeliveryTerms, ShipVia, Comments, OurReference, YourReference, LastPaymentDate, Address,"
           " Zipcode, City, Country, YourOrderNumber, OverdueInterest FROM ";
    if (base)
        sql << "QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = ";
    else
        sql << "QZ_Invoice_Header WHERE InvoiceNumber = ";
    sql << num(request.InvoiceNumber) << " AND InvoiceStatus = " << num(request.InvoiceStatus);
    if (!readPrintRow(sql, kHeaderColumns, print.header, out)) return;
    print.documentLoaded = true;
    print.documentTitle = getWord(print.header.InvoiceStatus < kStatusOpenInvoice ? kTextBaseTitle : kTextInvoiceTitle);
}
