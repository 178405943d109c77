// QZ_HolidayPlan run as the web server runs it: public holidays named in every language and
// copied to another year, and the week settings stored only as the week rules know them.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kRefused = "The change was not saved: a value is not valid or the change is not allowed.";
const std::string kAccess =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";
const std::string kNotSaved = "The holiday was not saved: its date is not valid.";
const std::string kNotCopied = "A holiday was not copied: its day does not exist in that year.";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class HolidayPlan : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string post(const FormFields& fields)
    {
        CgiResult r = env_.post("QZ_HolidayPlan", fields, env_.signIn("admin"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    std::string holidays(const std::string& year)
    {
        return db_.query("SELECT coalesce(string_agg(HolidayDate || ':' || IsHalfHoliday || ':' || SE || '/' || UK, ','"
                         " ORDER BY HolidayDate), '') FROM QZ_Holidays WHERE EXTRACT(YEAR FROM HolidayDate) = " + year);
    }

    std::string settings()
    {
        return db_.query("SELECT string_agg(SettingValue, '/' ORDER BY SettingName) FROM QZ_Settings"
                         " WHERE SettingName IN ('FirstWeekDay', 'MinimalDaysInWeek1')");
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(HolidayPlan, WeekSettingsAreStoredOnlyWithinTheWeekRules)
{
    struct Case {
        const char* firstWeekDay;
        const char* minimalDays;
        const char* stored;  // FirstWeekDay/MinimalDaysInWeek1
        bool refused;
    };
    const Case cases[] = {
        {"0", "1", "0/1", false}, {"7", "4", "0/1", true}, {"-1", "4", "0/1", true},
        {"6", "0", "0/1", true},  {"6", "8", "0/1", true}, {"6", "7", "6/7", false},
    };
    for (const Case& c : cases) {
        const std::string page =
            post({{"Action", "saveWeekSettings"}, {"FirstWeekDay", c.firstWeekDay}, {"MinimalDaysInWeek1", c.minimalDays}});
        EXPECT_EQ(settings(), c.stored) << c.firstWeekDay << " " << c.minimalDays;
        EXPECT_EQ(contains(page, kRefused), c.refused) << c.firstWeekDay << " " << c.minimalDays;
        // The page shows what is stored.
        EXPECT_TRUE(contains(page, std::string("<option value=\"") + c.stored[0] + "\" selected>")) << page;
    }
}

TEST_F(HolidayPlan, ANewHolidayIsNamedInEveryLanguage)
{
    db_.exec("DELETE FROM QZ_Holidays");
    const std::string page = post({{"Action", "saveHoliday"}, {"HolidayID", "0"}, {"HolyDate", "2031-06-06"},
                                   {"IsHalf", "1"}, {"HolyName#UK", "National Day"}});
    EXPECT_EQ(holidays("2031"), "2031-06-06:1:National Day/National Day");
    EXPECT_EQ(db_.query("SELECT HolidayID FROM QZ_Holidays"), "1");
    EXPECT_TRUE(contains(page, "name=\"HolidayID\" value=\"1\"")) << page;

    post({{"Action", "saveHoliday"}, {"HolidayID", "1"}, {"HolyDate", "2031-06-07"}, {"IsHalf", "0"},
          {"HolyName#SE", "Nationaldagen"}, {"LanguageID", "SE"}, {"HolyName#UK", "National Day"}, {"LanguageID", "UK"}});
    EXPECT_EQ(holidays("2031"), "2031-06-07:0:Nationaldagen/National Day");

    // A malformed date changes nothing.
    for (const char* bad : {"2031-02-29", "2031-6-7", "7 June"}) {
        EXPECT_TRUE(contains(post({{"Action", "saveHoliday"}, {"HolidayID", "1"}, {"HolyDate", bad}}), kNotSaved)) << bad;
        EXPECT_TRUE(contains(post({{"Action", "saveHoliday"}, {"HolidayID", "0"}, {"HolyDate", bad},
                                   {"HolyName#UK", "Bad"}}), kNotSaved)) << bad;
    }
    EXPECT_EQ(holidays("2031"), "2031-06-07:0:Nationaldagen/National Day");
}

// A refused save shows the names and the date as typed; a save that went through says so
// and has the list beside it show the holiday's year anew.
TEST_F(HolidayPlan, TypedNamesStayAndEveryNameIsRequired)
{
    db_.exec("DELETE FROM QZ_Holidays");
    const FormFields names = {{"HolyName#SE", "Nationaldagen"}, {"LanguageID", "SE"},
                              {"HolyName#UK", "National <Day>"}, {"LanguageID", "UK"}};
    auto save = [&](const std::string& id, const std::string& day, FormFields more) {
        FormFields f = {{"Action", "saveHoliday"}, {"HolidayID", id}, {"HolyDate", day}};
        f.insert(f.end(), more.begin(), more.end());
        return post(f);
    };
    std::string page = save("0", "2031-02-30", names);
    EXPECT_TRUE(contains(page, kNotSaved)) << page;
    EXPECT_TRUE(contains(page, "name=\"HolyName#SE\" value=\"Nationaldagen\"")) << page;
    EXPECT_TRUE(contains(page, "name=\"HolyName#UK\" value=\"National &lt;Day&gt;\"")) << page;
    EXPECT_TRUE(contains(page, "value=\"2031-02-30\"")) << page;

    const FormFields blanks[] = {
        {{"HolyName#SE", "Nationaldagen"}, {"LanguageID", "SE"}, {"HolyName#UK", " "}, {"LanguageID", "UK"}},
        {{"HolyName#UK", ""}},
    };
    for (const FormFields& blank : blanks) {
        page = save("0", "2031-06-06", blank);
        EXPECT_TRUE(contains(page, "it needs a name in every language")) << page;
        EXPECT_TRUE(contains(page, "name=\"HolyName#SE\" value=\"" + std::string(blank.size() > 1 ? "Nationaldagen" : "")))
            << page;
    }
    EXPECT_EQ(holidays("2031"), "");

    page = save("0", "2031-06-06", names);
    EXPECT_EQ(holidays("2031"), "2031-06-06:0:Nationaldagen/National <Day>");
    EXPECT_TRUE(contains(page, "Saved.")) << page;
    EXPECT_TRUE(contains(page, "showHolidayList(2031);")) << page;

    // A stored holiday keeps its names when one of them is emptied.
    const std::string id = db_.query("SELECT HolidayID FROM QZ_Holidays");
    page = save(id, "2031-06-07", {{"HolyName#SE", ""}, {"LanguageID", "SE"}, {"HolyName#UK", "X"}, {"LanguageID", "UK"}});
    EXPECT_TRUE(contains(page, "it needs a name in every language")) << page;
    EXPECT_EQ(holidays("2031"), "2031-06-06:0:Nationaldagen/National <Day>");
}

TEST_F(HolidayPlan, CountryPresetsAreRowsThatSetTheWeekSettings)
{
    const std::string page = cgiBody(env_.get("QZ_HolidayPlan", "Action=loadCountries", env_.signIn("admin")).out);
    EXPECT_TRUE(contains(page, "<tr><td class=\"listLine1\" nowrap><a href=\"javascript:void(0)\" onClick=\"setSettings(1,4)\">"
                               "Sweden</a></td><td class=\"listLine1\">Monday</td><td class=\"listLine1\">4</td></tr>"))
        << page;
    EXPECT_TRUE(contains(page, "onClick=\"setSettings(0,1)\">USA</a></td>")) << page;
    EXPECT_TRUE(contains(page, "\">Sunday</td>")) << page;
    EXPECT_FALSE(contains(page, "countryArray"));
}

TEST_F(HolidayPlan, OpenedWithoutFieldsItShowsTheHolidays)
{
    const std::string page = cgiBody(env_.get("QZ_HolidayPlan", "", env_.signIn("admin")).out);
    EXPECT_TRUE(contains(page, "name=\"yearForm\"")) << page;
}

TEST_F(HolidayPlan, CopyingAYearSkips29February)
{
    db_.exec("DELETE FROM QZ_Holidays;"
             "INSERT INTO QZ_Holidays (HolidayID, HolidayDate, IsHalfHoliday, SE, UK) VALUES"
             " (1, '2028-02-29', 0, 'Skott', 'Leap'), (2, '2028-12-31', 1, 'Nyårsafton', 'New Year''s Eve'),"
             " (3, '2029-01-01', 0, 'Nyår', 'New Year');");
    const std::string page = post({{"Action", "copyHoliday"}, {"Year", "2028"}, {"ToYear", "2031"}});
    EXPECT_TRUE(contains(page, kNotCopied)) << page;
    EXPECT_EQ(db_.query("SELECT string_agg(HolidayDate || ':' || IsHalfHoliday || ':' || UK, ',' ORDER BY HolidayDate)"
                        " FROM QZ_Holidays WHERE HolidayDate >= '2031-01-01'"),
              "2031-12-31:1:New Year's Eve");
    // To a leap year the 29th comes along; ToYear outside the years copies nothing.
    post({{"Action", "copyHoliday"}, {"Year", "2028"}, {"ToYear", "2032"}});
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_Holidays WHERE HolidayDate >= '2032-01-01'"), "2");
    post({{"Action", "copyHoliday"}, {"Year", "2028"}, {"ToYear", "10000"}});
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_Holidays"), "6");
}

TEST_F(HolidayPlan, OnlyAdministratorsSeeThePages)
{
    const std::string page =
        cgiBody(env_.get("QZ_HolidayPlan", "Action=listHoliday&Year=2031", env_.signIn("leader")).out);
    EXPECT_EQ(page, testsupport::accessTextAlonePage(kAccess));
}

// The delete dialog asks its question with the holiday's name. The deletion answers in the
// edit frame with "Deleted." alone and has the list beside it read again for its year.
TEST_F(HolidayPlan, ADeletionSaysDeletedAndRefreshesTheList)
{
    db_.exec("INSERT INTO QZ_Holidays (HolidayID, HolidayDate, IsHalfHoliday, SE, UK) VALUES"
             " (70, '2031-05-01', 0, 'Forsta maj', 'May Day')");
    const std::string edit =
        cgiBody(env_.get("QZ_HolidayPlan", "Action=editHoliday&HolidayID=70", env_.signIn("admin")).out);
    EXPECT_TRUE(contains(edit, "data-ask=\"Delete the public holiday &#34;May Day&#34;?\"")) << edit;
    const std::string page = post({{"Action", "deleteHoliday"}, {"HolidayID", "70"}});
    EXPECT_EQ(holidays("2031"), "");
    EXPECT_TRUE(contains(page, "<p class=\"error\" id=\"ErrorMsg\">Deleted.</p>")) << page;
    EXPECT_TRUE(contains(page, "showHolidayList(2031)")) << page;
    EXPECT_FALSE(contains(page, "iframe")) << page;
    // Gone already: nothing is deleted and nothing refreshed.
    const std::string again = post({{"Action", "deleteHoliday"}, {"HolidayID", "70"}});
    EXPECT_TRUE(contains(again, kRefused)) << again;
    EXPECT_FALSE(contains(again, "showHolidayList"));
}

} // namespace
