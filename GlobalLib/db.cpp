/*
 * Wraps ODBC in one process-wide session, dbSession, holding the environment, the connection, the
 * login, at most one current statement, the transaction depth and counters. The free functions all
 * act on that current statement: dbPrepare replaces it, dbBindCol records buffers, and dbExecute
 * and dbFetch run it and copy bound values into the caller's variables. dbError walks the
 * runtime's own record and then the statement, connection and environment records. dbConnect
 * retries a broken link once, and a SELECT outside a transaction is prepared again on a fresh
 * connection when its link broke. Transactions nest by a counter over a single stretch with
 * autocommit off, and DbTransaction and DbStatement add scoped ownership on top of the same global
 * state.
 */
#include "db.h"

#include "datasource.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

DbSession dbSession;

// ---- handles -------------------------------------------------------------------------------

OdbcHandle::OdbcHandle(OdbcHandle&& o) noexcept : type_(o.type_), handle_(o.handle_)
{
    // The source is nulled so that its reset does not free the handle now owned here.
    o.handle_ = SQL_NULL_HANDLE;
}

OdbcHandle& OdbcHandle::operator=(OdbcHandle&& o) noexcept
{
    if (this != &o) {
        // The handle already held is freed before the other's is taken. A self-move does nothing.
        reset();
        type_ = o.type_;
        handle_ = o.handle_;
        o.handle_ = SQL_NULL_HANDLE;
    }
    return *this;
}

SQLRETURN OdbcHandle::allocate(SQLSMALLINT type, SQLHANDLE parent)
{
    reset();
    // type_ is set before allocating so that a later reset frees the handle with its matching
    // type.
    type_ = type;
    return SQLAllocHandle(type, parent, &handle_);
}

SQLRETURN OdbcHandle::reset()
{
    // Returning SQL_INVALID_HANDLE when nothing is held lets a caller tell an empty reset from a
    // freed handle.
    if (handle_ == SQL_NULL_HANDLE) return SQL_INVALID_HANDLE;
    SQLRETURN rc = SQLFreeHandle(type_, handle_);
    handle_ = SQL_NULL_HANDLE;
    return rc;
}

// ---- helpers -------------------------------------------------------------------------------

