#include "request/escape.h"

#include <algorithm>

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
    for (char c : text) {
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '\'': result += "\\'"; break;
        case '"': result += "\\\""; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '<': result += "\\x3C"; break;
        default: result += c;
        }
    }
    return result;
}

std::string escapeUrlValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (unsigned char c : text) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return escapeHtmlAttribute(encoded);
}

void printHtmlText(std::string_view text, PageOutput& out) { out.write(escapeHtmlText(text)); }

void printHtmlAttribute(std::string_view text, PageOutput& out) {
    out.write(escapeHtmlAttribute(text));
}

void printScriptString(std::string_view text, PageOutput& out) {
    out.write(escapeScriptString(text));
}

void printUrlValue(std::string_view text, PageOutput& out) { out.write(escapeUrlValue(text)); }

void printTagValue(std::string_view text, std::string_view argument, PageOutput& out) {
    if (argument == "Url")
        printUrlValue(text, out);
    else
        printHtmlAttribute(text, out);
}
