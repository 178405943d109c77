// QZ_StructureStore run as the web server runs it: each change by Source with its redirect,
// the redirects it refuses, and the administration pages.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::cgiHeaders;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string kAccessText =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";

// The demo catalogue: type 1 with phases 1 (part 1) and 2 (parts 2 and 3).
class StructureStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    CgiResult post(const FormFields& fields, const std::string& user = "admin")
    {
        CgiResult r = env_.post("QZ_StructureStore", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return r;
    }

    // The redirect of a change, or "" when the answer was a page.
    std::string change(const std::string& source, FormFields fields,
                       const std::string& target = "QZ_StructureStore.exe?Page=Types")
    {
        fields.emplace_back("Source", source);
        fields.emplace_back("TargetLocation", target);
        return location(post(fields));
    }

    static std::string location(const CgiResult& r)
    {
        const std::string headers = cgiHeaders(r.out);
        const std::string key = "Location: ";
        const std::size_t at = headers.find(key);
        if (at == std::string::npos) return "";
        return headers.substr(at + key.size(), headers.find('\n', at) - at - key.size());
    }

    std::string q(const std::string& sql) { return db_.query(sql); }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(StructureStore, ANewProjectTypeIsWrittenInEveryLanguageAndShownOnItsPage)
{
    db_.exec("INSERT INTO QZ_Project_Type (TypeID, SE, UK, Active_Status) VALUES (6, 'Sex', 'Six', 1)");
    const std::string to = change("QZ_Admin_ProjectTypes",
                                  {{"ProjectTypeID", "0"}, {"ProjectTypeName", "Service's job"},
                                   {"ProjectTypeDesc", "Repairs"}, {"ToClose", "1"}},
                                  "QZ_StructureStore.exe?Page=Types");
    EXPECT_EQ(to, "QZ_StructureStore.exe?Page=Type&ProjectTypeID=7&FrameSet=QZ");
    EXPECT_EQ(q("SELECT SE, UK, SE_Description, UK_Description, Active_Status FROM QZ_Project_Type WHERE TypeID = 7"),
              "Service's job|Service's job|Repairs|Repairs|1");
}

// A nameless type would show as an empty link that cannot be opened: none is made, and the
// types' page says what is missing.
TEST_F(StructureStore, ANewProjectTypeNeedsAName)
{
    const std::string count = q("SELECT COUNT(*) FROM QZ_Project_Type");
    for (const char* name : {"", "   "}) {
        const std::string to = change("QZ_Admin_ProjectTypes", {{"ProjectTypeID", "0"}, {"ProjectTypeName", name},
                                                                {"ProjectTypeDesc", "Repairs"}});
        EXPECT_EQ(to, "QZ_StructureStore.exe?Page=Types&Error=3&FrameSet=QZ") << name;
        EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Project_Type"), count) << name;
        const std::string shown =
            cgiBody(env_.get("QZ_StructureStore", to.substr(to.find('?') + 1), env_.signIn("admin")).out);
        EXPECT_TRUE(contains(shown, "The project type was not saved: it needs a name.")) << shown;
    }
}

TEST_F(StructureStore, RedirectsGetTheFrameSetAndToClose)
{
    struct Case {
        FormFields extra;
        std::string target, expected;
    };
    const Case cases[] = {
        {{}, "QZ_ProjectCard.exe", "QZ_ProjectCard.exe?FrameSet=QZ"},
        {{{"FrameSet", "SA"}}, "QZ_ProjectCard.exe?ProjectID=1", "QZ_ProjectCard.exe?ProjectID=1&FrameSet=SA"},
        {{{"ToClose", "1"}}, "QZ_ProjectCard.exe", "QZ_ProjectCard.exe?ToClose=1&FrameSet=QZ"},
        {{{"ToClose", "1"}}, "Time_Entry.exe?TimeFrame=1", "Time_Entry.exe?TimeFrame=1&ToClose=1&FrameSet=QZ"},
        // Any other Source changes nothing and only redirects.
        {{}, "Time_Navigator.exe?Page=2", "Time_Navigator.exe?Page=2&FrameSet=QZ"},
    };
    for (const Case& c : cases) EXPECT_EQ(change("QZ_Nothing", c.extra, c.target), c.expected) << c.target;
}

TEST_F(StructureStore, ARedirectLeadsOnlyToAProgramOfThisSystem)
{
    const std::string targets[] = {"http://evil.example/QZ_ProjectCard.exe", "//evil.example/QZ_ProjectCard.exe",
                                   "../QZ_ProjectCard.exe",                  "QZ_Unknown.exe",
                                   "QZ_ProjectCard.exe\r\nSet-Cookie: a=b",  "QZ_ProjectCard.htm",
                                   std::string(101, 'a')};
    for (const std::string& target : targets) {
        CgiResult r = post({{"Source", "QZ_Admin_Phases_Delete"}, {"PhaseID", "1"}, {"TargetLocation", target}});
        EXPECT_EQ(location(r), "") << target;
        EXPECT_TRUE(contains(cgiBody(r.out), "The page cannot be shown")) << target;
    }
    CgiResult badClose = post({{"Source", "QZ_Admin_Phases_Delete"}, {"PhaseID", "1"},
                               {"TargetLocation", "QZ_ProjectCard.exe"}, {"ToClose", "1&x=2"}});
    EXPECT_EQ(location(badClose), "");
    CgiResult noSource = post({{"PhaseID", "1"}, {"TargetLocation", "QZ_ProjectCard.exe"}});
    EXPECT_TRUE(contains(cgiBody(noSource.out), "The page cannot be shown"));
    EXPECT_EQ(q("SELECT State FROM QZ_Phase WHERE PhaseID = 1"), "1") << "nothing was changed";
}

TEST_F(StructureStore, OnlyAdministratorsChangeTheCatalogue)
{
    for (const std::string user : {"leader", "member"}) {
        CgiResult r = post({{"Source", "QZ_Admin_Phases_Delete"}, {"PhaseID", "1"},
                            {"TargetLocation", "QZ_StructureStore.exe?Page=Phases"}},
                           user);
        EXPECT_EQ(location(r), "") << user;
        EXPECT_EQ(cgiBody(r.out), testsupport::accessTextAlonePage(kAccessText)) << user;
        EXPECT_EQ(cgiBody(env_.get("QZ_StructureStore", "Page=Types", env_.signIn(user)).out),
                  testsupport::accessTextAlonePage(kAccessText))
            << user;
    }
    EXPECT_EQ(q("SELECT State FROM QZ_Phase WHERE PhaseID = 1"), "1");
}

TEST_F(StructureStore, ANewPhaseWithoutATypeIsShownUnderItsNewKey)
{
    const std::string to = change("QZ_Admin_Phases",
                                  {{"PhaseID", "0"}, {"ProjectType", "0"}, {"PhaseName", "Follow-up"},
                                   {"PhaseDesc", "After delivery"}, {"ToClose", "1"}},
                                  "QZ_StructureStore.exe?Page=Phase&PhaseID=");
    EXPECT_EQ(to, "QZ_StructureStore.exe?Page=Phase&PhaseID=3&ToClose=1&FrameSet=QZ");
    EXPECT_EQ(q("SELECT SE, UK, SEPhase_Description, UKPhase_Description, State, CreatedBy, OwnedBy FROM QZ_Phase"
                " WHERE PhaseID = 3"),
              "Follow-up|Follow-up|After delivery|After delivery|1|Admin|Admin");

    // A new phase put into a type at once goes last in it.
    change("QZ_Admin_Phases", {{"PhaseID", "0"}, {"ProjectType", "1"}, {"PhaseName", "Warranty"}});
    EXPECT_EQ(q("SELECT PhaseID, Phase_Order FROM QZ_Phase_ProjectType WHERE ProjectTypeID = 1 ORDER BY PhaseID"),
              "1|1\n2|2\n4|3");
}

TEST_F(StructureStore, ADeactivatedPhaseLeavesTheTypesAndNewProjects)
{
    EXPECT_EQ(change("QZ_Admin_Phases_Delete", {{"PhaseID", "2"}}, "QZ_StructureStore.exe?Page=Phases"),
              "QZ_StructureStore.exe?Page=Phases&FrameSet=QZ");
    EXPECT_EQ(q("SELECT State FROM QZ_Phase WHERE PhaseID = 2"), "0");
    EXPECT_EQ(q("SELECT PartID, State FROM QZ_Part WHERE PhaseID = 2 ORDER BY PartID"), "2|0\n3|0");
    EXPECT_EQ(q("SELECT PhaseID FROM QZ_Phase_ProjectType WHERE ProjectTypeID = 1"), "1");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Phase_Part_ProjectType WHERE PhaseID = 2"), "2") << "its part links stay";
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Project_Phase WHERE ProjectID = 1"), "2") << "projects keep their copies";

    // The next project of the type gets only the active phase.
    CgiResult r = env_.post("QZ_ProjectCard",
                            {{"Action", "saveProject"}, {"ProjectID", "0"}, {"Project_Title", "After"},
                             {"PLeader", "admin"}, {"StartDate", "2025-01-01"}, {"ReadyDate", "2025-06-30"},
                             {"Status", "1"}, {"ProjectType", "1"}, {"Customer", "1"}, {"ResultUnit", "100"},
                             {"CostType", "1"}, {"PriceType", "1"}, {"DescLang", "UK"}},
                            env_.signIn("admin"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(q("SELECT PhaseID FROM QZ_Project_Phase WHERE ProjectID = 2"), "1");
    EXPECT_EQ(q("SELECT PhaseID, PartID FROM QZ_Project_Phase_Part WHERE ProjectID = 2"), "1|1");
}

TEST_F(StructureStore, LinkingAPhaseSetsItsPartsInTheType)
{
    db_.exec("INSERT INTO QZ_Project_Type (TypeID, SE, UK, Active_Status) VALUES (2, 'Liten', 'Small', 1);"
             "INSERT INTO QZ_Phase (PhaseID, SE, UK, State) VALUES (3, 'Tre', 'Three', 1);"
             "INSERT INTO QZ_Part (PartID, PhaseID, SE, UK, State) VALUES (4, 3, 'a', 'a', 1), (5, 3, 'b', 'b', 0),"
             " (6, 3, 'c', 'c', 1);");
    change("QZ_Admin_PTypePhases", {{"ProjectType", "2"}, {"PhaseID", "3"}});
    EXPECT_EQ(q("SELECT PhaseID, Phase_Order FROM QZ_Phase_ProjectType WHERE ProjectTypeID = 2"), "3|1");
    // Without parts posted: every part of the phase, active or not, with order 1.
    EXPECT_EQ(q("SELECT PartID, Part_Order FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = 2 ORDER BY PartID"),
              "4|1\n5|1\n6|1");
    // Twice: nothing doubled.
    change("QZ_Admin_PTypePhases", {{"ProjectType", "2"}, {"PhaseID", "3"}});
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = 2"), "3");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Phase_ProjectType WHERE ProjectTypeID = 2"), "1");

    // Posted parts replace them in the posted order; a part of another phase is not taken.
    change("QZ_Admin_PTypePhases",
           {{"ProjectType", "2"}, {"PhaseID", "3"}, {"PartID", "6"}, {"PartID", "1"}, {"PartID", "4"}, {"PartID", "z"}});
    EXPECT_EQ(q("SELECT PartID, Part_Order FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = 2 ORDER BY Part_Order"),
              "6|1\n4|2");

    // The type's parts page: a new choice of parts, then one removed.
    change("QZ_Admin_ProjectTypes_Parts",
           {{"ProjectTypeID", "2"}, {"PhaseID", "3"}, {"ProjectType_PartID", "4"}, {"ProjectType_PartID", "5"},
            {"ProjectType_PartID", "2"}});
    EXPECT_EQ(q("SELECT PartID FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = 2 ORDER BY PartID"), "4\n5");
    change("QZ_Admin_ProjectTypes_Parts", {{"ProjectTypeID", "2"}, {"PartID", "5"}, {"Delete", "1"}});
    EXPECT_EQ(q("SELECT PartID FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = 2"), "4");

    // Removing the phase needs Delete.
    change("QZ_Admin_ProjectTypes_Phase", {{"ProjectTypeID", "2"}, {"PhaseID", "3"}});
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Phase_ProjectType WHERE ProjectTypeID = 2"), "1");
    change("QZ_Admin_ProjectTypes_Phase", {{"ProjectTypeID", "2"}, {"PhaseID", "3"}, {"Delete", "yes"}});
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Phase_ProjectType WHERE ProjectTypeID = 2"), "0");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = 2"), "0");
}

