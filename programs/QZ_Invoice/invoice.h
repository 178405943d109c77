#pragma once
// QZ_Invoice: invoice bases and invoices, their states and numbers. One request does one
// thing, chosen by the integer field Code; page Codes end in a template, the line editor's
// Codes in a framed plain-text reply.
#include "request/QZ_Global.h"
#include "money/invoicenumbers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kInvoiceKey = "QZ_Invoice";
inline constexpr const char* kMonthKey = "Time_Months";
inline constexpr std::uint32_t kTextRefused = 40012;  // shared: nothing was changed

// Texts of the program's key.
inline constexpr std::uint32_t kTextProject = 3;
inline constexpr std::uint32_t kTextActivity = 9;
inline constexpr std::uint32_t kTextMaterial = 13;
inline constexpr std::uint32_t kTextChoose = 17;
inline constexpr std::uint32_t kTextBase = 23;
inline constexpr std::uint32_t kTextInvoice = 24;
inline constexpr std::uint32_t kTextFixedPrice = 53;
inline constexpr std::uint32_t kTextMorePayments = 54;
inline constexpr std::uint32_t kTextLastPayment = 55;
inline constexpr std::uint32_t kTextTotal = 56;
inline constexpr std::uint32_t kTextTime = 61;
inline constexpr std::uint32_t kTextAmount = 103;
inline constexpr std::uint32_t kTextInvoiced = 112;
inline constexpr std::uint32_t kTextCancelled = 51;
inline constexpr std::uint32_t kTextVat = 57;
inline constexpr std::uint32_t kTextRounding = 58;
inline constexpr std::uint32_t kTextToPay = 59;
inline constexpr std::uint32_t kTextNotBookable = 64;
inline constexpr std::uint32_t kTextNothingFree = 65;  // the registrations are on a base already
inline constexpr std::uint32_t kTextNoAccount = 66;    // a line to book has no account
inline constexpr std::uint32_t kTextBadAccount = 67;   // a line's account or result unit the export refuses
inline constexpr std::uint32_t kTextBadAmount = 68;    // a quantity or price beyond a line's bounds
inline constexpr std::uint32_t kTextBadTypedAccount = 69;  // a typed account or result unit the export refuses
inline constexpr std::uint32_t kTextNotFound = 70;
inline constexpr std::uint32_t kTextNoPrevious = 72;
inline constexpr std::uint32_t kTextNoNext = 73;
inline constexpr std::uint32_t kTextOfCustomer = 74;
inline constexpr std::uint32_t kTextStateHead = 221;     // "State": the lists' column
inline constexpr std::uint32_t kTextDocumentCancelled = 260;  // "Cancelled.": a cancel done
inline constexpr std::uint32_t kTextNoInvoiceTicked = 261;    // a journal of no invoice
inline constexpr std::uint32_t kTextCancelledBases = 262;     // heading of the cancelled bases
// The states in words, a base's and an invoice's (Swedish gives them genders of their own).
inline constexpr std::uint32_t kTextBaseOpen = 263;
inline constexpr std::uint32_t kTextBaseApproved = 264;
inline constexpr std::uint32_t kTextBaseInvoiced = 265;
inline constexpr std::uint32_t kTextBaseCancelled = 266;
inline constexpr std::uint32_t kTextInvoiceOpen = 267;
inline constexpr std::uint32_t kTextInvoiceApproved = 268;
inline constexpr std::uint32_t kTextInvoiceBooked = 269;
inline constexpr std::uint32_t kTextInvoiceJournaled = 270;
inline constexpr std::uint32_t kTextInvoiceCancelled = 271;

