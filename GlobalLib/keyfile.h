#pragma once
// Key files: config.ini and CgiUpload.ini share one small format.
//   "*" starts a comment to the end of the line; a letter starts a word (a candidate key);
//   any other byte is skipped by itself. A word equal to the key (ignoring case) takes as
//   value the run after its blanks up to the next space or line feed; the last one wins.
#include <cstddef>
#include <string>

// Words and values are at most this many characters; longer ones are cut.
inline constexpr std::size_t kKeyFileWordMax = 199;

// Reads `key` from the key file `file` into `target`. Returns 1 when the file could be
// opened, 0 when not (target unchanged). A missing key leaves the target unchanged.
// `targetWidth` is the target's width in the system's terms (buffer size): the value is
// cut to targetWidth - 1 characters; 0 means no limit beyond the word limit.
int readConfigFile(const std::string& file, const std::string& key, std::string& target,
                   std::size_t targetWidth = 0);

// The same reader for CgiUpload.ini, with no result.
void readUploadSetting(const std::string& file, const std::string& key, std::string& target,
                       std::size_t targetWidth = 0);

// The reader itself, on text already in memory (for tests and for the registry store).
// Returns true when the key was found.
bool readKeyFromText(const std::string& text, const std::string& key, std::string& value);
