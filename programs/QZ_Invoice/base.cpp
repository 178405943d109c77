// QZ_Invoice: an invoice base from a project's free time and material up to a date (or its
// preview, built in memory only), and the write-off of such registrations.
#include "invoice.h"

#include "money/amounts.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

inline constexpr std::uint32_t kTextDbFailed = 40020;  // shared: the database failed
inline constexpr int kListFormatBase = 3454;
inline constexpr int kListFormatFixedPrice = 3682;
inline constexpr int kMaxPriceType = 5;
// No page offers more activity and part boxes than this.
inline constexpr std::size_t kMaxPairs = 5000;
inline constexpr double kHoursPerMinute = 0.016666666666666666;  // the double nearest 1/60
inline constexpr std::size_t kResultUnitReadWidth = 9;
inline constexpr int kMaterialHeadingPos = 1000;

// One row of the union of a pair's free time and material.
struct BaseRow {
    int ProjectID = 0;
    int PhaseID = 0;
    int PartID = 0;
    std::string Project_Title;
    std::string ActivityName;
    std::string ActivityName2;
    std::string UserName;
    std::string Comments;  // the time row's comment, or the material row's article
    double Amount = 0;     // RegTime in minutes, or Quantity
    double Price = 0;      // the price expression, or the material row's price
    int LineType = 0;
    double ContractPrice = 0;
    double RealPrice = 0;
    int NoOfPayments = 0;
    std::string ResultUnit;
    SQL_DATE_STRUCT RegDate{};
    int ActivityID = 0;
    int TimeTypeID = 0;
    int ArtID = 0;
};

constexpr Column<BaseRow> kBaseColumns[] = {
    {&BaseRow::ProjectID},    {&BaseRow::PhaseID},
    {&BaseRow::PartID},       {&BaseRow::Project_Title, kRowTextWidth},
    {&BaseRow::ActivityName, kRowTextWidth}, {&BaseRow::ActivityName2, kRowTextWidth},
    {&BaseRow::UserName, kUserNameWidth},    {&BaseRow::Comments, kRowTextWidth},
    {&BaseRow::Amount},       {&BaseRow::Price},
    {&BaseRow::LineType},     {&BaseRow::ContractPrice},
    {&BaseRow::RealPrice},    {&BaseRow::NoOfPayments},
    {&BaseRow::ResultUnit, kResultUnitReadWidth}, {&BaseRow::RegDate},
    {&BaseRow::ActivityID},   {&BaseRow::TimeTypeID},
    {&BaseRow::ArtID},
};

// The price of a time row by the project's price type; phase and part prices name tables
// that the statement does not join in time-registration mode, so such a base fails.
SqlPiece priceExpression(int priceType)
{
    static constexpr std::string_view kExpressions[] = {"0", "p.PricePerHour", "pp.PricePerHour",
                                                        "ppp.PricePerHour", "0", "a.PricePerHour"};
    const std::string_view e = kExpressions[priceType];
    if (e == "0") return num(0);
    return ident(e, {"p.PricePerHour", "pp.PricePerHour", "ppp.PricePerHour", "a.PricePerHour"});
}

// The language code of the project's description names the activities' and articles' name
// columns; one that is no language of the register gives "SE".
std::string projectLanguage(int projectId)
{
    SqlBuilder sql;
    sql << "SELECT DescLanguage FROM QZ_Project WHERE ProjectID = " << num(projectId);
    const std::optional<std::string> code = readText(sql, kLanguageIDWidth10);
    if (code && isLanguageColumn(*code)) return *code;
    return "SE";
}

