// QZ_ProjectCard: at most one save, then the project type, a price page or the head page.
#include "projectcard.h"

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

// The head page of the posted project: the create page for id 0 and for a user who may not
// change the project (which then starts from id 0, so submitting it cannot touch the
// project); the card for its leader and administrators; "wrong.htm" when there is no such
// project (or its head rows are broken, so that the loader drops it).
void showHeadPage()
{
    if (cardProjectID == 0) {
        cardProject = newProjectRecord();
        projectCardTemplate("QZ_CreateHead.htm");
        return;
    }
    ProjectInfoList found = getProjectInfo(cardProjectID, 0, 0, 0, "", 0, "", 0, 1, 0, 0, 0, "", "");
    if (found.empty()) {
        projectCardTemplate("wrong.htm");
        return;
    }
    cardProject = std::move(found.front());
    if (cardProject.ProjectLeader_UserName == currentUser.UserName || currentUser.User_Role == 1) {
        cardProject.Description = getProjectDescription(cardProjectID);
        loadPhaseDateRange();
        projectCardTemplate("QZ_ProjectCard.htm");
    } else {
        reloadUpper = 1;
        cardProjectID = 0;
        cardProject = newProjectRecord();
        projectCardTemplate("QZ_CreateHead.htm");
    }
}

// Prices are shown and saved only for those who may change the project.
void priceRequest(int price)
{
    if (!mayChangeProject(cardProjectID)) {
        if (price != 1) pageMessage = getWord(kTextFailed);
        projectCardTemplate("wrong.htm");
        return;
    }
    if (price == 1) showPricePage();
    else saveProjectPrices();
}

} // namespace

void projectCardDispatch()
{
    getFormInt("ProjectID", cardProjectID, 0);
    int error = 0;
    getFormInt("Error", error, 0);
    getFormInt("ReloadUpper", reloadUpper, 0);
    std::string action;
    if (getFormString("Action", action, kActionWidth) != FormSuccess) action.clear();

    if (error != 0) pageMessage = getWord(kTextFailed);
    if (action == "saveProject" && saveProjectHead() != HeadSaved) pageMessage = getWord(kTextFailed);
    if (action == "showPType") {
        showProjectType();
        projectCardTemplate("show_ptypedescription.htm");
        return;
    }
    int price = 0;
    if (getFormInt("Price", price, 0) == FormSuccess) {
        priceRequest(price);
        return;
    }
    showHeadPage();
    cardProject = ProjectInfo{};
}
