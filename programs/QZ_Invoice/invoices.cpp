// QZ_Invoice: whole documents after a base exists: an invoice from waiting bases (or a blank
// one), the head and payment, booking, journals and cancelling. Each change claims its
// document by a conditional update inside its transaction, so a repeated post acts once.
#include "invoice.h"
#include "request/textreply.h"
#include "dialect.h"
#include "money/money.h"
#include "money/accounts.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace {

inline constexpr std::uint32_t kTextDbFailed = 40020;  // shared: the database failed
inline constexpr int kListFormatBlank = 3326;
inline constexpr int kMaterialHeadingPos = 5000;
inline constexpr int kMaterialShift = 5000;
inline constexpr int kSummaryStart = 10000;  // 12000 once addInvoiceLine adds its 2000
inline constexpr int kSummaryShift = 2000;
inline constexpr int kNotePos = 10;
inline constexpr std::size_t kMaxNumbers = 5000;
inline constexpr std::size_t kHeadDateFieldWidth = 15;
inline constexpr std::size_t kPayDateWidth = 30;
inline constexpr const char* kJournalPage = "Invoice_Journal.htm";

// Transaction steps: 0 done, 1 refused (a document not where the page saw it), -1 failed
// (reported).
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;
inline constexpr int kFailed = -1;

// Runs a change that must touch the one row it names.
int changeOne(const SqlBuilder& sql, std::source_location where = std::source_location::current())
{
    const int rc = runChange(sql, where);
    if (rc == -1) {
        showInvoiceSqlError(sql.valid() ? sql.str() : sql.error());
        return kFailed;
    }
    return rc == 100 ? kRefused : kDone;
}

bool run(const SqlBuilder& sql, std::source_location where = std::source_location::current())
{
    return runInvoiceStatement(sql, where);
}

std::optional<int> readNumber(const SqlBuilder& sql, std::source_location where = std::source_location::current())
{
    std::optional<int> value = readInt(sql, where);
    if (!value) showInvoiceSqlError(sql.str());
    return value;
}

void takeDefaults(const TakenNumber& taken)
{
    InvoiceHeader& h = invoiceHeader;
    h.number = taken.number;
    h.NumberPrefix = taken.NumberPrefix;
    h.PaymentTerms = taken.PaymentTerms;
    h.VATPercent = taken.VATPercent;
    h.DeliveryTerms = taken.DeliveryTerms;
    h.ShipVia = taken.ShipVia;
    h.OverdueInterest = taken.OverdueInterest;
}

// A number from the counter that can make a new document: above 0 and not in use (a counter
// set back would otherwise give an existing number again).
std::optional<TakenNumber> newDocumentNumber(NumberCounter counter)
{
    const std::optional<TakenNumber> taken =
        counter == NumberCounter::Journal ? takeNextNumber(counter) : takeDocumentNumber(counter);
    if (!taken) {
        pageMessage = getWord(kTextDbFailed);
        return std::nullopt;
    }
    bool used = taken->number <= 0;
    if (!used && counter == NumberCounter::Invoice) used = documentExists(TableWord::Invoice, taken->number);
    if (!used && counter == NumberCounter::Journal) {
        SqlBuilder sql;
        sql << "SELECT 1 FROM QZ_Invoice_Header WHERE JournalNumber = " << num(taken->number);
        used = rowExists(sql);
    }
    if (used) {
        refuseInvoiceRequest();
        return std::nullopt;
    }
    return taken;
}

int blankInvoice(int number)
{
    if (!loadContoNumbers() || !loadInvoiceCustomer(request.Customer)) return kFailed;
    InvoiceHeader& h = invoiceHeader;
    // The rate a base of the same customer would take.
    h.VATPercent = startingVatPercent(h.VATPercent, h.CountryGroup);
    h.ListFormat = kListFormatBlank;
    h.InvoiceStatus = kStatusOpenInvoice;
    if (!insertInvoiceHeader(TableWord::Invoice)) return kFailed;
    invoiceLines.clear();
    addInvoiceLine(1, LineFixedPrice, -1, -1, -1, 0, "", contoOf(h.CountryGroup, 2), "", "", "", 0, 0,
                   kStatusOpenInvoice, 0);
    addSummaryLines(2, kStatusOpenInvoice);
    if (!insertInvoiceLines(TableWord::Invoice, number)) return kFailed;
    return writeDocumentSums(TableWord::Invoice, number) ? kDone : kFailed;
}

