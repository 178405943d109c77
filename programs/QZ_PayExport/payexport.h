#pragma once
// QZ_PayExport: the salary report of a period (registered time per user and salary time
// type, and the salary material of each user) and, for administrators, the payroll file
// written from the same rows: the fixed-width file of the Hogia payroll program or the
// SIE-type file lon.si, in the session's download folder.
#include "request/QZ_Global.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

inline constexpr std::size_t kSalaryDateWidth = 20;
inline constexpr std::size_t kSalarySelectorWidth = 10;
inline constexpr std::size_t kSalaryTextWidth = 101;  // article texts and names
inline constexpr std::size_t kSalaryUnitWidth = 11;
inline constexpr std::size_t kSalaryResultUnitWidth = 9;

struct SalaryRequest {
    int CreateSIE4 = 0;
    int FirstSelection = 0;
    std::string FromDate;
    std::string ToDate;
    std::vector<std::string> UserNames;  // every posted value, in request order
};
extern SalaryRequest salaryRequest;
// Why the request wrote nothing (HTML), shown by the search page's ErrorMsg; empty when
// nothing was refused or the access text says it.
extern std::string salaryMessage;

// One node of the salary list: a user's minutes of one salary time type (and, in the
// payroll file's lines, of one project and day).
struct SalaryRow {
    int EmployeNumber = 0;
    std::string UserName;
    std::string User_FName;
    std::string User_LName;
    std::string Address;
    std::string City;
    std::string Zipcode;
    std::string TimeTypeName;
    int TimeTypeID = 0;
    int TypeNumber = 0;
    int minutes = 0;
    std::tm RegDate{};
    int ProjectID = 0;
    std::string ResultUnit;
};
using SalaryList = std::vector<SalaryRow>;

// A user's material row of the period.
struct SalaryMaterial {
    std::string UserName;
    int ArtID = 0;
    int ProjectID = 0;
    std::string Article;
    double Quantity = 0;
    std::string Unit;
    double Price = 0;
    std::tm RegDate{};
    std::string Name;  // the catalogue name
    std::string ResultUnit;
};
// Per user name, in date and key order; only articles on salary.
using MaterialByUser = std::map<std::string, std::vector<SalaryMaterial>>;

int payExportMain();
void payExportDispatch();
TagTable payExportTags();

// The report's list; a failed fetch prints its message and keeps the rows read.
SalaryList loadSummaryList();
// The payroll file's lines, a user's minutes of one salary time type on one day and
// project, handed to `use` as they are read: user by user, then by day, project and type.
// Each gives the minutes, user name, employee number and type number, and with `withPlace`
// the project, day and result unit. A failed fetch prints its message after the lines read
// (with `withPlace`, none when the employee numbers could not be read).
void forEachSalaryLine(bool withPlace, const std::function<void(const SalaryRow&)>& use);
// The salary material of the listed users (of everybody when not chosen), with the result
// unit when `withProject`; nothing on failure.
std::optional<MaterialByUser> loadSalaryMaterial(bool withProject);
// " AND (a.UserName = ... OR ...)" when FirstSelection is 2, else empty.
SqlBuilder chosenUserFilter();

// The salary list the report page is printed from.
extern SalaryList salaryList;
void printSalaryReport(PageOutput& out);

// A value of the Hogia file that does not fit its field: the text naming the field, the
// value, and the user and day of its line.
struct HogiaMisfit {
    std::uint32_t field = 0;
    std::string value;
    std::string user;
    std::string date;
};

// Writes the payroll file and prints the result page. When a value did not fit its field,
// nothing is written (an earlier file stays) and the misfit is returned for the refusal.
std::optional<HogiaMisfit> writeSalaryExport();
