// Changes come only from this application's own pages: for every route that a built program
// declares as changing data (read from the program itself, "<program> --routes"), the
// request of the rights matrix sent as a GET and as posts from elsewhere changes nothing and
// shows the access text. A changing route without a row in the matrix fails here.
#include "change_requests.h"
#include "route_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using changerequests::ChangeRequest;
using changerequests::databaseFingerprint;
using testsupport::cgiBody;
using testsupport::EnvVars;
using testsupport::formEncode;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;
using namespace routelist;

namespace {

const std::string kAccessText =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";

// How a page elsewhere can make a signed-in browser send the request. (The variants of
// Origin, Referer and Sec-Fetch-Site are the runtime's unit tests.)
struct Forgery {
    const char* what;
    bool get;
    EnvVars headers;
};

const std::vector<Forgery> kForgeries = {
    {"a GET from our own page", true, {{"HTTP_HOST", "localhost:8080"}, {"HTTP_ORIGIN", "http://localhost:8080"}}},
    {"a post from another site", false, {{"HTTP_ORIGIN", "http://evil.example"}}},
    {"a post from another port of this host", false, {{"HTTP_ORIGIN", "http://localhost:8081"}}},
    {"a post with neither Origin nor Referer", false, {{"HTTP_ORIGIN", ""}}},
};

class ForgedRequests : public ::testing::TestWithParam<ChangingRoute> {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }
};

TEST_P(ForgedRequests, ChangeNothingAndShowTheAccessText)
{
    const ChangingRoute& route = GetParam();
    int rows = 0;
    for (const ChangeRequest& c : changerequests::changeRequests()) {
        if (c.program != route.program || c.route != route.route) continue;
        ++rows;
        ASSERT_EQ(c.administrator, changerequests::Outcome::Changed) << c.name << ": no forgery to refuse";
        TestDatabase db;
        ProgramEnv env(db);
        if (*c.fixture) db.exec(c.fixture);
        if (c.removesLog) changerequests::writeErrorLog(env);
        const std::string cookie = env.signIn("admin");
        for (const Forgery& f : kForgeries) {
            const std::string before = databaseFingerprint(db);
            const std::string shownBefore = db.query(c.shows);
            const auto r = f.get ? env.get(route.program, formEncode(c.fields), cookie, f.headers)
                                 : changerequests::postChange(env, c, cookie, f.headers);
            EXPECT_EQ(r.exitCode, 0) << c.name << ", " << f.what;
            EXPECT_EQ(databaseFingerprint(db), before) << c.name << ", " << f.what;
            EXPECT_EQ(db.query(c.shows), shownBefore) << c.name << ", " << f.what;
            if (c.download) {
                EXPECT_FALSE(changerequests::wroteDownload(env.excelDir(), "admin", c.downloadName)) << c.name << ", " << f.what;
            }
            if (c.removesLog) {
                EXPECT_TRUE(testsupport::fileExists(changerequests::errorLogFile(env))) << c.name << ", " << f.what;
            }
            EXPECT_NE(cgiBody(r.out).find(kAccessText), std::string::npos) << c.name << ", " << f.what;
        }
    }
    EXPECT_GT(rows, 0) << "the route changes data and has no row in the rights matrix";
}

INSTANTIATE_TEST_SUITE_P(BuiltPrograms, ForgedRequests, ::testing::ValuesIn(changingRoutes()), routeTestName);

// Every route that creates rows runs only with the one-time token its page printed, and once
// per token: a missing or forged token changes nothing; the same post sent twice (a double
// click, a reload) creates once. Only the line editor's route counts a script's posts on the
// printed token: everywhere else "<token>.1" is no token.
class OneTimeTokens : public ForgedRequests {};

