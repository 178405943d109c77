#include "records/usernames.h"

bool isUserNameLetter(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    // Š Œ Ž š œ ž Ÿ, and À to ÿ without × and ÷.
    switch (c) {
    case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F: return true;
    default: break;
    }
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

bool isNewUserName(std::string_view name)
{
    if (name.empty() || name.size() > kUserNameMaxLength) return false;
    if (name == "." || name == ".." || name == "X") return false;
    for (const char ch : name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (!isUserNameLetter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}
