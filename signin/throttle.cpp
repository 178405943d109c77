#include "throttle.h"

#include "request/QZ_Global.h"
#include "request/formtoken.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr int kTakeTries = 8;  // each lost race re-reads the count that won
constexpr int kForgetFailuresSeconds = 24 * 3600;

struct FailureCount {
    bool found = false;
    int failures = 0;
    std::int64_t secondsSince = 0;  // since the last counted try
};

constexpr Column<FailureCount> kFailureColumns[] = {{&FailureCount::failures}, {&FailureCount::secondsSince}};

std::optional<FailureCount> readFailures(const std::string& userName)
{
    SqlBuilder sql;
    sql << "SELECT Failures, " << sqlSecondsSince(dbDbmsName(), "LastFailure")
        << " FROM VOR_SignInFailures WHERE UserName = " << text(userName);
    FailureCount count;
    const int rc = readRow(sql, kFailureColumns, count);
    if (rc == -1) return std::nullopt;
    count.found = rc == 0;
    return count;
}

// 1 the try after the wait is this request's, 0 another request claimed it first (its
// claim made the last failure new again), -1 failed (logged). The count stays: only a
// wrong password adds to it.
int claimTryAfterWait(const std::string& userName, int failuresRead, int delay)
{
    SqlBuilder sql;
    sql << "UPDATE VOR_SignInFailures SET LastFailure = " << sqlNowExpression(dbDbmsName())
        << " WHERE UserName = " << text(userName) << " AND Failures = " << num(failuresRead) << " AND "
        << sqlSecondsSince(dbDbmsName(), "LastFailure") << " >= " << num(delay);
    const int rc = runChange(sql);
    return rc == 100 ? 0 : rc == -1 ? -1 : 1;
}

} // namespace

int signInDelaySeconds(int failures)
{
    if (failures < kFreeSignInFailures) return 0;
    const int doublings = failures - kFreeSignInFailures;
    return doublings >= 6 ? kMaxSignInDelaySeconds : std::min(1 << doublings, kMaxSignInDelaySeconds);
}

SignInTry takeSignInTry(const std::string& userName)
{
    int wait = 1;
    for (int attempt = 0; attempt < kTakeTries; ++attempt) {
        const std::optional<FailureCount> count = readFailures(userName);
        if (!count) return {SignInTry::Failed};
        if (!count->found) return {SignInTry::Taken};
        const int delay = signInDelaySeconds(count->failures);
        if (delay == 0) return {SignInTry::Taken};
        // A last failure later than now (a clock set back) counts as now.
        const std::int64_t since = std::max<std::int64_t>(0, count->secondsSince);
        if (since < delay) return {SignInTry::Wait, static_cast<int>(delay - since)};
        const int claimed = claimTryAfterWait(userName, count->failures, delay);
        if (claimed == 1) return {SignInTry::Taken};
        if (claimed == -1) return {SignInTry::Failed};
        wait = delay;
    }
    // Every race lost: many tries for this name at this very moment.
    return {SignInTry::Wait, wait};
}

void countSignInFailure(const std::string& userName)
{
    for (int attempt = 0; attempt < kTakeTries; ++attempt) {
        SqlBuilder next;
        next << "UPDATE VOR_SignInFailures SET Failures = Failures + 1, LastFailure = "
             << sqlNowExpression(dbDbmsName()) << " WHERE UserName = " << text(userName);
        const int rc = runChange(next);
        if (rc != 100) return;  // counted, or logged
        SqlBuilder first;
        first << "INSERT INTO VOR_SignInFailures (UserName, Failures, LastFailure) VALUES (" << text(userName)
              << ", 1, " << sqlNowExpression(dbDbmsName()) << ")";
        // A clash: another wrong password made the row first, and this one adds to it.
        if (runChangeUnlessClash(first) != kChangeClashed) return;
    }
}

void clearSignInFailures(const std::string& userName)
{
    SqlBuilder sql;
    sql << "DELETE FROM VOR_SignInFailures WHERE UserName = " << text(userName);
    runChange(sql);
}

void removeExpiredSignInRows()
{
    SqlBuilder sessions;
    sessions << "DELETE FROM VOR_UserSessions WHERE " << sqlSecondsSince(dbDbmsName(), "Created")
             << " >= " << num(sessionLifetimeSeconds());
    runChange(sessions);
    forgetEndedSessionsTokens();
    SqlBuilder failures;
    failures << "DELETE FROM VOR_SignInFailures WHERE " << sqlSecondsSince(dbDbmsName(), "LastFailure")
             << " >= " << num(kForgetFailuresSeconds);
    runChange(failures);
}
