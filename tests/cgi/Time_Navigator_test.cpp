// Time_Navigator run as the web server runs it: which menu template a request and a role
// get, and what the role-dependent tags print. The templates are small probes.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

using testsupport::cgiBody;
using testsupport::makeTempDir;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;
using testsupport::writeFile;

namespace {

// Each test writes small template probes into a fresh temporary folder and points the program's
// template path at it, so the body shows which template was served and what each tag printed.
class Navigator : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        folder_ = makeTempDir() + "/";
        // Each tag sits inside a labelled pair of brackets so that between() can cut out what it
        // printed; T holds two tags separated by '|'.
        writeFile(folder_ + "Menu_SA.htm",
                  "MENU FS[<\"FrameSet\">]PL[<\"ClassRights_PL\">]ISPL[<\"isProjectLeader\">]D[<\"CurrentDate\">]"
                  "T[<\"Tagg:20\">|<\"Tagg:5\">]RP[<\"Report_Project\">]IB[<\"InvoiceBase_Tagg:18\">]"
                  "IT[<\"Invoice_Tagg:19\">]A3[<\"ClassRights_Admin3\">]");
        // Every template the program may choose gets a distinct word, so a test can tell from the
        // start of the body which one was served.
        const std::vector<std::pair<std::string, std::string>> pages = {
            {"Page5.htm", "PAGE5"},
            {"reportlinks_0_SA.htm", "REPORTS0"},
            {"reportlinks_1_SA.htm", "REPORTS1"},
            {"reportlinks_3_SA.htm", "REPORTS3"},
            {"Time_Navigator_Adm_Admin1.htm", "ADMIN1"},
            {"Time_Navigator_Adm_Admin2.htm", "ADMIN2"},
            {"Time_Navigator_Adm_Leader.htm", "LEADER"},
            {"Time_Navigator_Adm_Member.htm", "MEMBER"},
        };
        for (const auto& [name, content] : pages) writeFile(folder_ + name, content);
        std::string config = env_.defaultConfig();
        // The default configuration must contain this exact MALLPATH line; it is replaced by the
        // temporary folder.
        const std::string mallPath = "MALLPATH " VOR_SOURCE_DIR "/templates/";
        config.replace(config.find(mallPath), mallPath.size(), "MALLPATH " + folder_);
        env_.writeConfig(config);
    }

    std::string page(const std::string& user, const std::string& query)
    {
        return cgiBody(env_.get("Time_Navigator", query, env_.signIn(user)).out);
    }

    // Returns the text after open up to the next ']'; if open is missing, it returns a marker so
    // that the failing expectation prints something readable.
    static std::string between(const std::string& text, const std::string& open)
    {
        std::size_t start = text.find(open);
        if (start == std::string::npos) return "<missing " + open + ">";
        start += open.size();
        return text.substr(start, text.find("]", start) - start);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
    std::string folder_;
};

TEST_F(Navigator, ActionAndRoleChooseTheMenu)
{
    // guest gets a role that is not among the three demo users' roles.
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('guest', 'G', 'Uest', 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status) VALUES ('guest', 4, 1);");
    struct Case {
        const char* user;
        const char* query;
        std::string start;
    };
    // Action names are matched case-sensitively, as "reports" yields the main menu; a member gets
    // REPORTS0 whatever type is asked for, a non-numeric type acts as no type, and a type with no
    // template prints an error heading.
    const std::vector<Case> cases = {
        {"member", "", "MENU"},
        {"member", "Action=reports", "MENU"},
        {"member", "Action=Page5", "PAGE5"},
        {"leader", "Action=Reports", "REPORTS1"},
        {"leader", "Action=Reports&Reporttype=abc", "REPORTS1"},
        {"leader", "Action=Reports&Reporttype=3", "REPORTS3"},
        {"admin", "Action=Reports&Reporttype=3", "REPORTS3"},
        {"member", "Action=Reports&Reporttype=3", "REPORTS0"},
        {"admin", "Action=Administration", "ADMIN1"},
        {"admin", "Action=Administration&Page=2", "ADMIN2"},
        {"leader", "Action=Administration&Page=2", "LEADER"},
        {"member", "Action=Administration", "MEMBER"},
        // Any other role has a member's rights.
        {"guest", "Action=Administration", "MEMBER"},
        {"guest", "Action=Reports&Reporttype=3", "REPORTS0"},
        {"leader", "Action=Reports&Reporttype=9",
         "<H5>/time/cgi/ Filen reportlinks_9_SA.htm kunde inte \xF6ppnas</H5>\n"},
    };
    for (const Case& c : cases) {
        std::string body = page(c.user, c.query);
        // An empty start would demand an empty body; every case here gives a prefix.
        if (c.start.empty()) EXPECT_EQ(body, "") << c.user << " " << c.query;
        else EXPECT_EQ(body.substr(0, c.start.size()), c.start) << c.user << " " << c.query << ": " << body;
    }
}