TEST_F(StructureStore, ATypeInUseIsDeactivatedAnUnusedOneDeleted)
{
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectType) VALUES (2, 'Also type 1', 1);"
             "INSERT INTO QZ_Project_Type (TypeID, SE, UK, Active_Status) VALUES (2, 'Tom', 'Empty', 1);"
             "INSERT INTO QZ_Phase_ProjectType (ProjectTypeID, PhaseID, Phase_Order) VALUES (2, 1, 1);"
             "INSERT INTO QZ_Phase_Part_ProjectType (ProjectTypeID, PhaseID, PartID, Part_Order) VALUES (2, 1, 1, 1);");
    change("QZ_Admin_ProjectTypes_Delete", {{"ProjectTypeID", "1"}});
    EXPECT_EQ(q("SELECT Active_Status FROM QZ_Project_Type WHERE TypeID = 1"), "0");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Phase_ProjectType WHERE ProjectTypeID = 1"), "2");

    change("QZ_Admin_ProjectTypes_Delete", {{"ProjectTypeID", "2"}});
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Project_Type WHERE TypeID = 2"), "0");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Phase_ProjectType WHERE ProjectTypeID = 2"), "0");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = 2"), "0");
}

TEST_F(StructureStore, PartsPhasesAndTheirLanguages)
{
    // A new part of phase 1 takes the next id over all parts.
    change("QZ_Admin_Parts", {{"PhaseID", "1"}, {"PartID", "0"}, {"PartName", "Budget"}, {"PartDesc", "Costs"}});
    EXPECT_EQ(q("SELECT PhaseID, PartID, SE, UK, UKPart_Description, State, OwnedBy FROM QZ_Part WHERE PartID = 4"),
              "1|4|Budget|Budget|Costs|1|Admin");
    // A new part of a phase that does not exist is not made.
    change("QZ_Admin_Parts", {{"PhaseID", "99"}, {"PartID", "0"}, {"PartName", "Lost"}});
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Part"), "4");

    // Per language; a code that is no language writes the default language's columns.
    change("QZ_UpdatePart_Structure", {{"PhaseID", "1"}, {"PartID", "4"}, {"LanguageID", "SE"},
                                       {"PartName#SE", "Budget SE"}, {"PartDesc#SE", "Kostnader"},
                                       {"LanguageID", "XX"}, {"PartName#XX", "Budget UK"}, {"PartDesc#XX", "Costs UK"}});
    EXPECT_EQ(q("SELECT SE, SEPart_Description, UK, UKPart_Description FROM QZ_Part WHERE PartID = 4"),
              "Budget SE|Kostnader|Budget UK|Costs UK");
    change("QZ_UpdatePhase_Structure",
           {{"PhaseID", "1"}, {"LanguageID", "SE"}, {"PhaseName#SE", "Start"}, {"PhaseDesc#SE", "Borjan"}});
    EXPECT_EQ(q("SELECT SE, SEPhase_Description, UK FROM QZ_Phase WHERE PhaseID = 1"), "Start|Borjan|Pre-study");
    change("QZ_UpdateProjecttype_Lang",
           {{"ProjectTypeID", "1"}, {"LanguageID", "UK"}, {"PTypeName#UK", "Dev"}, {"PTypeDesc#UK", "D"}});
    EXPECT_EQ(q("SELECT UK, UK_Description FROM QZ_Project_Type WHERE TypeID = 1"), "Dev|D");

    // Deactivating a part takes it out of the types.
    change("QZ_Admin_Phases_Parts_Delete", {{"PhaseID", "2"}, {"PartID", "3"}});
    EXPECT_EQ(q("SELECT State FROM QZ_Part WHERE PartID = 3"), "0");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Phase_Part_ProjectType WHERE PartID = 3"), "0");
}

