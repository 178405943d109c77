// QZ_HolidayPlan: public holidays and the week settings.
#include "holidayplan.h"

#include "money/amounts.h"

#include <optional>

namespace {

std::string postedName(std::string_view code, std::size_t width)
{
    return formText(formatString("HolyName#%s", std::string(code).c_str()), width);
}

const NextKey& holidayKey()
{
    static const NextKey key{SqlBuilder("SELECT MAX(HolidayID) FROM QZ_Holidays"), "QZ_Holidays"};
    return key;
}

struct HolidayRow {
    int HolidayID = 0;
    std::tm HolidayDate{};
    std::string Name;
    int IsHalfHoliday = 0;
};

} // namespace

void loadWeekSettings()
{
    page.FirstWeekDay = getSettingInt("FirstWeekDay");
    page.MinimalDaysInWeek1 = getSettingInt("MinimalDaysInWeek1");
}

// Only values the week rules know are stored; anything else stores neither setting.
void saveWeekSettingsAction()
{
    if (page.FirstWeekDay < 0 || page.FirstWeekDay > 6 || page.MinimalDaysInWeek1 < 1 ||
        page.MinimalDaysInWeek1 > 7) {
        setPageMessage(kTextRefused);
        return;
    }
    const int rc = inTransaction<int>(0, 1, [] {
        if (setSetting("FirstWeekDay", std::to_string(page.FirstWeekDay)) != 0) return 1;
        return setSetting("MinimalDaysInWeek1", std::to_string(page.MinimalDaysInWeek1));
    });
    if (rc != 0) setPageMessage(kTextRefused);
}

void loadHolidayRecord()
{
    page.IsHalf = 0;
    if (page.HolidayID == 0) {
        page.HolyName = getWord(kTextNewHoliday);
        return;
    }
    SqlBuilder sql;
    sql << "SELECT HolidayID, HolidayDate, " << userLanguageIdent() << ", IsHalfHoliday FROM QZ_Holidays"
        << " WHERE HolidayID = " << num(page.HolidayID);
    constexpr Column<HolidayRow> kColumns[] = {{&HolidayRow::HolidayID}, {&HolidayRow::HolidayDate},
                                               {&HolidayRow::Name, kHolyNameWidth}, {&HolidayRow::IsHalfHoliday}};
    HolidayRow row;
    if (readRow(sql, kColumns, row) != 0) return;
    page.HolyDate = formatIsoDate(tmToLocalSeconds(row.HolidayDate));
    page.HolyName = row.Name;
    page.IsHalf = row.IsHalfHoliday;
}

// What was typed stays on the page until the save went through; a holiday without a name
// in some language could not be told apart in that language's lists, so none is stored.
void saveHolidayAction()
{
    const std::vector<LanguageColumn> languages = languageColumns(false);
    std::vector<std::string> posted;
    getFormStrings("LanguageID", posted);
    page.typedNames.clear();
    for (const std::string& code : posted)
        if (languageColumnOf(code, languages)) page.typedNames.emplace_back(code, postedName(code, kHolyNameWidth));
    page.typedUserName = postedName(userLanguageColumn(), kHolyNameWidth);
    page.keepTyped = true;
    const std::optional<IsoDate> day = parseIsoDate(page.HolyDate);
    if (!day) {
        setPageMessage(kTextNotSaved);
        return;
    }
    bool nameMissing = page.HolidayID == 0 && isBlankEntry(page.typedUserName);
    for (const auto& [code, name] : page.typedNames) nameMissing = nameMissing || isBlankEntry(name);
    if (nameMissing) {
        setPageMessage(kTextNameMissing);
        return;
    }
    const int half = page.IsHalf != 0 ? 1 : 0;
    if (page.HolidayID != 0) {
        SqlBuilder sql;
        sql << "UPDATE QZ_Holidays SET HolidayDate = " << date(*day) << ", IsHalfHoliday = " << num(half)
            << " WHERE HolidayID = " << num(page.HolidayID);
        if (runChange(sql) != 0) {
            setPageMessage(kTextNotSaved);
            return;
        }
    } else {
        const std::string& name = page.typedUserName;
        const std::optional<int> id = insertWithNextKey(holidayKey(), [&](int newId) {
            SqlBuilder sql;
            sql << "INSERT INTO QZ_Holidays ( HolidayID, HolidayDate, IsHalfHoliday" << languageColumnList(languages)
                << " ) VALUES( " << num(newId) << ", " << date(*day) << ", " << num(half);
            for (std::size_t i = 0; i < languages.size(); ++i) sql << ", " << text(name);
            sql << " )";
            return sql;
        });
        if (!id) {
            setPageMessage(kTextNotSaved);
            return;
        }
        page.HolidayID = *id;
        if (!keepCreatedKey(*id)) {
            setPageMessage(kTextNotSaved);
            return;
        }
    }
    for (const auto& [code, name] : page.typedNames) {
        const std::optional<SqlPiece> column = languageColumnOf(code, languages);
        if (!column) continue;
        SqlBuilder sql;
        sql << "UPDATE QZ_Holidays SET " << *column << " = " << text(name) << " WHERE HolidayID = " << num(page.HolidayID);
        if (runChange(sql) != 0) {
            setPageMessage(kTextRefused);
            return;
        }
    }
    page.keepTyped = false;
    page.savedYear = day->year;
    setPageMessage(kTextSaved);
}