// One base's lines onto the invoice, behind what is there (its total and material heading
// stay behind), and its registrations with them. A base of the project just merged shares
// its heading and subtotal: the previous base's subtotal and this base's heading go.
int mergeBase(int number, int base, int offset, int previousStart, std::optional<int>& previousProject)
{
    SqlBuilder head;
    head << "SELECT ProjectID FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = " << num(base);
    const std::optional<int> project = readNumber(head);
    if (!project) return kFailed;
    const bool sameProject = previousProject == *project;
    if (sameProject) {
        SqlBuilder subtotal;
        subtotal << "DELETE FROM QZ_Invoice_Line WHERE InvoiceNumber = " << num(number)
                 << " AND LineType = " << num(static_cast<int>(LineProjectSubtotal)) << " AND ProjectID = "
                 << num(*project) << " AND LinePos >= " << num(previousStart);
        if (!run(subtotal)) return kFailed;
    }
    SqlBuilder copy;
    copy << "INSERT INTO QZ_Invoice_Line( InvoiceNumber, LinePos, LineType, ProjectID, PhaseID, PartID, UserName,"
            " Conto, Comments, Amount, Price, InvoiceStatus, Txt, ResultUnit, VATcode ) SELECT "
         << num(number) << ", LinePos + " << num(offset)
         << ", LineType, ProjectID, PhaseID, PartID, UserName, Conto, Comments, Amount, Price, "
         << num(kStatusOpenInvoice)
         << ", Txt, ResultUnit, VATcode FROM QZ_InvoiceBase_Line WHERE InvoiceBaseNumber = " << num(base)
         << " AND LineType <> " << num(static_cast<int>(LineTotal)) << " AND LineType <> "
         << num(static_cast<int>(LineMaterialHeading));
    if (sameProject)
        copy << " AND NOT ( LineType = " << num(static_cast<int>(LineProjectHeading)) << " AND ProjectID = "
             << num(*project) << " )";
    if (!run(copy)) return kFailed;
    for (const SqlLiteral table : {SqlLiteral("UPDATE TIME_TimeTable"), SqlLiteral("UPDATE TIME_Extra")}) {
        SqlBuilder rows(table);
        rows << " SET InvoiceNumber = " << num(number) << ", InvoiceStatus = " << num(kStatusOpenInvoice)
             << " WHERE InvoiceBaseNumber = " << num(base) << " AND InvoiceStatus = " << num(kStatusApprovedBase);
        if (!run(rows)) return kFailed;
    }
    previousProject = *project;
    return kDone;
}

int highestPosition(int number, std::optional<int>& position)
{
    SqlBuilder sql;
    sql << "SELECT MAX(LinePos) FROM QZ_Invoice_Line WHERE InvoiceNumber = " << num(number);
    position = readNumber(sql);
    return position ? kDone : kFailed;
}

// An approved base on no invoice.
SqlBuilder waitingBase(int base)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = " << num(base)
        << " AND InvoiceStatus = " << num(kStatusApprovedBase) << " AND ( InvoiceNumber = 0 OR InvoiceNumber IS NULL )";
    return sql;
}

