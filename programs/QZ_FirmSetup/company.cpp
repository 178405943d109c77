// QZ_FirmSetup: company data, the number series with the invoice defaults, the booking
// accounts, the languages and the minute step.
#include "firmsetup.h"

#include "money/accounts.h"

#include "money/amounts.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Widths of the company fields as this page keeps them (the end of text included).
struct CompanyField {
    const char* name;
    std::string CompanyInfo::*member;
    std::size_t width;
};
constexpr CompanyField kCompanyFields[] = {
    {"CompanyName", &CompanyInfo::CompanyName, 76}, {"Address", &CompanyInfo::Address, 101},
    {"ZipCode", &CompanyInfo::ZipCode, 21},         {"City", &CompanyInfo::City, 51},
    {"Country", &CompanyInfo::Country, 51},         {"VisitAddress", &CompanyInfo::VisitAddress, 101},
    {"Phone", &CompanyInfo::Phone, 26},             {"Fax", &CompanyInfo::Fax, 26},
    {"Email", &CompanyInfo::Email, 151},            {"WWWAddress", &CompanyInfo::WWWAddress, 151},
    {"PostGiro", &CompanyInfo::PostGiro, 26},       {"BankGiro", &CompanyInfo::BankGiro, 26},
    {"TaxNumber", &CompanyInfo::TaxNumber, 26},
};

constexpr Column<CompanyInfo> kCompanyColumns[] = {
    {&CompanyInfo::CompanyName, 76}, {&CompanyInfo::Address, 101}, {&CompanyInfo::ZipCode, 21},
    {&CompanyInfo::City, 51},        {&CompanyInfo::Country, 51},  {&CompanyInfo::VisitAddress, 101},
    {&CompanyInfo::Phone, 26},       {&CompanyInfo::Fax, 26},      {&CompanyInfo::Email, 151},
    {&CompanyInfo::WWWAddress, 151}, {&CompanyInfo::PostGiro, 26}, {&CompanyInfo::BankGiro, 26},
    {&CompanyInfo::TaxNumber, 26},
};

constexpr Column<InvoiceInfo> kInvoiceColumns[] = {
    {&InvoiceInfo::LastBaseNumber},    {&InvoiceInfo::BasePrefix, kPrefixWidth},
    {&InvoiceInfo::LastInvoiceNumber}, {&InvoiceInfo::InvoicePrefix, kPrefixWidth},
    {&InvoiceInfo::LastJournalNumber}, {&InvoiceInfo::JournalPrefix, kPrefixWidth},
    {&InvoiceInfo::PaymentTerms},      {&InvoiceInfo::DeliveryTerms, kTermsWidth},
    {&InvoiceInfo::VATPercent},        {&InvoiceInfo::ShipVia, kTermsWidth},
    {&InvoiceInfo::OverdueInterest},
};

constexpr Column<AccountRow> kAccountColumns[] = {
    {&AccountRow::InsideSE, kAccountWidth}, {&AccountRow::InsideEU, kAccountWidth},
    {&AccountRow::OutsideEU, kAccountWidth}};

SqlBuilder selectInvoiceInfo()
{
    return SqlBuilder("SELECT LastBaseNumber, BasePrefix, LastInvoiceNumber, InvoicePrefix, LastJournalNumber,"
                      " JournalPrefix, PaymentTerms, DeliveryTerms, VATPercent, ShipVia, OverdueInterest"
                      " FROM QZ_InvoiceInfo");
}

// The single rows are made whole when first needed; a concurrent request that made the
// same row first (a clash on its fixed key) has done the work.
bool createCompanyRow()
{
    return runChangeUnlessClash(SqlBuilder("INSERT INTO QZ_CompanyInfo (CompanyName) VALUES ('')")) != -1;
}

bool createInvoiceRow()
{
    return runChangeUnlessClash(SqlBuilder(
               "INSERT INTO QZ_InvoiceInfo (LastBaseNumber, BasePrefix, LastInvoiceNumber, InvoicePrefix,"
               " LastJournalNumber, JournalPrefix, PaymentTerms, DeliveryTerms, VATPercent, ShipVia,"
               " OverdueInterest) VALUES (0, '', 0, '', 0, '', 30, '', 0, '', 0)")) != -1;
}

enum class Raise { Raised, Kept, Below, Failed, TooLarge, NotANumber };

