// QZ_InvoiceJournal: the accounting export Fakt.si (SIE type 4). ListType 9 writes the whole
// journal as one voucher, ListType 10 one voucher per invoice with VAT, rounding and the
// receivable computed again from the lines. The file is written whole or not at all: a value
// that no SIE reader could take refuses the export and the previous file stays.
// Money is counted in whole öre by the shared rule. Both kinds book every line of an invoice
// by the same function (bookedAmounts): the same receivable, VAT and revenue per account. An
// invoice whose stored sums do not follow its lines, or whose voucher would not balance to
// 0.00, stops the export, named.
#include "journal.h"

#include "money/accounts.h"
#include "money/download.h"
#include "money/linevalues.h"
#include "money/money.h"
#include "money/sie.h"

#include <cstdlib>
#include <ctime>
#include <map>

namespace {

inline constexpr const char* kSieFileName = "Fakt.si";
inline constexpr std::size_t kAppVersionWidth = 51;
inline constexpr std::size_t kSieCompanyWidth = 76;
inline constexpr std::size_t kTaxNumberWidth = 26;
inline constexpr std::size_t kSeriesWidth = 15;
inline constexpr std::size_t kSieContoWidth = 15;
// Read whole: units that share their first characters are distinct objects.
inline constexpr std::size_t kSieResultUnitWidth = 9;
inline constexpr std::uint32_t kTextUnexportable = 37;
inline constexpr std::uint32_t kTextUnbalanced = 38;
// Comments longer than this are cut to kSieTextLength: texts of 26 to 80 characters stay whole.
inline constexpr std::size_t kSieTextCutFrom = 25;
inline constexpr std::size_t kSieTextLength = 80;

struct CompanyHead {
    std::string CompanyName, TaxNumber;
};
constexpr Column<CompanyHead> kCompanyHeadColumns[] = {
    {&CompanyHead::CompanyName, kSieCompanyWidth}, {&CompanyHead::TaxNumber, kTaxNumberWidth}};

struct Series {
    std::string JournalPrefix;
};
constexpr Column<Series> kSeriesColumns[] = {{&Series::JournalPrefix, kSeriesWidth}};

// The journal prefix as the voucher series: unquoted, but "" when there is none and quoted
// when it holds a blank (the reader splits fields at blanks).
std::string seriesField(const std::string& prefix)
{
    const std::string series = sieText(prefix);
    if (series.empty() || series == " ") return "\"\"";
    if (series.find(' ') != std::string::npos) return sieQuoted(series);
    return series;
}

std::string line(std::string_view record) { return std::string(record) + std::string(kSieLineEnd); }

// The open file with its head records written; the failure is in the page otherwise.
struct SieExport {
    std::optional<DownloadFolder> folder;
    std::optional<DownloadFile> file;
    std::string series;
};

bool openSieExport(SieExport& sie, PageOutput& out)
{
    const SqlBuilder companySql("SELECT CompanyName, TaxNumber FROM QZ_CompanyInfo");
    const auto company = readListRows(companySql, kCompanyHeadColumns);
    if (!company) {
        printFailureRow(out, companySql);
        return false;
    }
    const SqlBuilder seriesSql("SELECT JournalPrefix FROM QZ_InvoiceInfo");
    const auto series = readListRows(seriesSql, kSeriesColumns);
    if (!series) {
        printFailureRow(out, seriesSql);
        return false;
    }
    sie.folder = sessionDownloadFolder();
    if (sie.folder) sie.file.emplace(*sie.folder, kSieFileName);
    if (!sie.file || !sie.file->isOpen()) {
        out.write("ERROR to find excelpath");
        return false;
    }
    const CompanyHead head = company->empty() ? CompanyHead{} : company->front();
    sie.series = seriesField(series->empty() ? std::string() : series->front().JournalPrefix);
    std::string version;
    getAppConfig("APPVERSION", version, kAppVersionWidth);

    DownloadFile& f = *sie.file;
    f.write(line("#FLAGGA 0"));
    f.write(line("#PROGRAM BREVANORD " + sieText(version)));
    f.write(line("#FORMAT PC8"));
    f.write(line("#GEN " + compactDate(today) + " " + sieQuoted(currentUser.UserName)));
    f.write(line("#SIETYP 4"));
    if (!head.TaxNumber.empty()) f.write(line("#ORGNR " + sieQuoted(head.TaxNumber)));
    f.write(line("#FNAMN " + sieQuoted(head.CompanyName)));
    f.write(line("#DIM 1 \"Resultatenhet\""));
    f.write(line("#DIM 6 \"Projekt\""));
    return true;
}

// One transaction: the account, the result unit and project objects where there are such,
// the amount and the text.
std::string transaction(const std::string& conto, const std::string& resultUnit, int projectId, Ore amount,
                        const std::string& text)
{
    std::string record = "#TRANS " + sieText(conto) + " {";
    if (!resultUnit.empty() && resultUnit != " ") record += " \"1\" " + sieQuoted(resultUnit);
    if (projectId > 0) record += formatString(" \"6\" \"%d\" ", projectId);
    record += "} " + formatOre(amount) + " \"\" " + sieQuoted(text);
    return line(record);
}

bool hasResultUnit(const std::string& resultUnit) { return !resultUnit.empty() && resultUnit != " "; }

// An account is a number to every SIE reader; a result unit stands quoted, whole and as
// stored (accounts.h: the rule that the pages and booking hold too).
bool exportableTransaction(const std::string& conto, const std::string& resultUnit)
{
    return isBookingAccount(conto) && isExportableResultUnit(resultUnit);
}

bool realDate(const SQL_DATE_STRUCT& d)
{
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31;
}

// The export stops before anything is put in place; the text names the invoice to mend.
void printUnexportable(PageOutput& out, const std::string& prefix, int invoiceNumber,
                       std::uint32_t textId = kTextUnexportable)
{
    printListHead(out);
    out.write("<tr><td>");
    out.write(escapeHtmlText(word(textId) + " " + prefix + std::to_string(invoiceNumber)));
    out.write("</td></tr>");
    printListFoot(out);
}

void printSieReadyPage(PageOutput& out, const DownloadFolder& folder)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    printFormat(out,
                "<HTML>\n<HEAD>\n<TITLE>List</TITLE>\n"
                "<link REL=\"STYLESHEET\" HREF=\"../style.css\" TYPE=\"text/css\">\n"
                "<script language=\"JavaScript\" src=\"../scripts/pageshow.js\"></script>\n</HEAD>\n"
                "<BODY onLoad=\"self.focus()\">\n<CENTER>\n<FORM>\n<TABLE>\n<TR><TD align=\"left\">\n%s\n<BR><BR>\n"
                "<A href=\"%s?rnd=%d\">%s</A>\n<BR><BR></TD></TR>\n<TR><TD align=\"right\" class=\"buttonBg\">\n"
                "<INPUT type=\"button\" value=\"%s\" onClick=\"self.close()\">\n</TD></TR>\n</TABLE>\n</FORM>\n"
                "</CENTER>\n</BODY>\n</HEAD>\n</HTML>",
                word(2).c_str(), escapeHtmlAttribute(folder.link(kSieFileName)).c_str(), std::rand(),
                word(22).c_str(), escapeHtmlAttribute(word(3)).c_str());
    printListFoot(out);
}

