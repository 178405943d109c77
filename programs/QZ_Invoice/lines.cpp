// QZ_Invoice: the line list of a document: adding lines, completing them from the users
// and the article catalogue, storing them and the head, and the head's total.
#include "invoice.h"

#include "money/money.h"

#include <cmath>
#include <map>
#include <set>

namespace {

// Lines and names go to the database in batches, so a base of thousands of lines takes a
// few statements, not one per line.
inline constexpr std::size_t kLinesPerInsert = 200;
inline constexpr std::size_t kKeysPerRead = 500;
inline constexpr std::size_t kArticleNameWidth = 101;
inline constexpr std::size_t kLastNameWidth = 51;
inline constexpr int kMaterialOffset = 1000;
inline constexpr int kSummaryOffset = 2000;

void cutTo(std::string& text, std::size_t length)
{
    if (text.size() > length) text.resize(length);
}

SqlBuilder lineValues(const InvoiceLine& l, int number)
{
    std::string txt = l.Txt;
    std::string comments = l.Comments;
    cutTo(txt, kLineTxtLength);
    cutTo(comments, kLineCommentsLength);
    SqlBuilder sql;
    sql << "( " << num(number) << ", " << num(l.LinePos) << ", " << num(l.LineType) << ", " << num(l.ProjectID) << ", "
        << num(l.PhaseID) << ", " << num(l.PartID) << ", " << text(l.UserName) << ", " << text(l.Conto) << ", "
        << text(txt) << ", " << text(comments) << ", " << amount(l.Amount, 2) << ", " << amount(l.Price, 2) << ", "
        << num(l.InvoiceStatus) << ", " << num(l.VATcode) << ", " << text(l.ResultUnit) << " )";
    return sql;
}

SqlBuilder lineInsert(TableWord w)
{
    SqlBuilder sql;
    sql << "INSERT INTO " << lineTable(w) << "( " << numberColumn(w)
        << ", LinePos, LineType, ProjectID, PhaseID, PartID, UserName, Conto, Txt, Comments, Amount, Price,"
           " InvoiceStatus, VATcode, ResultUnit ) VALUES";
    return sql;
}

// Runs `read` over the keys in slices, each slice as "(k1, k2, ...)".
template <class Key, class Read>
bool inSlices(const std::set<Key>& keys, Read read)
{
    auto it = keys.begin();
    while (it != keys.end()) {
        SqlBuilder list;
        list << "(";
        for (std::size_t n = 0; n < kKeysPerRead && it != keys.end(); ++n, ++it) {
            if (n > 0) list << ", ";
            if constexpr (std::is_same_v<Key, int>) list << num(*it);
            else list << text(*it);
        }
        list << ")";
        if (!read(list)) return false;
    }
    return true;
}

} // namespace

void addInvoiceLine(int linePos, int lineType, int projectID, int phaseID, int partID, int vatCode,
                    const std::string& resultUnit, const std::string& conto, const std::string& userName,
                    const std::string& txt, const std::string& comments, double amount, double price, int status,
                    int artID)
{
    InvoiceLine l;
    l.LinePos = linePos;
    if (lineType == LineMaterial) l.LinePos += kMaterialOffset;
    if (lineType >= LineTotal && lineType <= 14) l.LinePos += kSummaryOffset;
    l.LineType = lineType;
    l.ProjectID = projectID;
    l.PhaseID = phaseID;
    l.PartID = partID;
    l.VATcode = vatCode;
    l.ResultUnit = resultUnit;
    l.Conto = conto;
    l.UserName = userName;
    l.Txt = txt;
    l.Comments = comments;
    cutTo(l.Txt, kLineTxtLength);
    cutTo(l.Comments, kLineCommentsLength);
    l.Amount = amount;
    l.Price = price;
    l.InvoiceStatus = status;
    l.ArtID = artID;
    invoiceLines.push_back(std::move(l));
}

bool insertInvoiceLines(TableWord w, int number)
{
    const bool manyRows = sqlDialect(dbmsName) == SqlDialect::PostgreSQL || sqlDialect(dbmsName) == SqlDialect::SqlServer;
    const std::size_t perInsert = manyRows ? kLinesPerInsert : 1;
    for (std::size_t i = 0; i < invoiceLines.size(); i += perInsert) {
        SqlBuilder sql = lineInsert(w);
        for (std::size_t j = i; j < invoiceLines.size() && j < i + perInsert; ++j) {
            if (j > i) sql << ",";
            sql << " " << lineValues(invoiceLines[j], number);
        }
        if (!runInvoiceStatement(sql)) return false;
    }
    return true;
}