struct Series {
    const char* field;  // the next number posted
    SqlLiteral update;
    SqlLiteral where;
    SqlLiteral current;
};
constexpr Series kSeries[] = {
    {"BaseSuffix", "UPDATE QZ_InvoiceInfo SET LastBaseNumber = ", " WHERE LastBaseNumber < ",
     "SELECT LastBaseNumber FROM QZ_InvoiceInfo"},
    {"InvoiceSuffix", "UPDATE QZ_InvoiceInfo SET LastInvoiceNumber = ", " WHERE LastInvoiceNumber < ",
     "SELECT LastInvoiceNumber FROM QZ_InvoiceInfo"},
    {"JournalSuffix", "UPDATE QZ_InvoiceInfo SET LastJournalNumber = ", " WHERE LastJournalNumber < ",
     "SELECT LastJournalNumber FROM QZ_InvoiceInfo"},
};

// The posted next number: nothing for an empty field, an error for one that is not a whole
// number (" 12", "1e3" and "12abc" are read whole, and are none).
struct PostedNumber {
    bool empty = false;
    std::optional<long long> value;
};
PostedNumber postedNextNumber(const char* field)
{
    const std::string posted = formText(field, 12);
    if (posted.empty()) return {true, std::nullopt};
    long long next = 0;
    const auto [end, ec] = std::from_chars(posted.data(), posted.data() + posted.size(), next);
    if (ec != std::errc() || end != posted.data() + posted.size()) return {};
    return {false, next};
}

// A posted next number N is stored as N - 1 only when that is above the counter, tested
// in the statement itself: numbers taken since the page was shown are never given again,
// and a counter never falls. Above its bounds it is refused (TooLarge) and the caller
// rolls the whole save back.
Raise raiseCounter(const Series& series)
{
    const PostedNumber posted = postedNextNumber(series.field);
    if (!posted.empty && !posted.value) return Raise::NotANumber;
    const std::optional<long long>& next = posted.value;
    if (!next || *next - 1 < INT_MIN) return Raise::Below;
    const std::optional<int> counter = readInt(SqlBuilder(series.current));
    if (!counter) return Raise::Failed;
    if (*next > kNextNumberMax || *next > static_cast<long long>(*counter) + 1 + kNextNumberStepMax)
        return Raise::TooLarge;
    const int last = static_cast<int>(*next - 1);
    SqlBuilder sql;
    sql << series.update << num(last) << series.where << num(last);
    const int rc = runChange(sql);
    if (rc == -1) return Raise::Failed;
    if (rc == 0) return Raise::Raised;
    const std::optional<int> now = readInt(SqlBuilder(series.current));
    if (!now) return Raise::Failed;
    return *now == last ? Raise::Kept : Raise::Below;
}

// A rate as typed ("12,5"), from 0 to kRatePercentMax; none when it is anything else.
std::optional<double> postedRate(const char* field)
{
    double rate = 0;
    if (getFormAmount(field, rate, 0) == FormBadType || rate < 0 || rate > kRatePercentMax) return std::nullopt;
    return rate;
}

} // namespace

void loadCompanyInfo()
{
    company = CompanyInfo{};
    const int rc = readRow(SqlBuilder("SELECT CompanyName, Address, ZipCode, City, Country, VisitAddress, Phone, Fax,"
                                      " Email, WWWAddress, PostGiro, BankGiro, TaxNumber FROM QZ_CompanyInfo"),
                           kCompanyColumns, company);
    if (rc == -1) setPageMessage(kTextFailed);
    else if (rc == 100 && !createCompanyRow()) setPageMessage(kTextFailed);
}

void saveCompanyInfo()
{
    CompanyInfo posted;
    for (const CompanyField& f : kCompanyFields) posted.*(f.member) = formText(f.name, f.width);
    SqlBuilder sql;
    sql << "UPDATE QZ_CompanyInfo SET CompanyName = " << text(posted.CompanyName) << ", Address = "
        << text(posted.Address) << ", ZipCode = " << text(posted.ZipCode) << ", City = " << text(posted.City)
        << ", Country = " << text(posted.Country) << ", VisitAddress = " << text(posted.VisitAddress)
        << ", Phone = " << text(posted.Phone) << ", Fax = " << text(posted.Fax) << ", Email = " << text(posted.Email)
        << ", WWWAddress = " << text(posted.WWWAddress) << ", PostGiro = " << text(posted.PostGiro)
        << ", BankGiro = " << text(posted.BankGiro) << ", TaxNumber = " << text(posted.TaxNumber);
    // Without its row (never shown yet) the save makes it first, so what was typed is kept.
    const bool saved = inTransaction<bool>(true, false, [&] {
        int rc = runChange(sql);
        if (rc == 100) rc = createCompanyRow() ? runChange(sql) : -1;
        return rc == 0;
    });
    if (!saved) setPageMessage(kTextFailed);
}

