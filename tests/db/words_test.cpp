// The page texts read from VOR_MultiLingua in the signed-in user's language.
#include "request/words.h"

#include "login_fixture.h"

namespace {

class PageTextsDb : public LoginServicesDb {
protected:
    void SetUp() override
    {
        LoginServicesDb::SetUp();
        if (IsSkipped()) return;
        // The month and day keys are put back as they were after the test.
        db_.exec("DROP TABLE IF EXISTS words_test_saved;"
                 "CREATE TABLE words_test_saved AS SELECT * FROM VOR_MultiLingua"
                 " WHERE Program IN ('Time_Months', 'QZ_Months', 'Time_Days');"
                 "DELETE FROM VOR_MultiLingua WHERE Program IN ('T_Words', 'Time_Months', 'QZ_Months', 'Time_Days');"
                 "INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES"
                 " ('T_Words', 5, 'Fem', 'Five'), ('T_Words', 1, 'Ett', 'One'), ('T_Words', 3, 'Tre', NULL),"
                 " ('T_Other', 2, 'Tv\xE5', 'Two');"
                 "INSERT INTO VOR_MultiLingua (Program, ID, SE, UK)"
                 " SELECT 'Time_Months', m, 'tm' || m, 'Month' || m FROM generate_series(1, 12) m;"
                 "INSERT INTO VOR_MultiLingua (Program, ID, SE, UK)"
                 " SELECT 'QZ_Months', 100 + m, 'qm' || m, 'QMonth' || m FROM generate_series(1, 12) m;"
                 "INSERT INTO VOR_MultiLingua (Program, ID, SE, UK)"
                 " SELECT 'Time_Days', d, 'dag' || d, 'Day' || d FROM generate_series(1, 7) d;");
    }

    void TearDown() override
    {
        freeWords(words);
        if (testsupport::TestDatabase::available())
            db_.exec("DELETE FROM VOR_MultiLingua"
                     " WHERE Program IN ('T_Words', 'T_Other', 'Time_Months', 'QZ_Months', 'Time_Days');"
                     "INSERT INTO VOR_MultiLingua SELECT * FROM words_test_saved;"
                     "DROP TABLE words_test_saved;");
        LoginServicesDb::TearDown();
    }

    static std::string listed(const WordList& list)
    {
        std::string out;
        for (const WordEntry& w : list) out += std::to_string(w.ID) + "=" + w.text + ";";
        return out;
    }
};

} // namespace

