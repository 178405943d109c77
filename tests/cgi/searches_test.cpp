// The search pages as a person meets them: a search word finds its text whatever the case of
// its letters, å, ä, ö and the code page's other letters as much as a to z; a search that finds
// nothing says so, and the list keeps the word in its search box.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::cgiBody;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

// Names in Windows-1252, as the pages print them.
constexpr const char* kFixture =
    "INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName) VALUES"
    " (40, '\xD6versyn f\xF6r G\xF6teborg', 'leader'), (41, 'Ombyggnad \xC5re', 'leader');"
    "INSERT INTO QZ_Customers (CustomerID, Company) VALUES (40, '\xD6resunds Bygg & M\xE5leri AB');"
    "INSERT INTO QZ_Deliverers (DelivID, DelivName) VALUES (40, 'M\xE5leri \xC9kstr\xF6m');"
    "INSERT INTO QZ_ArticlesAndServices (ArtID, SE, UK, DelivID) VALUES (40, 'T\xE4tlist', 'T\xE4tlist', 40);"
    "INSERT INTO VOR_Users (UserName, PassWord, User_FName, User_LName, Active_Status, CompID)"
    " VALUES ('oberg', 'x', '\xC5sa', '\xD6" "berg', 1, 1);"
    "INSERT INTO QZ_Users (UserName, User_Role, Active_Status) VALUES ('oberg', 3, 1);"
    "INSERT INTO TIME_Activity (ActivityID, State, SE, UK) VALUES (40, 1, '\xC9tude \xE0 part', '\xC9tude \xE0 part');";

struct SearchPage {
    const char* program;
    const char* query;         // the search, its word last
    const char* found;         // what a search for a word in other case letters finds
    const char* foldedWord;    // that word, percent-encoded Windows-1252
    bool boxes;                // the list's own search box shows the word again
};

constexpr SearchPage kPages[] = {
    {"Time_ProjectFinder", "Action=search&FrameSet=SA&SearchVar=", "\xD6versyn f\xF6r G\xF6teborg", "%F6VERSYN", true},
    {"Time_ProjectFinder", "Action=search&FrameSet=SA&SearchVar=", "Ombyggnad \xC5re", "%E5re", true},
    {"QZ_ClientRegistry", "Action=FreeSearch&FrameSet=SA&SearchVar=", "\xD6resunds Bygg &amp; M\xE5leri AB",
     "%F6resund", true},
    {"QZ_SupplierRegistry", "Action=FreeSearch&FrameSet=SA&SearchVar=", "M\xE5leri \xC9kstr\xF6m", "M%C5LERI%20%E9K",
     true},
    {"QZ_CatalogAdmin", "Action=doSearch&FrameSet=SA&SearchVar=", "T\xE4tlist", "T%C4TLIST", true},
    {"QZ_StaffRegistry", "Action=FreeSearch&FrameSet=SA&SearchText=", "\xD6" "berg, \xC5sa", "%F6berg", true},
    {"Time_TaskTypes", "ActivityID=-1&SearchVar=", "\xC9tude \xE0 part", "%E9TUDE%20%C0", false},
    {"Time_SheetE", "FrameSet=SA&SearchVar=", "\xC9tude \xE0 part", "%E9TUDE%20%C0", false},
};

class Searches : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        db_.exec(kFixture);
    }

    std::string search(const SearchPage& p, const std::string& word)
    {
        return cgiBody(env_.get(p.program, std::string(p.query) + word, env_.signIn("admin")).out);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(Searches, AWordFindsItsTextWhateverTheCaseOfItsLetters)
{
    for (const SearchPage& p : kPages) {
        const std::string page = search(p, p.foldedWord);
        EXPECT_NE(page.find(p.found), std::string::npos) << p.program << " " << p.foldedWord << "\n" << page;
        EXPECT_EQ(page.find("Nothing was found."), std::string::npos) << p.program;
    }
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(Searches, ASearchThatFindsNothingSaysSoAndKeepsTheWord)
{
    for (const SearchPage& p : kPages) {
        const std::string page = search(p, "%F6rk%E4n");
        EXPECT_NE(page.find("Nothing was found."), std::string::npos) << p.program << "\n" << page;
        if (p.boxes) {
            EXPECT_NE(page.find("value=\"\xF6rk\xE4n\""), std::string::npos) << p.program << "\n" << page;
        }
    }
}

} // namespace
