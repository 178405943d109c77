#pragma once
// The ODBC layer: one environment, one connection and one current statement per process.
//
// The query cycle:
//   SqlBuilder sql;
//   sql << "SELECT UserName, Active_Status FROM QZ_Users WHERE UserGroupID = " << num(group);
//   DbStatement st(sql);               // dbPrepare; freed when st goes out of scope
//   if (st.execute() == -1) { ...log...; return; }
//   std::string name; int active = 0;
//   st.bindCol(1, name, kUserNameWidth);
//   st.bindCol(2, active);
//   while (st.fetch() == 0) { ...; name.clear(); active = 0; }
//
// The one-statement rule stays: every dbPrepare replaces (and releases) the current
// statement, so a result is read to its end before the next query starts.
//
// Results are the ODBC codes: 0 success (success with information folded in), 100 no data,
// 99 need data, -1 error, -2 invalid handle (no connection or no current statement).
#include "sqlbuilder.h"

#include <sql.h>
#include <sqlext.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// How long a connection may take to be made. A database server that is only busy (many
// requests starting at once) must not be told to the user as unreachable: one that is down
// refuses at once, whatever this is.
inline constexpr SQLUINTEGER kDbLoginTimeoutSeconds = 15;
inline constexpr std::size_t kDbmsNameWidth = 50;         // the DBMS name: at most 49 characters
inline constexpr std::size_t kDbErrorMessageWidth = 512;  // a diagnostic message: at most 511

// An ODBC handle that frees itself.
class OdbcHandle {
public:
    OdbcHandle() = default;
    ~OdbcHandle() { reset(); }
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;
    OdbcHandle(OdbcHandle&& o) noexcept;
    OdbcHandle& operator=(OdbcHandle&& o) noexcept;

    SQLRETURN allocate(SQLSMALLINT type, SQLHANDLE parent);
    SQLRETURN reset();
    SQLHANDLE get() const { return handle_; }
    SQLSMALLINT type() const { return type_; }
    explicit operator bool() const { return handle_ != SQL_NULL_HANDLE; }

private:
    SQLSMALLINT type_ = 0;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// One bound result column: the driver writes into `buffer`/`value`, and each fetched row is
// copied to the caller's variable unless the column is NULL.
struct DbColumnBinding {
    SQLUSMALLINT column = 0;
    std::variant<std::string*, int*, unsigned int*, std::int64_t*, double*, SQL_DATE_STRUCT*, SQL_TIMESTAMP_STRUCT*> target;
    std::vector<char> text;  // text columns: width bytes, the end of text included
    std::size_t width = 0;
    SQLINTEGER intValue = 0;
    SQLUINTEGER uintValue = 0;
    SQLBIGINT bigintValue = 0;
    SQLDOUBLE doubleValue = 0;
    SQL_DATE_STRUCT dateValue{};
    SQL_TIMESTAMP_STRUCT timestampValue{};
    SQLLEN indicator = 0;
};

// A diagnostic of the layer itself (a refused statement, a bad binding).
struct DbDiagnostic {
    std::string sqlState;
    int nativeError = 0;
    std::string message;
};

struct DbCurrentStatement {
    OdbcHandle handle;
    std::string sql;
    bool prepareFailed = false;  // a failed prepare makes the next execute return -1
    bool refused = false;        // the builder refused a value: the text never reached the database
    std::optional<DbDiagnostic> prepareFailure;  // and this is what dbError then reads
    std::vector<std::unique_ptr<DbColumnBinding>> bindings;
};

struct DbSession {
    OdbcHandle environment;
    OdbcHandle connection;
    bool connected = false;
    // What dbConnect was given, for the one fresh connection a broken pooled one may cost.
    std::string user;
    std::string password;
    std::string dataSource;
    std::optional<DbCurrentStatement> statement;
    std::uint64_t statementNumber = 0;  // counts prepares, so a DbStatement knows it is current
    std::string dbmsName;               // as the driver reports it
    int transactionDepth = 0;
    bool rollbackOnly = false;
    // Statements that changed at least one row (or may have: a driver without a count), so
    // that a caller can tell whether a step changed anything.
    std::uint64_t changesRun = 0;
    // Failures of the database in this process: a begin or commit that failed, and every
    // failed statement that was reported (dbNoteFailure). A clash that the caller settles by
    // trying again is none. Counted so that whoever ran a change can tell how it went.
    std::uint64_t failures = 0;
    // Changes made durable (a commit, or a change run outside a transaction), and the reads
    // outside a transaction that failed since the last of them: a change that committed and
    // then could not read its page again is saved, and only its page is incomplete.
    std::uint64_t commits = 0;
    std::uint64_t failedReadsSinceCommit = 0;
    // A commit whose answer was lost with its connection: the database may have made it.
    bool commitOutcomeUnknown = false;
    // Where dbError continues: the layer's own record, then the statement's, the
    // connection's and the environment's records.
    std::optional<DbDiagnostic> ownDiagnostic;
    int diagStage = 0;
    SQLSMALLINT diagRecord = 1;

