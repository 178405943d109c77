// QZ_PayExport: the search pages, the report page, or (CreateSIE4 1) the payroll file. The
// file counts as a change: only an administrator's same-origin post writes one.
#include "payexport.h"

SalaryRequest salaryRequest;
std::string salaryMessage;

namespace {

bool exportAllowed = false;
void allowExport() { exportAllowed = true; }

bool present(std::string_view field)
{
    std::string value;
    return getFormString(field, value, kSalarySelectorWidth) == FormSuccess;
}

constexpr const char* kSearchPage = "searchpage_report_salary.htm";

constexpr std::uint32_t kTextGivePeriod = 30;
constexpr std::uint32_t kTextValueDoesNotFit = 31;

// A role that may not: the access text.
std::string refusedPage()
{
    refuseRequest();
    return kSearchPage;
}

std::string messagePage(std::string message)
{
    salaryMessage = std::move(message);
    return kSearchPage;
}

std::string misfitMessage(const HogiaMisfit& m)
{
    std::string where = m.user;
    if (!m.date.empty()) where += ", " + m.date;
    return escapeHtmlText(getWord(kTextValueDoesNotFit) + " " + getWord(m.field) + " " + m.value + " (" + where + ").");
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
    if (!parseIsoDate(salaryRequest.FromDate) || !parseIsoDate(salaryRequest.ToDate))
        return messagePage(escapeHtmlText(getWord(kTextGivePeriod)));
    if (salaryRequest.CreateSIE4 == 1) {
        if (!exportAllowed || !mayInvoice()) return refusedPage();
        const std::optional<HogiaMisfit> misfit = writeSalaryExport();
        return misfit ? messagePage(misfitMessage(*misfit)) : std::string();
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
