// Every help link of the built pages leads to a help file that exists and holds the section
// that the link names, for every role and both languages: the pages and the help files are
// the installed ones, the links are read from the pages as a browser gets them.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using testsupport::cgiBody;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

struct HelpLink {
    std::string query;    // Program=... and any Anchor=..., as QZ_Guide gets them
    std::string section;  // the anchor the link asks for (its Anchor field or its #fragment)
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::vector<HelpLink> helpLinks(const std::string& page)
{
    std::vector<HelpLink> links;
    static const std::regex link("QZ_Guide\\.exe\\?([^\"#]*)(#([^\"]*))?\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it) {
        HelpLink found{replaceAll((*it)[1].str(), "&amp;", "&"), (*it)[3].str()};
        if (const std::size_t anchor = found.query.find("Anchor="); anchor != std::string::npos)
            found.section = found.query.substr(anchor + 7);
        links.push_back(found);
    }
    return links;
}

class HelpLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        std::string config = env_.defaultConfig();
        const std::string helpDir = "HELPDIR " + env_.helpDir();
        config.replace(config.find(helpDir), helpDir.size(), "HELPDIR " VOR_SOURCE_DIR "/templates/help/");
        env_.writeConfig(config);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(HelpLinks, EveryLinkOpensAHelpFileWithTheSectionItNames)
{
    struct Page {
        const char* program;
        const char* query;
    };
    const std::vector<Page> pages = {
        {"Time_Navigator", "FrameSet=SA"},
        {"Time_Navigator", "Action=Reports&FrameSet=SA"},
        {"Time_Navigator", "Action=Reports&Reporttype=2&FrameSet=SA"},
        {"Time_Navigator", "Action=Administration&FrameSet=SA"},
        {"Time_Navigator", "Action=Administration&Page=2&FrameSet=SA"},
        {"QZ_InfoPage", "Action=LoadTop"},
        {"Time_Entry", "Selection=1&FrameSet=SA"},
        {"Time_Material", "Upper=1&ProjectID=1&PhaseID=3&PartID=3&FrameSet=SA"},
        // Without a frame set the pages take the project module's.
        {"Time_Material", "Upper=1&ProjectID=1&PhaseID=3&PartID=3"},
        {"Time_SheetA", "Top=1&FrameSet=SA"},
        {"Time_SheetC", "Top=1&FrameSet=SA"},
        {"Time_SheetE", "Top=1&FrameSet=SA"},
        {"Time_TaskTypes", "Top=1"},
        {"Time_EffortSheet", "Top=Top&FrameSet=SA"},
        {"QZ_PayExport", "Top=1&FrameSet=SA"},
    };
    for (const char* language : {"UK", "SE"}) {
        db_.exec(std::string("UPDATE VOR_Users SET Language = '") + language + "';");
        for (const char* user : {"admin", "leader", "member"}) {
            const std::string cookie = env_.signIn(user);
            int linksSeen = 0;
            for (const Page& page : pages) {
                const std::string body = cgiBody(env_.get(page.program, page.query, cookie).out);
                for (const HelpLink& link : helpLinks(body)) {
                    ++linksSeen;
                    const std::string help = cgiBody(env_.get("QZ_Guide", link.query, cookie).out);
                    const std::string where = std::string(language) + " " + user + " " + page.program + "?" +
                                              page.query + " -> " + link.query + " #" + link.section;
                    EXPECT_EQ(help.find("<H5>"), std::string::npos) << where << "\n" << help;
                    if (!link.section.empty()) {
                        EXPECT_NE(help.find("id=\"" + link.section + "\""), std::string::npos) << where;
                    }
                }
            }
            // The menus, the about page, time entry and both material pages each carry one.
            EXPECT_GE(linksSeen, 7) << language << " " << user;
        }
    }
}

TEST_F(HelpLinks, AboutPageOpensTheHelpOfTheUsersOwnRole)
{
    struct Case {
        const char* user;
        const char* role;
    };
    for (const Case& c : {Case{"admin", "administrator"}, Case{"leader", "project leader"}, Case{"member", "member"}}) {
        const std::string cookie = env_.signIn(c.user);
        const std::vector<HelpLink> links = helpLinks(cgiBody(env_.get("QZ_InfoPage", "Action=LoadTop", cookie).out));
        ASSERT_EQ(links.size(), 1u) << c.user;
        EXPECT_EQ(links[0].section, "about");
        const std::string help = cgiBody(env_.get("QZ_Guide", links[0].query, cookie).out);
        EXPECT_NE(help.find(std::string("<h1>Help: ") + c.role + "</h1>"), std::string::npos) << c.user << "\n" << help;
        EXPECT_NE(help.find("data-anchor=\"about\""), std::string::npos) << help;
    }
}

} // namespace