namespace {

bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// SQL_SUCCESS_WITH_INFO becomes 0 and every other code passes through, so SQL_NO_DATA stays 100.
int folded(SQLRETURN rc) { return rc == SQL_SUCCESS_WITH_INFO ? 0 : rc; }

void startDiagnostics()
{
    // Each public call starts here: the runtime's own record is dropped and dbError restarts at
    // stage 0, record 1.
    dbSession.ownDiagnostic.reset();
    dbSession.diagStage = 0;
    dbSession.diagRecord = 1;
}

void setOwnDiagnostic(std::string state, std::string message)
{
    dbSession.ownDiagnostic = DbDiagnostic{std::move(state), 0, "[VOR runtime] " + std::move(message)};
}

// Reads one record of a handle; false when it has no such record.
bool readDiagnostic(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, DbDiagnostic& out)
{
    if (handle == SQL_NULL_HANDLE) return false;
    std::vector<SQLCHAR> state(6, 0);
    std::vector<SQLCHAR> message(kDbErrorMessageWidth, 0);
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRec(type, handle, record, state.data(), &native, message.data(),
                                 static_cast<SQLSMALLINT>(message.size()), &length);
    if (!ok(rc)) return false;
    // The SQLSTATE is at most five characters, and both copies stop at the first null or at the
    // buffer's capacity less one.
    out.sqlState.assign(reinterpret_cast<const char*>(state.data()), strnlen(reinterpret_cast<const char*>(state.data()), 5));
    out.nativeError = native;
    out.message.assign(reinterpret_cast<const char*>(message.data()),
                       strnlen(reinterpret_cast<const char*>(message.data()), kDbErrorMessageWidth - 1));
    return true;
}

SQLHSTMT currentHandle()
{
    // With no current statement the handle is null, which readDiagnostic treats as having no
    // records.
    return dbSession.statement ? dbSession.statement->handle.get() : SQL_NULL_HANDLE;
}

// The statement's first word is `word` (upper case), whatever the case and leading blanks.
bool startsWithWord(const std::string& sql, const char* word)
{
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    std::size_t n = std::strlen(word);
    // After the blanks are skipped, the word must fit and must end at the end of the text or at a
    // non-alphanumeric character, so UPDATED does not count as UPDATE.
    if (sql.size() - i < n) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (std::toupper(static_cast<unsigned char>(sql[i + k])) != word[k]) return false;
    return i + n == sql.size() || !std::isalnum(static_cast<unsigned char>(sql[i + n]));
}

// A searched UPDATE or DELETE, whose "no row touched" the caller hears as 100.
bool changesRows(const std::string& sql)
{
    return startsWithWord(sql, "UPDATE") || startsWithWord(sql, "DELETE");
}

// Made durable at once outside a transaction, at its commit inside one.
void noteCommitted()
{
    // Every commit resets the count of failed reads since the last one.
    ++dbSession.commits;
    dbSession.failedReadsSinceCommit = 0;
}

void noteChangeRun()
{
    ++dbSession.changesRun;
    // Outside a transaction a change is durable at once, so it is also counted as committed.
    if (dbSession.transactionDepth == 0) noteCommitted();
}

// Runs the current (prepared) statement once: 0, 100 for a change that touched no row, or
// the driver's code.
int executeCurrent()
{
    DbCurrentStatement& st = *dbSession.statement;
    SQLRETURN rc = SQLExecute(st.handle.get());
    // SQL_NO_DATA from SQLExecute passes through as 100 without anything being counted.
    if (rc == SQL_NO_DATA) return SQL_NO_DATA;
    if (!ok(rc)) return rc;
    if (changesRows(st.sql)) {
        SQLLEN rows = -1;
        // An UPDATE or DELETE that reports zero rows returns 100 and is not counted. An unreadable
        // row count counts as a change.
        if (ok(SQLRowCount(st.handle.get(), &rows)) && rows == 0) return SQL_NO_DATA;
        noteChangeRun();
    } else if (startsWithWord(st.sql, "INSERT") || startsWithWord(st.sql, "MERGE")) {
        SQLLEN rows = -1;
        // An INSERT or MERGE is counted unless the driver reports exactly zero rows, and it
        // returns 0 either way.
        if (!ok(SQLRowCount(st.handle.get(), &rows)) || rows != 0) noteChangeRun();
    }
    return 0;
}

// A new current statement on the open connection; none when no handle can be had.
void openStatement(const std::string& sql, const std::string& refusal)
{
    // The statement becomes current before its handle exists, so a failed allocation must reset it
    // to leave no statement at all.
    DbCurrentStatement& st = dbSession.statement.emplace();
    st.sql = sql;
    if (!ok(st.handle.allocate(SQL_HANDLE_STMT, dbSession.connection.get()))) {
        dbSession.statement.reset();
        return;
    }
    // A refused statement keeps its handle but never reaches SQLPrepare. It then behaves like a
    // failed prepare with the refused flag set.
    if (!refusal.empty()) {
        st.prepareFailed = true;
        st.refused = true;
        return;
    }
    SQLRETURN rc = SQLPrepare(st.handle.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.data())),
                              static_cast<SQLINTEGER>(sql.size()));
    // The failure is recorded rather than returned, since dbPrepare always answers 0.
    if (!ok(rc)) st.prepareFailed = true;
}

void prepareStatement(const std::string& sql, const std::string& refusal)
{
    startDiagnostics();
    // The old statement is freed and the number advanced even without a connection, so any
    // DbStatement holding the previous number stops being current.
    dbSession.statement.reset();
    ++dbSession.statementNumber;
    if (!dbSession.connected) return;
    openStatement(sql, refusal);
}

// Binding the columns after a failed prepare clears the statement handle's own records, so
// the reason is kept with the statement until execute or fetch reports it.
void rememberPrepareFailure(const std::string& refusal)
{
    if (!dbSession.statement || !dbSession.statement->prepareFailed) return;
    DbCurrentStatement& st = *dbSession.statement;
    // A refusal gets a runtime record with state 42000. Otherwise the driver's first record is
    // copied, and nothing is kept when the handle has none.
    if (!refusal.empty()) {
        st.prepareFailure = DbDiagnostic{"42000", 0, "[VOR runtime] statement refused: " + refusal};
        return;
    }
    DbDiagnostic d;
    if (readDiagnostic(SQL_HANDLE_STMT, st.handle.get(), 1, d)) st.prepareFailure = d;
}

