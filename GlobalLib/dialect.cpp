#include "dialect.h"

#include <string>
#include <utility>

using sqlbuilder_detail::PieceMaker;

SqlDialect sqlDialect(std::string_view dbmsName)
{
    if (dbmsName == "ACCESS") return SqlDialect::Access;
    if (dbmsName.find("Oracle") != std::string_view::npos) return SqlDialect::Oracle;
    if (dbmsName == "Microsoft SQL Server") return SqlDialect::SqlServer;
    if (dbmsName == "PostgreSQL") return SqlDialect::PostgreSQL;
    return SqlDialect::Other;
}

SqlPiece sqlDate(std::string_view dbmsName, const IsoDate& date)
{
    // The parsed date's text holds only digits, dashes, a blank and colons, so it may stand
    // inside the literals as it is.
    const std::string d = date.text();
    switch (sqlDialect(dbmsName)) {
    case SqlDialect::Access:
        return PieceMaker::make("#" + d + "#");
    case SqlDialect::Oracle:
        if (d.size() < 12) return PieceMaker::make("TO_DATE('" + d + "','YYYY-MM-DD')");
        return PieceMaker::make("TO_DATE('" + d + "','YYYY-MM-DD HH24:MI:SS')");
    case SqlDialect::SqlServer: {
        std::string compact;
        for (char c : d)
            if (c != '-') compact.push_back(c);
        return PieceMaker::make("CONVERT(datetime, '" + compact + "', 112 )");
    }
    case SqlDialect::PostgreSQL:
        return PieceMaker::make("'" + d + "'");
    case SqlDialect::Other:
        break;
    }
    return PieceMaker::make(d);
}

std::optional<SqlPiece> sqlDate(std::string_view dbmsName, std::string_view date)
{
    std::optional<IsoDate> parsed = parseIsoDateOrDateTime(date);
    if (!parsed) return std::nullopt;
    return sqlDate(dbmsName, *parsed);
}

SqlPiece sqlNowExpression(std::string_view dbmsName)
{
    switch (sqlDialect(dbmsName)) {
    case SqlDialect::Access:
    case SqlDialect::PostgreSQL: return PieceMaker::make("Now()");
    case SqlDialect::Oracle: return PieceMaker::make("SYSDATE");
    case SqlDialect::SqlServer:
    case SqlDialect::Other: break;
    }
    return PieceMaker::make("GETDATE()");
}

SqlPiece sqlLengthFunction(std::string_view dbmsName, int isLob)
{
    switch (sqlDialect(dbmsName)) {
    case SqlDialect::Access: return PieceMaker::make("LEN");
    case SqlDialect::Oracle: return PieceMaker::make(isLob == 1 ? "dbms_lob.getlength" : "LENGTH");
    case SqlDialect::SqlServer: return PieceMaker::make("DATALENGTH");
    case SqlDialect::PostgreSQL: return PieceMaker::make("CHAR_LENGTH");
    case SqlDialect::Other: break;
    }
    return PieceMaker::make("");
}

SqlPiece sqlContainsCondition(std::string_view dbmsName, std::string_view column, std::string_view text)
{
    if (!isSqlIdentifier(column)) return PieceMaker::refuse("not a column name: " + std::string(column));
    std::string pattern = "%";
    pattern.append(text);
    pattern.push_back('%');
    SqlPiece quoted = ::text(pattern);
    if (!quoted.valid()) return quoted;
    const std::string col(column);
    switch (sqlDialect(dbmsName)) {
    case SqlDialect::Oracle:
    case SqlDialect::PostgreSQL:
        return PieceMaker::make("UPPER(" + col + ") LIKE UPPER(" + quoted.sql() + ")");
    case SqlDialect::Access:
    case SqlDialect::SqlServer:
    case SqlDialect::Other: break;
    }
    return PieceMaker::make(col + " LIKE " + quoted.sql());
}

std::optional<SqlPiece> sqlTransactionLock(std::string_view dbmsName, std::int64_t lockNumber)
{
    if (sqlDialect(dbmsName) != SqlDialect::PostgreSQL) return std::nullopt;
    return PieceMaker::make("SELECT pg_advisory_xact_lock(" + std::to_string(lockNumber) + ")");
}

std::optional<SqlPiece> sqlTransactionLocks(std::string_view dbmsName, const std::vector<std::int64_t>& lockNumbers)
{
    if (sqlDialect(dbmsName) != SqlDialect::PostgreSQL || lockNumbers.empty()) return std::nullopt;
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < lockNumbers.size(); ++i)
        sql += (i ? ", pg_advisory_xact_lock(" : "pg_advisory_xact_lock(") + std::to_string(lockNumbers[i]) + ")";
    return PieceMaker::make(sql);
}

std::optional<SqlPiece> sqlRowLimit(std::string_view dbmsName, int rows)
{
    if (sqlDialect(dbmsName) != SqlDialect::PostgreSQL) return std::nullopt;
    return PieceMaker::make(" LIMIT " + std::to_string(rows));
}

