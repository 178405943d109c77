#include "sqlbuilder.h"

#include <cmath>

namespace sqlbuilder_detail {

SqlPiece PieceMaker::make(std::string sql)
{
    SqlPiece p;
    p.sql_ = std::move(sql);
    return p;
}

SqlPiece PieceMaker::refuse(std::string reason)
{
    SqlPiece p;
    p.error_ = reason.empty() ? "refused" : std::move(reason);
    return p;
}

} // namespace sqlbuilder_detail

using sqlbuilder_detail::PieceMaker;

SqlBuilder& SqlBuilder::operator<<(SqlLiteral s)
{
    sql_.append(s.text);
    return *this;
}

SqlBuilder& SqlBuilder::operator<<(const SqlPiece& p)
{
    if (!p.valid() && error_.empty()) error_ = p.error();
    sql_ += p.sql();
    return *this;
}

SqlBuilder& SqlBuilder::operator<<(const SqlBuilder& other)
{
    if (!other.valid() && error_.empty()) error_ = other.error();
    sql_ += other.sql_;
    return *this;
}

void SqlBuilder::clear()
{
    sql_.clear();
    error_.clear();
}

SqlPiece amount(double value, int decimals)
{
    if (!std::isfinite(value)) return PieceMaker::refuse("amount is not a finite number");
    if (decimals < 0 || decimals > 17) decimals = 6;
    // Fixed notation of the largest double is about 310 digits before the point.
    std::string buf(340, '\0');
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return PieceMaker::refuse("amount cannot be formatted");
    buf.resize(static_cast<std::size_t>(end - buf.data()));
    return PieceMaker::make(std::move(buf));
}

SqlPiece text(std::string_view value)
{
    std::string out;
    out.reserve(value.size() + 2);
    out.push_back('\'');
    for (char c : value) {
        if (c == '\0') return PieceMaker::refuse("text holds a NUL byte");
        if (c == '\'') out.push_back('\'');
        out.push_back(c);
    }
    out.push_back('\'');
    return PieceMaker::make(std::move(out));
}

SqlPiece date(const IsoDate& value)
{
    return PieceMaker::make("'" + value.text() + "'");
}

bool isSqlIdentifier(std::string_view name)
{
    auto isNamePart = [](std::string_view part) {
        if (part.empty()) return false;
        char first = part[0];
        if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_')) return false;
        for (char c : part)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
                return false;
        return true;
    };
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return isNamePart(name);
    return isNamePart(name.substr(0, dot)) && isNamePart(name.substr(dot + 1));
}

SqlPiece ident(std::string_view name, std::initializer_list<std::string_view> allowed)
{
    for (std::string_view a : allowed) {
        if (a != name) continue;
        if (!isSqlIdentifier(name)) break;
        return PieceMaker::make(std::string(name));
    }
    return PieceMaker::refuse("identifier not allowed: " + std::string(name));
}
