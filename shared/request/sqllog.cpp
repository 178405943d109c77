#include "request/sqllog.h"

#include "config.h"
#include "request/login.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <utility>
#include <vector>

namespace {

std::string lowerCase(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A column whose value lets whoever reads the log sign in or act as a user: a password, a
// session id, a one-time token.
bool isSecretName(std::string_view name)
{
    const std::string n = lowerCase(name);
    for (const char* word : {"password", "passwd", "pwd", "sessionid", "token"})
        if (n.find(word) != std::string::npos) return true;
    return false;
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '"';
}

// The end of the quoted literal that starts at `start` (a '), past its closing quote; a
// doubled '' stays inside. An unclosed literal runs to the end of the text.
std::size_t literalEnd(std::string_view s, std::size_t start)
{
    std::size_t i = start + 1;
    while (i < s.size()) {
        if (s[i] == '\'') {
            if (i + 1 < s.size() && s[i + 1] == '\'') { i += 2; continue; }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

std::size_t skipBlanks(std::string_view s, std::size_t i)
{
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

using Range = std::pair<std::size_t, std::size_t>;  // a literal to mask: [first, second)

// "<secret column> = '...'" anywhere (SET lists, conditions).
void findAssignedSecrets(std::string_view s, std::vector<Range>& masks)
{
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\'') { i = literalEnd(s, i); continue; }
        if (!isNameChar(s[i])) { ++i; continue; }
        std::size_t start = i;
        while (i < s.size() && isNameChar(s[i])) ++i;
        if (!isSecretName(s.substr(start, i - start))) continue;
        std::size_t j = skipBlanks(s, i);
        if (j >= s.size() || s[j] != '=') continue;
        j = skipBlanks(s, j + 1);
        if (j < s.size() && s[j] == '\'') {
            std::size_t end = literalEnd(s, j);
            masks.emplace_back(j, end);
            i = end;
        }
    }
}

// Splits the parenthesised list that starts at `open` (a '(') at its top-level commas.
// Returns the items' ranges and sets `close` past the closing ')'; empty when unclosed.
std::vector<Range> splitList(std::string_view s, std::size_t open, std::size_t& close)
{
    std::vector<Range> items;
    int depth = 0;
    std::size_t itemStart = open + 1;
    for (std::size_t i = open; i < s.size();) {
        char c = s[i];
        if (c == '\'') { i = literalEnd(s, i); continue; }
        if (c == '(') ++depth;
        else if (c == ')') {
            if (--depth == 0) {
                items.emplace_back(itemStart, i);
                close = i + 1;
                return items;
            }
        } else if (c == ',' && depth == 1) {
            items.emplace_back(itemStart, i);
            itemStart = i + 1;
        }
        ++i;
    }
    close = s.size();
    return {};
}

std::string_view trimmed(std::string_view s, Range r)
{
    std::size_t a = skipBlanks(s, r.first);
    std::size_t b = r.second;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// "(..., PassWord, ...) VALUES (..., '...', ...)[, (...)]": the values in a secret column.
void findInsertedSecrets(std::string_view s, std::vector<Range>& masks)
{
    const std::string lower = lowerCase(s);
    std::size_t from = 0;
    for (;;) {
        std::size_t v = lower.find("values", from);
        if (v == std::string::npos) return;
        from = v + 6;
        // The column list: the parenthesis that closes just before VALUES.
        std::size_t back = v;
        while (back > 0 && std::isspace(static_cast<unsigned char>(s[back - 1]))) --back;
        if (back == 0 || s[back - 1] != ')') continue;
        std::size_t open = lower.rfind('(', back - 1);
        if (open == std::string::npos) continue;
        std::size_t close = 0;
        std::vector<Range> columns = splitList(s, open, close);
        std::vector<std::size_t> secretIndexes;
        for (std::size_t k = 0; k < columns.size(); ++k)
            if (isSecretName(trimmed(s, columns[k]))) secretIndexes.push_back(k);
        if (secretIndexes.empty()) continue;
        std::size_t i = skipBlanks(s, from);
        while (i < s.size() && s[i] == '(') {
            std::vector<Range> values = splitList(s, i, close);
            for (std::size_t k : secretIndexes) {
                if (k >= values.size()) continue;
                std::size_t a = skipBlanks(s, values[k].first);
                if (a < values[k].second && s[a] == '\'') masks.emplace_back(a, literalEnd(s, a));
            }
            i = skipBlanks(s, close);
            if (i < s.size() && s[i] == ',') i = skipBlanks(s, i + 1);
            else break;
        }
    }
}

// The text a quoted literal stands for: without its quotes, doubled apostrophes single.
std::string literalValue(std::string_view literal)
{
    std::string value;
    std::size_t end = literal.size();
    if (end >= 2 && literal[end - 1] == '\'') --end;
    for (std::size_t i = 1; i < end; ++i) {
        value.push_back(literal[i]);
        if (literal[i] == '\'' && i + 1 < end && literal[i + 1] == '\'') ++i;
    }
    return value;
}

std::string localTimeText()
{
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    std::string out(32, '\0');
    out.resize(std::strftime(out.data(), out.size(), "%Y-%m-%d %H:%M:%S", &parts));
    return out;
}

} // namespace

void flattenWhitespace(std::string& text)
{
    for (char& c : text)
        if (c == '\n' || c == '\t') c = ' ';
}

std::string sourceFileName(std::string_view path)
{
    std::size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string maskSecretValues(std::string_view statement, std::vector<std::string>* secrets)
{
    std::vector<Range> masks;
    findAssignedSecrets(statement, masks);
    findInsertedSecrets(statement, masks);
    if (masks.empty()) return std::string(statement);
    std::sort(masks.begin(), masks.end());
    std::string out;
    std::size_t at = 0;
    for (const Range& m : masks) {
        if (m.first < at) continue;  // found twice
        out.append(statement.substr(at, m.first - at));
        out.append("'***'");
        at = m.second;
        if (secrets) secrets->push_back(literalValue(statement.substr(m.first, m.second - m.first)));
    }
    out.append(statement.substr(at));
    return out;
}

void maskSecrets(std::string& text, const std::vector<std::string>& secrets)
{
    for (const std::string& secret : secrets) {
        if (secret.empty()) continue;
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }
}

std::string formatSqlLogRecord(const std::string& localTime, const std::string& sourceFile, int line,
                               const std::string& firstName, const std::string& lastName,
                               const std::string& sqlState, const std::string& message,
                               const std::string& statement)
{
    std::string out;
    out += localTime + "\t" + sourceFile + "  line:" + std::to_string(line) + "  user:" + firstName + " "
        + lastName + "\n";
    if (!sqlState.empty() || !message.empty()) out += "\t\t\t" + sqlState + ": " + message + "\n";
    out += "\t\t\t" + statement + " \n\n";
    return out;
}

namespace {

int writeRecord(const std::string& sourceFile, int line, const std::string& statement)
{
    // The driver's diagnostic first: any later call of the database layer would restart it.
    std::string sqlState, message;
    int nativeError = 0;
    if (dbError(sqlState, nativeError, message) != 0) {
        sqlState.clear();
        message.clear();
    }

    std::string folder;
    getAppConfig("LOGDIR", folder, 0);
    std::ofstream file(folder + kSqlLogFileName, std::ios::app | std::ios::binary);
    if (!file) return 0;

    std::vector<std::string> secrets;
    std::string text = maskSecretValues(statement, &secrets);
    // The session's id also where no column names it (a list, a value the driver quotes).
    if (!currentUser.SessionID.empty()) {
        maskSecrets(text, {currentUser.SessionID});
        secrets.push_back(currentUser.SessionID);
    }
    maskSecrets(message, secrets);
    flattenWhitespace(text);
    flattenWhitespace(sqlState);
    flattenWhitespace(message);
    file << formatSqlLogRecord(localTimeText(), sourceFileName(sourceFile), line, currentUser.User_FName,
                               currentUser.User_LName, sqlState, message, text);
    return file ? 1 : 0;
}

} // namespace

int logSqlError(const std::string& sourceFile, int line, const std::string& statement)
{
    // Whatever becomes of the record, the request saw the database fail; a statement whose
    // value was refused before it was sent is the request's fault, not the database's.
    if (!dbStatementRefused()) dbNoteFailure(statement);
    // Whoever reads the log must know whether to look for the change before it is sent again.
    if (statement == "COMMIT" && dbSession.commitOutcomeUnknown)
        return writeRecord(sourceFile, line, statement + " " + std::string(kCommitOutcomeUnknownNote));
    return writeRecord(sourceFile, line, statement);
}

int logInvalidValue(const std::string& record, std::source_location where)
{
    return writeRecord(where.file_name(), static_cast<int>(where.line()), record);
}

int logSqlError(const std::string& statement, std::source_location where)
{
    return logSqlError(where.file_name(), static_cast<int>(where.line()), statement);
}

int logSqlError(const SqlBuilder& statement, std::source_location where)
{
    return logSqlError(where.file_name(), static_cast<int>(where.line()), statement.str());
}

int logSqlError(const DbStatement& statement, std::source_location where)
{
    return logSqlError(where.file_name(), static_cast<int>(where.line()), statement.sql());
}
