/*
 * Resolves configuration values by name, choosing once per process between the registry store and
 * config.ini and keeping that choice in configSource. getConfigValue is the entry point. An
 * already chosen registry key is read directly. Otherwise a valid KeyNameID cookie picks a key
 * under SOFTWARE\VOR, and failing that, KeyName and KeyNameID are read from config.ini to pick a
 * key or the file itself. chooseRegistry records the key path and the fallback flag, and
 * readRegistryConfig later uses that flag to retry a miss under the path's first three components.
 */
#include "config.h"

#include "cookie.h"
#include "keyfile.h"
#include "registry.h"
#include "request.h"

#include <cctype>
#include <cstdio>
#include <optional>

// Value-initialised, so no source is chosen until the first getConfigValue call.
ConfigSource configSource;

namespace {

// True only when both strings end at the same index, so "KeyNameX" does not match "KeyName".
bool equalsIgnoreCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

void readFromConfigFile(const std::string& name, std::string& target, std::size_t width)
{
    // A result of 0 is taken as the file not opening. The target is then left unchanged and the
    // notice goes to standard output.
    if (readConfigFile(kConfigFile, name, target, width) == 0) {
        std::fputs("<H5>The file ", stdout);
        std::fputs(kConfigFile, stdout);
        std::fputs(" could not be opened</H5>\n", stdout);
    }
}

// The KeyNameID cookie picks a configuration for a browser. It counts only when it names a
// key that the store really has; anything else is treated as no cookie at all.
bool cookieKeyNameId(std::string& value)
{
    // Every rejecting check returns before value is assigned, so the caller's string stays as it
    // was.
    std::string v;
    if (getCookieValue("KeyNameID", v, 0) != 0) return false;
    // The name may be at most kKeyNameIdWidth - 1 characters, and it must pass isPlainKeyName
    // before it is joined into a registry path.
    if (v.size() > kKeyNameIdWidth - 1 || !isPlainKeyName(v)) return false;
    if (!registryKeyExists(std::string(kRegistryBaseKey) + "\\" + v)) return false;
    value = v;
    return true;
}

void chooseRegistry(std::string keyPath, bool fallback, const std::string& subKey)
{
    // The sub key is appended only in the fallback case, e.g. SOFTWARE\VOR\7 with TIME gives
    // SOFTWARE\VOR\7\TIME, so that a miss can retry under SOFTWARE\VOR\7. A KeyName path is used
    // as given.
    if (fallback && !subKey.empty()) keyPath += "\\" + subKey;
    configSource.registryChosen = true;
    configSource.keyPath = std::move(keyPath);
    configSource.fallbackToBase = fallback;
}

// SOFTWARE\VOR\7\TIME gives SOFTWARE\VOR\7.
std::string firstThreeComponents(const std::string& keyPath)
{
    // Trace for SOFTWARE\VOR\7\TIME: the first two finds step past the separators at 8 and 12, and
    // the third stops at 14, so substr(0, 14) keeps SOFTWARE\VOR\7. A path with fewer than three
    // separators comes back whole.
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        pos = keyPath.find('\\', pos);
        if (pos == std::string::npos) return keyPath;
        if (i < 2) ++pos;
    }
    return keyPath.substr(0, pos);
}

} // namespace

void resetConfigSource() { configSource = ConfigSource{}; }

int getCookieValue(const std::string& name, std::string& target, std::size_t size)
{
    // A size of 1 cuts a value to empty but still returns 0. On 3 and 4 the target is not touched.
    std::optional<std::string> value = findCookie(cgiEnv.httpCookie, name);
    if (!value) return 4;
    if (value->empty()) return 3;
    if (size > 0 && value->size() > size - 1) value->resize(size - 1);
    target = std::move(*value);
    return 0;
}

int readRegistryConfig(const std::string& name, std::string& target, std::size_t width)
{
    // A hit under the chosen path wins. Only with fallbackToBase set is the shorter path tried,
    // and its own result is returned.
    if (readRegistryString(configSource.keyPath, name, target, width)) return 1;
    if (!configSource.fallbackToBase) return 0;
    return readRegistryString(firstThreeComponents(configSource.keyPath), name, target, width);
}

void getConfigValue(const std::string& name, std::string& target, const std::string& subKey, std::size_t width)
{
    if (configSource.registryChosen) {
        readRegistryConfig(name, target, width);
        return;
    }
    std::string cookieId;
    // The cookie is checked on every lookup until a registry key is chosen, even after config.ini
    // has been chosen.
    if (cookieKeyNameId(cookieId)) {
        chooseRegistry(std::string(kRegistryBaseKey) + "\\" + cookieId, true, subKey);
        readRegistryConfig(name, target, width);
        return;
    }
    // KeyName and KeyNameID themselves always come from the file, which also ends the two
    // recursive calls below after one level.
    if (equalsIgnoreCase(name, "KeyName") || equalsIgnoreCase(name, "KeyNameID") || configSource.fileChosen) {
        readFromConfigFile(name, target, width);
        return;
    }
    std::string keyName, keyNameId;
    getConfigValue("KeyName", keyName, "", 0);
    getConfigValue("KeyNameID", keyNameId, "", 0);
    // KeyName wins over KeyNameID. A KeyName key gets no sub key and no fallback, while KeyNameID
    // is treated like the cookie.
    if (!keyName.empty()) {
        chooseRegistry("SOFTWARE\\" + keyName, false, subKey);
    } else if (!keyNameId.empty()) {
        chooseRegistry(std::string(kRegistryBaseKey) + "\\" + keyNameId, true, subKey);
    } else {
        // Neither selector is set, so the file serves this lookup and every later one that gets
        // past the cookie check.
        configSource.fileChosen = true;
        readFromConfigFile(name, target, width);
        return;
    }
    readRegistryConfig(name, target, width);
}

void getAppConfig(const std::string& name, std::string& target, std::size_t width)
{
    getConfigValue(name, target, kAppSubKey, width);
}
