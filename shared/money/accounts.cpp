#include "money/accounts.h"

std::string trimmedAccount(std::string_view typed)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\xA0'; };
    while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
    return std::string(typed);
}

bool isBookingAccount(std::string_view account)
{
    return !account.empty() && account.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isExportableResultUnit(std::string_view unit)
{
    if (unit.size() > kResultUnitCodeLength) return false;
    for (const char c : unit)
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == '\x7F') return false;
    return true;
}
