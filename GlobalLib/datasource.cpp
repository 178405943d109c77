/*
 * Turns ODBC data source registrations into driver connection strings and caches them per process.
 * readDataSource reads a source's odbc.ini section and resolves a registered driver name through
 * odbcinst.ini. It then passes the attributes to connectionFor, which either builds the strings or
 * refuses, leaving the caller to open the source by name. dataSourceConnection memoises each
 * result, refusals included, in a static map. readDataSourcesAhead fills that map for every listed
 * data source, and rehearseConnections walks only the PostgreSQL entries already in it, so it must
 * follow the reading.
 */
#include "datasource.h"

#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include <stdlib.h>
#include <unistd.h>

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A value that a connection string carries as it is: psqlodbc takes braces off some
// attributes only, so none is braced, and a value that would need them is not carried.
bool plainValue(std::string_view value)
{
    return value.find_first_of(";{}") == std::string_view::npos;
}

// Skips blanks, then takes the word `word` (any case); false when it is not there.
bool takeWord(std::string_view& s, std::string_view word)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    if (s.size() < word.size() || !equalsIgnoringCase(s.substr(0, word.size()), word)) return false;
    s.remove_prefix(word.size());
    return true;
}

// One odbc.ini value of a section ("" when missing).
std::string profileValue(const char* section, const char* key, const char* file)
{
    // A value longer than 1023 characters comes back cut to the buffer.
    char value[1024] = "";
    SQLGetPrivateProfileString(section, key, "", value, sizeof(value), file);
    return value;
}

// Every key of a section with its value, in their order; nothing when the section is
// missing or too long to list.
std::optional<DataSourceAttributes> sectionOf(const std::string& section, const char* file)
{
    // Every key of the section, each ended by a null byte.
    char keys[4096] = "";
    // With a null key name the call lists every key as null-terminated strings. An empty or
    // missing section, or a list that fills the buffer to within one byte and may be cut, is
    // refused.
    const int length = SQLGetPrivateProfileString(section.c_str(), nullptr, "", keys, sizeof(keys), file);
    if (length <= 0 || length >= static_cast<int>(sizeof(keys)) - 1) return std::nullopt;
    DataSourceAttributes attributes;
    // The loop stops at an empty string as well as at length, so the double null that ends the
    // list ends it too.
    for (const char* key = keys; key < keys + length && *key; key += std::strlen(key) + 1)
        attributes.emplace_back(key, profileValue(section.c_str(), key, file));
    return attributes;
}

std::optional<DataSourceConnection> readDataSource(const std::string& name)
{
    std::optional<DataSourceAttributes> section = sectionOf(name, "odbc.ini");
    if (!section) return std::nullopt;
    DataSourceAttributes& attributes = *section;
    std::string driver;
    // When Driver appears more than once, the last value wins.
    for (const auto& [key, value] : attributes)
        if (equalsIgnoringCase(key, "Driver")) driver = value;
    // The Driver names a registered driver, or is the library's path itself.
    std::string library = driver;
    // A value with '/' is taken as the library path itself. Otherwise it names an odbcinst.ini
    // section, whose Driver key gives the library used for the psqlodbc test below.
    if (driver.find('/') == std::string::npos) {
        library = profileValue(driver.c_str(), "Driver", "odbcinst.ini");
        const std::optional<DataSourceAttributes> registration = sectionOf(driver, "odbcinst.ini");
        // The driver name in the attributes is replaced by the library path only when the
        // registration holds nothing but descriptive keys. Otherwise the name stays and
        // odbcinst.ini is read on each connect.
        if (const std::optional<std::string> path =
                registration ? driverLibraryInPlaceOfName(*registration) : std::nullopt)
            for (auto& [key, value] : attributes)
                if (equalsIgnoringCase(key, "Driver")) value = *path;
    }
    // library is empty when odbcinst.ini has no Driver key for the name, and the source is then
    // built as a non-PostgreSQL one.
    return connectionFor(attributes, library.find("psqlodbc") != std::string::npos);
}

}  // namespace

std::optional<std::string> loneClientEncoding(std::string_view s)
{
    // Trace for "set CLIENT_ENCODING to 'UTF8';": the three words match in any case, the trailing
    // ';' and the quotes are stripped, and UTF8 passes the name test. A second statement fails,
    // because a blank or a quote stays inside.
    if (!takeWord(s, "SET") || !takeWord(s, "client_encoding") || !takeWord(s, "TO")) return std::nullopt;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == ';')) s.remove_suffix(1);
    // Quotes are removed only when they stand at both ends. A lone quote character stays and then
    // fails the name test.
    if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') s = s.substr(1, s.size() - 2);
    const bool name = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
    if (!name) return std::nullopt;
    return std::string(s);
}

