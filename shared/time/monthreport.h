#pragma once
// The users' month reports (by day and by project): the request they read, whose month
// they show, and the page parts they share.
#include "request/pageout.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The years a report month may fall in; anything else counts as no year.
inline constexpr int kFirstReportYear = 1901;
inline constexpr int kLastReportYear = 2099;
inline constexpr std::size_t kReportActionWidth = 50;
// Day and month names: at most 49 characters.
inline constexpr std::size_t kReportNameWidth = 50;
// A page-selecting Top value: 1 to 4 characters.
inline constexpr std::size_t kReportTopWidth = 5;

struct MonthReportRequest {
    int year = 0;
    int month = 0;           // 1..12
    std::string userName;    // whose month is shown
    std::string action;
};

// Month and Year (missing, not a number, a month outside 1 to 12 or a year outside 1901 to
// 2099: today's), Action, and the user: see monthReportUser.
MonthReportRequest readMonthReportRequest();

// The user whose month is shown: the posted UserName for a signed-in user of role 1 or 2
// when it names a user of vw_VOR_QZ_Users, active or not (a leader reads a former
// employee's months); otherwise, and for a name longer than a user name, the signed-in
// user.
std::string monthReportUser();

// True when Top holds 1 to 4 characters.
bool reportTopRequested();

// The first `count` texts of a text key ("Time_Days", "Time_Months") in ID order in the
// signed-in user's language, each cut to 49 characters; missing ones are empty. Nothing
// when the statement failed (logged).
std::optional<std::vector<std::string>> loadReportNames(std::string_view key, std::size_t count);

// The first and last day of the month as "YYYY-MM-DD".
std::string monthFirstDay(int year, int month);
std::string monthLastDay(int year, int month);

// `<option value="%d"%s>%d</option>` lines from five years before the year to two after,
// " selected" on the year and a single blank on the others.
void printReportYearOptions(int year, PageOutput& out);

// "first last" of the user (escaped).
void printNameOfUser(std::string_view userName, PageOutput& out);

// For roles 1 and 2: the select of active users posting UserName (labels cut at
// cutLength, 0 for none), the chosen user selected; nothing for other roles.
void printMonthReportUsers(std::string_view chosenUser, int cutLength, PageOutput& out);