// The union of a pair's free time (debitable only) and material up to the date. A base
// being made reads the rows it has just marked.
SqlBuilder pairStatement(const std::string& language, int project, std::pair<int, int> pair, int number)
{
    const std::string name = "a." + language;
    SqlBuilder state;
    if (number > 0) state << "t.InvoiceStatus = " << num(kStatusOpenBase) << " AND t.InvoiceBaseNumber = " << num(number);
    else state << "t.InvoiceStatus = " << num(kStatusFree);
    SqlBuilder condition;
    condition << " WHERE " << state << " AND t.ProjectID = p.ProjectID AND t.RegDate <= "
              << sqlDate(dbmsName, *request.toDate) << " AND t.PhaseID = a.ActivityID";
    SqlBuilder pairCondition;
    pairCondition << " AND t.ProjectID = " << num(project) << " AND t.PhaseID = " << num(pair.first)
                  << " AND t.PartID = " << num(pair.second);
    SqlBuilder sql;
    sql << "SELECT t.ProjectID, t.PhaseID, t.PartID, p.Project_Title, " << ident(name, {name}) << ", "
        << ident(name, {name}) << ", t.UserName, t.Comments, t.RegTime, " << priceExpression(request.PriceType) << ", "
        << num(static_cast<int>(LineTime))
        << ", p.ContractPrice, p.RealPrice, p.NoOfPayments, p.ResultUnit, t.RegDate, a.ActivityID, t.TimeTypeID, 0"
           " FROM TIME_TimeTable t, QZ_TimeTypes tt , QZ_Project p, TIME_Activity a "
        << condition << " AND t.TimeTypeID = tt.TimeTypeID AND tt.IsDebitable = 1" << pairCondition
        << " UNION ALL SELECT t.ProjectID, t.PhaseID, t.PartID, p.Project_Title, " << ident(name, {name}) << ", "
        << ident(name, {name}) << ", t.UserName, t.Article, t.Quantity, t.Price, " << num(static_cast<int>(LineMaterial))
        << ", p.ContractPrice, p.RealPrice, p.NoOfPayments, p.ResultUnit, t.RegDate, a.ActivityID, 0, t.ArtID"
           " FROM TIME_Extra t , QZ_Project p, TIME_Activity a "
        << condition << pairCondition << " ORDER BY 17, 16";
    return sql;
}

// The pair's free registrations up to the date: every time row, debitable or not, and every
// material row.
SqlBuilder freeRowsOfPair(int project, std::pair<int, int> pair)
{
    SqlBuilder sql;
    sql << " WHERE InvoiceStatus = " << num(kStatusFree) << " AND ProjectID = " << num(project)
        << " AND PhaseID = " << num(pair.first) << " AND PartID = " << num(pair.second)
        << " AND RegDate <= " << sqlDate(dbmsName, *request.toDate);
    return sql;
}

// Marks the pair's free registrations as on the base. A request that comes second (a double
// click, a reload, a colleague at the same moment) finds them claimed and marks none.
// 0 marked some, 100 none, -1 failed (reported).
int markPair(int project, std::pair<int, int> pair, int number)
{
    int marked = 100;
    for (const SqlLiteral table : {SqlLiteral("UPDATE TIME_TimeTable"), SqlLiteral("UPDATE TIME_Extra")}) {
        SqlBuilder sql(table);
        sql << " SET InvoiceStatus = " << num(kStatusOpenBase) << ", InvoiceBaseNumber = " << num(number)
            << freeRowsOfPair(project, pair);
        const int rc = runChange(sql);
        if (rc == -1) {
            showInvoiceSqlError(sql.valid() ? sql.str() : sql.error());
            return -1;
        }
        if (rc == 0) marked = 0;
    }
    return marked;
}

// Whether any chosen pair still has a free registration to put on a base.
bool anyFreeRegistration(int project, const std::vector<std::pair<int, int>>& pairs)
{
    for (const auto& pair : pairs)
        for (const SqlLiteral table :
             {SqlLiteral("SELECT 1 FROM TIME_TimeTable"), SqlLiteral("SELECT 1 FROM TIME_Extra")}) {
            SqlBuilder sql(table);
            sql << freeRowsOfPair(project, pair);
            if (rowExists(sql)) return true;
        }
    return false;
}

// What the lines of a base are made from, row after row.
class LineBuilder {
public:
    LineBuilder(const TimeTypeList& timeTypes) : timeTypes_(timeTypes) {}

