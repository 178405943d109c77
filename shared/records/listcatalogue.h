#pragma once
// The column catalogue of the list-data service: fifteen tables a client-side list may pick
// columns from, each column with a Swedish and an English name and the SQL expression that
// reads it under the alias the service joins its table with. A column is named by its code:
// table + 64 * column (the table is the six low bits, the column the code divided by 64).
#include "dialect.h"
#include "sqlbuilder.h"

#include <optional>
#include <string_view>

inline constexpr int kCatalogueTables = 15;
inline constexpr int kColumnCodeTables = 64;

// The tables that numbers name in the service's joins and rules.
enum CatalogueTable : int {
    kTableProject = 0, kTableType = 1, kTableStatus = 2, kTableCustomer = 3, kTableLeader = 4,
    kTableMember = 5, kTablePhase = 6, kTablePart = 7, kTableInvoiceStatus = 8, kTableTime = 9,
    kTableMaterial = 10, kTableCostType = 11, kTableBaseHead = 12, kTableInvoiceHead = 13,
    kTableActivity = 14,
};

struct CatalogueColumn {
    std::string_view swedish;
    std::string_view english;
    SqlLiteral expression;
    // Users' personal code numbers and rates are shown to administrators only.
    bool administratorsOnly = false;
};

constexpr int columnCodeTable(int code) { return code & (kColumnCodeTables - 1); }
constexpr int columnCodeColumn(int code) { return code / kColumnCodeTables; }

// The table's name, Swedish for the language code "SE" exactly, English for any other;
// nothing outside 0..14.
std::optional<std::string_view> catalogueTableName(std::string_view language, int table);

// How many columns the table lists (0 outside 0..14).
int catalogueColumnCount(int table);

// The column as a reader with these rights sees it, the expression chosen for the dialect;
// nothing for a table outside 0..14 or a column the table does not list. A column the
// reader may not see (and a stored password, which nobody sees) keeps its place as an empty
// column: a one-blank name and the expression NULL.
std::optional<CatalogueColumn> catalogueColumn(int table, int column, SqlDialect dialect, bool administrator);

// The column's name in the language (Swedish for "SE" exactly).
std::string_view catalogueColumnName(const CatalogueColumn& column, std::string_view language);

// True for an expression that is a constant ("NULL", a number, a quoted text): such a
// column is never grouped by.
bool isConstantExpression(std::string_view expression);
// True for an aggregate ("sum(...)"): its presence groups the list.
bool isSumExpression(std::string_view expression);

// What a grouped list groups the column by: for the project's number and name in one text,
// the number and the name themselves (one group per project all the same, and the database
// builds the text once per group instead of once per row); for any other column its
// expression.
SqlLiteral groupExpression(int table, int column, SqlLiteral expression);
