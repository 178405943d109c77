#pragma once
// The languages whose codes name a column in the tables with a name per language
// (QZ_UserGroups, QZ_Holidays, ...): LanguageIDs of VOR_Languages made of letters only.
#include "sqlbuilder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LanguageColumn {
    std::string code;
    std::string name;  // in the signed-in user's language
};

// By name; with activeOnly only Is_Active = 1. A failed read is logged and gives what was read.
std::vector<LanguageColumn> languageColumns(bool activeOnly);

// The code as a column name when it is one of `languages`; nothing otherwise.
std::optional<SqlPiece> languageColumnOf(std::string_view code, const std::vector<LanguageColumn>& languages);

// ", <code>" for each language: the column list of an insert that names every language.
SqlBuilder languageColumnList(const std::vector<LanguageColumn>& languages);
