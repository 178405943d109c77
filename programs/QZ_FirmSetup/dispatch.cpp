// QZ_FirmSetup: at most one save by Action, then the page that Action names.
#include "firmsetup.h"

CompanyInfo company;
InvoiceInfo invoiceInfo;
AccountRow accounts[kAccountRows];
std::string pageMessage;
std::string anchor;
int minuteInterval = 0;
std::string resultUnit;
std::string oldUnit;
int timeTypeId = 0;
TimeType timeType;
bool timeTypeBadAmount = false;
int fixSortOrder = 0;

void setPageMessage(std::uint32_t text)
{
    if (pageMessage.empty()) pageMessage = getWord(text);
}

namespace {

std::string showCompany(std::string_view name)
{
    loadCompanyInfo();
    return std::string(name);
}

std::string showInvoices(std::string_view name)
{
    loadInvoiceInfo();
    return std::string(name);
}

std::string showAccounts(std::string_view name)
{
    loadAccounts();
    return std::string(name);
}

std::string showMinuteSettings(std::string_view name)
{
    loadMinuteSettings();
    return std::string(name);
}

// The edit page is named with two spellings; on a file system that tells letter case apart
// both open the one template.
constexpr std::string_view kTimeTypeEditPage = "QZ_Adm_TimeTypes_edit.htm";

std::string editTimeTypePage(std::string_view)
{
    if (timeTypeId < 0) newTimeTypeRecord();
    else loadTimeType();
    return std::string(kTimeTypeEditPage);
}

std::string reloadTimeTypePage(std::string_view name)
{
    readTimeTypeForm();
    return std::string(name);
}

std::string sortedTimeTypes(std::string_view name)
{
    fixSortOrder = 1;
    return std::string(name);
}

// A save that set no message of its own went through: the page says so.
template <void (*Save)()>
void saved()
{
    Save();
    setPageMessage(kTextSaved);
}

constexpr ActionRoute kActions[] = {
    {"saveBasic", saved<saveCompanyInfo>, Route::ChangesData},
    {"saveAccounts", saved<saveAccounts>, Route::ChangesData},
    {"saveInvoices", saved<saveInvoiceInfo>, Route::ChangesData},
    {"saveLanguages", saved<saveLanguages>, Route::ChangesData},
    {"saveTimeType", saved<saveTimeType>, Route::CreatesRows},
    {"deleteTimeType", removeTimeType, Route::ChangesData},
    {"saveResultUnit", saved<saveResultUnit>, Route::CreatesRows},
    {"deleteResultUnit", removeResultUnit, Route::ChangesData},
    {"saveTimeOrder", saveTimeOrder, Route::ChangesData},
    {"saveMinuteSettings", saved<saveMinuteSettings>, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"Action", "QZ_FirmSetup_top.htm", nullptr, "getBasicTop"},
    {"Action", "QZ_FirmSetup_Basic.htm", showCompany, "getBasic"},
    {"Action", "QZ_FirmSetup_Basic.htm", showCompany, "saveBasic"},
    {"Action", "QZ_FirmSetup_Accounts.htm", showAccounts, "getAccounts"},
    {"Action", "QZ_FirmSetup_Accounts.htm", showAccounts, "saveAccounts"},
    {"Action", "QZ_FirmSetup_Invoices.htm", showInvoices, "getInvoices"},
    {"Action", "QZ_FirmSetup_Invoices.htm", showInvoices, "saveInvoices"},
    {"Action", "QZ_Adm_Languages.htm", nullptr, "getLanguages"},
    {"Action", "QZ_Adm_Languages.htm", nullptr, "saveLanguages"},
    {"Action", "QZ_Adm_TimeTypes_top.htm", nullptr, "getTimeTop"},
    {"Action", "QZ_Adm_TimeTypes_list.htm", nullptr, "getTimeTypes"},
    {"Action", "QZ_Adm_Timetypes_edit.htm", editTimeTypePage, "editTimeType"},
    {"Action", "QZ_Adm_TimeTypes_edit.htm", reloadTimeTypePage, "reloadTimeType"},
    {"Action", "QZ_Adm_TimeTypes_edit.htm", nullptr, "saveTimeType"},
    {"Action", "QZ_Adm_TimeTypes_list.htm", nullptr, "deleteTimeType"},
    {"Action", "QZ_Adm_ResultUnits_top.htm", nullptr, "getResultTop"},
    {"Action", "QZ_Adm_ResultUnits_list.htm", nullptr, "getResultUnits"},
    {"Action", "QZ_Adm_ResultUnits_edit.htm", nullptr, "editResultUnit"},
    {"Action", "QZ_Adm_ResultUnits_edit.htm", nullptr, "saveResultUnit"},
    {"Action", "QZ_Adm_ResultUnits_list.htm", nullptr, "deleteResultUnit"},
    {"Action", "QZ_Adm_TimeTypes_list.htm", nullptr, "saveTimeOrder"},
    {"Action", "QZ_Adm_TimeTypes_list.htm", sortedTimeTypes, "fixSortOrder"},
    {"Action", "QZ_Adm_TimeTypes_list.htm", nullptr, "goBackToStart"},
    {"Action", "QZ_Adm_MinuteSettings.htm", showMinuteSettings, "getMinuteSettings"},
    {"Action", "QZ_Adm_MinuteSettings.htm", showMinuteSettings, "saveMinuteSettings"},
    {"", "QZ_FirmSetup_Basic.htm", showCompany},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

// Company settings are an administrator's: anyone else reads and writes nothing and sees
// the top page with the refusal.
void firmSetupDispatch()
{
    anchor = formText("Anchor", kAnchorWidth);
    if (anchor.empty()) anchor = "Company";
    resultUnit = formText("ResultUnit", kResultUnitWidth);
    oldUnit = formText("OldUnit", kResultUnitWidth);
    timeTypeId = formInt("TimeTypeID", 0);
    if (!mayAdminister()) {
        resultUnit.clear();
        oldUnit.clear();
        timeTypeId = 0;
        setPageMessage(kAccessText);
        fillTemplate("QZ_FirmSetup_top.htm", firmSetupTags());
        return;
    }
    dispatchRequest(programRoutes, firmSetupTags());
}