// The list beside the form is shown anew for the deleted holiday's year.
void deleteHolidayAction()
{
    loadHolidayRecord();
    SqlBuilder sql;
    sql << "DELETE FROM QZ_Holidays WHERE HolidayID = " << num(page.HolidayID);
    if (runChange(sql) != 0) {
        setPageMessage(kTextRefused);
        return;
    }
    setPageMessage(kDeletedText);
    if (const std::optional<IsoDate> day = parseIsoDate(page.HolyDate)) page.savedYear = day->year;
}

void copyHolidayAction()
{
    if (page.ToYear == 0 || page.Year == 0) return;
    const std::optional<IsoDate> first = parseIsoDate(formatString("%04d-01-01", page.Year));
    const std::optional<IsoDate> last = parseIsoDate(formatString("%04d-12-31", page.Year));
    if (!first || !last) return;
    SqlBuilder read;
    read << "SELECT HolidayID, HolidayDate FROM QZ_Holidays WHERE HolidayDate >= " << date(*first)
         << " AND HolidayDate <= " << date(*last) << " ORDER BY HolidayDate, HolidayID";
    constexpr Column<HolidayRow> kColumns[] = {{&HolidayRow::HolidayID}, {&HolidayRow::HolidayDate}};
    std::vector<HolidayRow> rows;
    if (!readRowsInto(rows, read, kColumns)) return;
    const std::vector<LanguageColumn> languages = languageColumns(false);
    for (const HolidayRow& h : rows) {
        // 29 February has no day in most years: that holiday is not copied.
        const std::optional<IsoDate> day = parseIsoDate(
            formatString("%04d-%02d-%02d", page.ToYear, h.HolidayDate.tm_mon + 1, h.HolidayDate.tm_mday));
        if (!day) {
            setPageMessage(kTextNotCopied);
            continue;
        }
        const std::optional<int> id = insertWithNextKey(holidayKey(), [&](int newId) {
            SqlBuilder sql;
            sql << "INSERT INTO QZ_Holidays ( HolidayID, HolidayDate, IsHalfHoliday" << languageColumnList(languages)
                << " ) SELECT " << num(newId) << ", " << date(*day) << ", IsHalfHoliday"
                << languageColumnList(languages) << " FROM QZ_Holidays WHERE HolidayID = " << num(h.HolidayID);
            return sql;
        });
        if (!id) setPageMessage(kTextNotCopied);
    }
    page.Year = page.ToYear;
}

void printHolidayList(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT HolidayID, HolidayDate, " << userLanguageIdent()
        << " FROM QZ_Holidays WHERE EXTRACT( YEAR FROM HolidayDate) = " << num(page.Year) << " ORDER BY HolidayDate";
    constexpr Column<HolidayRow> kColumns[] = {{&HolidayRow::HolidayID}, {&HolidayRow::HolidayDate},
                                               {&HolidayRow::Name, kHolyNameWidth}};
    int line = 1;
    for (const HolidayRow& h : readRows(sql, kColumns)) {
        printFormat(out,
                    "<tr class=\"listLine%d\"><td>\n<a href=\"javascript:void(0)\" onClick=\"return editHoliday(%d)\">"
                    "%s</a></td>\n<td>%s</td></tr>\n",
                    line, h.HolidayID, formatIsoDate(tmToLocalSeconds(h.HolidayDate)).c_str(),
                    escapeHtmlText(h.Name).c_str());
        line = 3 - line;
    }
}

