#pragma once
// Members of a project, a phase or a part (or every active user), with their contact data,
// rates and, on request, sums over their registrations: registered, debitable and planned
// minutes, material cost and price, and the cost and price of the hours at the rates of a
// chosen source (projectinfo.h). Re-planning hangs each member's per-day totals on the record.
//
// The loader runs its statements one after the other and reads each to its end, so it must
// not be called while the caller is reading another result.
#include "time/daytotals.h"
#include "request/pageout.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// The sums block of projects, phases, parts and members, in this order. All start at 0.
struct WorkSums {
    int Registered = 0;  // minutes
    int Debitable = 0;   // minutes of debitable time types
    int Planned = 0;     // minutes of QZ_PlannedTime
    double ExtraCost = 0;
    double ExtraPrice = 0;
    double CostPerHour = 0;   // the record's own rates, from its row
    double PricePerHour = 0;
    double RegisteredCost = 0;
    double DebitableCost = 0;
    double PlannedCost = 0;
    double RegisteredPrice = 0;
    double DebitablePrice = 0;
    double PlannedPrice = 0;
};

// Widths of the member record (the end of text included, as the bound columns count them).
inline constexpr std::size_t kMemberPersonNameWidth = 51;
inline constexpr std::size_t kMemberPhoneWidth = 26;
inline constexpr std::size_t kMemberEmailWidth = 101;
inline constexpr std::size_t kMemberLanguageWidth = 6;
inline constexpr std::size_t kMemberResultUnitWidth = 9;

struct MemberInfo {
    int User_Role = 0;
    int DepartmentID = 0;
    int UserGroupID = 0;
    std::string UserName;
    std::string User_FName;
    std::string User_LName;
    std::string Phonenumber;
    std::string Cellphonenumber;
    std::string Fax;
    std::string Email;
    std::string Language;
    std::string ResultUnit;
    WorkSums sums;
    // The membership period: set for part members only, zero otherwise.
    std::tm StartDate{};
    std::tm EndDate{};
    // Attached by the caller (re-planning); owned by the record.
    DayTotalsList dayTotals;
};
using MemberInfoList = std::vector<MemberInfo>;

// The members, by last name and then first name, from vw_VOR_QZ_Users:
//   a part id above 0: the part's members (QZ_Project_Phase_Part_Members) with their period;
//   else a phase id above 0: the phase's members (QZ_Project_Phase_Members);
//   else a project id above 0: the project's members (QZ_Project_Members);
//   else every user with Active_Status 1.
// The time flag (not 0) asks for the time sums; a cost or price type above 0 prices every
// registration at that type's source, below 0 at the source of its own project's type
// (types 1 to 4), 0 asks for nothing. Dates ("YYYY-MM-DD", empty for no bound) limit the sums
// by RegDate; a date that is not a real day gives the empty list. Without a project the sums
// cover every registration.
//
// A sum row of a user who is not in the list prints "ERROR getting member-time: make %s a
// member of the project" into `out`, logs it with the statement and ends the sums there.
MemberInfoList getMemberInfo(int projectId, int phaseId, int partId, int timeFlag, int costType, int priceType,
                             std::string_view fromDate, std::string_view toDate, PageOutput& out = stdoutPage());

void freeMemberInfo(MemberInfoList& list);
