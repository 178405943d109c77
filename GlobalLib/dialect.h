#pragma once
// SQL that differs between the four databases, chosen from the DBMS name the driver reports
// (the login check keeps it as dbmsName). Each helper hands back a piece for the builder:
//   sql << "... WHERE RegDate < " << *sqlDate(dbmsName, day) << " AND " << sqlNowExpression(dbmsName);
#include "dates.h"
#include "sqlbuilder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class SqlDialect { Access, Oracle, SqlServer, PostgreSQL, Other };

// The first test that holds decides: equals "ACCESS"; contains "Oracle"; equals
// "Microsoft SQL Server"; equals "PostgreSQL"; anything else is Other. Case-sensitive.
SqlDialect sqlDialect(std::string_view dbmsName);

// The date literal of a "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" text:
//   Access #d#, Oracle TO_DATE('d','YYYY-MM-DD') or TO_DATE('d','YYYY-MM-DD HH24:MI:SS'),
//   SQL Server CONVERT(datetime, 'd without dashes', 112 ), PostgreSQL 'd', other d as it stands.
// A text that does not parse strictly as a real date (and time) gives no SQL: std::nullopt,
// and the caller shows its error text instead of running the statement.
std::optional<SqlPiece> sqlDate(std::string_view dbmsName, std::string_view date);
SqlPiece sqlDate(std::string_view dbmsName, const IsoDate& date);

// The current date and time: Now() (Access, PostgreSQL), SYSDATE (Oracle), GETDATE() (else).
SqlPiece sqlNowExpression(std::string_view dbmsName);

// The name of the function that gives a text column's length: LEN, LENGTH (Oracle; with
// isLob 1 dbms_lob.getlength), DATALENGTH, CHAR_LENGTH, or the empty text for other DBMS.
SqlPiece sqlLengthFunction(std::string_view dbmsName, int isLob);

// The condition that `column` contains `text`: UPPER(col) LIKE UPPER('%text%') on Oracle and
// PostgreSQL, col LIKE '%text%' elsewhere. The text is quoted like every text (apostrophes
// doubled) and its % and _ stay wildcards. A column that is not shaped like an identifier
// gives an invalid piece, which makes the statement fail instead of running.
SqlPiece sqlContainsCondition(std::string_view dbmsName, std::string_view column, std::string_view text);

// A statement that takes a lock named by a number until the transaction ends, so that
// concurrent takers of the same new key wait for each other: PostgreSQL's
// "SELECT pg_advisory_xact_lock(n)". Nothing on the other databases, which settle a clash
// on the key by trying again.
std::optional<SqlPiece> sqlTransactionLock(std::string_view dbmsName, std::int64_t lockNumber);
// Several such locks in one statement, taken in the order given (every taker of the same locks
// lists them in one order, so that two never wait for each other):
// "SELECT pg_advisory_xact_lock(a), pg_advisory_xact_lock(b)". Nothing for an empty list.
std::optional<SqlPiece> sqlTransactionLocks(std::string_view dbmsName, const std::vector<std::int64_t>& lockNumbers);

// The end of a query that keeps only its first `rows` rows, where the database has one that
// a subquery may carry: PostgreSQL's " LIMIT n". Nothing elsewhere: the query then reads
// all its rows there.
std::optional<SqlPiece> sqlRowLimit(std::string_view dbmsName, int rows);

// Whole seconds from the time in `column` to now, by the database's own clock (several web
// servers share one database, and their clocks may differ): PostgreSQL
// CAST(FLOOR(EXTRACT(EPOCH FROM (Now() - col))) AS bigint), Oracle FLOOR((SYSDATE - col) * 86400),
// Access DateDiff('s', col, Now()), else DATEDIFF(second, col, GETDATE()). A column that is
// not shaped like an identifier gives an invalid piece.
SqlPiece sqlSecondsSince(std::string_view dbmsName, std::string_view column);

// A date column as the ISO text a list prints ("2024-12-31"), made by the database where it
// can: the driver then copies a text instead of reading a date and printing it again, row by
// row. PostgreSQL writes it in the ISO style the driver sets for the connection; dialects
// without a cast known to give that text keep the column as it is. A column that is not shaped
// like a (qualified) column name gives an invalid piece.
SqlPiece sqlDateText(std::string_view dbmsName, std::string_view column);

// A line's amount in whole öre, for a line table under `alias` with the double columns
// Amount and Price: each factor as the decimal it was typed as (4 places, halves away from
// zero), their exact product rounded to öre, halves away from zero (the rule of
// lineAmountOre). PostgreSQL does it in 64-bit integers, which costs a fraction of decimal
// arithmetic on every line of a journal, and falls back to decimals for a line too large for
// them; the others multiply decimals: ROUND(CAST(Amount AS NUMERIC(19,4)) * ..., 2) * 100.
// An alias that is not shaped like an identifier gives an invalid piece.
SqlPiece sqlLineOre(std::string_view dbmsName, std::string_view alias);

// The same for a material row (TIME_Extra under `alias`): Quantity x Price, or with
// `factor` "Cost" Quantity x Cost. Any other factor gives an invalid piece.
SqlPiece sqlMaterialOre(std::string_view dbmsName, std::string_view alias, std::string_view factor = "Price");

// PostgreSQL's literal of an array, quoted as a text: '{"a","b"}'. Every element stands in
// double quotes with its " and \ escaped by a backslash, so that commas, braces, blanks and
// the word NULL stay part of the value; a cast to the element type's array reads it:
//   sql << "SELECT * FROM unnest( CAST( " << sqlArrayLiteral(names) << " AS varchar[] ) )";
// A value holding a NUL byte makes the piece invalid, as text() does. Numbers need no quotes:
// '{1,-2}'.
SqlPiece sqlArrayLiteral(const std::vector<std::string>& values);
SqlPiece sqlArrayLiteral(const std::vector<int>& values);