TEST_P(OneTimeTokens, RefuseAPostWithoutItsTokenAndCreateOncePerToken)
{
    const ChangingRoute& route = GetParam();
    int rows = 0;
    for (const ChangeRequest& c : changerequests::changeRequests()) {
        if (c.program != route.program || c.route != route.route || c.administrator != changerequests::Outcome::Changed)
            continue;
        ++rows;
        TestDatabase db;
        ProgramEnv env(db);
        if (*c.fixture) db.exec(c.fixture);
        const std::string cookie = env.signIn("admin");
        const std::string genuine = env.formToken(cookie);
        std::string tampered = genuine;
        tampered.back() = tampered.back() == '0' ? '1' : '0';
        struct Refusal {
            const char* what;
            std::string token;
        };
        std::vector<Refusal> refusals = {
            {"no token", ""},
            {"a token of another session", env.formToken(env.signIn("admin"))},
            {"a tampered token", tampered},
            {"a token with a letter more", genuine + "a"},
            {"a counted token with a leading zero", genuine + ".01"},
        };
        if (!route.counting) refusals.push_back({"a counted token", genuine + ".1"});
        for (const auto& refusal : refusals) {
            const std::string before = databaseFingerprint(db);
            auto fields = c.fields;
            fields.emplace_back("FormToken", refusal.token);
            const auto r = env.post(route.program, fields, cookie);
            EXPECT_EQ(r.exitCode, 0) << c.name << ", " << refusal.what;
            EXPECT_EQ(databaseFingerprint(db), before) << c.name << ", " << refusal.what;
        }
        auto fields = c.fields;
        fields.emplace_back("FormToken", genuine);
        const std::string before = databaseFingerprint(db);
        env.post(route.program, fields, cookie);
        const std::string once = databaseFingerprint(db);
        EXPECT_NE(once, before) << c.name << ": the first post changes nothing";
        const auto again = env.post(route.program, fields, cookie);
        EXPECT_EQ(again.exitCode, 0) << c.name;
        EXPECT_EQ(databaseFingerprint(db), once) << c.name << ": the same post twice changed more";
    }
    EXPECT_GT(rows, 0) << "the route creates rows and has no row in the rights matrix";
}

INSTANTIATE_TEST_SUITE_P(BuiltPrograms, OneTimeTokens, ::testing::ValuesIn(creatingRoutes()), routeTestName);

// The invoicing program's replies to its line editor echo stored and typed texts as they are:
// served as plain text, a script in a title or a comment never runs as a page of the
// application. Its pages stay HTML.
TEST(TextReplies, AreServedAsPlainTextAndPagesAsHtml)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    TestDatabase db;
    ProgramEnv env(db);
    db.exec("INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID,"
            " ListFormat) VALUES (4, 1, 'admin', 1, 1, 63);"
            "INSERT INTO QZ_InvoiceBase_Line (InvoiceBaseNumber, LinePos, LineType, Comments, InvoiceStatus)"
            " VALUES (4, 1, 1, '<script>alert(1)</script>', 1);");
    const std::string cookie = env.signIn("admin");
    const std::string text = "Content-type: text/plain; charset=windows-1252\n\n";
    const std::string html = "Content-type: text/html\n\n";
    struct Case {
        const char* code;
        const std::string& header;
    };
    const Case cases[] = {{"2", text},  {"5", text},  {"6", text},  {"10", text}, {"11", text},
                          {"13", text}, {"16", text}, {"0", html},  {"3", html},  {"19", html}};
    for (const Case& c : cases) {
        const auto r = env.post("QZ_Invoice",
                                {{"Code", c.code}, {"InvoiceNumber", "4"}, {"InvoiceStatus", "1"}, {"IsApplet", "1"},
                                 {"AllCustomers", "1"}, {"Template", "Invoice_Bases.htm"}},
                                cookie);
        EXPECT_EQ(testsupport::cgiHeaders(r.out), c.header) << "Code " << c.code;
        if (std::string(c.code) == "2") {
            EXPECT_NE(cgiBody(r.out).find("\t<script>alert(1)</script>\t"), std::string::npos) << r.out;
        }
    }
}

// Every program dispatches through route tables that it can list.
class RouteTables : public ::testing::TestWithParam<std::string> {};

TEST_P(RouteTables, AreListedByTheProgram)
{
    const Listed listed = listRoutes(GetParam());
    EXPECT_GT(listed.pages, 0) << GetParam() << " lists no route tables";
    // The cases of the other tests are made from the build's listing: it is the program's own.
    const Listed built = listedRoutes()[GetParam()];
    EXPECT_EQ(built.changing, listed.changing) << GetParam();
    EXPECT_EQ(built.creating, listed.creating) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(BuiltPrograms, RouteTables, ::testing::ValuesIn(builtPrograms()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
