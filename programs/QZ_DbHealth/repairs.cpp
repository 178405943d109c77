// QZ_DbHealth: the repair actions that the fix forms post. Each reads its fields as parallel
// lists, one value per listed row, and changes one row per value; rows stand alone (no
// transaction across them). Values are typed before they reach SQL: a value that does not
// parse fails its row. Rows on invoice bases and invoices are never moved. A row is changed
// only while it still has the fault it was listed for, and only to a value that exists (a
// value that exists nowhere fails its row like a refused statement); the fault and the
// value's existence are conditions of the change itself, so a row mended or a value removed
// meanwhile is left alone. No action changes an administrator's role or state: a role is
// repaired only while it is none of the three.
#include "dbhealth.h"

#include "money/amounts.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// What a failing row does to the rest: stop there, go on, or go on and count.
enum class Kind { Stop, Last, Count };

struct RowOutcome {
    bool failed = false;
    std::string statement;  // what failed, for the second record of Last
};

using Row = std::vector<const std::string*>;  // the row's value of every field, in field order

// A posted value that is not what its field holds: logged like a refused statement.
RowOutcome badValue(std::string_view action, std::string_view field, const std::string& value)
{
    const std::string record = std::string(action) + ": " + std::string(field) + " '" + value + "' is not valid";
    logInvalidValue(record);
    return {true, record};
}

// The family: the first field decides the number of rows; a post whose other lists are
// shorter writes nothing.
int forEachRow(std::initializer_list<std::string_view> fields, Kind kind, const std::function<RowOutcome(const Row&)>& run)
{
    std::vector<std::vector<std::string>> lists;
    for (std::string_view f : fields) {
        lists.emplace_back();
        getFormStrings(f, lists.back());
    }
    const std::size_t rows = lists.front().size();
    for (const auto& list : lists)
        if (list.size() < rows) return 1;
    int failures = 0;
    bool lastFailed = false;
    std::string lastStatement;
    for (std::size_t i = 0; i < rows; ++i) {
        Row row;
        for (const auto& list : lists) row.push_back(&list[i]);
        const RowOutcome outcome = run(row);
        lastFailed = outcome.failed;
        lastStatement = outcome.statement;
        if (!outcome.failed) continue;
        ++failures;
        if (kind == Kind::Stop) return 1;
    }
    if (kind == Kind::Count) return failures;
    // The last row's failure is recorded once more, as the end of the action; a failure of
    // the database was counted where it happened, so this second record counts nothing.
    if (kind == Kind::Last && lastFailed) {
        logInvalidValue(lastStatement);
        return 1;
    }
    return 0;
}

// ---- Plain register rows -------------------------------------------------------------------

std::string_view currentAction;

// "UPDATE <table> SET <column> = <value> WHERE <key> = <key value>" for the registers whose
// forms post a key and one value.
struct SimpleRepair {
    std::string_view action;
    std::string_view keyField;
    std::string_view valueField;
    bool keyIsName;
    bool valueIsName;
    SqlLiteral head;    // "UPDATE ... SET col = "
    SqlLiteral where;   // " WHERE key = "
    // The fault the row was listed for (" AND ..."; a NULL has no match, so NOT EXISTS finds
    // it too), and the register whose key the new value must be ("SELECT 1 FROM t WHERE key = ").
    SqlLiteral fault;
    SqlLiteral target;
};

constexpr SqlLiteral kCustomerExists = "SELECT 1 FROM QZ_Customers WHERE CustomerID = ";
constexpr SqlLiteral kResultUnitExists = "SELECT 1 FROM QZ_ResultUnit WHERE ResultUnit = ";

