// QZ_StructureStore: one change by Source and a redirect to TargetLocation; or an
// administration page by Page.
#include "store.h"

#include <array>
#include <cctype>

std::string redirectTarget;
LanguageList languageList;
std::string catalogueLanguage;

namespace {

struct SourceHandler {
    std::string_view source;
    void (*handle)();
};
constexpr std::array<SourceHandler, 13> kHandlers{{
    {"QZ_Admin_ProjectTypes", saveProjectType},
    {"QZ_Admin_ProjectTypes_Delete", deleteProjectType},
    {"QZ_UpdateProjecttype_Lang", saveProjectTypeLanguages},
    {"QZ_Admin_Phases", savePhase},
    {"QZ_Admin_PTypePhases", linkPhaseToType},
    {"QZ_Admin_Phases_TakePart", takePartOwnership},
    {"QZ_Admin_ProjectTypes_Parts", setTypeParts},
    {"QZ_Admin_ProjectTypes_Phase", removeTypePhase},
    {"QZ_Admin_Parts", savePart},
    {"QZ_UpdatePhase_Structure", savePhaseLanguages},
    {"QZ_UpdatePart_Structure", savePartLanguages},
    {"QZ_Admin_Phases_Parts_Delete", deactivatePart},
    {"QZ_Admin_Phases_Delete", deactivatePhase},
}};

// The programs a redirect may lead to.
constexpr std::array<std::string_view, 32> kPrograms{{
    "Time_Entry", "Time_Material", "Time_ProjectFinder", "Time_Navigator", "QZ_InfoPage", "QZ_Guide",
    "QZ_SignOff", "QZ_ProjectCard", "QZ_StructureStore", "QZ_ProjectContacts", "QZ_Invoice", "QZ_InvoicePrint",
    "QZ_InvoiceJournal", "QZ_TableView", "QZ_MonthSheet", "Time_EffortSheet", "QZ_PayExport", "QZ_ProjectPrint",
    "Time_SheetA", "Time_SheetC", "Time_SheetE", "QZ_StaffRegistry", "QZ_StaffImport", "QZ_TeamAdmin",
    "QZ_StaffDays", "QZ_HolidayPlan", "QZ_FirmSetup", "QZ_ClientRegistry", "QZ_SupplierRegistry",
    "QZ_CatalogAdmin", "Time_TaskTypes", "QZ_DbHealth",
}};

bool isPlainToken(std::string_view s)
{
    for (unsigned char c : s)
        if (!std::isalnum(c)) return false;
    return true;
}

void showPage(void (*fill)(const char*), const char* name)
{
    printContentType("text/html");
    fill(name);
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

} // namespace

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

void structureStoreDispatch()
{
    // The catalogue is kept by administrators only.
    if (currentUser.User_Role != 1) {
        showPage(structureStoreTemplate, "wrong.htm");
        return;
    }
    std::string source;
    const bool targeted = getFormString("TargetLocation", redirectTarget, kTargetWidth) == FormSuccess
                          && getFormString("Source", source, kSourceWidth) == FormSuccess;
    if (!targeted) {
        std::string page;
        if (getFormString("Page", page, kPageWidth) == FormSuccess) {
            loadLanguages();
            printContentType("text/html");
            if (!showAdminPage(page)) structureStoreTemplate("wrong.htm");
            return;
        }
        showPage(structureStoreTemplate, "wrong.htm");
        return;
    }
    if (!isProgramAddress(redirectTarget)) {
        showPage(structureStoreTemplate, "wrong.htm");
        return;
    }
    std::string toClose;
    if (getFormString("ToClose", toClose, kToCloseWidth) == FormSuccess) {
        if (!isPlainToken(toClose)) {
            showPage(structureStoreTemplate, "wrong.htm");
            return;
        }
        redirectTarget += "&ToClose=" + toClose;
    }
    loadLanguages();
    for (const SourceHandler& h : kHandlers)
        if (h.source == source) {
            h.handle();
            break;
        }
    redirectTarget += redirectTarget.find('?') != std::string::npos ? "&" : "?";
    redirectTarget += "FrameSet=" + frameSet;
    printLocationHeader(redirectTarget);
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
