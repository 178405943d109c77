#include "db.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>

DbSession dbSession;

// ---- handles -------------------------------------------------------------------------------

OdbcHandle::OdbcHandle(OdbcHandle&& o) noexcept : type_(o.type_), handle_(o.handle_)
{
    o.handle_ = SQL_NULL_HANDLE;
}

OdbcHandle& OdbcHandle::operator=(OdbcHandle&& o) noexcept
{
    if (this != &o) {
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
    type_ = type;
    return SQLAllocHandle(type, parent, &handle_);
}

SQLRETURN OdbcHandle::reset()
{
    if (handle_ == SQL_NULL_HANDLE) return SQL_INVALID_HANDLE;
    SQLRETURN rc = SQLFreeHandle(type_, handle_);
    handle_ = SQL_NULL_HANDLE;
    return rc;
}

// ---- helpers -------------------------------------------------------------------------------

namespace {

bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

int folded(SQLRETURN rc) { return rc == SQL_SUCCESS_WITH_INFO ? 0 : rc; }

void startDiagnostics()
{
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
    out.sqlState.assign(reinterpret_cast<const char*>(state.data()), strnlen(reinterpret_cast<const char*>(state.data()), 5));
    out.nativeError = native;
    out.message.assign(reinterpret_cast<const char*>(message.data()),
                       strnlen(reinterpret_cast<const char*>(message.data()), kDbErrorMessageWidth - 1));
    return true;
}

SQLHSTMT currentHandle()
{
    return dbSession.statement ? dbSession.statement->handle.get() : SQL_NULL_HANDLE;
}

// Whether the statement's first word is one of `words`.
bool startsWithWord(const std::string& sql, std::initializer_list<const char*> words)
{
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    for (const char* word : words) {
        const std::size_t n = std::strlen(word);
        if (sql.size() - i < n) continue;
        bool same = true;
        for (std::size_t k = 0; k < n && same; ++k)
            same = std::toupper(static_cast<unsigned char>(sql[i + k])) == word[k];
        if (same && (i + n == sql.size() || !std::isalnum(static_cast<unsigned char>(sql[i + n])))) return true;
    }
    return false;
}

// A searched UPDATE or DELETE, whose "no row touched" the caller hears as 100.
bool changesRows(const std::string& sql)
{
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    auto startsWith = [&](const char* word) {
        std::size_t n = std::strlen(word);
        if (sql.size() - i < n) return false;
        for (std::size_t k = 0; k < n; ++k)
            if (std::toupper(static_cast<unsigned char>(sql[i + k])) != word[k]) return false;
        return i + n == sql.size() || !std::isalnum(static_cast<unsigned char>(sql[i + n]));
    };
    return startsWith("UPDATE") || startsWith("DELETE");
}

void prepareStatement(const std::string& sql, const std::string& refusal)
{
    startDiagnostics();
    dbSession.statement.reset();
    ++dbSession.statementNumber;
    if (!dbSession.connected) return;
    DbCurrentStatement& st = dbSession.statement.emplace();
    st.sql = sql;
    if (!ok(st.handle.allocate(SQL_HANDLE_STMT, dbSession.connection.get()))) {
        dbSession.statement.reset();
        return;
    }
    if (!refusal.empty()) {
        st.prepareFailed = true;
        return;
    }
    SQLRETURN rc = SQLPrepare(st.handle.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.data())),
                              static_cast<SQLINTEGER>(sql.size()));
    if (!ok(rc)) st.prepareFailed = true;
}

// Binding the columns after a failed prepare clears the statement handle's own records, so
// the reason is kept with the statement until execute or fetch reports it.
void rememberPrepareFailure(const std::string& refusal)
{
    if (!dbSession.statement || !dbSession.statement->prepareFailed) return;
    DbCurrentStatement& st = *dbSession.statement;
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
    if (column < 1 || column > 32767) {
        setOwnDiagnostic("07009", "invalid column number " + std::to_string(column));
        return SQL_ERROR;
    }
    return 0;
}

int bindBuffer(DbColumnBinding& b, SQLSMALLINT cType, void* buffer, SQLLEN length)
{
    return folded(SQLBindCol(currentHandle(), b.column, cType, buffer, length, &b.indicator));
}

void copyRow(DbColumnBinding& b)
{
    if (b.indicator == SQL_NULL_DATA) return;
    struct Copy {
        DbColumnBinding& b;
        void operator()(std::string* t) const
        {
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
    SQLSetConnectAttr(dbSession.connection.get(), SQL_ATTR_AUTOCOMMIT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON)), 0);
    endTransactionState();
    return folded(rc);
}

} // namespace

// ---- session -------------------------------------------------------------------------------

DbSession::~DbSession()
{
    // A program that ends without disconnecting still hands its connection back cleanly.
    if (this == &dbSession) dbDisconnect();
}

