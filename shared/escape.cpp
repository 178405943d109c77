#include "escape.h"

#include <algorithm>

std::string escapeHtmlQuotes(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == '"')
            result += "&#34;";
        else if (c == '\'')
            result += "&#39;";
        else
            result += c;
    }
    return result;
}

std::string escapeSqlQuotes(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        result += c;
        if (c == '\'') result += '\'';
    }
    return result;
}

std::string escapeJsQuotes(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == '\'' || c == '"') result += '\\';
        result += c;
    }
    return result;
}

std::string unescapeSqlQuotes(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == '\'') ++i; // the second of a doubled pair, or whatever stands there
    }
    return result;
}

void truncateWithDots(std::string& text, std::size_t length) {
    length = std::max(length, kTruncateMinLength);
    if (text.size() <= length) return;
    text.resize(length);
    text.replace(length - 3, 3, "...");
}

std::string escapeHtmlText(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        default: result += c;
        }
    }
    return result;
}

std::string escapeHtmlAttribute(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&#34;"; break;
        case '\'': result += "&#39;"; break;
        default: result += c;
        }
    }
    return result;
}

std::string escapeScriptString(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '\'': result += "\\'"; break;
        case '"': result += "\\\""; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '<':
            // "</script" inside a string still ends the element; "<\/" reads as "</" in script.
            result += c;
            if (i + 1 < text.size() && text[i + 1] == '/') {
                result += "\\/";
                ++i;
            }
            break;
        default: result += c;
        }
    }
    return result;
}

void printHtmlText(std::string_view text, PageOutput& out) { out.write(escapeHtmlText(text)); }

void printHtmlAttribute(std::string_view text, PageOutput& out) {
    out.write(escapeHtmlAttribute(text));
}

void printScriptString(std::string_view text, PageOutput& out) {
    out.write(escapeScriptString(text));
}
