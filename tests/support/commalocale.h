#pragma once
// Switching the process to a locale whose decimal separator is a comma, for tests that
// printing and parsing numbers never follow the locale.
namespace testsupport {

// LC_NUMERIC set to an installed Swedish or German locale, or to a Swedish one compiled on
// the spot with localedef. False when neither is possible.
bool switchToCommaLocale();

} // namespace testsupport
