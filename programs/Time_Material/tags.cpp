// Time_Material: the page tag table and the names and catalogue the pages show.
#include "material.h"

#include "request/options.h"

#include <array>

namespace {

constexpr std::size_t kMaterialProjectTitleWidth = 151;   // 150 characters
constexpr std::size_t kMaterialActivityNameWidth = 101;   // 100 characters
constexpr std::size_t kCatalogueNameWidth = 151;    // 150 characters
constexpr std::size_t kCatalogueUnitWidth = 21;     // 20 characters

void printInt(PageOutput& out, int value) { printFormat(out, "%d", value); }

void printProjectName(PageOutput& out, std::string_view) { PrintProjectName(out); }
void printPhaseName(PageOutput& out, std::string_view) { PrintPhaseName(out); }
void printMonths(PageOutput& out, std::string_view) { printMonthOptions(0, 0, out); }

void printRegDate(PageOutput& out, std::string_view argument)
{
    std::string day;
    if (getFormString("RegDate", day, kTagDateWidth) != FormSuccess) {
        DateParts now;
        datePartsNow(now);
        day = now.date;
    }
    printTagValue(day, argument, out);
}

void printReport(PageOutput& out, std::string_view) { printMaterialReport(out); }
void printProjectID(PageOutput& out, std::string_view) { printInt(out, materialProjectID); }
void printPhaseID(PageOutput& out, std::string_view) { printInt(out, materialPhaseID); }
void printPartID(PageOutput& out, std::string_view) { printInt(out, materialPartID); }
void printUserName(PageOutput& out, std::string_view) { printHtmlAttribute(currentUser.UserName, out); }
void printMaterialUser(PageOutput& out, std::string_view argument) { printTagValue(materialUser, argument, out); }
void printDeliverers(PageOutput& out, std::string_view) { printDelivererOptions(0, 0, out); }
void printArticles(PageOutput& out, std::string_view) { printArticleArray(out); }
void printNumberOfArticles(PageOutput& out, std::string_view) { printInt(out, extraRowCount); }

void printNoArticles(PageOutput& out, std::string_view)
{
    if (extraRowCount == 0) printFormat(out, "<tr><td>%s</td></tr>", getWord(kNoArticlesText).c_str());
}

void printRegArticles(PageOutput& out, std::string_view) { printRegisteredExtraRows(out); }
void printSum(PageOutput& out, std::string_view) { out.write(formatOre(extraSum)); }

void printHelpPage(PageOutput& out, std::string_view)
{
    out.write(frameSet == "QZ" ? "QZ_Project" : "Time_SA_Register");
}

void printHelpAnchor(PageOutput& out, std::string_view)
{
    out.write(frameSet == "QZ" ? "RegisterMaterial" : "Material");
}

// The access text when the request was refused, else the text of a refused or failed change.
void printErrorMsg(PageOutput& out, std::string_view)
{
    if (materialMessage == 0 && !requestOutcomeText(RepeatTold::AsSaved)) return;
    out.write("<p class=\"error\">");
    if (!printAccessText(out, RepeatTold::AsSaved)) printWord(materialMessage, out);
    out.write("</p>\n");
}

// The answer to the material form above: saved only when no message says otherwise.
void printMaterialFormAnswer(PageOutput& out, std::string_view) { printFormAnswer(out, materialMessage == 0); }

const std::array<TagEntry, 22> kPageTags{{
    {"Tagg", printTaggTag},
    {"ProjectName", printProjectName},
    {"PhaseName", printPhaseName},
    {"PartName", [](PageOutput& out, std::string_view) { printHtmlText(partName(materialPartID), out); }},
    {"Months", printMonths},
    {"RegDate", printRegDate},
    {"Report", printReport},
    {"ProjectID", printProjectID},
    {"PhaseID", printPhaseID},
    {"PartID", printPartID},
    {"UserName", printUserName},
    {"MaterialUser", printMaterialUser},
    {"Deliverers", printDeliverers},
    {"Articles", printArticles},
    {"NumberOfArticles", printNumberOfArticles},
    {"NoArticles", printNoArticles},
    {"RegArticles", printRegArticles},
    {"Sum", printSum},
    {"HelpPage", printHelpPage},
    {"HelpAnchor", printHelpAnchor},
    {"ErrorMsg", printErrorMsg},
    {"FormAnswer", printMaterialFormAnswer},
}};

} // namespace

TagTable materialTags() { return kPageTags; }

void PrintProjectName(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT Project_Title FROM QZ_Project WHERE ProjectID = " << num(materialProjectID);
    // A name lookup that finds no row is no SQL error: only a failed statement is logged.
    const std::optional<std::string> title = readText(sql, kMaterialProjectTitleWidth);
    if (!title) {
        out.write("Error in PrintProjectName in Time_Material: please report error.");
        return;
    }
    printHtmlText(*title, out);
}

void PrintPhaseName(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT " << userLanguageIdent() << " FROM TIME_Activity WHERE ActivityID = " << num(materialPhaseID);
    const std::optional<std::string> name = readText(sql, kMaterialActivityNameWidth);
    if (!name) {
        out.write("Error in PrintPhaseName in Time_Material: please report error.");
        return;
    }
    printFormat(out, "<tr><td valign=\"top\">%s:</td><td><b>%s</b>&nbsp;</td></tr>\n",
                getWord(kActivityText).c_str(), escapeHtmlText(*name).c_str());
}

std::string partName(int partId)
{
    if (partId == 0) return {};
    // Part ids are unique over all phases; the name is the catalogue's, as time entry shows it.
    SqlBuilder sql;
    sql << "SELECT " << userLanguageIdent() << " FROM QZ_Part WHERE PartID = " << num(partId);
    return readText(sql, kPartNameWidth).value_or(std::string());
}

// The catalogue for the form's script: prod[i] = new Product(supplier, article, name, unit,
// price), ordered by supplier.
void printArticleArray(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT DelivID," << userLanguageIdent()
        << ",Unit,Art_Price,ArtID FROM QZ_ArticlesAndServices WHERE ArtID > 0 ORDER BY DelivID";
    struct Article {
        int delivId = 0;
        std::string name;
        std::string unit;
        double price = 0;
        int artId = 0;
    };
    static constexpr Column<Article> kColumns[] = {{&Article::delivId},
                                                   {&Article::name, kCatalogueNameWidth},
                                                   {&Article::unit, kCatalogueUnitWidth},
                                                   {&Article::price},
                                                   {&Article::artId}};
    std::vector<Article> articles;
    const bool read = readRowsInto(articles, sql, kColumns);
    int index = 0;
    for (const Article& a : articles)
        printFormat(out, "prod[%d] = new Product(%d,%d,\"%s\",\"%s\",%.2f)\n", index++, a.delivId, a.artId,
                    escapeScriptString(a.name).c_str(), escapeScriptString(a.unit).c_str(), a.price);
    if (!read) out.write("Error in printArticleArray: please report error.");
}
