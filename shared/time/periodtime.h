#pragma once
// A period's time in memory, for reports that sum it for many selections: read once with a
// fixed number of statements (users, projects, working time per user and day, planned,
// registered and debitable time per user, project and day), then summed per day for each
// selection by the rules of timePerday (daytotals.h), so that the statements do not grow
// with the number of users and projects.
//
//   PeriodTime time;
//   time.load("2025-02-24", "2025-04-06", "");
//   DaySelection group;
//   group.userGroupId = 2;
//   DayTotalsList days = time.daysFor(group);
#include "time/daytotals.h"

class ReadBatch;

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// One combination's selection, with timePerday's meaning of each value.
struct DaySelection {
    int projectGroup = 0;
    int projectType = 0;
    int customerId = 0;
    std::string projectResultUnit;
    int projectId = 0;
    std::string userResultUnit;
    int userGroupId = -1;
    std::string userName;
};

// Which sides of the time the selections tell apart. A side that no selection of the
// report narrows is summed by the database, so that a month of a company's time arrives as
// a few thousand rows instead of one per user, project and day.
struct PeriodDetail {
    bool users = true;     // some selection names a user, a user group or a user result unit
    bool projects = true;  // some selection names a project or a project's group, type,
                           // customer or result unit
    // Some selection narrows the users by group or result unit, or the projects by group,
    // type, customer or result unit: only then are the users' or projects' own rows read.
    bool userAttributes = true;
    bool projectAttributes = true;
    // The measures that some selection shows (timePerday's flags): the others are not read,
    // their slots are computed from zeros and a day with rows only in them is not listed, as
    // timePerday does with the same flags.
    int measures = kDayWorking | kDayPlanned | kDayRegistered | kDayDebitable;
};

class PeriodTime {
public:
    // Reads the users, the projects and the period's time. With `onlyUser` not empty only
    // that user's time is read (every combination of the report then selects him alone).
    // A side that `detail` leaves out is read summed over it: a selection that narrows that
    // side then gets the sums of all.
    void load(std::string_view fromDate, std::string_view toDate, std::string_view onlyUser,
              PeriodDetail detail = {});
    // The same reads added to a batch, read when it runs (this object must stay where it is
    // until then).
    void addReads(ReadBatch& batch, std::string_view fromDate, std::string_view toDate, std::string_view onlyUser,
                  PeriodDetail detail = {});
    // The days with rows for the selection, in date order, as timePerday gives them with
    // all four measures asked for.
    DayTotalsList daysFor(const DaySelection& filter) const;

private:
    struct UserInfo {
        int groupId = 0;
        std::string resultUnit;
    };
    struct ProjectAttributes {
        int group = 0;
        int type = 0;
        int customerId = 0;
        std::string resultUnit;
    };
    struct PlaceDay {
        std::int64_t day = 0;  // local seconds of the date
        int planned = 0;
        int registered = 0;
        int debitable = 0;
    };
    struct UserTime {
        std::vector<std::pair<std::int64_t, int>> working;  // day, minutes
        std::unordered_map<int, std::vector<PlaceDay>> byProject;
    };

    bool userSelected(const std::string& name, const DaySelection& filter) const;
    // The selected users' working time per day; kept for the next selection of the same
    // users, since a report walks its projects inside each user selection.
    const std::vector<std::pair<std::int64_t, int>>& workingFor(const DaySelection& filter) const;
    bool projectSelected(int projectId, const DaySelection& filter) const;

    std::unordered_map<std::string, UserInfo> users_;
    std::unordered_map<int, ProjectAttributes> projects_;
    std::unordered_map<std::string, UserTime> time_;

    mutable bool workingKept_ = false;
    mutable std::string workingUser_;
    mutable int workingGroup_ = 0;
    mutable std::string workingUnit_;
    mutable std::vector<std::pair<std::int64_t, int>> working_;
};