int reportPrepareFailure()
{
    dbSession.ownDiagnostic = dbSession.statement->prepareFailure;
    return SQL_ERROR;
}

DbColumnBinding* bindingFor(int column)
{
    DbCurrentStatement& st = *dbSession.statement;
    // Binding a column again reuses its record, so the last target bound wins. Each record sits
    // behind a unique_ptr, so its buffers keep their addresses as the vector grows, which
    // SQLBindCol relies on.
    for (auto& b : st.bindings)
        if (b->column == column) return b.get();
    st.bindings.push_back(std::make_unique<DbColumnBinding>());
    st.bindings.back()->column = static_cast<SQLUSMALLINT>(column);
    return st.bindings.back().get();
}

// Common checks of the dbBindCol overloads; 0 when binding may go on.
int checkBind(int column)
{
    startDiagnostics();
    if (!dbSession.statement) return SQL_INVALID_HANDLE;
    // Column numbers outside 1 to 32767 are refused with 07009 before any driver call.
    if (column < 1 || column > 32767) {
        setOwnDiagnostic("07009", "invalid column number " + std::to_string(column));
        return SQL_ERROR;
    }
    return 0;
}

int bindBuffer(DbColumnBinding& b, SQLSMALLINT cType, void* buffer, SQLLEN length)
{
    // The indicator lives in the binding, so copyRow can see a NULL in each row.
    return folded(SQLBindCol(currentHandle(), b.column, cType, buffer, length, &b.indicator));
}

void copyRow(DbColumnBinding& b)
{
    // A NULL column leaves the caller's variable holding its value from the previous row, or its
    // initial value.
    if (b.indicator == SQL_NULL_DATA) return;
    struct Copy {
        DbColumnBinding& b;
        void operator()(std::string* t) const
        {
            // Text is cut at the first null or at width - 1 characters, e.g. at most 9 characters
            // for width 10.
            std::size_t n = strnlen(b.text.data(), b.width - 1);
            t->assign(b.text.data(), n);
        }
        void operator()(int* t) const { *t = b.intValue; }
        void operator()(unsigned int* t) const { *t = b.uintValue; }
        void operator()(std::int64_t* t) const { *t = b.bigintValue; }
        void operator()(double* t) const { *t = b.doubleValue; }
        void operator()(SQL_DATE_STRUCT* t) const { *t = b.dateValue; }
        void operator()(SQL_TIMESTAMP_STRUCT* t) const { *t = b.timestampValue; }
    };
    std::visit(Copy{b}, b.target);
}

void endTransactionState()
{
    dbSession.transactionDepth = 0;
    dbSession.rollbackOnly = false;
}

int endTransaction(SQLSMALLINT completion)
{
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbSession.connection.get(), completion);
    // Setting the connection back to autocommit clears its diagnostics: the failure is kept
    // first, so that it is logged and told as the database said it.
    DbDiagnostic failure;
    if (!ok(rc) && readDiagnostic(SQL_HANDLE_DBC, dbSession.connection.get(), 1, failure))
        dbSession.ownDiagnostic = failure;
    // Autocommit is restored and the depth and rollback flag are cleared whatever SQLEndTran
    // returned, so the session always leaves the transaction.
    SQLSetConnectAttr(dbSession.connection.get(), SQL_ATTR_AUTOCOMMIT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON)), 0);
    endTransactionState();
    return folded(rc);
}

// PGCLIENTENCODING set while a connection opens, and put back as it was after it.
class ClientEncodingForConnect {
public:
    explicit ClientEncodingForConnect(const std::string& encoding) : set_(!encoding.empty())
    {
        // An empty encoding leaves the environment alone, in the destructor as well.
        if (!set_) return;
        // Any earlier value is saved so that the destructor can put it back. Without one, the
        // variable is removed again.
        if (const char* old = std::getenv(kVariable)) previous_ = old;
        setenv(kVariable, encoding.c_str(), 1);
    }
    ~ClientEncodingForConnect()
    {
        if (!set_) return;
        if (previous_) setenv(kVariable, previous_->c_str(), 1);
        else unsetenv(kVariable);
    }
    ClientEncodingForConnect(const ClientEncodingForConnect&) = delete;
    ClientEncodingForConnect& operator=(const ClientEncodingForConnect&) = delete;

private:
    static constexpr const char* kVariable = "PGCLIENTENCODING";
    bool set_;
    std::optional<std::string> previous_;
};