// Widths (the end of text included) of what the program reads and keeps.
inline constexpr std::size_t kCompanyWidth = 100;
inline constexpr std::size_t kTemplateWidth = 50;
inline constexpr std::size_t kToDateWidth = 15;
inline constexpr std::size_t kResultUnitFieldWidth = 9;
inline constexpr std::size_t kProjectTitleFieldWidth = 100;
inline constexpr std::size_t kLanguageFieldWidth = 10;
inline constexpr std::size_t kHeadTextWidth = 101;
inline constexpr std::size_t kHeadShortTextWidth = 51;
inline constexpr std::size_t kHeadCommentsWidth = 255;
inline constexpr std::size_t kLanguageIDWidth10 = 11;
inline constexpr std::size_t kRowTextWidth = 255;     // texts of the base's rows
inline constexpr std::size_t kLineTxtLength = 63;     // QZ_*_Line.Txt
inline constexpr std::size_t kLineCommentsLength = 261;  // QZ_*_Line.Comments
inline constexpr std::size_t kContoWidth = 9;
inline constexpr std::size_t kLineContoLength = 14;      // QZ_*_Line.Conto
inline constexpr std::size_t kLineResultUnitLength = 8;  // QZ_*_Line.ResultUnit

// Invoice states (of heads, lines and registrations).
inline constexpr int kStatusFree = 0;
inline constexpr int kStatusOpenBase = 1;
inline constexpr int kStatusApprovedBase = 2;
inline constexpr int kStatusOpenInvoice = 3;
inline constexpr int kStatusApprovedInvoice = 4;
inline constexpr int kStatusBooked = 5;
inline constexpr int kStatusJournaled = 6;
inline constexpr int kStatusWrittenOff = 7;

// Country groups of a customer (QZ_CountryGroup).
inline constexpr int kInsideEU = 1;
inline constexpr int kOutsideEU = 2;

// The request's fields.
struct BillingRequest {
    int Code = 0;
    int NewCode = 0;
    int IsApplet = 0;
    int Project = 0;
    int InvoiceNumber = 0;
    int StatusNew = 0;
    int AllCustomers = 0;
    int Preview = 0;
    int ProjectGroup = 0;
    int InvoiceStatus = 0;
    int Customer = 0;
    int PriceType = 0;
    int CountryGroup = 0;
    int ListFormat = 0;
    int JournalNumber = 0;  // the journal this request made
    std::string Company;
    std::string Template;
    std::string ToDate;
    std::string ResultUnit;
    std::string ProjectTitle;
    std::optional<IsoDate> toDate;  // ToDate parsed; nothing when it names no real day
};

// The head of the current base or invoice.
struct InvoiceHeader {
    int number = 0;
    int CustomerID = 0;
    int InvoiceStatus = 0;
    std::string Company;
    double VATPercent = 0;
    int PaymentTerms = 0;
    std::string RegDate;
    std::string NumberPrefix;
    std::string LastPaymentDate;
    std::string DeliveryTerms;
    std::string ShipVia;
    std::string Address;
    std::string City;
    std::string Country;
    std::string Comments;
    std::string YourReference;
    std::string OurReference;
    std::string Zipcode;
    std::string YourOrderNumber;
    std::string CreatedBy;
    double OverdueInterest = 0;
    int ProjectID = 0;
    int PriceType = 0;
    int ListFormat = 0;
    int CountryGroup = 0;
    std::string LanguageID;
    double InvoiceTotal = 0;
    // The payment registered on an invoice (none on a base, or before one is registered).
    int paid = 0;
    double PaymentTotal = 0;
    std::string PaymentDate;
    // What the state alone does not tell: a base on an invoice, a document cancelled.
    int invoiced = 0;
    int cancelled = 0;
};

// One line of a base or invoice, texts as typed (quoted only when SQL is built).
struct InvoiceLine {
    int LineID = 0;
    int LinePos = 0;
    int LineType = 0;
    int ProjectID = -1;
    int PhaseID = -1;
    int PartID = -1;
    std::string UserName;
    std::string ResultUnit;
    std::string Conto;
    std::string Txt;
    std::string Comments;
    double Amount = 0;
    double Price = 0;
    int InvoiceStatus = 0;
    int VATcode = 0;
    int ArtID = 0;  // only in memory
};
using InvoiceLineList = std::vector<InvoiceLine>;

