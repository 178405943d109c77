// Time_Material: request -> change and page, readable as two tables.
#include "material.h"

#include <array>
#include <string_view>

int materialProjectID = 0;
int materialPhaseID = 0;
int materialPartID = 0;
std::string materialUser;
const ExtraRow* currentExtraRow = nullptr;
int extraRowCount = 0;
RowLineNo extraRowLineNo;
double extraSum = 0;
std::uint32_t materialMessage = 0;

namespace {

struct ActionChoice {
    std::string_view action;
    void (*run)();
};

constexpr std::array<ActionChoice, 2> kActions{{
    {"DeleteRow", deleteExtraRow},
    {"SaveRow", saveExtraRow},
}};

// The first present field chooses the page; without any, the frame set that holds the
// upper (form) and lower (list) pages.
struct PageChoice {
    std::string_view field;
    const char* templateName;
};

constexpr std::array<PageChoice, 3> kPages{{
    {"Upper", "Time_Article_Top.htm"},
    {"Downer", "Time_Article_Bottom.htm"},
    {"Report", "Time_Article_Report.htm"},
}};
constexpr const char* kFrameSetPage = "Time_Article_Frameset.htm";

constexpr const char* kNoPlaceText =
    "Error in Target TimeMaterial: ProjectID,PhaseID or PartID is 0 please report this error.";

bool fieldPresent(std::string_view name)
{
    std::string value;
    return getFormString(name, value, kPageFieldWidth) == FormSuccess;
}

// Another user's material only for administrators and project leaders, and only of an
// active user; anyone else works on his own, whatever the request names. Naming nobody
// lists every user's rows of the place to those who may see them.
std::string chooseMaterialUser()
{
    std::string posted;
    // A name that is too long is cut and used, as it would be for the statement.
    const int rc = getFormString("UserName", posted, kMaterialUserWidth);
    if (rc != FormSuccess && rc != FormTruncated) return mayActForOthers() ? "" : currentUser.UserName;
    if (posted == currentUser.UserName) return posted;
    if (!mayActForOthers()) return currentUser.UserName;
    return isActiveUser(posted) ? posted : currentUser.UserName;
}

} // namespace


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

    std::string action;
    if (getFormString("Action", action, kActionWidth) == FormSuccess) {
        for (const ActionChoice& a : kActions)
            if (a.action == action) a.run();
    }

    for (const PageChoice& page : kPages) {
        if (!fieldPresent(page.field)) continue;
        materialTemplate(page.templateName);
        return;
    }
    materialTemplate(kFrameSetPage);
}