    void add(const BaseRow& r)
    {
        const std::string dateText = formatString("%d %.3s", r.RegDate.day, getWord(monthWords(), r.RegDate.month).c_str());
        if (lastActivity_ != -1 && lastActivity_ != r.PhaseID) activitySubtotal();
        if (lastProject_ != -1 && lastProject_ != r.ProjectID) projectSubtotal();
        if (r.ProjectID != lastProject_) {
            addInvoiceLine(d_++, LineProjectHeading, r.ProjectID, -1, -1, 0, "", "", "", getWord(kTextProject),
                           r.Project_Title, 0, 0, kStatusOpenBase, 0);
            lastProject_ = r.ProjectID;
            projectTitle_ = r.Project_Title;
        }
        if (r.PhaseID != lastActivity_) {
            addInvoiceLine(d_++, LineActivityHeading, r.ProjectID, r.PhaseID, -1, 0, "", "", "", getWord(kTextActivity),
                           r.ActivityName, 0, 0, kStatusOpenBase, 0);
            lastActivity_ = r.PhaseID;
            activityName_ = r.ActivityName;
        }
        const int group = invoiceHeader.CountryGroup;
        if (r.LineType == LineMaterial) {
            if (!materialHeading_) {
                addInvoiceLine(kMaterialHeadingPos, LineMaterialHeading, lastProject_, -1, -1, 0, "", "", "", "",
                               getWord(kTextMaterial), 0, 0, kStatusOpenBase, 0);
                materialHeading_ = true;
            }
            addInvoiceLine(d_++, LineMaterial, r.ProjectID, r.PhaseID, r.PartID, 0, r.ResultUnit, contoOf(group, 1),
                           r.UserName, "", dateText + " " + r.Comments, r.Amount, r.Price, kStatusOpenBase, r.ArtID);
        } else {
            const TimeType& type = findTimeType(r.TimeTypeID);
            const double price = std::floor(r.Price * type.PricePercent * 0.01 + type.PricePerHour + r.Price);
            addInvoiceLine(d_++, LineTime, r.ProjectID, r.PhaseID, r.PartID, 0, r.ResultUnit, contoOf(group, 0),
                           r.UserName, "", dateText + " " + r.Comments, r.Amount * kHoursPerMinute, price,
                           kStatusOpenBase, r.ArtID);
        }
        last_ = r;
        anyRow_ = true;
    }

    // The closing lines after the last row, then the total.
    void finish(int priceType)
    {
        if (anyRow_) {
            activitySubtotal();
            if (priceType == 0) fixedPriceLine();
            projectSubtotal();
        }
    }

    void total() { addInvoiceLine(d_, LineTotal, -1, -1, -1, 0, "", "", "", "", getWord(kTextTotal), 0, 0, kStatusOpenBase, 0); }

private:
    const TimeType& findTimeType(int id) const
    {
        static const TimeType none;
        for (const TimeType& t : timeTypes_)
            if (t.TimeTypeID == id) return t;
        return timeTypes_.empty() ? none : timeTypes_.front();
    }

    void activitySubtotal()
    {
        addInvoiceLine(d_++, LineActivitySubtotal, lastProject_, lastActivity_, -1, 0, "", "", "",
                       getWord(kTextActivity), activityName_, 0, 0, kStatusOpenBase, 0);
    }

    void projectSubtotal()
    {
        addInvoiceLine(d_++, LineProjectSubtotal, lastProject_, -1, -1, 0, "", "", "", getWord(kTextProject),
                       projectTitle_, 0, 0, kStatusOpenBase, 0);
    }

    // What is left of the contract, by the share of one payment: no payments count gives no
    // bound (a contract of 0 too, where 0/0 would be no number).
    void fixedPriceLine()
    {
        const double c = last_.ContractPrice;
        const double r = last_.RealPrice;
        const int n = last_.NoOfPayments;
        double share = n == 0 ? std::numeric_limits<double>::infinity() : c / n;
        if (share < 0) share = 0;
        const double left = c - r;
        const double price = left < share ? left : share;
        std::string comments;
        if (n < 2) comments = getWord(kTextLastPayment);
        else comments = getWord(left > price ? kTextMorePayments : kTextLastPayment);
        comments += formatString(" (%s: %.2f)", getWord(kTextInvoiced).c_str(), r);
        addInvoiceLine(d_++, LineFixedPrice, lastProject_, -1, -1, 0, last_.ResultUnit,
                       contoOf(invoiceHeader.CountryGroup, 2), "", getWord(kTextFixedPrice), comments, 1, price,
                       kStatusOpenBase, 0);
    }

    const TimeTypeList& timeTypes_;
    int d_ = 1;
    int lastProject_ = -1;
    int lastActivity_ = -1;
    std::string projectTitle_;
    std::string activityName_;
    bool materialHeading_ = false;
    bool anyRow_ = false;
    BaseRow last_;
};

bool rowOf(SqlBuilder sql) { return rowExists(sql); }

