// QZ_CatalogAdmin run as the web server runs it: articles created with their name in every
// language, changed without touching the names, named per language, deleted only while no
// material row uses them; changes by administrators alone; the search open to everybody.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <string>

using changerequests::databaseFingerprint;
using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kRefused = "The change was not saved: a value is not valid or the change is not allowed.";
const std::string kDatabaseFailed = "A database error occurred and the change was not saved.";
const std::string kInUse = "The article is used by material registrations and cannot be deleted.";
// What tells the pages apart.
const std::string kSearchPage = "id=\"ArticleRows\"";
const std::string kMainPage = "id=\"LanguagesLink\"";
const std::string kNewPage = "name=\"ArticleName\" size=\"40\" maxlength=\"150\"";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

FormFields newArticle(const std::string& name)
{
    return {{"Action", "saveArticle"}, {"ArtID", "0"},      {"ArticleName", name},  {"ArtNumber", "N'1"},
            {"ArtGroup", "G'"},        {"Account_Code", " 3051 "}, {"Unit", "p'c"}, {"Art_Price", "12,5"},
            {"DelivID", "1"},          {"SalaryType", "0"}};
}

class CatalogAdmin : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string post(const std::string& user, const FormFields& fields)
    {
        const CgiResult r = env_.post("QZ_CatalogAdmin", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }
    std::string get(const std::string& user, const std::string& query)
    {
        const CgiResult r = env_.get("QZ_CatalogAdmin", query, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }
    std::string article(int id, const std::string& columns)
    {
        return db_.query("SELECT " + columns + " FROM QZ_ArticlesAndServices WHERE ArtID = " + std::to_string(id));
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(CatalogAdmin, TheFirstArticleIsOneNamedInEveryLanguageWithApostrophesOnce)
{
    db_.exec("DELETE FROM QZ_ArticlesAndServices WHERE ArtID > 0");
    const std::string page = post("admin", newArticle("O'Brien's tape"));
    EXPECT_TRUE(contains(page, kMainPage)) << page;
    EXPECT_EQ(article(1, "SE, UK, ArtNumber, ArtGroup, Account_Code, Unit, Art_Price, DelivID"),
              "O'Brien's tape|O'Brien's tape|N'1|G'|3051|p'c|12.5|1");
    EXPECT_TRUE(contains(page, "O&#39;Brien&#39;s tape")) << page;
    EXPECT_TRUE(contains(page, "value=\"N&#39;1\"")) << page;
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(CatalogAdmin, AChangeKeepsTheNamesWhichOnlyTheLanguageFormChanges)
{
    FormFields change = newArticle("Renamed");
    change[1] = {"ArtID", "1"};
    post("admin", change);
    EXPECT_EQ(article(1, "UK, ArtGroup"), "Network cable|G'");

    post("admin", {{"Action", "updateLanguages"}, {"ArtID", "1"}, {"LanguageID", "SE"}, {"ArticleName#SE", "Kabel'n"},
                   {"ArticleName#UK", "not posted as a language"}});
    EXPECT_EQ(article(1, "SE, UK"), "Kabel'n|Network cable");

    // A language code that is no language, or no plain name, names no column.
    const std::string before = databaseFingerprint(db_);
    for (const char* code : {"ArtGroup", "UK=UK,SE", "XX"})
        post("admin", {{"Action", "updateLanguages"}, {"ArtID", "1"}, {"LanguageID", code},
                       {std::string("ArticleName#") + code, "hostile"}});
    EXPECT_EQ(databaseFingerprint(db_), before);
    EXPECT_EQ(env_.sqlLog(), "");
}

// An article's account is one the accounting export can write (digits only, or none: its lines
// then take the country group's), and its price one that a line can carry; anything else
// changes nothing and says what.
TEST_F(CatalogAdmin, AnAccountOrPriceTheInvoicesCannotCarryIsRefused)
{
    const std::string badAccount = "The account is not valid: an account is digits only";
    const std::string badPrice = "The price is not valid";
    const struct {
        const char* field;
        const char* typed;
        const std::string& message;
    } cases[] = {
        {"Account_Code", "30A1", badAccount},
        {"Account_Code", "3041 A", badAccount},
        {"Art_Price", "1e3", badPrice},
        {"Art_Price", "1 000 000 000,01", badPrice},
    };
    for (const auto& c : cases) {
        for (const char* artId : {"0", "1"}) {
            FormFields fields = newArticle("Changed");
            fields[1] = {"ArtID", artId};
            for (auto& [name, value] : fields)
                if (name == c.field) value = c.typed;
            const std::string before = databaseFingerprint(db_);
            const std::string page = post("admin", fields);
            EXPECT_TRUE(contains(page, c.message)) << c.typed << " " << artId << page;
            EXPECT_EQ(databaseFingerprint(db_), before) << c.typed << " " << artId;
        }
    }
    // No account of its own is one an article may have.
    FormFields none = newArticle("No account");
    for (auto& [name, value] : none)
        if (name == "Account_Code") value = " ";
    post("admin", none);
    EXPECT_EQ(db_.query("SELECT '[' || Account_Code || ']' FROM QZ_ArticlesAndServices WHERE UK = 'No account'"), "[]");
}

TEST_F(CatalogAdmin, DeleteGuards)
{
    struct Case {
        const char* name;
        const char* fixture;
        const char* artId;
        const std::string& message;  // empty: deleted
        const char* remaining;       // articles left
    };
    const std::string deleted;
    const Case cases[] = {
        {"in use", "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity,"
                   " Unit, Price, ArtID, RegDate, InvoiceStatus, Cost) VALUES (1, 1, 1, 1, 'member', 1, 'Cable', 1,"
                   " 'm', 25, 1, '2025-03-03', 0, 12)",
         "1", kInUse, "0,1,2"},
        {"unused", "", "1", deleted, "0,2"},
        {"article 0", "", "0", kRefused, "0,1,2"},
        {"not there", "", "7", kRefused, "0,1,2"},
        {"count fails", "ALTER TABLE TIME_Extra RENAME COLUMN ArtID TO OtherID", "1", kDatabaseFailed, "0,1,2"},
    };
    for (const Case& c : cases) {
        TestDatabase db;
        ProgramEnv env(db);
        if (*c.fixture) db.exec(c.fixture);
        const std::string page =
            cgiBody(env.post("QZ_CatalogAdmin", {{"Action", "deleteArticle"}, {"ArtID", c.artId}}, env.signIn("admin")).out);
        EXPECT_EQ(db.query("SELECT string_agg(ArtID::text, ',' ORDER BY ArtID) FROM QZ_ArticlesAndServices"), c.remaining)
            << c.name;
        if (c.message.empty()) EXPECT_TRUE(contains(page, kSearchPage)) << c.name;
        else EXPECT_TRUE(contains(page, c.message)) << c.name << page;
    }
}

TEST_F(CatalogAdmin, OnlyAnAdministratorChangesOthersGetTheSearchPage)
{
    const FormFields changes[] = {
        newArticle("New"),
        {{"Action", "saveArticle"}, {"ArtID", "1"}, {"ArtGroup", "X"}},
        {{"Action", "deleteArticle"}, {"ArtID", "1"}},
        {{"Action", "updateLanguages"}, {"ArtID", "1"}, {"LanguageID", "UK"}, {"ArticleName#UK", "X"}},
    };
    for (const char* user : {"leader", "member"}) {
        for (const FormFields& change : changes) {
            const std::string before = databaseFingerprint(db_);
            const std::string page = post(user, change);
            EXPECT_EQ(databaseFingerprint(db_), before) << user << " " << change[0].second;
            EXPECT_TRUE(contains(page, kRefused)) << user << " " << change[0].second;
            EXPECT_TRUE(contains(page, kSearchPage)) << user << " " << change[0].second;
        }
        for (const char* query : {"ArtID=1", "ArtID=0", "Action=loadLanguages&ArtID=1"})
            EXPECT_TRUE(contains(get(user, query), kSearchPage)) << user << " " << query;
        EXPECT_FALSE(contains(get(user, "Action=loadTop"), "type=\"submit\" value=\"New article\"")) << user;
    }
    EXPECT_TRUE(contains(get("admin", "ArtID=1"), kMainPage));
    EXPECT_TRUE(contains(get("admin", "ArtID=0"), kNewPage));
    EXPECT_TRUE(contains(get("admin", "Action=loadTop"), "<input type=\"submit\" value=\"New article\">"));
}

TEST_F(CatalogAdmin, SalaryTypeZeroPrintsNothingAndOnlyASalaryArticleIsChecked)
{
    const std::string cable = get("admin", "ArtID=1");
    EXPECT_TRUE(contains(cable, "name=\"SalaryType\" size=\"6\" value=\"\"")) << cable;
    EXPECT_TRUE(contains(cable, "name=\"OnSalary\" value=\"1\">")) << cable;
    const std::string mileage = get("admin", "ArtID=2");
    EXPECT_TRUE(contains(mileage, "name=\"SalaryType\" size=\"6\" value=\"711\"")) << mileage;
    EXPECT_TRUE(contains(mileage, "name=\"OnSalary\" value=\"1\" checked>")) << mileage;
}

TEST_F(CatalogAdmin, TheSearchListsArticlesWithTheirSupplierLinkedForAnAdministrator)
{
    db_.exec("INSERT INTO QZ_ArticlesAndServices (ArtID, SE, UK, DelivID) VALUES (3, 'Kabelkanal', 'Cable duct', 9)");
    const std::string admin = get("admin", "Action=doSearch&SearchVar=cab&FrameSet=SA");
    EXPECT_TRUE(contains(admin, "<tr class=\"row1\"><td>1</td><td><a href=\"QZ_CatalogAdmin.exe?FrameSet=SA&Action="
                                "GetArticle&ArtID=1\">Network cable</a></td><td>MAT</td><td>m</td><td class=\"amount\">"
                                "25.00</td><td>Kontorsleverant\xF6ren AB</td></tr>"))
        << admin;
    // Without a supplier row the article is not listed; the search word keeps its wildcards.
    EXPECT_FALSE(contains(admin, "Cable duct"));
    EXPECT_FALSE(contains(admin, "Mileage"));
    const std::string member = get("member", "Action=doSearch&SearchVar=M_leage");
    EXPECT_TRUE(contains(member, "<td>Mileage allowance</td>")) << member;
}

} // namespace
