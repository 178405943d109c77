#pragma once
// Booking accounts and result units as the accounting export (Fakt.si) writes them. The same
// rule holds where one is typed (company settings, articles, the line editor, the result
// units) and before an invoice is booked, so that no journal is made that the export cannot
// write.
#include <cstddef>
#include <string>
#include <string_view>

// The most characters of a result unit (QZ_ResultUnit.ResultUnit and the lines' ResultUnit).
inline constexpr std::size_t kResultUnitCodeLength = 8;

// A typed account as it is stored: without the blanks around it.
std::string trimmedAccount(std::string_view typed);

// An account that the export writes: digits only, at least one.
bool isBookingAccount(std::string_view account);

// A result unit that the export writes as its object, whole and as stored: at most
// kResultUnitCodeLength characters, none of them a double quote, a backslash or a control
// character. The empty text (and one blank) is no unit: the export writes no object.
bool isExportableResultUnit(std::string_view unit);