bool loadContoNumbers()
{
    for (auto& group : contoTable)
        for (std::string& conto : group) conto.clear();
    SqlBuilder sql;
    sql << "SELECT ContoID, InsideSE, InsideEU, OutsideEU FROM QZ_ContoNumbers ORDER BY ContoID";
    DbStatement st(sql);
    if (st.execute() == -1) {
        reportInvoiceSqlError(sql.str());
        return false;
    }
    int id = 0;
    std::string accounts[kCountryGroups];
    st.bindCol(1, id);
    for (int g = 0; g < kCountryGroups; ++g) st.bindCol(2 + g, accounts[g], kContoWidth);
    int row = 0;
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        if (row < kContoRows)
            for (int g = 0; g < kCountryGroups; ++g) contoTable[g][row] = accounts[g];
        ++row;
        for (std::string& a : accounts) a.clear();
    }
    if (rc == -1) {
        logSqlError(st);
        showInvoiceSqlError(sql.str());
        return false;
    }
    return true;
}

bool loadInvoiceCustomer(int customer)
{
    SqlBuilder sql;
    sql << "SELECT Company, Name, Address, City, Zipcode, Country, CountryGroup  FROM QZ_Customers WHERE CustomerID = "
        << num(customer);
    static constexpr Column<InvoiceHeader> kColumns[] = {
        {&InvoiceHeader::Company, kCompanyWidth + 1}, {&InvoiceHeader::YourReference, kHeadTextWidth},
        {&InvoiceHeader::Address, kHeadTextWidth},    {&InvoiceHeader::City, kHeadShortTextWidth},
        {&InvoiceHeader::Zipcode, kHeadShortTextWidth}, {&InvoiceHeader::Country, kHeadShortTextWidth},
        {&InvoiceHeader::CountryGroup},
    };
    const int rc = readRow(sql, kColumns, invoiceHeader);
    if (rc == 100) reportInvoiceSqlError(sql.str());
    if (rc == -1) showInvoiceSqlError(sql.str());
    if (rc != 0) return false;
    invoiceHeader.CustomerID = customer;
    return true;
}

bool loadLineUserNames(bool withUserPrice)
{
    std::set<std::string> names;
    for (const InvoiceLine& l : invoiceLines)
        if (l.LineType == LineTime || l.LineType == LineMaterial) names.insert(l.UserName);
    struct User {
        std::string name;
        std::string last;
        std::string first;
        double price = 0;
    };
    static constexpr Column<User> kColumns[] = {
        {&User::name, kUserNameWidth}, {&User::last, kLastNameWidth}, {&User::first, kLastNameWidth}, {&User::price}};
    std::map<std::string, User> users;
    const bool read = inSlices(names, [&](const SqlBuilder& list) {
        SqlBuilder sql;
        sql << "SELECT UserName, User_LName, User_FName, PricePerHour FROM vw_VOR_QZ_Users WHERE UserName IN " << list;
        std::vector<User> rows;
        if (!readRowsInto(rows, sql, kColumns)) {
            showInvoiceSqlError(sql.str());
            return false;
        }
        for (User& u : rows) users[u.name] = std::move(u);
        return true;
    });
    if (!read) return false;
    // A user no longer in the users view keeps his user name as the line's text.
    for (InvoiceLine& l : invoiceLines) {
        if (l.LineType != LineTime && l.LineType != LineMaterial) continue;
        const auto found = users.find(l.UserName);
        if (found == users.end()) {
            l.Txt = l.UserName;
            continue;
        }
        l.Txt = found->second.last + ", " + found->second.first;
        cutTo(l.Txt, kLineTxtLength);
        if (withUserPrice && l.LineType == LineTime) l.Price = found->second.price;
    }
    return true;
}

bool loadArticleAccounts(const std::string& language)
{
    std::set<int> ids;
    for (const InvoiceLine& l : invoiceLines)
        if (l.LineType == LineMaterial && l.ArtID > 0) ids.insert(l.ArtID);
    // A NULL account leaves this mark, and the line keeps its country group's account.
    static const std::string kNoAccount(1, '\x01');
    struct Article {
        int id = 0;
        std::string account = kNoAccount;
        std::string name;
    };
    static constexpr Column<Article> kColumns[] = {
        {&Article::id}, {&Article::account, kUserNameWidth - 1}, {&Article::name, kArticleNameWidth}};
    const std::string nameColumn = "a." + language;
    std::map<int, Article> articles;
    const bool read = inSlices(ids, [&](const SqlBuilder& list) {
        SqlBuilder sql;
        sql << "SELECT a.ArtID, a.Account_Code, " << ident(nameColumn, {nameColumn})
            << " FROM QZ_ArticlesAndServices a WHERE a.ArtID IN " << list;
        std::vector<Article> rows;
        if (!readRowsInto(rows, sql, kColumns)) {
            showInvoiceSqlError(sql.str());
            return false;
        }
        for (Article& a : rows) articles[a.id] = std::move(a);
        return true;
    });
    if (!read) return false;
    // An article gone from the catalogue leaves the line as the registration made it.
    for (InvoiceLine& l : invoiceLines) {
        if (l.LineType != LineMaterial || l.ArtID <= 0) continue;
        const auto found = articles.find(l.ArtID);
        if (found == articles.end()) continue;
        if (found->second.account != kNoAccount) l.Conto = found->second.account;
        l.Comments += found->second.name;
        cutTo(l.Comments, kLineCommentsLength);
        l.VATcode = l.ArtID;
    }
    return true;
}

