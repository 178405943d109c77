#pragma once
// The SQL error log: a failed statement is appended to "<LOGDIR>QZ_sqllog.log" with the time,
// the caller's source file and line, the signed-in user, the driver's diagnostic and the
// statement; the page then goes on. Call it while the failed statement is still current,
// so that the driver's diagnostic can be read:
//
//   DbStatement st(sql);
//   if (st.execute() == -1) logSqlError(st);
#include "db.h"
#include "sqlbuilder.h"

#include <source_location>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kSqlLogFileName = "QZ_sqllog.log";
// Follows a COMMIT whose answer was lost with the connection (dbSession.commitOutcomeUnknown).
inline constexpr std::string_view kCommitOutcomeUnknownNote =
    "(the connection broke after the commit was sent: the change may have been saved)";

// Appends one record for the statement; the source location is the caller's own.
// 1 when the record was written, 0 when the log file could not be opened.
int logSqlError(const std::string& statement, std::source_location where = std::source_location::current());
int logSqlError(const SqlBuilder& statement, std::source_location where = std::source_location::current());
int logSqlError(const DbStatement& statement, std::source_location where = std::source_location::current());

// The record itself, for a source path, line, statement and the driver's state and message.
// Values that a statement carries for a password, session id or token column, and the
// signed-in session's id wherever it stands, are masked first. Every call counts as a
// failure of the database (dbNoteFailure), also when the record cannot be written, unless
// the current statement is one the builder refused.
int logSqlError(const std::string& sourceFile, int line, const std::string& statement);

// A record of a posted value that a change could not use (a repair's row), in the same
// log and form; it is the request's fault, not a failure of the database.
int logInvalidValue(const std::string& record, std::source_location where = std::source_location::current());

// Every line feed and tab becomes one space, in place (carriage returns are kept).
void flattenWhitespace(std::string& text);

// The file name of a source path: the text after its last '/' or '\'.
std::string sourceFileName(std::string_view path);

// The statement with the quoted values that belong to a secret column replaced by '***':
// "PassWord = '...'" (any letter case, any column whose name contains "password", "passwd",
// "pwd", "sessionid" or "token") and the matching value of "(..., PassWord, ...) VALUES
// (..., '...', ...)". The masked values are added to `secrets` (as the texts they stand for)
// when it is given.
std::string maskSecretValues(std::string_view statement, std::vector<std::string>* secrets = nullptr);

// Every occurrence of a secret in the text becomes "***" (a driver may quote a value back).
void maskSecrets(std::string& text, const std::vector<std::string>& secrets);

// The record's bytes: time and user line, the state line when `sqlState` or `message` is not
// empty, the statement line and an empty line. Inputs are used as given (already flattened).
std::string formatSqlLogRecord(const std::string& localTime, const std::string& sourceFile, int line,
                               const std::string& firstName, const std::string& lastName,
                               const std::string& sqlState, const std::string& message,
                               const std::string& statement);
