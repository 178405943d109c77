#pragma once
// QZ_InvoicePrint: a table that a client-side component prepared (the line editor's lines, or
// any tabular report) printed through a head template and a body template per page, inside
// the plain-text reply frame. Every request prints; the program writes nothing.
#include "QZ_Global.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kPrintTextKey = "QZ_Print_Template";
inline constexpr std::uint32_t kTextRefused = 40012;   // shared: not allowed
inline constexpr std::uint32_t kTextMissing = 18;      // no leader, customer or project
inline constexpr std::uint32_t kTextBaseTitle = 23;
inline constexpr std::uint32_t kTextInvoiceTitle = 24;
inline constexpr int kStatusOpenInvoice = 3;
inline constexpr int kDefaultRowsPerPage = 20;

inline constexpr std::size_t kCookieFieldWidth = 500;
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

struct PrintData {
    PrintCompany company;
    PrintProject project;
    std::string leaderName;
    CustomerRow customer;
    PrintHeader header;
    std::string documentTitle;
    DateParts today;
    int pageCount = 1;
    int page = 1;        // the page being filled
    int nextRow = 1;     // the next data row to print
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

// table.cpp
void printTableLabel(PageOutput& out, std::string_view);
void printTableData(PageOutput& out, std::string_view);

TagTable invoicePrintTags();
// "$error$" with the refusal text, and the frame's end.
void appendReplyErrorTo(PageOutput& out);