// Puts the file in place and answers with the link, or keeps the previous file.
void finishSieExport(SieExport& sie, PageOutput& out)
{
    if (!sie.file->commit()) {
        out.write("ERROR to find excelpath");
        return;
    }
    printSieReadyPage(out, *sie.folder);
}

struct JournalLine {
    std::string NumberPrefix;
    int InvoiceNumber = 0;
    std::string Conto, ResultUnit;
    int ProjectID = 0, LineType = 0;
    double Amount = 0, Price = 0;
    double VATPercent = 0;
    int CountryGroup = 0;
};
constexpr Column<JournalLine> kJournalLineColumns[] = {
    {&JournalLine::NumberPrefix, kPrefixWidth},      {&JournalLine::InvoiceNumber},
    {&JournalLine::Conto, kSieContoWidth},           {&JournalLine::ResultUnit, kSieResultUnitWidth},
    {&JournalLine::ProjectID},                       {&JournalLine::LineType},
    {&JournalLine::Amount},                          {&JournalLine::Price},
    {&JournalLine::VATPercent},                      {&JournalLine::CountryGroup}};

// One transaction of the journal voucher: the receivables (debit) and everything else
// (credit) of one account, result unit and project stand apart.
struct JournalKey {
    std::string Conto, ResultUnit;
    int ProjectID = 0;
    bool receivable = false;
    auto operator<=>(const JournalKey&) const = default;
};

struct VoucherLine {
    std::string NumberPrefix;
    int InvoiceNumber = 0;
    std::string Company;
    SQL_DATE_STRUCT RegDate{};
    int LineType = 0, ProjectID = 0, PhaseID = 0;
    std::string ResultUnit, Conto, Txt, Comments;
    double Amount = 0, Price = 0;
    int PriceType = 0;
    double VATPercent = 0;
    int CountryGroup = 0;
};
constexpr Column<VoucherLine> kVoucherLineColumns[] = {
    {&VoucherLine::NumberPrefix, kPrefixWidth}, {&VoucherLine::InvoiceNumber},
    {&VoucherLine::Company, kCompanyWidth},     {&VoucherLine::RegDate},
    {&VoucherLine::LineType},                   {&VoucherLine::ProjectID},
    {&VoucherLine::PhaseID},                    {&VoucherLine::ResultUnit, kSieResultUnitWidth},
    {&VoucherLine::Conto, kSieContoWidth},      {&VoucherLine::Txt, kTxtWidth},
    {&VoucherLine::Comments, kCommentsWidth},   {&VoucherLine::Amount},
    {&VoucherLine::Price},                      {&VoucherLine::PriceType},
    {&VoucherLine::VATPercent},                 {&VoucherLine::CountryGroup},
};