    ~DbSession();
};

// The process's one session.
extern DbSession dbSession;

// Opens the session (ODBC 3, login time-out 5 s) and reads the DBMS name; on "Microsoft SQL
// Server" runs "SET DATEFORMAT ymd". 0 on success, else the failing step's code; after a
// failure dbError reads the driver's reason. An open session is closed first. A connection
// that fails for a broken link (a pooled server connection that the database closed) is
// tried once more.
int dbConnect(const std::string& user, const std::string& password, const std::string& dataSource);

// Releases statement, connection and environment (an open transaction is rolled back). 1.
int dbDisconnect();

bool dbConnected();

// Makes a new current statement (releasing the previous one) and prepares the SQL. Returns 0
// whatever happens: a statement that cannot be prepared, or a builder that refused a value,
// fails at dbExecute with -1 and dbError tells why.
int dbPrepare(const SqlBuilder& sql);
int dbPrepare(SqlLiteral sql);

// Executes the current statement: 0; 100 when an UPDATE or DELETE touched no row; -1 error.
// A read outside a transaction that fails because the connection broke runs once more on a
// fresh connection: nothing was changed, so nothing can be doubled. A change is never run
// twice here, as its first run may have committed before the link broke. Inside a
// transaction nothing is run again, and the transaction's commit fails (-1).
int dbExecute();

// True when a diagnostic says the connection itself is gone (SQLSTATE class 08, the server
// shutting down or starting up: 57P01, 57P02, 57P03, or the driver's words for a closed
// link), rather than the statement being wrong.
bool isConnectionFailure(std::string_view sqlState, std::string_view message);

// pgbouncer turns a client away at once while its last login to the server failed and no
// server connection is open ("server login has been failing, try again later
// (server_login_retry)"), also for a while after the server answers again: the refusal
// itself starts a new server login. dbConnect's one retry after such a refusal waits
// kPoolerLoginRetryWaitMs first, past the pooler's server_login_retry (scripts/pooler.sh)
// and that login, so that the first request after an outage is served.
bool isPoolerLoginRetry(std::string_view message);
inline constexpr int kPoolerLoginRetryWaitMs = 1000;

// Binds result column `column` (from 1) of the current statement to the caller's variable,
// which must live until the last fetch. A NULL value leaves the variable as it was; a text
// is cut to width - 1 characters (width counts the end of text, as the system's buffers do).
int dbBindCol(int column, std::string& target, std::size_t width);
int dbBindCol(int column, int& target);
int dbBindCol(int column, unsigned int& target);
int dbBindCol(int column, std::int64_t& target);  // seconds since 1970 and other 64-bit counts
int dbBindCol(int column, double& target);
int dbBindCol(int column, SQL_DATE_STRUCT& target);
int dbBindCol(int column, SQL_TIMESTAMP_STRUCT& target);

// The next row into the bound variables: 0 a row, 100 no more rows, -1 error.
int dbFetch();

// Moves the current statement on to its next result: statements sent together, separated
// by semicolons, give one result each. 0 when there is one (the columns are unbound: bind
// them anew for it), 100 when there is none, -1 error.
int dbNextResult();
// The current result, reached by dbNextResult, as an UPDATE's or DELETE's: 0 when it touched
// a row (counted as a change run, as dbExecute counts the first), 100 when none.
int dbChangeResult();

// Releases the current statement; -2 when there is none.
int dbFreeStatement();

// The next diagnostic record of the layer, the current statement, the connection and the
// environment: SQLSTATE, native code and message (at most 511 characters). 0 when a record
// was read, 100 when there are no more. Any other call of the layer starts the records anew.
int dbError(std::string& sqlState, int& nativeError, std::string& message);

// The SQLSTATE of the first diagnostic record of the last call (the layer's own record or
// the current statement's), without moving dbError on: the empty text when there is none.
std::string dbLastSqlState();

// Counts a failure of the database (dbSession.failures); the SQL error log calls it for
// every statement it reports, except one that the builder refused. A SELECT outside a
// transaction is a failed read (failedReadsSinceCommit): nothing was changed by it.
void dbNoteFailure(std::string_view statement = {});

// True when the current statement is one whose builder refused a value (a posted value no
// statement may carry): it failed without ever reaching the database.
bool dbStatementRefused();

// The DBMS name from the driver (at most 49 characters); the empty text without a connection.
const std::string& dbDbmsName();
std::string dbDbmsNameCopy();

// Transactions for changes that must stand or fall together. dbBegin turns autocommit off;
// dbCommit and dbRollback end the transaction and turn it on again. Nested begins join the
// outer transaction: an inner rollback makes the outer commit roll back (and return -1).
int dbBegin();
int dbCommit();
int dbRollback();

// A transaction that rolls back unless committed.
class DbTransaction {
public:
    DbTransaction();
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    bool started() const { return started_; }
    int commit();    // 0 committed; otherwise the code, and the work is rolled back
    int rollback();

private:
    bool started_ = false;
    bool open_ = false;
};

// The current statement as an object: constructing prepares, the destructor frees it when it
// is still the current one. Calls on a statement that a later prepare replaced return -2.
class DbStatement {
public:
    explicit DbStatement(const SqlBuilder& sql);
    explicit DbStatement(SqlLiteral sql);
    ~DbStatement();
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;

    bool current() const;
    int execute();
    int fetch();
    int nextResult();
    int changeResult();
    template <class T>
    int bindCol(int column, T& target)
    {
        return current() ? dbBindCol(column, target) : SQL_INVALID_HANDLE;
    }
    int bindCol(int column, std::string& target, std::size_t width)
    {
        return current() ? dbBindCol(column, target, width) : SQL_INVALID_HANDLE;
    }
    const std::string& sql() const { return sql_; }

private:
    std::uint64_t number_ = 0;
    std::string sql_;
};
