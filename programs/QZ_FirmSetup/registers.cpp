// QZ_FirmSetup: the registers of result units and time types, with the guards that keep a
// used unit's code and a used time type.
#include "firmsetup.h"

#include "money/accounts.h"

#include "money/amounts.h"

#include <algorithm>
#include <vector>

namespace {

// The posted LanguageID values that name a column, at most as many as the page sends.
std::vector<std::string> postedLanguageColumns(const LanguageList& languages)
{
    std::vector<std::string> posted;
    getFormStrings("LanguageID", posted);
    if (posted.size() > languages.size()) posted.resize(languages.size());
    std::vector<std::string> columns;
    for (const std::string& code : posted)
        for (const LanguageEntry& l : languages)
            if (l.LanguageID == code && std::find(columns.begin(), columns.end(), code) == columns.end())
                columns.push_back(code);
    return columns;
}

SqlPiece column(const std::string& code) { return ident(code, {code}); }

std::string withLanguage(std::string_view field, std::string_view code)
{
    return std::string(field) + std::string(code);
}

std::optional<int> countWithCode(SqlBuilder sql, std::string_view code)
{
    sql << text(code);
    return readInt(sql);
}

enum class Step { Done, Refused, Failed };

} // namespace

// ---- Result units -------------------------------------------------------------------------

std::optional<int> resultUnitUseCount(std::string_view code)
{
    const SqlBuilder counts[] = {
        SqlBuilder("SELECT COUNT(*) FROM QZ_Invoice_Line WHERE ResultUnit = "),
        SqlBuilder("SELECT COUNT(*) FROM QZ_InvoiceBase_Line WHERE ResultUnit = "),
        SqlBuilder("SELECT COUNT(*) FROM QZ_Project WHERE ResultUnit = "),
        SqlBuilder("SELECT COUNT(*) FROM QZ_Users WHERE ResultUnit = "),
    };
    int total = 0;
    for (const SqlBuilder& count : counts) {
        const std::optional<int> n = countWithCode(count, code);
        if (!n) return std::nullopt;
        total += *n;
    }
    return total;
}

std::optional<int> resultUnitExists(std::string_view code)
{
    return countWithCode(SqlBuilder("SELECT COUNT(*) FROM QZ_ResultUnit WHERE ResultUnit = "), code);
}

// A change of code, a new unit, or names only; all of it or nothing. A refusal shows the
// unit as it was (a new one as an empty form).
void saveResultUnit()
{
    // A unit stands in the accounting export as an object, whole and as typed.
    if (resultUnit.empty() || !isExportableResultUnit(resultUnit)) {
        resultUnit = oldUnit;
        setPageMessage(kTextRefused);
        return;
    }
    const LanguageList languages = columnLanguages(0);
    const std::vector<std::string> named = postedLanguageColumns(languages);
    std::uint32_t refusal = kTextRefused;
    const Step step = inTransaction<Step>(Step::Done, Step::Failed, [&] {
        if (!oldUnit.empty() && oldUnit != resultUnit) {
            const std::optional<int> used = resultUnitUseCount(oldUnit);
            if (!used) return Step::Failed;
            if (*used > 0) {
                refusal = kTextCodeInUse;
                return Step::Refused;
            }
            const std::optional<int> exists = resultUnitExists(resultUnit);
            if (!exists) return Step::Failed;
            if (*exists > 0) {
                refusal = kTextNewCodeExists;
                return Step::Refused;
            }
            SqlBuilder sql;
            sql << "UPDATE QZ_ResultUnit SET ResultUnit = " << text(resultUnit) << " WHERE ResultUnit = "
                << text(oldUnit);
            const int rc = runChangeUnlessClash(sql);
            if (rc == kChangeClashed) refusal = kTextNewCodeExists;
            if (rc != 0) return rc == -1 ? Step::Failed : Step::Refused;
        } else if (oldUnit.empty()) {
            const std::optional<int> exists = resultUnitExists(resultUnit);
            if (!exists) return Step::Failed;
            if (*exists > 0) {
                refusal = kTextUnitExists;
                return Step::Refused;
            }
            const std::string name =
                formText(withLanguage("ResultUnit#", userLanguageColumn()), kUnitNameWidth);
            SqlBuilder sql;
            sql << "INSERT INTO QZ_ResultUnit ( ResultUnit";
            for (const LanguageEntry& l : languages) sql << ", " << column(l.LanguageID);
            sql << " ) VALUES ( " << text(resultUnit);
            for (std::size_t i = 0; i < languages.size(); ++i) sql << ", " << text(name);
            sql << " )";
            const int rc = runChangeUnlessClash(sql);
            if (rc == kChangeClashed) refusal = kTextUnitExists;
            if (rc != 0) return rc == -1 ? Step::Failed : Step::Refused;
        }
        for (const std::string& code : named) {
            SqlBuilder sql;
            sql << "UPDATE QZ_ResultUnit SET " << column(code) << " = "
                << text(formText(withLanguage("ResultUnit#", code), kUnitNameWidth)) << " WHERE ResultUnit = "
                << text(resultUnit);
            if (runChange(sql) == -1) return Step::Failed;
        }
        return Step::Done;
    });
    if (step == Step::Done) return;
    resultUnit = oldUnit;
    setPageMessage(step == Step::Refused ? refusal : kTextFailed);
}

