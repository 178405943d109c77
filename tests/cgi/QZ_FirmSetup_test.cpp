// QZ_FirmSetup run as the web server runs it: company data, the number series that never
// give a number twice, accounts, languages, the minute step, result units and time types;
// all of it for administrators only.
#include "change_requests.h"
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using changerequests::databaseFingerprint;
using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kAccess =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";
const std::string kRefused = "The change was not saved: a value is not valid or the change is not allowed.";
// The database failed under the change (shared text 40020, its start).
const std::string kFailed = "A database error occurred and the change was not saved.";
const std::string kCounterKept = "A next number below the current one was not stored";
const std::string kUnitInUse = "The result unit is in use and was not deleted.";
const std::string kUnitExists = "A result unit with this code exists already.";
const std::string kNewCodeExists = "The new code is already used by another result unit.";
const std::string kCodeInUse = "The result unit is in use: its code cannot be changed.";
const std::string kTypeInUse = "The time type is used by registered time and was not deleted.";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class FirmSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string post(const FormFields& fields, const std::string& user = "admin")
    {
        CgiResult r = env_.post("QZ_FirmSetup", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    std::string get(const std::string& query, const std::string& user = "admin")
    {
        CgiResult r = env_.get("QZ_FirmSetup", query, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    // What the invoicing program does to take the next invoice or journal number.
    std::string take(const std::string& counter)
    {
        return db_.query("UPDATE QZ_InvoiceInfo SET " + counter + " = " + counter + " + 1 RETURNING " + counter);
    }

    std::string units()
    {
        return db_.query("SELECT string_agg(ResultUnit || '=' || coalesce(SE, '') || '/' || coalesce(UK, ''), ','"
                         " ORDER BY ResultUnit) FROM QZ_ResultUnit");
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

// ---- Numbering ------------------------------------------------------------------------------

TEST_F(FirmSetup, ANextNumberOnlyRaisesTheCounter)
{
    struct Case {
        const char* posted;    // InvoiceSuffix, with the counter at 41 (the page showed 42)
        const char* stored;    // LastInvoiceNumber afterwards
        bool kept;             // text 90
    };
    const Case cases[] = {
        {"100", "99", false}, {"42", "41", false}, {"40", "41", true},          {"", "41", true},
        {"0", "41", true},    {"-3", "41", true},
    };
    for (const Case& c : cases) {
        db_.exec("UPDATE QZ_InvoiceInfo SET LastInvoiceNumber = 41, LastBaseNumber = 6, LastJournalNumber = 2,"
                 " InvoicePrefix = 'F'");
        EXPECT_TRUE(contains(get("Action=getInvoices"), "name=\"InvoiceSuffix\" value=\"42\""));
        const std::string page = post({{"Action", "saveInvoices"}, {"InvoicePrefix", "NEW"}, {"InvoiceSuffix", c.posted},
                                       {"BaseSuffix", "7"}, {"JournalSuffix", "3"}});
        EXPECT_EQ(db_.query("SELECT InvoicePrefix || ' ' || LastInvoiceNumber || ' ' || LastBaseNumber || ' ' ||"
                            " LastJournalNumber FROM QZ_InvoiceInfo"),
                  std::string("NEW ") + c.stored + " 6 2")
            << c.posted;
        EXPECT_EQ(countOf(page, kCounterKept), c.kept ? 1u : 0u) << c.posted;
        EXPECT_FALSE(contains(page, kFailed)) << c.posted;
        // The page shows the current next number.
        const std::string shown = std::to_string(std::stoi(c.stored) + 1);
        EXPECT_TRUE(contains(page, "name=\"InvoiceSuffix\" value=\"" + shown + "\"")) << c.posted;
    }
    // Three numbers below: the text once.
    const std::string page =
        post({{"Action", "saveInvoices"}, {"InvoiceSuffix", "1"}, {"BaseSuffix", "1"}, {"JournalSuffix", ""}});
    EXPECT_EQ(countOf(page, kCounterKept), 1u);
}

// A next number that is not a whole number, as typed, is not taken for one below the current
// number: the page says it is no number, and nothing of the save is stored.
TEST_F(FirmSetup, AMalformedNextNumberIsNoNumber)
{
    const std::string notANumber = "A next number is not a whole number";
    for (const char* posted : {" 12", "1e3", "12abc", "x", "4 2"}) {
        for (const char* field : {"InvoiceSuffix", "BaseSuffix", "JournalSuffix"}) {
            db_.exec("UPDATE QZ_InvoiceInfo SET LastInvoiceNumber = 41, LastBaseNumber = 6, LastJournalNumber = 2,"
                     " InvoicePrefix = 'F'");
            FormFields fields = {{"Action", "saveInvoices"}, {"InvoicePrefix", "NEW"}, {"InvoiceSuffix", "50"},
                                 {"BaseSuffix", "10"}, {"JournalSuffix", "5"}};
            for (auto& f : fields)
                if (f.first == field) f.second = posted;
            const std::string page = post(fields);
            EXPECT_TRUE(contains(page, notANumber)) << field << " [" << posted << "]";
            EXPECT_EQ(countOf(page, kCounterKept), 0u) << field << " [" << posted << "]";
            EXPECT_EQ(db_.query("SELECT InvoicePrefix || ' ' || LastInvoiceNumber || ' ' || LastBaseNumber || ' ' ||"
                                " LastJournalNumber FROM QZ_InvoiceInfo"),
                      "F 41 6 2")
                << field << " [" << posted << "]";
        }
    }
}

// A next number has an upper bound: the series could never come down from a slip, and
// beyond the database's integer every new document would fail.
TEST_F(FirmSetup, ANextNumberAboveItsBoundsIsRefusedWhole)
{
    struct Case {
        const char* field;
        const char* posted;
        int counter;         // the series' counter before
        const char* stored;  // the counter afterwards; empty: refused, nothing stored
    };
    const Case cases[] = {
        {"InvoiceSuffix", "1000042", 41, "1000041"},
        {"InvoiceSuffix", "1000043", 41, ""},
        {"BaseSuffix", "2147483648", 41, ""},
        {"JournalSuffix", "99999999999", 41, ""},
        {"InvoiceSuffix", "999999999", 999000000, "999999998"},
        {"BaseSuffix", "1000000000", 999999990, ""},
    };
    const std::string columns = "SELECT InvoicePrefix || ' ' || LastInvoiceNumber || ' ' || LastBaseNumber || ' ' ||"
                                " LastJournalNumber FROM QZ_InvoiceInfo";
    for (const Case& c : cases) {
        const std::string counter = std::to_string(c.counter);
        db_.exec("UPDATE QZ_InvoiceInfo SET InvoicePrefix = 'F', LastInvoiceNumber = " + counter +
                 ", LastBaseNumber = " + counter + ", LastJournalNumber = " + counter);
        const std::string before = db_.query(columns);
        FormFields fields = {{"Action", "saveInvoices"}, {"InvoicePrefix", "NEW"}, {"InvoiceSuffix", ""},
                             {"BaseSuffix", ""}, {"JournalSuffix", ""}};
        for (auto& f : fields)
            if (f.first == c.field) f.second = c.posted;
        const std::string page = post(fields);
        if (*c.stored) {
            EXPECT_TRUE(contains(db_.query(columns), c.stored)) << c.field << " " << c.posted;
            EXPECT_TRUE(contains(db_.query(columns), "NEW ")) << c.posted;
        } else {
            EXPECT_EQ(db_.query(columns), before) << c.field << " " << c.posted;
            EXPECT_TRUE(contains(page, "A next number is too large")) << c.posted;
        }
    }
}

// Amounts and percentages as people type them are stored exactly; a value that is no
// amount, or out of its range, refuses the save and stores nothing.
TEST_F(FirmSetup, AmountsAreTypedAmounts)
{
    struct Case {
        FormFields fields;
        const char* query;
        const char* stored;  // empty: refused
    };
    const char* invoice = "SELECT VATPercent || '|' || OverdueInterest FROM QZ_InvoiceInfo";
    const char* type = "SELECT CostPercent || '|' || CostPerHour || '|' || PricePercent || '|' || PricePerHour"
                       " FROM QZ_TimeTypes WHERE TimeTypeID = 2";
    const FormFields saveInvoices = {{"Action", "saveInvoices"}, {"BaseSuffix", "1"}, {"InvoiceSuffix", "1"},
                                     {"JournalSuffix", "1"}};
    auto with = [](FormFields base, const FormFields& more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    const FormFields saveType = {{"Action", "saveTimeType"}, {"TimeTypeID", "2"}, {"TypeNumber", "2"},
                                 {"IsDebitable", "1"}, {"OnSalary", "1"}};
    const Case cases[] = {
        {with(saveInvoices, {{"VATPercent", "12,5"}, {"OverdueInterest", "8,75"}}), invoice, "12.5|8.75"},
        {with(saveInvoices, {{"VATPercent", " 25 "}, {"OverdueInterest", ""}}), invoice, "25|0"},
        {with(saveInvoices, {{"VATPercent", "1e308"}, {"OverdueInterest", "8"}}), invoice, ""},
        {with(saveInvoices, {{"VATPercent", "-50"}, {"OverdueInterest", "8"}}), invoice, ""},
        {with(saveInvoices, {{"VATPercent", "100,5"}, {"OverdueInterest", "8"}}), invoice, ""},
        {with(saveInvoices, {{"VATPercent", "25"}, {"OverdueInterest", "åtta"}}), invoice, ""},
        {with(saveType, {{"CostPercent", "150,5"}, {"CostPerHour", "1 250,50"}, {"PricePercent", "12,5"},
                         {"PricePerHour", "950,75"}}),
         type, "150.5|1250.5|12.5|950.75"},
        {with(saveType, {{"CostPerHour", "abc"}}), type, ""},
        {with(saveType, {{"PricePerHour", "-1"}}), type, ""},
        {with(saveType, {{"PricePercent", "1000,5"}}), type, ""},
    };
    for (const Case& c : cases) {
        db_.exec("UPDATE QZ_InvoiceInfo SET VATPercent = 1, OverdueInterest = 2, LastBaseNumber = 0,"
                 " LastInvoiceNumber = 0, LastJournalNumber = 0;"
                 "UPDATE QZ_TimeTypes SET CostPercent = 1, CostPerHour = 2, PricePercent = 3, PricePerHour = 4;");
        const std::string before = databaseFingerprint(db_);
        const std::string page = post(c.fields);
        if (*c.stored) {
            EXPECT_EQ(db_.query(c.query), c.stored) << c.fields[4].second;
            EXPECT_TRUE(contains(page, "Saved.")) << c.fields[4].second;
        } else {
            EXPECT_EQ(databaseFingerprint(db_), before) << c.fields.back().second;
            EXPECT_TRUE(contains(page, "An amount or percentage is not valid")) << c.fields.back().second;
        }
    }
}

TEST_F(FirmSetup, TheNextInvoiceGetsTheNumberSet)
{
    post({{"Action", "saveInvoices"}, {"InvoiceSuffix", "100"}, {"BaseSuffix", "1"}, {"JournalSuffix", "1"}});
    EXPECT_EQ(take("LastInvoiceNumber"), "100");
}

TEST_F(FirmSetup, ANumberTakenAfterThePageWasShownIsNotGivenAgain)
{
    db_.exec("UPDATE QZ_InvoiceInfo SET LastInvoiceNumber = 41");
    EXPECT_TRUE(contains(get("Action=getInvoices"), "name=\"InvoiceSuffix\" value=\"42\""));
    EXPECT_EQ(take("LastInvoiceNumber"), "42");
    // The page, still showing 42, saves a new prefix.
    post({{"Action", "saveInvoices"}, {"InvoicePrefix", "B"}, {"InvoiceSuffix", "42"}, {"BaseSuffix", "1"},
          {"JournalSuffix", "1"}});
    EXPECT_EQ(take("LastInvoiceNumber"), "43");
}

TEST_F(FirmSetup, AFreshDatabaseMakesTheSettingsRowWhole)
{
    db_.exec("DELETE FROM QZ_InvoiceInfo; DELETE FROM QZ_CompanyInfo;");
    const std::string page = get("Action=getInvoices");
    EXPECT_TRUE(contains(page, "name=\"JournalSuffix\" value=\"1\""));
    EXPECT_TRUE(contains(page, "name=\"PaymentTerms\" value=\"30\""));
    EXPECT_EQ(db_.query("SELECT '' || LastBaseNumber || LastInvoiceNumber || LastJournalNumber || BasePrefix || InvoicePrefix"
                        " || JournalPrefix || DeliveryTerms || ShipVia || PaymentTerms || VATPercent || OverdueInterest"
                        " FROM QZ_InvoiceInfo"),
              "0003000");
    EXPECT_EQ(take("LastJournalNumber"), "1");
    EXPECT_EQ(take("LastJournalNumber"), "2");

    // A company saved before its page was ever shown is kept.
    post({{"Action", "saveBasic"}, {"CompanyName", "First AB"}});
    EXPECT_EQ(db_.query("SELECT CompanyName FROM QZ_CompanyInfo"), "First AB");
}

// ---- Rights ---------------------------------------------------------------------------------

TEST_F(FirmSetup, OnlyAdministratorsReadOrWrite)
{
    std::vector<changerequests::ChangeRequest> requests;
    for (const changerequests::ChangeRequest& c : changerequests::changeRequests())
        if (std::string(c.program) == "QZ_FirmSetup") requests.push_back(c);
    for (const changerequests::ChangeRequest& c : requests)
        if (*c.fixture) db_.exec(c.fixture);
    for (const char* user : {"leader", "member"}) {
        for (const changerequests::ChangeRequest& c : requests) {
            const std::string before = changerequests::databaseFingerprint(db_);
            const std::string page = post(c.fields, user);
            EXPECT_TRUE(contains(page, kAccess)) << user << " " << c.name;
            EXPECT_EQ(changerequests::databaseFingerprint(db_), before) << user << " " << c.name;
        }
        // Nothing is read either.
        const std::string page = get("Action=getBasic", user);
        EXPECT_TRUE(contains(page, kAccess));
        EXPECT_FALSE(contains(page, "Box 123"));
    }
}

TEST_F(FirmSetup, AnUnknownActionShowsTheCompanyPage)
{
    const std::string page = get("Action=dropEverything");
    EXPECT_TRUE(contains(page, "id=\"BasicForm\"")) << page;
}

// ---- Company and invoice texts --------------------------------------------------------------

TEST_F(FirmSetup, ApostrophesAreStoredIntactAndShownEscaped)
{
    const std::vector<std::string> companyFields = {"CompanyName", "Address",  "ZipCode",    "City",    "Country",
                                                    "VisitAddress", "Phone", "Fax",        "Email",   "WWWAddress",
                                                    "PostGiro",     "BankGiro", "TaxNumber"};
    FormFields fields = {{"Action", "saveBasic"}};
    for (const std::string& f : companyFields) fields.emplace_back(f, "o'n\"<" + f.substr(0, 4));
    std::string page = post(fields);
    for (const std::string& f : companyFields) {
        EXPECT_EQ(db_.query("SELECT " + f + " FROM QZ_CompanyInfo"), "o'n\"<" + f.substr(0, 4));
        EXPECT_TRUE(contains(page, "value=\"o&#39;n&#34;&lt;" + f.substr(0, 4) + "\"")) << f << "\n" << page;
    }

    page = post({{"Action", "saveInvoices"}, {"BasePrefix", "U'1"}, {"InvoicePrefix", "F'\""}, {"JournalPrefix", "A'"},
                 {"DeliveryTerms", "Fritt v'rt"}, {"ShipVia", "O'Post"}, {"PaymentTerms", "20"},
                 {"VATPercent", "12.5"}, {"OverdueInterest", "8"}, {"BaseSuffix", "1"}, {"InvoiceSuffix", "1"},
                 {"JournalSuffix", "1"}});
    EXPECT_EQ(db_.query("SELECT BasePrefix || '|' || InvoicePrefix || '|' || JournalPrefix || '|' || DeliveryTerms"
                        " || '|' || ShipVia || '|' || PaymentTerms || '|' || VATPercent || '|' || OverdueInterest"
                        " FROM QZ_InvoiceInfo"),
              "U'1|F'\"|A'|Fritt v'rt|O'Post|20|12.5|8");
    EXPECT_TRUE(contains(page, "value=\"F&#39;&#34;\""));
    EXPECT_TRUE(contains(page, "name=\"VATPercent\" value=\"12.5\""));
}

// ---- Accounts, languages, minute step --------------------------------------------------------

TEST_F(FirmSetup, AccountsAreStoredForTheRowsPostedWhole)
{
    struct Case {
        int rows;
        const char* inside;
    };
    const Case cases[] = {
        {7, "91,92,93,94,95,96,97"},
        {5, "91,92,93,94,95,1510,2614"},
    };
    for (const Case& c : cases) {
        db_.exec("UPDATE QZ_ContoNumbers SET InsideSE = (ARRAY['3041','3051','3041','2611','3740','1510','2614'])[ContoID]");
        FormFields fields = {{"Action", "saveAccounts"}};
        for (int row = 1; row <= c.rows; ++row) {
            fields.emplace_back("InsideSE", "9" + std::to_string(row));
            fields.emplace_back("InsideEU", "123456789");
            fields.emplace_back("OutsideEU", " 7 ");  // stored without the blanks around it
        }
        // A row missing one of its values is not stored.
        fields.emplace_back("InsideSE", "99");
        const std::string page = post(fields);
        EXPECT_EQ(db_.query("SELECT string_agg(InsideSE, ',' ORDER BY ContoID) FROM QZ_ContoNumbers"), c.inside);
        EXPECT_EQ(db_.query("SELECT InsideEU || '|' || OutsideEU FROM QZ_ContoNumbers WHERE ContoID = 1"), "12345678|7");
        EXPECT_TRUE(contains(page, "name=\"InsideSE\" value=\"95\""));
    }
}

// An account is digits only, as the accounting export writes it: one that is not, or none at
// all (an invoice line would take it and could never be booked), refuses the whole save.
TEST_F(FirmSetup, AnAccountTheExportCannotWriteIsRefused)
{
    const std::string bad = "An account is missing or not valid: every account is needed, and an account is digits only";
    const std::string accounts = "SELECT string_agg(InsideSE || '/' || InsideEU || '/' || OutsideEU, ','"
                                 " ORDER BY ContoID) FROM QZ_ContoNumbers";
    const std::string before = db_.query(accounts);
    for (const char* typed : {"30A1", "3041 A", "3041'", "-3041", "", "   "}) {
        FormFields fields = {{"Action", "saveAccounts"}};
        for (int row = 1; row <= 7; ++row) {
            fields.emplace_back("InsideSE", row == 3 ? typed : "3041");
            fields.emplace_back("InsideEU", "3042");
            fields.emplace_back("OutsideEU", "3043");
        }
        const std::string page = post(fields);
        EXPECT_TRUE(contains(page, bad)) << typed << page;
        EXPECT_EQ(db_.query(accounts), before) << typed;
    }
}

TEST_F(FirmSetup, LanguagesOfActiveUsersStayActiveAndOneDefaultRemains)
{
    struct Case {
        FormFields posted;
        const char* expected;  // LanguageID:Is_Active Is_Default
    };
    const Case cases[] = {
        {{{"IsActive", "UK"}, {"IsDefault", "SE"}}, "SE:11,UK:10"},
        {{{"IsDefault", "SE"}}, "SE:11,UK:00"},
        {{{"IsActive", "UK"}}, "SE:10,UK:11"},
        {{{"IsActive", "UK' OR 'x' = 'x"}, {"IsDefault", "SE' --"}}, "SE:10,UK:01"},
    };
    db_.exec("UPDATE VOR_Users SET Language = 'SE'");  // every active user has SE
    for (const Case& c : cases) {
        db_.exec("UPDATE VOR_Languages SET Is_Active = 1, Is_Default = CASE WHEN LanguageID = 'UK' THEN 1 ELSE 0 END");
        FormFields fields = c.posted;
        fields.emplace_back("Action", "saveLanguages");
        const std::string page = post(fields);
        EXPECT_EQ(db_.query("SELECT string_agg(LanguageID || ':' || Is_Active || Is_Default, ',' ORDER BY LanguageID)"
                            " FROM VOR_Languages"),
                  c.expected);
        EXPECT_TRUE(contains(page, "name=\"IsDefault\" value=\"SE\"")) << page;
    }
}

TEST_F(FirmSetup, TheMinuteStepIsStoredAsPostedAndChecked)
{
    std::string page = get("Action=getMinuteSettings");
    EXPECT_TRUE(contains(page, "value=\"15\" checked>"));
    EXPECT_EQ(countOf(page, " checked"), 1u);
    page = post({{"Action", "saveMinuteSettings"}, {"MinuteInterval", "30"}});
    EXPECT_EQ(db_.query("SELECT SettingValue FROM QZ_Settings WHERE SettingName = 'MinuteInterval'"), "30");
    EXPECT_TRUE(contains(page, "value=\"30\" checked>"));
}

// ---- Result units -----------------------------------------------------------------------------

TEST_F(FirmSetup, ResultUnitsKeepTheCodesInUse)
{
    // AB is used by project 1; EF by nobody; 100 by the demo users.
    db_.exec("INSERT INTO QZ_ResultUnit (ResultUnit, SE, UK) VALUES ('AB', 'Ab', 'Ab'), ('EF', 'Ef', 'Ef');"
             "UPDATE QZ_Project SET ResultUnit = 'AB' WHERE ProjectID = 1;");
    struct Case {
        const char* action;
        const char* oldUnit;
        const char* unit;
        FormFields names;
        const std::string* message;  // nullptr: none
        const char* shownCode;       // the code the page shows afterwards
        const char* units;           // the register afterwards
    };
    const Case cases[] = {
        {"saveResultUnit", "AB", "CD", {}, &kCodeInUse, "AB", "100=Huvudkontoret/Head office,AB=Ab/Ab,EF=Ef/Ef"},
        {"saveResultUnit", "", "AB", {}, &kUnitExists, "", "100=Huvudkontoret/Head office,AB=Ab/Ab,EF=Ef/Ef"},
        {"saveResultUnit", "EF", "100", {}, &kNewCodeExists, "EF", "100=Huvudkontoret/Head office,AB=Ab/Ab,EF=Ef/Ef"},
        {"saveResultUnit", "EF", "", {}, &kRefused, "EF", "100=Huvudkontoret/Head office,AB=Ab/Ab,EF=Ef/Ef"},
        {"saveResultUnit", "EF", "EF", {{"LanguageID", "UK"}, {"ResultUnit#UK", "Eff"}, {"LanguageID", "XX"},
                                        {"ResultUnit#XX", "x"}, {"LanguageID", "UK=1;--"}},
         nullptr, "EF", "100=Huvudkontoret/Head office,AB=Ab/Ab,EF=Ef/Eff"},
        {"saveResultUnit", "EF", "GH", {}, nullptr, "GH", "100=Huvudkontoret/Head office,AB=Ab/Ab,GH=Ef/Eff"},
        {"saveResultUnit", "", "O'V", {{"ResultUnit#UK", "Over'time"}, {"LanguageID", "SE"}, {"ResultUnit#SE", "Ov'er"}},
         nullptr, "O'V", "100=Huvudkontoret/Head office,AB=Ab/Ab,GH=Ef/Eff,O'V=Ov'er/Over'time"},
        {"deleteResultUnit", "", "AB", {}, &kUnitInUse, "AB", "100=Huvudkontoret/Head office,AB=Ab/Ab,GH=Ef/Eff,O'V=Ov'er/Over'time"},
        {"deleteResultUnit", "", "GH", {}, nullptr, "", "100=Huvudkontoret/Head office,AB=Ab/Ab,O'V=Ov'er/Over'time"},
    };
    for (const Case& c : cases) {
        FormFields fields = {{"Action", c.action}, {"OldUnit", c.oldUnit}, {"ResultUnit", c.unit}};
        fields.insert(fields.end(), c.names.begin(), c.names.end());
        const std::string page = post(fields);
        const std::string label = std::string(c.action) + " " + c.oldUnit + ">" + c.unit;
        EXPECT_EQ(units(), c.units) << label;
        for (const std::string* m : {&kCodeInUse, &kUnitExists, &kNewCodeExists, &kRefused, &kUnitInUse, &kFailed})
            EXPECT_EQ(contains(page, *m), m == c.message) << label << ": " << *m;
        if (std::string(c.action) == "saveResultUnit") {
            std::string code = c.shownCode;
            if (code == "O'V") code = "O&#39;V";
            EXPECT_TRUE(contains(page, "name=\"OldUnit\" value=\"" + code + "\"")) << label << "\n" << page;
        }
    }
}

TEST_F(FirmSetup, TheUnitListSearchesCodesAndNamesAndEscapesTheCode)
{
    db_.exec("INSERT INTO QZ_ResultUnit (ResultUnit, SE, UK) VALUES ('OV1', 'A', 'A'), ('X2', 'B', 'Overhead'),"
             " ('Y3', 'C', 'Sales'), ('Q''<', 'D', 'Quote');");
    std::string page = get("Action=getResultUnits&SearchText=ov");
    EXPECT_TRUE(contains(page, ">OV1</a>"));
    EXPECT_TRUE(contains(page, ">X2</a>"));
    EXPECT_FALSE(contains(page, ">Y3</a>"));
    page = get("Action=getResultUnits");
    EXPECT_TRUE(contains(page, "<tr class=\"listLine1\"><td><a href=\"javascript:void(0)\" onClick=\"return "
                               "editResultUnit('100')\">100</a></td>\n<td>Head office</td></tr>\n"))
        << page;
    // The code as a script string inside the attribute, and as HTML text.
    EXPECT_TRUE(contains(page, "editResultUnit('Q\\&#39;\\x3C')\">Q'&lt;</a>")) << page;
}

// ---- Time types -------------------------------------------------------------------------------

TEST_F(FirmSetup, ANewTimeTypeInAnEmptyTableGetsIdZeroAndItsNameEverywhere)
{
    db_.exec("DELETE FROM QZ_TimeTypes");
    const std::string page = post({{"Action", "saveTimeType"}, {"TimeTypeID", "-1"}, {"TimeName#UK", "Sick 'paid'"},
                                   {"TypeNumber", "7"}, {"IsDebitable", "1"}, {"PricePerHour", "12.5"}});
    EXPECT_EQ(db_.query("SELECT TimeTypeID || ' ' || OrderBy || ' ' || SE || '|' || UK || ' ' || TypeNumber || ' ' ||"
                        " PricePerHour FROM QZ_TimeTypes"),
              "0 1 Sick 'paid'|Sick 'paid' 7 12.5");
    EXPECT_FALSE(contains(page, kFailed));
    EXPECT_FALSE(contains(page, "''"));
    EXPECT_TRUE(contains(page, "name=\"TimeTypeID\" value=\"0\""));
    EXPECT_EQ(countOf(page, "value=\"Sick &#39;paid&#39;\""), 2u);  // both language inputs
    // Id 0 is never deleted, and offers no delete button.
    EXPECT_FALSE(contains(page, "deleteTimeType()\">"));
    const std::string refused = post({{"Action", "deleteTimeType"}, {"TimeTypeID", "0"}});
    EXPECT_TRUE(contains(refused, kRefused));
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_TimeTypes"), "1");

    // The next one follows.
    post({{"Action", "saveTimeType"}, {"TimeTypeID", "-1"}, {"TimeName#UK", "Travel"}, {"LanguageID", "UK"},
          {"TimeName#UK", "Travel"}, {"LanguageID", "SE"}, {"TimeName#SE", "Resa"}});
    EXPECT_EQ(db_.query("SELECT TimeTypeID || ' ' || OrderBy || ' ' || SE || '|' || UK FROM QZ_TimeTypes"
                        " WHERE TimeTypeID > 0"),
              "1 2 Resa|Travel");
}

TEST_F(FirmSetup, ANewTimeTypeThatFailsLeavesNoRow)
{
    db_.exec("CREATE FUNCTION refuse_update() RETURNS trigger LANGUAGE plpgsql AS"
             " $$ BEGIN RAISE EXCEPTION 'refused'; END $$;"
             "CREATE TRIGGER refuse_updates BEFORE UPDATE ON QZ_TimeTypes FOR EACH ROW EXECUTE FUNCTION refuse_update();");
    const std::string page = post({{"Action", "saveTimeType"}, {"TimeTypeID", "-1"}, {"TimeName#UK", "Travel"}});
    EXPECT_TRUE(contains(page, kFailed));
    EXPECT_TRUE(contains(page, "name=\"TimeTypeID\" value=\"-1\""));
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_TimeTypes"), "3");
}

TEST_F(FirmSetup, TimeTypesInUseStayAndTheOrderIsSaved)
{
    db_.exec(changerequests::kDayRows);  // rows of time type 1
    db_.exec("INSERT INTO QZ_TimeTypes (TimeTypeID, OrderBy, TypeNumber, SE, UK) VALUES (4, 4, 4, 'Resa', 'Travel')");
    struct Case {
        FormFields fields;
        const std::string* message;
        const char* types;  // TimeTypeID:OrderBy afterwards
    };
    const Case cases[] = {
        {{{"Action", "deleteTimeType"}, {"TimeTypeID", "1"}}, &kTypeInUse, "1:1,2:2,3:3,4:4"},
        {{{"Action", "deleteTimeType"}, {"TimeTypeID", "44"}}, &kRefused, "1:1,2:2,3:3,4:4"},
        {{{"Action", "deleteTimeType"}, {"TimeTypeID", "4"}}, nullptr, "1:1,2:2,3:3"},
        {{{"Action", "saveTimeOrder"}, {"TimeTypeOrder#1", "3"}, {"TimeTypeOrder#3", "1"}, {"TimeTypeOrder#2", "x"},
          {"TimeTypeOrder#9", "5"}},
         nullptr, "1:3,2:2,3:1"},
    };
    for (const Case& c : cases) {
        const std::string page = post(c.fields);
        EXPECT_EQ(db_.query("SELECT string_agg(TimeTypeID || ':' || OrderBy, ',' ORDER BY TimeTypeID) FROM QZ_TimeTypes"),
                  c.types);
        for (const std::string* m : {&kTypeInUse, &kRefused, &kFailed})
            EXPECT_EQ(contains(page, *m), m == c.message) << *m;
    }
    // The list follows the saved order; a type not debitable shows text 80 in its price columns.
    const std::string list = get("Action=getTimeTypes");
    const std::size_t internal = list.find(">Internal time</a>");
    const std::size_t overtime = list.find(">Overtime</a>");
    const std::size_t normal = list.find(">Normal time</a>");
    EXPECT_TRUE(internal < overtime && overtime < normal) << list;
    EXPECT_TRUE(contains(list, "<td nowrap><a href=\"javascript:void(0)\" onClick=\"return editTimeType(3)\">Internal "
                               "time</a></td>\n<td colspan=\"2\" align=\"right\">Not debitable</td>\n</tr>\n"));
    EXPECT_TRUE(contains(list, "editTimeType(2)\">Overtime</a></td>\n<td align=\"right\">50.00</td>\n"));
}

TEST_F(FirmSetup, BothSpellingsOfTheEditPageOpenIt)
{
    for (const char* query : {"Action=editTimeType&TimeTypeID=2", "Action=reloadTimeType&TimeTypeID=2&IsDebitable=1"}) {
        const std::string page = get(query);
        EXPECT_TRUE(contains(page, "name=\"TimeTypeID\" value=\"2\"")) << query;
        EXPECT_TRUE(contains(page, "name=\"PricePerHour\"")) << query;
    }
    const std::string fresh = get("Action=editTimeType&TimeTypeID=-1");
    EXPECT_TRUE(contains(fresh, "value=\"New time type\""));
    EXPECT_TRUE(contains(fresh, "id=\"IsDebitable\" name=\"IsDebitable\" value=\"1\" checked"));
}

} // namespace
