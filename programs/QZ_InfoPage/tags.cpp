// QZ_InfoPage: the about page's tags and the manual links.
#include "infopage.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t kLanguageIDWidth = 11;    // at most 10 characters
constexpr std::size_t kLanguageNameWidth = 51;  // at most 50 characters

// The manual of a language, looked for beside the program folder and one level higher.
std::uintmax_t manualSize(const std::string& languageId)
{
    const std::string file = "manual_" + appName + "_" + languageId + ".pdf";
    if (!isPlainFileName(file)) return 0;
    for (const char* folder : {"../wwwroot/", "../../wwwroot/"}) {
        std::error_code error;
        const std::filesystem::path path = std::string(folder) + file;
        if (!std::filesystem::exists(path, error)) continue;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        return error ? 0 : size;
    }
    return 0;
}

void printManualLinks(PageOutput& out, std::string_view)
{
    const SqlPiece name = userLanguageIdent();
    SqlBuilder sql;
    sql << "SELECT LanguageID, " << name << " FROM VOR_Languages WHERE Is_Active IS NULL OR Is_Active = 1 ORDER BY "
        << name;
    struct Language {
        std::string id;
        std::string name;
    };
    static constexpr Column<Language> kColumns[] = {{&Language::id, kLanguageIDWidth}, {&Language::name, kLanguageNameWidth}};
    for (const Language& language : readRows(sql, kColumns)) {
        const std::string path = "../manual_" + appName + "_" + language.id + ".pdf";
        printFormat(out, "<a href=\"javascript:void(0)\" onClick=\"openManual('%s')\">%s  (%ld kb)</a><br>\n",
                    escapeHtmlAttribute(escapeScriptString(path)).c_str(), escapeHtmlText(language.name).c_str(),
                    static_cast<long>(manualSize(language.id) / 1000));
    }
}

void printLang(PageOutput& out, std::string_view argument) { printWord(tagNumber(argument), out); }
void printLanguage(PageOutput& out, std::string_view) { printHtmlText(currentUser.Language, out); }
void printNothing(PageOutput&, std::string_view) {}

const std::array<TagEntry, 4> kInfoPageTags{{
    {"LANG", printLang},
    {"Language", printLanguage},
    {"DownloadManual", printManualLinks},
    {"DownloadAcrobat", printNothing},
}};

} // namespace

TagTable infoPageTags() { return kInfoPageTags; }
