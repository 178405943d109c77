#pragma once
// Configuration lookup by name. The first lookup of the process chooses the source and it
// stays for the process: the cookie KeyNameID, or the config.ini keys KeyName / KeyNameID,
// select a key of the registry store (registry.h); without them config.ini holds the values.
//
// Every lookup takes the width of its target in the system's terms (buffer size): a value is
// cut to width - 1 characters; 0 means no cut. A value that is not found leaves the target
// as it was, so callers clear it first when they need an empty default.
#include <cstddef>
#include <string>

struct ConfigSource {
    bool registryChosen = false;  // the registry store serves this process
    std::string keyPath;          // e.g. SOFTWARE\VOR\7\TIME
    bool fallbackToBase = false;  // a miss under keyPath is looked for under its first three components
    bool fileChosen = false;      // config.ini serves this process
};

// Set by the first lookup of the process.
extern ConfigSource configSource;

inline constexpr const char* kConfigFile = "config.ini";
inline constexpr const char* kRegistryBaseKey = "SOFTWARE\\VOR";
inline constexpr const char* kAppSubKey = "TIME";
// The KeyNameID cookie names a key below SOFTWARE\VOR in at most 49 characters.
inline constexpr std::size_t kKeyNameIdWidth = 50;

// The lookup the programs call: getConfigValue with the application sub key "TIME".
void getAppConfig(const std::string& name, std::string& target, std::size_t width);

// The lookup itself (source selection above). When config.ini is the source and cannot be
// opened, "<H5>The file config.ini could not be opened</H5>\n" goes to standard output.
void getConfigValue(const std::string& name, std::string& target, const std::string& subKey, std::size_t width);

// The value of the first cookie whose name is exactly `name` (cookie.h). Cut to size - 1
// characters (size 0: no cut). 0 found and not empty, 3 found but empty, 4 not found.
int getCookieValue(const std::string& name, std::string& target, std::size_t size);

// A value under configSource.keyPath, with the fallback rule. 1 found, 0 not (target kept).
int readRegistryConfig(const std::string& name, std::string& target, std::size_t width);

// Forgets the chosen source, so that the next lookup chooses again. For tests: a program
// never needs it, since one process serves one request.
void resetConfigSource();
