// QZ_ProjectCard: at most one save, then the project type, a price page or the head page.
#include "projectcard.h"

#include "request/formtoken.h"

int cardProjectID = 0;
ProjectInfo cardProject;
std::string pageMessage;
int reloadUpper = 0;
int cardPriceType = 0;
std::string cardPriceName;
std::string projectTypeName;
std::string projectTypeDescription;
std::string phaseStartText;
std::string phaseEndText;

namespace {

void saveHead()
{
    int rc = saveProjectHead();
    if (rc == HeadSaved && !keepCreatedKey(cardProjectID)) rc = HeadUpdateFailed;
    if (rc == HeadRefused) refuseRequest();
    else if (rc == HeadInvalid) pageMessage = getWord(kTextRefused);
    else if (rc != HeadSaved) pageMessage = getWord(kTextDbFailed);
    else pageMessage = getWord(kTextSaved);
}

std::string loadProjectType(std::string_view templateName)
{
    showProjectType();
    return std::string(templateName);
}

// Prices are shown only to those who may change the project.
std::string choosePricePage(std::string_view)
{
    if (!mayChangeProject(cardProjectID)) {
        refuseRequest();
        return "wrong.htm";
    }
    return loadPricePage();
}

// The head page of the posted project: the create page for id 0 and for a user who may not
// change the project (which then starts from id 0, so submitting it cannot touch the
// project); the card for those who may; "wrong.htm" when there is no such project (or its
// head rows are broken, so that the loader drops it). A user who may neither create nor
// change projects gets the access text alone.
std::string chooseHeadPage(std::string_view)
{
    if (!mayManageProjects()) return printAccessTextAlone();
    // The same new project sent again shows the card of the project the first post made.
    if (cardProjectID == 0 && requestRepeated()) cardProjectID = repeatedCreatedKey().value_or(0);
    if (cardProjectID == 0) {
        cardProject = newProjectRecord();
        return "QZ_CreateHead.htm";
    }
    // The card shows no time sums, so the project is read without them. A project that the
    // loader drops is read once more with them: time rows under broken head rows are
    // reported there, before the wrong page.
    // The card's details come in the same request, read whether or not the card is shown.
    ReadBatch details;
    addCardDetails(details);
    ProjectInfoList found = getProjectInfo(cardProjectID, 0, 0, 0, "", 0, "", 0, 0, 0, 0, 0, "", "", stdoutPage(), details);
    if (found.empty()) {
        getProjectInfo(cardProjectID, 0, 0, 0, "", 0, "", 0, 1, 0, 0, 0, "", "");
        return "wrong.htm";
    }
    cardProject = std::move(found.front());
    if (mayChangeProjectLedBy(cardProject.ProjectLeader_UserName)) {
        finishCardDetails();
        readCardOptionsAhead();
        return "QZ_ProjectCard.htm";
    }
    reloadUpper = 1;
    cardProjectID = 0;
    cardProject = newProjectRecord();
    return "QZ_CreateHead.htm";
}

constexpr ActionRoute kActions[] = {
    {"saveProject", saveHead, Route::CreatesRows},
    {"2", saveProjectPrices, Route::ChangesData, "Price"},
};

constexpr PageRoute kPages[] = {
    {"Action", "show_ptypedescription.htm", loadProjectType, "showPType"},
    {"Price", "", choosePricePage},
    {"", "", chooseHeadPage},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void projectCardDispatch()
{
    getFormInt("ProjectID", cardProjectID, 0);
    getFormInt("ReloadUpper", reloadUpper, 0);
    // A page that sends here after a change names its outcome: 2 a database failure, any
    // other value a refusal.
    if (const int error = formInt("Error"); error != 0)
        pageMessage = getWord(error == 2 ? kTextDbFailed : kTextRefused);
    dispatchRequest(programRoutes, projectCardTags());
}