// What the lines of one invoice [first, last) book by the money rule, line by line: time,
// material and fixed-price lines their amount as credit, the VAT and rounding lines the VAT
// of the net and the rounding to whole kronor as credit, the to-pay line the receivable as
// debit, every other line nothing (linevalues.h: the values the server stores). Nothing when
// a summary line holds another value than the rule gives it, or the voucher would not
// balance: the export would book what the invoice does not say.
template <class Line>
std::optional<std::vector<Ore>> bookedAmounts(const Line* first, const Line* last)
{
    std::vector<LineMoney> money;
    for (const Line* l = first; l != last; ++l) money.push_back({l->LineType, l->Amount, l->Price});
    const std::vector<Ore> values =
        first == last ? std::vector<Ore>{} : ruledLineValues(money, first->VATPercent, first->CountryGroup);
    std::vector<Ore> booked;
    Ore balance = 0;
    for (std::size_t i = 0; i < money.size(); ++i) {
        const int type = money[i].lineType;
        if (isSummaryLineType(type) && lineAmountOre(money[i].amount, money[i].price) != values[i]) return std::nullopt;
        Ore amount = 0;
        if (isValuedLineType(type) || isSummaryLineType(type)) amount = type == kLineReceivable ? values[i] : -values[i];
        booked.push_back(amount);
        balance += amount;
    }
    if (balance != 0) return std::nullopt;
    return booked;
}

} // namespace

void writeSieJournalVoucher(PageOutput& out)
{
    // Receivables as debit; time, material, fixed price, VAT and rounding as credit, each
    // invoice's lines as bookedAmounts books them: the same amounts as ListType 10.
    SqlBuilder sql("SELECT h.NumberPrefix, h.InvoiceNumber, l.Conto, l.ResultUnit, l.ProjectID, l.LineType, l.Amount,"
                   " l.Price, h.VATPercent, h.CountryGroup FROM QZ_Invoice_Line l, QZ_Invoice_Header h"
                   " WHERE h.JournalNumber = ");
    sql << num(request.FromJournal)
        << " AND h.InvoiceNumber = l.InvoiceNumber AND l.LineType > 3 AND l.LineType < 15"
           " ORDER BY h.InvoiceNumber, l.LinePos, l.LineID";
    const auto lines = readListRows(sql, kJournalLineColumns);
    if (!lines) return printFailureRow(out, sql);
    std::map<JournalKey, Ore> sums;
    for (auto first = lines->begin(); first != lines->end();) {
        auto last = first;
        while (last != lines->end() && last->InvoiceNumber == first->InvoiceNumber) ++last;
        const std::optional<std::vector<Ore>> booked = bookedAmounts(&*first, &*first + (last - first));
        if (!booked) return printUnexportable(out, first->NumberPrefix, first->InvoiceNumber, kTextUnbalanced);
        for (std::size_t i = 0; i < booked->size(); ++i) {
            const JournalLine& l = first[static_cast<std::ptrdiff_t>(i)];
            if ((*booked)[i] == 0) continue;
            if (!exportableTransaction(l.Conto, l.ResultUnit))
                return printUnexportable(out, l.NumberPrefix, l.InvoiceNumber);
            sums[{l.Conto, hasResultUnit(l.ResultUnit) ? l.ResultUnit : "", l.ProjectID > 0 ? l.ProjectID : 0,
                  l.LineType == kLineReceivable}] += (*booked)[i];
        }
        first = last;
    }
    // The last guard: the voucher as written balances, whatever came before.
    Ore balance = 0;
    for (const auto& [key, sum] : sums) balance += sum;
    if (balance != 0)
        return printUnexportable(out, lines->front().NumberPrefix, lines->front().InvoiceNumber, kTextUnbalanced);

    SieExport sie;
    if (!openSieExport(sie, out)) return;
    sie.file->write(formatString("#VER %s %d %s ", sie.series.c_str(), request.FromJournal,
                                 compactDate(today).c_str()) +
                    sieQuoted(formatString("%s %d", word(24).c_str(), request.FromJournal)) + " \"\"" +
                    std::string(kSieLineEnd) + line("{"));
    for (const auto& [key, sum] : sums)
        if (sum != 0) sie.file->write(transaction(key.Conto, key.ResultUnit, key.ProjectID, sum, ""));
    sie.file->write(line("}"));
    finishSieExport(sie, out);
}

