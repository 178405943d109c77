// QZ_TableView: the catalogue's names for the client (Codes 4 to 6).
#include "tableview.h"

std::optional<std::string> unknownColumnError(const std::vector<int>& codes)
{
    for (int code : codes)
        if (columnCodeTable(code) >= kCatalogueTables)
            return formatString("Tabelnr.%d existerar icke !", columnCodeTable(code));
    for (int code : codes) {
        const int table = columnCodeTable(code), column = columnCodeColumn(code);
        if (column < 0 || column >= catalogueColumnCount(table))
            return formatString("Kolumn %d i tabel %d existerar icke !", column, table);
    }
    return std::nullopt;
}

// The picker offers the columns in the user's language, as the tables' names and the list's
// header are; an empty column (a blank name, or one the reader may not see) is no choice.
void printCatalogueColumns(const ListRequest& r, std::string& reply)
{
    reply += kReplyOpen;
    for (int column = 0; column < catalogueColumnCount(r.wanted); ++column) {
        const auto c = catalogueColumn(r.wanted, column, sqlDialect(dbmsName), r.administrator);
        const std::string_view name = catalogueColumnName(*c, currentUser.Language);
        if (name.find_first_not_of(' ') == std::string_view::npos) continue;
        reply += formatString("%d\n", column);
        reply += replyField(name);
        reply += '\n';
    }
}

void printCatalogueTables(const ListRequest&, std::string& reply)
{
    reply += kReplyOpen;
    for (int table = 0; table < kCatalogueTables; ++table) {
        reply += formatString("%d\n", table);
        reply += replyField(*catalogueTableName(currentUser.Language, table));
        reply += '\n';
    }
}

// One header line: "table column" per posted code, joined by the separator.
void printHeaderLine(const ListRequest& r, std::string& reply)
{
    reply += kReplyOpen;
    if (const auto error = unknownColumnError(r.columns)) {
        appendReplyError(reply, *error);
        return;
    }
    const std::string& language = currentUser.Language;
    for (std::size_t i = 0; i < r.columns.size(); ++i) {
        const int table = columnCodeTable(r.columns[i]);
        const auto c = catalogueColumn(table, columnCodeColumn(r.columns[i]), sqlDialect(dbmsName), r.administrator);
        if (i > 0) reply += r.separator;
        reply += replyField(std::string(*catalogueTableName(language, table)) + " " +
                            std::string(catalogueColumnName(*c, language)));
    }
    reply += '\n';
}