int invoiceFromBases(int number, const TakenNumber& taken, const std::vector<int>& bases)
{
    // Every base is claimed before anything else is written: a base already invoiced (or
    // posted twice) makes no invoice at all.
    for (const int base : bases) {
        SqlBuilder claim;
        claim << "UPDATE QZ_InvoiceBase_Header SET InvoiceNumber = " << num(number)
              << " WHERE InvoiceBaseNumber = " << num(base) << " AND InvoiceStatus = " << num(kStatusApprovedBase)
              << " AND ( InvoiceNumber = 0 OR InvoiceNumber IS NULL )";
        if (const int rc = changeOne(claim); rc != kDone) return rc;
    }
    if (!loadContoNumbers()) return kFailed;
    tableWord = TableWord::InvoiceBase;
    request.InvoiceNumber = bases.front();
    if (loadInvoiceHeader() != 0) return kFailed;
    InvoiceHeader& h = invoiceHeader;
    h.number = number;
    h.NumberPrefix = taken.NumberPrefix;
    h.InvoiceStatus = kStatusOpenInvoice;
    h.Comments.clear();
    h.YourOrderNumber.clear();
    if (!insertInvoiceHeader(TableWord::Invoice)) return kFailed;

    int offset = 0;
    int previousStart = 0;
    std::optional<int> previousProject;
    for (const int base : bases) {
        if (const int rc = mergeBase(number, base, offset, previousStart, previousProject); rc != kDone) return rc;
        previousStart = offset;
        std::optional<int> highest;
        if (highestPosition(number, highest) != kDone) return kFailed;
        offset = *highest + 1;
    }
    SqlBuilder material;
    material << "UPDATE QZ_Invoice_Line SET LinePos = LinePos + " << num(kMaterialShift)
             << " WHERE InvoiceNumber = " << num(number) << " AND LineType = " << num(static_cast<int>(LineMaterial));
    if (!run(material)) return kFailed;
    std::optional<int> highest;
    if (highestPosition(number, highest) != kDone) return kFailed;
    invoiceLines.clear();
    addInvoiceLine(kMaterialHeadingPos, LineMaterialHeading, -1, -1, -1, 0, "", "", "", "", getWord(kTextMaterial), 0,
                   0, kStatusOpenInvoice, 0);
    // Summary lines stay last even behind a long merge.
    addSummaryLines(std::max(kSummaryStart, *highest + 1 - kSummaryShift), kStatusOpenInvoice);
    if (!insertInvoiceLines(TableWord::Invoice, number)) return kFailed;
    return writeDocumentSums(TableWord::Invoice, number) ? kDone : kFailed;
}

// The head values of a save (Code 9); nothing when a date or the language is not valid.
struct PostedHead {
    double VATPercent = 0;
    int PaymentTerms = 0;
    IsoDate RegDate;
    IsoDate LastPaymentDate;
    double OverdueInterest = 0;
    std::string texts[12];
};

// The head's text fields: the form name, the column, the width (end of text included).
struct HeadText {
    const char* field;
    const char* column;
    std::size_t width;
};
constexpr HeadText kHeadTexts[] = {
    {"DeliveryTerms", "DeliveryTerms", 100}, {"ShipVia", "ShipVia", 100},
    {"Address", "Address", 100},             {"Zipcode", "Zipcode", 15},
    {"City", "City", 50},                    {"Country", "Country", 50},
    {"Comment", "Comments", 255},            {"YourReference", "YourReference", 100},
    {"OurReference", "OurReference", 100},   {"PrintLanguage", "LanguageID", 10},
    {"YourOrderNumber", "YourOrderNumber", 50},
};
inline constexpr std::size_t kPrintLanguage = 9;

