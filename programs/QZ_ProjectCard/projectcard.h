#pragma once
// QZ_ProjectCard: a project's head data (create and change), a project type's description
// and the project's prices, one page per price type.
#include "request/QZ_Global.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kProjectCardKey = "QZ_ProjectCard";
inline constexpr std::uint32_t kTextRefused = 40012;   // shared: a value is not valid or not allowed
inline constexpr std::uint32_t kTextDbFailed = 40020;  // shared: the database failed, please report
inline constexpr std::uint32_t kTextDelete = 40004;  // shared: "Delete"
inline constexpr std::uint32_t kTextSaved = 42;

// Form field limits (buffer sizes: the end of text included).
// A title is taken only as long as the readers show it, so a save never cuts a stored title.
inline constexpr std::size_t kTitleFieldWidth = kProjectTitleWidth;
inline constexpr std::size_t kLeaderFieldWidth = kUserNameWidth;
inline constexpr std::size_t kDescriptionFieldWidth = 5000;
inline constexpr std::size_t kDescLangFieldWidth = 11;
inline constexpr std::size_t kResultUnitFieldWidth = 9;
inline constexpr std::size_t kDateFieldWidth = 20;
inline constexpr std::size_t kProjectID2FieldWidth = 31;  // also OrderNumber
inline constexpr std::size_t kPriceNameWidth = 250;
inline constexpr std::size_t kProjectTypeNameWidth = 260;
inline constexpr std::size_t kProjectTypeDescriptionWidth = 5000;

// The request's state.
extern int cardProjectID;
extern ProjectInfo cardProject;
extern std::string pageMessage;
extern int reloadUpper;
extern int cardPriceType;
extern std::string cardPriceName;
extern std::string projectTypeName;
extern std::string projectTypeDescription;
extern std::string phaseStartText;
extern std::string phaseEndText;

// Results of saveProjectHead: 0, or the step that failed.
enum HeadSaveResult : int {
    HeadSaved = 0,
    HeadNoNewId = 1,
    HeadNoKeyRow = 2,
    HeadUpdateFailed = 3,
    HeadPhaseLeaderFailed = 4,
    HeadPartLeaderFailed = 5,
    HeadMembersFailed = 7,
    HeadPhaseCopyFailed = 8,
    HeadPartCopyFailed = 9,
    HeadPairsFailed = 10,
    HeadPhaseMemberFailed = 11,
    HeadPartMemberFailed = 12,
    HeadRefused = 20,   // the signed-in user may not create or change this project
    HeadInvalid = 21,   // a date, state, customer, result unit, type or leader is not valid
};

int projectCardMain();
void projectCardDispatch();

int saveProjectHead();
ProjectInfo newProjectRecord();

void showProjectType();
// The project's description and the period of its phases, for the card: addCardDetails adds
// their read to `batch`, finishCardDetails sets them once it ran.
void addCardDetails(ReadBatch& batch);
void finishCardDetails();
void printProjectTypeRadios(PageOutput& out);
void printMemberCandidates(PageOutput& out);
void printProjectContactList(PageOutput& out);

// The price page of the posted price type for the project; "wrong.htm" for a project that
// is not there or a price type that has no page.
std::string loadPricePage();
void saveProjectPrices();
// Results of a price save.
enum class PriceSave { Saved, Refused, Failed };
PriceSave savePhasePrices();
PriceSave savePartPrices();
void printPhasePriceRows(PageOutput& out);
void printPartPriceRows(PageOutput& out);

// Reads the card's option lists in one statement, before the card prints them, and the
// project's contact persons in the same request.
void readCardOptionsAhead();
extern std::optional<std::vector<ProjectContact>> contactsAhead;

// The tag table of every page of the program.
TagTable projectCardTags();