void printHolidayLanguages(PageOutput& out)
{
    for (const LanguageColumn& l : languageColumns(true)) {
        std::string name;
        if (page.keepTyped) {
            if (l.code == userLanguageColumn()) name = page.typedUserName;
            for (const auto& [code, typed] : page.typedNames)
                if (code == l.code) name = typed;
        } else if (page.HolidayID != 0) {
            SqlBuilder sql;
            sql << "SELECT HolidayID, HolidayDate, " << ident(l.code, {std::string_view(l.code)})
                << " FROM QZ_Holidays WHERE HolidayID = " << num(page.HolidayID);
            constexpr Column<HolidayRow> kColumns[] = {{&HolidayRow::HolidayID}, {&HolidayRow::HolidayDate},
                                                       {&HolidayRow::Name, kHolyNameWidth}};
            HolidayRow row;
            if (readRow(sql, kColumns, row) == 0) {
                page.HolyDate = formatIsoDate(tmToLocalSeconds(row.HolidayDate));
                name = row.Name;
            }
        }
        const std::string code = escapeHtmlAttribute(l.code);
        printFormat(out,
                    "<tr><td valign=\"center\" class=\"viewLabel\">%s:</td>\n<td valign=\"top\" colspan=2><input "
                    "type=\"text\" name=\"HolyName#%s\" value=\"%s\" size=30><font class=\"boldRed\">*</font></td></tr>\n"
                    "<input type=\"hidden\" name=\"LanguageID\" value=\"%s\">\n",
                    escapeHtmlText(l.name).c_str(), code.c_str(), escapeHtmlAttribute(name).c_str(), code.c_str());
    }
}

// The country presets as rows; a click copies the preset into the week settings' form.
void printCountrySettings(PageOutput& out)
{
    struct Named {
        int ID = 0;
        std::string Name;
    };
    constexpr Column<Named> kDayColumns[] = {{&Named::ID}, {&Named::Name, 51}};
    SqlBuilder days;
    // The day names are numbered from 1 (Sunday); a preset's weekday counts from 0.
    days << "SELECT ID - 1, " << userLanguageIdent() << " FROM VOR_MultiLingua WHERE Program = 'Time_Days' ORDER BY ID";
    const std::vector<Named> dayNames = readRows(days, kDayColumns);

    struct Country {
        std::string Name;
        int FirstWeekDay = 0;
        int MinimalDays = 0;
    };
    constexpr Column<Country> kColumns[] = {{&Country::Name, 51}, {&Country::FirstWeekDay}, {&Country::MinimalDays}};
    SqlBuilder sql;
    sql << "SELECT " << userLanguageIdent() << ", FirstWeekDay, MinimalDaysInWeek1 FROM QZ_CountrySettings ORDER BY "
        << userLanguageIdent();
    int line = 1;
    for (const Country& c : readRows(sql, kColumns)) {
        std::string dayName;
        for (const Named& d : dayNames)
            if (d.ID == c.FirstWeekDay) dayName = d.Name;
        printFormat(out,
                    "<tr><td class=\"listLine%d\" nowrap><a href=\"javascript:void(0)\" onClick=\"setSettings(%d,%d)\">"
                    "%s</a></td><td class=\"listLine%d\">%s</td><td class=\"listLine%d\">%d</td></tr>\n",
                    line, c.FirstWeekDay, c.MinimalDays, escapeHtmlText(c.Name).c_str(), line,
                    escapeHtmlText(dayName).c_str(), line, c.MinimalDays);
        line = 3 - line;
    }
}

void printWeekDayOptions(PageOutput& out)
{
    struct Day {
        int ID = 0;
        std::string Name;
    };
    constexpr Column<Day> kColumns[] = {{&Day::ID}, {&Day::Name, 51}};
    SqlBuilder sql;
    // The day names are numbered from 1 (Sunday); the setting counts from 0.
    sql << "SELECT ID - 1, " << userLanguageIdent()
        << " FROM VOR_MultiLingua WHERE Program = 'Time_Days' AND ID IN ( 1, 2, 7 ) ORDER BY ID";
    for (const Day& d : readRows(sql, kColumns))
        printFormat(out, "<option value=\"%d\"%s>%s</option>\n", d.ID, d.ID == page.FirstWeekDay ? " selected" : "",
                    escapeHtmlText(d.Name).c_str());
}
