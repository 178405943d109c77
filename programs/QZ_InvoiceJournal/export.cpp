// QZ_InvoiceJournal: the accounting export Fakt.si (SIE type 4). ListType 9 writes the whole
// journal as one voucher, ListType 10 one voucher per invoice with VAT, rounding and the
// receivable computed again from the lines. The file is written whole or not at all.
#include "journal.h"

#include "download.h"
#include "sie.h"

#include <cstdlib>
#include <ctime>

namespace {

inline constexpr const char* kSieFileName = "Fakt.si";
inline constexpr std::size_t kAppVersionWidth = 51;
inline constexpr std::size_t kSieCompanyWidth = 76;
inline constexpr std::size_t kTaxNumberWidth = 26;
inline constexpr std::size_t kSeriesWidth = 15;
inline constexpr std::size_t kSieContoWidth = 15;
inline constexpr std::size_t kSieResultUnitWidth = 5;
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
std::string transaction(const std::string& conto, const std::string& resultUnit, int projectId, double amount,
                        const std::string& text)
{
    std::string record = "#TRANS " + sieText(conto) + " {";
    if (!resultUnit.empty() && resultUnit != " ") record += " \"1\" " + sieQuoted(resultUnit);
    if (projectId > 0) record += formatString(" \"6\" \"%d\" ", projectId);
    record += formatString("} %.2f \"\" ", amount) + sieQuoted(text);
    return line(record);
}

void printSieReadyPage(PageOutput& out, const DownloadFolder& folder)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    printFormat(out,
                "<HTML>\n<HEAD>\n<TITLE>List</TITLE>\n"
                "<link REL=\"STYLESHEET\" HREF=\"../StyleSheets/QZ_Normal_Sheet.css\" TYPE=\"text/css\">\n"
                "<script language=\"JavaScript\" src=\"../Utilities.js\"></script>\n</HEAD>\n"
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

struct JournalSum {
    std::string Conto, ResultUnit;
    int ProjectID = 0;
    double Sum = 0;
};
constexpr Column<JournalSum> kJournalSumColumns[] = {
    {&JournalSum::Conto, kSieContoWidth}, {&JournalSum::ResultUnit, kSieResultUnitWidth},
    {&JournalSum::ProjectID}, {&JournalSum::Sum}};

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
};
constexpr Column<VoucherLine> kVoucherLineColumns[] = {
    {&VoucherLine::NumberPrefix, kPrefixWidth}, {&VoucherLine::InvoiceNumber},
    {&VoucherLine::Company, kCompanyWidth},     {&VoucherLine::RegDate},
    {&VoucherLine::LineType},                   {&VoucherLine::ProjectID},
    {&VoucherLine::PhaseID},                    {&VoucherLine::ResultUnit, kSieResultUnitWidth},
    {&VoucherLine::Conto, kSieContoWidth},      {&VoucherLine::Txt, kTxtWidth},
    {&VoucherLine::Comments, kCommentsWidth},   {&VoucherLine::Amount},
    {&VoucherLine::Price},                      {&VoucherLine::PriceType},
    {&VoucherLine::VATPercent},
};

} // namespace

void writeSieJournalVoucher(PageOutput& out)
{
    SieExport sie;
    if (!openSieExport(sie, out)) return;
    sie.file->write(formatString("#VER %s %d %s ", sie.series.c_str(), request.FromJournal,
                                 compactDate(today).c_str()) +
                    sieQuoted(formatString("%s %d", word(24).c_str(), request.FromJournal)) + " \"\"" +
                    std::string(kSieLineEnd) + line("{"));
    // Receivables as debit; time, material, fixed price, totals, VAT and rounding as credit.
    // EU VAT lines (14) are saved at 0 and stay out.
    SqlBuilder sql("SELECT l.Conto, l.ResultUnit, l.ProjectID, SUM( l.Amount * l.Price ) FROM QZ_Invoice_Line l,"
                   " QZ_Invoice_Header h WHERE h.JournalNumber = ");
    sql << num(request.FromJournal) << " AND h.InvoiceNumber = l.InvoiceNumber AND l.LineType = "
        << num(kLineReceivable)
        << " GROUP BY l.Conto, l.ResultUnit, l.ProjectID UNION SELECT l.Conto, l.ResultUnit, l.ProjectID,"
           " SUM( - l.Amount * l.Price ) FROM QZ_Invoice_Line l, QZ_Invoice_Header h WHERE h.JournalNumber = "
        << num(request.FromJournal)
        << " AND h.InvoiceNumber = l.InvoiceNumber AND ( l.LineType = 4 OR l.LineType = 6 OR l.LineType = 5"
           " OR l.LineType > 9 ) AND l.LineType < 13 GROUP BY l.Conto, l.ResultUnit, l.ProjectID ORDER BY 1, 2, 3";
    const auto sums = readListRows(sql, kJournalSumColumns);
    if (!sums) return printFailureRow(out, sql);
    for (const JournalSum& sum : *sums)
        if (sum.Sum != 0) sie.file->write(transaction(sum.Conto, sum.ResultUnit, sum.ProjectID, sum.Sum, ""));
    sie.file->write(line("}"));
    finishSieExport(sie, out);
}