TEST_F(StructureStore, AChangeThatWasNotMadeIsShownOnThePageItReturnsTo)
{
    const std::string refused = "<p class=\"error\">The change was not saved: a value is not valid or the change is not allowed.";
    const std::string failed = "<p class=\"error\">A database error occurred and the change was not saved.";
    const std::string cookie = env_.signIn("admin");
    auto page = [&](const std::string& address) {
        return cgiBody(env_.get("QZ_StructureStore", address.substr(address.find('?') + 1), cookie).out);
    };

    // A new part for a phase that is not in the catalogue: nothing is made, and the phase's
    // page (there is none) says that the change was refused.
    std::string to = change("QZ_Admin_Parts", {{"PhaseID", "99"}, {"PartID", "0"}, {"PartName", "Lost"}},
                            "QZ_StructureStore.exe?Page=Phase&PhaseID=99");
    EXPECT_EQ(to, "QZ_StructureStore.exe?Page=Phase&PhaseID=99&Error=1&FrameSet=QZ");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Part WHERE PartID > 3"), "0");
    std::string shown = page(to);
    EXPECT_TRUE(contains(shown, refused)) << shown;
    EXPECT_FALSE(contains(shown, failed)) << shown;

    // A part that the database refuses to store: the phase's page says the database failed.
    db_.exec("CREATE FUNCTION t_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql;"
             "CREATE TRIGGER t_refuse_parts BEFORE INSERT ON QZ_Part FOR EACH ROW EXECUTE FUNCTION t_refuse();");
    to = change("QZ_Admin_Parts", {{"PhaseID", "1"}, {"PartID", "0"}, {"PartName", "Budget"}},
                "QZ_StructureStore.exe?Page=Phase&PhaseID=1");
    EXPECT_EQ(to, "QZ_StructureStore.exe?Page=Phase&PhaseID=1&Error=2&FrameSet=QZ");
    EXPECT_EQ(q("SELECT COUNT(*) FROM QZ_Part WHERE PartID > 3"), "0");
    shown = page(to);
    EXPECT_TRUE(contains(shown, failed)) << shown;
    EXPECT_FALSE(contains(shown, "The page cannot be shown")) << "the phase's own page";

    // A change that was made says nothing.
    to = change("QZ_Admin_Phases", {{"PhaseID", "1"}, {"PhaseName", "Start"}}, "QZ_StructureStore.exe?Page=Phase&PhaseID=1");
    EXPECT_EQ(to, "QZ_StructureStore.exe?Page=Phase&PhaseID=1&FrameSet=QZ");
    shown = page(to);
    EXPECT_FALSE(contains(shown, refused) || contains(shown, failed)) << shown;
}