void removeResultUnit()
{
    if (resultUnit.empty()) {
        setPageMessage(kTextRefused);
        return;
    }
    const std::optional<int> used = resultUnitUseCount(resultUnit);
    if (!used) setPageMessage(kTextFailed);
    else if (*used > 0) setPageMessage(kTextUnitInUse);
    else {
        SqlBuilder sql;
        sql << "DELETE FROM QZ_ResultUnit WHERE ResultUnit = " << text(resultUnit);
        setPageMessage(runChange(sql) == -1 ? kTextFailed : kDeletedText);
    }
}

void printResultUnitInputs(PageOutput& out)
{
    for (const LanguageEntry& l : columnLanguages(1)) {
        SqlBuilder sql;
        sql << "SELECT " << column(l.LanguageID) << " FROM QZ_ResultUnit WHERE ResultUnit = " << text(resultUnit);
        const std::string name = readText(sql, kUnitNameReadWidth).value_or("");
        const std::string code = escapeHtmlAttribute(l.LanguageID);
        printFormat(out, "<tr><td valign=\"center\" class=\"viewLabel\">%s:</td>\n", escapeHtmlText(l.Name).c_str());
        printFormat(out,
                    "<td colspan=3 valign=\"top\"><input type=\"text\" name=\"ResultUnit#%s\" value=\"%s\" size=30 "
                    "maxlength=50><font class=\"boldRed\">*</font></td></tr>\n",
                    code.c_str(), escapeHtmlAttribute(name).c_str());
        printFormat(out, "<input type=\"hidden\" name=\"LanguageID\" value=\"%s\">\n", code.c_str());
    }
}

void printResultUnitList(PageOutput& out)
{
    struct Unit {
        std::string code;
        std::string name;
    };
    static constexpr Column<Unit> kColumns[] = {{&Unit::code, kResultUnitWidth}, {&Unit::name, kLanguageNameWidth}};
    const std::string search = formText("SearchText", kUnitSearchWidth);
    SqlBuilder sql;
    sql << "SELECT ResultUnit, " << userLanguageIdent() << " FROM QZ_ResultUnit ";
    if (!search.empty())
        sql << "WHERE " << sqlContainsCondition(dbmsName, "ResultUnit", search) << " OR "
            << sqlContainsCondition(dbmsName, userLanguageColumn(), search) << " ";
    sql << "ORDER BY ResultUnit";
    std::vector<Unit> units;
    if (!readRowsInto(units, sql, kColumns)) setPageMessage(kTextFailed);
    else if (units.empty()) printNothingFoundRow(2, out);
    int line = 1;
    for (const Unit& u : units) {
        printFormat(out,
                    "<tr class=\"listLine%d\"><td><a href=\"javascript:void(0)\" onClick=\"return "
                    "editResultUnit('%s')\">%s</a></td>\n",
                    line, escapeHtmlAttribute(escapeScriptString(u.code)).c_str(), escapeHtmlText(u.code).c_str());
        printFormat(out, "<td>%s</td></tr>\n", escapeHtmlText(u.name).c_str());
        line = line == 1 ? 2 : 1;
    }
}

// ---- Time types ---------------------------------------------------------------------------

std::optional<int> timeTypeUseCount(int id)
{
    SqlBuilder sql;
    sql << "SELECT COUNT(*) FROM TIME_TimeTable WHERE TimeTypeID = " << num(id);
    return readInt(sql);
}

void newTimeTypeRecord()
{
    timeType = TimeType{};
    timeType.Name = getWord(kTextNewTimeTypeName);
    timeType.IsDebitable = 1;
    timeType.OnSalary = 1;
}

void loadTimeType()
{
    const TimeTypeList found = getTimeTypes(timeTypeId, -1, -1);
    timeType = found.empty() ? TimeType{} : found.front();
}

