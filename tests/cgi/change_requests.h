#pragma once
// Every request that changes data, as the programs' own pages post it, with who may make
// it. The rights matrix runs each row for the three roles and for a visitor who is not
// signed in; the forged-request test finds each data-changing route in the programs' own
// route tables ("<program> --routes") and looks its rows up here. A program's change
// without a row here fails that test: a new program adds its rows with its routes.
#include "pageenv.h"

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace changerequests {

using testsupport::FormFields;

enum class Outcome {
    Changed,     // the change is made: the row's query reads otherwise afterwards
    Refused,     // nothing in the database changes
    OwnInstead,  // the query's rows stay, the signed-in user's own data is changed instead
};

struct ChangeRequest {
    const char* name;     // the test's name: letters, digits and '_'
    const char* program;
    const char* route;    // "field=value" of the route the request takes
    FormFields fields;
    const char* fixture;  // SQL run on the fresh database first
    const char* shows;    // a query whose result the change alters
    Outcome administrator, leader, member;
    // The change writes the signed-in user's download file "<user>.xls" instead of a row.
    bool download = false;
    // The download file's name when it is not "<user>.xls"; "%s" stands for the user.
    const char* downloadName = "%s.xls";
    // The change deletes the SQL error log file instead (the request's fixture writes one).
    bool removesLog = false;
    // Posted as the upload form posts it: the fields and this text as the file part
    // "userFile" (multipart), instead of urlencoded fields.
    const char* uploadFile = nullptr;
};

// The request as its page posts it (see ChangeRequest::uploadFile).
inline testsupport::CgiResult postChange(const testsupport::ProgramEnv& env, const ChangeRequest& c,
                                         const std::string& cookie, const testsupport::EnvVars& headers = {})
{
    if (!c.uploadFile) return env.post(c.program, c.fields, cookie, headers);
    const std::string boundary = "----changerequestboundary";
    std::string body;
    for (const auto& [name, value] : c.fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"userFile\"; filename=\"users.txt\"\r\n"
            "Content-Type: text/plain\r\n\r\n" + std::string(c.uploadFile) + "\r\n--" + boundary + "--\r\n";
    return env.postRaw(c.program, "multipart/form-data; boundary=" + boundary, body, cookie, headers);
}

// Whether a download file "<user>.xls" (or the name given, "%s" standing for the user) lies
// in any session folder under `excelDir`.
inline bool wroteDownload(const std::string& excelDir, const std::string& user, std::string name = "%s.xls")
{
    if (const std::size_t at = name.find("%s"); at != std::string::npos) name.replace(at, 2, user);
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(excelDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() == name) return true;
    return false;
}

// Test names and messages show a row by its name.
inline void PrintTo(const ChangeRequest& c, std::ostream* os) { *os << c.name; }

// The SQL error log file of a working folder, written for the requests that delete it.
inline std::string errorLogFile(const testsupport::ProgramEnv& env) { return env.logDir() + "QZ_sqllog.log"; }
inline void writeErrorLog(const testsupport::ProgramEnv& env)
{
    testsupport::writeFile(errorLogFile(env), "2025-01-01 10:00:00\tx.cpp  line:1  user:A B\n\t\t\tSELECT 1 \n\n");
}

inline constexpr Outcome kChanged = Outcome::Changed;
inline constexpr Outcome kRefused = Outcome::Refused;
inline constexpr Outcome kOwn = Outcome::OwnInstead;

// Rows a, b of admin's, leader's and member's day (positions 1 and 2, RowIDs 901 and 902:
// a RowID is one user's), and a material row of each user on the place of project 1,
// activity 1, part 1 (MKey 1 admin, 2 leader, 3 member).
inline constexpr const char* kDayRows =
    "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments,"
    " LastEdited, TimeTypeID, RowID) SELECT u, p, '2025-03-10', 60, 1, 1, 2, c, '2025-03-10 08:00', 1, 900 + p"
    " FROM (VALUES ('admin'), ('leader'), ('member')) AS users(u), (VALUES (1, 'a'), (2, 'b')) AS rows(p, c);";
// The same rows on project 1 led by admin.
inline constexpr const char* kDayRowsOnAdminsProject =
    "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments,"
    " LastEdited, TimeTypeID, RowID) SELECT u, p, '2025-03-10', 60, 1, 1, 2, c, '2025-03-10 08:00', 1, 900 + p"
    " FROM (VALUES ('admin'), ('leader'), ('member')) AS users(u), (VALUES (1, 'a'), (2, 'b')) AS rows(p, c);"
    "UPDATE QZ_Project SET ProjectLeader_UserName = 'admin' WHERE ProjectID = 1;";
inline constexpr const char* kMaterialRows =
    "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit, Price,"
    " ArtID, RegDate, InvoiceStatus, Cost) VALUES (1, 1, 1, 1, 'admin', 0, 'Tape', 3, 'roll', 5, 0, '2025-03-03', 0, 2),"
    " (2, 1, 1, 1, 'leader', 0, 'Tape', 3, 'roll', 5, 0, '2025-03-03', 0, 2),"
    " (3, 1, 1, 1, 'member', 0, 'Tape', 3, 'roll', 5, 0, '2025-03-03', 0, 2);";

// The rows the repair actions are for: the member's first time row and material row 3 lost
// their project and activity; the rows of a user who is gone.
inline const std::string kLostDayRows =
    std::string(kDayRows) + "UPDATE TIME_TimeTable SET ProjectID = 99, PhaseID = 99 WHERE UserName = 'member' AND DayPos = 1;";
inline const std::string kGoneUserDayRows =
    std::string(kDayRows) + "UPDATE TIME_TimeTable SET UserName = 'gone' WHERE UserName = 'member';";
inline const std::string kLostMaterialRows =
    std::string(kMaterialRows) + "UPDATE TIME_Extra SET ProjectID = 99, PhaseID = 99, UserName = 'gone' WHERE MKey = 3;";

inline FormFields timeRow(const char* action)
{
    return {{"Action", action}, {"RegDate", "2025-03-10"}, {"ProjectID", "1"}, {"PhaseID", "1"}, {"PartID", "2"},
            {"TimeType", "1"},  {"Hours", "2"},             {"Minutes", "0"},   {"Comments", "new"},
            {"Registered", "1"}, {"OldDate", "2025-03-10"},  {"Position", "1"},  {"RowID", "901"},
            {"FrameSet", "SA"}};
}

inline FormFields withField(FormFields fields, const char* name, const char* value)
{
    fields.emplace_back(name, value);
    return fields;
}

inline FormFields materialRow(const char* action, const char* mkey)
{
    return {{"Action", action}, {"Downer", "1"}, {"ProjectID", "1"},      {"PhaseID", "1"},
            {"PartID", "1"},    {"MKey", mkey},  {"Article", "0"},        {"OtherArticle", "Ties"},
            {"Deliverer", "0"}, {"Quantity", "2"}, {"Unit", "pkt"},      {"Price", "12.5"},
            {"Cost", "4"},      {"RegDate", "2025-03-04"}};
}

inline FormFields projectHead(const char* projectId)
{
    return {{"Action", "saveProject"}, {"ProjectID", projectId},    {"Project_Title", "Changed"},
            {"PLeader", "leader"},     {"StartDate", "2025-01-01"}, {"ReadyDate", "2025-12-31"},
            {"Status", "1"},           {"ProjectType", "1"},        {"Customer", "1"},
            {"ResultUnit", "100"},     {"CostType", "4"},           {"PriceType", "5"},
            {"ProjectGroup", "2"},     {"DescLang", "UK"}};
}

// The project finder's edit form of a project (led by leader).
inline FormFields finderProject(const char* projectId)
{
    return {{"Action", "saveProject"}, {"ProjectID", projectId},           {"Project_Title", "Changed"},
            {"ProjectLeader_UserName", "leader"}, {"ProjectStart", "2025-01-01"}, {"ProjectEnd", "2025-12-31"},
            {"State", "1"},            {"CustomerID", "1"},                {"ResultUnit", "100"},
            {"CostType", "4"},         {"PriceType", "5"},                 {"PlannedTime", "7:30"}};
}

// A change of the structure store, returning to its list of project types.
inline FormFields store(const char* source, FormFields fields)
{
    fields.emplace_back("Source", source);
    fields.emplace_back("TargetLocation", "QZ_StructureStore.exe?Page=Types");
    return fields;
}

// The account page's seven rows, each account starting with 9.
inline FormFields firmAccounts()
{
    FormFields fields{{"Action", "saveAccounts"}};
    for (int row = 1; row <= 7; ++row) {
        fields.emplace_back("InsideSE", "9" + std::to_string(row));
        fields.emplace_back("InsideEU", "8" + std::to_string(row));
        fields.emplace_back("OutsideEU", "7" + std::to_string(row));
    }
    return fields;
}
// One staged row of admin's upload (its password hashed, as the upload stages it), and the
// fingerprint of it that the review page prints for the commit.
inline constexpr const char* kStagedUser =
    "INSERT INTO TEMP_QZ_Users (Cnt, UploadID, UserName, PassWord, User_FName, User_LName, UserRole, Active_Status,"
    " CompID, Language, QZ_Active_Status) VALUES (1, 'admin', 'ny', '$y$j9T$staged', 'N', 'Y', 3, 1, 1, 'UK', 1);";
inline constexpr const char* kStagedUserShown = "7c771cfd8de535bf3dc57df41a15c1b1aa94a02d850cda786df87da24781c868";
// An invoice base of project 1 (led by leader) from its free time up to a date.
inline FormFields invoiceBase(const char* code)
{
    return {{"Code", code},       {"Template", "InvoiceBase_Result.htm"}, {"Project", "1"}, {"Customer", "1"},
            {"PriceType", "5"},   {"CountryGroup", "0"}, {"ResultUnit", "100"}, {"ToDate", "2025-03-31"},
            {"Phase", "1"},       {"Part", "2"}};
}

// The same base for the customer in another country group than his register's.
inline FormFields invoiceBaseInGroup(const char* countryGroup)
{
    FormFields f = invoiceBase("1");
    for (auto& [name, value] : f)
        if (name == "CountryGroup") value = countryGroup;
    return f;
}

// Bases 5 (leader's) and 6 (admin's) of project 1, open, each with a row on it.
inline constexpr const char* kOpenBases =
    "INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID)"
    " VALUES (5, 1, 'leader', 1, 1), (6, 1, 'admin', 1, 1);"
    "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID,"
    " InvoiceStatus, InvoiceBaseNumber) VALUES ('leader', 1, '2025-03-05', 60, 1, 1, 2, 1, 1, 5),"
    " ('admin', 1, '2025-03-05', 60, 1, 1, 2, 1, 1, 6);";

// Besides those bases: leader's base 7 approved and waiting, admin's invoice 3 approved and
// invoice 4 booked, each with a line.
inline constexpr const char* kInvoiceDocuments =
    "INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID)"
    " VALUES (5, 1, 'leader', 1, 1), (6, 1, 'admin', 1, 1), (7, 1, 'leader', 2, 1);"
    "INSERT INTO QZ_InvoiceBase_Line (LineID, InvoiceBaseNumber, LinePos, LineType, ProjectID, Amount, Price,"
    " InvoiceStatus, Txt) VALUES (70, 5, 1, 4, 1, 1, 10, 1, 'old');"
    "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID) VALUES"
    " (3, 1, 'admin', 4, 1), (4, 1, 'admin', 5, 1);"
    "INSERT INTO QZ_Invoice_Line (InvoiceNumber, LinePos, LineType, ProjectID, Conto, Amount, Price, InvoiceStatus)"
    " VALUES (3, 1, 4, 1, '3041', 1, 100, 4), (4, 1, 4, 1, '3041', 1, 100, 5);";

inline FormFields invoiceCode(const char* code, const char* number, const char* status, FormFields more = {})
{
    FormFields f = {{"Code", code}, {"InvoiceNumber", number}, {"InvoiceStatus", status},
                    {"Template", "Invoice_Head.htm"}};
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

inline FormFields baseMove(const char* code, const char* number, const char* from, const char* to)
{
    return {{"Code", code}, {"InvoiceNumber", number}, {"InvoiceStatus", from}, {"StatusNew", to},
            {"Template", "InvoiceBase_Result.htm"}};
}

// Invoice 1 in journal 1: one time line and its receivable.
inline constexpr const char* kJournalledInvoice =
    "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, RegDate, InvoiceStatus, JournalNumber)"
    " VALUES (1, 1, '2025-03-31', 6, 1);"
    "INSERT INTO QZ_Invoice_Line (InvoiceNumber, LinePos, LineType, Conto, Amount, Price, InvoiceStatus)"
    " VALUES (1, 1, 4, '3041', 1, 100, 6), (1, 2, 13, '1510', 1, 100, 6);";

inline std::vector<ChangeRequest> changeRequests()
{
    return {
        // Time entry: everybody registers his own time; leaders and administrators another's.
        {"TimeEntry_InsertOwn", "Time_Entry", "Action=Insert", timeRow("Insert"), "",
         "SELECT count(*) FROM TIME_TimeTable", kChanged, kChanged, kChanged},
        {"TimeEntry_InsertForAnother", "Time_Entry", "Action=Insert", withField(timeRow("Insert"), "UserName", "leader"),
         "", "SELECT count(*) FROM TIME_TimeTable WHERE UserName = 'leader'", kChanged, kChanged, kOwn},
        {"TimeEntry_UpdateOwn", "Time_Entry", "Action=Update", timeRow("Update"), kDayRows,
         "SELECT string_agg(UserName || Comments, ',' ORDER BY UserName, DayPos) FROM TIME_TimeTable", kChanged,
         kChanged, kChanged},
        {"TimeEntry_DeleteOwn", "Time_Entry", "Action=Delete", timeRow("Delete"), kDayRows,
         "SELECT count(*) FROM TIME_TimeTable", kChanged, kChanged, kChanged},
        {"TimeEntry_DeleteAnothers", "Time_Entry", "Action=Delete", withField(timeRow("Delete"), "UserName", "leader"),
         kDayRows, "SELECT count(*) FROM TIME_TimeTable WHERE UserName = 'leader'", kChanged, kChanged, kOwn},

        // Material: a new row of one's own; another user's rows only by leaders and administrators.
        {"Material_SaveNew", "Time_Material", "Action=SaveRow", materialRow("SaveRow", "-1"), "",
         "SELECT count(*) FROM TIME_Extra", kChanged, kChanged, kChanged},
        {"Material_SaveAnothers", "Time_Material", "Action=SaveRow", materialRow("SaveRow", "2"), kMaterialRows,
         "SELECT Article FROM TIME_Extra WHERE MKey = 2", kChanged, kChanged, kRefused},
        {"Material_DeleteAnothers", "Time_Material", "Action=DeleteRow", materialRow("DeleteRow", "2"), kMaterialRows,
         "SELECT count(*) FROM TIME_Extra WHERE MKey = 2", kChanged, kChanged, kRefused},

        // Projects: created by leaders and administrators, changed by an administrator or the
        // project's leader of role 2 (project 1 is led by leader).
        {"ProjectCard_Create", "QZ_ProjectCard", "Action=saveProject", projectHead("0"), "",
         "SELECT count(*) FROM QZ_Project", kChanged, kChanged, kRefused},
        {"ProjectCard_ChangeLedByLeader", "QZ_ProjectCard", "Action=saveProject", projectHead("1"), "",
         "SELECT Project_Title FROM QZ_Project WHERE ProjectID = 1", kChanged, kChanged, kRefused},
        {"ProjectCard_ChangeNamingAMemberLeader", "QZ_ProjectCard", "Action=saveProject", projectHead("1"),
         "UPDATE QZ_Project SET ProjectLeader_UserName = 'member' WHERE ProjectID = 1",
         "SELECT Project_Title FROM QZ_Project WHERE ProjectID = 1", kChanged, kRefused, kRefused},
        {"ProjectCard_Prices", "QZ_ProjectCard", "Price=2",
         {{"ProjectID", "1"}, {"Price", "2"}, {"PriceType", "1"}, {"PricePerHour", "975.25"}}, "",
         "SELECT PricePerHour FROM QZ_Project WHERE ProjectID = 1", kChanged, kChanged, kRefused},
        {"ProjectContacts_Save", "QZ_ProjectContacts", "ToDo=1",
         {{"ToDo", "1"}, {"ProjectID", "1"}, {"CustomerID", "1"}, {"CustomerContact", "2"}},
         "INSERT INTO QZ_Customer_Contacts (CustomerID, ContactID, FName, LName) VALUES (1, 2, 'Bo', 'Berg');",
         "SELECT string_agg(ContactID::text, ',') FROM QZ_ProjectContacts", kChanged, kChanged, kRefused},

        // The project finder: as the project card; a deletion by the same.
        {"ProjectFinder_Create", "Time_ProjectFinder", "Action=saveProject", finderProject("0"), "",
         "SELECT count(*) FROM QZ_Project", kChanged, kChanged, kRefused},
        {"ProjectFinder_ChangeLedByLeader", "Time_ProjectFinder", "Action=saveProject", finderProject("1"), "",
         "SELECT Project_Title FROM QZ_Project WHERE ProjectID = 1", kChanged, kChanged, kRefused},
        {"ProjectFinder_ChangeNamingAMemberLeader", "Time_ProjectFinder", "Action=saveProject", finderProject("1"),
         "UPDATE QZ_Project SET ProjectLeader_UserName = 'member' WHERE ProjectID = 1",
         "SELECT Project_Title FROM QZ_Project WHERE ProjectID = 1", kChanged, kRefused, kRefused},
        {"ProjectFinder_Delete", "Time_ProjectFinder", "Action=deleteProject",
         {{"Action", "deleteProject"}, {"ProjectID", "1"}}, "", "SELECT count(*) FROM QZ_Project", kChanged, kChanged,
         kRefused},

        // The structure store: administrators only.
        {"StructureStore_NewType", "QZ_StructureStore", "Source=QZ_Admin_ProjectTypes",
         store("QZ_Admin_ProjectTypes", {{"ProjectTypeID", "0"}, {"ProjectTypeName", "Service"}}), "",
         "SELECT count(*) FROM QZ_Project_Type", kChanged, kRefused, kRefused},
        {"StructureStore_DeleteType", "QZ_StructureStore", "Source=QZ_Admin_ProjectTypes_Delete",
         store("QZ_Admin_ProjectTypes_Delete", {{"ProjectTypeID", "1"}}), "",
         "SELECT Active_Status FROM QZ_Project_Type WHERE TypeID = 1", kChanged, kRefused, kRefused},
        {"StructureStore_TypeLanguages", "QZ_StructureStore", "Source=QZ_UpdateProjecttype_Lang",
         store("QZ_UpdateProjecttype_Lang", {{"ProjectTypeID", "1"}, {"LanguageID", "UK"}, {"PTypeName#UK", "Dev"}}),
         "", "SELECT UK FROM QZ_Project_Type WHERE TypeID = 1", kChanged, kRefused, kRefused},
        {"StructureStore_NewPhase", "QZ_StructureStore", "Source=QZ_Admin_Phases",
         store("QZ_Admin_Phases", {{"PhaseID", "0"}, {"ProjectType", "0"}, {"PhaseName", "Follow-up"}}), "",
         "SELECT count(*) FROM QZ_Phase", kChanged, kRefused, kRefused},
        {"StructureStore_LinkPhase", "QZ_StructureStore", "Source=QZ_Admin_PTypePhases",
         store("QZ_Admin_PTypePhases", {{"ProjectType", "1"}, {"PhaseID", "3"}}),
         "INSERT INTO QZ_Phase (PhaseID, SE, UK, State) VALUES (3, 'Tre', 'Three', 1);",
         "SELECT count(*) FROM QZ_Phase_ProjectType", kChanged, kRefused, kRefused},
        {"StructureStore_TakePart", "QZ_StructureStore", "Source=QZ_Admin_Phases_TakePart",
         store("QZ_Admin_Phases_TakePart", {{"PhaseID", "1"}, {"PartID", "1"}}),
         "UPDATE QZ_Part SET OwnedBy = 'leader';", "SELECT OwnedBy FROM QZ_Part WHERE PartID = 1", kChanged,
         kRefused, kRefused},
        {"StructureStore_TypeParts", "QZ_StructureStore", "Source=QZ_Admin_ProjectTypes_Parts",
         store("QZ_Admin_ProjectTypes_Parts", {{"ProjectTypeID", "1"}, {"PhaseID", "2"}, {"ProjectType_PartID", "2"}}),
         "", "SELECT count(*) FROM QZ_Phase_Part_ProjectType WHERE PhaseID = 2", kChanged, kRefused, kRefused},
        {"StructureStore_RemoveTypePhase", "QZ_StructureStore", "Source=QZ_Admin_ProjectTypes_Phase",
         store("QZ_Admin_ProjectTypes_Phase", {{"ProjectTypeID", "1"}, {"PhaseID", "2"}, {"Delete", "1"}}), "",
         "SELECT count(*) FROM QZ_Phase_ProjectType", kChanged, kRefused, kRefused},
        {"StructureStore_NewPart", "QZ_StructureStore", "Source=QZ_Admin_Parts",
         store("QZ_Admin_Parts", {{"PhaseID", "1"}, {"PartID", "0"}, {"PartName", "Budget"}}), "",
         "SELECT count(*) FROM QZ_Part", kChanged, kRefused, kRefused},
        {"StructureStore_PhaseLanguages", "QZ_StructureStore", "Source=QZ_UpdatePhase_Structure",
         store("QZ_UpdatePhase_Structure", {{"PhaseID", "1"}, {"LanguageID", "SE"}, {"PhaseName#SE", "Start"}}), "",
         "SELECT SE FROM QZ_Phase WHERE PhaseID = 1", kChanged, kRefused, kRefused},
        {"StructureStore_PartLanguages", "QZ_StructureStore", "Source=QZ_UpdatePart_Structure",
         store("QZ_UpdatePart_Structure", {{"PhaseID", "1"}, {"PartID", "1"}, {"LanguageID", "SE"}, {"PartName#SE", "X"}}),
         "", "SELECT SE FROM QZ_Part WHERE PartID = 1", kChanged, kRefused, kRefused},
        {"StructureStore_DeactivatePart", "QZ_StructureStore", "Source=QZ_Admin_Phases_Parts_Delete",
         store("QZ_Admin_Phases_Parts_Delete", {{"PhaseID", "2"}, {"PartID", "3"}}), "",
         "SELECT State FROM QZ_Part WHERE PartID = 3", kChanged, kRefused, kRefused},
        {"StructureStore_DeactivatePhase", "QZ_StructureStore", "Source=QZ_Admin_Phases_Delete",
         store("QZ_Admin_Phases_Delete", {{"PhaseID", "2"}}), "", "SELECT State FROM QZ_Phase WHERE PhaseID = 2",
         kChanged, kRefused, kRefused},

        // The activities register: administrators only.
        {"TaskTypes_New", "Time_TaskTypes", "SaveNew=",
         {{"SaveNew", "Save"}, {"ActivityID", "0"}, {"ActivityName", "Support"}, {"PricePerHour", "700"}}, "",
         "SELECT count(*) FROM TIME_Activity", kChanged, kRefused, kRefused},
        {"TaskTypes_Prices", "Time_TaskTypes", "SavePrice=",
         {{"SavePrice", "Save"}, {"ActivityID", "1"}, {"CostPerHour", "410"}, {"PricePerHour", "960"}}, "",
         "SELECT PricePerHour FROM TIME_Activity WHERE ActivityID = 1", kChanged, kRefused, kRefused},
        {"TaskTypes_Languages", "Time_TaskTypes", "SaveLang=",
         {{"SaveLang", "Save"}, {"ActivityID", "1"}, {"LanguageID", "SE"}, {"ActivityName#SE", "Utv"}}, "",
         "SELECT SE FROM TIME_Activity WHERE ActivityID = 1", kChanged, kRefused, kRefused},
        {"TaskTypes_Delete", "Time_TaskTypes", "Delete=", {{"Delete", "Delete"}, {"ActivityID", "3"}}, "",
         "SELECT State FROM TIME_Activity WHERE ActivityID = 3", kChanged, kRefused, kRefused},
        // Monthly report definitions: made by leaders and administrators, changed and deleted
        // by their owner or an administrator (1 is the demo's, owned by admin; 3 is leader's).
        {"MonthSheet_NewDefinition", "QZ_MonthSheet", "Action=saveReport",
         {{"Action", "saveReport"}, {"ReportID", "0"}, {"ReportTitle", "Mine"}, {"UserName", "X"}}, "",
         "SELECT count(*) FROM QZ_MonthSheet", kChanged, kChanged, kRefused},
        {"MonthSheet_SaveAnothers", "QZ_MonthSheet", "Action=saveReport",
         {{"Action", "saveReport"}, {"ReportID", "1"}, {"ReportTitle", "Taken"}, {"UserName", "X"}}, "",
         "SELECT ReportTitle FROM QZ_MonthSheet WHERE ReportID = 1", kChanged, kRefused, kRefused},
        {"MonthSheet_DeleteAnothers", "QZ_MonthSheet", "Action=deleteReport",
         {{"Action", "deleteReport"}, {"ReportID", "1"}}, "",
         "SELECT count(*) FROM QZ_MonthSheet WHERE ReportID = 1", kChanged, kRefused, kRefused},
        {"MonthSheet_DeleteOwn", "QZ_MonthSheet", "Action=deleteReport", {{"Action", "deleteReport"}, {"ReportID", "3"}},
         "INSERT INTO QZ_MonthSheet (ReportID, ReportTitle, ReportOwner) VALUES (3, 'Lars', 'leader');",
         "SELECT count(*) FROM QZ_MonthSheet WHERE ReportID = 3", kChanged, kChanged, kRefused},
        // Company settings: administrators only.
        {"FirmSetup_SaveBasic", "QZ_FirmSetup", "Action=saveBasic", {{"Action", "saveBasic"}, {"CompanyName", "New AB"}},
         "", "SELECT CompanyName FROM QZ_CompanyInfo", kChanged, kRefused, kRefused},
        {"FirmSetup_SaveAccounts", "QZ_FirmSetup", "Action=saveAccounts", firmAccounts(), "",
         "SELECT string_agg(InsideSE, ',' ORDER BY ContoID) FROM QZ_ContoNumbers", kChanged, kRefused, kRefused},
        {"FirmSetup_SaveInvoices", "QZ_FirmSetup", "Action=saveInvoices",
         {{"Action", "saveInvoices"}, {"InvoicePrefix", "INV"}, {"InvoiceSuffix", "100"}, {"BaseSuffix", "1"},
          {"JournalSuffix", "1"}},
         "", "SELECT InvoicePrefix || LastInvoiceNumber FROM QZ_InvoiceInfo", kChanged, kRefused, kRefused},
        {"FirmSetup_SaveLanguages", "QZ_FirmSetup", "Action=saveLanguages",
         {{"Action", "saveLanguages"}, {"IsDefault", "SE"}, {"IsActive", "SE"}}, "",
         "SELECT LanguageID FROM VOR_Languages WHERE Is_Default = 1", kChanged, kRefused, kRefused},
        {"FirmSetup_NewTimeType", "QZ_FirmSetup", "Action=saveTimeType",
         {{"Action", "saveTimeType"}, {"TimeTypeID", "-1"}, {"TimeName#UK", "Travel"}, {"LanguageID", "UK"}}, "",
         "SELECT count(*) FROM QZ_TimeTypes", kChanged, kRefused, kRefused},
        {"FirmSetup_DeleteTimeType", "QZ_FirmSetup", "Action=deleteTimeType",
         {{"Action", "deleteTimeType"}, {"TimeTypeID", "9"}},
         "INSERT INTO QZ_TimeTypes (TimeTypeID, OrderBy, SE, UK) VALUES (9, 9, 'Resa', 'Travel');",
         "SELECT count(*) FROM QZ_TimeTypes", kChanged, kRefused, kRefused},
        {"FirmSetup_NewResultUnit", "QZ_FirmSetup", "Action=saveResultUnit",
         {{"Action", "saveResultUnit"}, {"ResultUnit", "200"}, {"OldUnit", ""}, {"ResultUnit#UK", "Branch"}}, "",
         "SELECT count(*) FROM QZ_ResultUnit", kChanged, kRefused, kRefused},
        {"FirmSetup_DeleteResultUnit", "QZ_FirmSetup", "Action=deleteResultUnit",
         {{"Action", "deleteResultUnit"}, {"ResultUnit", "300"}},
         "INSERT INTO QZ_ResultUnit (ResultUnit, SE, UK) VALUES ('300', 'Filial', 'Branch');",
         "SELECT count(*) FROM QZ_ResultUnit", kChanged, kRefused, kRefused},
        {"FirmSetup_SaveTimeOrder", "QZ_FirmSetup", "Action=saveTimeOrder",
         {{"Action", "saveTimeOrder"}, {"TimeTypeOrder#1", "9"}}, "",
         "SELECT OrderBy FROM QZ_TimeTypes WHERE TimeTypeID = 1", kChanged, kRefused, kRefused},
        {"FirmSetup_SaveMinuteSettings", "QZ_FirmSetup", "Action=saveMinuteSettings",
         {{"Action", "saveMinuteSettings"}, {"MinuteInterval", "30"}}, "",
         "SELECT SettingValue FROM QZ_Settings WHERE SettingName = 'MinuteInterval'", kChanged, kRefused, kRefused},
        // The article catalogue: administrators only.
        {"CatalogAdmin_NewArticle", "QZ_CatalogAdmin", "Action=saveArticle",
         {{"Action", "saveArticle"}, {"ArtID", "0"}, {"ArticleName", "Tape"}, {"Unit", "roll"}}, "",
         "SELECT count(*) FROM QZ_ArticlesAndServices", kChanged, kRefused, kRefused},
        {"CatalogAdmin_DeleteArticle", "QZ_CatalogAdmin", "Action=deleteArticle",
         {{"Action", "deleteArticle"}, {"ArtID", "1"}}, "", "SELECT count(*) FROM QZ_ArticlesAndServices", kChanged,
         kRefused, kRefused},
        {"CatalogAdmin_ArticleNames", "QZ_CatalogAdmin", "Action=updateLanguages",
         {{"Action", "updateLanguages"}, {"ArtID", "1"}, {"LanguageID", "UK"}, {"ArticleName#UK", "Cable"}}, "",
         "SELECT UK FROM QZ_ArticlesAndServices WHERE ArtID = 1", kChanged, kRefused, kRefused},

        // The customer register: changes by administrators, the export by everybody.
        {"ClientRegistry_NewCustomer", "QZ_ClientRegistry", "Action=SaveCustomer",
         {{"Action", "SaveCustomer"}, {"CustomerID", "0"}, {"Company", "New AB"}}, "",
         "SELECT count(*) FROM QZ_Customers", kChanged, kRefused, kRefused},
        {"ClientRegistry_DeleteCustomer", "QZ_ClientRegistry", "Action=DeleteCustomer",
         {{"Action", "DeleteCustomer"}, {"CustomerID", "2"}}, "INSERT INTO QZ_Customers (CustomerID) VALUES (2);",
         "SELECT count(*) FROM QZ_Customers", kChanged, kRefused, kRefused},
        {"ClientRegistry_SaveContact", "QZ_ClientRegistry", "Action=SaveContact",
         {{"Action", "SaveContact"}, {"CustomerID", "1"}, {"ContactID", "1"}, {"LName", "Other"}}, "",
         "SELECT LName FROM QZ_Customer_Contacts", kChanged, kRefused, kRefused},
        {"ClientRegistry_DeleteContact", "QZ_ClientRegistry", "Action=DeleteContact",
         {{"Action", "DeleteContact"}, {"CustomerID", "1"}, {"ContactID", "1"}}, "",
         "SELECT count(*) FROM QZ_Customer_Contacts", kChanged, kRefused, kRefused},
        {"ClientRegistry_Export", "QZ_ClientRegistry", "Action=GetExcel", {{"Action", "GetExcel"}}, "", "SELECT 1",
         kChanged, kChanged, kChanged, true},

        // The supplier register: changes by administrators, the export by everybody.
        {"SupplierRegistry_NewSupplier", "QZ_SupplierRegistry", "Action=SaveDeliverer",
         {{"Action", "SaveDeliverer"}, {"DelivID", "0"}, {"Company", "New AB"}}, "",
         "SELECT count(*) FROM QZ_Deliverers", kChanged, kRefused, kRefused},
        {"SupplierRegistry_DeleteSupplier", "QZ_SupplierRegistry", "Action=DeleteDeliverer",
         {{"Action", "DeleteDeliverer"}, {"DelivID", "2"}}, "INSERT INTO QZ_Deliverers (DelivID) VALUES (2);",
         "SELECT count(*) FROM QZ_Deliverers", kChanged, kRefused, kRefused},
        {"SupplierRegistry_SaveContact", "QZ_SupplierRegistry", "Action=SaveContact",
         {{"Action", "SaveContact"}, {"DelivID", "1"}, {"ContactID", "1"}, {"LName", "Other"}}, "",
         "SELECT LName FROM QZ_Deliverer_Contacts", kChanged, kRefused, kRefused},
        {"SupplierRegistry_DeleteContact", "QZ_SupplierRegistry", "Action=DeleteContact",
         {{"Action", "DeleteContact"}, {"DelivID", "1"}, {"ContactID", "1"}}, "",
         "SELECT count(*) FROM QZ_Deliverer_Contacts", kChanged, kRefused, kRefused},
        {"SupplierRegistry_Export", "QZ_SupplierRegistry", "Action=GetExcel", {{"Action", "GetExcel"}}, "", "SELECT 1",
         kChanged, kChanged, kChanged, true},
        // Users: administrators keep every user; the others their own record only.
        {"StaffRegistry_SaveMembersRecord", "QZ_StaffRegistry", "Action=SaveUser",
         {{"Action", "SaveUser"}, {"UserName", "member"}, {"FName", "Maria"}, {"LName", "Martinsson"},
          {"Phonenumber", "555"}, {"UserLanguage", "UK"}, {"Resultunit", "100"}, {"User_Role", "3"}},
         "", "SELECT Phonenumber FROM VOR_Users WHERE UserName = 'member'", kChanged, kRefused, kChanged},
        {"StaffRegistry_NewUser", "QZ_StaffRegistry", "Action=SaveUser",
         {{"Action", "SaveUser"}, {"UserName", ""}, {"NewUserName", "newbie"}, {"Password", "pw"},
          {"UserLanguage", "UK"}, {"Resultunit", "100"}, {"User_Role", "3"}},
         "", "SELECT count(*) FROM VOR_Users", kChanged, kRefused, kRefused},
        {"StaffRegistry_Deactivate", "QZ_StaffRegistry", "Action=DeleteUser",
         {{"Action", "DeleteUser"}, {"UserName", "member"}}, "",
         "SELECT Active_Status FROM QZ_Users WHERE UserName = 'member'", kChanged, kRefused, kRefused},
        {"StaffRegistry_Activate", "QZ_StaffRegistry", "Action=ActivateUser",
         {{"Action", "ActivateUser"}, {"UserName", "olle"}},
         "INSERT INTO VOR_Users (UserName, Active_Status, CompID) VALUES ('olle', 1, 1);"
         "INSERT INTO QZ_Users (UserName, Active_Status) VALUES ('olle', 0);",
         "SELECT Active_Status FROM QZ_Users WHERE UserName = 'olle'", kChanged, kRefused, kRefused},
        {"StaffRegistry_TakeIn", "QZ_StaffRegistry", "Action=ImportUser",
         {{"Action", "ImportUser"}, {"UserName", "olle"}},
         "INSERT INTO VOR_Users (UserName, Active_Status, CompID) VALUES ('olle', 1, 1);",
         "SELECT count(*) FROM QZ_Users", kChanged, kRefused, kRefused},

        // The user import: administrators only.
        {"StaffImport_Upload", "QZ_StaffImport", "Action=UploadUsers", {{"Action", "UploadUsers"}}, kStagedUser,
         "SELECT count(*) FROM TEMP_QZ_Users", kChanged, kRefused, kRefused, false, "%s.xls", false,
         "ann\tpw\t3\tAnn\tAlm\nbo\tpw\t3\tBo\tEk\n"},
        {"StaffImport_DropRow", "QZ_StaffImport", "Action=DeleteUploadUser",
         {{"Action", "DeleteUploadUser"}, {"Cnt", "1"}, {"UserName", "ny"}}, kStagedUser,
         "SELECT count(*) FROM TEMP_QZ_Users", kChanged, kRefused, kRefused},
        {"StaffImport_RenameRow", "QZ_StaffImport", "Action=SaveUploadUser",
         {{"Action", "SaveUploadUser"}, {"Cnt", "1"}, {"UserName", "ny"}, {"newUserName", "ny2"}}, kStagedUser,
         "SELECT UserName FROM TEMP_QZ_Users", kChanged, kRefused, kRefused},
        {"StaffImport_Commit", "QZ_StaffImport", "Action=UploadUsers_IntoDB",
         {{"Action", "UploadUsers_IntoDB"}, {"StagedSet", kStagedUserShown}}, kStagedUser,
         "SELECT count(*) FROM VOR_Users", kChanged, kRefused, kRefused},
        // Invoice bases: administrators, and leaders on the projects they lead and the bases
        // they created.
        {"Invoice_CreateBase", "QZ_Invoice", "Code=1", invoiceBase("1"), kDayRows,
         "SELECT count(*) FROM QZ_InvoiceBase_Header", kChanged, kChanged, kRefused},
        {"Invoice_CreateBaseOfAnothersProject", "QZ_Invoice", "Code=1", invoiceBase("1"),
         kDayRowsOnAdminsProject, "SELECT count(*) FROM QZ_InvoiceBase_Header", kChanged, kRefused, kRefused},
        // A leader's base holds the country group he chose; only an administrator's reaches
        // the customer register.
        {"Invoice_CreateBaseInAnotherCountryGroup", "QZ_Invoice", "Code=1", invoiceBaseInGroup("2"), kDayRows,
         "SELECT CountryGroup FROM QZ_Customers WHERE CustomerID = 1", kChanged, kOwn, kRefused},
        {"Invoice_WriteOff", "QZ_Invoice", "Code=22", invoiceBase("22"), kDayRows,
         "SELECT string_agg(InvoiceStatus::text, ',') FROM TIME_TimeTable", kChanged, kChanged, kRefused},
        {"Invoice_ApproveBase", "QZ_Invoice", "Code=6", baseMove("6", "5", "1", "2"), kOpenBases,
         "SELECT InvoiceStatus FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = 5", kChanged, kChanged, kRefused},
        {"Invoice_ApproveAnothersBase", "QZ_Invoice", "Code=6", baseMove("6", "6", "1", "2"), kOpenBases,
         "SELECT InvoiceStatus FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = 6", kChanged, kRefused, kRefused},
        {"Invoice_ApproveBaseOnItsPage", "QZ_Invoice", "Code=7", baseMove("7", "5", "1", "2"), kOpenBases,
         "SELECT string_agg(InvoiceStatus::text, ',') FROM TIME_TimeTable", kChanged, kChanged, kRefused},
        // Invoices, booking and journals: administrators only; a leader edits and cancels his
        // own open bases.
        {"Invoice_FromBases", "QZ_Invoice", "Code=8", invoiceCode("8", "0", "3", {{"Part", "7"}}), kInvoiceDocuments,
         "SELECT count(*) FROM QZ_Invoice_Header", kChanged, kRefused, kRefused},
        {"Invoice_SaveLines", "QZ_Invoice", "Code=5",
         invoiceCode("5", "5", "1", {{"ColumnCount", "14"}, {"RowCount", "1"},
                                     {"Row", "#70\t#1\t#4\t#1\t#1\t#2\t#\t#\t#\t#\t#new\t#\t#1\t#10"}}),
         kInvoiceDocuments, "SELECT Txt FROM QZ_InvoiceBase_Line", kChanged, kChanged, kRefused},
        {"Invoice_SaveHead", "QZ_Invoice", "Code=9",
         invoiceCode("9", "5", "1", {{"RegDate", "2025-03-01"}, {"LastPaymentDate", "2025-03-31"}, {"Comment", "x"}}),
         kInvoiceDocuments, "SELECT Comments FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = 5", kChanged,
         kChanged, kRefused},
        {"Invoice_Payment", "QZ_Invoice", "Code=4", invoiceCode("4", "3", "4", {{"Payment", "100"}}),
         kInvoiceDocuments, "SELECT PaymentTotal FROM QZ_Invoice_Header WHERE InvoiceNumber = 3", kChanged, kRefused,
         kRefused},
        {"Invoice_Book", "QZ_Invoice", "Code=11", invoiceCode("11", "3", "4"), kInvoiceDocuments,
         "SELECT RealPrice FROM QZ_Project WHERE ProjectID = 1", kChanged, kRefused, kRefused},
        {"Invoice_Journal", "QZ_Invoice", "Code=18", invoiceCode("18", "0", "5", {{"Part", "4"}}), kInvoiceDocuments,
         "SELECT JournalNumber FROM QZ_Invoice_Header WHERE InvoiceNumber = 4", kChanged, kRefused, kRefused},
        {"Invoice_CancelBase", "QZ_Invoice", "Code=19", invoiceCode("19", "5", "1"), kInvoiceDocuments,
         "SELECT InvoiceNumber FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = 5", kChanged, kChanged, kRefused},
        {"Invoice_CancelAnothersBase", "QZ_Invoice", "Code=19", invoiceCode("19", "6", "1"), kInvoiceDocuments,
         "SELECT InvoiceNumber FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = 6", kChanged, kRefused, kRefused},
        {"Invoice_CancelInvoice", "QZ_Invoice", "Code=20", invoiceCode("20", "3", "4"), kInvoiceDocuments,
         "SELECT JournalNumber FROM QZ_Invoice_Header WHERE InvoiceNumber = 3", kChanged, kRefused, kRefused},
        // The users' spreadsheet: every user writes it.
        {"StaffRegistry_Spreadsheet", "QZ_StaffRegistry", "Action=GetExcel", {{"Action", "GetExcel"}}, "", "SELECT 1",
         kChanged, kChanged, kChanged, true},
        // The accounting export of a journal: administrators only.
        {"InvoiceJournal_JournalVoucher", "QZ_InvoiceJournal", "ListType=9", {{"ListType", "9"}, {"FromJournal", "1"}},
         kJournalledInvoice, "SELECT 1", kChanged, kRefused, kRefused, true, "Fakt.si"},
        {"InvoiceJournal_InvoiceVouchers", "QZ_InvoiceJournal", "ListType=10", {{"ListType", "10"}, {"FromJournal", "1"}},
         kJournalledInvoice, "SELECT 1", kChanged, kRefused, kRefused, true, "Fakt.si"},
        // Working calendars: administrators keep anyone's and the company's; the others their own.
        {"StaffDays_SaveCalendar", "QZ_StaffDays", "Action=saveCalendar",
         {{"Action", "saveCalendar"}, {"UserName", "admin"}, {"Year", "2031"}, {"Month", "3"}, {"Day_10_5", "8"}}, "",
         "SELECT count(*) FROM QZ_UserCalendar WHERE UserName = 'admin'", kChanged, kOwn, kOwn},
        {"StaffDays_SaveHoliday", "QZ_StaffDays", "Action=saveHoliday",
         {{"Action", "saveHoliday"}, {"UserName", "X"}, {"UserGroupID", "-1"}, {"UserHolidayID", "0"},
          {"HolidayFrom", "2031-03-03"}, {"HolidayTo", "2031-03-04"}, {"UserText", "Off"}},
         "", "SELECT count(*) FROM QZ_UserHolidays WHERE UserName = 'X'", kChanged, kOwn, kOwn},
        {"StaffDays_DeleteHoliday", "QZ_StaffDays", "Action=deleteHoliday",
         {{"Action", "deleteHoliday"}, {"UserName", "X"}, {"UserGroupID", "-1"}, {"UserHolidayID", "70"}},
         "INSERT INTO QZ_UserHolidays (UserHolidayID, UserGroupID, UserName, DateFrom, DateTo, UserText)"
         " VALUES (70, -1, 'X', '2031-03-03', '2031-03-04', 'Off')",
         "SELECT count(*) FROM QZ_UserHolidays", kChanged, kRefused, kRefused},
        {"StaffDays_SaveDefault", "QZ_StaffDays", "Action=saveDefault",
         {{"Action", "saveDefault"}, {"UserName", "X"}, {"UserGroupID", "-1"}, {"Day0", "7"}}, "",
         "SELECT Monday FROM QZ_DefaultTimes WHERE UserGroupID = -1 AND UserName = 'X'", kChanged, kOwn, kOwn},
        // Public holidays and week settings: administrators only.
        {"HolidayPlan_SaveWeekSettings", "QZ_HolidayPlan", "Action=saveWeekSettings",
         {{"Action", "saveWeekSettings"}, {"FirstWeekDay", "0"}, {"MinimalDaysInWeek1", "1"}}, "",
         "SELECT string_agg(SettingValue, ',' ORDER BY SettingName) FROM QZ_Settings", kChanged, kRefused, kRefused},
        {"HolidayPlan_NewHoliday", "QZ_HolidayPlan", "Action=saveHoliday",
         {{"Action", "saveHoliday"}, {"HolidayID", "0"}, {"HolyDate", "2031-05-01"}, {"HolyName#UK", "May Day"},
          {"LanguageID", "UK"}},
         "", "SELECT count(*) FROM QZ_Holidays", kChanged, kRefused, kRefused},
        {"HolidayPlan_DeleteHoliday", "QZ_HolidayPlan", "Action=deleteHoliday",
         {{"Action", "deleteHoliday"}, {"HolidayID", "1"}}, "", "SELECT count(*) FROM QZ_Holidays", kChanged, kRefused,
         kRefused},
        {"HolidayPlan_CopyYear", "QZ_HolidayPlan", "Action=copyHoliday",
         {{"Action", "copyHoliday"}, {"Year", "2030"}, {"ToYear", "2031"}},
         "INSERT INTO QZ_Holidays (HolidayID, HolidayDate, IsHalfHoliday, SE, UK) VALUES (90, '2030-05-01', 0, 'M', 'M')",
         "SELECT count(*) FROM QZ_Holidays", kChanged, kRefused, kRefused},
        // User groups: administrators only.
        {"TeamAdmin_NewGroup", "QZ_TeamAdmin", "Action=saveUserGroup",
         {{"Action", "saveUserGroup"}, {"UserGroupID", "-1"}, {"UserGroup#UK", "Sales"}, {"LanguageID", "UK"}}, "",
         "SELECT count(*) FROM QZ_UserGroups", kChanged, kRefused, kRefused},
        {"TeamAdmin_DeleteGroup", "QZ_TeamAdmin", "Action=deleteUserGroup",
         {{"Action", "deleteUserGroup"}, {"UserGroupID", "5"}},
         "INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES (5, 'Fem', 'Five')",
         "SELECT count(*) FROM QZ_UserGroups", kChanged, kRefused, kRefused},
        {"StaffDays_FillMonth", "QZ_StaffDays", "Action=insertDefault",
         {{"Action", "insertDefault"}, {"UserName", "X"}, {"UserGroupID", "-1"}, {"Year", "2031"}, {"Month", "3"}}, "",
         "SELECT count(*) FROM QZ_UserCalendar WHERE UserName = 'admin'", kChanged, kOwn, kOwn},
        // The project time and material reports write their spreadsheets for roles 1 and 2.
        {"EffortSheet_Report", "Time_EffortSheet", "Search=", {{"Search", "1"}, {"ProjectID", "1"}}, "", "SELECT 1",
         kChanged, kChanged, kRefused, true, "%s_report.xls"},
        {"EffortSheet_Material", "Time_EffortSheet", "GetMaterial=", {{"GetMaterial", "1"}, {"ProjectID", "1"}}, "",
         "SELECT 1", kChanged, kChanged, kRefused, true, "%s_reportmaterial.xls"},
        // The payroll file: administrators only.
        {"PayExport_PayrollFile", "QZ_PayExport", "CreateSIE4=1",
         {{"Search", "1"}, {"CreateSIE4", "1"}, {"FromDate", "2025-03-01"}, {"ToDate", "2025-03-31"}}, "", "SELECT 1",
         kChanged, kRefused, kRefused, true, "lon.si"},

        // The consistency check and its repair actions: administrators only.
        {"DbHealth_Check", "QZ_DbHealth", "Action=checkDatabase", {{"Action", "checkDatabase"}},
         "UPDATE QZ_Project SET NoOfPayments = 0", "SELECT NoOfPayments FROM QZ_Project", kChanged, kRefused, kRefused},
        {"DbHealth_DeleteErrorLog", "QZ_DbHealth", "Action=deleteErrorLog", {{"Action", "deleteErrorLog"}}, "",
         "SELECT 1", kChanged, kRefused, kRefused, false, "%s.xls", true},
        // Each repair mends a row that has its fault, to a value that exists.
        {"DbHealth_UserRoles", "QZ_DbHealth", "Action=updateUserRoles",
         {{"Action", "updateUserRoles"}, {"UserName", "member"}, {"UserRole", "2"}},
         "UPDATE QZ_Users SET User_Role = 0 WHERE UserName = 'member'",
         "SELECT User_Role FROM QZ_Users WHERE UserName = 'member'", kChanged, kRefused, kRefused},
        {"DbHealth_UserGroups", "QZ_DbHealth", "Action=updateUserGroups",
         {{"Action", "updateUserGroups"}, {"UserName", "member"}, {"UserGroup", "5"}},
         "INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES (5, 'Fem', 'Five');"
         "UPDATE QZ_Users SET UserGroupID = 42 WHERE UserName = 'member'",
         "SELECT UserGroupID FROM QZ_Users WHERE UserName = 'member'", kChanged, kRefused, kRefused},
        {"DbHealth_UserResultUnits", "QZ_DbHealth", "Action=updateUserResultUnits",
         {{"Action", "updateUserResultUnits"}, {"UserName", "member"}, {"ResultUnit", "100"}},
         "UPDATE QZ_Users SET ResultUnit = '999' WHERE UserName = 'member'",
         "SELECT ResultUnit FROM QZ_Users WHERE UserName = 'member'", kChanged, kRefused, kRefused},
        {"DbHealth_CustomerContacts", "QZ_DbHealth", "Action=updateCustomerContacts",
         {{"Action", "updateCustomerContacts"}, {"ContactID", "1"}, {"OldCustomerID", "7"}, {"NewCustomerID", "2"}},
         "INSERT INTO QZ_Customers (CustomerID, Company) VALUES (2, 'Two');"
         "INSERT INTO QZ_Customer_Contacts (CustomerID, ContactID, LName) VALUES (7, 1, 'Lost')",
         "SELECT CustomerID FROM QZ_Customer_Contacts WHERE LName = 'Lost'", kChanged, kRefused, kRefused},
        {"DbHealth_ArticleDeliverers", "QZ_DbHealth", "Action=updateArticleDeliverers",
         {{"Action", "updateArticleDeliverers"}, {"ArtID", "1"}, {"DelivID", "1"}},
         "UPDATE QZ_ArticlesAndServices SET DelivID = 99 WHERE ArtID = 1",
         "SELECT DelivID FROM QZ_ArticlesAndServices WHERE ArtID = 1", kChanged, kRefused, kRefused},
        {"DbHealth_CustomerCountryGroups", "QZ_DbHealth", "Action=updateCustomerCountryGroups",
         {{"Action", "updateCustomerCountryGroups"}, {"CustomerID", "1"}, {"CountryGroup", "2"}},
         "UPDATE QZ_Customers SET CountryGroup = 9 WHERE CustomerID = 1",
         "SELECT CountryGroup FROM QZ_Customers WHERE CustomerID = 1", kChanged, kRefused, kRefused},
        {"DbHealth_DelivererContacts", "QZ_DbHealth", "Action=updateDelivererContacts",
         {{"Action", "updateDelivererContacts"}, {"ContactID", "1"}, {"OldDelivID", "8"}, {"NewDelivID", "2"}},
         "INSERT INTO QZ_Deliverers (DelivID, DelivName) VALUES (2, 'Two');"
         "INSERT INTO QZ_Deliverer_Contacts (DelivID, ContactID, LName) VALUES (8, 1, 'Lost')",
         "SELECT DelivID FROM QZ_Deliverer_Contacts WHERE LName = 'Lost'", kChanged, kRefused, kRefused},
        {"DbHealth_InvoiceCustomers", "QZ_DbHealth", "Action=updateInvoiceCustomers",
         {{"Action", "updateInvoiceCustomers"}, {"InvoiceNumber", "1"}, {"CustomerID", "1"}},
         "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID) VALUES (1, 0)",
         "SELECT CustomerID FROM QZ_Invoice_Header", kChanged, kRefused, kRefused},
        {"DbHealth_InvoiceBaseCustomers", "QZ_DbHealth", "Action=updateInvoiceBaseCustomers",
         {{"Action", "updateInvoiceBaseCustomers"}, {"InvoiceBaseNumber", "1"}, {"CustomerID", "1"}},
         "INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID) VALUES (1, 0)",
         "SELECT CustomerID FROM QZ_InvoiceBase_Header", kChanged, kRefused, kRefused},
        {"DbHealth_ProjectCustomers", "QZ_DbHealth", "Action=updateProjectCustomers",
         {{"Action", "updateProjectCustomers"}, {"ProjectID", "1"}, {"CustomerID", "1"}},
         "UPDATE QZ_Project SET CustomerID = 9", "SELECT CustomerID FROM QZ_Project", kChanged, kRefused, kRefused},
        {"DbHealth_ProjectLeaders", "QZ_DbHealth", "Action=updateProjectLeaders",
         {{"Action", "updateProjectLeaders"}, {"ProjectID", "1"}, {"LeaderName", "admin"}},
         "UPDATE QZ_Project SET ProjectLeader_UserName = 'member'",
         "SELECT ProjectLeader_UserName FROM QZ_Project", kChanged, kRefused, kRefused},
        {"DbHealth_ProjectProjectTypes", "QZ_DbHealth", "Action=updateProjectProjectTypes",
         {{"Action", "updateProjectProjectTypes"}, {"ProjectID", "1"}, {"ProjectType", "1"}},
         "UPDATE QZ_Project SET ProjectType = 9", "SELECT ProjectType FROM QZ_Project", kChanged, kRefused, kRefused},
        {"DbHealth_ProjectResultUnits", "QZ_DbHealth", "Action=updateProjectResultUnits",
         {{"Action", "updateProjectResultUnits"}, {"ProjectID", "1"}, {"ResultUnit", "100"}},
         "UPDATE QZ_Project SET ResultUnit = '999'", "SELECT ResultUnit FROM QZ_Project", kChanged, kRefused, kRefused},
        {"DbHealth_ExtraProjectID", "QZ_DbHealth", "Action=updateExtraProjectID",
         {{"Action", "updateExtraProjectID"}, {"MKey", "3"}, {"ProjectID", "1"}}, kLostMaterialRows.c_str(),
         "SELECT ProjectID FROM TIME_Extra WHERE MKey = 3", kChanged, kRefused, kRefused},
        {"DbHealth_ExtraProjectPhasePart", "QZ_DbHealth", "Action=updateTimeExtraProjectPhasePart",
         {{"Action", "updateTimeExtraProjectPhasePart"}, {"MKey", "3"}, {"ProjectID", "1"}, {"PhaseID", "2"},
          {"PartID", "2"}},
         kLostMaterialRows.c_str(), "SELECT ProjectID FROM TIME_Extra WHERE MKey = 3", kChanged, kRefused, kRefused},
        {"DbHealth_ExtraActivities", "QZ_DbHealth", "Action=updateTimeExtraActivities",
         {{"Action", "updateTimeExtraActivities"}, {"MKey", "3"}, {"ActivityID", "2"}}, kLostMaterialRows.c_str(),
         "SELECT PhaseID FROM TIME_Extra WHERE MKey = 3", kChanged, kRefused, kRefused},
        {"DbHealth_ExtraUserName", "QZ_DbHealth", "Action=updateTimeExtraUserName",
         {{"Action", "updateTimeExtraUserName"}, {"MKey", "3"}, {"UserName", "leader"}}, kLostMaterialRows.c_str(),
         "SELECT UserName FROM TIME_Extra WHERE MKey = 3", kChanged, kRefused, kRefused},
        {"DbHealth_TimeProjectID", "QZ_DbHealth", "Action=updateTimeTableProjectID",
         {{"Action", "updateTimeTableProjectID"}, {"ProjectID", "1"}, {"UserName", "member"}, {"RowID", "901"}},
         kLostDayRows.c_str(), "SELECT ProjectID FROM TIME_TimeTable WHERE UserName = 'member' AND DayPos = 1", kChanged, kRefused,
         kRefused},
        {"DbHealth_TimeProjectPhasePart", "QZ_DbHealth", "Action=updateTimeTableProjectPhasePart",
         {{"Action", "updateTimeTableProjectPhasePart"}, {"ProjectID", "1"}, {"PhaseID", "2"}, {"PartID", "2"},
          {"UserName", "member"}, {"RowID", "901"}},
         kLostDayRows.c_str(), "SELECT ProjectID FROM TIME_TimeTable WHERE UserName = 'member' AND DayPos = 1", kChanged, kRefused,
         kRefused},
        {"DbHealth_TimeActivities", "QZ_DbHealth", "Action=updateTimeTableActivities",
         {{"Action", "updateTimeTableActivities"}, {"ActivityID", "2"}, {"UserName", "member"}, {"RowID", "901"}},
         kLostDayRows.c_str(), "SELECT PhaseID FROM TIME_TimeTable WHERE UserName = 'member' AND DayPos = 1", kChanged, kRefused,
         kRefused},
        {"DbHealth_TimeUserName", "QZ_DbHealth", "Action=updateTimeTableUserName",
         {{"Action", "updateTimeTableUserName"}, {"OldUserName", "gone"}, {"NewUserName", "leader"}, {"RowID", "901"}},
         kGoneUserDayRows.c_str(), "SELECT count(*) FROM TIME_TimeTable WHERE UserName = 'gone'", kChanged, kRefused, kRefused},
        // Signing out ends the session of whoever posts it (the fingerprint leaves sessions
        // out; the query sees them).
        {"SignOff_EndsTheSession", "QZ_SignOff", "Action=SignOff", {{"Action", "SignOff"}}, "",
         "SELECT count(*) FROM VOR_UserSessions", kChanged, kChanged, kChanged},
    };
}

// An attribute of the answer a form that stays on its page reads (its FormAnswer element),
// "(none)" when the page has no such element or attribute.
inline std::string formAnswerAttribute(const std::string& page, const std::string& name)
{
    const std::size_t element = page.find("<span id=\"FormAnswer\"");
    if (element == std::string::npos) return "(none)";
    const std::size_t start = page.find(name + "=\"", element);
    if (start == std::string::npos) return "(none)";
    const std::size_t from = start + name.size() + 2;
    return page.substr(from, page.find('"', from) - from);
}

// The row of that name (a test names one that is there).
inline const ChangeRequest& changeRequest(const std::string& name)
{
    static const std::vector<ChangeRequest> all = changeRequests();
    for (const ChangeRequest& c : all)
        if (name == c.name) return c;
    throw std::runtime_error("no change request " + name);
}

// Every table's rows but the sessions' (the tests sign users in), as one hash: equal before
// and after a request when it changed nothing.
inline std::string databaseFingerprint(testsupport::TestDatabase& db)
{
    return db.query(
        "SELECT md5(string_agg(t.table_name || ':' || (xpath('/row/c/text()', query_to_xml(format("
        "'SELECT md5(coalesce(string_agg(x::text, ''|'' ORDER BY x::text), '''')) AS c FROM %I x', t.table_name),"
        " false, true, '')))[1]::text, ',' ORDER BY t.table_name)) FROM information_schema.tables t"
        " WHERE t.table_schema = 'public' AND t.table_type = 'BASE TABLE' AND lower(t.table_name) <> 'vor_usersessions'");
}

} // namespace changerequests
