#pragma once
// A strict reader of SIE files (Fakt.si, lon.si) as an accounting or payroll program reads
// them: every line ends with CR LF; a record is "#LABEL" and fields separated by one blank,
// each a bare word, a quoted text or an object list "{ "dim" "object" ... }", none empty; a
// "#VER" is followed by "{", its "#TRANS" records and "}", and its amounts sum to 0.00; and a
// file that declares "#FORMAT PC8" holds CP437 texts, no Windows-1252 letters.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct SieTransaction {
    std::string account;
    std::vector<std::pair<std::string, std::string>> objects;  // dimension, object
    std::int64_t ore = 0;
    std::string text;
};

struct SieVoucher {
    std::string series, number, date, text;
    std::vector<SieTransaction> transactions;
};

struct SieFile {
    std::vector<std::string> faults;  // empty when the file reads
    std::vector<std::vector<std::string>> records;  // label and fields, quotes taken off
    std::vector<SieVoucher> vouchers;
};

SieFile readSie(const std::string& bytes);

// The faults one per line, or "" for a file that reads: EXPECT_EQ(sieFaults(file), "").
std::string sieFaults(const std::string& bytes);

} // namespace testsupport