// Opens the data source by its attributes when it can (datasource.h), else by its name.
SQLRETURN openDataSource()
{
    const std::optional<DataSourceConnection>& source = dataSourceConnection(dbSession.dataSource);
    std::optional<std::string> connection =
        source ? withLogin(source->connectionString, dbSession.user, dbSession.password) : std::nullopt;
    if (connection) {
        // The variable is set only while SQLDriverConnect runs, which is when libpq reads it.
        ClientEncodingForConnect encoding(source->clientEncoding);
        const SQLRETURN rc = SQLDriverConnect(dbSession.connection.get(), nullptr,
                                              reinterpret_cast<SQLCHAR*>(connection->data()), SQL_NTS, nullptr, 0,
                                              nullptr, SQL_DRIVER_NOPROMPT);
        std::fill(connection->begin(), connection->end(), '\0');  // it holds the password
        return rc;
    }
    // Without a connection string (an unknown source, refused attributes, or a login the string
    // cannot carry), the source is opened by name with the login passed separately.
    return SQLConnect(dbSession.connection.get(),
                      reinterpret_cast<SQLCHAR*>(const_cast<char*>(dbSession.dataSource.c_str())), SQL_NTS,
                      reinterpret_cast<SQLCHAR*>(const_cast<char*>(dbSession.user.c_str())), SQL_NTS,
                      reinterpret_cast<SQLCHAR*>(const_cast<char*>(dbSession.password.c_str())), SQL_NTS);
}

// The steps of dbConnect up to a connected session; 0, or the failing step's code.
int connectOnce()
{
    // A failing step returns its code and leaves the handles allocated so far in place, so the
    // caller can read the connection's diagnostics and must drop the handles.
    SQLRETURN rc = dbSession.environment.allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!ok(rc)) return rc;
    rc = SQLSetEnvAttr(dbSession.environment.get(), SQL_ATTR_ODBC_VERSION,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_OV_ODBC3)), 0);
    if (!ok(rc)) return rc;
    rc = dbSession.connection.allocate(SQL_HANDLE_DBC, dbSession.environment.get());
    if (!ok(rc)) return rc;
    SQLSetConnectAttr(dbSession.connection.get(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(kDbLoginTimeoutSeconds)), 0);
    rc = openDataSource();
    if (!ok(rc)) return rc;
    // connected is set only here, after the data source has opened.
    dbSession.connected = true;
    return 0;
}

// Drops the connection (its statement first) without forgetting what it was opened with.
void dropConnection()
{
    // The statement goes first, because its handle belongs to the connection. User, password and
    // data source stay for a reconnect.
    dbSession.statement.reset();
    if (dbSession.connected) SQLDisconnect(dbSession.connection.get());
    dbSession.connected = false;
    dbSession.connection.reset();
    dbSession.environment.reset();
}

bool firstRecordIsConnectionFailure(SQLSMALLINT type, SQLHANDLE handle, DbDiagnostic& failure)
{
    return readDiagnostic(type, handle, 1, failure) && isConnectionFailure(failure.sqlState, failure.message);
}

// The current statement failed for a broken link: a fresh connection, and the statement
// prepared on it again, as the same current statement. When no connection can be had the
// session stays closed and dbError tells of the first failure.
bool reopenForStatement(const DbDiagnostic& failure)
{
    // The SQL is copied before dropConnection destroys the statement that holds it.
    const std::string sql = dbSession.statement->sql;
    dropConnection();
    if (connectOnce() != 0) {
        dropConnection();
        // The original link failure replaces whatever the reconnect attempt left, so dbError tells
        // why the statement failed.
        dbSession.ownDiagnostic = failure;
        return false;
    }
    openStatement(sql, "");
    // When preparing again fails, false is returned with the new statement current and
    // prepareFailed set.
    if (!dbSession.statement || dbSession.statement->prepareFailed) return false;
    return true;
}

} // namespace

