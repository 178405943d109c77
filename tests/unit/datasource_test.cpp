// A data source's attributes as the connection string that opens it, and the cases that must
// still be opened by name.
#include "datasource.h"

#include <gtest/gtest.h>

namespace {

const DataSourceAttributes kPostgres = {
    {"Driver", "VOR_PostgreSQL"},
    {"Description", "the time database"},
    {"Servername", "/run/vor/pooler/sock"},
    {"Port", "6432"},
    {"Database", "vor"},
    {"ConnSettings", "SET client_encoding TO 'WIN1252'"},
    {"UseServerSidePrepare", "0"},
};

TEST(DataSource, AttributesBecomeTheConnectionStringWithTheEncodingInTheStartUp)
{
    const std::optional<DataSourceConnection> c = connectionFor(kPostgres, true);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->connectionString,
              "DRIVER=VOR_PostgreSQL;Servername=/run/vor/pooler/sock;Port=6432;Database=vor;UseServerSidePrepare=0;");
    EXPECT_EQ(c->clientEncoding, "WIN1252");
    // The warm parent's rehearsal names a server of its own.
    EXPECT_EQ(c->withoutServer, "DRIVER=VOR_PostgreSQL;Port=6432;Database=vor;UseServerSidePrepare=0;");

    // Another driver, or settings that do more than choose the encoding: sent as they are.
    const std::optional<DataSourceConnection> other = connectionFor(kPostgres, false);
    ASSERT_TRUE(other);
    EXPECT_NE(other->connectionString.find("ConnSettings=SET client_encoding TO 'WIN1252';"), std::string::npos);
    EXPECT_EQ(other->clientEncoding, "");
    EXPECT_EQ(other->withoutServer, "");
    DataSourceAttributes more = kPostgres;
    more[5].second = "SET client_encoding TO 'WIN1252' ,search_path TO vor";
    const std::optional<DataSourceConnection> kept = connectionFor(more, true);
    ASSERT_TRUE(kept);
    EXPECT_NE(kept->connectionString.find("ConnSettings=SET client_encoding"), std::string::npos);
    EXPECT_EQ(kept->clientEncoding, "");
}

TEST(DataSource, SourcesAStringCannotCarryAreOpenedByName)
{
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"ConnSettings", "SET client_encoding TO 'WIN1252';SET search_path TO vor"},
        {"Pqopt", "{sslmode=require}"},
        {"Servername", "a}b"},
        {"DMConnAttr", "[1041]=\\0"},
    };
    for (const Case& c : cases) {
        DataSourceAttributes a = kPostgres;
        a.emplace_back(c.key, c.value);
        EXPECT_FALSE(connectionFor(a, true)) << c.key << "=" << c.value;
    }
    DataSourceAttributes noDriver(kPostgres.begin() + 1, kPostgres.end());
    EXPECT_FALSE(connectionFor(noDriver, true));
}

TEST(DataSource, ARegisteredDriverIsNamedByItsLibraryWhenItsSectionOnlyDescribesIt)
{
    const DataSourceAttributes plain = {
        {"Description", "PostgreSQL ANSI driver"},
        {"Driver", "/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so"},
        {"Setup", "/usr/lib/x86_64-linux-gnu/odbc/libodbcpsqlS.so"},
        {"UsageCount", "1"},
    };
    EXPECT_EQ(driverLibraryInPlaceOfName(plain), "/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so");

    // A driver default or a driver manager setting there is read on each connect: the name
    // stays. So it does without a library path a string can carry as it is.
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"UseDeclareFetch", "1"}, {"Fetch", "500"},         {"CPTimeout", "60"},
        {"Driver64", "/usr/lib/other.so"},                  {"DontDLClose", "1"},
        {"Driver", "psqlodbca.so"},                         {"Driver", "/usr/lib/odbc/a;b.so"},
        {"Driver", ""},
    };
    for (const Case& c : cases) {
        DataSourceAttributes a = plain;
        if (std::string_view(c.key) == "Driver") a[1].second = c.value;
        else a.emplace_back(c.key, c.value);
        EXPECT_FALSE(driverLibraryInPlaceOfName(a)) << c.key << "=" << c.value;
    }
}

TEST(DataSource, LoginIsAddedWhenGivenAndPlain)
{
    EXPECT_EQ(withLogin("DRIVER=x;", "vor", "s3cret"), "DRIVER=x;UID=vor;PWD=s3cret;");
    // Empty: the data source's own user and password stay, as with SQLConnect.
    EXPECT_EQ(withLogin("DRIVER=x;", "", ""), "DRIVER=x;");
    EXPECT_EQ(withLogin("DRIVER=x;", "vor", ""), "DRIVER=x;UID=vor;");
    for (const char* password : {"a;PWD=b", "{x}", "y}"})
        EXPECT_FALSE(withLogin("DRIVER=x;", "vor", password)) << password;
    EXPECT_FALSE(withLogin("DRIVER=x;", "v;or", "p"));
}

TEST(DataSource, LoneClientEncodingIsReadLikeTheDriverReadsIt)
{
    struct Case {
        const char* settings;
        const char* encoding;  // nullptr: not a lone client_encoding setting
    };
    const Case cases[] = {
        {"SET client_encoding TO 'WIN1252'", "WIN1252"},
        {"  set CLIENT_ENCODING to LATIN1 ;", "LATIN1"},
        {"SET client_encoding TO 'UTF8';", "UTF8"},
        {"SET client_encoding TO 'WIN1252'; SET search_path TO x", nullptr},
        {"SET client_encoding = 'WIN1252'", nullptr},
        {"SET client_encoding TO ''", nullptr},
        {"SET datestyle TO ISO", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> e = loneClientEncoding(c.settings);
        if (c.encoding) EXPECT_EQ(e.value_or("(none)"), c.encoding) << c.settings;
        else EXPECT_FALSE(e) << c.settings;
    }
}

}  // namespace
