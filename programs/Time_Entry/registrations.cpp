// Time_Entry: the changes of a day. A row is addressed by user, date and DayPos; a day's
// positions ascend in the order the rows were appended (1..n after appends, 0..n-1 after a
// deletion renumbered them). Every change is checked whole before anything is written, and
// runs as one transaction, so a failure part-way never loses or doubles a row.
#include "timeentry.h"

#include "bookkeeping.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;

// The row a delete or update removes.
struct OldRow {
    IsoDate date;
    int position = 0;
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

enum class Outcome { Done, NothingToChange, Failed };

bool projectExists(int id)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM QZ_Project WHERE ProjectID = " << num(id);
    return rowExists(sql);
}

bool activityExists(int id)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM TIME_Activity WHERE ActivityID = " << num(id);
    return rowExists(sql);
}

// Time rows carry the part so that the material of the same place can be found: the part
// must be one of the project's, under any of its phases (the row's phase is an activity).
bool partBelongsToProject(int projectId, int partId)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM QZ_Project_Phase_Part WHERE ProjectID = " << num(projectId) << " AND PartID = " << num(partId);
    return rowExists(sql);
}

bool timeTypeExists(int id)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM QZ_TimeTypes WHERE TimeTypeID = " << num(id);
    return rowExists(sql);
}

std::optional<IsoDate> readDate(std::string_view field)
{
    std::string value;
    if (getFormString(field, value, kDateFieldWidth) != FormSuccess) return std::nullopt;
    return parseIsoDate(value);
}

std::optional<OldRow> readOldRow()
{
    std::optional<IsoDate> date = readDate("OldDate");
    if (!date) return std::nullopt;
    OldRow row;
    row.date = *date;
    if (getFormInt("Position", row.position, 0) != FormSuccess) return std::nullopt;
    return row;
}

std::optional<NewRow> readNewRow()
{
    std::optional<IsoDate> date = readDate("RegDate");
    if (!date) return std::nullopt;
    NewRow row;
    row.date = *date;
    int hours = 0, minutes = 0;
    getFormInt("ProjectID", row.projectId, 0);
    getFormInt("PhaseID", row.activityId, 0);
    getFormInt("PartID", row.partId, 0);
    getFormInt("TimeType", row.timeTypeId, 0);
    getFormInt("Hours", hours, 0);
    getFormInt("Minutes", minutes, 0);
    getFormString("Comments", row.comments, kCommentsWidth);

    // Wide enough that no pair of posted numbers can overflow.
    const std::int64_t total = static_cast<std::int64_t>(hours) * 60 + minutes;
    if (total < 0 || total > kMinutesPerDay) return std::nullopt;
    row.minutes = static_cast<int>(total);

    if (!projectExists(row.projectId) || !partBelongsToProject(row.projectId, row.partId) ||
        !activityExists(row.activityId) || !timeTypeExists(row.timeTypeId))
        return std::nullopt;
    return row;
}

// Removes the row (only while the page may change it) and renumbers its day from 0.
Outcome removeRow(const OldRow& row)
{
    const SqlPiece day = sqlDate(dbmsName, row.date);
    SqlBuilder remove;
    remove << "DELETE FROM TIME_TimeTable WHERE UserName = " << text(timeUser) << " AND RegDate = " << day
           << " AND DayPos = " << num(row.position) << changeableTimeRows();
    const int rc = runChange(remove);
    if (rc == -1) return Outcome::Failed;
    if (rc == SQL_NO_DATA) return Outcome::NothingToChange;

    struct Position {
        int value = 0;
    };
    static constexpr Column<Position> kPositionColumns[] = {{&Position::value}};
    SqlBuilder read;
    read << "SELECT DayPos FROM TIME_TimeTable WHERE UserName = " << text(timeUser) << " AND RegDate = " << day
         << " ORDER BY DayPos";
    std::vector<Position> positions;
    if (!readRowsInto(positions, read, kPositionColumns)) return Outcome::Failed;

    // The old positions are distinct and ascending, so no row is moved onto a position
    // that another row still holds.
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const int wanted = static_cast<int>(i);
        if (positions[i].value == wanted) continue;
        SqlBuilder sql;
        sql << "UPDATE TIME_TimeTable SET DayPos = " << num(wanted) << " WHERE UserName = " << text(timeUser)
            << " AND RegDate = " << day << " AND DayPos = " << num(positions[i].value);
        if (runChange(sql) == -1) return Outcome::Failed;
    }
    return Outcome::Done;
}

// Appends the row at the end of its day: the next position of the user's day, taken while
// no other request appends to the same day.
Outcome appendRow(const NewRow& row)
{
    const SqlPiece day = sqlDate(dbmsName, row.date);
    NextKey position;
    position.largest << "SELECT MAX(DayPos) FROM TIME_TimeTable WHERE UserName = " << text(timeUser)
                     << " AND RegDate = " << day;
    position.lockScope = "TIME_TimeTable|" + timeUser + "|" + row.date.text();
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

// What a registration on a project also records, inside the registration's transaction so
// that the change commits once (a durable commit waits for the disk). A failure here is
// logged and leaves the registration standing.
void keepBooks(int projectId)
{
    rememberLastProject(projectId);
    markProjectStarted(projectId);
}

} // namespace

void deleteTimeRow()
{
    std::optional<OldRow> old = readOldRow();
    if (!old) {
        changeRefused = true;
        return;
    }
    int projectId = 0;
    getFormInt("ProjectID", projectId, 0);
    const Outcome outcome = runInTransaction([&] {
        const Outcome removed = removeRow(*old);
        if (removed == Outcome::Done) rememberLastProject(projectId);
        return removed;
    });
    if (outcome == Outcome::Failed) changeRefused = true;
}

void insertTimeRow()
{
    std::optional<NewRow> row = readNewRow();
    if (!row) {
        changeRefused = true;
        return;
    }
    const Outcome outcome = runInTransaction([&] {
        const Outcome appended = appendRow(*row);
        if (appended == Outcome::Done) keepBooks(row->projectId);
        return appended;
    });
    if (outcome != Outcome::Done) changeRefused = true;
}

// The changed row leaves its place and is appended at the end of its (perhaps other) day,
// as a new row: fresh LastEdited, invoice and export states 0. A row that is not there or
// is on an invoice changes nothing.
void updateTimeRow()
{
    std::optional<OldRow> old = readOldRow();
    std::optional<NewRow> row = old ? readNewRow() : std::nullopt;
    if (!old || !row) {
        changeRefused = true;
        return;
    }
    const Outcome outcome = runInTransaction([&] {
        const Outcome removed = removeRow(*old);
        const Outcome appended = removed == Outcome::Done ? appendRow(*row) : removed;
        if (appended == Outcome::Done) keepBooks(row->projectId);
        return appended;
    });
    if (outcome != Outcome::Done) changeRefused = true;
}