void readTimeTypeForm()
{
    timeType = TimeType{};
    getFormInt("TypeNumber", timeType.TypeNumber, 0);
    getFormInt("IsDebitable", timeType.IsDebitable, 0);
    getFormInt("OnSalary", timeType.OnSalary, 0);
    struct Rule {
        const char* field;
        double TimeType::*value;
        double max;
    };
    static constexpr Rule kRules[] = {
        {"CostPercent", &TimeType::CostPercent, kTimeTypePercentMax},
        {"CostPerHour", &TimeType::CostPerHour, kMoneyFactorLimit},
        {"PricePercent", &TimeType::PricePercent, kTimeTypePercentMax},
        {"PricePerHour", &TimeType::PricePerHour, kMoneyFactorLimit},
    };
    timeTypeBadAmount = false;
    for (const Rule& r : kRules) {
        double& value = timeType.*(r.value);
        if (getFormAmount(r.field, value, 0) == FormBadType || value < 0 || value > r.max) timeTypeBadAmount = true;
    }
}

// A new type takes the next id (0 in an empty table) and the next display order; the row,
// its values and its names are stored together or not at all.
void saveTimeType()
{
    readTimeTypeForm();
    if (timeTypeBadAmount) {
        setPageMessage(kTextBadAmount);
        return;
    }
    const LanguageList languages = columnLanguages(0);
    const std::vector<std::string> named = postedLanguageColumns(languages);
    const std::string& userColumn = userLanguageColumn();
    const bool isNew = timeTypeId < 0;
    std::string shownName;
    bool gone = false;
    const bool saved = inTransaction<bool>(true, false, [&] {
        if (isNew) {
            const std::string name = formText(withLanguage("TimeName#", userColumn), kNewTypeNameWidth);
            const NextKey key{SqlBuilder("SELECT COALESCE(MAX(TimeTypeID), -1) FROM QZ_TimeTypes"), "QZ_TimeTypes"};
            const std::optional<int> id = insertWithNextKey(key, [&](int next) {
                SqlBuilder sql;
                sql << "INSERT INTO QZ_TimeTypes ( TimeTypeID";
                for (const LanguageEntry& l : languages) sql << ", " << column(l.LanguageID);
                sql << ", OrderBy ) SELECT " << num(next);
                for (std::size_t i = 0; i < languages.size(); ++i) sql << ", " << text(name);
                sql << ", COALESCE(MAX(OrderBy), 0) + 1 FROM QZ_TimeTypes";
                return sql;
            });
            if (!id) return false;
            timeTypeId = *id;
            shownName = name;
        }
        SqlBuilder sql;
        sql << "UPDATE QZ_TimeTypes SET TypeNumber = " << num(timeType.TypeNumber)
            << ", CostPercent = " << amount(timeType.CostPercent) << ", CostPerHour = " << amount(timeType.CostPerHour)
            << ", PricePercent = " << amount(timeType.PricePercent)
            << ", PricePerHour = " << amount(timeType.PricePerHour) << ", IsDebitable = " << num(timeType.IsDebitable)
            << ", OnSalary = " << num(timeType.OnSalary) << " WHERE TimeTypeID = " << num(timeTypeId);
        const int rc = runChange(sql);
        gone = rc == 100;
        if (rc != 0) return false;
        for (const std::string& code : named) {
            const std::string name = formText(withLanguage("TimeName#", code), kTypeNameFieldWidth);
            SqlBuilder names;
            names << "UPDATE QZ_TimeTypes SET " << column(code) << " = " << text(name)
                  << " WHERE TimeTypeID = " << num(timeTypeId);
            if (runChange(names) == -1) return false;
            if (code == userColumn) shownName = name.substr(0, kTypeNameShownWidth - 1);
        }
        return true;
    });
    if (saved) {
        timeType.TimeTypeID = timeTypeId;
        timeType.Name = shownName;
        return;
    }
    if (isNew) timeTypeId = -1;
    setPageMessage(gone ? kTextRefused : kTextFailed);
}

// Only a stored type above 0 that no registered time uses; the delete tests the use again
// itself, so a registration made meanwhile keeps its type.
void removeTimeType()
{
    SqlBuilder exists;
    exists << "SELECT 1 FROM QZ_TimeTypes WHERE TimeTypeID = " << num(timeTypeId);
    if (timeTypeId <= 0 || !rowExists(exists)) {
        setPageMessage(kTextRefused);
        return;
    }
    const std::optional<int> used = timeTypeUseCount(timeTypeId);
    if (!used) {
        setPageMessage(kTextFailed);
        return;
    }
    if (*used > 0) {
        setPageMessage(kTextTypeInUse);
        return;
    }
    SqlBuilder sql;
    sql << "DELETE FROM QZ_TimeTypes WHERE TimeTypeID = " << num(timeTypeId)
        << " AND NOT EXISTS (SELECT 1 FROM TIME_TimeTable WHERE TimeTypeID = " << num(timeTypeId) << ")";
    const int rc = runChange(sql);
    if (rc == -1) setPageMessage(kTextFailed);
    else if (rc == 100) setPageMessage(kTextTypeInUse);
    else setPageMessage(kDeletedText);
}

