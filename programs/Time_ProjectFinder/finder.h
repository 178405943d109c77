#pragma once
// Time_ProjectFinder: find projects by a word of their title, view one, and (for those who
// may) create, change and delete projects from the time module.
#include "request/QZ_Global.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kProjectFinderKey = "Time_ProjectFinder";
inline constexpr std::uint32_t kTextNewProject = 2;       // "New project": the create button, ProjectNo of a new one
inline constexpr std::uint32_t kTextContacts = 27;        // the contacts button
inline constexpr std::uint32_t kTextHasRegistrations = 28;  // a deletion refused: time or material registered
inline constexpr std::uint32_t kTextBadDate = 33;         // "Write dates as YYYY-MM-DD."
inline constexpr std::uint32_t kTextRefused = 40012;      // shared: a value is not valid or not allowed

// Form field limits (buffer sizes: the end of text included).
inline constexpr std::size_t kActionFieldWidth = 50;
inline constexpr std::size_t kSearchFieldWidth = 255;
inline constexpr std::size_t kTitleFieldWidth = kProjectTitleWidth;
inline constexpr std::size_t kLeaderFieldWidth = kUserNameWidth;
// Wider than a date, so that a date with anything after it is read whole and refused.
inline constexpr std::size_t kDateFieldWidth = 20;
inline constexpr std::size_t kDescriptionFieldWidth = 5000;
inline constexpr std::size_t kResultUnitFieldWidth = 9;
inline constexpr std::size_t kPlannedTimeFieldWidth = 20;
// The list's row template is read into a buffer of this size.
inline constexpr std::size_t kListRowTemplateWidth = 2000;

// The request's state.
extern int finderProjectID;
// The project shown by the view and edit pages; none on the search and list pages.
extern std::optional<ProjectInfo> finderProject;
extern std::string pageMessage;

// Results of saveFinderProject.
enum FinderSaveResult : int {
    FinderSaved = 0,
    FinderUpdateFailed = 1,
    FinderNoNewId = 2,
    FinderInsertFailed = 3,
    FinderRefused = 20,  // the signed-in user may not create or change this project
    FinderInvalid = 21,  // a date, register value, leader or amount is not valid
    FinderMissing = 22,  // the posted project is not there
    FinderBadDate = 23,  // a start or end date that is not a real day written YYYY-MM-DD
};
// Results of deleteFinderProject.
enum FinderDeleteResult : int {
    FinderDeleted = 0,
    FinderHasRegistrations = 1,
    FinderDeleteRefused = 20,
    FinderDeleteFailed = 21,
    FinderDeleteMissing = 22,
};

int projectFinderMain();
void projectFinderDispatch();

int saveFinderProject();
int deleteFinderProject();
ProjectInfo newProjectRecord();
// The stored project as the pages show it (time sums only); none when it is not there or
// the loader's joins drop it.
std::optional<ProjectInfo> loadFinderProject(int projectId);

void listProjects(PageOutput& out);
void printProjectStateName(PageOutput& out);
void printProjectContactList(PageOutput& out);
// The shown project's contact persons when they were read ahead with the option lists.
extern std::optional<std::vector<ProjectContact>> contactsAhead;

TagTable projectFinderTags();
