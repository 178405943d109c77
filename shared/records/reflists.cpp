#include "records/reflists.h"

#include "db.h"
#include "dialect.h"
#include "request/login.h"
#include "sqlbuilder.h"
#include "records/statements.h"

#include <cctype>
#include <optional>

namespace {

constexpr Column<Holiday> kHolidayColumns[] = {
    {&Holiday::HolidayID}, {&Holiday::HolidayDate}, {&Holiday::Name, kHolidayNameWidth}, {&Holiday::IsHalfHoliday},
};
constexpr Column<UserHoliday> kUserHolidayColumns[] = {
    {&UserHoliday::UserHolidayID}, {&UserHoliday::UserGroupID}, {&UserHoliday::UserName, kUserNameWidth},
    {&UserHoliday::DateFrom},      {&UserHoliday::DateTo},      {&UserHoliday::UserText, kUserHolidayTextWidth},
};
constexpr Column<TimeDimension> kTimeDimensionColumns[] = {
    {&TimeDimension::DimensionID},
    {&TimeDimension::DimensionType},
    {&TimeDimension::OrderBy},
    {&TimeDimension::TinyName, kDimensionTinyNameWidth},
    {&TimeDimension::ShortName, kDimensionShortNameWidth},
    {&TimeDimension::LongName, kDimensionLongNameWidth},
    {&TimeDimension::CalcID1},
    {&TimeDimension::CalcID2},
};
constexpr Column<TimeType> kTimeTypeColumns[] = {
    {&TimeType::TimeTypeID},   {&TimeType::TypeNumber},   {&TimeType::CostPercent},
    {&TimeType::CostPerHour},  {&TimeType::PricePercent}, {&TimeType::PricePerHour},
    {&TimeType::Name, kTimeTypeNameWidth}, {&TimeType::IsDebitable}, {&TimeType::OnSalary},
};
constexpr Column<LanguageEntry> kLanguageColumns[] = {
    {&LanguageEntry::LanguageID, kLanguageIDWidth}, {&LanguageEntry::Name, kLanguageNameWidth},
};

// " AND <column> >= <from>" and " AND <column> <= <to>" for the dates given; nothing when a
// date given is not a real day.
bool appendDateBounds(SqlBuilder& sql, SqlLiteral fromCondition, std::string_view fromDate,
                      SqlLiteral toCondition, std::string_view toDate)
{
    if (!fromDate.empty()) {
        const std::optional<SqlPiece> from = sqlDate(dbmsName, fromDate);
        if (!from) return false;
        sql << fromCondition << *from;
    }
    if (!toDate.empty()) {
        const std::optional<SqlPiece> to = sqlDate(dbmsName, toDate);
        if (!to) return false;
        sql << toCondition << *to;
    }
    return true;
}

bool isLetters(std::string_view s)
{
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!std::isalpha(c)) return false;
    return true;
}

// The code as a column name when it is a language of VOR_Languages made of letters. The
// signed-in user's own code has been checked by the login already.
std::optional<SqlPiece> languageColumn(std::string_view code)
{
    if (!isLetters(code)) return std::nullopt;
    if (code == userLanguageColumn()) return ident(code, {code});
    if (!isLanguageColumn(code)) return std::nullopt;
    return ident(code, {code});
}

} // namespace

void addHolidays(ReadBatch& batch, HolidayList& list, std::string_view nameColumn, std::string_view fromDate,
                 std::string_view toDate)
{
    const std::optional<SqlPiece> checked = languageColumn(nameColumn);
    const SqlPiece name = checked ? *checked : userLanguageIdent();
    SqlBuilder sql;
    sql << "SELECT HolidayID, HolidayDate, " << name << ", IsHalfHoliday FROM QZ_Holidays WHERE 1 = 1";
    if (!appendDateBounds(sql, " AND HolidayDate >= ", fromDate, " AND HolidayDate <= ", toDate)) return;

    batch.add(sql, kHolidayColumns, [&list](Holiday& h) { list.push_back(std::move(h)); });
}

HolidayList getHolidays(std::string_view nameColumn, std::string_view fromDate, std::string_view toDate)
{
    HolidayList list;
    ReadBatch batch;
    addHolidays(batch, list, nameColumn, fromDate, toDate);
    batch.run();
    return list;
}

