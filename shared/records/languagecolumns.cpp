// Language codes as column names.
#include "records/languagecolumns.h"

#include "request/login.h"
#include "records/reflists.h"
#include "records/statements.h"

#include <cctype>

namespace {

bool isLetters(std::string_view s)
{
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!std::isalpha(c)) return false;
    return true;
}

} // namespace

std::vector<LanguageColumn> languageColumns(bool activeOnly)
{
    std::vector<LanguageColumn> columns;
    LanguageList list = getLanguages(userLanguageColumn(), activeOnly ? 1 : 0);
    for (LanguageEntry& l : list)
        if (isLetters(l.LanguageID)) columns.push_back({l.LanguageID, l.Name});
    return columns;
}

std::optional<SqlPiece> languageColumnOf(std::string_view code, const std::vector<LanguageColumn>& languages)
{
    for (const LanguageColumn& l : languages)
        if (l.code == code) return ident(code, {code});
    return std::nullopt;
}

SqlBuilder languageColumnList(const std::vector<LanguageColumn>& languages)
{
    SqlBuilder sql;
    for (const LanguageColumn& l : languages) sql << ", " << ident(l.code, {std::string_view(l.code)});
    return sql;
}
