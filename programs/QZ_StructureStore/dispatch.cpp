// QZ_StructureStore: one change by Source and a redirect to TargetLocation; or an
// administration page by Page.
#include "store.h"

#include <array>
#include <cctype>

std::string redirectTarget;
LanguageList languageList;
std::string catalogueLanguage;

namespace {

// The programs a redirect may lead to.
constexpr std::array<std::string_view, 32> kPrograms{{
    "Time_Entry", "Time_Material", "Time_ProjectFinder", "Time_Navigator", "QZ_InfoPage", "QZ_Guide",
    "QZ_SignOff", "QZ_ProjectCard", "QZ_StructureStore", "QZ_ProjectContacts", "QZ_Invoice", "QZ_InvoicePrint",
    "QZ_InvoiceJournal", "QZ_TableView", "QZ_MonthSheet", "Time_EffortSheet", "QZ_PayExport", "QZ_ProjectPrint",
    "Time_SheetA", "Time_SheetC", "Time_SheetE", "QZ_StaffRegistry", "QZ_StaffImport", "QZ_TeamAdmin",
    "QZ_StaffDays", "QZ_HolidayPlan", "QZ_FirmSetup", "QZ_ClientRegistry", "QZ_SupplierRegistry",
    "QZ_CatalogAdmin", "Time_TaskTypes", "QZ_DbHealth",
}};

// Posted with TargetLocation: the window that posted wants closing (letters and digits).
// It goes with the posted address, also when a handler adds the new record's key to it,
// and not to a page that a handler chose instead.
std::string toClose;
std::string postedTarget;
ChangeError changeError = ChangeError::None;

bool isPlainToken(std::string_view s)
{
    for (unsigned char c : s)
        if (!std::isalnum(c)) return false;
    return true;
}

void addQueryField(std::string& address, std::string_view name, std::string_view value)
{
    address += address.find('?') == std::string::npos ? '?' : '&';
    address.append(name).append("=").append(value);
}

// A change names the page it returns to, a program of this system; nothing runs without one.
bool readRedirectTarget()
{
    if (getFormString("TargetLocation", redirectTarget, kTargetWidth) != FormSuccess) return false;
    if (!isProgramAddress(redirectTarget)) return false;
    postedTarget = redirectTarget;
    if (getFormString("ToClose", toClose, kToCloseWidth) == FormSuccess && !isPlainToken(toClose)) return false;
    return true;
}

// Loads the languages of the catalogue columns: every language (active or not) whose code
// can name a column, and the default language.
void loadLanguages()
{
    StringPage held;  // a failure message must not come before the redirect
    LanguageList all = getLanguages(userLanguageColumn(), 0, held);
    for (LanguageEntry& l : all)
        if (!l.LanguageID.empty() && isPlainToken(l.LanguageID) && isLanguageColumn(l.LanguageID))
            languageList.push_back(std::move(l));
    catalogueLanguage = defaultCatalogueLanguage();
}

// Only a page has a content type: a redirect is headers alone.
std::string htmlPage(std::string_view templateName)
{
    printContentType("text/html");
    return std::string(templateName);
}

// After a change, back to the page that posted it (a handler may have named another);
// a refused change stays here with the access text.
std::string redirectAfterChange(std::string_view)
{
    if (requestRefused()) return htmlPage("wrong.htm");
    if (!toClose.empty() && redirectTarget.starts_with(postedTarget)) addQueryField(redirectTarget, "ToClose", toClose);
    // A change that was not made is never reported as saved: the page says why. The
    // database failing under it (also at the commit, after the handler) is told as that.
    if (requestFailed()) changeError = ChangeError::Failed;
    if (changeError != ChangeError::None)
        addQueryField(redirectTarget, "Error", std::to_string(static_cast<int>(changeError)));
    addQueryField(redirectTarget, "FrameSet", frameSet);
    printLocationHeader(redirectTarget);
    return {};
}

std::string chooseAdminPage(std::string_view)
{
    const std::string name = adminPageTemplate(formText("Page", kPageWidth));
    return htmlPage(name.empty() ? "wrong.htm" : name);
}

constexpr ActionRoute kActions[] = {
    {"QZ_Admin_ProjectTypes", saveProjectType, Route::CreatesRows, "Source"},
    {"QZ_Admin_ProjectTypes_Delete", deleteProjectType, Route::ChangesData, "Source"},
    {"QZ_UpdateProjecttype_Lang", saveProjectTypeLanguages, Route::ChangesData, "Source"},
    {"QZ_Admin_Phases", savePhase, Route::CreatesRows, "Source"},
    {"QZ_Admin_PTypePhases", linkPhaseToType, Route::ChangesData, "Source"},
    {"QZ_Admin_Phases_TakePart", takePartOwnership, Route::ChangesData, "Source"},
    {"QZ_Admin_ProjectTypes_Parts", setTypeParts, Route::ChangesData, "Source"},
    {"QZ_Admin_ProjectTypes_Phase", removeTypePhase, Route::ChangesData, "Source"},
    {"QZ_Admin_Parts", savePart, Route::CreatesRows, "Source"},
    {"QZ_UpdatePhase_Structure", savePhaseLanguages, Route::ChangesData, "Source"},
    {"QZ_UpdatePart_Structure", savePartLanguages, Route::ChangesData, "Source"},
    {"QZ_Admin_Phases_Parts_Delete", deactivatePart, Route::ChangesData, "Source"},
    {"QZ_Admin_Phases_Delete", deactivatePhase, Route::ChangesData, "Source"},
};

constexpr PageRoute kPages[] = {
    {"Source", "", redirectAfterChange},
    {"Page", "", chooseAdminPage},
    {"", "wrong.htm", htmlPage},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void noteChangeError(ChangeError error)
{
    if (changeError == ChangeError::None) changeError = error;
}

void noteChangeResult(int rc)
{
    if (rc == -1) noteChangeError(ChangeError::Failed);
}

void noteSaved(bool saved)
{
    if (!saved) noteChangeError(ChangeError::Failed);
}

std::uint32_t changeErrorText(int error)
{
    constexpr std::uint32_t kRefusedText = 40012;  // shared: a value is not valid or not allowed
    constexpr std::uint32_t kFailedText = 40020;   // shared: the database failed, please report
    constexpr std::uint32_t kNameMissingText = 29;
    if (error == 0) return 0;
    if (error == static_cast<int>(ChangeError::NameMissing)) return kNameMissingText;
    return error == static_cast<int>(ChangeError::Failed) ? kFailedText : kRefusedText;
}

bool isProgramAddress(std::string_view address)
{
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7F) return false;
    const std::size_t query = address.find('?');
    const std::string_view path = address.substr(0, query);
    constexpr std::string_view kSuffix = ".exe";
    if (path.size() <= kSuffix.size() || path.substr(path.size() - kSuffix.size()) != kSuffix) return false;
    const std::string_view name = path.substr(0, path.size() - kSuffix.size());
    for (std::string_view program : kPrograms)
        if (program == name) return true;
    return false;
}

// The catalogue is kept by administrators only (anyone else gets the access text alone); a
// change without a page to return to runs nothing.
void structureStoreDispatch()
{
    if (!mayAdminister()) {
        htmlPage("");
        printAccessTextAlone();
        return;
    }
    if (!formText("Source", kSourceWidth).empty() && !readRedirectTarget()) {
        fillTemplate(htmlPage("wrong.htm"), adminTags());
        return;
    }
    loadLanguages();
    dispatchRequest(programRoutes, adminTags());
}

std::string languageColumnFor(std::string_view code)
{
    for (const LanguageEntry& l : languageList)
        if (l.LanguageID == code) return l.LanguageID;
    return catalogueLanguage;
}

SqlPiece languageIdent(const std::string& code, std::string_view suffix)
{
    const std::string name = code + std::string(suffix);
    // An empty code (no default language) names nothing: the statement then fails.
    if (code.empty()) return ident(name, {});
    return ident(name, {name});
}

std::vector<int> postedIds(std::string_view field)
{
    std::vector<std::string> values;
    getFormStrings(field, values);
    std::vector<int> ids;
    for (const std::string& v : values) {
        const std::optional<int> id = parseIdEntry(v);
        if (!id) continue;
        bool seen = false;
        for (int known : ids) seen = seen || known == *id;
        if (!seen) ids.push_back(*id);
    }
    return ids;
}
