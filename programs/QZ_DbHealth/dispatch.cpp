// QZ_DbHealth: Action -> the check, a repair action, or the error log, then the page for it.
// Everything here is for administrators: anyone else gets the top page with the refusal.
#include "dbhealth.h"

std::string pageMessage;
std::string postedAction;
int countedTableCount = 23;
int issueCount = 0;
bool rowKeptOnInvoice = false;
bool rowNotListed = false;

namespace {

bool checkMayRun = false;

void allowCheck() { checkMayRun = true; }

void deleteErrorLog() { removeErrorLog(); }

void runPostedRepair()
{
    const std::optional<int> result = runRepairAction(postedAction);
    if (!result) return;
    if (*result != 0) pageMessage = getWord(kTextRefused);
    else if (rowNotListed) pageMessage = getWord(kTextNotListed);
    else if (rowKeptOnInvoice) pageMessage = getWord(kTextKeptOnInvoice);
}

// The template first; the pass writes the rest of the page after it.
std::string checkPage(std::string_view templateName)
{
    if (!checkMayRun) return "QZ_DbHealth_top.htm";
    fillTemplate(templateName, dbHealthTags());
    std::fflush(stdout);
    runChangeInPage([] { runConsistencyCheck(stdoutPage()); });
    return "";
}

constexpr ActionRoute kActions[] = {
    {"deleteErrorLog", deleteErrorLog, Route::ChangesData},
    {"checkDatabase", allowCheck, Route::ChangesData},
    {"updateUserRoles", runPostedRepair, Route::ChangesData},
    {"updateUserGroups", runPostedRepair, Route::ChangesData},
    {"updateUserResultUnits", runPostedRepair, Route::ChangesData},
    {"updateCustomerContacts", runPostedRepair, Route::ChangesData},
    {"updateArticleDeliverers", runPostedRepair, Route::ChangesData},
    {"updateCustomerCountryGroups", runPostedRepair, Route::ChangesData},
    {"updateDelivererContacts", runPostedRepair, Route::ChangesData},
    {"updateInvoiceCustomers", runPostedRepair, Route::ChangesData},
    {"updateInvoiceBaseCustomers", runPostedRepair, Route::ChangesData},
    {"updateProjectCustomers", runPostedRepair, Route::ChangesData},
    {"updateProjectLeaders", runPostedRepair, Route::ChangesData},
    {"updateProjectProjectTypes", runPostedRepair, Route::ChangesData},
    {"updateProjectResultUnits", runPostedRepair, Route::ChangesData},
    {"updateExtraProjectID", runPostedRepair, Route::ChangesData},
    {"updateTimeExtraProjectPhasePart", runPostedRepair, Route::ChangesData},
    {"updateTimeExtraActivities", runPostedRepair, Route::ChangesData},
    {"updateTimeExtraUserName", runPostedRepair, Route::ChangesData},
    {"updateTimeTableProjectID", runPostedRepair, Route::ChangesData},
    {"updateTimeTableProjectPhasePart", runPostedRepair, Route::ChangesData},
    {"updateTimeTableActivities", runPostedRepair, Route::ChangesData},
    {"updateTimeTableUserName", runPostedRepair, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"Action", "QZ_Adm_Errorlog_top.htm", nullptr, "getLogTop"},
    {"Action", "QZ_DbHealth_top.htm", nullptr, "getReportTop"},
    {"Action", "QZ_Adm_ErrorLog_main.htm", nullptr, "getErrorLog"},
    {"Action", "QZ_Adm_ErrorLog_main.htm", nullptr, "deleteErrorLog"},
    {"Action", "QZ_DbHealth_main.htm", checkPage, "checkDatabase"},
    {"Action", "QZ_DbHealth_frame.htm", nullptr, "getReportFrame"},
    {"", "QZ_DbHealth_top.htm"},
};

// The actions that show a page of their own; every other value is a repair action's name,
// echoed by FormName.
constexpr std::string_view kPageActions[] = {"getLogTop", "getReportTop", "getErrorLog", "deleteErrorLog",
                                             "checkDatabase", "getReportFrame"};

bool isPageAction(std::string_view action)
{
    for (std::string_view a : kPageActions)
        if (a == action) return true;
    return false;
}

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void dbHealthDispatch()
{
    helpPage = "TIME_Admin";
    countedTableCount = 23;
    std::string action;
    getFormString("Action", action, kActionWidth);
    if (!mayAdminister()) {
        pageMessage = getWord(kAccessText);
        fillTemplate("QZ_DbHealth_top.htm", dbHealthTags());
        return;
    }
    if (!isPageAction(action)) {
        postedAction = action;
        pageMessage = getWord(kTextDone);
    }
    dispatchRequest(programRoutes, dbHealthTags());
}