std::optional<PostedHead> postedHead()
{
    PostedHead p;
    // The rates as the company settings take them: the VAT of every sum follows this one.
    if (getFormAmount("VATPercent", p.VATPercent, 25) == FormBadType || p.VATPercent < 0 ||
        p.VATPercent > kRatePercentMax)
        return std::nullopt;
    if (getFormAmount("OverdueInterest", p.OverdueInterest, 0) == FormBadType || p.OverdueInterest < 0 ||
        p.OverdueInterest > kRatePercentMax)
        return std::nullopt;
    if (getFormInt("PaymentTerms", p.PaymentTerms, 25) == FormBadType) return std::nullopt;
    const std::optional<IsoDate> reg = parseIsoDate(formText("RegDate", kHeadDateFieldWidth));
    const std::optional<IsoDate> last = parseIsoDate(formText("LastPaymentDate", kHeadDateFieldWidth));
    if (!reg || !last) return std::nullopt;
    p.RegDate = *reg;
    p.LastPaymentDate = *last;
    for (std::size_t i = 0; i < std::size(kHeadTexts); ++i) p.texts[i] = formText(kHeadTexts[i].field, kHeadTexts[i].width);
    const std::string& language = p.texts[kPrintLanguage];
    if (!language.empty() && !rowExists(SqlLiteral("SELECT 1 FROM VOR_Languages WHERE LanguageID = "), text(language)))
        return std::nullopt;
    return p;
}

// Where the pages offer saving: an open base, an open or approved invoice.
SqlBuilder editableStates()
{
    SqlBuilder sql;
    if (tableWord == TableWord::InvoiceBase) sql << " AND InvoiceStatus = " << num(kStatusOpenBase);
    else sql << " AND InvoiceStatus IN ( " << num(kStatusOpenInvoice) << ", " << num(kStatusApprovedInvoice) << " )";
    return sql;
}

// The values that booking added to the projects (time, material and fixed-price lines with a
// project), added again (sign 1) or taken back (-1), in one statement for all projects.
bool addToProjects(int number, int sign, std::optional<int> lineStatus)
{
    SqlBuilder lines;
    lines << "l.InvoiceNumber = " << num(number) << " AND l.LineType > 3 AND l.LineType < 7 AND l.ProjectID > 0";
    if (lineStatus) lines << " AND l.InvoiceStatus = " << num(*lineStatus);
    SqlBuilder sql;
    sql << "UPDATE QZ_Project SET RealPrice = COALESCE( RealPrice, 0 ) ";
    if (sign > 0) sql << "+";
    else sql << "-";
    sql << " ( SELECT SUM( " << sqlInvoiceLineOre(dbmsName, "l") << " ) / 100.0 FROM QZ_Invoice_Line l WHERE " << lines
        << " AND l.ProjectID = QZ_Project.ProjectID ) WHERE ProjectID IN ( SELECT l.ProjectID FROM QZ_Invoice_Line l"
           " WHERE "
        << lines << " )";
    return run(sql);
}

// A line that books money needs an account and a result unit that the accounting export can
// write, or the invoice would reach a journal that can never be exported. The first such line
// (by position) is named: its position and its text.
inline constexpr int kNoAccount = 2;
int findUnexportableLine(int number, std::string& message)
{
    struct Line {
        int LinePos = 0;
        std::string Txt;
        std::string Comments;
        std::string Conto;
        std::string ResultUnit;
    };
    static constexpr Column<Line> kColumns[] = {{&Line::LinePos},
                                                {&Line::Txt, kLineTxtLength + 1},
                                                {&Line::Comments, kLineCommentsLength + 1},
                                                {&Line::Conto, kLineContoLength + 1},
                                                {&Line::ResultUnit, kLineResultUnitLength + 1}};
    SqlBuilder sql;
    sql << "SELECT LinePos, Txt, Comments, Conto, ResultUnit FROM QZ_Invoice_Line WHERE InvoiceNumber = " << num(number)
        << " AND LineType IN ( " << num(static_cast<int>(LineTime)) << ", " << num(static_cast<int>(LineMaterial))
        << ", " << num(static_cast<int>(LineFixedPrice)) << ", " << num(static_cast<int>(LineVat)) << ", "
        << num(static_cast<int>(LineRounding)) << ", " << num(static_cast<int>(LineReceivable)) << ", "
        << num(static_cast<int>(LineEuVat)) << " ) AND Amount * Price <> 0 ORDER BY LinePos, LineID";
    std::vector<Line> lines;
    if (!readRowsInto(lines, sql, kColumns)) {
        showInvoiceSqlError(sql.str());
        return kFailed;
    }
    for (const Line& l : lines) {
        if (isBookingAccount(l.Conto) && isExportableResultUnit(l.ResultUnit)) continue;
        const std::uint32_t why = trimmedAccount(l.Conto).empty() ? kTextNoAccount : kTextBadAccount;
        message = formatString("%s %d", getWord(why).c_str(), l.LinePos);
        const std::string& shown = l.Comments.empty() ? l.Txt : l.Comments;
        if (!shown.empty()) message += " " + shown;
        return kNoAccount;
    }
    return kDone;
}

