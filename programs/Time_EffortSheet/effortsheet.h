#pragma once
// Time_EffortSheet: the project time report (head data, planned, registered and remaining
// time, time per activity with a chosen user's registrations) and a project's material
// report. Each report page is written twice at once: as HTML and as a tab-separated
// spreadsheet file in the session's download folder, which the page links to. Each tag that
// writes to the file appends its fragment right after its HTML, so the templates' tag order
// decides the file's layout.
#include "request/QZ_Global.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Field widths of the request (the end of text included, as the form accessor counts them).
inline constexpr std::size_t kChosenUserWidth = 15;
inline constexpr std::size_t kEffortDateWidth = 20;
inline constexpr std::size_t kSearchFieldWidth = 20;
inline constexpr std::size_t kTopFieldWidth = 7;
inline constexpr std::size_t kChosenUserLabelWidth = 104;

struct EffortRequest {
    int InitValues = 1;
    std::vector<int> ProjectIDs;  // every posted value, in request order
    int ProjectID = 0;            // the first one
    int ProjectStatus = -1;
    int UsedTime = 0;
    int PlannedTime = 0;
    int RemainingTime = 0;
    int ActivityTime = 0;
    int Material = 0;
    std::string UserName;  // "0" is read as empty
    std::string DateFrom;
    std::string DateTo;
};
extern EffortRequest effortRequest;
// "<first> <last>" of the chosen user, read with the time report; empty when none or not found.
extern std::string chosenUserLabel;
// The session's download folder once a report file is being written.
extern std::optional<DownloadFolder> sheetFolder;

int effortSheetMain();
void effortSheetDispatch();
void readEffortRequest();
void setChosenUserLabel(const std::string& name);

// Appends to the open spreadsheet file; nothing when no file is open.
void writeSheet(std::string_view bytes);
bool sheetOpen();
// The page text of that ID, then a TAB, into the open file.
void writeSheetWord(std::uint32_t id);
// Opens the report file "<user><suffix>" for writing; false (and nothing open) when the user
// name is no plain name or the folder or file cannot be opened.
bool openSheet(const std::string& suffix);
// Puts the complete file in place and closes it.
void commitSheet();

// The state filter code of the search page's state choice.
int projectStateCode(int projectStatus);

// The time report's projects and the registrations chosen by period and user, read for all
// posted projects at once, with the chosen user's name (chosenUserLabel). A project is listed when the project loader would list it; its
// sums are the registered and planned minutes and the material price, its activities those
// with time, planned time or material, each with its registered minutes.
struct EffortReport {
    std::map<int, ProjectInfo> projects;
    // By project and activity: the chosen registrations in the registration loader's order
    // (only when asked for) and their minutes.
    std::map<std::pair<int, int>, TimeRowList> chosenRows;
    std::map<std::pair<int, int>, int> chosenMinutes;
};
// `withRows`: the page lists the chosen registrations, not only their sums.
EffortReport loadEffortReport(const std::vector<int>& projectIds, int stateCode, bool withRows);

// The material report of one project (GetMaterial): the project when the project loader
// lists it (only its title is read) and its material rows in the loader's order, read in one
// request; nothing for an id of 0 or less.
struct MaterialReport {
    std::optional<ProjectInfo> project;
    ExtraRowList rows;
};
MaterialReport loadMaterialReport(int projectId);
// The report read for the page being printed; the Report tag reads its own when none is set.
extern const MaterialReport* materialReport;

// The report loops behind the tags Projects, Activities, Comments and Report.
void printProjectSections(PageOutput& out);
void printActivityRows(PageOutput& out);
void printRegistrationRows(PageOutput& out);
void printArticleReport(PageOutput& out);
void printProjectStatusRadios(PageOutput& out);

// The project (GetMaterial) or project section being printed, the activity and its sums.
extern const ProjectInfo* currentProject;
extern const ActivityTotals* currentActivity;
extern int activitySum;
extern int projectSum;
// Set when a date of the period names no day: the search page asks for the period.
extern bool effortRefused;
inline constexpr std::uint32_t kTextGivePeriod = 52;

TagTable effortSheetTags();
void effortSheetTemplate(std::string_view name, PageOutput& out);
