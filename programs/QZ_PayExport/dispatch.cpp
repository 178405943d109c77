// QZ_PayExport: the search pages, the report page, or (CreateSIE4 1) the payroll file. The
// file counts as a change: only an administrator's same-origin post writes one.
#include "payexport.h"

SalaryRequest salaryRequest;
bool salaryRefused = false;

namespace {

bool exportAllowed = false;
void allowExport() { exportAllowed = true; }

bool present(std::string_view field)
{
    std::string value;
    return getFormString(field, value, kSalarySelectorWidth) == FormSuccess;
}

constexpr const char* kSearchPage = "searchpage_report_salary.htm";

std::string refusedPage()
{
    salaryRefused = true;
    return kSearchPage;
}

void readSalaryRequest()
{
    SalaryRequest& r = salaryRequest;
    getFormInt("CreateSIE4", r.CreateSIE4, 0);
    getFormInt("FirstSelection", r.FirstSelection, 0);
    getFormString("FromDate", r.FromDate, kSalaryDateWidth);
    getFormString("ToDate", r.ToDate, kSalaryDateWidth);
    getFormStrings("UserName", r.UserNames);
}

std::string choosePage(std::string_view)
{
    readSalaryRequest();
    if (requestRefused()) return kSearchPage;
    if (!mayReport()) return refusedPage();
    const bool top = present("Top");
    if (!present("Search")) return top ? "searchpage_report_salary_top.htm" : kSearchPage;
    if (top) return "report_salary_top.htm";
    // Dates reach SQL only as real days.
    if (!parseIsoDate(salaryRequest.FromDate) || !parseIsoDate(salaryRequest.ToDate)) return refusedPage();
    if (salaryRequest.CreateSIE4 == 1) {
        if (!exportAllowed || !mayInvoice()) return refusedPage();
        salaryList = loadDetailList();
        return writeSalaryExport() ? std::string() : refusedPage();
    }
    salaryList = loadSummaryList();
    return "Report_Salary.htm";
}

constexpr ActionRoute kActions[] = {
    {"1", allowExport, Route::ChangesData, "CreateSIE4"},
};

constexpr PageRoute kPages[] = {
    {"", kSearchPage, choosePage},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void payExportDispatch() { dispatchRequest(programRoutes, payExportTags()); }