constexpr SimpleRepair kSimpleRepairs[] = {
    {"updateUserRoles", "UserName", "UserRole", true, false, "UPDATE QZ_Users SET User_Role = ", " WHERE UserName = ",
     " AND ( User_Role IS NULL OR User_Role < 1 OR User_Role > 3 )", "SELECT 1 FROM QZ_User_Roles WHERE User_Role = "},
    {"updateUserGroups", "UserName", "UserGroup", true, false, "UPDATE QZ_Users SET UserGroupID = ", " WHERE UserName = ",
     " AND NOT EXISTS( SELECT 1 FROM QZ_UserGroups g WHERE g.UserGroupID = QZ_Users.UserGroupID )",
     "SELECT 1 FROM QZ_UserGroups WHERE UserGroupID = "},
    {"updateUserResultUnits", "UserName", "ResultUnit", true, true, "UPDATE QZ_Users SET ResultUnit = ",
     " WHERE UserName = ", " AND NOT EXISTS( SELECT 1 FROM QZ_ResultUnit r WHERE r.ResultUnit = QZ_Users.ResultUnit )",
     kResultUnitExists},
    {"updateArticleDeliverers", "ArtID", "DelivID", false, false, "UPDATE QZ_ArticlesAndServices SET DelivID = ",
     " WHERE ArtID = ",
     " AND NOT EXISTS( SELECT 1 FROM QZ_Deliverers d WHERE d.DelivID = QZ_ArticlesAndServices.DelivID )",
     "SELECT 1 FROM QZ_Deliverers WHERE DelivID = "},
    {"updateCustomerCountryGroups", "CustomerID", "CountryGroup", false, false,
     "UPDATE QZ_Customers SET CountryGroup = ", " WHERE CustomerID = ",
     " AND NOT EXISTS( SELECT 1 FROM QZ_CountryGroup g WHERE g.CountryGroup = QZ_Customers.CountryGroup )",
     "SELECT 1 FROM QZ_CountryGroup WHERE CountryGroup = "},
    // A head keeps its customer unless that customer is gone: invoices are documents.
    {"updateInvoiceCustomers", "InvoiceNumber", "CustomerID", false, false, "UPDATE QZ_Invoice_Header SET CustomerID = ",
     " WHERE InvoiceNumber = ",
     " AND NOT EXISTS( SELECT 1 FROM QZ_Customers c WHERE c.CustomerID = QZ_Invoice_Header.CustomerID )",
     kCustomerExists},
    {"updateInvoiceBaseCustomers", "InvoiceBaseNumber", "CustomerID", false, false,
     "UPDATE QZ_InvoiceBase_Header SET CustomerID = ", " WHERE InvoiceBaseNumber = ",
     " AND NOT EXISTS( SELECT 1 FROM QZ_Customers c WHERE c.CustomerID = QZ_InvoiceBase_Header.CustomerID )",
     kCustomerExists},
    {"updateProjectCustomers", "ProjectID", "CustomerID", false, false, "UPDATE QZ_Project SET CustomerID = ",
     " WHERE ProjectID = ", " AND NOT EXISTS( SELECT 1 FROM QZ_Customers c WHERE c.CustomerID = QZ_Project.CustomerID )",
     kCustomerExists},
    // A leader is a user who may lead: role 1 or 2.
    {"updateProjectLeaders", "ProjectID", "LeaderName", false, true, "UPDATE QZ_Project SET ProjectLeader_UserName = ",
     " WHERE ProjectID = ",
     " AND NOT EXISTS( SELECT 1 FROM QZ_Users u WHERE u.UserName = QZ_Project.ProjectLeader_UserName AND"
     " u.User_Role IN (1, 2) )",
     "SELECT 1 FROM QZ_Users WHERE User_Role IN (1, 2) AND UserName = "},
    {"updateProjectProjectTypes", "ProjectID", "ProjectType", false, false, "UPDATE QZ_Project SET ProjectType = ",
     " WHERE ProjectID = ", " AND NOT EXISTS( SELECT 1 FROM QZ_Project_Type t WHERE t.TypeID = QZ_Project.ProjectType )",
     "SELECT 1 FROM QZ_Project_Type WHERE TypeID = "},
    {"updateProjectResultUnits", "ProjectID", "ResultUnit", false, true, "UPDATE QZ_Project SET ResultUnit = ",
     " WHERE ProjectID = ", " AND NOT EXISTS( SELECT 1 FROM QZ_ResultUnit r WHERE r.ResultUnit = QZ_Project.ResultUnit )",
     kResultUnitExists},
};

