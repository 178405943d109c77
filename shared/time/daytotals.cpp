#include "time/daytotals.h"

#include "db.h"
#include "dialect.h"
#include "request/login.h"
#include "sqlbuilder.h"
#include "records/statements.h"
#include "time/timefmt.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>

namespace {

// One branch's sums of one day.
struct DayRow {
    SQL_TIMESTAMP_STRUCT date{};
    int working = 0;
    int planned = 0;
    int registered = 0;
    int debitable = 0;
};
constexpr Column<DayRow> kDayRowColumns[] = {
    {&DayRow::date}, {&DayRow::working}, {&DayRow::planned}, {&DayRow::registered}, {&DayRow::debitable},
};

// Differences wrap like the 32-bit slots they are stored in, instead of overflowing.
int difference(int a, int b)
{
    return static_cast<int>(static_cast<std::int64_t>(a) - b);
}

// The user and date conditions that every branch shares, after " WHERE 1 = 1".
std::optional<SqlBuilder> userAndDateCondition(std::string_view userResultUnit, int userGroupId,
                                               std::string_view userName, std::string_view fromDate,
                                               std::string_view toDate)
{
    SqlBuilder cond;
    if (!userName.empty() && userName != "X") {
        cond << " AND a.UserName = " << text(userName);
    } else {
        if (userGroupId >= 0)
            cond << " AND a.UserName IN( SELECT UserName From QZ_Users WHERE UserGroupID = " << num(userGroupId)
                 << " )";
        if (!userResultUnit.empty())
            cond << " AND a.UserName IN( SELECT UserName From QZ_Users WHERE ResultUnit = " << text(userResultUnit)
                 << " )";
    }
    if (!fromDate.empty()) {
        const std::optional<SqlPiece> from = sqlDate(dbmsName, fromDate);
        if (!from) return std::nullopt;
        cond << " AND a.RegDate >= " << *from;
    }
    if (!toDate.empty()) {
        const std::optional<SqlPiece> to = sqlDate(dbmsName, toDate);
        if (!to) return std::nullopt;
        cond << " AND a.RegDate <= " << *to;
    }
    return cond;
}

} // namespace

int percentOf(int a, int b)
{
    if (b == 0) return a == 0 ? 0 : 999;
    // Worked out in 64 bits: a * 100 of a large sum must not overflow.
    const std::int64_t q = static_cast<std::int64_t>(a) * 100 / b;
    return static_cast<int>(std::clamp<std::int64_t>(q, INT_MIN, INT_MAX));
}

void completeDayTotals(DayTotals& record)
{
    auto& s = record.slots;
    const int working = s[kSlotWorking];
    const int planned = s[kSlotPlanned];
    const int registered = s[kSlotRegistered];
    const int debitable = s[kSlotDebitable];
    s[kSlotWorkMinusPlanned] = difference(working, planned);
    s[kSlotWorkMinusRegistered] = difference(working, registered);
    s[kSlotPlannedMinusRegistered] = difference(planned, registered);
    s[kSlotPlannedPercentOfWork] = percentOf(planned, working);
    s[kSlotWorkMinusDebitable] = difference(working, debitable);
    s[kSlotPlannedMinusDebitable] = difference(planned, debitable);
    s[kSlotRegisteredPercentOfPlanned] = percentOf(registered, planned);
    s[kSlotRegisteredMinusDebitable] = difference(registered, debitable);
    s[kSlotRegisteredPercentOfWork] = percentOf(registered, working);
    s[kSlotDebitablePercentOfWork] = percentOf(debitable, working);
    s[kSlotDebitablePercentOfRegistered] = percentOf(debitable, registered);
    s[kSlotDebitablePercentOfPlanned] = percentOf(debitable, planned);
    s[kSlotRegisteredMinusWork] = difference(registered, working);
}

int measuresOfSlot(int slot)
{
    constexpr int W = kDayWorking, P = kDayPlanned, R = kDayRegistered, D = kDayDebitable;
    // In slot order, as completeDayTotals computes them.
    constexpr std::array<int, kDayTotalsSlots> kMeasures = {
        0, W, P, W | P, R, W | R, P | R, P | W, D, W | D, P | D, R | P, R | D, R | W, D | W, D | R, D | P, R | W};
    if (slot < 0 || slot >= kDayTotalsSlots) return 0;
    return kMeasures[static_cast<std::size_t>(slot)];
}

