#pragma once
// Spreading a user's planned time anew over his working calendar: every part membership of
// his that overlaps a period keeps its planned total, now shared out over the membership's
// days in proportion to his working minutes (evenly over the calendar days when he has
// none). The calendar save is the caller.
//
//   if (replanPlannedTime("2025-02-24", "2025-04-06", "anna") != 0) message = 40012;
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

// One planned day: the day number (local seconds / 86400) and its minutes.
struct PlanDay {
    std::int64_t day = 0;
    std::int64_t minutes = 0;
    bool operator==(const PlanDay&) const = default;
};

// The new rows of one membership from firstDay to lastDay (day numbers, both included) for
// `planned` minutes (P) and the user's working minutes per day. Shares are day minutes
// times P over their sum W, truncated; with W 0 or less, P over the number of days. What
// the truncation leaves goes to the first row, or to a row on firstDay when there is none
// (also for a membership whose last day precedes its first: it has no days). No row holds 0.
std::vector<PlanDay> spreadPlannedTime(std::int64_t firstDay, std::int64_t lastDay,
                                       const std::map<std::int64_t, int>& workingMinutes, std::int64_t planned);

// Re-plans the user's memberships whose own dates lie strictly across the period (starting
// before its last day and ending after its first): each membership's planned rows are
// replaced as a whole, also outside the period, and the user's plan is stamped as saved.
// One transaction: on PostgreSQL one statement, elsewhere a fixed number of them. 0 done;
// 1 reading or deleting failed; 2 writing the new rows failed (on PostgreSQL: the statement
// failed); nothing changed then. Dates are "YYYY-MM-DD".
int replanPlannedTime(std::string_view fromDate, std::string_view toDate, std::string_view userName);
