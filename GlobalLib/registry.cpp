#include "registry.h"

#include "keyfile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef VOR_REGISTRY_DIR
#define VOR_REGISTRY_DIR "/etc/vor/registry"
#endif

std::string registryRoot()
{
    const char* over = std::getenv("VOR_REGISTRY_DIR");
    if (over && *over) return over;
    return VOR_REGISTRY_DIR;
}

bool isPlainKeyName(std::string_view name)
{
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

std::optional<std::string> registryFolder(std::string_view keyPath)
{
    std::string folder = registryRoot();
    std::size_t start = 0;
    while (true) {
        std::size_t sep = keyPath.find('\\', start);
        std::string_view part = keyPath.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
        if (!isPlainKeyName(part)) return std::nullopt;
        folder += '/';
        folder.append(part);
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    return folder;
}

bool registryKeyExists(std::string_view keyPath)
{
    std::optional<std::string> folder = registryFolder(keyPath);
    if (!folder) return false;
    std::error_code ec;
    return std::filesystem::is_directory(*folder, ec);
}

int readRegistryString(const std::string& subKey, const std::string& valueName, std::string& target,
                       std::size_t width)
{
    std::optional<std::string> folder = registryFolder(subKey);
    if (!folder) return 0;
    std::ifstream in(*folder + "/" + kRegistryValuesFile, std::ios::binary);
    if (!in) return 0;
    std::ostringstream buf;
    buf << in.rdbuf();
    // The store's files may have been written on Windows.
    std::string text;
    const std::string raw = buf.str();
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) text.push_back(raw[i]);
    std::string value;
    if (!readKeyFromText(text, valueName, value)) return 0;
    if (value.size() > kRegistryValueWidth - 1) return 0;
    if (width > 0 && value.size() > width - 1) value.resize(width - 1);
    target = value;
    return 1;
}
