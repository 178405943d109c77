// A posted value holding a zero byte or a "%" that begins no escape is refused as a value
// that is not valid, whatever the field: a date, a number or a text is never read up to the
// zero (or with "%zz" as a zero) and stored. Each case is a change of the rights matrix,
// posted by an administrator with one field's value sent as it stands.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <string>

using changerequests::ChangeRequest;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kNotValid = "The change was not saved: a value is not valid or the change is not allowed.";

struct MalformedCase {
    const char* request;  // the rights matrix's row
    const char* field;
    const char* sent;     // the field's value as it goes over the wire, undecoded
};

const MalformedCase kCases[] = {
    {"TimeEntry_InsertOwn", "RegDate", "2026-11-02%zzjunk"},
    {"TimeEntry_InsertOwn", "RegDate", "2026-11-02%00"},
    {"TimeEntry_InsertOwn", "Hours", "1%00999"},
    {"TimeEntry_InsertOwn", "Minutes", "3%4"},
    {"TimeEntry_InsertOwn", "Comments", "kept%00cut"},
    {"TimeEntry_UpdateOwn", "Comments", "half%"},
    {"ProjectCard_Create", "StartDate", "2026-12-01%00"},
    {"ProjectCard_Create", "Project_Title", "Title%zz"},
    {"ProjectFinder_Create", "ProjectStart", "2026-12-01%00"},
    {"Material_SaveNew", "Price", "12%0050"},
    {"Material_SaveNew", "OtherArticle", "Ties%00Nails"},
};

// The request's fields urlencoded, `field` sent as `sent` (added when the page has none).
std::string bodyWith(const FormFields& fields, const std::string& field, const std::string& sent)
{
    FormFields others;
    for (const auto& pair : fields)
        if (pair.first != field) others.push_back(pair);
    return testsupport::formEncode(others) + "&" + field + "=" + sent;
}

TEST(MalformedValues, AZeroByteOrABadEscapeIsRefusedAndNothingIsStored)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    const std::vector<ChangeRequest> all = changerequests::changeRequests();
    for (const MalformedCase& m : kCases) {
        SCOPED_TRACE(std::string(m.request) + " " + m.field + "=" + m.sent);
        const ChangeRequest* c = nullptr;
        for (const ChangeRequest& r : all)
            if (std::string(r.name) == m.request) c = &r;
        ASSERT_NE(c, nullptr);
        TestDatabase db;
        ProgramEnv env(db);
        if (*c->fixture) db.exec(c->fixture);
        const std::string cookie = env.signIn("admin");
        const std::string before = changerequests::databaseFingerprint(db);
        const auto r = env.postRaw(c->program, "application/x-www-form-urlencoded", bodyWith(c->fields, m.field, m.sent),
                                   cookie);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(changerequests::databaseFingerprint(db), before);
        EXPECT_NE(cgiBody(r.out).find(kNotValid), std::string::npos) << cgiBody(r.out);
        EXPECT_EQ(env.sqlLog(), "");
    }
}

// The same requests with the value well formed are stored: the refusal above is the value's.
TEST(MalformedValues, TheSameRequestsWellFormedAreStored)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    const std::vector<ChangeRequest> all = changerequests::changeRequests();
    for (const char* name : {"TimeEntry_InsertOwn", "ProjectCard_Create", "Material_SaveNew"}) {
        SCOPED_TRACE(name);
        const ChangeRequest* c = nullptr;
        for (const ChangeRequest& r : all)
            if (std::string(r.name) == name) c = &r;
        ASSERT_NE(c, nullptr);
        TestDatabase db;
        ProgramEnv env(db);
        if (*c->fixture) db.exec(c->fixture);
        const std::string cookie = env.signIn("admin");
        const std::string before = changerequests::databaseFingerprint(db);
        const auto r = env.postRaw(c->program, "application/x-www-form-urlencoded",
                                   bodyWith(c->fields, "Comments", "well%20formed%25"), cookie);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(changerequests::databaseFingerprint(db), before);
    }
}

} // namespace
