#pragma once
// The key-path store that stands in for the Windows registry under HKEY_LOCAL_MACHINE.
// A key path such as SOFTWARE\VOR\7\TIME is the folder SOFTWARE/VOR/7/TIME below the store's
// root; its named string values live in the key file values.ini in that folder (same format
// as config.ini: "NAME value" per line, names compared ignoring case).
//
// The root is fixed when the runtime is built (VOR_REGISTRY_DIR, default /etc/vor/registry);
// the environment variable VOR_REGISTRY_DIR overrides it for tests. The web server never
// passes a request's data as that variable, so a client cannot move the store.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Registry values are read into 256 bytes: a longer value counts as missing.
inline constexpr std::size_t kRegistryValueWidth = 256;
inline constexpr const char* kRegistryValuesFile = "values.ini";

// The store's root folder.
std::string registryRoot();

// A plain name: letters, digits, '_' and '-', at least one character. Only such names are
// ever used as key path components, so a key path can never leave the store.
bool isPlainKeyName(std::string_view name);

// The folder of a backslash-separated key path, or nothing when a component is not a plain
// name (an empty component included).
std::optional<std::string> registryFolder(std::string_view keyPath);

// True when the key path names an existing key of the store.
bool registryKeyExists(std::string_view keyPath);

// Reads the value `valueName` of key `subKey` into `target`, cut to width - 1 characters
// (width 0: no cut). 1 found, 0 not found (target unchanged).
int readRegistryString(const std::string& subKey, const std::string& valueName, std::string& target,
                       std::size_t width);
