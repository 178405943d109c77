// QZ_CatalogAdmin: at most one change by Action, then the page for it. Changes are for an
// administrator; the others search the catalogue and see the search page for any article
// page they ask for.
#include "catalog.h"

#include <cctype>

int articleId = 0;
int doClose = 0;
Article article;
std::string pageMessage;
LanguageList articleLanguages;

namespace {

int changeResult = 0;

bool isLetters(std::string_view code)
{
    if (code.empty()) return false;
    for (unsigned char c : code)
        if (!std::isalpha(c)) return false;
    return true;
}

// The active languages whose codes can name a name column.
void loadLanguageList()
{
    LanguageList all = getLanguages(userLanguageColumn(), 1);
    articleLanguages.clear();
    for (LanguageEntry& l : all)
        if (isLetters(l.LanguageID)) articleLanguages.push_back(std::move(l));
}

// A change the role may not make changes nothing and says so on the search page.
bool administratorOnly()
{
    if (mayAdminister()) return true;
    pageMessage = getWord(kTextRefused);
    changeResult = -1;
    return false;
}

bool showsSearchInstead() { return requestRefused() || changeResult == -1 || !mayAdminister(); }

void saveArticle()
{
    if (!administratorOnly()) return;
    changeResult = saveArticleRecord();
    if (changeResult == 0 && !keepCreatedKey(articleId)) changeResult = 2;
    if (changeResult == 0) pageMessage = getWord(kSavedText);
}

void deleteArticle()
{
    if (!administratorOnly()) return;
    changeResult = deleteArticleRecord();
    if (changeResult == 0) pageMessage = getWord(kDeletedText);
}

void updateLanguages()
{
    if (!administratorOnly()) return;
    loadLanguageList();
    saveArticleNames();
    if (pageMessage.empty()) pageMessage = getWord(kSavedText);
}

std::string languagesPage(std::string_view templateName)
{
    if (showsSearchInstead()) return "ArticleSearch2.htm";
    if (articleLanguages.empty()) loadLanguageList();
    loadArticleNames();
    return std::string(templateName);
}

std::string savedPage(std::string_view templateName)
{
    if (showsSearchInstead()) return "ArticleSearch2.htm";
    showRepeatedCreatedKey(articleId);
    if (changeResult != 0) return "adm_articles_new.htm";
    loadArticleRecord();
    return std::string(templateName);
}

std::string deletedPage(std::string_view templateName)
{
    if (showsSearchInstead() || changeResult == 0) return "ArticleSearch2.htm";
    loadArticleRecord();
    return std::string(templateName);
}

std::string articlePage(std::string_view templateName)
{
    if (showsSearchInstead()) return "ArticleSearch2.htm";
    if (articleId <= 0) return "adm_articles_new.htm";
    loadArticleRecord();
    return std::string(templateName);
}

constexpr ActionRoute kActions[] = {
    {"updateLanguages", updateLanguages, Route::ChangesData},
    {"saveArticle", saveArticle, Route::CreatesRows},
    {"deleteArticle", deleteArticle, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"Action", "adm_articles_lang.htm", languagesPage, "updateLanguages"},
    {"Action", "adm_articles_main.htm", savedPage, "saveArticle"},
    {"Action", "adm_articles_main.htm", deletedPage, "deleteArticle"},
    {"Action", "ArticleSearch2.htm", nullptr, "doSearch"},
    {"Action", "adm_articles_lang.htm", languagesPage, "loadLanguages"},
    {"Action", "adm_articles_top.htm", nullptr, "loadTop"},
    {"", "adm_articles_main.htm", articlePage},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void catalogAdminDispatch()
{
    getFormInt("DoClose", doClose, 0);
    getFormInt("ArtID", articleId, 0);
    dispatchRequest(programRoutes, catalogAdminTags());
}
