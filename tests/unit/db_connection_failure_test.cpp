// Which diagnostics mean that the connection broke (worth one fresh connection), and which
// mean that the statement itself was wrong (never repeated).
#include "db.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* sqlState;
    const char* message;
    bool connectionFailure;
};

TEST(DbConnectionFailure, TellsABrokenLinkFromAFailedStatement)
{
    const Case cases[] = {
        {"08S01", "[unixODBC]Communication link failure", true},
        {"08001", "[unixODBC]could not connect to server: No such file or directory", true},
        {"08P01", "ERROR: pgbouncer cannot connect to server", true},
        {"57P01", "FATAL: terminating connection due to administrator command", true},
        {"57P02", "FATAL: terminating connection due to crash of another server process", true},
        {"57P03", "FATAL: the database system is starting up", true},
        // psqlodbc's general state with libpq's or the server's words.
        {"HY000", "server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally",
         true},
        {"HY000", "FATAL: terminating connection due to administrator command", true},
        {"HY000", "could not send data to server: Broken pipe", true},
        {"HY000", "FATAL: the database system is shutting down", true},
        // pgbouncer's refusal while its own login to the server has been failing.
        {"08P01", "FATAL: server login has been failing, try again later (server_login_retry)", true},
        {"HY000", "server login has been failing, try again later (server_login_retry)", true},
        // The statement, not the link: never run again.
        {"42P01", "ERROR: relation \"nosuchtable\" does not exist", false},
        {"23505", "ERROR: duplicate key value violates unique constraint", false},
        {"40001", "ERROR: could not serialize access due to concurrent update", false},
        {"57014", "ERROR: canceling statement due to statement timeout", false},
        {"42000", "[VOR runtime] statement refused: a text with a NUL byte", false},
        {"0800", "", false},
        {"", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isConnectionFailure(c.sqlState, c.message), c.connectionFailure) << c.sqlState << " " << c.message;
}

// Only the pooler's retry state makes the connect wait before its retry; any other broken
// link is tried again at once.
TEST(DbConnectionFailure, KnowsThePoolersLoginRetryState)
{
    EXPECT_TRUE(isPoolerLoginRetry("FATAL: server login has been failing, try again later (server_login_retry)"));
    EXPECT_FALSE(isPoolerLoginRetry("ERROR: pgbouncer cannot connect to server"));
    EXPECT_FALSE(isPoolerLoginRetry("[unixODBC]Communication link failure"));
}

} // namespace