// The transactions of one invoice's voucher, computed before anything is written.
struct Transaction {
    const VoucherLine* group;
    Ore amount;
    std::string text;
};

// ListType 10's transactions of one invoice's lines [first, last), with the amounts that
// bookedAmounts gives them. Consecutive lines of one project, account and result unit form
// one transaction; one of 0 is left out. The text stays until a line sets another, also
// across invoices (`text`, `heading1`, `heading2` carry it).
std::vector<Transaction> invoiceTransactions(const VoucherLine* first, const VoucherLine* last,
                                             const std::vector<Ore>& booked, std::string& text,
                                             std::string& heading1, std::string& heading2)
{
    std::vector<Transaction> transactions;
    Ore groupAmount = 0;
    const VoucherLine* group = nullptr;
    for (const VoucherLine* l = first; l != last; ++l) {
        if (!group || group->ProjectID != l->ProjectID || group->Conto != l->Conto ||
            group->ResultUnit != l->ResultUnit) {
            if (group && groupAmount != 0) transactions.push_back({group, groupAmount, text});
            group = l;
            groupAmount = 0;
        }
        const std::string comments =
            l->Comments.size() > kSieTextCutFrom ? cutText(l->Comments, kSieTextLength) : l->Comments;
        switch (l->LineType) {
        case 1: heading1 = comments; break;
        case 2: heading2 = comments; break;
        case 3: text = heading1 + " " + heading2 + " " + comments; break;
        case 11:
        case 12:
        case 13:
        case 14: text = comments; break;
        default: break;
        }
        // Summary lines add to the group, so that two of them on one account stay balanced.
        groupAmount += booked[static_cast<std::size_t>(l - first)];
    }
    if (group && groupAmount != 0) transactions.push_back({group, groupAmount, text});
    return transactions;
}

void writeSieInvoiceVouchers(PageOutput& out)
{
    SqlBuilder sql("SELECT h.NumberPrefix, h.InvoiceNumber, c.Company, h.RegDate, l.LineType, l.ProjectID,"
                   " l.PhaseID, l.ResultUnit, l.Conto, l.Txt, l.Comments, l.Amount, l.Price, h.PriceType,"
                   " h.VATPercent, h.CountryGroup FROM QZ_Invoice_Header h, QZ_Invoice_Line l, QZ_Customers c"
                   " WHERE h.JournalNumber = ");
    sql << num(request.FromJournal) << " AND l.InvoiceStatus = " << num(kStatusJournal)
        << " AND h.InvoiceNumber = l.InvoiceNumber AND c.CustomerID = h.CustomerID"
           " ORDER BY l.InvoiceNumber, l.LinePos, l.LineID ";
    const auto lines = readListRows(sql, kVoucherLineColumns);
    if (!lines) return printFailureRow(out, sql);

    // Every voucher is made first, so that an invoice the format cannot carry stops the
    // export before the file is touched.
    struct Voucher {
        const VoucherLine* head;
        std::vector<Transaction> transactions;
    };
    std::vector<Voucher> vouchers;
    std::string heading1, heading2, text;
    for (auto first = lines->begin(); first != lines->end();) {
        auto last = first;
        while (last != lines->end() && last->InvoiceNumber == first->InvoiceNumber) ++last;
        const std::optional<std::vector<Ore>> booked = bookedAmounts(&*first, &*first + (last - first));
        if (!booked) return printUnexportable(out, first->NumberPrefix, first->InvoiceNumber, kTextUnbalanced);
        Voucher v{&*first, invoiceTransactions(&*first, &*first + (last - first), *booked, text, heading1, heading2)};
        bool exportable = realDate(first->RegDate);
        for (const Transaction& t : v.transactions)
            exportable = exportable && exportableTransaction(t.group->Conto, t.group->ResultUnit);
        if (!exportable) return printUnexportable(out, first->NumberPrefix, first->InvoiceNumber);
        vouchers.push_back(std::move(v));
        first = last;
    }

    SieExport sie;
    if (!openSieExport(sie, out)) return;
    DownloadFile& f = *sie.file;
    for (const Voucher& v : vouchers) {
        const SQL_DATE_STRUCT& d = v.head->RegDate;
        f.write(formatString("#VER %s %d %04d%02d%02d ", sie.series.c_str(), v.head->InvoiceNumber, d.year, d.month,
                             d.day) +
                sieQuoted(v.head->Company) + " \"\"" + std::string(kSieLineEnd) + line("{"));
        for (const Transaction& t : v.transactions)
            f.write(transaction(t.group->Conto, t.group->ResultUnit, t.group->ProjectID, t.amount, t.text));
        f.write(line("}"));
    }
    finishSieExport(sie, out);
}