bool isConnectionFailure(std::string_view sqlState, std::string_view message)
{
    // Class 08 is the SQLSTATE class of connection exceptions. 57P01 to 57P03 are PostgreSQL's
    // admin shutdown, crash shutdown and cannot-connect-now.
    if (sqlState.size() == 5 && sqlState.substr(0, 2) == "08") return true;
    if (sqlState == "57P01" || sqlState == "57P02" || sqlState == "57P03") return true;
    // psqlodbc reports a link that broke under a statement with a general state; its words
    // (those of libpq and of the server's last message) say what happened.
    static constexpr std::string_view kBrokenLink[] = {
        "server closed the connection",
        "terminating connection due to administrator command",
        "the database system is shutting down",
        "the database system is starting up",
        "could not send data to server",
        "could not receive data from server",
        "no connection to the server",
        "connection to server was lost",
    };
    // The phrases are matched as case-sensitive substrings of the message.
    for (std::string_view words : kBrokenLink)
        if (message.find(words) != std::string_view::npos) return true;
    return isPoolerLoginRetry(message);
}

bool isPoolerLoginRetry(std::string_view message)
{
    return message.find("server login has been failing") != std::string_view::npos ||
           message.find("(server_login_retry)") != std::string_view::npos;
}

// ---- session -------------------------------------------------------------------------------

DbSession::~DbSession()
{
    // A program that ends without disconnecting still hands its connection back cleanly.
    if (this == &dbSession) dbDisconnect();
}

int dbConnect(const std::string& user, const std::string& password, const std::string& dataSource)
{
    // A request's process forked from a warm parent ends by quick_exit: it still hands its
    // connection back cleanly.
    static const bool disconnectsAtQuickExit = std::at_quick_exit([] { dbDisconnect(); }) == 0;
    (void)disconnectsAtQuickExit;
    // Any earlier connection is dropped first, which rolls back an open transaction.
    dbDisconnect();
    startDiagnostics();
    dbSession.user = user;
    dbSession.password = password;
    dbSession.dataSource = dataSource;
    int rc = connectOnce();
    DbDiagnostic failure;
    // Only a connection-class failure read from the connection handle earns the single retry. Any
    // other failure, or one that comes before the connection handle exists, returns at once.
    if (rc != 0 && dbSession.connection &&
        firstRecordIsConnectionFailure(SQL_HANDLE_DBC, dbSession.connection.get(), failure)) {
        // The driver's own first statements ran on a server connection that was already
        // gone; the pooler has dropped it by now. Or the pooler is still in its retry
        // state after an outage: its own login to the server needs a moment.
        dropConnection();
        // The wait applies only to the pooler's retry message, not to other broken links.
        if (isPoolerLoginRetry(failure.message))
            std::this_thread::sleep_for(std::chrono::milliseconds(kPoolerLoginRetryWaitMs));
        rc = connectOnce();
    }
    if (rc != 0) return rc;
    // After the connection opens, the DBMS name is queried. For this one server the statement
    // below is run, its result is not returned, and it stays the current statement.
    if (dbDbmsName() == "Microsoft SQL Server") {
        // So that 'YYYY-MM-DD' literals read as year, month, day whatever the login's language.
        dbPrepare("SET DATEFORMAT ymd");
        dbExecute();
    }
    return 0;
}

int dbDisconnect()
{
    // Always returns 1. The statement is freed first, then an open transaction of any depth is
    // rolled back before the disconnect.
    dbSession.statement.reset();
    if (dbSession.connected) {
        if (dbSession.transactionDepth > 0) endTransaction(SQL_ROLLBACK);
        SQLDisconnect(dbSession.connection.get());
        dbSession.connected = false;
    }
    endTransactionState();
    dbSession.connection.reset();
    dbSession.environment.reset();
    dbSession.dbmsName.clear();
    // The password is cleared so that it does not outlive the connection, while the user and data
    // source name stay.
    dbSession.password.clear();
    return 1;
}

bool dbConnected() { return dbSession.connected; }

int dbPrepare(const SqlBuilder& sql)
{
    // The builder's error text is the refusal: when it is not empty, the SQL never reaches the
    // driver.
    prepareStatement(sql.str(), sql.error());
    rememberPrepareFailure(sql.error());
    return 0;
}

int dbPrepare(SqlLiteral sql)
{
    prepareStatement(std::string(sql.text), "");
    rememberPrepareFailure("");
    return 0;
}

