// Time_Material: request -> change and page, readable as two tables.
#include "material.h"

int materialProjectID = 0;
int materialPhaseID = 0;
int materialPartID = 0;
std::string materialUser;
const ExtraRow* currentExtraRow = nullptr;
int extraRowCount = 0;
RowLineNo extraRowLineNo;
Ore extraSum = 0;
std::uint32_t materialMessage = 0;

namespace {

constexpr ActionRoute kActions[] = {
    {"DeleteRow", deleteExtraRow, Route::ChangesData},
    {"SaveRow", saveExtraRow, Route::CreatesRows},
};

// Without a page field: the frame set that holds the upper (form) and lower (list) pages.
constexpr PageRoute kPages[] = {
    {"Upper", "Time_Article_Top.htm"},
    {"Downer", "Time_Article_Bottom.htm"},
    {"Report", "Time_Article_Report.htm"},
    {"", "Time_Article_Frameset.htm"},
};

constexpr const char* kNoPlaceText =
    "Error in Target TimeMaterial: ProjectID,PhaseID or PartID is 0 please report this error.";

// Naming nobody lists every user's rows of the place to those who may see them; otherwise
// the rights module chooses whose material this is.
std::string chooseMaterialUser()
{
    if (formText("UserName", kUserNameWidth).empty() && mayActForOthers()) return "";
    return requestUser();
}

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void materialDispatch()
{
    getFormInt("ProjectID", materialProjectID, 0);
    getFormInt("PhaseID", materialPhaseID, 0);
    getFormInt("PartID", materialPartID, 0);
    materialUser = chooseMaterialUser();

    // Without a whole place there is nothing to register on or list: no change runs.
    if (materialProjectID < 1 || materialPhaseID < 1 || materialPartID < 1) {
        stdoutPage().write(kNoPlaceText);
        return;
    }
    dispatchRequest(programRoutes, materialTags());
}