TEST_F(PageTextsDb, OwnTextsInTheUsersLanguageOrderedById)
{
    StringPage page;
    EXPECT_EQ(listed(getWords("T_Words", 0, page)), "1=One;3=;5=Five;");
    currentUser.Language = "SE";
    EXPECT_EQ(listed(getWords("T_Words", 0, page)), "1=Ett;3=Tre;5=Fem;");
    EXPECT_EQ(page.text, "");
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(PageTextsDb, SharedTextsJoinTheProgramsTexts)
{
    currentUser.Language = "SE";
    words = getWords("T_Words", 1);
    EXPECT_EQ(getWord(1), "Ett");
    EXPECT_EQ(getWord(40014), "Anv\xE4ndare");
    EXPECT_EQ(getWord(2), "");
    EXPECT_EQ(words.back().ID, 40027u);
}

TEST_F(PageTextsDb, LanguageNotInstalledFallsBackToTheDefault)
{
    for (const char* language : {"XX", "uk'", "U_K", ""}) {
        currentUser.Language = language;
        EXPECT_EQ(listed(getWords("T_Words", 0)), "1=One;3=;5=Five;") << language;
    }
}

TEST_F(PageTextsDb, NoUsableLanguageLogsTheStatementAndShowsNoTexts)
{
    currentUser.Language = "XX";
    defaultLanguage = "YY";
    StringPage page;
    EXPECT_TRUE(getWords("T_Words", 1, page).empty());
    EXPECT_EQ(page.text, "Error in getWords()");
    EXPECT_NE(sqlLog().find("words.cpp  line:"), std::string::npos) << sqlLog();
}

TEST_F(PageTextsDb, KeyIsQuoted)
{
    StringPage page;
    EXPECT_TRUE(getWords("T_Words' OR Program <> '", 0, page).empty());
    EXPECT_EQ(page.text, "");
}

TEST_F(PageTextsDb, MonthAndDayHelpers)
{
    StringPage options;
    printMonthOptions(0, 3, options);
    std::string expectedOptions;
    for (int m = 1; m <= 12; ++m)
        expectedOptions += "<option value='" + std::to_string(m) + "'" + (m == 3 ? " selected" : "") + ">Month" +
                           std::to_string(m) + "</option>\n";
    EXPECT_EQ(options.text, expectedOptions);

    StringPage script;
    printMonthNameScript(1, script);
    std::string expectedScript;
    for (int i = 0; i < 12; ++i)
        expectedScript += "monthName[" + std::to_string(i) + "] = \"QMonth" + std::to_string(i + 1) + "\";\n";
    EXPECT_EQ(script.text, expectedScript);

    StringPage days;
    currentUser.Language = "SE";
    db_.exec("UPDATE VOR_MultiLingua SET SE = 'dag7\"<!--' WHERE Program = 'Time_Days' AND SE = 'dag7';");
    printDayNameScript(days);
    std::string expected;
    for (int d = 0; d < 6; ++d) expected += "dayName[" + std::to_string(d) + "] = \"dag" + std::to_string(d + 1) + "\"\n";
    expected += "dayName[6] = \"dag7\\\"\\x3C!--\"\n";
    EXPECT_EQ(days.text, expected);
}

TEST_F(PageTextsDb, OtherKeysComeInTheirOwnListsFromOneStatement)
{
    // A day name longer than the day list reads, and a day with an ID the page's key has too.
    db_.exec("UPDATE VOR_MultiLingua SET UK = 'A day name of thirty chars' WHERE Program = 'Time_Days' AND ID = 5;"
             "INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES ('Time_Days', 40014, 'x', 'Not shared');");
    static constexpr std::string_view kKeys[] = {"Time_Days", "Time_Months"};
    WordList pageWords;
    std::vector<WordList> others;
    StringPage page;
    ASSERT_TRUE(getWordsWith("T_Words", 1, kKeys, pageWords, others, page));
    EXPECT_EQ(page.text, "");
    EXPECT_EQ(listed(pageWords), listed(getWords("T_Words", 1)));
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(listed(others[0]), "1=Day1;2=Day2;3=Day3;4=Day4;5=A day name of thirty chars;6=Day6;7=Day7;40014=Not shared;");
    EXPECT_EQ(others[1].size(), 12u);
    EXPECT_EQ(others[1].front().text, "Month1");

    // The day names print as the day statement of their own prints them, cut alike.
    StringPage folded;
    StringPage own;
    printDayNameScriptFrom(others[0], folded);
    printDayNameScript(own);
    EXPECT_EQ(folded.text, own.text);
    EXPECT_NE(own.text.find("\"A day name of thirty cha\""), std::string::npos) << own.text;
}

TEST_F(PageTextsDb, OtherKeysWithAFailedStatement)
{
    currentUser.Language = "XX";
    defaultLanguage = "YY";
    static constexpr std::string_view kKeys[] = {"Time_Days"};
    WordList pageWords{{1, "stale"}};
    std::vector<WordList> others;
    StringPage page;
    EXPECT_FALSE(getWordsWith("T_Words", 1, kKeys, pageWords, others, page));
    EXPECT_EQ(page.text, "Error in getWords()");
    EXPECT_TRUE(pageWords.empty());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_TRUE(others[0].empty());
    EXPECT_NE(sqlLog().find("words.cpp  line:"), std::string::npos) << sqlLog();
}
