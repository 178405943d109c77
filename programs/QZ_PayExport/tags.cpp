// QZ_PayExport: the page tags of the search pages and the report page.
#include "payexport.h"

#include <array>

namespace {

// Defines the handlers for the page tags of the search and report pages, and the table that maps
// each tag name to its handler. Each handler writes into the page output from the salary request,
// a setting, the user's rights or a database read. Only tagSetting uses its text argument, and
// there it is a setting name. payExportTags hands the table to the caller.
void tagMonths(PageOutput& out, std::string_view) { printMonthOptions(0, 0, out); }

// The client's user list: roles 1 and 2 only.
void tagUsers(PageOutput& out, std::string_view)
{
    // Without report rights the tag writes nothing, so the page's script gets no user entries.
    if (!mayReport()) return;
    SqlBuilder sql;
    sql << "SELECT UserName, User_LName, User_FName FROM vw_VOR_QZ_Users WHERE Active_Status > 0 ORDER BY User_LName";
    struct User {
        std::string name;
        std::string last;
        std::string first;
    };
    static constexpr Column<User> kColumns[] = {{&User::name, 15}, {&User::last, 50}, {&User::first, 50}};
    std::vector<User> users;
    // Rows that were read are printed even when the read fails, and the error text then follows
    // them.
    const bool ok = readRowsInto(users, sql, kColumns);
    // Entries are numbered from 0, so the second user becomes from_op[1].
    int index = 0;
    for (const User& u : users)
        printFormat(out, "from_op[%d] = new FromOption(\"%s, %s\",\"%s\")\n", index++, escapeScriptString(u.last).c_str(),
                    escapeScriptString(u.first).c_str(), escapeScriptString(u.name).c_str());
    if (!ok) out.write("Error in PrintUsers in QZ_PayExport: please report error");
}

void tagSelectedUsers(PageOutput& out, std::string_view)
{
    // The chosen user names are written back only when the first selection is 2.
    if (salaryRequest.FirstSelection != 2) return;
    int index = 0;
    for (const std::string& name : salaryRequest.UserNames)
        printFormat(out, "userName[%d] = new UserName(\"%s\")\n", index++, escapeScriptString(name).c_str());
}

void tagPrintSalaryReport(PageOutput& out, std::string_view) { printSalaryReport(out); }
void tagFirstSelection(PageOutput& out, std::string_view) { printFormat(out, "%d", salaryRequest.FirstSelection); }
void tagToDate(PageOutput& out, std::string_view) { printHtmlAttribute(salaryRequest.ToDate, out); }
void tagFromDate(PageOutput& out, std::string_view) { printHtmlAttribute(salaryRequest.FromDate, out); }

void tagSetting(PageOutput& out, std::string_view name)
{
    std::string value;
    getSetting(name, value, 256);
    printHtmlAttribute(value, out);
}
void tagFirstWeekDay(PageOutput& out, std::string_view) { tagSetting(out, "FirstWeekDay"); }
void tagMinimalDays(PageOutput& out, std::string_view) { tagSetting(out, "MinimalDaysInWeek1"); }

// The access text of a refused request, or what the request lacks.
void tagErrorMsg(PageOutput& out, std::string_view)
{
    // The request's message is written only when no access text was printed.
    if (!printAccessText(out)) out.write(salaryMessage);
}

void tagIsAdministrator(PageOutput& out, std::string_view) { out.write(mayInvoice() ? "true" : "false"); }

// The size 12 must match the number of entries. The name "MayExport" is served by
// tagIsAdministrator, which writes the result of mayInvoice.
const std::array<TagEntry, 12> kTags{{
    {"Tagg", printTaggTag},
    {"Months", tagMonths},
    {"Users", tagUsers},
    {"SelectedUsers", tagSelectedUsers},
    {"PrintSalaryReport", tagPrintSalaryReport},
    {"FirstSelection", tagFirstSelection},
    {"ToDate", tagToDate},
    {"FromDate", tagFromDate},
    {"FirstWeekDay", tagFirstWeekDay},
    {"MinimalDaysWeek1", tagMinimalDays},
    {"ErrorMsg", tagErrorMsg},
    {"MayExport", tagIsAdministrator},
}};

} // namespace

TagTable payExportTags() { return kTags; }
