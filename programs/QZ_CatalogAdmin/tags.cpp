// QZ_CatalogAdmin: the page tags, and the row tags of the search rows and language rows.
#include "catalog.h"

#include <array>

namespace {

struct ArticleRow {
    int ArtID = 0;
    std::string Name;
    std::string ArtGroup;
    std::string Unit;
    double Art_Price = 0;
    std::string DelivName;
};

constexpr Column<ArticleRow> kSearchColumns[] = {
    {&ArticleRow::ArtID}, {&ArticleRow::Name, kArticleNameWidth}, {&ArticleRow::ArtGroup, kArtGroupWidth},
    {&ArticleRow::Unit, kUnitWidth}, {&ArticleRow::Art_Price}, {&ArticleRow::DelivName, kDelivNameWidth},
};

// The row being expanded: a search row or a language entry.
const ArticleRow* currentRow = nullptr;
const LanguageEntry* currentLanguage = nullptr;
RowLineNo lineNo;

void printText(PageOutput& out, const std::string& s) { out.write(escapeHtmlAttribute(s)); }

void rowLanguage(PageOutput& out, std::string_view)
{
    if (currentLanguage) printText(out, currentLanguage->Name);
}
void rowLangID(PageOutput& out, std::string_view)
{
    if (currentLanguage) printText(out, currentLanguage->LanguageID);
}
void rowArticleName(PageOutput& out, std::string_view)
{
    if (currentLanguage) printText(out, currentLanguage->Text);
}
void rowFrameSet(PageOutput& out, std::string_view) { out.write(frameSet); }
void rowArtID(PageOutput& out, std::string_view)
{
    printFormat(out, "%d", currentRow ? currentRow->ArtID : articleId);
}
// Only an administrator opens an article from the list.
void rowArticle(PageOutput& out, std::string_view)
{
    if (!currentRow) return;
    const std::string name = escapeHtmlText(currentRow->Name);
    if (mayAdminister())
        printFormat(out, "<a href=\"QZ_CatalogAdmin.exe?FrameSet=%s&Action=GetArticle&ArtID=%d\">%s</a>", frameSet.c_str(),
                    currentRow->ArtID, name.c_str());
    else out.write(name);
}
void rowDelivName(PageOutput& out, std::string_view)
{
    if (currentRow) printText(out, currentRow->DelivName);
}
void rowGroup(PageOutput& out, std::string_view)
{
    if (currentRow) printText(out, currentRow->ArtGroup);
}
void rowUnit(PageOutput& out, std::string_view)
{
    if (currentRow) printText(out, currentRow->Unit);
}
void rowPrice(PageOutput& out, std::string_view)
{
    if (currentRow) printFormat(out, "%.2f", currentRow->Art_Price);
}
void rowLineNo(PageOutput& out, std::string_view) { printFormat(out, "%d", lineNo.value); }

const std::array<TagEntry, 11> kRowTags{{
    {"Language", rowLanguage},
    {"LangID", rowLangID},
    {"ArticleName", rowArticleName},
    {"FrameSet", rowFrameSet},
    {"ArtID", rowArtID},
    {"Article", rowArticle},
    {"DelivName", rowDelivName},
    {"Group", rowGroup},
    {"Unit", rowUnit},
    {"Price", rowPrice},
    {"LineNo", rowLineNo},
}};

void expandCatalogRow(const std::string& rowTemplate, PageOutput& out)
{
    expandRowTemplate(rowTemplate, RowTemplateKind::B, kRowTags, out);
    lineNo.advance();
}

void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) out.write(pageMessage);
}
void tagArticleID(PageOutput& out, std::string_view) { printFormat(out, "%d", articleId); }
void tagArtNumber(PageOutput& out, std::string_view) { printText(out, article.ArtNumber); }
void tagArtGroup(PageOutput& out, std::string_view) { printText(out, article.ArtGroup); }
void tagAccountCode(PageOutput& out, std::string_view) { printText(out, article.Account_Code); }
void tagUnit(PageOutput& out, std::string_view) { printText(out, article.Unit); }
void tagArticleName(PageOutput& out, std::string_view) { printText(out, article.Name); }
void tagArtPrice(PageOutput& out, std::string_view) { printFormat(out, "%.2f", article.Art_Price); }
void tagDeliverer(PageOutput& out, std::string_view) { printDelivererOptions(article.DelivID, 0, out); }
void tagOnSalary(PageOutput& out, std::string_view) { printFormat(out, "%d", article.OnSalary); }
void tagSalaryType(PageOutput& out, std::string_view)
{
    if (article.SalaryType != 0) printFormat(out, "%d", article.SalaryType);
}
void tagOnSalaryChecked(PageOutput& out, std::string_view)
{
    if (article.OnSalary != 0) out.write(" checked");
}
void tagArticleLanguages(PageOutput& out, std::string_view) { printArticleLanguages(out); }
void tagDoClose(PageOutput& out, std::string_view) { printFormat(out, "%d", doClose); }
void tagSearchResults(PageOutput& out, std::string_view) { findArticleRows(out); }
void tagNewButton(PageOutput& out, std::string_view)
{
    if (mayAdminister()) printFormat(out, "<input type=\"submit\" value=\"%s\">", getWord(kTextNewArticle).c_str());
}
void tagSearchVar(PageOutput& out, std::string_view) { printText(out, formText("SearchVar", kSearchVarWidth)); }