void loadInvoiceInfo()
{
    invoiceInfo = InvoiceInfo{};
    const int rc = readRow(selectInvoiceInfo(), kInvoiceColumns, invoiceInfo);
    if (rc == -1) setPageMessage(kTextFailed);
    else if (rc == 100 && !createInvoiceRow()) setPageMessage(kTextFailed);
}

// Prefixes and defaults are stored as posted; each counter only rises (raiseCounter).
// Everything in one transaction: a refused value stores nothing.
void saveInvoiceInfo()
{
    const std::optional<double> vat = postedRate("VATPercent");
    const std::optional<double> interest = postedRate("OverdueInterest");
    if (!vat || !interest) {
        setPageMessage(kTextBadAmount);
        return;
    }
    SqlBuilder defaults;
    defaults << "UPDATE QZ_InvoiceInfo SET BasePrefix = " << text(formText("BasePrefix", kPrefixWidth))
             << ", InvoicePrefix = " << text(formText("InvoicePrefix", kPrefixWidth))
             << ", JournalPrefix = " << text(formText("JournalPrefix", kPrefixWidth))
             << ", PaymentTerms = " << num(formInt("PaymentTerms", 0))
             << ", DeliveryTerms = " << text(formText("DeliveryTerms", kTermsWidth)) << ", VATPercent = " << amount(*vat)
             << ", ShipVia = " << text(formText("ShipVia", kTermsWidth)) << ", OverdueInterest = " << amount(*interest);
    bool below = false;
    std::optional<Raise> refused;  // a next number too large or not a number: nothing is saved
    const bool saved = inTransaction<bool>(true, false, [&] {
        int rc = runChange(defaults);
        if (rc == 100) rc = createInvoiceRow() ? runChange(defaults) : -1;
        if (rc != 0) return false;
        for (const Series& series : kSeries) {
            const Raise r = raiseCounter(series);
            if (r == Raise::Failed) return false;
            if (r == Raise::TooLarge || r == Raise::NotANumber) {
                refused = r;
                return false;
            }
            below = below || r == Raise::Below;
        }
        return true;
    });
    if (refused) setPageMessage(*refused == Raise::TooLarge ? kTextNumberTooLarge : kTextNotANumber);
    else if (!saved) setPageMessage(kTextFailed);
    else if (below) setPageMessage(kTextCounterKept);
}

void loadAccounts()
{
    for (AccountRow& row : accounts) row = AccountRow{};
    std::vector<AccountRow> rows;
    if (!readRowsInto(rows,
                      SqlBuilder("SELECT InsideSE, InsideEU, OutsideEU FROM QZ_ContoNumbers ORDER BY ContoID"),
                      kAccountColumns))
        setPageMessage(kTextFailed);
    for (std::size_t i = 0; i < rows.size() && i < kAccountRows; ++i) accounts[i] = rows[i];
}

// The page posts each column seven times in row order; a row is stored only when all
// three of its values came. Each account loses the blanks around it and must be one the
// accounting export can write (digits only, so never empty: a line that takes an empty
// account could never be booked): otherwise nothing is stored and the page says so.
void saveAccounts()
{
    std::vector<std::string> se, eu, outside;
    getFormStrings("InsideSE", se);
    getFormStrings("InsideEU", eu);
    getFormStrings("OutsideEU", outside);
    bool valid = true;
    auto account = [&valid](const std::string& typed) {
        std::string value = trimmedAccount(typed);
        if (value.size() > kAccountWidth - 1) value.resize(kAccountWidth - 1);
        if (!isBookingAccount(value)) valid = false;
        return value;
    };
    std::vector<SqlBuilder> updates;
    for (std::size_t i = 0; i < kAccountRows; ++i) {
        if (i >= se.size() || i >= eu.size() || i >= outside.size()) break;
        SqlBuilder sql;
        sql << "UPDATE QZ_ContoNumbers SET InsideSE = " << text(account(se[i])) << ", InsideEU = "
            << text(account(eu[i])) << ", OutsideEU = " << text(account(outside[i]))
            << " WHERE ContoID = " << num(static_cast<int>(i) + 1);
        updates.push_back(std::move(sql));
    }
    if (!valid) {
        setPageMessage(kTextBadAccount);
        return;
    }
    for (const SqlBuilder& sql : updates)
        if (runChange(sql) == -1) setPageMessage(kTextFailed);
}