DayTotalsList timePerday(int projectGroup, int projectType, int customerId, std::string_view projectResultUnit,
                         int projectId, int phaseId, int partId, std::string_view userResultUnit, int userGroupId,
                         std::string_view userName, std::string_view fromDate, std::string_view toDate, int flags)
{
    DayTotalsList days;
    ReadBatch batch;
    addTimePerday(batch, days, DayChoice{projectGroup, projectType, customerId, projectResultUnit, projectId, phaseId,
                                         partId, userResultUnit, userGroupId, userName},
                  fromDate, toDate, flags);
    batch.run();
    return days;
}

void addTimePerday(ReadBatch& batch, DayTotalsList& days, const DayChoice& choice, std::string_view fromDate,
                   std::string_view toDate, int flags)
{
    const auto& [projectGroup, projectType, customerId, projectResultUnit, projectId, phaseId, partId, userResultUnit,
                 userGroupId, userName] = choice;
    if ((flags & (kDayWorking | kDayPlanned | kDayRegistered | kDayDebitable)) == 0) return;
    const std::optional<SqlBuilder> condition =
        userAndDateCondition(userResultUnit, userGroupId, userName, fromDate, toDate);
    if (!condition) return;

    // Working time belongs to users, not to projects: only the later branches are narrowed
    // to the place and to the project's attributes.
    SqlBuilder place;
    place << *condition;
    if (projectId > 0) place << " AND a.ProjectID = " << num(projectId);
    if (phaseId > 0) place << " AND a.PhaseID = " << num(phaseId);
    if (partId > 0) place << " AND a.PartID = " << num(partId);
    SqlBuilder projectTable;
    if (projectGroup > 0 || projectType > 0 || customerId > 0 || !projectResultUnit.empty()) {
        projectTable << ", QZ_Project p";
        place << " AND a.ProjectID = p.ProjectID";
        if (projectGroup > 0) place << " AND p.ProjectGroup = " << num(projectGroup);
        if (projectType > 0) place << " AND p.ProjectType = " << num(projectType);
        if (customerId > 0) place << " AND p.CustomerID = " << num(customerId);
        if (!projectResultUnit.empty()) place << " AND p.ResultUnit = " << text(projectResultUnit);
    }

    SqlBuilder sql;
    auto unionAll = [&sql]() {
        if (!sql.empty()) sql << " UNION ALL ";
    };
    if (flags & kDayWorking)
        sql << "SELECT a.RegDate, SUM(a.WorkingTime), 0, 0, 0 FROM QZ_UserCalendar a WHERE 1 = 1" << *condition
            << " GROUP BY a.RegDate";
    if (flags & kDayPlanned) {
        unionAll();
        sql << "SELECT a.RegDate, 0, SUM(a.PlannedTime), 0, 0 FROM QZ_PlannedTime a" << projectTable
            << " WHERE 1 = 1" << place << " GROUP BY a.RegDate";
    }
    if (flags & kDayRegistered) {
        unionAll();
        sql << "SELECT a.RegDate, 0, 0, SUM(a.RegTime), 0 FROM TIME_TimeTable a" << projectTable << " WHERE 1 = 1"
            << place << " GROUP BY a.RegDate";
    }
    if (flags & kDayDebitable) {
        unionAll();
        sql << "SELECT a.RegDate, 0, 0, 0, SUM(a.RegTime) FROM TIME_TimeTable a, QZ_TimeTypes b" << projectTable
            << " WHERE 1 = 1" << place << " AND a.TimeTypeID = b.TimeTypeID AND b.IsDebitable = 1"
            << " GROUP BY a.RegDate";
    }
    sql << " ORDER BY 1";

    // The first row opens the first record; later ones only when the date moves on. The
    // derived slots are worked out anew with each row, so that the list is complete whenever
    // the batch stops reading.
    batch.add(sql, kDayRowColumns, [&days, currentDay = std::int64_t{0}](DayRow& row) mutable {
        const std::int64_t day = timestampToLocalSeconds(row.date);
        if (days.empty() || day != currentDay) {
            days.emplace_back();
            currentDay = day;
        }
        DayTotals& d = days.back();
        timestampToTm(d.date, row.date);
        d.slots[kSlotWorking] += row.working;
        d.slots[kSlotPlanned] += row.planned;
        d.slots[kSlotRegistered] += row.registered;
        d.slots[kSlotDebitable] += row.debitable;
        completeDayTotals(d);
    });
}

void freeDayTotals(DayTotalsList& list) { DayTotalsList().swap(list); }