// Everything a base needs that the request names, checked before a number is taken.
bool validBaseRequest()
{
    if (request.PriceType < 0 || request.PriceType > kMaxPriceType) return false;
    if (request.CountryGroup < 0 || request.CountryGroup > kOutsideEU) return false;
    SqlBuilder customer;
    customer << "SELECT 1 FROM QZ_Customers WHERE CustomerID = " << num(request.Customer);
    SqlBuilder unit;
    unit << "SELECT 1 FROM QZ_ResultUnit WHERE ResultUnit = " << text(request.ResultUnit);
    // A base of a project that does not exist would be listed nowhere.
    SqlBuilder project;
    project << "SELECT 1 FROM QZ_Project WHERE ProjectID = " << num(request.Project);
    return rowOf(customer) && rowOf(unit) && rowOf(project);
}

// Steps of a base in its transaction.
inline constexpr int kBaseDone = 0;
inline constexpr int kBaseFailed = 1;
inline constexpr int kBaseNothingFree = 2;  // another request put the registrations on its base
inline constexpr int kBaseNoNumber = 3;     // the counter gives no number a new base may have

// Steps 2 to 12 of a base: with number 0 a preview, which writes nothing. 0 done, 1 failed.
int buildBase(const std::vector<std::pair<int, int>>& pairs, const TakenNumber& taken, bool preview)
{
    const int number = preview ? 0 : taken.number;
    if (!preview) {
        // Only an administrator changes the customer register; a project leader's choice of
        // country group holds for his base alone.
        SqlBuilder customer;
        customer << "UPDATE QZ_Customers SET CountryGroup = " << num(request.CountryGroup)
                 << " WHERE CustomerID = " << num(request.Customer);
        if (currentRole() == Role::Administrator && !runInvoiceStatement(customer)) return kBaseFailed;
        SqlBuilder project;
        project << "UPDATE QZ_Project SET ResultUnit = " << text(request.ResultUnit)
                << ", PriceType = " << num(request.PriceType) << " WHERE ProjectID = " << num(request.Project);
        if (!runInvoiceStatement(project)) return kBaseFailed;
    }
    if (!loadContoNumbers() || !loadInvoiceCustomer(request.Customer)) return kBaseFailed;
    InvoiceHeader& h = invoiceHeader;
    h.CountryGroup = request.CountryGroup;
    h.number = number;
    h.NumberPrefix = taken.NumberPrefix;
    h.PaymentTerms = taken.PaymentTerms;
    h.VATPercent = startingVatPercent(taken.VATPercent, h.CountryGroup);
    h.DeliveryTerms = taken.DeliveryTerms;
    h.ShipVia = taken.ShipVia;
    h.OverdueInterest = taken.OverdueInterest;
    h.ProjectID = request.Project;
    h.OurReference = currentUser.User_FName + " " + currentUser.User_LName;
    h.LanguageID = projectLanguage(request.Project);
    h.InvoiceStatus = kStatusOpenBase;
    h.PriceType = request.PriceType;
    h.ListFormat = request.PriceType == 0 ? kListFormatFixedPrice : kListFormatBase;
    if (!preview && !insertInvoiceHeader(TableWord::InvoiceBase)) return kBaseFailed;

    TimeTypeList timeTypes = getTimeTypes(-1, -1, -1);
    invoiceLines.clear();
    LineBuilder builder(timeTypes);
    bool claimed = false;
    for (const auto& pair : pairs) {
        if (!preview) {
            const int marked = markPair(request.Project, pair, number);
            if (marked == -1) return kBaseFailed;
            claimed = claimed || marked == 0;
        }
        const SqlBuilder sql = pairStatement(h.LanguageID, request.Project, pair, number);
        std::vector<BaseRow> rows;
        if (!readRowsInto(rows, sql, kBaseColumns)) {
            showInvoiceSqlError(sql.valid() ? sql.str() : sql.error());
            return kBaseFailed;
        }
        for (const BaseRow& r : rows) builder.add(r);
    }
    if (!preview && !claimed) return kBaseNothingFree;
    builder.finish(request.PriceType);
    if (!loadLineUserNames(request.PriceType == 4) || !loadArticleAccounts(h.LanguageID)) return kBaseFailed;
    builder.total();
    if (preview) return kBaseDone;
    if (!insertInvoiceLines(TableWord::InvoiceBase, number)) return kBaseFailed;
    return writeDocumentSums(TableWord::InvoiceBase, number) ? kBaseDone : kBaseFailed;
}

