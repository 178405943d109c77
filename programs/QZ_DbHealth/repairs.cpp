// QZ_DbHealth: the repair actions that the fix forms post. Each reads its fields as parallel
// lists, one value per listed row, and changes one row per value; rows stand alone (no
// transaction across them). Values are typed before they reach SQL: a value that does not
// parse fails its row. Rows on invoice bases and invoices are never moved, and a row is
// changed only while it still has the fault it was listed for.
#include "dbhealth.h"

#include <charconv>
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

std::optional<int> parseInt(std::string_view s)
{
    int value = 0;
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, value);
    if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
    return value;
}

// A posted value that is not what its field holds: logged like a refused statement.
RowOutcome badValue(std::string_view action, std::string_view field, const std::string& value)
{
    const std::string record = std::string(action) + ": " + std::string(field) + " '" + value + "' is not valid";
    logInvalidValue(record);
    return {true, record};
}

RowOutcome changed(const SqlBuilder& sql)
{
    if (runChange(sql) == -1) return {true, sql.str()};
    return {};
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
    if (kind == Kind::Last && lastFailed) {
        logSqlError(lastStatement);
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
    // The fault the row was listed for (" AND ..."), when the repair keeps to it, and the
    // table whose key the new value must be ("SELECT 1 FROM t WHERE key = ").
    SqlLiteral fault = "";
    SqlLiteral target = "";
};

constexpr SqlLiteral kCustomerExists = "SELECT 1 FROM QZ_Customers WHERE CustomerID = ";

constexpr SimpleRepair kSimpleRepairs[] = {
    {"updateUserRoles", "UserName", "UserRole", true, false, "UPDATE QZ_Users SET User_Role = ", " WHERE UserName = "},
    {"updateUserGroups", "UserName", "UserGroup", true, false, "UPDATE QZ_Users SET UserGroupID = ", " WHERE UserName = "},
    {"updateUserResultUnits", "UserName", "ResultUnit", true, true, "UPDATE QZ_Users SET ResultUnit = ",
     " WHERE UserName = "},
    {"updateArticleDeliverers", "ArtID", "DelivID", false, false, "UPDATE QZ_ArticlesAndServices SET DelivID = ",
     " WHERE ArtID = "},
    {"updateCustomerCountryGroups", "CustomerID", "CountryGroup", false, false,
     "UPDATE QZ_Customers SET CountryGroup = ", " WHERE CustomerID = "},
    // A head keeps its customer unless that customer is gone: invoices are documents.
    {"updateInvoiceCustomers", "InvoiceNumber", "CustomerID", false, false, "UPDATE QZ_Invoice_Header SET CustomerID = ",
     " WHERE InvoiceNumber = ",
     " AND ( CustomerID IS NULL OR NOT EXISTS( SELECT 1 FROM QZ_Customers c WHERE c.CustomerID = "
     "QZ_Invoice_Header.CustomerID ) )",
     kCustomerExists},
    {"updateInvoiceBaseCustomers", "InvoiceBaseNumber", "CustomerID", false, false,
     "UPDATE QZ_InvoiceBase_Header SET CustomerID = ", " WHERE InvoiceBaseNumber = ",
     " AND ( CustomerID IS NULL OR NOT EXISTS( SELECT 1 FROM QZ_Customers c WHERE c.CustomerID = "
     "QZ_InvoiceBase_Header.CustomerID ) )",
     kCustomerExists},
    {"updateProjectCustomers", "ProjectID", "CustomerID", false, false, "UPDATE QZ_Project SET CustomerID = ",
     " WHERE ProjectID = "},
    {"updateProjectLeaders", "ProjectID", "LeaderName", false, true, "UPDATE QZ_Project SET ProjectLeader_UserName = ",
     " WHERE ProjectID = "},
    {"updateProjectProjectTypes", "ProjectID", "ProjectType", false, false, "UPDATE QZ_Project SET ProjectType = ",
     " WHERE ProjectID = "},
    {"updateProjectResultUnits", "ProjectID", "ResultUnit", false, true, "UPDATE QZ_Project SET ResultUnit = ",
     " WHERE ProjectID = "},
};

// Appends a posted value as a name or a number; false when a number does not parse.
bool appendValue(SqlBuilder& sql, const std::string& value, bool isName)
{
    if (isName) {
        sql << text(value);
        return true;
    }
    const std::optional<int> n = parseInt(value);
    if (!n) return false;
    sql << num(*n);
    return true;
}

int runSimple(const SimpleRepair& r)
{
    return forEachRow({r.keyField, r.valueField}, Kind::Stop, [&](const Row& row) -> RowOutcome {
        SqlBuilder sql(r.head);
        if (!appendValue(sql, *row[1], r.valueIsName)) return badValue(r.action, r.valueField, *row[1]);
        sql << r.where;
        if (!appendValue(sql, *row[0], r.keyIsName)) return badValue(r.action, r.keyField, *row[0]);
        if (r.fault.text.empty()) return changed(sql);
        SqlBuilder target(r.target);
        appendValue(target, *row[1], r.valueIsName);
        if (!rowExists(target)) return badValue(r.action, r.valueField, *row[1]);
        sql << r.fault;
        const int rc = runChange(sql);
        if (rc == -1) return {true, sql.str()};
        if (rc == 100) rowNotListed = true;
        return {};
    });
}

// ---- Contacts ------------------------------------------------------------------------------

struct ContactTable {
    SqlLiteral deleteHead;   // "DELETE FROM t WHERE Owner = "
    SqlLiteral largestHead;  // "SELECT MAX( ContactID ) FROM t WHERE Owner = "
    SqlLiteral updateHead;   // "UPDATE t SET Owner = "
    SqlLiteral updateWhere;  // " WHERE Owner = "
    std::string_view scope;
    std::string_view oldField;
    std::string_view newField;
};

constexpr ContactTable kCustomerContacts{
    "DELETE FROM QZ_Customer_Contacts WHERE CustomerID = ", "SELECT MAX( ContactID ) FROM QZ_Customer_Contacts WHERE CustomerID = ",
    "UPDATE QZ_Customer_Contacts SET CustomerID = ", " WHERE CustomerID = ", "QZ_Customer_Contacts", "OldCustomerID",
    "NewCustomerID"};
constexpr ContactTable kSupplierContacts{
    "DELETE FROM QZ_Deliverer_Contacts WHERE DelivID = ", "SELECT MAX( ContactID ) FROM QZ_Deliverer_Contacts WHERE DelivID = ",
    "UPDATE QZ_Deliverer_Contacts SET DelivID = ", " WHERE DelivID = ", "QZ_Deliverer_Contacts", "OldDelivID",
    "NewDelivID"};

// A contact moves to its new owner's next free number, or is deleted (a negative choice);
// a row left on the empty choice is skipped.
int moveContacts(const ContactTable& t)
{
    return forEachRow({"ContactID", t.oldField, t.newField}, Kind::Stop, [&](const Row& row) -> RowOutcome {
        if (row[2]->empty()) return {};
        const std::optional<int> contact = parseInt(*row[0]);
        const std::optional<int> oldOwner = parseInt(*row[1]);
        const std::optional<int> newOwner = parseInt(*row[2]);
        if (!contact) return badValue(currentAction, "ContactID", *row[0]);
        if (!oldOwner) return badValue(currentAction, t.oldField, *row[1]);
        if (!newOwner) return badValue(currentAction, t.newField, *row[2]);
        if (*newOwner < 0) {
            SqlBuilder sql(t.deleteHead);
            sql << num(*oldOwner) << " AND ContactID = " << num(*contact);
            return changed(sql);
        }
        SqlBuilder largest(t.largestHead);
        largest << num(*newOwner);
        SqlBuilder update;
        const std::optional<int> moved = insertWithNextKey(
            NextKey{largest, std::string(t.scope) + "|" + std::to_string(*newOwner)}, [&](int next) {
                update = SqlBuilder(t.updateHead);
                update << num(*newOwner) << ", ContactID = " << num(next) << t.updateWhere << num(*oldOwner)
                       << " AND ContactID = " << num(*contact);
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

RowOutcome changedIfStillListed(const SqlBuilder& sql, const SqlBuilder& invoicedRow)
{
    const int rc = runChange(sql);
    if (rc == -1) return {true, sql.str()};
    if (rc == 100) {
        if (rowExists(invoicedRow)) rowKeptOnInvoice = true;
        else rowNotListed = true;
    }
    return {};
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
    const std::optional<int> key = parseInt(mkey);
    if (!key) return false;
    sql << " WHERE MKey = " << num(*key) << kOpenRow;
    invoiced << "SELECT 1 FROM TIME_Extra WHERE MKey = " << num(*key) << " AND InvoiceStatus BETWEEN 1 AND 6";
    return true;
}

int materialRepair(std::initializer_list<std::string_view> fields, Kind kind, SqlLiteral head,
                   std::initializer_list<std::string_view> setColumns, SqlLiteral fault)
{
    // fields: MKey first, then the values in the order of setColumns.
    const std::vector<std::string_view> names(fields);
    const std::vector<std::string_view> columns(setColumns);
    return forEachRow(fields, kind, [&](const Row& row) {
        SqlBuilder sql(head);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) {
                if (columns[c] == "PhaseID") sql << ", PhaseID = ";
                else sql << ", PartID = ";
            }
            const bool isName = names[c + 1] == "UserName";
            if (!appendValue(sql, *row[c + 1], isName)) return badValue(currentAction, names[c + 1], *row[c + 1]);
        }
        SqlBuilder invoiced;
        if (!materialKey(sql, invoiced, *row[0])) return badValue(currentAction, "MKey", *row[0]);
        sql << fault;
        return changedIfStillListed(sql, invoiced);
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
    std::int64_t id = 0;
    const char* end = rowId.data() + rowId.size();
    const auto [p, ec] = std::from_chars(rowId.data(), end, id);
    if (rowId.empty() || ec != std::errc() || p != end) return std::nullopt;
    return TimeKey{user, id};
}

// fields: the new values, then UserName and RowID.
int timeRepair(std::initializer_list<std::string_view> fields, Kind kind, SqlLiteral head, SqlLiteral fault)
{
    const std::vector<std::string_view> names(fields);
    const std::size_t values = names.size() - 2;
    return forEachRow(fields, kind, [&](const Row& row) {
        SqlBuilder sql(head);
        for (std::size_t c = 0; c < values; ++c) {
            if (c == 1) sql << ", PhaseID = ";
            if (c == 2) sql << ", PartID = ";
            if (!appendValue(sql, *row[c], false)) return badValue(currentAction, names[c], *row[c]);
        }
        const std::optional<TimeKey> key = timeKey(*row[values], *row[values + 1]);
        if (!key) return badValue(currentAction, "RowID", *row[values + 1]);
        appendTimeKey(sql, *key);
        sql << kOpenRow << fault;
        return changedIfStillListed(sql, invoicedTimeRow(*key));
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
                    update << kOpenRow;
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
         [] { return materialRepair({"MKey", "ProjectID"}, Kind::Stop, "UPDATE TIME_Extra SET ProjectID = ", {"ProjectID"},
                                   kMaterialProjectMissing);
         }},
        {"updateTimeExtraProjectPhasePart",
         [] {
             return materialRepair({"MKey", "ProjectID", "PhaseID", "PartID"}, Kind::Last,
                                   "UPDATE TIME_Extra SET ProjectID = ", {"ProjectID", "PhaseID", "PartID"},
                                   kMaterialProjectMissing);
         }},
        {"updateTimeExtraActivities",
         [] { return materialRepair({"MKey", "ActivityID"}, Kind::Count, "UPDATE TIME_Extra SET PhaseID = ", {"PhaseID"},
                                   kMaterialActivityMissing);
         }},
        {"updateTimeExtraUserName",
         [] { return materialRepair({"MKey", "UserName"}, Kind::Last, "UPDATE TIME_Extra SET UserName = ", {"UserName"},
                                   kMaterialUserMissing);
         }},
        {"updateTimeTableProjectID",
         [] {
             return timeRepair({"ProjectID", "UserName", "RowID"}, Kind::Stop, "UPDATE TIME_TimeTable SET ProjectID = ",
                              kTimeProjectMissing);
         }},
        {"updateTimeTableProjectPhasePart",
         [] {
             return timeRepair({"ProjectID", "PhaseID", "PartID", "UserName", "RowID"}, Kind::Last,
                              "UPDATE TIME_TimeTable SET ProjectID = ", kTimeProjectMissing);
         }},
        {"updateTimeTableActivities",
         [] {
             return timeRepair({"ActivityID", "UserName", "RowID"}, Kind::Count, "UPDATE TIME_TimeTable SET PhaseID = ",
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