TEST_F(StructureStore, TakingOwnership)
{
    db_.exec("UPDATE QZ_Phase SET OwnedBy = 'leader'; UPDATE QZ_Part SET OwnedBy = 'leader'");
    change("QZ_Admin_Phases", {{"PhaseID", "2"}, {"PhaseName", "Implementation"}, {"TakeOwnership", "0"}});
    EXPECT_EQ(q("SELECT OwnedBy FROM QZ_Phase WHERE PhaseID = 2"), "leader");
    EXPECT_EQ(q("SELECT DISTINCT OwnedBy FROM QZ_Part WHERE PhaseID = 2"), "Admin");
    change("QZ_Admin_Phases", {{"PhaseID", "1"}, {"PhaseName", "Pre-study"}, {"TakeOwnership", "1"}});
    EXPECT_EQ(q("SELECT OwnedBy FROM QZ_Phase WHERE PhaseID = 1"), "Admin");
    change("QZ_Admin_Phases_TakePart", {{"PhaseID", "1"}, {"PartID", "1"}});
    EXPECT_EQ(q("SELECT OwnedBy FROM QZ_Part WHERE PartID = 1"), "Admin");
}

TEST_F(StructureStore, OrdersAndDescriptionsOfATypesPhasesAndParts)
{
    change("QZ_Admin_ProjectTypes",
           {{"ProjectTypeID", "1"}, {"PhaseID", "2"}, {"Phase_Order#2", "1"}, {"Info_2", "Build it"},
            {"PartID#2", "3"}, {"Part_Order#2#3", "1"}, {"PartInfo_2_3", "Test it"}, {"PartID#2", "2"},
            {"Part_Order#2#2", "2"}, {"PartInfo_2_2", "Write it"}, {"PhaseID", "1"}, {"Phase_Order#1", "2"}},
           "QZ_StructureStore.exe?Page=Type&ProjectTypeID=1");
    EXPECT_EQ(q("SELECT PhaseID, Phase_Order FROM QZ_Phase_ProjectType WHERE ProjectTypeID = 1 ORDER BY Phase_Order"),
              "2|1\n1|2");
    EXPECT_EQ(q("SELECT PartID, Part_Order FROM QZ_Phase_Part_ProjectType WHERE PhaseID = 2 ORDER BY Part_Order"),
              "3|1\n2|2");
    EXPECT_EQ(q("SELECT UKPhase_Description FROM QZ_Phase WHERE PhaseID = 2"), "Build it");
    EXPECT_EQ(q("SELECT UKPart_Description FROM QZ_Part WHERE PartID = 3"), "Test it");
}