TEST_F(Navigator, RoleTagsEnableEntriesOnlyForTheirRoles)
{
    const std::string member = page("member", "");
    // The member gets no class from the project-leader rights tag, "false" from isProjectLeader,
    // and no project report or invoice-base entry.
    EXPECT_EQ(between(member, "PL["), "");
    EXPECT_EQ(between(member, "ISPL["), "false");
    EXPECT_EQ(between(member, "RP["), "");
    EXPECT_EQ(between(member, "IB["), "");
    EXPECT_EQ(between(member, "T["), "&nbsp;|Reports");
    // Without FrameSet in the query, SA is used.
    EXPECT_EQ(between(member, "FS["), "SA");

    // The leader's FrameSet=QZ is printed by the frame-set tag and carried into the project report
    // link.
    const std::string leader = page("leader", "FrameSet=QZ");
    EXPECT_EQ(between(leader, "PL["), " class=\"menu3\"");
    EXPECT_EQ(between(leader, "ISPL["), "true");
    EXPECT_EQ(between(leader, "IB["), "&nbsp;Invoice bases");
    EXPECT_EQ(between(leader, "IT["), "");
    EXPECT_EQ(between(leader, "A3["), "");
    EXPECT_EQ(between(leader, "FS["), "QZ");
    EXPECT_EQ(between(leader, "RP["),
              "<tr><td><img src=\"../images/gra_prick.gif\" border=0 name=\"1\"></td><td class=\"menu3\">\n"
              "<a class=\"menu3\" href=\"javascript:void(0)\" onClick=\"return reloadPage('../blank.htm',\n"
              "'Time_EffortSheet.exe?Top=Top&FrameSet=QZ','1')\">\n"
              "&nbsp;&nbsp;&nbsp;Project time report</a></td></tr>\n");

    const std::string admin = page("admin", "");
    EXPECT_EQ(between(admin, "IT["), "&nbsp;Invoices");
    EXPECT_EQ(between(admin, "A3["), " class=\"menu3\"");
}

TEST_F(Navigator, CurrentDateShowsTodayAndItsLocalWeek)
{
    // The demo settings are ISO weeks (Monday, four days in week 1).
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16], week[4];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    std::strftime(week, sizeof week, "%V", &local);
    const std::string line = std::string(date) + "&nbsp;&nbsp;week " + std::to_string(std::stoi(week));

    EXPECT_EQ(between(page("member", ""), "D["), line);
    // With MinuteInterval 1 the date line becomes a link that opens the time counter; with 45 it
    // is plain again, so the value decides and not whether the setting exists.
    db_.exec("UPDATE QZ_Settings SET SettingValue = '1' WHERE SettingName = 'MinuteInterval';");
    EXPECT_EQ(between(page("member", ""), "D["),
              "<a class=\"black\" href=\"javascript:void(0)\" onclick=\"openTimeCounter()\">" + line + "</a>");
    db_.exec("UPDATE QZ_Settings SET SettingValue = '45' WHERE SettingName = 'MinuteInterval';");
    EXPECT_EQ(between(page("member", ""), "D["), line);
}

