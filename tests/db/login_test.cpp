// The user's language as a column name: only an installed code of letters.
#include "request/login.h"

#include "login_fixture.h"

namespace {

class LanguageColumn : public LoginServicesDb {};

} // namespace

TEST_F(LanguageColumn, InstalledLettersOnlyElseTheDefault)
{
    db_.exec("INSERT INTO VOR_Languages (LanguageID, SE, UK) VALUES ('S1', 'x', 'x'), ('se', 'x', 'x')"
             " ON CONFLICT DO NOTHING;");
    struct Case {
        const char* language;
        const char* fallback;
        const char* column;
    };
    const Case cases[] = {
        {"SE", "UK", "SE"},  {"UK", "SE", "UK"}, {"XX", "SE", "SE"}, {"S1", "UK", "UK"},
        {"se", "UK", "se"},  {"Se", "UK", "UK"}, {"", "SE", "SE"},   {"SE;", "UK", "UK"},
        {"XX", "YY", ""},    {"XX", "S1", ""},
    };
    for (const Case& c : cases) {
        currentUser.Language = c.language;
        defaultLanguage = c.fallback;
        EXPECT_EQ(userLanguageColumn(), c.column) << c.language << "/" << c.fallback;
    }
    db_.exec("DELETE FROM VOR_Languages WHERE LanguageID IN ('S1', 'se');");
}

TEST_F(LanguageColumn, IdentCarriesTheSuffixAndRefusesWithoutALanguage)
{
    currentUser.Language = "SE";
    EXPECT_EQ(userLanguageIdent("Phase_Description").sql(), "SEPhase_Description");
    EXPECT_EQ(userLanguageIdent().sql(), "SE");
    currentUser.Language = "XX";
    defaultLanguage = "XX";
    EXPECT_FALSE(userLanguageIdent().valid());
}

TEST_F(LanguageColumn, NothingIsRememberedWithoutAConnection)
{
    dbDisconnect();
    EXPECT_EQ(userLanguageColumn(), "");
    ASSERT_EQ(dbConnect(testsupport::TestDatabase::login(), testsupport::TestDatabase::password(), "VOR"), 0);
    EXPECT_EQ(userLanguageColumn(), "UK");
}