int dbConnect(const std::string& user, const std::string& password, const std::string& dataSource)
{
    dbDisconnect();
    startDiagnostics();
    SQLRETURN rc = dbSession.environment.allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!ok(rc)) return rc;
    rc = SQLSetEnvAttr(dbSession.environment.get(), SQL_ATTR_ODBC_VERSION,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_OV_ODBC3)), 0);
    if (!ok(rc)) return rc;
    rc = dbSession.connection.allocate(SQL_HANDLE_DBC, dbSession.environment.get());
    if (!ok(rc)) return rc;
    SQLSetConnectAttr(dbSession.connection.get(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(kDbLoginTimeoutSeconds)), 0);
    rc = SQLConnect(dbSession.connection.get(),
                    reinterpret_cast<SQLCHAR*>(const_cast<char*>(dataSource.c_str())), SQL_NTS,
                    reinterpret_cast<SQLCHAR*>(const_cast<char*>(user.c_str())), SQL_NTS,
                    reinterpret_cast<SQLCHAR*>(const_cast<char*>(password.c_str())), SQL_NTS);
    if (!ok(rc)) return rc;
    dbSession.connected = true;
    if (dbDbmsName() == "Microsoft SQL Server") {
        // So that 'YYYY-MM-DD' literals read as year, month, day whatever the login's language.
        dbPrepare("SET DATEFORMAT ymd");
        dbExecute();
    }
    return 0;
}

int dbDisconnect()
{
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
    return 1;
}

bool dbConnected() { return dbSession.connected; }

int dbPrepare(const SqlBuilder& sql)
{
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
    if (st.prepareFailed) return reportPrepareFailure();
    SQLRETURN rc = SQLExecute(st.handle.get());
    if (rc == SQL_NO_DATA) return SQL_NO_DATA;
    if (!ok(rc)) return rc;
    if (changesRows(st.sql)) {
        SQLLEN rows = -1;
        if (ok(SQLRowCount(st.handle.get(), &rows)) && rows == 0) return SQL_NO_DATA;
        ++dbSession.changesRun;
    } else if (startsWithWord(st.sql, {"INSERT", "MERGE"})) {
        SQLLEN rows = -1;
        if (!ok(SQLRowCount(st.handle.get(), &rows)) || rows != 0) ++dbSession.changesRun;
    }
    return 0;
}

int dbBindCol(int column, std::string& target, std::size_t width)
{
    if (int rc = checkBind(column)) return rc;
    if (width < 1) {
        setOwnDiagnostic("HY090", "text column bound with width 0");
        return SQL_ERROR;
    }
    DbColumnBinding* b = bindingFor(column);
    b->target = &target;
    b->width = width;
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
    SQLRETURN rc = SQLFetch(st.handle.get());
    if (!ok(rc)) return rc;
    for (auto& b : st.bindings) copyRow(*b);
    return 0;
}

int dbFreeStatement()
{
    startDiagnostics();
    if (!dbSession.statement) return SQL_INVALID_HANDLE;
    SQLRETURN rc = dbSession.statement->handle.reset();
    dbSession.statement.reset();
    return folded(rc);
}

int dbError(std::string& sqlState, int& nativeError, std::string& message)
{
    DbSession& s = dbSession;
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
    if (dbSession.ownDiagnostic) return dbSession.ownDiagnostic->sqlState;
    DbDiagnostic d;
    if (readDiagnostic(SQL_HANDLE_STMT, currentHandle(), 1, d)) return d.sqlState;
    return {};
}

const std::string& dbDbmsName()
{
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

std::string dbDbmsNameCopy() { return dbDbmsName(); }

// ---- transactions --------------------------------------------------------------------------

int dbBegin()
{
    startDiagnostics();
    if (!dbSession.connected) return SQL_INVALID_HANDLE;
    if (dbSession.transactionDepth > 0) {
        ++dbSession.transactionDepth;
        return 0;
    }
    SQLRETURN rc = SQLSetConnectAttr(dbSession.connection.get(), SQL_ATTR_AUTOCOMMIT,
                                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_OFF)), 0);
    if (!ok(rc)) return rc;
    dbSession.transactionDepth = 1;
    dbSession.rollbackOnly = false;
    return 0;
}

int dbCommit()
{
    startDiagnostics();
    if (!dbSession.connected || dbSession.transactionDepth == 0) return SQL_INVALID_HANDLE;
    if (dbSession.transactionDepth > 1) {
        --dbSession.transactionDepth;
        return dbSession.rollbackOnly ? SQL_ERROR : 0;
    }
    if (dbSession.rollbackOnly) {
        endTransaction(SQL_ROLLBACK);
        setOwnDiagnostic("40000", "transaction rolled back: an inner part of it failed");
        return SQL_ERROR;
    }
    return endTransaction(SQL_COMMIT);
}

int dbRollback()
{
    startDiagnostics();
    if (!dbSession.connected || dbSession.transactionDepth == 0) return SQL_INVALID_HANDLE;
    if (dbSession.transactionDepth > 1) {
        --dbSession.transactionDepth;
        dbSession.rollbackOnly = true;
        return 0;
    }
    return endTransaction(SQL_ROLLBACK);
}

DbTransaction::DbTransaction()
{
    started_ = open_ = dbBegin() == 0;
}

DbTransaction::~DbTransaction()
{
    if (open_) dbRollback();
}

int DbTransaction::commit()
{
    if (!open_) return SQL_INVALID_HANDLE;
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
    number_ = dbSession.statementNumber;
}

DbStatement::DbStatement(SqlLiteral sql) : sql_(sql.text)
{
    dbPrepare(sql);
    number_ = dbSession.statementNumber;
}

DbStatement::~DbStatement()
{
    if (current()) dbFreeStatement();
}

bool DbStatement::current() const
{
    return dbSession.statement.has_value() && dbSession.statementNumber == number_;
}

int DbStatement::execute() { return current() ? dbExecute() : SQL_INVALID_HANDLE; }

int DbStatement::fetch() { return current() ? dbFetch() : SQL_INVALID_HANDLE; }
