// Time_Entry: the changes of a day. A row is addressed by user, date and DayPos; a day's
// positions ascend in the order the rows were appended (1..n after appends, from 0 after a
// deletion renumbered them). A delete or update also names the row's RowID, as the page
// showed it: a repeated or parallel post then finds its row gone and changes nothing more.
// Every change is checked whole before anything is written, and runs as one transaction
// holding the lock of the user's day, so a failure part-way never loses or doubles a row.
#include "timeentry.h"

#include "money/bookkeeping.h"
#include "dialect.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;

// The row a delete or update removes, as the page showed it.
struct OldRow {
    IsoDate date;
    int position = 0;
    std::int64_t rowId = 0;
};

// The row an insert or update appends.
struct NewRow {
    IsoDate date;
    int projectId = 0;
    int activityId = 0;
    int partId = 0;
    int timeTypeId = 0;
    int minutes = 0;
    std::string comments;
};

enum class Outcome { Done, Refused, DayChanged, Failed };

RowCheck projectExists(int id)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM QZ_Project WHERE ProjectID = " << num(id);
    return checkRow(sql);
}

RowCheck activityExists(int id)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM TIME_Activity WHERE ActivityID = " << num(id);
    return checkRow(sql);
}

// Time rows carry the part so that the material of the same place can be found: the part
// must be one of the project's, under any of its phases (the row's phase is an activity).
RowCheck partBelongsToProject(int projectId, int partId)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM QZ_Project_Phase_Part WHERE ProjectID = " << num(projectId) << " AND PartID = " << num(partId);
    return checkRow(sql);
}

RowCheck timeTypeExists(int id)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM QZ_TimeTypes WHERE TimeTypeID = " << num(id);
    return checkRow(sql);
}

// A date field that names a real day; otherwise the message says why not.
std::optional<IsoDate> readDate(std::string_view field, ChangeMessage& message)
{
    std::string value;
    if (getFormString(field, value, kDateFieldWidth) != FormSuccess) {
        message = ChangeMessage::Refused;
        return std::nullopt;
    }
    std::optional<IsoDate> date = parseIsoDate(value);
    if (!date) message = dateMessage(value);
    return date;
}

std::optional<OldRow> readOldRow(ChangeMessage& message)
{
    std::optional<IsoDate> date = readDate("OldDate", message);
    if (!date) return std::nullopt;
    OldRow row;
    row.date = *date;
    std::string rowId;
    if (getFormInt("Position", row.position, 0) != FormSuccess ||
        getFormString("RowID", rowId, kRowIdFieldWidth) != FormSuccess || !parseRowId(rowId, row.rowId)) {
        message = ChangeMessage::Refused;
        return std::nullopt;
    }
    return row;
}

std::optional<NewRow> readNewRow(ChangeMessage& message)
{
    message = ChangeMessage::Refused;
    std::optional<IsoDate> date = readDate("RegDate", message);
    if (!date) return std::nullopt;
    NewRow row;
    row.date = *date;
    int hours = 0, minutes = 0;
    getFormInt("ProjectID", row.projectId, 0);
    getFormInt("PhaseID", row.activityId, 0);
    // A form without the part selector sends no part; a part that is not a number is refused.
    const int partRead = getFormInt("PartID", row.partId, 0);
    if (partRead != FormSuccess && partRead != FormNotFound) return std::nullopt;
    getFormInt("TimeType", row.timeTypeId, 0);
    const int hoursRead = getFormInt("Hours", hours, 0);
    const int minutesRead = getFormInt("Minutes", minutes, 0);
    getFormString("Comments", row.comments, kCommentsWidth);

    // An empty or missing field is none of that unit; anything else must be a whole number.
    // Neither part may be negative (-1 h and 90 min is no half hour), and the two together
    // fit in one day. Wide enough that no pair of posted numbers can overflow. A row of no
    // time is never useful (a cleared form sent again makes one) and would be a zero line on
    // an invoice.
    const auto readable = [](int code) { return code == FormSuccess || code == FormEmpty || code == FormNotFound; };
    const std::int64_t total = static_cast<std::int64_t>(hours) * 60 + minutes;
    if (!readable(hoursRead) || !readable(minutesRead) || hours < 0 || minutes < 0 || total > kMinutesPerDay
        || total == 0) {
        message = ChangeMessage::BadTime;
        return std::nullopt;
    }
    row.minutes = static_cast<int>(total);

    // Part 0 is no part: the row links to no material. A check the database could not
    // answer is its failure, not a value that is not valid.
    const RowCheck part = row.partId == 0 ? RowCheck::Found
                          : row.partId > 0 ? partBelongsToProject(row.projectId, row.partId)
                                           : RowCheck::Missing;
    for (const RowCheck check : {projectExists(row.projectId), part, activityExists(row.activityId),
                                 timeTypeExists(row.timeTypeId)}) {
        if (check == RowCheck::Found) continue;
        message = check == RowCheck::Failed ? ChangeMessage::Failed : ChangeMessage::Refused;
        return std::nullopt;
    }
    message = ChangeMessage::None;
    return row;
}

