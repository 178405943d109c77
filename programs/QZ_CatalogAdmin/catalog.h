#pragma once
// QZ_CatalogAdmin: the catalogue of articles and services that material registrations take
// their article, unit, price and supplier from. Everybody searches it; only an
// administrator creates, changes, names and deletes articles.
#include "request/QZ_Global.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr const char* kCatalogAdminKey = "QZ_CatalogAdmin";

// Form and column widths (the end of text included).
inline constexpr std::size_t kActionWidth = 50;
inline constexpr std::size_t kNewArticleNameWidth = 151;  // a new article's name
inline constexpr std::size_t kArticleNameWidth = 256;     // a name from the language form
inline constexpr std::size_t kArtNumberWidth = 16;
inline constexpr std::size_t kArtGroupWidth = 6;
inline constexpr std::size_t kAccountCodeWidth = 11;
inline constexpr std::size_t kUnitWidth = 21;
inline constexpr std::size_t kDelivNameWidth = 101;
inline constexpr std::size_t kSearchVarWidth = 255;
inline constexpr std::size_t kRowTemplateWidth = 2000;

// Texts.
inline constexpr std::uint32_t kTextNewArticle = 2;
inline constexpr std::uint32_t kTextArticleInUse = 21;
inline constexpr std::uint32_t kTextBadAccount = 25;  // an account the accounting export cannot write
inline constexpr std::uint32_t kTextBadPrice = 26;    // no amount, or beyond a line's price
inline constexpr std::uint32_t kTextRefused = 40012;  // shared

struct Article {
    std::string Name;  // in the signed-in user's language
    std::string ArtNumber;
    std::string ArtGroup;
    std::string Account_Code;
    std::string Unit;
    double Art_Price = 0;
    int DelivID = 0;
    int OnSalary = 0;
    int SalaryType = 0;
};

extern int articleId;
extern int doClose;
extern Article article;
extern std::string pageMessage;
extern LanguageList articleLanguages;

int catalogAdminMain();
void catalogAdminDispatch();

// 0 saved; otherwise pageMessage says why and articleId is 0 for a new article that was not
// stored.
int saveArticleRecord();
// Stores the posted names of the languages in articleLanguages.
void saveArticleNames();
// 0 deleted; 1 refused (in use, or no such article); 2 failed. pageMessage says why.
int deleteArticleRecord();
void loadArticleRecord();
void loadArticleNames();
void findArticleRows(PageOutput& out);
void printArticleLanguages(PageOutput& out);

TagTable catalogAdminTags();
