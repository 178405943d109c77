#pragma once
// The one way SQL text is built:
//
//   SqlBuilder sql;
//   sql << "UPDATE QZ_Project SET State = " << num(state) << " WHERE ProjectID = " << num(id);
//
// Literal SQL goes in only as string literals (a runtime char pointer or std::string does not
// compile). Every outside value goes through one typed helper: num() for integers, amount()
// for money, text() for any text (quoted, apostrophes doubled), date() for a parsed date,
// ident() for a column or table name taken from a fixed list. A helper that refuses its input
// makes the whole builder invalid; dbPrepare of an invalid builder fails and dbExecute
// returns -1, so nothing half-built ever reaches the database.
#include "dates.h"

#include <array>
#include <charconv>
#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

class SqlPiece;
namespace sqlbuilder_detail {
// Makes pieces. Used by the helpers below and by the dialect helpers; nothing else.
struct PieceMaker {
    static SqlPiece make(std::string sql);
    static SqlPiece refuse(std::string reason);
};
} // namespace sqlbuilder_detail

// A piece of SQL made by one of the helpers: a formatted number, a quoted text, a checked
// date or a listed identifier. When the helper refused its input, the piece is invalid and
// carries the reason.
class SqlPiece {
public:
    const std::string& sql() const { return sql_; }
    bool valid() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    friend struct sqlbuilder_detail::PieceMaker;
    SqlPiece() = default;
    std::string sql_;
    std::string error_;
};

// A string literal of SQL written in the code. The constructor only runs at compile time
// and reads every byte, which a constant expression may do only for a literal or a constexpr
// array: an array that is filled at run time does not compile, whatever its constness. A
// mutable array is refused by overload already, so that traits see the refusal too.
struct SqlLiteral {
    template <std::size_t N>
    consteval SqlLiteral(const char (&s)[N]) : text(s, N - 1)
    {
        // A failed check here is a compile error: the throw cannot be evaluated constantly.
        if (s[N - 1] != '\0') throw "an SQL literal ends with its terminating NUL";
        for (std::size_t i = 0; i + 1 < N; ++i)
            if (s[i] == '\0') throw "an SQL literal holds no NUL byte";
    }
    template <std::size_t N>
    SqlLiteral(char (&s)[N]) = delete;
    std::string_view text;
};

class SqlBuilder {
public:
    SqlBuilder() = default;
    SqlBuilder(SqlLiteral s) { sql_.append(s.text); }

    SqlBuilder& operator<<(SqlLiteral s);
    SqlBuilder& operator<<(const SqlPiece& p);
    SqlBuilder& operator<<(const SqlBuilder& other);  // a condition built apart

    const std::string& str() const { return sql_; }
    bool empty() const { return sql_.empty(); }
    // False once any helper refused its input; error() says which and why.
    bool valid() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void clear();

private:
    std::string sql_;
    std::string error_;
};

// An integer in decimal.
template <std::integral T>
SqlPiece num(T value)
{
    std::array<char, 24> buf;  // any 64-bit integer with its sign
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    if (ec != std::errc()) return sqlbuilder_detail::PieceMaker::refuse("number out of range");
    return sqlbuilder_detail::PieceMaker::make(std::string(buf.data(), end));
}

// A floating-point amount like C's "%.<decimals>f" in the C locale (always a decimal point,
// whatever LC_NUMERIC says). The default, 6, is plain "%f". Infinity and NaN are refused.
SqlPiece amount(double value, int decimals = 6);

// A quoted text: apostrophes doubled, nothing else changed (so % and _ keep their meaning
// in LIKE patterns). A text holding a NUL byte is refused: no database keeps one.
SqlPiece text(std::string_view value);

// A parsed date as a quoted literal: 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS'.
SqlPiece date(const IsoDate& value);

// An identifier, accepted only when it is one of `allowed` and shaped like a name
// (letters, digits, '_', optionally one "table." prefix).
SqlPiece ident(std::string_view name, std::initializer_list<std::string_view> allowed);

template <class Range>
SqlPiece ident(std::string_view name, const Range& allowed)
{
    for (const auto& a : allowed)
        if (std::string_view(a) == name) return ident(name, {name});
    return sqlbuilder_detail::PieceMaker::refuse("identifier not allowed: " + std::string(name));
}

// True when `name` is shaped like a (possibly table-qualified) identifier.
bool isSqlIdentifier(std::string_view name);
