#include "reflists.h"

#include "db.h"
#include "dialect.h"
#include "login.h"
#include "sqlbuilder.h"
#include "sqllog.h"
#include "timefmt.h"

#include <cctype>
#include <optional>

namespace {

// A date column that was NULL leaves its record zero-filled.
void convertDate(std::tm& target, SQL_TIMESTAMP_STRUCT& stamp)
{
    if (stamp.year != 0 || stamp.month != 0 || stamp.day != 0) timestampToTm(target, stamp);
    stamp = SQL_TIMESTAMP_STRUCT{};
}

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

HolidayList getHolidays(std::string_view nameColumn, std::string_view fromDate, std::string_view toDate)
{
    HolidayList list;
    const std::optional<SqlPiece> checked = languageColumn(nameColumn);
    const SqlPiece name = checked ? *checked : userLanguageIdent();
    SqlBuilder sql;
    sql << "SELECT HolidayID, HolidayDate, " << name << ", IsHalfHoliday FROM QZ_Holidays WHERE 1 = 1";
    if (!appendDateBounds(sql, " AND HolidayDate >= ", fromDate, " AND HolidayDate <= ", toDate)) return list;

    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return list;
    }
    Holiday row;
    SQL_TIMESTAMP_STRUCT date{};
    st.bindCol(1, row.HolidayID);
    st.bindCol(2, date);
    st.bindCol(3, row.Name, kHolidayNameWidth);
    st.bindCol(4, row.IsHalfHoliday);
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        convertDate(row.HolidayDate, date);
        list.push_back(row);
        row = Holiday{};
    }
    if (rc == -1) logSqlError(st);
    return list;
}

void freeHolidays(HolidayList& list) { HolidayList().swap(list); }

UserHolidayList getUserHolidays(int userGroupId, std::string_view userName, std::string_view fromDate,
                                std::string_view toDate)
{
    UserHolidayList list;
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
    if (!appendDateBounds(sql, " AND DateTo >= ", fromDate, " AND DateFrom <= ", toDate)) return list;
    sql << " ORDER BY DateFrom, DateTo";

    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return list;
    }
    UserHoliday row;
    SQL_TIMESTAMP_STRUCT from{}, to{};
    st.bindCol(1, row.UserHolidayID);
    st.bindCol(2, row.UserGroupID);
    st.bindCol(3, row.UserName, kUserHolidayUserNameWidth);
    st.bindCol(4, from);
    st.bindCol(5, to);
    st.bindCol(6, row.UserText, kUserHolidayTextWidth);
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        convertDate(row.DateFrom, from);
        convertDate(row.DateTo, to);
        list.push_back(row);
        row = UserHoliday{};
    }
    if (rc == -1) logSqlError(st);
    return list;
}

void freeUserHolidays(UserHolidayList& list) { UserHolidayList().swap(list); }

TimeDimensionList getTimeDimensions(int dimensionId)
{
    TimeDimensionList list;
    SqlBuilder sql;
    sql << "SELECT DimensionID, DimensionType, OrderBy, " << userLanguageIdent("tiny") << ", "
        << userLanguageIdent("short") << ", " << userLanguageIdent("long")
        << ", CalcID1, CalcID2 FROM QZ_TimeDimensions";
    if (dimensionId >= 0) sql << " WHERE DimensionID = " << num(dimensionId);
    sql << " ORDER BY OrderBy";

    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return list;
    }
    TimeDimension row;
    st.bindCol(1, row.DimensionID);
    st.bindCol(2, row.DimensionType);
    st.bindCol(3, row.OrderBy);
    st.bindCol(4, row.TinyName, kDimensionTinyNameWidth);
    st.bindCol(5, row.ShortName, kDimensionShortNameWidth);
    st.bindCol(6, row.LongName, kDimensionLongNameWidth);
    st.bindCol(7, row.CalcID1);
    st.bindCol(8, row.CalcID2);
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        list.push_back(row);
        row = TimeDimension{};
    }
    if (rc == -1) logSqlError(st);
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

    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return list;
    }
    TimeType row;
    st.bindCol(1, row.TimeTypeID);
    st.bindCol(2, row.TypeNumber);
    st.bindCol(3, row.CostPercent);
    st.bindCol(4, row.CostPerHour);
    st.bindCol(5, row.PricePercent);
    st.bindCol(6, row.PricePerHour);
    st.bindCol(7, row.Name, kTimeTypeNameWidth);
    st.bindCol(8, row.IsDebitable);
    st.bindCol(9, row.OnSalary);
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        list.push_back(row);
        row = TimeType{};
    }
    if (rc == -1) logSqlError(st);
    return list;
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

    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        out.write("Error in getLanguages()");
        return list;
    }
    LanguageEntry row;
    st.bindCol(1, row.LanguageID, kLanguageIDWidth);
    st.bindCol(2, row.Name, kLanguageNameWidth);
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        list.push_back(row);
        row = LanguageEntry{};
    }
    if (rc == -1) {
        logSqlError(st);
        out.write("Error in getLanguages()");
    }
    return list;
}

void freeLanguages(LanguageList& list) { LanguageList().swap(list); }