// Appends a posted value as a name or a number; false when a number does not parse.
bool appendValue(SqlBuilder& sql, const std::string& value, bool isName)
{
    if (isName) {
        sql << text(value);
        return true;
    }
    const std::optional<int> n = parseStrictInt(value);
    if (!n) return false;
    sql << num(*n);
    return true;
}

// The change of a listed row, made only while the row has its fault and every new value
// exists: `targets` are the queries that find the values ("SELECT 1 FROM ..."). A value that
// exists nowhere fails the row; a change that touches no row leaves the row as it is.
RowOutcome changedIfStillFaulty(SqlBuilder sql, SqlLiteral fault, const std::vector<std::pair<std::string_view, SqlBuilder>>& targets,
                                const std::function<std::string(std::string_view)>& valueOf)
{
    for (const auto& [field, target] : targets)
        if (!rowExists(target)) return badValue(currentAction, field, valueOf(field));
    sql << fault;
    for (const auto& [field, target] : targets) sql << " AND EXISTS( " << target << " )";
    const int rc = runChange(sql);
    if (rc == -1) return {true, sql.str()};
    if (rc == 100) rowNotListed = true;
    return {};
}

int runSimple(const SimpleRepair& r)
{
    return forEachRow({r.keyField, r.valueField}, Kind::Stop, [&](const Row& row) -> RowOutcome {
        SqlBuilder sql(r.head);
        if (!appendValue(sql, *row[1], r.valueIsName)) return badValue(r.action, r.valueField, *row[1]);
        sql << r.where;
        if (!appendValue(sql, *row[0], r.keyIsName)) return badValue(r.action, r.keyField, *row[0]);
        SqlBuilder target(r.target);
        appendValue(target, *row[1], r.valueIsName);
        std::vector<std::pair<std::string_view, SqlBuilder>> targets;
        targets.emplace_back(r.valueField, std::move(target));
        return changedIfStillFaulty(std::move(sql), r.fault, targets, [&](std::string_view) { return *row[1]; });
    });
}

// ---- Contacts ------------------------------------------------------------------------------

struct ContactTable {
    SqlLiteral deleteHead;   // "DELETE FROM t WHERE Owner = "
    SqlLiteral largestHead;  // "SELECT MAX( ContactID ) FROM t WHERE Owner = "
    SqlLiteral updateHead;   // "UPDATE t SET Owner = "
    SqlLiteral updateWhere;  // " WHERE Owner = "
    SqlLiteral listedHead;   // "SELECT 1 FROM t WHERE Owner = "
    SqlLiteral ownerGone;    // " AND NOT EXISTS( the owner )": the fault the check lists
    SqlLiteral ownerExists;  // "SELECT 1 FROM owners WHERE Owner = "
    std::string_view scope;
    std::string_view oldField;
    std::string_view newField;
};

constexpr ContactTable kCustomerContacts{
    "DELETE FROM QZ_Customer_Contacts WHERE CustomerID = ", "SELECT MAX( ContactID ) FROM QZ_Customer_Contacts WHERE CustomerID = ",
    "UPDATE QZ_Customer_Contacts SET CustomerID = ", " WHERE CustomerID = ",
    "SELECT 1 FROM QZ_Customer_Contacts WHERE CustomerID = ",
    " AND NOT EXISTS( SELECT 1 FROM QZ_Customers c WHERE c.CustomerID = QZ_Customer_Contacts.CustomerID )",
    kCustomerExists, "QZ_Customer_Contacts", "OldCustomerID", "NewCustomerID"};