TEST_F(StructureStore, TheAdministrationPages)
{
    const std::string cookie = env_.signIn("admin");
    const std::string types = cgiBody(env_.get("QZ_StructureStore", "Page=Types", cookie).out);
    EXPECT_TRUE(contains(types, "Page=Type&amp;ProjectTypeID=1&amp;FrameSet=QZ\">Development project</a>")) << types;

    const std::string type = cgiBody(env_.get("QZ_StructureStore", "Page=Type&ProjectTypeID=1", cookie).out);
    EXPECT_TRUE(contains(type, "name=\"Phase_Order#2\" value=\"2\""));
    EXPECT_TRUE(contains(type, "name=\"PartInfo_2_3\" value=\"Testing and deployment\""));
    EXPECT_TRUE(contains(type, "name=\"ProjectType_PartID\" value=\"3\" checked> Testing"));
    EXPECT_TRUE(contains(type, "name=\"PTypeName#SE\" value=\"Utvecklingsprojekt\""));

    const std::string phase = cgiBody(env_.get("QZ_StructureStore", "Page=Phase&PhaseID=2", cookie).out);
    EXPECT_TRUE(contains(phase, "Page=Part&amp;PhaseID=2&amp;PartID=3"));
    EXPECT_TRUE(contains(phase, "name=\"PhaseDesc#UK\" rows=\"3\" cols=\"50\">Development and delivery</textarea>"));

    for (const char* query : {"Page=Type&ProjectTypeID=99", "Page=Phase&PhaseID=99", "Page=Nothing", ""})
        EXPECT_TRUE(contains(cgiBody(env_.get("QZ_StructureStore", query, cookie).out), "The page cannot be shown"))
            << query;
}

} // namespace