void freeHolidays(HolidayList& list) { HolidayList().swap(list); }

void addUserHolidays(ReadBatch& batch, UserHolidayList& list, int userGroupId, std::string_view userName,
                     std::string_view fromDate, std::string_view toDate)
{
    SqlBuilder sql;
    sql << "SELECT UserHolidayID, UserGroupID, UserName, DateFrom, DateTo, UserText FROM QZ_UserHolidays"
           " WHERE ( UserGroupID < 0";
    if (userGroupId >= 0) sql << " OR ( UserGroupID = " << num(userGroupId) << " AND UserName = 'X' )";
    if (!userName.empty() && userName != kGroupUserName) {
        sql << " OR UserName = " << text(userName);
        if (userGroupId < 0)
            sql << " OR ( UserGroupID IN (SELECT UserGroupID FROM QZ_Users WHERE UserName = " << text(userName)
                << ") AND UserName = 'X' )";
    }
    sql << " )";
    // Overlap, not containment: a holiday that runs into the period belongs to it.
    if (!appendDateBounds(sql, " AND DateTo >= ", fromDate, " AND DateFrom <= ", toDate)) return;
    sql << " ORDER BY DateFrom, DateTo";

    batch.add(sql, kUserHolidayColumns, [&list](UserHoliday& h) { list.push_back(std::move(h)); });
}

UserHolidayList getUserHolidays(int userGroupId, std::string_view userName, std::string_view fromDate,
                                std::string_view toDate)
{
    UserHolidayList list;
    ReadBatch batch;
    addUserHolidays(batch, list, userGroupId, userName, fromDate, toDate);
    batch.run();
    return list;
}

void freeUserHolidays(UserHolidayList& list) { UserHolidayList().swap(list); }

void addTimeDimensions(ReadBatch& batch, TimeDimensionList& list, int dimensionId)
{
    SqlBuilder sql;
    sql << "SELECT DimensionID, DimensionType, OrderBy, " << userLanguageIdent("tiny") << ", "
        << userLanguageIdent("short") << ", " << userLanguageIdent("long")
        << ", CalcID1, CalcID2 FROM QZ_TimeDimensions";
    if (dimensionId >= 0) sql << " WHERE DimensionID = " << num(dimensionId);
    sql << " ORDER BY OrderBy";

    batch.add(sql, kTimeDimensionColumns, [&list](TimeDimension& d) { list.push_back(std::move(d)); });
}

TimeDimensionList getTimeDimensions(int dimensionId)
{
    TimeDimensionList list;
    ReadBatch batch;
    addTimeDimensions(batch, list, dimensionId);
    batch.run();
    return list;
}

TimeTypeList getTimeTypes(int timeTypeId, int editable, int onSalary)
{
    TimeTypeList list;
    SqlBuilder sql;
    sql << "SELECT TimeTypeID, TypeNumber, CostPercent, CostPerHour, PricePercent, PricePerHour, "
        << userLanguageIdent() << ", IsDebitable, OnSalary FROM QZ_TimeTypes WHERE 1 = 1";
    if (timeTypeId >= 0) sql << " AND TimeTypeID = " << num(timeTypeId);
    if (editable >= 0) sql << " AND IsEditable = " << num(editable);
    if (onSalary >= 0) sql << " AND OnSalary = " << num(onSalary);
    sql << " ORDER BY TypeNumber";

    return readRows(sql, kTimeTypeColumns);
}

void freeTimeTypes(TimeTypeList& list) { TimeTypeList().swap(list); }

LanguageList getLanguages(std::string_view nameColumn, int activeOnly, PageOutput& out)
{
    LanguageList list;
    std::optional<SqlPiece> name;
    if (nameColumn.size() >= 2) name = languageColumn(nameColumn);
    if (!name) name = ident("Language", {"Language"});
    SqlBuilder sql;
    sql << "SELECT LanguageID, " << *name << " FROM VOR_Languages WHERE 1 = 1";
    if (activeOnly) sql << " AND Is_Active = 1";
    sql << " ORDER BY " << *name;

    if (!readRowsInto(list, sql, kLanguageColumns)) out.write("Error in getLanguages()");
    return list;
}

void freeLanguages(LanguageList& list) { LanguageList().swap(list); }