constexpr ContactTable kSupplierContacts{
    "DELETE FROM QZ_Deliverer_Contacts WHERE DelivID = ", "SELECT MAX( ContactID ) FROM QZ_Deliverer_Contacts WHERE DelivID = ",
    "UPDATE QZ_Deliverer_Contacts SET DelivID = ", " WHERE DelivID = ",
    "SELECT 1 FROM QZ_Deliverer_Contacts WHERE DelivID = ",
    " AND NOT EXISTS( SELECT 1 FROM QZ_Deliverers d WHERE d.DelivID = QZ_Deliverer_Contacts.DelivID )",
    "SELECT 1 FROM QZ_Deliverers WHERE DelivID = ", "QZ_Deliverer_Contacts", "OldDelivID", "NewDelivID"};

// A contact whose owner is gone moves to its new owner's next free number, or is deleted (a
// negative choice); a row left on the empty choice is skipped. A contact whose owner exists
// (it was never listed, or was moved meanwhile) stays where it is.
int moveContacts(const ContactTable& t)
{
    return forEachRow({"ContactID", t.oldField, t.newField}, Kind::Stop, [&](const Row& row) -> RowOutcome {
        if (row[2]->empty()) return {};
        const std::optional<int> contact = parseStrictInt(*row[0]);
        const std::optional<int> oldOwner = parseStrictInt(*row[1]);
        const std::optional<int> newOwner = parseStrictInt(*row[2]);
        if (!contact) return badValue(currentAction, "ContactID", *row[0]);
        if (!oldOwner) return badValue(currentAction, t.oldField, *row[1]);
        if (!newOwner) return badValue(currentAction, t.newField, *row[2]);
        if (*newOwner < 0) {
            SqlBuilder sql(t.deleteHead);
            sql << num(*oldOwner) << " AND ContactID = " << num(*contact) << t.ownerGone;
            const int rc = runChange(sql);
            if (rc == -1) return {true, sql.str()};
            if (rc == 100) rowNotListed = true;
            return {};
        }
        SqlBuilder owner(t.ownerExists);
        owner << num(*newOwner);
        if (!rowExists(owner)) return badValue(currentAction, t.newField, *row[2]);
        SqlBuilder listed(t.listedHead);
        listed << num(*oldOwner) << " AND ContactID = " << num(*contact) << t.ownerGone;
        if (!rowExists(listed)) {
            rowNotListed = true;
            return {};
        }
        SqlBuilder largest(t.largestHead);
        largest << num(*newOwner);
        SqlBuilder update;
        const std::optional<int> moved = insertWithNextKey(
            NextKey{largest, std::string(t.scope) + "|" + std::to_string(*newOwner)}, [&](int next) {
                update = SqlBuilder(t.updateHead);
                update << num(*newOwner) << ", ContactID = " << num(next) << t.updateWhere << num(*oldOwner)
                       << " AND ContactID = " << num(*contact) << t.ownerGone << " AND EXISTS( " << owner << " )";
                return update;
            });
        if (!moved) return {true, update.str()};
        return {};
    });
}

// ---- Time and material rows ----------------------------------------------------------------

// Rows on an invoice base or invoice stay; so does a row that no longer has the fault it was
// listed for (a form left open while the row was mended or its day renumbered). A change
// that touched no row tells which was the reason.
constexpr SqlLiteral kOpenRow = " AND InvoiceStatus IN (0, 7)";

// A new value of a time or material row and the query that finds it where it must exist.
struct Target {
    std::string_view field;
    std::string value;
    SqlBuilder query;  // "SELECT 1 FROM ..."
};

// The change of a listed row (its key, its open state and its fault already in `sql`), made
// only while every new value exists. A change that touched no row tells why it stayed.
RowOutcome changedIfStillListed(SqlBuilder sql, const std::vector<Target>& targets, const SqlBuilder& invoicedRow)
{
    for (const Target& t : targets)
        if (!rowExists(t.query)) return badValue(currentAction, t.field, t.value);
    for (const Target& t : targets) sql << " AND EXISTS( " << t.query << " )";
    const int rc = runChange(sql);
    if (rc == -1) return {true, sql.str()};
    if (rc == 100) {
        if (rowExists(invoicedRow)) rowKeptOnInvoice = true;
        else rowNotListed = true;
    }
    return {};
}