std::string dayLockScope(const IsoDate& date) { return "TIME_TimeTable|" + timeUser + "|" + date.text(); }

// Holds the locks of the days until the transaction ends: no other change of those days,
// appends included, runs meanwhile. Taken in one order, so two changes never wait for each
// other. Where the database has no such locks, the row's RowID still keeps a change to the
// row the page showed.
bool lockDays(std::initializer_list<IsoDate> days)
{
    std::set<std::int64_t> numbers;
    for (const IsoDate& d : days) numbers.insert(keyLockNumber(dayLockScope(d)));
    for (std::int64_t number : numbers) {
        const std::optional<SqlPiece> lock = sqlTransactionLock(dbmsName, number);
        if (!lock) return true;
        SqlBuilder sql;
        sql << *lock;
        if (runChange(sql) == -1) return false;
    }
    return true;
}

// One row of a day, as the renumbering reads it.
struct DayRow {
    int position = 0;
    int invoiceStatus = 0;
    std::int64_t rowId = 0;
};

bool isOnInvoice(const DayRow& row)
{
    return std::find(std::begin(kChangeableTimeStatus), std::end(kChangeableTimeStatus), row.invoiceStatus) ==
           std::end(kChangeableTimeStatus);
}

// Numbers the free rows of the day from 0 in their order, around the positions of rows on
// an invoice, which keep theirs.
Outcome renumberDay(const SqlPiece& day)
{
    static constexpr Column<DayRow> kColumns[] = {{&DayRow::position}, {&DayRow::invoiceStatus}, {&DayRow::rowId}};
    SqlBuilder read;
    read << "SELECT DayPos, InvoiceStatus, RowID FROM TIME_TimeTable WHERE UserName = " << text(timeUser)
         << " AND RegDate = " << day << " ORDER BY DayPos";
    std::vector<DayRow> rows;
    if (!readRowsInto(rows, read, kColumns)) return Outcome::Failed;

    std::set<int> held;
    for (const DayRow& r : rows)
        if (isOnInvoice(r)) held.insert(r.position);
    // The k-th free row gets the k-th position that no invoiced row holds; its old position
    // is one of k such positions, so no row ever moves up, and the rows are moved in
    // ascending order: none lands on a position that another row still holds.
    int next = 0;
    for (const DayRow& r : rows) {
        if (isOnInvoice(r)) continue;
        while (held.count(next)) ++next;
        const int wanted = next++;
        if (r.position == wanted) continue;
        SqlBuilder sql;
        sql << "UPDATE TIME_TimeTable SET DayPos = " << num(wanted) << " WHERE UserName = " << text(timeUser)
            << " AND RowID = " << num(r.rowId);
        if (runChange(sql) == -1) return Outcome::Failed;
    }
    return Outcome::Done;
}

// Removes the row the page showed (only while the page may change it) and renumbers its
// day. Runs inside the caller's transaction, after the day's lock was taken.
Outcome removeRow(const OldRow& row)
{
    const SqlPiece day = sqlDate(dbmsName, row.date);
    SqlBuilder shown;
    shown << " WHERE UserName = " << text(timeUser) << " AND RegDate = " << day << " AND DayPos = "
          << num(row.position) << " AND RowID = " << num(row.rowId);
    SqlBuilder remove;
    remove << "DELETE FROM TIME_TimeTable" << shown << changeableTimeRows();
    const int rc = runChange(remove);
    if (rc == -1) return Outcome::Failed;
    if (rc == SQL_NO_DATA) {
        // Still there as shown, so it is on an invoice: a refusal, not a changed day.
        SqlBuilder there;
        there << "SELECT 1 FROM TIME_TimeTable" << shown;
        switch (checkRow(there)) {
        case RowCheck::Found: return Outcome::Refused;
        case RowCheck::Missing: return Outcome::DayChanged;
        case RowCheck::Failed: break;
        }
        return Outcome::Failed;
    }
    return renumberDay(day);
}

