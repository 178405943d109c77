// The shared dispatcher: the first route whose field is present chooses, and a route that
// changes data runs only for a POST from this application's own origin.
#include "db.h"
#include "form.h"
#include "request/routes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string ran;
std::string shown;

void insertRow() { ran += "insert;"; }
void showTotals() { ran += "totals;"; }
void saveMarks() { ran += "marks;"; }
void saveNew() { ran += "new;"; }
void saveLines() { ran += "lines;"; }
void hashFirst() { ran += "prepare;"; }

// Records the page instead of filling a template.
std::string record(std::string_view templateName)
{
    shown = std::string(templateName);
    return {};
}

constexpr ActionRoute kActions[] = {
    {"Insert", insertRow, Route::ChangesData},
    {"Totals", showTotals, Route::ReadsOnly},
    {"1", saveMarks, Route::ChangesData, "ToDo"},
    {"", saveNew, Route::ChangesData, "SaveNew"},
    {"Lines", saveLines, Route::CreatesRows, "Action", FormTokenForm::Counted},
    {"Hashed", insertRow, Route::ChangesData, "Action", FormTokenForm::Printed, hashFirst},
};

constexpr PageRoute kPages[] = {
    {"Frame", "frame.htm", record},
    {"Action", "totals.htm", record, "Totals"},
    {"Registered", "registered.htm", record},
    {"", "default.htm", record},
};

constexpr ProgramRoutes kRoutes{kActions, kPages};

enum class From { SameOrigin, OtherSite, NoOrigin };

void setRequest(const char* method, From from)
{
    setenv("REQUEST_METHOD", method, 1);
    setenv("HTTP_HOST", "localhost:8080", 1);
    unsetenv("HTTP_REFERER");
    unsetenv("HTTP_SEC_FETCH_SITE");
    switch (from) {
    case From::SameOrigin: setenv("HTTP_ORIGIN", "http://localhost:8080", 1); break;
    case From::OtherSite: setenv("HTTP_ORIGIN", "http://localhost:8081", 1); break;
    case From::NoOrigin: unsetenv("HTTP_ORIGIN"); break;
    }
}

TEST(Dispatcher, ChangesOnlyFromASameOriginPostAndTheFirstPresentFieldChoosesThePage)
{
    struct Case {
        const char* method;
        From from;
        std::string form;
        std::string ran, page;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"POST", From::SameOrigin, "Action=Insert&Registered=1", "insert;", "registered.htm", false},
        {"GET", From::SameOrigin, "Action=Insert&Registered=1", "", "registered.htm", true},
        {"POST", From::OtherSite, "Action=Insert", "", "default.htm", true},
        {"POST", From::NoOrigin, "ToDo=1", "", "default.htm", true},
        {"POST", From::SameOrigin, "ToDo=1", "marks;", "default.htm", false},
        // The slow part of a change runs before it, and only where the change may run.
        {"POST", From::SameOrigin, "Action=Hashed", "prepare;insert;", "default.htm", false},
        {"POST", From::OtherSite, "Action=Hashed", "", "default.htm", true},
        // Reading runs from anywhere; the page may be chosen by the action's value.
        {"GET", From::OtherSite, "Action=Totals", "totals;", "totals.htm", false},
        // One action at the most, the first of the table.
        {"POST", From::SameOrigin, "ToDo=1&Action=Insert", "insert;", "default.htm", false},
        {"POST", From::SameOrigin, "Action=insert", "", "default.htm", false},
        {"GET", From::SameOrigin, "Registered=1&Frame=1", "", "frame.htm", false},
        {"GET", From::SameOrigin, "Frame=&Registered=1", "", "registered.htm", false},
        {"GET", From::SameOrigin, "Action=Other", "", "default.htm", false},
        // A route without a value runs on any value of its field, never on an empty one.
        {"POST", From::SameOrigin, "SaveNew=Save", "new;", "default.htm", false},
        {"POST", From::SameOrigin, "SaveNew=", "", "default.htm", false},
        {"GET", From::SameOrigin, "SaveNew=Save", "", "default.htm", true},
    };
    for (const Case& c : cases) {
        freeFormEntries();
        ASSERT_EQ(parseUrlEncoded(c.form), 0);
        setRequest(c.method, c.from);
        ran.clear();
        shown.clear();
        dispatchRequest(kRoutes, {});
        EXPECT_EQ(ran, c.ran) << c.method << " " << c.form;
        EXPECT_EQ(shown, c.page) << c.method << " " << c.form;
        // Once refused, a request stays refused: only the refused cases can tell.
        if (c.refused) {
            EXPECT_TRUE(requestRefused()) << c.method << " " << c.form;
        }
    }
    freeFormEntries();
}

// A failure of the database reported under a change (the SQL error log counts each) marks
// the request failed, whatever the handler made of it; under a read it does not.
bool failingBefore = true;
bool failingAfter = false;
void failingRead() { dbNoteFailure(); }
void failingChange()
{
    failingBefore = changeFailing();
    dbNoteFailure();
    failingAfter = changeFailing();
}

constexpr ActionRoute kFailingActions[] = {
    {"Peek", failingRead, Route::ReadsOnly},
    {"Save", failingChange, Route::ChangesData},
};
constexpr ProgramRoutes kFailingRoutes{kFailingActions, kPages};

TEST(Dispatcher, ADatabaseFailureUnderAChangeMarksTheRequestFailed)
{
    freeFormEntries();
    ASSERT_EQ(parseUrlEncoded("Action=Peek"), 0);
    setRequest("GET", From::SameOrigin);
    dispatchRequest(kFailingRoutes, {});
    EXPECT_FALSE(requestFailed());

    freeFormEntries();
    ASSERT_EQ(parseUrlEncoded("Action=Save"), 0);
    setRequest("POST", From::SameOrigin);
    dispatchRequest(kFailingRoutes, {});
    EXPECT_FALSE(failingBefore);
    EXPECT_TRUE(failingAfter) << "a long change sees the failure as it happens";
    EXPECT_FALSE(changeFailing()) << "no change runs any more";
    EXPECT_TRUE(requestFailed());
    // It goes before any other outcome: the change was not made.
    EXPECT_EQ(requestOutcomeText(), kDatabaseFailureText);
    freeFormEntries();
}

TEST(Dispatcher, ListsItsRoutesOneALine)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    printRoutes(kRoutes, out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    EXPECT_EQ(text,
              "action\tAction\tInsert\tchanges\n"
              "action\tAction\tTotals\treads\n"
              "action\tToDo\t1\tchanges\n"
              "action\tSaveNew\t\tchanges\n"
              "action\tAction\tLines\tcreates\tcounted\n"
              "action\tAction\tHashed\tchanges\n"
              "page\tFrame\t\tframe.htm\n"
              "page\tAction\tTotals\ttotals.htm\n"
              "page\tRegistered\t\tregistered.htm\n"
              "page\t\t\tdefault.htm\n");
}

} // namespace