LanguageList columnLanguages(int activeOnly)
{
    LanguageList all = getLanguages(userLanguageColumn(), activeOnly);
    LanguageList usable;
    for (LanguageEntry& l : all) {
        bool letters = !l.LanguageID.empty();
        for (unsigned char c : l.LanguageID) letters = letters && std::isalpha(c);
        if (letters) usable.push_back(std::move(l));
    }
    return usable;
}

// A language stays active while an active user has it; exactly the posted default is the
// default, and only when it is a language at all (a default must remain). One transaction.
void saveLanguages()
{
    const LanguageList languages = getLanguages(userLanguageColumn(), 0);
    std::vector<std::string> checked;
    getFormStrings("IsActive", checked);
    const std::string isDefault = formText("IsDefault", kLanguageIDWidth);
    bool defaultKnown = false;
    for (const LanguageEntry& l : languages) defaultKnown = defaultKnown || l.LanguageID == isDefault;

    const bool saved = inTransaction<bool>(true, false, [&] {
        for (const LanguageEntry& l : languages) {
            SqlBuilder count;
            count << "SELECT COUNT(*) FROM vw_VOR_QZ_Users WHERE Language = " << text(l.LanguageID)
                  << " AND Active_Status > 0";
            const std::optional<int> users = readInt(count);
            if (!users) return false;
            bool active = *users > 0;
            for (const std::string& c : checked) active = active || c == l.LanguageID;
            SqlBuilder sql;
            sql << "UPDATE VOR_Languages SET Is_Active = " << num(active ? 1 : 0);
            if (defaultKnown) sql << ", Is_Default = " << num(l.LanguageID == isDefault ? 1 : 0);
            sql << " WHERE LanguageID = " << text(l.LanguageID);
            if (runChange(sql) == -1) return false;
        }
        return true;
    });
    if (!saved) setPageMessage(kTextFailed);
}

void printLanguageChoices(PageOutput& out)
{
    struct Choice {
        std::string LanguageID;
        std::string Name;
        int IsDefault = 0;
        int IsActive = 1;  // NULL counts as active
    };
    static constexpr Column<Choice> kColumns[] = {
        {&Choice::LanguageID, kLanguageIDWidth}, {&Choice::Name, kLanguageNameWidth}, {&Choice::IsDefault},
        {&Choice::IsActive}};
    SqlBuilder sql;
    sql << "SELECT LanguageID, " << userLanguageIdent() << ", Is_Default, Is_Active FROM VOR_Languages ORDER BY "
        << userLanguageIdent();
    for (const Choice& c : readRows(sql, kColumns)) {
        const std::string id = escapeHtmlAttribute(c.LanguageID);
        printFormat(out, "<tr><td align=\"center\"><input type=\"checkbox\" name=\"IsActive\" value=\"%s\"%s></td>\n",
                    id.c_str(), c.IsActive == 1 ? " checked" : "");
        printFormat(out, "<td align=\"center\"><input type=\"radio\" name=\"IsDefault\" value=\"%s\"%s></td>\n",
                    id.c_str(), c.IsDefault == 1 ? " checked" : "");
        printFormat(out, "<td>%s</td></tr>\n", escapeHtmlText(c.Name).c_str());
    }
}

void loadMinuteSettings() { minuteInterval = getSettingInt("MinuteInterval"); }

// Stored as posted: the readers take anything outside their range as the default step.
void saveMinuteSettings()
{
    if (setSetting("MinuteInterval", formText("MinuteInterval", kMinuteIntervalWidth)) != 0)
        setPageMessage(kTextFailed);
}