SqlBuilder userExists(const std::string& name)
{
    SqlBuilder sql("SELECT 1 FROM QZ_Users WHERE UserName = ");
    sql << text(name);
    return sql;
}

// What a time or material repair sets: the project, the activity (the PhaseID column), the
// part (0 is no part; another one must be a part of the row's new project) or the user.
enum class NewColumn { Project, Activity, Part, User };

// Appends "ProjectID = 5, PhaseID = 2, ..." for the row's values (the value of columns[i] in
// the field at offset + i) and the target of each. The place of a value that does not parse,
// when one does not.
std::optional<std::size_t> appendNewValues(SqlBuilder& sql, std::vector<Target>& targets,
                                                const std::vector<NewColumn>& columns,
                                                const std::vector<std::string_view>& fields, const Row& row,
                                                std::size_t offset)
{
    int project = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& value = *row[offset + i];
        const std::string_view field = fields[offset + i];
        if (i > 0) sql << ", ";
        if (columns[i] == NewColumn::User) {
            sql << "UserName = " << text(value);
            targets.push_back({field, value, userExists(value)});
            continue;
        }
        const std::optional<int> n = parseStrictInt(value);
        if (!n) return offset + i;
        SqlBuilder query;
        switch (columns[i]) {
        case NewColumn::Project:
            sql << "ProjectID = " << num(*n);
            project = *n;
            query << "SELECT 1 FROM QZ_Project WHERE ProjectID = " << num(*n);
            break;
        case NewColumn::Activity:
            sql << "PhaseID = " << num(*n);
            query << "SELECT 1 FROM TIME_Activity WHERE ActivityID = " << num(*n);
            break;
        case NewColumn::Part:
            sql << "PartID = " << num(*n);
            if (*n == 0) continue;
            query << "SELECT 1 FROM QZ_Project_Phase_Part WHERE ProjectID = " << num(project) << " AND PartID = "
                  << num(*n);
            break;
        case NewColumn::User: break;
        }
        targets.push_back({field, value, std::move(query)});
    }
    return std::nullopt;
}

// The faults the checks list rows for, as conditions on the row's own table.
constexpr SqlLiteral kMaterialProjectMissing =
    " AND NOT EXISTS( SELECT 1 FROM QZ_Project p WHERE p.ProjectID = TIME_Extra.ProjectID )";
constexpr SqlLiteral kMaterialActivityMissing =
    " AND NOT EXISTS( SELECT 1 FROM TIME_Activity a WHERE a.ActivityID = TIME_Extra.PhaseID )";
constexpr SqlLiteral kMaterialUserMissing =
    " AND ( UserName IS NULL OR NOT EXISTS( SELECT 1 FROM QZ_Users u WHERE u.UserName = TIME_Extra.UserName ) )";
constexpr SqlLiteral kTimeProjectMissing =
    " AND NOT EXISTS( SELECT 1 FROM QZ_Project p WHERE p.ProjectID = TIME_TimeTable.ProjectID )";
constexpr SqlLiteral kTimeActivityMissing =
    " AND NOT EXISTS( SELECT 1 FROM TIME_Activity a WHERE a.ActivityID = TIME_TimeTable.PhaseID )";
constexpr SqlLiteral kTimeUserMissing =
    " AND NOT EXISTS( SELECT 1 FROM QZ_Users u WHERE u.UserName = TIME_TimeTable.UserName )";