// The number and the base in one transaction: a request that makes no base (its
// registrations claimed by another, or a failure) gives its number back, so the bases'
// numbers have no gaps. Concurrent requests wait for each other at the counter.
int takeNumberAndBuild(const std::vector<std::pair<int, int>>& pairs)
{
    const std::optional<TakenNumber> taken = takeDocumentNumber(NumberCounter::Base);
    if (!taken) {
        pageMessage = getWord(kTextDbFailed);
        return kBaseFailed;
    }
    // A counter set to make no number, or one behind the bases that exist, makes no base.
    if (taken->number <= 0 || documentExists(TableWord::InvoiceBase, taken->number)) return kBaseNoNumber;
    return buildBase(pairs, *taken, false);
}

} // namespace

std::optional<std::vector<std::pair<int, int>>> postedPairs()
{
    std::vector<std::string> phases, parts;
    getFormStrings("Phase", phases);
    getFormStrings("Part", parts);
    if (phases.size() != parts.size() || phases.size() > kMaxPairs) return std::nullopt;
    std::vector<std::pair<int, int>> pairs;
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const std::optional<int> phase = parseStrictInt(phases[i]);
        const std::optional<int> part = parseStrictInt(parts[i]);
        if (!phase || !part) return std::nullopt;
        if (seen.insert({*phase, *part}).second) pairs.emplace_back(*phase, *part);
    }
    return pairs;
}

// Code 1. Registrations that are no longer free (on the base of an earlier post) make no
// base and take no number.
void createInvoiceBase()
{
    const std::optional<std::vector<std::pair<int, int>>> pairs = postedPairs();
    if (!pairs || !validBaseRequest()) {
        refuseInvoiceRequest();
        return;
    }
    const bool preview = request.Preview != 0;
    if (!preview && !anyFreeRegistration(request.Project, *pairs)) {
        pageMessage = getWord(kTextNothingFree);
        return;
    }
    const int rc = preview ? buildBase(*pairs, TakenNumber{}, true)
                           : inTransaction<int>(kBaseDone, kBaseFailed, [&] { return takeNumberAndBuild(*pairs); });
    if (rc != kBaseDone) {
        if (!preview) invoiceLines.clear();
        invoiceHeader = InvoiceHeader{};
        if (rc == kBaseNoNumber) refuseInvoiceRequest();
        else if (rc == kBaseNothingFree) pageMessage = getWord(kTextNothingFree);
        else if (pageMessage.empty()) pageMessage = getWord(kTextDbFailed);
        return;
    }
    request.InvoiceNumber = invoiceHeader.number;
    request.InvoiceStatus = kStatusOpenBase;
}

// Code 22: the pairs' free debitable time and all their material up to the date become
// written off, never to be invoiced; no number is taken.
void writeOffRows()
{
    const std::optional<std::vector<std::pair<int, int>>> pairs = postedPairs();
    if (!pairs) {
        refuseInvoiceRequest();
        return;
    }
    inTransaction<int>(0, 1, [&] {
        for (const auto& pair : *pairs) {
            SqlBuilder time;
            time << "UPDATE TIME_TimeTable SET InvoiceStatus = " << num(kStatusWrittenOff)
                 << " WHERE InvoiceStatus = " << num(kStatusFree) << " AND RegDate <= "
                 << sqlDate(dbmsName, *request.toDate) << " AND ProjectID = " << num(request.Project)
                 << " AND PhaseID = " << num(pair.first) << " AND PartID = " << num(pair.second)
                 << " AND TimeTypeID IN( SELECT TimeTypeID FROM QZ_TimeTypes WHERE IsDebitable > 0 )";
            SqlBuilder material;
            material << "UPDATE TIME_Extra SET InvoiceStatus = " << num(kStatusWrittenOff)
                     << " WHERE InvoiceStatus = " << num(kStatusFree) << " AND RegDate <= "
                     << sqlDate(dbmsName, *request.toDate) << " AND ProjectID = " << num(request.Project)
                     << " AND PhaseID = " << num(pair.first) << " AND PartID = " << num(pair.second);
            if (!runInvoiceStatement(time) || !runInvoiceStatement(material)) return 1;
        }
        return 0;
    });
}