int dbExecute()
{
    startDiagnostics();
    if (!dbSession.statement) return SQL_INVALID_HANDLE;
    DbCurrentStatement& st = *dbSession.statement;
    // A failed or refused prepare is reported here, on the first run, with its kept reason.
    if (st.prepareFailed) return reportPrepareFailure();
    int rc = executeCurrent();
    DbDiagnostic failure;
    // Anything other than a connection-class SQL_ERROR is returned as it is.
    if (rc != SQL_ERROR || !firstRecordIsConnectionFailure(SQL_HANDLE_STMT, st.handle.get(), failure)) return rc;
    if (dbSession.transactionDepth > 0) {
        // The transaction went with the connection; the driver would call a commit of
        // nothing a success.
        dbSession.rollbackOnly = true;
        return rc;
    }
    // Outside a transaction only a SELECT is run again on a new connection. Any other statement is
    // returned as failed without a retry.
    if (!startsWithWord(st.sql, "SELECT")) return rc;
    if (!reopenForStatement(failure)) return SQL_ERROR;
    // The retry runs once, and a second failure is returned as the driver reports it.
    return executeCurrent();
}

int dbBindCol(int column, std::string& target, std::size_t width)
{
    if (int rc = checkBind(column)) return rc;
    // A width of 0 leaves no room even for the terminator, so it is refused. A width of 1 binds a
    // buffer that only ever yields empty text.
    if (width < 1) {
        setOwnDiagnostic("HY090", "text column bound with width 0");
        return SQL_ERROR;
    }
    DbColumnBinding* b = bindingFor(column);
    b->target = &target;
    b->width = width;
    // The binding owns the buffer and resizes it on each rebind, then hands its full width to
    // SQLBindCol.
    b->text.assign(width, '\0');
    return bindBuffer(*b, SQL_C_CHAR, b->text.data(), static_cast<SQLLEN>(width));
}

int dbBindCol(int column, int& target)
{
    if (int rc = checkBind(column)) return rc;
    DbColumnBinding* b = bindingFor(column);
    b->target = &target;
    return bindBuffer(*b, SQL_C_SLONG, &b->intValue, 0);
}

int dbBindCol(int column, unsigned int& target)
{
    if (int rc = checkBind(column)) return rc;
    DbColumnBinding* b = bindingFor(column);
    b->target = &target;
    return bindBuffer(*b, SQL_C_ULONG, &b->uintValue, 0);
}

int dbBindCol(int column, std::int64_t& target)
{
    if (int rc = checkBind(column)) return rc;
    DbColumnBinding* b = bindingFor(column);
    b->target = &target;
    return bindBuffer(*b, SQL_C_SBIGINT, &b->bigintValue, 0);
}

int dbBindCol(int column, double& target)
{
    if (int rc = checkBind(column)) return rc;
    DbColumnBinding* b = bindingFor(column);
    b->target = &target;
    return bindBuffer(*b, SQL_C_DOUBLE, &b->doubleValue, 0);
}

int dbBindCol(int column, SQL_DATE_STRUCT& target)
{
    if (int rc = checkBind(column)) return rc;
    DbColumnBinding* b = bindingFor(column);
    b->target = &target;
    // Fixed-size structs pass their size as the buffer length. The scalar binds pass 0, which the
    // driver ignores for fixed-length C types.
    return bindBuffer(*b, SQL_C_TYPE_DATE, &b->dateValue, sizeof b->dateValue);
}

int dbBindCol(int column, SQL_TIMESTAMP_STRUCT& target)
{
    if (int rc = checkBind(column)) return rc;
    DbColumnBinding* b = bindingFor(column);
    b->target = &target;
    return bindBuffer(*b, SQL_C_TYPE_TIMESTAMP, &b->timestampValue, sizeof b->timestampValue);
}

int dbFetch()
{
    startDiagnostics();
    if (!dbSession.statement) return SQL_INVALID_HANDLE;
    DbCurrentStatement& st = *dbSession.statement;
    if (st.prepareFailed) return reportPrepareFailure();
    // Values land in the binding's buffers and are copied to the targets only on success, so the
    // 100 at the end of the rows leaves the last row's values in place.
    SQLRETURN rc = SQLFetch(st.handle.get());
    if (!ok(rc)) return rc;
    for (auto& b : st.bindings) copyRow(*b);
    return 0;
}

int dbNextResult()
{
    startDiagnostics();
    if (!dbSession.statement) return SQL_INVALID_HANDLE;
    DbCurrentStatement& st = *dbSession.statement;
    if (st.prepareFailed) return reportPrepareFailure();
    // Bindings are dropped before moving on, so the next result set needs its columns bound again.
    SQLFreeStmt(st.handle.get(), SQL_UNBIND);
    st.bindings.clear();
    return folded(SQLMoreResults(st.handle.get()));
}

