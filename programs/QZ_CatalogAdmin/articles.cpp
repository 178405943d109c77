// QZ_CatalogAdmin: saving, naming, deleting and loading one article.
#include "catalog.h"

#include "money/accounts.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

constexpr Column<Article> kArticleColumns[] = {
    {&Article::Name, kArticleNameWidth}, {&Article::ArtGroup, kArtGroupWidth}, {&Article::Account_Code, kAccountCodeWidth},
    {&Article::Unit, kUnitWidth},        {&Article::Art_Price},                {&Article::DelivID},
    {&Article::OnSalary},                {&Article::SalaryType},               {&Article::ArtNumber, kArtNumberWidth},
};

SqlPiece languageColumn(const std::string& code) { return ident(code, {std::string_view(code)}); }

int refuse(int result, std::uint32_t why = kTextRefused)
{
    pageMessage = getWord(why);
    return result;
}

// Every language of the register (active or not) whose code can name a name column.
std::vector<std::string> nameColumns()
{
    StringPage ignored;  // a failure shows as the failed insert
    std::vector<std::string> codes;
    for (const LanguageEntry& l : getLanguages(userLanguageColumn(), 0, ignored))
        if (!l.LanguageID.empty() && std::all_of(l.LanguageID.begin(), l.LanguageID.end(),
                                                  [](unsigned char c) { return std::isalpha(c); }))
            codes.push_back(l.LanguageID);
    return codes;
}

// A new article carries its name in every language column from the start, so no reader
// ever meets it half named.
SqlBuilder insertArticle(int key, const std::vector<std::string>& columns)
{
    SqlBuilder sql;
    sql << "INSERT INTO QZ_ArticlesAndServices( ArtID, ArtGroup, Account_Code, Unit, Art_Price, DelivID, OnSalary,"
           " SalaryType, ArtNumber";
    for (const std::string& code : columns) sql << ", " << languageColumn(code);
    sql << ") VALUES(" << num(key) << ", " << text(article.ArtGroup) << ", " << text(article.Account_Code) << ", "
        << text(article.Unit) << ", " << amount(article.Art_Price, 2) << ", " << num(article.DelivID) << ", "
        << num(article.OnSalary) << ", " << num(article.SalaryType) << ", " << text(article.ArtNumber);
    for (std::size_t i = 0; i < columns.size(); ++i) sql << ", " << text(article.Name);
    sql << ")";
    return sql;
}

} // namespace

int saveArticleRecord()
{
    article.Name = formText("ArticleName", kNewArticleNameWidth);
    article.ArtNumber = formText("ArtNumber", kArtNumberWidth);
    article.ArtGroup = formText("ArtGroup", kArtGroupWidth);
    // An article's own account is optional (its lines then take the country group's); a
    // given one must be one the accounting export can write.
    article.Account_Code = trimmedAccount(formText("Account_Code", kAccountCodeWidth));
    article.Unit = formText("Unit", kUnitWidth);
    const bool priced = getFormPrice("Art_Price", article.Art_Price, 0) != FormBadType;
    getFormInt("DelivID", article.DelivID, 0);
    getFormInt("OnSalary", article.OnSalary, 0);
    getFormInt("SalaryType", article.SalaryType, 0);
    if (!priced) return refuse(1, kTextBadPrice);
    if (!article.Account_Code.empty() && !isBookingAccount(article.Account_Code)) return refuse(1, kTextBadAccount);

    if (articleId != 0) {
        // Names are changed only by the language form.
        SqlBuilder sql;
        sql << "UPDATE QZ_ArticlesAndServices SET ArtGroup = " << text(article.ArtGroup)
            << ", Account_Code = " << text(article.Account_Code) << ", Unit = " << text(article.Unit)
            << ", Art_Price = " << amount(article.Art_Price, 2) << ", DelivID = " << num(article.DelivID)
            << ", OnSalary = " << num(article.OnSalary) << ", SalaryType = " << num(article.SalaryType)
            << ", ArtNumber = " << text(article.ArtNumber) << " WHERE ArtID = " << num(articleId);
        return runChange(sql) == 0 ? 0 : refuse(2);
    }

    const std::vector<std::string> columns = nameColumns();
    const std::optional<int> key =
        insertWithNextKey(NextKey{SqlBuilder("SELECT MAX(ArtID) FROM QZ_ArticlesAndServices"), "QZ_ArticlesAndServices"},
                          [&](int k) { return insertArticle(k, columns); });
    if (!key) return refuse(2);
    articleId = *key;
    return 0;
}

// Only the languages of the page are stored, each once, whatever else a post names.
void saveArticleNames()
{
    if (articleId <= 0) {
        refuse(1);
        return;
    }
    std::vector<std::string> posted;
    getFormStrings("LanguageID", posted);
    for (const LanguageEntry& l : articleLanguages) {
        if (std::find(posted.begin(), posted.end(), l.LanguageID) == posted.end()) continue;
        const std::string name = formText("ArticleName#" + l.LanguageID, kArticleNameWidth);
        SqlBuilder sql;
        sql << "UPDATE QZ_ArticlesAndServices SET " << languageColumn(l.LanguageID) << " = " << text(name)
            << " WHERE ArtID = " << num(articleId);
        if (runChange(sql) != 0) refuse(2);
    }
}

// Article 0, which material rows without an article join, is never deleted; an article
// that a material row uses is refused, and so is one whose use cannot be counted.
int deleteArticleRecord()
{
    if (articleId <= 0) return refuse(1);
    SqlBuilder count;
    count << "SELECT COUNT(*) FROM TIME_Extra WHERE ArtID = " << num(articleId);
    const std::optional<int> used = readInt(count);
    if (!used) return refuse(2);
    if (*used > 0) {
        pageMessage = getWord(kTextArticleInUse);
        return 1;
    }
    SqlBuilder sql;
    sql << "DELETE FROM QZ_ArticlesAndServices WHERE ArtID = " << num(articleId);
    const int rc = runChange(sql);
    return rc == 0 ? 0 : refuse(rc == -1 ? 2 : 1);
}

void loadArticleRecord()
{
    SqlBuilder sql;
    sql << "SELECT " << userLanguageIdent()
        << ",ArtGroup,Account_Code,Unit,Art_Price,DelivID,OnSalary,SalaryType,ArtNumber FROM QZ_ArticlesAndServices"
           " WHERE ArtID = "
        << num(articleId);
    article = Article{};
    readRow(sql, kArticleColumns, article);
}

void loadArticleNames()
{
    for (LanguageEntry& l : articleLanguages) {
        SqlBuilder sql;
        sql << "SELECT " << languageColumn(l.LanguageID) << " FROM QZ_ArticlesAndServices WHERE ArtID = " << num(articleId);
        l.Text = readText(sql, kArticleNameWidth).value_or("");
    }
}
