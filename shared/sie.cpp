#include "sie.h"

std::string sieText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '"') continue;
        if (c == '\\' || c == '\t' || c == '\n' || c == '\r') c = ' ';
        out += c;
    }
    return out;
}

std::string sieQuoted(std::string_view text)
{
    return "\"" + sieText(text) + "\"";
}