void answerNotBookable()
{
    replyText += "$error$\n1\n" + replyField(getWord(kTextNotBookable)) + "\n";
}

int journalInvoices(int journal, const std::vector<int>& invoices)
{
    for (const int n : invoices) {
        SqlBuilder head;
        head << "UPDATE QZ_Invoice_Header SET InvoiceStatus = " << num(kStatusJournaled)
             << ", JournalNumber = " << num(journal) << " WHERE InvoiceNumber = " << num(n)
             << " AND InvoiceStatus = " << num(kStatusBooked);
        if (const int rc = changeOne(head); rc != kDone) return rc;
        SqlBuilder lines;
        lines << "UPDATE QZ_Invoice_Line SET InvoiceStatus = " << num(kStatusJournaled) << " WHERE InvoiceNumber = "
              << num(n) << " AND InvoiceStatus = " << num(kStatusBooked);
        if (!run(lines)) return kFailed;
        for (const SqlLiteral table : {SqlLiteral("UPDATE TIME_TimeTable"), SqlLiteral("UPDATE TIME_Extra")}) {
            SqlBuilder rows(table);
            rows << " SET InvoiceStatus = " << num(kStatusJournaled) << " WHERE InvoiceNumber = " << num(n)
                 << " AND InvoiceStatus = " << num(kStatusBooked);
            if (!run(rows)) return kFailed;
        }
    }
    return kDone;
}

// The one line that stands for a cancelled document: when, by whom.
std::string cancellationNote()
{
    DateParts today;
    datePartsNow(today);
    return formatString("%d %s - %s %s %s", today.day, getWord(monthWords(), today.month).c_str(),
                        getWord(kTextCancelled).c_str(), currentUser.User_FName.c_str(),
                        currentUser.User_LName.c_str());
}

int replaceLinesByNote(int number, int status)
{
    const TableWord w = tableWord;
    SqlBuilder remove;
    remove << "DELETE FROM " << lineTable(w) << " WHERE " << numberColumn(w) << " = " << num(number);
    if (!run(remove)) return kFailed;
    std::string note = cancellationNote();
    truncateWithDots(note, kLineCommentsLength - 1);
    SqlBuilder insert;
    insert << "INSERT INTO " << lineTable(w) << "( " << numberColumn(w)
           << ", LinePos, LineType, ProjectID, PhaseID, PartID, UserName, Conto, Txt, Comments, Amount, Price,"
              " InvoiceStatus, VATcode, ResultUnit ) VALUES( "
           << num(number) << ", " << num(kNotePos) << ", " << num(static_cast<int>(LineProjectHeading))
           << ", -1, -1, -1, " << text(currentUser.UserName) << ", '', '', " << text(note) << ", 0, 0, "
           << num(status) << ", 0, '' )";
    return run(insert) ? kDone : kFailed;
}