// Appends the row at the end of its day: the next position of the user's day, taken while
// no other request appends to the same day.
Outcome appendRow(const NewRow& row)
{
    const SqlPiece day = sqlDate(dbmsName, row.date);
    NextKey position;
    position.largest << "SELECT MAX(DayPos) FROM TIME_TimeTable WHERE UserName = " << text(timeUser)
                     << " AND RegDate = " << day;
    position.lockScope = dayLockScope(row.date);
    const std::optional<int> stored = insertWithNextKey(position, [&](int dayPos) {
        SqlBuilder sql;
        sql << "INSERT INTO TIME_TimeTable ( UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments,"
               " LastEdited, InvoiceStatus, InvoiceNumber, ExportStatus, InvoiceBaseNumber, TimeTypeID ) VALUES ( "
            << text(timeUser) << ", " << num(dayPos) << ", " << day << ", " << num(row.minutes) << ", "
            << num(row.projectId) << ", " << num(row.activityId) << ", " << num(row.partId) << ", "
            << text(row.comments) << ", " << sqlNowExpression(dbmsName) << ", 0, 0, 0, 0, " << num(row.timeTypeId)
            << " )";
        return sql;
    });
    return stored ? Outcome::Done : Outcome::Failed;
}

// Runs the steps in one transaction: a failure part-way leaves the day as it was.
Outcome runInTransaction(const std::function<Outcome()>& steps)
{
    return inTransaction(Outcome::Done, Outcome::Failed, steps);
}

ChangeMessage messageOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done: return ChangeMessage::None;
    case Outcome::Refused: return ChangeMessage::Refused;
    case Outcome::DayChanged: return ChangeMessage::DayChanged;
    case Outcome::Failed: break;
    }
    return ChangeMessage::Failed;
}

// What a registration on a project also records, inside the registration's transaction so
// that the change commits once (a durable commit waits for the disk). A failure here is
// logged and leaves the registration standing.
void keepBooks(int projectId)
{
    rememberLastProject(projectId);
    markProjectStarted(projectId);
}

} // namespace

bool parseRowId(std::string_view value, std::int64_t& rowId)
{
    if (value.empty() || value.size() > kRowIdDigits) return false;
    std::int64_t parsed = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return false;
        parsed = parsed * 10 + (c - '0');
    }
    if (parsed <= 0) return false;
    rowId = parsed;
    return true;
}

void deleteTimeRow()
{
    std::optional<OldRow> old = readOldRow(changeMessage);
    if (!old) return;
    int projectId = 0;
    getFormInt("ProjectID", projectId, 0);
    const Outcome outcome = runInTransaction([&] {
        if (!lockDays({old->date})) return Outcome::Failed;
        const Outcome removed = removeRow(*old);
        if (removed == Outcome::Done) rememberLastProject(projectId);
        return removed;
    });
    changeMessage = messageOf(outcome);
}

void insertTimeRow()
{
    std::optional<NewRow> row = readNewRow(changeMessage);
    if (!row) return;
    const Outcome outcome = runInTransaction([&] {
        const Outcome appended = appendRow(*row);
        if (appended == Outcome::Done) keepBooks(row->projectId);
        return appended;
    });
    changeMessage = messageOf(outcome);
}

// The changed row leaves its place and is appended at the end of its (perhaps other) day,
// as a new row: fresh LastEdited and RowID, invoice and export states 0. A row that is not
// there as shown, or is on an invoice, changes nothing.
void updateTimeRow()
{
    std::optional<OldRow> old = readOldRow(changeMessage);
    if (!old) return;
    std::optional<NewRow> row = readNewRow(changeMessage);
    if (!row) return;
    const Outcome outcome = runInTransaction([&] {
        if (!lockDays({old->date, row->date})) return Outcome::Failed;
        const Outcome removed = removeRow(*old);
        const Outcome appended = removed == Outcome::Done ? appendRow(*row) : removed;
        if (appended == Outcome::Done) keepBooks(row->projectId);
        return appended;
    });
    changeMessage = messageOf(outcome);
}
