#pragma once
// A data source name (the SERVER of config.ini) as a driver connection string. Opened by
// name (SQLConnect), a data source costs the driver manager and psqlodbc about a hundred
// reads of odbc.ini and of the account's ~/.odbc.ini, each with a look-up of the account,
// on every connection; opened by its attributes (SQLDriverConnect) it costs none. The
// attributes are read once per process: the warm parent reads them before it forks, so a
// request's process inherits them (docs/warm-path.md).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using DataSourceAttributes = std::vector<std::pair<std::string, std::string>>;

// What opens a data source as SQLConnect would open it.
struct DataSourceConnection {
    std::string connectionString;  // "DRIVER=name;Key=value;..." without the login
    // The client encoding that libpq sends in its start-up packet (through PGCLIENTENCODING,
    // which psqlodbc also reads as its own), for a PostgreSQL source whose ConnSettings
    // would only have set it: one round trip less per connection. Empty otherwise.
    std::string clientEncoding;
    // A PostgreSQL source's string without its server (Servername, Server), for a rehearsal
    // that reaches none; empty for other drivers.
    std::string withoutServer;
};

// The connection string for a data source with these attributes (odbc.ini's keys and
// values, in their order); nothing when the source must be opened by name: no Driver, a
// value a connection string cannot carry as it is (a semicolon, a brace), or settings of
// the driver manager itself (DM...). postgresDriver: the Driver is psqlodbc.
std::optional<DataSourceConnection> connectionFor(const DataSourceAttributes& attributes, bool postgresDriver);

// The library of a registered driver (its odbcinst.ini section's keys and values), named in
// a connection string in place of the driver's name: then neither the driver manager nor
// psqlodbc reads odbcinst.ini on each connect (fourteen reads). Nothing when the section
// holds a setting that either would read there, or no library path a string can carry.
std::optional<std::string> driverLibraryInPlaceOfName(const DataSourceAttributes& registration);

// The login added to a connection string; nothing when the user or password holds a
// character that the string cannot carry as it is (then the source is opened by name).
// An empty user or password is left out, as SQLConnect leaves the data source's own.
std::optional<std::string> withLogin(const std::string& connectionString, const std::string& user,
                                     const std::string& password);

// "X" when the settings are exactly one "SET client_encoding TO 'X'" (any case, blanks,
// quoted or not); nothing otherwise.
std::optional<std::string> loneClientEncoding(std::string_view connSettings);

// The data source's connection, read from the ODBC registration once per process; nothing
// when it is not registered or must be opened by name.
const std::optional<DataSourceConnection>& dataSourceConnection(const std::string& name);

// Reads every registered data source ahead (the warm parent, before it forks); returns how
// many can be opened by their attributes.
int readDataSourcesAhead();

// Goes through a connection of every PostgreSQL source once without reaching a server: the
// driver manager, psqlodbc and libpq are led through their connect to a socket folder that is
// empty, which fails at once. What they set up on their first connect (symbols bound, the
// character conversions, the driver's defaults) is then in place before the warm parent
// forks. Nothing is connected, nothing is held.
void rehearseConnections();