// A base on no invoice, open or approved: its rows go free.
int cancelBase(int number)
{
    SqlBuilder head;
    head << "UPDATE QZ_InvoiceBase_Header SET InvoiceStatus = " << num(kStatusApprovedBase)
         << ", InvoiceNumber = -1, InvoiceTotal = 0 WHERE InvoiceBaseNumber = " << num(number)
         << " AND InvoiceStatus IN ( " << num(kStatusOpenBase) << ", " << num(kStatusApprovedBase)
         << " ) AND ( InvoiceNumber = 0 OR InvoiceNumber IS NULL )";
    if (const int rc = changeOne(head); rc != kDone) return rc;
    for (const SqlLiteral table : {SqlLiteral("UPDATE TIME_TimeTable"), SqlLiteral("UPDATE TIME_Extra")}) {
        SqlBuilder rows(table);
        rows << " SET InvoiceStatus = " << num(kStatusFree) << ", InvoiceBaseNumber = 0 WHERE InvoiceBaseNumber = "
             << num(number) << " AND InvoiceStatus IN ( " << num(kStatusOpenBase) << ", " << num(kStatusApprovedBase)
             << " )";
        if (!run(rows)) return kFailed;
    }
    return replaceLinesByNote(number, kStatusApprovedBase);
}

// An invoice not cancelled yet: a booked one gives back to its projects what booking added,
// before its lines go; its rows return to their approved bases, which are free again.
int cancelInvoice(int number)
{
    SqlBuilder state;
    state << "SELECT InvoiceStatus FROM QZ_Invoice_Header WHERE InvoiceNumber = " << num(number)
          << " AND Cancelled = 0";
    const std::optional<int> status = readInt(state);
    if (!status) return kRefused;
    // The mark stays when the invoice goes into a journal, which takes JournalNumber's -1.
    SqlBuilder head;
    head << "UPDATE QZ_Invoice_Header SET InvoiceStatus = " << num(kStatusBooked)
         << ", JournalNumber = -1, Cancelled = 1, InvoiceTotal = 0 WHERE InvoiceNumber = " << num(number)
         << " AND InvoiceStatus = " << num(*status) << " AND Cancelled = 0";
    if (const int rc = changeOne(head); rc != kDone) return rc;
    if (*status >= kStatusBooked && !addToProjects(number, -1, std::nullopt)) return kFailed;
    for (const SqlLiteral table : {SqlLiteral("UPDATE TIME_TimeTable"), SqlLiteral("UPDATE TIME_Extra")}) {
        SqlBuilder rows(table);
        rows << " SET InvoiceStatus = " << num(kStatusApprovedBase) << ", InvoiceNumber = 0 WHERE InvoiceNumber = "
             << num(number);
        if (!run(rows)) return kFailed;
    }
    if (const int rc = replaceLinesByNote(number, kStatusBooked); rc != kDone) return rc;
    SqlBuilder bases;
    bases << "UPDATE QZ_InvoiceBase_Header SET InvoiceNumber = 0 WHERE InvoiceNumber = " << num(number);
    return run(bases) ? kDone : kFailed;
}

void settle(int rc)
{
    if (rc == kRefused) refuseInvoiceRequest();
    if (rc != kDone) invoiceLines.clear();
}

} // namespace

std::optional<std::vector<int>> postedNumbers()
{
    std::vector<std::string> values;
    getFormStrings("Part", values);
    if (values.size() > kMaxNumbers) return std::nullopt;
    std::vector<int> numbers;
    std::set<int> seen;
    for (const std::string& v : values) {
        int n = 0;
        const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (v.empty() || ec != std::errc() || ptr != v.data() + v.size() || n <= 0) return std::nullopt;
        if (!seen.insert(n).second) return std::nullopt;
        numbers.push_back(n);
    }
    return numbers;
}