SqlPiece sqlSecondsSince(std::string_view dbmsName, std::string_view column)
{
    if (!isSqlIdentifier(column)) return PieceMaker::refuse("not a column name: " + std::string(column));
    const std::string col(column);
    switch (sqlDialect(dbmsName)) {
    case SqlDialect::PostgreSQL: return PieceMaker::make("CAST(FLOOR(EXTRACT(EPOCH FROM (Now() - " + col + "))) AS bigint)");
    case SqlDialect::Oracle: return PieceMaker::make("FLOOR((SYSDATE - " + col + ") * 86400)");
    case SqlDialect::Access: return PieceMaker::make("DateDiff('s', " + col + ", Now())");
    case SqlDialect::SqlServer:
    case SqlDialect::Other: break;
    }
    return PieceMaker::make("DATEDIFF(second, " + col + ", GETDATE())");
}

SqlPiece sqlDateText(std::string_view dbmsName, std::string_view column)
{
    if (!isSqlIdentifier(column)) return PieceMaker::refuse("not a column name: " + std::string(column));
    const std::string col(column);
    switch (sqlDialect(dbmsName)) {
    case SqlDialect::PostgreSQL: return PieceMaker::make("CAST( " + col + " AS VARCHAR(10) )");
    case SqlDialect::Oracle: return PieceMaker::make("TO_CHAR( " + col + ", 'YYYY-MM-DD' )");
    case SqlDialect::Access:
    case SqlDialect::SqlServer:
    case SqlDialect::Other: break;
    }
    return PieceMaker::make(col);
}

namespace {

SqlPiece productOre(std::string_view dbmsName, std::string_view alias, std::string_view amountColumn,
                    std::string_view priceColumn)
{
    if (!isSqlIdentifier(alias) || alias.find('.') != std::string_view::npos)
        return PieceMaker::refuse("not a table alias: " + std::string(alias));
    const std::string amount = std::string(alias) + "." + std::string(amountColumn);
    const std::string price = std::string(alias) + "." + std::string(priceColumn);
    // The factor scaled to its four decimals as C's llround does it.
    auto scaled = [](const std::string& column) {
        return "SIGN( " + column + " ) * FLOOR( ABS( " + column + " ) * 10000 + 0.5 )";
    };
    const std::string decimal = "ROUND( CAST( " + amount + " AS NUMERIC(19,4) ) * CAST( " + price +
                                " AS NUMERIC(19,4) ), 2 ) * 100";
    switch (sqlDialect(dbmsName)) {
    case SqlDialect::PostgreSQL:
        // Below these bounds the scaled product stays under 2^63 with room for the half.
        // Beyond the largest line (10^12 kronor, or a factor beyond 10^12) the value is that
        // line's, with its sign, as lineAmountOre counts it.
        return PieceMaker::make(
            "CASE WHEN ABS( " + amount + " ) < 1e9 AND ABS( " + price + " ) < 1e9 AND ABS( " + amount + " * " +
            price + " ) < 1e10 THEN ( CAST( " + scaled(amount) + " AS BIGINT ) * CAST( " + scaled(price) +
            " AS BIGINT ) + CAST( SIGN( " + amount + " * " + price + " ) AS BIGINT ) * 500000 ) / 1000000"
            " WHEN ABS( " + amount + " ) > 1e12 OR ABS( " + price + " ) > 1e12 THEN CAST( SIGN( " + amount +
            " ) * SIGN( " + price + " ) AS BIGINT ) * 100000000000000 ELSE CAST( GREATEST( -100000000000000, LEAST("
            " 100000000000000, ROUND( CAST( " + scaled(amount) + " AS NUMERIC ) * CAST( " + scaled(price) +
            " AS NUMERIC ) / 1000000 ) ) ) AS BIGINT ) END");
    case SqlDialect::Oracle: return PieceMaker::make(decimal);
    case SqlDialect::Access:
    case SqlDialect::SqlServer:
    case SqlDialect::Other: break;
    }
    return PieceMaker::make("CAST( " + decimal + " AS BIGINT )");
}

} // namespace

SqlPiece sqlLineOre(std::string_view dbmsName, std::string_view alias)
{
    return productOre(dbmsName, alias, "Amount", "Price");
}

SqlPiece sqlMaterialOre(std::string_view dbmsName, std::string_view alias, std::string_view factor)
{
    if (factor != "Price" && factor != "Cost") return PieceMaker::refuse("not a material factor: " + std::string(factor));
    return productOre(dbmsName, alias, "Quantity", factor);
}

SqlPiece sqlArrayLiteral(const std::vector<std::string>& values)
{
    std::size_t size = 2;
    for (const std::string& v : values) size += v.size() + 3;
    std::string literal;
    literal.reserve(size);
    literal.push_back('{');
    for (std::size_t i = 0; i < values.size(); ++i) {
        literal.append(i ? ",\"" : "\"");
        for (char c : values[i]) {
            if (c == '"' || c == '\\') literal.push_back('\\');
            literal.push_back(c);
        }
        literal.push_back('"');
    }
    literal.push_back('}');
    return ::text(literal);
}

SqlPiece sqlArrayLiteral(const std::vector<int>& values)
{
    std::string literal = "'{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) literal.push_back(',');
        literal += std::to_string(values[i]);
    }
    literal += "}'";
    return PieceMaker::make(std::move(literal));
}