// Line types.
enum LineType : int {
    LineProjectHeading = 1,
    LineActivityHeading = 2,
    LineTime = 4,
    LineMaterial = 5,
    LineFixedPrice = 6,
    LineActivitySubtotal = 8,
    LineProjectSubtotal = 9,
    LineTotal = 10,
    LineVat = 11,
    LineRounding = 12,
    LineReceivable = 13,
    LineEuVat = 14,
    LineMaterialHeading = 15,
};

// Which tables a statement works on: bases or invoices.
enum class TableWord { InvoiceBase, Invoice };

// Process-wide state of the request.
extern BillingRequest request;
extern InvoiceHeader invoiceHeader;
extern InvoiceLineList invoiceLines;
extern TableWord tableWord;
extern std::string pageMessage;   // ERROR_MSG
extern std::string replyText;     // what a reply Code writes between its frame lines
extern bool invoiceRefused;       // refused by the rights or the checks: text 40012
extern bool invoiceRoleRefused;   // the role may not use the Code at all: the access text
extern std::string languageColumn;  // the user's (or the posted) language code
// The month names (of kMonthKey), read at the first use: few requests show a date in words.
const WordList& monthWords();
// Reads the page's texts into `words` unless they are read; the page entry reads them first
// for every Code but the few replies that seldom show one, which call this before getWord.
void needWords();

// Accounts by country group (0 to 2) and role (ContoID 1 to 7, from 0).
inline constexpr int kCountryGroups = 3;
inline constexpr int kContoRows = 7;
extern std::string contoTable[kCountryGroups][kContoRows];
// The account of a role for a country group; empty outside groups 0 to 2.
const std::string& contoOf(int countryGroup, int row);

int billingMain();
void billingDispatch();

// Failures: a reply Code writes "$error$\nSQL-error = ..." into its reply, a page Code sets
// the page message; both log the statement.
void reportInvoiceSqlError(const std::string& statement, std::source_location where = std::source_location::current());
// The same for a failure already logged where it happened.
void showInvoiceSqlError(const std::string& statement);
// The line editor's reply for the posted document: its head's values, then its lines as stored.
void sendLoadedInvoice();
// A change that is stored: "Saved.", and after it the page's message when a read after the
// change failed (its SQL error), so that a saved change is never told as not saved.
void tellSaved();
// Runs a change; false after its failure was reported.
bool runInvoiceStatement(const SqlBuilder& sql, std::source_location where = std::source_location::current());
// The request was refused: nothing changes, text 40012 shows.
void refuseInvoiceRequest();
bool isReplyCode(int code);

// Table words.
SqlPiece headTable(TableWord w);
SqlPiece lineTable(TableWord w);
SqlPiece numberColumn(TableWord w);
TableWord tableWordOf(int invoiceStatus);

// Documents and states.
// Reads into invoiceHeader the head (with its customer) whose number is `number`, a value or
// a subquery, and takes its number, state and customer as the request's: 0 read, 100 no such
// head, -1 failed (logged). With `report` a head not found or a failure is also reported.
int readInvoiceHeader(const SqlBuilder& number, bool report);
// The posted document's head; 1 when it was not read (reported).
int loadInvoiceHeader();
void changeInvoiceStatus();  // Codes 6 and 7
bool documentExists(TableWord w, int number);
// The next number of a counter for a document written in the same transaction.
std::optional<TakenNumber> takeDocumentNumber(NumberCounter counter);

// Base creation and write-off.
void createInvoiceBase();
void writeOffRows();
// Parsed Phase/Part pairs; nothing when they are not exactly pairs of integers.
std::optional<std::vector<std::pair<int, int>>> postedPairs();
void addInvoiceLine(int linePos, int lineType, int projectID, int phaseID, int partID, int vatCode,
                    const std::string& resultUnit, const std::string& conto, const std::string& userName,
                    const std::string& txt, const std::string& comments, double amount, double price, int status,
                    int artID);