void writeSieInvoiceVouchers(PageOutput& out)
{
    SieExport sie;
    if (!openSieExport(sie, out)) return;
    SqlBuilder sql("SELECT h.NumberPrefix, h.InvoiceNumber, c.Company, h.RegDate, l.LineType, l.ProjectID,"
                   " l.PhaseID, l.ResultUnit, l.Conto, l.Txt, l.Comments, l.Amount, l.Price, h.PriceType,"
                   " h.VATPercent FROM QZ_Invoice_Header h, QZ_Invoice_Line l, QZ_Customers c"
                   " WHERE h.JournalNumber = ");
    sql << num(request.FromJournal) << " AND l.InvoiceStatus = " << num(kStatusJournal)
        << " AND h.InvoiceNumber = l.InvoiceNumber AND c.CustomerID = h.CustomerID"
           " ORDER BY l.InvoiceNumber, l.LinePos ";
    const auto lines = readListRows(sql, kVoucherLineColumns);
    if (!lines) return printFailureRow(out, sql);

    DownloadFile& f = *sie.file;
    double net = 0, vat = 0, groupAmount = 0;
    std::string heading1, heading2, text;  // the text stays until a line sets another
    const VoucherLine* group = nullptr;
    const VoucherLine* previous = nullptr;
    for (const VoucherLine& l : *lines) {
        const std::string voucherDate =
            formatString("%4d%02d%02d", l.RegDate.year, l.RegDate.month, l.RegDate.day);
        const bool newInvoice = !previous || previous->InvoiceNumber != l.InvoiceNumber;
        if (newInvoice || previous->ProjectID != l.ProjectID || previous->Conto != l.Conto ||
            previous->ResultUnit != l.ResultUnit) {
            if (groupAmount != 0) f.write(transaction(group->Conto, group->ResultUnit, group->ProjectID, groupAmount, text));
            group = &l;
            groupAmount = 0;
            if (newInvoice) net = vat = 0;
        }
        previous = &l;
        const std::string comments =
            l.Comments.size() > kSieTextCutFrom ? cutText(l.Comments, kSieTextLength) : l.Comments;
        // Summary lines add to the group, so that two of them on one account stay balanced.
        double x = 0;
        switch (l.LineType) {
        case 1: heading1 = comments; break;
        case 2: heading2 = comments; break;
        case 3: text = heading1 + " " + heading2 + " " + comments; break;
        case 4:
        case 5:
        case 6:
            groupAmount -= l.Amount * l.Price;
            net -= l.Amount * l.Price;
            break;
        case 11:
        case 14:
            text = comments;
            x = roundHalfAway(net * l.VATPercent) * (l.LineType == 11 ? 0.01 : -0.01);
            groupAmount += x;
            vat += x;
            break;
        case 12:
            text = comments;
            x = roundHalfAway(net + vat) - net - vat;
            groupAmount += x;
            net += x;
            break;
        case 13:
            text = comments;
            groupAmount += -net - vat;
            break;
        default: break;
        }
        if (newInvoice) {
            if (&l != &lines->front()) f.write(line("}"));
            f.write(formatString("#VER %s %d %s ", sie.series.c_str(), l.InvoiceNumber, voucherDate.c_str()) +
                    sieQuoted(l.Company) + " \"\"" + std::string(kSieLineEnd) + line("{"));
        }
    }
    if (group && groupAmount != 0)
        f.write(transaction(group->Conto, group->ResultUnit, group->ProjectID, groupAmount, text));
    if (!lines->empty()) f.write(line("}"));
    finishSieExport(sie, out);
}
