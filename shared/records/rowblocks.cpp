#include "records/rowblocks.h"

#include "db.h"
#include "dialect.h"
#include "request/login.h"
#include "request/sqllog.h"

#include <string>

namespace rowblocks_detail {

bool readsInBlocks() { return sqlDialect(dbmsName) == SqlDialect::PostgreSQL; }

SqlBuilder declareCursor(const SqlBuilder& sql)
{
    SqlBuilder declare("DECLARE vor_rows NO SCROLL CURSOR FOR ");
    declare << sql << SqlLiteral("; ") << fetchBlock();
    return declare;
}

bool ownTransaction() { return dbSession.transactionDepth == 1; }

SqlBuilder fetchBlock()
{
    SqlBuilder fetch("FETCH FORWARD ");
    fetch << num(static_cast<int>(kRowBlock)) << " FROM vor_rows";
    return fetch;
}

SqlBuilder closeCursor() { return SqlBuilder("CLOSE vor_rows"); }

void logFailure(DbStatement& st, bool logFailures, std::source_location where)
{
    if (logFailures) statements_detail::logFailure(st, where);
}

bool run(DbStatement& st, bool logFailures, std::source_location where)
{
    if (st.execute() != -1) return true;
    logFailure(st, logFailures, where);
    return false;
}

bool nextResult(DbStatement& st, bool logFailures, std::source_location where)
{
    if (st.nextResult() == 0) return true;
    logFailure(st, logFailures, where);
    return false;
}

bool begin(DbTransaction& transaction, bool logFailures, std::source_location where)
{
    if (transaction.started()) return true;
    if (logFailures) logSqlError(std::string("BEGIN TRANSACTION"), where);
    return false;
}

bool commit(DbTransaction& transaction, bool logFailures, std::source_location where)
{
    if (transaction.commit() == 0) return true;
    if (logFailures) logSqlError(std::string("COMMIT"), where);
    return false;
}

} // namespace rowblocks_detail