bool insertInvoiceLines(TableWord w, int number);
// The document's summary lines and InvoiceTotal made anew from its stored lines by the money
// rule: the first VAT, rounding and to-pay line carry the VAT, the rounding to whole kronor and
// the receivable, the EU VAT line and every other line without money of its own (headings,
// subtotals, the total) 0, whatever was posted; the VAT lines' text names the rate in the
// document's language. False after a failure (reported).
bool writeDocumentSums(TableWord w, int number);
// The VAT rate a new base or blank invoice starts with: the company's default, none for a
// customer outside the EU. Inside the EU the rate stays and the sums charge no VAT.
double startingVatPercent(double companyRate, int countryGroup);
// A VAT line's text: the word and the rate ("Moms 25 %"); for a customer inside the EU, whose
// VAT is 0 whatever the rate, the word alone.
std::string vatLineText(const std::string& word, double rate, int countryGroup);
bool insertInvoiceHeader(TableWord w);
// The summary lines (total, VAT, EU VAT for country group 1, rounding, receivable) from
// firstPos on (2000 is added to each).
void addSummaryLines(int firstPos, int status);
bool loadContoNumbers();
bool loadInvoiceCustomer(int customer);
bool loadLineUserNames(bool withUserPrice);
bool loadArticleAccounts(const std::string& language);
void printInvoicePreview(PageOutput& out);

// Whole documents: invoices from bases or blank, head and payment, booking, journals,
// cancelling.
void createInvoiceFromBases();  // Code 8
void saveInvoiceHeader();       // Code 9
void registerPayment();         // Code 4
void bookInvoice();             // Code 11
void createJournal();           // Code 18
// Codes 19 (a base) and 20 (an invoice); true when the document was cancelled.
bool cancelInvoiceDocument();
// Posted document numbers (Part): each an integer above 0, none twice; nothing otherwise.
std::optional<std::vector<int>> postedNumbers();

// The line editor.
void sendInvoiceToEditor();  // Code 2: into the reply text
void navigateInvoices();     // Codes 12 to 17, unframed where nothing is found
void saveEditorRows();       // Code 5
// The cells of a posted row, each without its marker character; runs of tabs are one
// separator.
std::vector<std::string> splitEditorRow(std::string_view row);

// Page lists.
void printProjectList(PageOutput& out);
void printPhaseList(PageOutput& out);
// True when the signed-in user may see and bill the project: an administrator any, a
// project leader those he leads. Asked by each list and option box of a page, answered once.
bool mayBillProject(int projectId);
// What the option boxes of a new base show chosen: the posted project's stored price type
// and result unit, the posted customer's country group (0, "" and 0 where nothing is stored).
struct BaseChoices {
    int PriceType = 0;
    std::string ResultUnit;
    int CountryGroup = 0;
};
const BaseChoices& baseChoices();
// A request starts with nothing of the above read.
void forgetRequestReads();

// The lists of bases, invoices and journals, and the numbers the pages browse by.
void printBaseList(PageOutput& out, int status);      // open (1) or waiting approved (2) bases
void printInvoiceList(PageOutput& out, bool closed);  // below booked, or booked and on
void forgetInvoiceLists();

void printCancelledBases(PageOutput& out);
void printWaitingBases(PageOutput& out);
void printBookedInvoices(PageOutput& out);
void printJournalInvoices(PageOutput& out);
void printCustomerOptions(PageOutput& out, int status);
bool showsInvoiceLists();  // an administrator, and the request not refused

// A document's state in words, as the lists and the head show it beside its image: a base's
// or an invoice's by its state, a base on an invoice "invoiced", a cancelled one "cancelled".
std::uint32_t stateText(int status, bool invoiced, bool cancelled);
// The image of a state, as the STATUS_GIF tag prints it; with the word beside it.
std::string stateImage(int status);
std::string stateMark(int status, bool invoiced, bool cancelled);

TagTable billingTags();

