// Time_EffortSheet: the request values, then one page: the time report (Search), the top
// frame (Top), the material report (GetMaterial) or the search page. Writing a report file
// counts as a change: only a same-origin post of roles 1 and 2 writes one.
#include "effortsheet.h"

#include <cstdlib>

EffortRequest effortRequest;
std::string chosenUserLabel;
bool effortRefused = false;

namespace {

// The post passed the origin check of the shared dispatcher.
bool fileAllowed = false;
void allowReportFile() { fileAllowed = true; }

// Present: the field exists with a value that is not empty and fits the width.
bool present(std::string_view field, std::size_t width, std::string* value = nullptr)
{
    std::string text;
    if (getFormString(field, text, width) != FormSuccess) return false;
    if (value) *value = text;
    return true;
}

// A posted id read as atoi reads it.
int leadingInt(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

bool validPeriod()
{
    for (const std::string* d : {&effortRequest.DateFrom, &effortRequest.DateTo})
        if (!d->empty() && !parseIsoDate(*d)) return false;
    return true;
}

// A role that may not, or a file request that is not the application's own post: the
// access text.
std::string refusedPage()
{
    refuseRequest();
    return "searchpage_report_6.htm";
}

// A date that names no day: the page asks for the period again.
std::string badPeriodPage()
{
    effortRefused = true;
    return "searchpage_report_6.htm";
}

void printPathError() { stdoutPage().write("ERROR to find path."); }

std::string reportPage(std::string_view)
{
    if (!openSheet("_report.xls")) {
        printPathError();
        return {};
    }
    effortSheetTemplate("report_6.htm", stdoutPage());
    commitSheet();
    return {};
}

std::string materialPage(std::string_view)
{
    if (!openSheet("_reportmaterial.xls")) {
        printPathError();
        return {};
    }
    const MaterialReport report = loadMaterialReport(effortRequest.ProjectID);
    currentProject = report.project ? &*report.project : nullptr;
    materialReport = &report;
    effortSheetTemplate("Article_report.htm", stdoutPage());
    materialReport = nullptr;
    currentProject = nullptr;
    commitSheet();
    return {};
}

std::string choosePage(std::string_view searchPage)
{
    readEffortRequest();
    if (requestRefused()) return std::string(searchPage);
    if (!mayReport()) return refusedPage();
    std::string top;
    const bool search = present("Search", kSearchFieldWidth);
    const bool material = !search && !present("Top", kTopFieldWidth, &top) && present("GetMaterial", kSearchFieldWidth);
    if (search || material) {
        if (!fileAllowed) return refusedPage();
        if (!validPeriod()) return badPeriodPage();
        return search ? reportPage(searchPage) : materialPage(searchPage);
    }
    if (!top.empty()) return top == "excel" ? "report_6_excel.htm" : "report_6_top.htm";
    return std::string(searchPage);
}

constexpr ActionRoute kActions[] = {
    {"", allowReportFile, Route::ChangesData, "Search"},
    {"", allowReportFile, Route::ChangesData, "GetMaterial"},
};

constexpr PageRoute kPages[] = {
    {"", "searchpage_report_6.htm", choosePage},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void readEffortRequest()
{
    EffortRequest& r = effortRequest;
    getFormInt("InitValues", r.InitValues, 1);
    std::vector<std::string> ids;
    getFormStrings("ProjectID", ids);
    for (const std::string& id : ids) r.ProjectIDs.push_back(leadingInt(id));
    getFormInt("ProjectID", r.ProjectID, 0);
    getFormInt("ProjectStatus", r.ProjectStatus, -1);
    getFormInt("UsedTime", r.UsedTime, 0);
    getFormInt("PlannedTime", r.PlannedTime, 0);
    getFormInt("RemainingTime", r.RemainingTime, 0);
    getFormInt("ActivityTime", r.ActivityTime, 0);
    getFormInt("Material", r.Material, 0);
    getFormString("UserName", r.UserName, kChosenUserWidth);
    if (r.UserName == "0") r.UserName.clear();
    getFormString("DateFrom", r.DateFrom, kEffortDateWidth);
    getFormString("DateTo", r.DateTo, kEffortDateWidth);
}

void setChosenUserLabel(const std::string& name)
{
    chosenUserLabel = name;
    if (chosenUserLabel.size() >= kChosenUserLabelWidth) chosenUserLabel.resize(kChosenUserLabelWidth - 1);
}

int projectStateCode(int projectStatus)
{
    switch (projectStatus) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 5;
    default: return 0;  // -1 (all) and every other value, 1 included
    }
}

void effortSheetDispatch() { dispatchRequest(programRoutes, effortSheetTags()); }