const std::array<TagEntry, 19> kPageTags{{
    {"Tagg", printTaggTag},
    {"ErrorMsg", tagErrorMsg},
    {"ArticleID", tagArticleID},
    {"ArtNumber", tagArtNumber},
    {"ArtGroup", tagArtGroup},
    {"Account_Code", tagAccountCode},
    {"Unit", tagUnit},
    {"ArticleName", tagArticleName},
    {"Art_Price", tagArtPrice},
    {"Deliverer", tagDeliverer},
    {"OnSalary", tagOnSalary},
    {"SalaryType", tagSalaryType},
    {"OnSalaryChecked", tagOnSalaryChecked},
    {"Article_Languages", tagArticleLanguages},
    {"DoClose", tagDoClose},
    {"SearchResults", tagSearchResults},
    {"NewButton", tagNewButton},
    {"SearchVar", tagSearchVar},
    {"ScriptTagg", printScriptTaggTag},
}};

} // namespace

void printArticleLanguages(PageOutput& out)
{
    std::string rowTemplate;
    if (!readRowTemplate("adm_articles_lang_ex.htm", rowTemplate, kRowTemplateWidth, out)) return;
    lineNo.reset();
    for (const LanguageEntry& l : articleLanguages) {
        currentLanguage = &l;
        expandCatalogRow(rowTemplate, out);
    }
    currentLanguage = nullptr;
}

// Articles whose supplier row is missing are not listed: the list shows each one's supplier.
void findArticleRows(PageOutput& out)
{
    const std::string searchVar = formText("SearchVar", kSearchVarWidth);
    const std::string column = userLanguageColumn();
    SqlBuilder sql;
    sql << "SELECT a.ArtID, a." << userLanguageIdent()
        << ", a.ArtGroup, a.Unit, a.Art_Price, b.DelivName FROM QZ_ArticlesAndServices a, QZ_Deliverers b"
           " WHERE a.DelivID = b.DelivID AND a.ArtID > 0";
    if (!searchVar.empty()) sql << " AND " << sqlContainsCondition(dbmsName, "a." + column, searchVar);
    sql << " ORDER BY a." << userLanguageIdent();
    std::vector<ArticleRow> rows;
    const bool read = readRowsInto(rows, sql, kSearchColumns);
    std::string rowTemplate;
    if (!rows.empty() && !readRowTemplate("ArticleResults.htm", rowTemplate, kRowTemplateWidth, out)) return;
    lineNo.reset();
    for (const ArticleRow& row : rows) {
        currentRow = &row;
        expandCatalogRow(rowTemplate, out);
    }
    currentRow = nullptr;
    if (!read) out.write("ERROR to do article search.");
    else if (rows.empty()) printNothingFoundRow(6, out);
}

TagTable catalogAdminTags() { return kPageTags; }