std::optional<DataSourceConnection> connectionFor(const DataSourceAttributes& attributes, bool postgresDriver)
{
    DataSourceConnection c;
    std::string driver;
    std::string rest;
    std::string restWithoutServer;
    for (const auto& [key, value] : attributes) {
        // Any key or value holding ';', '{' or '}', or any key holding '=', cannot be written as
        // Key=value; and sends the whole source back to opening by name.
        if (key.empty() || !plainValue(key) || key.find('=') != std::string::npos || !plainValue(value))
            return std::nullopt;
        if (key.size() >= 2 && equalsIgnoringCase(key.substr(0, 2), "DM")) return std::nullopt;
        if (equalsIgnoringCase(key, "Driver")) {
            driver = value;
            continue;
        }
        // Description and DSN are left out of the string.
        if (equalsIgnoringCase(key, "Description") || equalsIgnoringCase(key, "DSN")) continue;
        if (postgresDriver && equalsIgnoringCase(key, "ConnSettings")) {
            // ConnSettings is lifted out only when it is a lone client encoding. Any other
            // ConnSettings stays in the string as an ordinary attribute.
            if (std::optional<std::string> encoding = loneClientEncoding(value)) {
                c.clientEncoding = *encoding;
                continue;
            }
        }
        const std::string attribute = key + "=" + value + ";";
        rest += attribute;
        // withoutServer holds the same attributes without Servername and Server, so that the
        // rehearsal can append its own Servername.
        if (!equalsIgnoringCase(key, "Servername") && !equalsIgnoringCase(key, "Server")) restWithoutServer += attribute;
    }
    // Keys keep their odbc.ini order with DRIVER moved to the front, e.g. Database=d,
    // Driver=/lib/x.so, Servername=h gives DRIVER=/lib/x.so;Database=d;Servername=h;.
    if (driver.empty()) return std::nullopt;
    c.connectionString = "DRIVER=" + driver + ";" + rest;
    if (postgresDriver) c.withoutServer = "DRIVER=" + driver + ";" + restWithoutServer;
    return c;
}

std::optional<std::string> driverLibraryInPlaceOfName(const DataSourceAttributes& registration)
{
    // What only describes or installs the driver; anything else (a default of the driver's
    // settings, a setting of the driver manager) is read from the section on each connect.
    static constexpr std::string_view kDescriptive[] = {"Description", "Driver", "Setup", "UsageCount"};
    std::string library;
    for (const auto& [key, value] : registration) {
        // Any key outside the four descriptive ones refuses the substitution, since those settings
        // would otherwise no longer be read from odbcinst.ini.
        if (std::none_of(std::begin(kDescriptive), std::end(kDescriptive),
                         [&](std::string_view k) { return equalsIgnoringCase(key, k); }))
            return std::nullopt;
        if (equalsIgnoringCase(key, "Driver")) library = value;
    }
    // The library must be an absolute path that a connection string can carry unbraced.
    if (library.empty() || library.front() != '/' || !plainValue(library)) return std::nullopt;
    return library;
}

std::optional<std::string> withLogin(const std::string& connectionString, const std::string& user,
                                     const std::string& password)
{
    if (!plainValue(user) || !plainValue(password)) return std::nullopt;
    std::string s = connectionString;
    // UID and PWD come after the data source's own attributes.
    if (!user.empty()) s += "UID=" + user + ";";
    if (!password.empty()) s += "PWD=" + password + ";";
    return s;
}

namespace {

std::map<std::string, std::optional<DataSourceConnection>>& sourcesRead()
{
    // Refusals are kept as nullopt as well, so every source is read at most once per process.
    // References handed out stay valid as std::map grows.
    static std::map<std::string, std::optional<DataSourceConnection>> read;
    return read;
}

// One connect that fails at the empty socket folder `folder`.
void rehearseConnection(SQLHENV env, const std::string& withoutServer, const std::string& folder)
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) return;
    // A login timeout of one second bounds the attempt.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(1)), 0);
    // A Servername that is a folder path makes libpq look for a socket in that folder, so the
    // connect fails without any network traffic.
    std::string connection = withoutServer + "Servername=" + folder + ";";
    if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connection.data()), SQL_NTS, nullptr,
                                       0, nullptr, SQL_DRIVER_NOPROMPT)))
        SQLDisconnect(dbc);  // a folder with no socket in it cannot connect; should it, nothing is kept
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

}  // namespace

const std::optional<DataSourceConnection>& dataSourceConnection(const std::string& name)
{
    auto& read = sourcesRead();
    const auto found = read.find(name);
    if (found != read.end()) return found->second;
    return read.emplace(name, readDataSource(name)).first->second;
}

void rehearseConnections()
{
    // mkdtemp rewrites the XXXXXX in place, so the array must be writable. If it fails, nothing is
    // rehearsed.
    char folder[] = "/tmp/vor-rehearsal.XXXXXX";
    if (!mkdtemp(folder)) return;
    SQLHENV env = SQL_NULL_HENV;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_OV_ODBC3)),
                      0);
        for (const auto& [name, source] : sourcesRead())
            if (source && !source->withoutServer.empty()) rehearseConnection(env, source->withoutServer, folder);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    // The folder is removed whether or not an environment could be allocated.
    rmdir(folder);
}

int readDataSourcesAhead()
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return 0;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_OV_ODBC3)), 0);
    std::vector<std::string> names;
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[256];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof(name), &nameLength, description,
                                        sizeof(description), &descriptionLength))) {
        // The first call uses SQL_FETCH_FIRST and every later one SQL_FETCH_NEXT. The loop ends at
        // SQL_NO_DATA or at any failure.
        direction = SQL_FETCH_NEXT;
        names.emplace_back(reinterpret_cast<const char*>(name));
    }
    // The listing handle is freed before any section is read, because the installer's profile
    // functions need no handle.
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    int ready = 0;
    for (const std::string& n : names)
        if (dataSourceConnection(n)) ++ready;
    return ready;
}