void saveTimeOrder()
{
    for (const TimeType& t : getTimeTypes(-1, -1, -1)) {
        int order = 0;
        if (getFormInt(formatString("TimeTypeOrder#%d", t.TimeTypeID), order, 0) != FormSuccess) continue;
        SqlBuilder sql;
        sql << "UPDATE QZ_TimeTypes  SET OrderBy = " << num(order) << "  WHERE TimeTypeID = " << num(t.TimeTypeID);
        if (runChange(sql) == -1) stdoutPage().write("ERROR in function saveTimeOrder()");
    }
}

void printTimeTypeList(PageOutput& out)
{
    struct Row {
        int id = 0;
        int number = 0;
        std::string name;
        double pricePercent = 0;
        double pricePerHour = 0;
        int debitable = 0;
        int order = 0;
    };
    static constexpr Column<Row> kColumns[] = {{&Row::id},           {&Row::number},       {&Row::name, kTimeTypeNameWidth},
                                               {&Row::pricePercent}, {&Row::pricePerHour}, {&Row::debitable},
                                               {&Row::order}};
    const std::string search = formText("SearchText", kTypeSearchWidth);
    SqlBuilder sql;
    sql << "SELECT  TimeTypeID ,TypeNumber ," << userLanguageIdent()
        << " ,PricePercent ,PricePerHour ,IsDebitable ,OrderBy FROM QZ_TimeTypes ";
    if (!search.empty()) sql << "WHERE " << sqlContainsCondition(dbmsName, userLanguageColumn(), search) << " ";
    sql << "ORDER BY OrderBy";
    int line = 1;
    std::vector<Row> rows;
    if (readRowsInto(rows, sql, kColumns) && rows.empty()) printNothingFoundRow(5, out);
    for (const Row& r : rows) {
        printFormat(out, "<tr class=\"listLine%d\">\n", line);
        printFormat(out,
                    "<td align=\"center\"><input type=\"text\" class=\"bold\" Name=\"TimeTypeOrder#%d\" size=\"1\"  "
                    "maxlength=\"3\" value=\"%d\" onKeyPress=\"evalNumeric(this,event)\" "
                    "onchange=\"setTimeTypeOrder(this)\"> ",
                    r.id, r.order);
        out.write("</td> \n");
        printFormat(out, "<td align=\"right\">%d</td>\n", r.number);
        printFormat(out, "<td nowrap><a href=\"javascript:void(0)\" onClick=\"return editTimeType(%d)\">%s</a></td>\n",
                    r.id, escapeHtmlText(r.name).c_str());
        if (r.debitable != 0) {
            printFormat(out, "<td align=\"right\">%.2f</td>\n", r.pricePercent);
            printFormat(out, "<td align=\"right\">%.2f</td>\n", r.pricePerHour);
        } else {
            printFormat(out, "<td colspan=\"2\" align=\"right\">%s</td>\n", getWord(kTextNotDebitable).c_str());
        }
        out.write("</tr>\n");
        line = line == 1 ? 2 : 1;
    }
}

// A new type's name in the user's language starts as the proposed name.
void printTimeTypeInputs(PageOutput& out)
{
    for (const LanguageEntry& l : columnLanguages(1)) {
        SqlBuilder sql;
        sql << "SELECT " << column(l.LanguageID) << " FROM QZ_TimeTypes WHERE TimeTypeID = " << num(timeTypeId);
        std::optional<std::string> name = readText(sql, kTypeNameFieldWidth);
        if (!name) name = l.LanguageID == userLanguageColumn() ? timeType.Name : std::string();
        const std::string code = escapeHtmlAttribute(l.LanguageID);
        printFormat(out, "<tr><td valign=\"center\" class=\"viewLabel\">%s:</td>\n", escapeHtmlText(l.Name).c_str());
        printFormat(out,
                    "<td colspan=3 valign=\"top\"><input type=\"text\" name=\"TimeName#%s\" value=\"%s\" size=28 "
                    "maxlength=50><font class=\"boldRed\">*</font></td></tr>\n",
                    code.c_str(), escapeHtmlAttribute(*name).c_str());
        printFormat(out, "<input type=\"hidden\" name=\"LanguageID\" value=\"%s\">\n", code.c_str());
    }
}