// The material row's key condition: " WHERE MKey = n".
bool materialKey(SqlBuilder& sql, SqlBuilder& invoiced, const std::string& mkey)
{
    const std::optional<int> key = parseStrictInt(mkey);
    if (!key) return false;
    sql << " WHERE MKey = " << num(*key) << kOpenRow;
    invoiced << "SELECT 1 FROM TIME_Extra WHERE MKey = " << num(*key) << " AND InvoiceStatus BETWEEN 1 AND 6";
    return true;
}

// fields: MKey first, then the new values in the order of `columns`.
int materialRepair(std::initializer_list<std::string_view> fields, Kind kind, std::vector<NewColumn> columns,
                   SqlLiteral fault)
{
    const std::vector<std::string_view> names(fields);
    return forEachRow(fields, kind, [&](const Row& row) {
        SqlBuilder sql("UPDATE TIME_Extra SET ");
        std::vector<Target> targets;
        if (const auto bad = appendNewValues(sql, targets, columns, names, row, 1))
            return badValue(currentAction, names[*bad], *row[*bad]);
        SqlBuilder invoiced;
        if (!materialKey(sql, invoiced, *row[0])) return badValue(currentAction, "MKey", *row[0]);
        sql << fault;
        return changedIfStillListed(std::move(sql), targets, invoiced);
    });
}

// A time row as the form names it: its user and RowID, which stays the row's own when time
// entry renumbers the day (a position would name another row by then).
struct TimeKey {
    std::string user;
    std::int64_t rowId = 0;
};

void appendTimeKey(SqlBuilder& sql, const TimeKey& k)
{
    sql << " WHERE UserName = " << text(k.user) << " AND RowID = " << num(k.rowId);
}

SqlBuilder invoicedTimeRow(const TimeKey& k)
{
    SqlBuilder sql("SELECT 1 FROM TIME_TimeTable");
    appendTimeKey(sql, k);
    sql << " AND InvoiceStatus BETWEEN 1 AND 6";
    return sql;
}

std::optional<TimeKey> timeKey(const std::string& user, const std::string& rowId)
{
    const std::optional<std::int64_t> id = parseStrictInt<std::int64_t>(rowId);
    if (!id) return std::nullopt;
    return TimeKey{user, *id};
}

// fields: the new values in the order of `columns`, then UserName and RowID.
int timeRepair(std::initializer_list<std::string_view> fields, Kind kind, std::vector<NewColumn> columns,
               SqlLiteral fault)
{
    const std::vector<std::string_view> names(fields);
    const std::size_t values = columns.size();
    return forEachRow(fields, kind, [&](const Row& row) {
        SqlBuilder sql("UPDATE TIME_TimeTable SET ");
        std::vector<Target> targets;
        if (const auto bad = appendNewValues(sql, targets, columns, names, row, 0))
            return badValue(currentAction, names[*bad], *row[*bad]);
        const std::optional<TimeKey> key = timeKey(*row[values], *row[values + 1]);
        if (!key) return badValue(currentAction, "RowID", *row[values + 1]);
        appendTimeKey(sql, *key);
        sql << kOpenRow << fault;
        return changedIfStillListed(std::move(sql), targets, invoicedTimeRow(*key));
    });
}