int dbChangeResult()
{
    // Unlike dbExecute, this neither clears diagnostics nor checks the prepare. Zero rows give
    // 100, and any other or unreadable count counts as a change.
    if (!dbSession.statement) return SQL_INVALID_HANDLE;
    SQLLEN rows = -1;
    if (ok(SQLRowCount(dbSession.statement->handle.get(), &rows)) && rows == 0) return SQL_NO_DATA;
    noteChangeRun();
    return 0;
}

int dbFreeStatement()
{
    startDiagnostics();
    if (!dbSession.statement) return SQL_INVALID_HANDLE;
    // The handle is freed explicitly so that its result can be returned, and then the statement
    // record is dropped.
    SQLRETURN rc = dbSession.statement->handle.reset();
    dbSession.statement.reset();
    return folded(rc);
}

int dbError(std::string& sqlState, int& nativeError, std::string& message)
{
    DbSession& s = dbSession;
    // Each call yields one record, in order: the runtime's own, then the statement's, the
    // connection's and the environment's. Stage 0 gives at most one record, while the other stages
    // advance diagRecord until their handle runs out. 100 ends the walk until the next call that
    // runs startDiagnostics.
    while (s.diagStage < 4) {
        DbDiagnostic d;
        bool found = false;
        switch (s.diagStage) {
        case 0:
            if (s.ownDiagnostic) {
                d = *s.ownDiagnostic;
                found = true;
            }
            break;
        case 1: found = readDiagnostic(SQL_HANDLE_STMT, currentHandle(), s.diagRecord, d); break;
        case 2: found = readDiagnostic(SQL_HANDLE_DBC, s.connection.get(), s.diagRecord, d); break;
        case 3: found = readDiagnostic(SQL_HANDLE_ENV, s.environment.get(), s.diagRecord, d); break;
        }
        if (found) {
            if (s.diagStage == 0) ++s.diagStage;
            else ++s.diagRecord;
            sqlState = d.sqlState;
            nativeError = d.nativeError;
            // Messages are cut to kDbErrorMessageWidth - 1 characters.
            message = d.message.substr(0, kDbErrorMessageWidth - 1);
            return 0;
        }
        ++s.diagStage;
        s.diagRecord = 1;
    }
    return SQL_NO_DATA;
}

std::string dbLastSqlState()
{
    // Only the runtime's own record or the statement's first record is consulted, never the
    // connection's.
    if (dbSession.ownDiagnostic) return dbSession.ownDiagnostic->sqlState;
    DbDiagnostic d;
    if (readDiagnostic(SQL_HANDLE_STMT, currentHandle(), 1, d)) return d.sqlState;
    return {};
}

const std::string& dbDbmsName()
{
    // Without a connection the name is emptied. A failed SQLGetInfo leaves the name from the last
    // successful query.
    if (!dbSession.connected) {
        dbSession.dbmsName.clear();
        return dbSession.dbmsName;
    }
    std::vector<char> buf(kDbmsNameWidth, '\0');
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetInfo(dbSession.connection.get(), SQL_DBMS_NAME, buf.data(),
                              static_cast<SQLSMALLINT>(buf.size()), &length);
    if (ok(rc)) dbSession.dbmsName.assign(buf.data(), strnlen(buf.data(), kDbmsNameWidth - 1));
    return dbSession.dbmsName;
}

// Returns a copy, for callers that must keep the name past the next dbDbmsName call, which
// rewrites the shared string.
std::string dbDbmsNameCopy() { return dbDbmsName(); }

// ---- transactions --------------------------------------------------------------------------

void dbNoteFailure(std::string_view statement)
{
    // Every failure is counted. A SELECT that fails outside a transaction also counts toward the
    // failed reads since the last commit, which noteCommitted resets.
    ++dbSession.failures;
    if (dbSession.transactionDepth == 0 && startsWithWord(std::string(statement), "SELECT"))
        ++dbSession.failedReadsSinceCommit;
}

bool dbStatementRefused() { return dbSession.statement && dbSession.statement->refused; }

