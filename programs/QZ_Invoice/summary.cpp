// QZ_Invoice: a document's sums are the server's. Whenever its lines are stored or its VAT
// rate changes, the VAT, EU VAT, rounding and to-pay lines and InvoiceTotal are made anew from
// the stored time, material and fixed-price lines by the money rule (money.h); what a client
// posted for them is never kept.
#include "invoice.h"

#include "money/linevalues.h"
#include "money/money.h"

namespace {

inline constexpr std::size_t kVatTextWidth = 256;

struct SumHead {
    double VATPercent = 0;
    int CountryGroup = 0;
    std::string LanguageID;
};

struct SumLine {
    int LineID = 0;
    int LineType = 0;
    double Amount = 0;
    double Price = 0;
    std::string Comments;  // of the VAT lines only
};

bool isVatLine(int type) { return type == LineVat || type == LineEuVat; }

// "VAT 12.5 %", "Moms 6 %": the VAT text in the document's print language (the user's when
// the document names none), the rate as the company settings print it.
std::string vatText(const std::string& documentLanguage, double rate, int countryGroup)
{
    std::string language = languageColumn;
    if (!documentLanguage.empty() && documentLanguage != language && isLanguageColumn(documentLanguage))
        language = documentLanguage;
    std::string word;
    if (!language.empty()) {
        SqlBuilder sql;
        sql << "SELECT " << ident(language, {language}) << " FROM VOR_MultiLingua WHERE Program = "
            << text(kInvoiceKey) << " AND ID = " << num(static_cast<int>(kTextVat));
        word = readText(sql, kVatTextWidth).value_or("");
    }
    if (word.empty()) word = getWord(kTextVat);
    return vatLineText(word, rate, countryGroup);
}

} // namespace

double startingVatPercent(double companyRate, int countryGroup)
{
    return countryGroup == kOutsideEU ? 0 : companyRate;
}

std::string vatLineText(const std::string& word, double rate, int countryGroup)
{
    if (countryGroup == kInsideEU) return word;
    return formatString("%s %g %%", word.c_str(), rate);
}

bool writeDocumentSums(TableWord w, int number)
{
    SqlBuilder headSql;
    headSql << "SELECT VATPercent, CountryGroup, LanguageID FROM " << headTable(w) << " WHERE " << numberColumn(w)
            << " = " << num(number);
    static constexpr Column<SumHead> kHeadColumns[] = {
        {&SumHead::VATPercent}, {&SumHead::CountryGroup}, {&SumHead::LanguageID, kLanguageIDWidth10}};
    SumHead head;
    if (readRow(headSql, kHeadColumns, head) != 0) {
        showInvoiceSqlError(headSql.str());
        return false;
    }
    SqlBuilder linesSql;
    linesSql << "SELECT LineID, LineType, Amount, Price, CASE WHEN LineType IN ( " << num(static_cast<int>(LineVat))
             << ", " << num(static_cast<int>(LineEuVat)) << " ) THEN Comments ELSE '' END FROM " << lineTable(w)
             << " WHERE " << numberColumn(w) << " = " << num(number) << " ORDER BY LinePos, LineID";
    static constexpr Column<SumLine> kLineColumns[] = {{&SumLine::LineID},
                                                       {&SumLine::LineType},
                                                       {&SumLine::Amount},
                                                       {&SumLine::Price},
                                                       {&SumLine::Comments, kLineCommentsLength + 1}};
    std::vector<SumLine> lines;
    if (!readRowsInto(lines, linesSql, kLineColumns)) {
        showInvoiceSqlError(linesSql.str());
        return false;
    }

    std::vector<LineMoney> money;
    money.reserve(lines.size());
    for (const SumLine& l : lines) money.push_back({l.LineType, l.Amount, l.Price});
    const std::vector<Ore> values = ruledLineValues(money, head.VATPercent, head.CountryGroup);
    Ore total = 0;
    std::string vatComments;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SumLine& l = lines[i];
        if (l.LineType != LineReceivable) total += values[i];
        if (isValuedLineType(l.LineType)) continue;
        // Every summary line is stored as 1 x its value; a heading, subtotal or total as 0 x 0.
        const bool summary = isSummaryLineType(l.LineType) && l.LineType != LineTotal;
        const Ore amountOre = summary ? 100 : 0;
        const bool vatLine = isVatLine(l.LineType);
        if (vatLine && vatComments.empty()) vatComments = vatText(head.LanguageID, head.VATPercent, head.CountryGroup);
        if (roundedOre(l.Amount) == amountOre && roundedOre(l.Price) == values[i] && (!vatLine || l.Comments == vatComments))
            continue;
        SqlBuilder update;
        update << "UPDATE " << lineTable(w) << " SET Amount = " << amount(oreToDouble(amountOre), 2)
               << ", Price = " << amount(oreToDouble(values[i]), 2);
        if (vatLine) update << ", Comments = " << text(vatComments);
        update << " WHERE " << numberColumn(w) << " = " << num(number) << " AND LineID = " << num(l.LineID);
        if (!runInvoiceStatement(update)) return false;
    }
    // Every line but the receivable counts in the total: the net, the VAT and the rounding.
    SqlBuilder totalSql;
    totalSql << "UPDATE " << headTable(w) << " SET InvoiceTotal = " << amount(oreToDouble(total), 2) << " WHERE "
             << numberColumn(w) << " = " << num(number);
    if (!runInvoiceStatement(totalSql)) return false;
    invoiceHeader.InvoiceTotal = oreToDouble(total);
    return true;
}