// A row moved to another user takes that user's next place on the day (the row's old place
// would mostly clash with one of his own) and a new RowID, as RowIDs are one user's.
int moveTimeRows()
{
    return forEachRow({"OldUserName", "NewUserName", "RowID"}, Kind::Stop, [&](const Row& row) -> RowOutcome {
        const std::optional<TimeKey> key = timeKey(*row[0], *row[2]);
        if (!key) return badValue(currentAction, "RowID", *row[2]);
        const std::string& newUser = *row[1];
        if (!rowExists(userExists(newUser))) return badValue(currentAction, "NewUserName", newUser);
        SqlBuilder listed("SELECT RegDate FROM TIME_TimeTable");
        appendTimeKey(listed, *key);
        listed << kOpenRow << kTimeUserMissing;
        struct Listed {
            std::tm RegDate{};
        };
        static constexpr Column<Listed> kColumns[] = {{&Listed::RegDate}};
        SqlBuilder update;
        const int rc = inTransaction<int>(0, 1, [&] {
            std::vector<Listed> found;
            if (!readRowsInto(found, listed, kColumns)) return 1;
            if (found.empty()) {
                if (rowExists(invoicedTimeRow(*key))) rowKeptOnInvoice = true;
                else rowNotListed = true;
                return 0;
            }
            const std::tm& d = found.front().RegDate;
            const std::optional<IsoDate> day =
                parseIsoDate(formatString("%04d-%02d-%02d", d.tm_year + 1900, d.tm_mon + 1, d.tm_mday));
            if (!day) return 1;
            SqlBuilder largest;
            largest << "SELECT MAX(DayPos) FROM TIME_TimeTable WHERE UserName = " << text(newUser)
                    << " AND RegDate = " << date(*day);
            const std::optional<int> moved = insertWithNextKey(
                NextKey{largest, "TIME_TimeTable|" + newUser + "|" + day->text()}, [&](int next) {
                    update = SqlBuilder("UPDATE TIME_TimeTable SET UserName = ");
                    update << text(newUser) << ", DayPos = " << num(next) << ", RowID = DEFAULT";
                    appendTimeKey(update, *key);
                    update << kOpenRow << kTimeUserMissing << " AND EXISTS( " << userExists(newUser) << " )";
                    return update;
                });
            return moved ? 0 : 1;
        });
        if (rc != 0) return {true, update.str()};
        return {};
    });
}

struct NamedAction {
    std::string_view name;
    std::function<int()> run;
};

const std::vector<NamedAction>& namedActions()
{
    static const std::vector<NamedAction> actions = {
        {"updateCustomerContacts", [] { return moveContacts(kCustomerContacts); }},
        {"updateDelivererContacts", [] { return moveContacts(kSupplierContacts); }},
        {"updateExtraProjectID",
         [] { return materialRepair({"MKey", "ProjectID"}, Kind::Stop, {NewColumn::Project}, kMaterialProjectMissing); }},
        {"updateTimeExtraProjectPhasePart",
         [] {
             return materialRepair({"MKey", "ProjectID", "PhaseID", "PartID"}, Kind::Last,
                                   {NewColumn::Project, NewColumn::Activity, NewColumn::Part}, kMaterialProjectMissing);
         }},
        {"updateTimeExtraActivities",
         [] { return materialRepair({"MKey", "ActivityID"}, Kind::Count, {NewColumn::Activity}, kMaterialActivityMissing); }},
        {"updateTimeExtraUserName",
         [] { return materialRepair({"MKey", "UserName"}, Kind::Last, {NewColumn::User}, kMaterialUserMissing); }},
        {"updateTimeTableProjectID",
         [] { return timeRepair({"ProjectID", "UserName", "RowID"}, Kind::Stop, {NewColumn::Project}, kTimeProjectMissing); }},
        {"updateTimeTableProjectPhasePart",
         [] {
             return timeRepair({"ProjectID", "PhaseID", "PartID", "UserName", "RowID"}, Kind::Last,
                               {NewColumn::Project, NewColumn::Activity, NewColumn::Part}, kTimeProjectMissing);
         }},
        {"updateTimeTableActivities",
         [] {
             return timeRepair({"ActivityID", "UserName", "RowID"}, Kind::Count, {NewColumn::Activity},
                               kTimeActivityMissing);
         }},
        {"updateTimeTableUserName", moveTimeRows},
    };
    return actions;
}

} // namespace

std::optional<int> runRepairAction(std::string_view name)
{
    currentAction = name;
    rowKeptOnInvoice = false;
    rowNotListed = false;
    for (const SimpleRepair& r : kSimpleRepairs)
        if (r.action == name) return runSimple(r);
    for (const NamedAction& a : namedActions())
        if (a.name == name) return a.run();
    return std::nullopt;
}