bool insertInvoiceHeader(TableWord w)
{
    DateParts day;
    datePartsNow(day);
    const IsoDate today{day.year, day.month, day.day};
    dateAddDays(day, invoiceHeader.PaymentTerms);
    const IsoDate lastPayment{day.year, day.month, day.day};
    const InvoiceHeader& h = invoiceHeader;
    SqlBuilder sql;
    sql << "INSERT INTO " << headTable(w) << " ( " << numberColumn(w)
        << ", CustomerID, RegDate, NumberPrefix, CreatedBy, InvoiceStatus, PriceType, ListFormat, PaymentTerms,"
           " DeliveryTerms, VATPercent, ShipVia, ProjectID, YourReference, OurReference, Address, Zipcode, City,"
           " Country, OverdueInterest, LanguageID, CountryGroup, LastPaymentDate, Comments, YourOrderNumber,"
           " InvoiceTotal, VAT, ExportStatus ) VALUES( "
        << num(h.number) << ", " << num(h.CustomerID) << ", " << sqlDate(dbmsName, today) << ", "
        << text(h.NumberPrefix) << ", " << text(currentUser.UserName) << ", " << num(h.InvoiceStatus) << ", "
        << num(h.PriceType) << ", " << num(h.ListFormat) << ", " << num(h.PaymentTerms) << ", " << text(h.DeliveryTerms)
        << ", " << amount(h.VATPercent) << ", " << text(h.ShipVia) << ", " << num(h.ProjectID) << ", "
        << text(h.YourReference) << ", " << text(h.OurReference) << ", " << text(h.Address) << ", " << text(h.Zipcode)
        << ", " << text(h.City) << ", " << text(h.Country) << ", " << amount(h.OverdueInterest) << ", "
        << text(h.LanguageID) << ", " << num(h.CountryGroup) << ", " << sqlDate(dbmsName, lastPayment)
        << ", '', '', 0, 0, 0 )";
    if (!runInvoiceStatement(sql)) return false;
    invoiceHeader.RegDate = today.text();
    invoiceHeader.LastPaymentDate = lastPayment.text();
    invoiceHeader.CreatedBy = currentUser.UserName;
    return true;
}

// Time and material lines with their value, the headings of projects and activities, and
// the total of what was shown; the fixed-price line, subtotals and the material heading do
// not show.
void printInvoicePreview(PageOutput& out)
{
    Ore total = 0;
    for (const InvoiceLine& l : invoiceLines) {
        const std::string txt = escapeHtmlText(l.Txt);
        const std::string comments = escapeHtmlText(l.Comments);
        switch (l.LineType) {
        case LineProjectHeading:
        case LineActivityHeading:
            printFormat(out,
                        "<tr><td><b>%s</b></td><td><b>%s</b></td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>",
                        txt.c_str(), comments.c_str());
            break;
        case LineTime:
            printFormat(out,
                        "<tr class=\"listLine1\"><td>%s</td><td>%s</td><td align=\"right\">%.2f</td><td "
                        "align=\"right\">%.2f</td><td>&nbsp;</td></tr>",
                        txt.c_str(), comments.c_str(), l.Amount, l.Price);
            total += lineAmountOre(l.Amount, l.Price);
            break;
        case LineMaterial:
            printFormat(out,
                        "<tr><td>%s</td><td>%s</td><td align=\"right\">%.2f</td><td align=\"right\">%.2f</td><td "
                        "align=\"right\"><b>%s</b></td></tr>",
                        txt.c_str(), comments.c_str(), l.Amount, l.Price,
                        formatOre(lineAmountOre(l.Amount, l.Price)).c_str());
            total += lineAmountOre(l.Amount, l.Price);
            break;
        case LineTotal:
            printFormat(out,
                        "<tr><td><b>%s</b></td><td><b>%s</b></td><td>&nbsp;</td><td>&nbsp;</td><td "
                        "align=\"right\"><b>%s</b></td></tr>",
                        txt.c_str(), comments.c_str(), formatOre(total).c_str());
            break;
        default: break;
        }
    }
}

void addSummaryLines(int firstPos, int status)
{
    const int group = invoiceHeader.CountryGroup;
    const std::string vat = vatLineText(getWord(kTextVat), invoiceHeader.VATPercent, group);
    int pos = firstPos;
    addInvoiceLine(pos++, LineTotal, -1, -1, -1, 0, "", "", "", "", getWord(kTextTotal), 0, 0, status, 0);
    addInvoiceLine(pos++, LineVat, -1, -1, -1, 0, "", contoOf(group, 3), "", "", vat, 0, 0, status, 0);
    if (group == kInsideEU) addInvoiceLine(pos++, LineEuVat, -1, -1, -1, 0, "", contoOf(1, 6), "", "", vat, 0, 0, status, 0);
    addInvoiceLine(pos++, LineRounding, -1, -1, -1, 0, "", contoOf(group, 4), "", "", getWord(kTextRounding), 0, 0,
                   status, 0);
    addInvoiceLine(pos++, LineReceivable, -1, -1, -1, 0, "", contoOf(group, 5), "", "", getWord(kTextToPay), 0, 0,
                   status, 0);
}
