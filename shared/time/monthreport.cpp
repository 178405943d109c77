#include "time/monthreport.h"

#include "dates.h"
#include "request/escape.h"
#include "form.h"
#include "request/login.h"
#include "request/options.h"
#include "request/rights.h"
#include "records/statements.h"

#include <cstdio>

namespace {

int formIntInRange(std::string_view name, int low, int high, int fallback)
{
    int value = fallback;
    if (getFormInt(name, value, fallback) != FormSuccess || value < low || value > high) return fallback;
    return value;
}

} // namespace

std::string monthReportUser()
{
    std::string posted;
    // A name that does not fit a user name names nobody.
    if (getFormString("UserName", posted, kUserNameWidth) != FormSuccess) return currentUser.UserName;
    if (posted == currentUser.UserName || !mayActForOthers()) return currentUser.UserName;
    SqlBuilder sql;
    sql << "SELECT 1 FROM vw_VOR_QZ_Users WHERE UserName = " << text(posted);
    return rowExists(sql) ? posted : currentUser.UserName;
}

MonthReportRequest readMonthReportRequest()
{
    DateParts today;
    datePartsNow(today);
    MonthReportRequest r;
    r.action = formText("Action", kReportActionWidth);
    r.month = formIntInRange("Month", 1, 12, today.month);
    r.year = formIntInRange("Year", kFirstReportYear, kLastReportYear, today.year);
    r.userName = monthReportUser();
    return r;
}

bool reportTopRequested()
{
    std::string top;
    return getFormString("Top", top, kReportTopWidth) == FormSuccess;
}

std::optional<std::vector<std::string>> loadReportNames(std::string_view key, std::size_t count)
{
    SqlBuilder sql;
    sql << "SELECT " << userLanguageIdent() << " FROM VOR_MultiLingua WHERE Program = " << text(key) << " ORDER BY ID";
    struct Name {
        std::string text;
    };
    static constexpr Column<Name> kColumns[] = {{&Name::text, kReportNameWidth}};
    std::vector<Name> rows;
    if (!readRowsInto(rows, sql, kColumns)) return std::nullopt;
    std::vector<std::string> names(count);
    for (std::size_t i = 0; i < count && i < rows.size(); ++i) names[i] = rows[i].text;
    return names;
}

std::string monthFirstDay(int year, int month)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-01", year, month);
    return buf;
}

std::string monthLastDay(int year, int month)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, daysInMonth(year, month));
    return buf;
}

void printReportYearOptions(int year, PageOutput& out)
{
    for (int y = year - 5; y <= year + 2; ++y)
        printFormat(out, "<option value=\"%d\"%s>%d</option>\n", y, y == year ? " selected" : " ", y);
}

void printNameOfUser(std::string_view userName, PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT User_FName, User_LName FROM vw_VOR_QZ_Users WHERE UserName = " << text(userName);
    struct Name {
        std::string first, last;
    };
    static constexpr Column<Name> kColumns[] = {{&Name::first, kUserFNameWidth}, {&Name::last, kUserLNameWidth}};
    for (const Name& n : readRows(sql, kColumns))
        printFormat(out, "%s %s", escapeHtmlText(n.first).c_str(), escapeHtmlText(n.last).c_str());
}

void printMonthReportUsers(std::string_view chosenUser, int cutLength, PageOutput& out)
{
    if (!mayActForOthers()) return;
    out.write("\n<select name=\"UserName\" onChange=\"this.form.submit()\">\n");
    printUserOptions(chosenUser, cutLength, 0, out);
    out.write("</select>\n");
}