// Code 8. The number and the invoice stand or fall together.
void createInvoiceFromBases()
{
    const std::optional<std::vector<int>> bases = postedNumbers();
    if (!bases || (bases->empty() && !rowExists(SqlLiteral("SELECT 1 FROM QZ_Customers WHERE CustomerID = "),
                                                num(request.Customer)))) {
        refuseInvoiceRequest();
        return;
    }
    // Bases no longer waiting (invoiced by an earlier post) are refused before a number is
    // taken; a post that loses the race inside gives its number back with everything else.
    for (const int base : *bases)
        if (!rowExists(waitingBase(base))) {
            refuseInvoiceRequest();
            return;
        }
    int number = 0;
    const int rc = inTransaction<int>(kDone, kFailed, [&] {
        const std::optional<TakenNumber> taken = newDocumentNumber(NumberCounter::Invoice);
        if (!taken) return invoiceRefused ? kRefused : kFailed;
        invoiceHeader = InvoiceHeader{};
        takeDefaults(*taken);
        number = taken->number;
        return bases->empty() ? blankInvoice(number) : invoiceFromBases(number, *taken, *bases);
    });
    tableWord = TableWord::Invoice;
    if (rc != kDone) {
        settle(rc);
        invoiceHeader = InvoiceHeader{};
        request.InvoiceNumber = 0;
        if (rc == kFailed && pageMessage.empty()) pageMessage = getWord(kTextDbFailed);
        return;
    }
    request.InvoiceNumber = number;
    request.InvoiceStatus = kStatusOpenInvoice;
    invoiceHeader.number = number;
}

// Code 9: the head of an open base or an open or approved invoice, and the sums that follow
// its VAT rate, in one transaction.
void saveInvoiceHeader()
{
    const std::optional<PostedHead> p = postedHead();
    if (!p) {
        refuseInvoiceRequest();
        return;
    }
    SqlBuilder sql;
    sql << "UPDATE " << headTable(tableWord) << " SET VATPercent = " << amount(p->VATPercent)
        << ", PaymentTerms = " << num(p->PaymentTerms) << ", RegDate = " << sqlDate(dbmsName, p->RegDate)
        << ", LastPaymentDate = " << sqlDate(dbmsName, p->LastPaymentDate)
        << ", OverdueInterest = " << amount(p->OverdueInterest);
    for (std::size_t i = 0; i < std::size(kHeadTexts); ++i) {
        const std::string_view column = kHeadTexts[i].column;
        sql << ", " << ident(column, {column}) << " = " << text(p->texts[i]);
    }
    sql << " WHERE " << numberColumn(tableWord) << " = " << num(request.InvoiceNumber) << editableStates();
    const int rc = inTransaction<int>(kDone, kFailed, [&] {
        const int changed = changeOne(sql);
        if (changed != kDone) return changed;
        return writeDocumentSums(tableWord, request.InvoiceNumber) ? kDone : kFailed;
    });
    if (rc == kRefused) refuseInvoiceRequest();
    if (rc == kFailed && pageMessage.empty()) pageMessage = getWord(kTextDbFailed);
    if (rc != kFailed) loadInvoiceHeader();
    if (rc != kRefused && rc != kFailed) tellSaved();
}

// Code 4.
void registerPayment()
{
    double payment = 0;
    if (getFormAmount("Payment", payment, 0) == FormBadType) {
        refuseInvoiceRequest();
        return;
    }
    SqlBuilder sql;
    sql << "UPDATE QZ_Invoice_Header SET PaymentTotal = " << amount(payment)
        << ", PaymentDate = " << text(formText("PayDate", kPayDateWidth))
        << " WHERE InvoiceNumber = " << num(request.InvoiceNumber) << " AND Cancelled = 0";
    // A cancelled invoice is owed nothing: a payment there would stand in no ledger.
    const int rc = changeOne(sql);
    if (rc == kRefused) refuseInvoiceRequest();
    if (rc != kFailed) loadInvoiceHeader();
    if (rc != kRefused && rc != kFailed) tellSaved();
}

