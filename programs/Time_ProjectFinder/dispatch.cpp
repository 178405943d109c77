// Time_ProjectFinder: at most one save or deletion, then the search page, the list, or the
// project's edit or view page by role.
#include "finder.h"

#include "request/formtoken.h"

int finderProjectID = 0;
std::optional<ProjectInfo> finderProject;
std::string pageMessage;

namespace {

inline constexpr const char* kSearchPage = "Project_SearchPage.htm";
inline constexpr const char* kEditPage = "Project_EditProject.htm";
inline constexpr const char* kViewPage = "Project_ViewProject.htm";

// A change that named a project which is not there shows the search page: there is no
// record to show.
bool projectMissing = false;

void saveProject()
{
    int rc = saveFinderProject();
    if (rc == FinderMissing) projectMissing = true;
    if (rc == FinderSaved && !keepCreatedKey(finderProjectID)) rc = FinderUpdateFailed;
    pageMessage = getWord(rc == FinderSaved ? kSavedText : rc == FinderBadDate ? kTextBadDate : kTextRefused);
}

void deleteProject()
{
    const int rc = deleteFinderProject();
    if (rc == FinderDeleteMissing) projectMissing = true;
    if (rc == FinderHasRegistrations) pageMessage = getWord(kTextHasRegistrations);
    else if (rc != FinderDeleted) pageMessage = getWord(kTextRefused);
    else pageMessage = getWord(kDeletedText);
}

// The edit page for those who may change the project (a new one: who may create one), the
// view page for everybody else.
std::string chooseProjectPage(std::string_view)
{
    // The same new project sent again shows the project the first post made.
    if (finderProjectID == 0 && requestRepeated()) finderProjectID = repeatedCreatedKey().value_or(0);
    if (!projectMissing && finderProjectID == 0) {
        finderProject = newProjectRecord();
        return mayManageProjects() ? kEditPage : kViewPage;
    }
    if (!projectMissing) finderProject = loadFinderProject(finderProjectID);
    if (!finderProject) {
        pageMessage = getWord(kTextRefused);
        finderProjectID = 0;
        return kSearchPage;
    }
    return mayChangeProjectLedBy(finderProject->ProjectLeader_UserName) ? kEditPage : kViewPage;
}

constexpr ActionRoute kActions[] = {
    {"saveProject", saveProject, Route::CreatesRows},
    {"deleteProject", deleteProject, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"Action", kSearchPage, nullptr, "loadTop"},
    {"Action", "Project_List.htm", nullptr, "search"},
    {"", "", chooseProjectPage},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void projectFinderDispatch()
{
    getFormInt("ProjectID", finderProjectID, 0);
    // Any id below 0 asks for a new project, as 0 does.
    if (finderProjectID < 0) finderProjectID = 0;
    dispatchRequest(programRoutes, projectFinderTags());
}