int dbBegin()
{
    startDiagnostics();
    if (!dbSession.connected) {
        dbNoteFailure();
        return SQL_INVALID_HANDLE;
    }
    // A nested begin only raises the depth: the database sees one transaction, started by turning
    // autocommit off.
    if (dbSession.transactionDepth > 0) {
        ++dbSession.transactionDepth;
        return 0;
    }
    SQLRETURN rc = SQLSetConnectAttr(dbSession.connection.get(), SQL_ATTR_AUTOCOMMIT,
                                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_OFF)), 0);
    if (!ok(rc)) {
        dbNoteFailure();
        return rc;
    }
    dbSession.transactionDepth = 1;
    dbSession.rollbackOnly = false;
    return 0;
}

int dbCommit()
{
    startDiagnostics();
    if (!dbSession.connected || dbSession.transactionDepth == 0) return SQL_INVALID_HANDLE;
    // An inner commit only lowers the depth, and it reports SQL_ERROR when an inner part has
    // already failed.
    if (dbSession.transactionDepth > 1) {
        --dbSession.transactionDepth;
        return dbSession.rollbackOnly ? SQL_ERROR : 0;
    }
    if (dbSession.rollbackOnly) {
        // Not counted: the inner part that failed was counted where it failed, and one
        // that was refused is no failure of the database.
        endTransaction(SQL_ROLLBACK);
        setOwnDiagnostic("40000", "transaction rolled back: an inner part of it failed");
        return SQL_ERROR;
    }
    // endTransaction has already restored autocommit and left the transaction, whether or not the
    // commit succeeded.
    const int rc = endTransaction(SQL_COMMIT);
    if (rc == 0) {
        noteCommitted();
        return 0;
    }
    dbNoteFailure();
    // The COMMIT went out and the link broke before its answer came: it may have been made.
    if (dbSession.ownDiagnostic && isConnectionFailure(dbSession.ownDiagnostic->sqlState, dbSession.ownDiagnostic->message))
        dbSession.commitOutcomeUnknown = true;
    return rc;
}

int dbRollback()
{
    startDiagnostics();
    if (!dbSession.connected || dbSession.transactionDepth == 0) return SQL_INVALID_HANDLE;
    // An inner rollback lowers the depth and marks the whole transaction rollback-only, so the
    // outer commit rolls back.
    if (dbSession.transactionDepth > 1) {
        --dbSession.transactionDepth;
        dbSession.rollbackOnly = true;
        return 0;
    }
    return endTransaction(SQL_ROLLBACK);
}

DbTransaction::DbTransaction()
{
    // open_ is true only when dbBegin succeeded, so a failed begin leaves the destructor nothing
    // to roll back.
    started_ = open_ = dbBegin() == 0;
}

DbTransaction::~DbTransaction()
{
    // A transaction that was neither committed nor rolled back is rolled back when the object goes
    // out of scope.
    if (open_) dbRollback();
}

int DbTransaction::commit()
{
    if (!open_) return SQL_INVALID_HANDLE;
    // open_ is cleared before the call, so a failing commit is not rolled back a second time by
    // the destructor.
    open_ = false;
    return dbCommit();
}

int DbTransaction::rollback()
{
    if (!open_) return SQL_INVALID_HANDLE;
    open_ = false;
    return dbRollback();
}

// ---- statement object ----------------------------------------------------------------------

DbStatement::DbStatement(const SqlBuilder& sql) : sql_(sql.str())
{
    dbPrepare(sql);
    // The number is read after dbPrepare has advanced it, which ties this object to the statement
    // it made.
    number_ = dbSession.statementNumber;
}

DbStatement::DbStatement(SqlLiteral sql) : sql_(sql.text)
{
    dbPrepare(sql);
    number_ = dbSession.statementNumber;
}

DbStatement::~DbStatement()
{
    // Only the object whose statement is still current frees it. Otherwise a later prepare or free
    // has already replaced it.
    if (current()) dbFreeStatement();
}

bool DbStatement::current() const
{
    // A later dbPrepare or dbFreeStatement ends this object's turn, after which its calls return
    // SQL_INVALID_HANDLE. A reconnect inside dbExecute keeps the number, so the object stays
    // current.
    return dbSession.statement.has_value() && dbSession.statementNumber == number_;
}

int DbStatement::execute() { return current() ? dbExecute() : SQL_INVALID_HANDLE; }

int DbStatement::fetch() { return current() ? dbFetch() : SQL_INVALID_HANDLE; }

int DbStatement::nextResult() { return current() ? dbNextResult() : SQL_INVALID_HANDLE; }

int DbStatement::changeResult() { return current() ? dbChangeResult() : SQL_INVALID_HANDLE; }
