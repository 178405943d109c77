#pragma once
// QZ_InvoicePrint: a table that a client-side component prepared (the line editor's lines, or
// any tabular report) printed through a head template and a body template per page, inside
// the plain-text reply frame. Every request prints; the program writes nothing.
#include "request/QZ_Global.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kPrintTextKey = "QZ_Print_Template";
inline constexpr std::uint32_t kTextRefused = 40012;   // shared: not allowed
inline constexpr std::uint32_t kTextMissing = 18;      // no leader, customer or project
inline constexpr std::uint32_t kTextBaseTitle = 23;
inline constexpr std::uint32_t kTextInvoiceTitle = 24;
inline constexpr std::uint32_t kTextTooLong = 28;     // more pages than a print holds
inline constexpr int kStatusOpenInvoice = 3;
inline constexpr int kDefaultRowsPerPage = 20;
// What one request prints is bounded, so that no request streams without end: a page holds
// at most kMaxRowsPerPage rows (a larger size is taken as that), a print at most
// kMaxPrintPages pages (more are refused with a message) and kMaxPrintColumns columns.
inline constexpr int kMaxRowsPerPage = 200;
inline constexpr int kMaxPrintPages = 100;
inline constexpr int kMaxPrintColumns = 64;

// Line records of the line editor (IsInvoice 1): the cells a customer reads are the texts,
// the amount, the price and the line's value, which the print adds as cell 14. The other
// cells (ids, login name, VAT code, result unit, account) are never printed.
inline constexpr int kLineTypeCell = 2;
inline constexpr int kFirstCustomerCell = 10;
inline constexpr int kLineTextCell = 11;
inline constexpr int kLineAmountCell = 12;
inline constexpr int kLinePriceCell = 13;
inline constexpr int kLineValueCell = 14;
inline constexpr int kInvoiceCells = 15;

inline constexpr std::size_t kLanguageFieldWidth = 10;
inline constexpr std::size_t kLeaderFieldWidth = 15;
inline constexpr std::size_t kTemplateFieldWidth = 50;
inline constexpr std::size_t kDateFieldWidth = 30;
// A posted row: at most 499 characters.
inline constexpr std::size_t kPrintRowLength = 499;

struct PrintRequest {
    int ProjectID = -1, CustomerID = -1, InvoiceNumber = -1, InvoiceStatus = 0;
    int InnerBorder = 0, InnerCellspacing = 0, InnerCellpadding = 0;
    int OuterBorder = 0, OuterCellspacing = 0, OuterCellpadding = 0;
    int OuterWidth = 640, OuterHeight = 800;
    int RowsPerPage = kDefaultRowsPerPage, FillPage = 0, IsInvoice = 0;
    int PageCount = 0, RowCount = 0, ColumnCount = 0;
    std::string ProjectLeader, TemplateHead, TemplateBody, DateFrom, DateTo;
    std::vector<std::string> Row, Width, Align, PageRows;
};

struct PrintCompany {
    std::string CompanyName, Address, ZipCode, City, Country, VisitAddress, Phone, Fax, Email, WWWAddress, PostGiro,
        BankGiro, TaxNumber;
};

struct PrintProject {
    int ProjectID = 0, CustomerID = 0, State = 0, ProjectType = 0, CostType = 0, PriceType = 0, NoOfPayments = 0;
    double CostPerHour = 0, PlannedCost = 0, RealCost = 0, PricePerHour = 0, ContractPrice = 0, PlannedPrice = 0,
           RealPrice = 0;
    std::string Project_Title, ProjectLeader_UserName, ProjectStart, ProjectEnd, Description, DescLanguage;
};

struct PrintHeader {
    int Number = 0, CustomerID = 0, ProjectID = 0, InvoiceStatus = 0, PriceType = 0, ListFormat = 0,
        PaymentTerms = 0;
    double VAT = 0;  // printed as a whole number
    std::string RegDate, CreatedBy, NumberPrefix, DeliveryTerms, ShipVia, Comments, OurReference, YourReference,
        LastPaymentDate, Address, Zipcode, City, Country, YourOrderNumber;
    double OverdueInterest = 0;
};

// One cell of the printed table: its flags (1 bold, 2 italic, 4 underline) and its text.
struct Cell {
    int flags = 0;
    std::string text;
};
using PrintRow = std::vector<Cell>;

// A stored line of the printed document.
struct PrintLine {
    int LineID = 0, LinePos = 0, LineType = 0, ProjectID = 0, PhaseID = 0, PartID = 0, VATcode = 0;
    std::string UserName, ResultUnit, Conto, Txt, Comments;
    double Amount = 0, Price = 0;
};

struct PrintData {
    PrintCompany company;
    PrintProject project;
    std::string leaderName;
    CustomerRow customer;
    PrintHeader header;
    bool documentLoaded = false;
    std::string documentTitle;
    PrintRow labels;
    std::vector<PrintRow> rows;  // the data rows, from the stored document or as posted
    DateParts today;
    int pageCount = 1;
    int page = 1;        // the page being filled
    std::size_t nextRow = 0;  // the next data row to print
};

extern PrintRequest request;
extern PrintData print;

int invoicePrintMain();
void invoicePrintDispatch();

// loaders.cpp: each loader answers a failed statement or a missing row in the reply.
void printInvoiceSqlRow(const std::string& statement, PageOutput& out);
void loadPrintCompany(PageOutput& out);
void loadLeaderName(const std::string& userName, PageOutput& out);
void loadPrintCustomer(int customerId, PageOutput& out);
void loadPrintProject(PageOutput& out);
void loadPrintHeader(PageOutput& out);
// The stored lines of the loaded document, in their order; false after a failure (answered).
bool loadPrintLines(std::vector<PrintLine>& lines, PageOutput& out);

// table.cpp
// The label row and the data rows: an invoice document's stored lines when one was loaded
// for a print of line records, else the posted rows.
void preparePrintRows(PageOutput& out);
void printTableLabel(PageOutput& out, std::string_view);
void printTableData(PageOutput& out, std::string_view);

TagTable invoicePrintTags();
// "$error$" with the refusal text, and the frame's end.
void appendReplyErrorTo(PageOutput& out);