TEST_F(Navigator, RealMenuGreysWhatIsNotBuilt)
{
    // The installed menu templates: time entry is a live link, material is greyed.
    std::string config = env_.defaultConfig();
    env_.writeConfig(config);
    const std::string menu = page("member", "");
    EXPECT_NE(menu.find("href=\"Time_Entry.exe?TimeFrame=1&amp;FrameSet=SA\" target=\"Page4\""), std::string::npos)
        << menu;
    EXPECT_NE(menu.find("<a class=\"disabled\">Material</a>"), std::string::npos);
    EXPECT_NE(menu.find("action=\"QZ_SignOff.exe\" target=\"_top\""), std::string::npos);
    EXPECT_NE(page("admin", "Action=Administration").find("QZ_ProjectCard.exe?FrameSet=SA"), std::string::npos);
    // A member's administration menu has no project card entry.
    EXPECT_EQ(page("member", "Action=Administration").find("QZ_ProjectCard.exe"), std::string::npos);
}

// The invoicing menu: a project leader makes bases, so the invoices' and journals' rows are
// not there for him at all (not even as rows without a text that still lead somewhere).
TEST_F(Navigator, TheInvoicingMenuShowsOnlyTheRowsTheRoleMayUse)
{
    // The installed templates are used, as in the test above.
    env_.writeConfig(env_.defaultConfig());
    const std::string invoices = "<a class=\"menu3\" id=\"menuInvoices\" href=\"QZ_Invoice.exe?Template="
                                 "Invoice_Customers.htm&amp;FrameSet=SA\" target=\"Page4\">&nbsp;";
    const std::string journals = "<a class=\"menu3\" id=\"menuInvoiceJournals\" href=\"QZ_Invoice.exe?Template="
                                 "Invoice_Journal.htm&amp;FrameSet=SA\" target=\"Page4\">&nbsp;";
    const std::string admin = page("admin", "Action=Reports&Reporttype=2");
    EXPECT_NE(admin.find(invoices), std::string::npos) << admin;
    EXPECT_NE(admin.find(journals), std::string::npos) << admin;
    const std::string leader = page("leader", "Action=Reports&Reporttype=2");
    EXPECT_NE(leader.find("id=\"menuInvoiceBases\""), std::string::npos) << leader;
    // For the leader, the invoice and journal rows are absent altogether, not just shown without
    // text.
    EXPECT_EQ(leader.find("menuInvoices\""), std::string::npos) << leader;
    EXPECT_EQ(leader.find("menuInvoiceJournals"), std::string::npos) << leader;
}

// Every user keeps his own working calendar: each role's administration menu leads to it.
TEST_F(Navigator, EveryRoleHasAMenuEntryToHisOwnWorkingCalendar)
{
    // The admin's entry has another id than the leader's and member's, but all three lead to the
    // same calendar address.
    env_.writeConfig(env_.defaultConfig());
    const struct {
        const char* user;
        const char* entry;
    } cases[] = {
        {"admin", "id=\"menuCalendars\" href=\"QZ_StaffDays.exe?Action=loadCalendarTop&amp;FrameSet=SA\""},
        {"leader", "id=\"menuOwnCalendar\" href=\"QZ_StaffDays.exe?Action=loadCalendarTop&amp;FrameSet=SA\""},
        {"member", "id=\"menuOwnCalendar\" href=\"QZ_StaffDays.exe?Action=loadCalendarTop&amp;FrameSet=SA\""},
    };
    for (const auto& c : cases) {
        const std::string menu = page(c.user, "Action=Administration");
        EXPECT_NE(menu.find(c.entry), std::string::npos) << c.user << "\n" << menu;
    }
    EXPECT_NE(page("member", "Action=Administration").find(">My working calendar</a>"), std::string::npos);
}

TEST_F(Navigator, EveryBackLinkOfTheRealMenusLeadsToTheMainMenu)
{
    env_.writeConfig(env_.defaultConfig());
    const std::string mainMenu = "id=\"menuBack\" href=\"Time_Navigator.exe?FrameSet=SA\"";
    // Both report menus and both administration pages are checked for the admin, whose menus hold
    // the most entries.
    for (const char* query : {"Action=Reports", "Action=Reports&Reporttype=2", "Action=Administration",
                              "Action=Administration&Page=2"}) {
        const std::string menu = page("admin", query);
        EXPECT_NE(menu.find(mainMenu), std::string::npos) << query << "\n" << menu;
    }
}

} // namespace