// Code 11: an approved invoice becomes booked, and its values are added to its projects.
void bookInvoice()
{
    if (request.InvoiceStatus != kStatusApprovedInvoice) {
        answerNotBookable();
        return;
    }
    const int n = request.InvoiceNumber;
    std::string missingAccount;
    const int rc = inTransaction<int>(kDone, kFailed, [&] {
        SqlBuilder head;
        head << "UPDATE QZ_Invoice_Header SET InvoiceStatus = " << num(kStatusBooked) << " WHERE InvoiceNumber = "
             << num(n) << " AND InvoiceStatus = " << num(kStatusApprovedInvoice);
        if (const int claimed = changeOne(head); claimed != kDone) return claimed;
        if (const int rc = findUnexportableLine(n, missingAccount); rc != kDone) return rc;
        if (!addToProjects(n, 1, kStatusApprovedInvoice)) return kFailed;
        SqlBuilder lines;
        lines << "UPDATE QZ_Invoice_Line SET InvoiceStatus = " << num(kStatusBooked) << " WHERE InvoiceNumber = "
              << num(n) << " AND InvoiceStatus = " << num(kStatusApprovedInvoice);
        if (!run(lines)) return kFailed;
        for (const SqlLiteral table : {SqlLiteral("UPDATE TIME_TimeTable"), SqlLiteral("UPDATE TIME_Extra")}) {
            SqlBuilder rows(table);
            rows << " SET InvoiceStatus = " << num(kStatusBooked) << " WHERE InvoiceNumber = " << num(n)
                 << " AND InvoiceStatus = " << num(kStatusApprovedInvoice);
            if (!run(rows)) return kFailed;
        }
        return kDone;
    });
    if (rc == kRefused) answerNotBookable();
    if (rc == kNoAccount) appendReplyError(replyText, missingAccount);
    if (rc == kDone) request.InvoiceStatus = kStatusBooked;
}

// Code 18: booked invoices (cancelled ones too) into one new journal; all or none, and at
// least one.
void createJournal()
{
    const std::optional<std::vector<int>> invoices = postedNumbers();
    bool valid = invoices.has_value();
    for (std::size_t i = 0; valid && i < invoices->size(); ++i) {
        SqlBuilder sql;
        sql << "SELECT 1 FROM QZ_Invoice_Header WHERE InvoiceNumber = " << num((*invoices)[i])
            << " AND InvoiceStatus = " << num(kStatusBooked);
        valid = rowExists(sql);
    }
    if (!valid) {
        refuseInvoiceRequest();
        return;
    }
    // A journal of no invoice would be an empty one under a number of the series: the journal
    // page is shown again, asking for a ticked invoice.
    if (invoices->empty()) {
        pageMessage = getWord(kTextNoInvoiceTicked);
        request.Template = kJournalPage;
        return;
    }
    // The number is taken in the journal's own transaction: a journal that fails gives it
    // back, and the vouchers of the accounting export keep their series without a gap.
    int journal = 0;
    const int rc = inTransaction<int>(kDone, kFailed, [&] {
        const std::optional<TakenNumber> taken = newDocumentNumber(NumberCounter::Journal);
        if (!taken) return invoiceRefused ? kRefused : kFailed;
        journal = taken->number;
        return journalInvoices(journal, *invoices);
    });
    if (rc == kRefused) refuseInvoiceRequest();
    if (rc == kFailed && pageMessage.empty()) pageMessage = getWord(kTextDbFailed);
    if (rc == kDone) request.JournalNumber = journal;
}

bool cancelInvoiceDocument()
{
    const int n = request.InvoiceNumber;
    const bool base = tableWord == TableWord::InvoiceBase;
    int rc = inTransaction<int>(kDone, kFailed, [&] { return base ? cancelBase(n) : cancelInvoice(n); });
    // The same cancel sent again (a reload) finds the document cancelled, and is answered as
    // the first was.
    if (rc == kRefused) {
        SqlBuilder cancelled;
        if (base) cancelled << "SELECT 1 FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = " << num(n)
                            << " AND InvoiceNumber = -1";
        else cancelled << "SELECT 1 FROM QZ_Invoice_Header WHERE InvoiceNumber = " << num(n) << " AND Cancelled = 1";
        if (rowExists(cancelled)) rc = kDone;
    }
    settle(rc);
    if (rc != kDone) return false;
    const std::string done = getWord(kTextDocumentCancelled);
    pageMessage = loadInvoiceHeader() == 0 ? done : done + " " + pageMessage;
    return true;
}
