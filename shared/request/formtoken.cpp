#include "request/formtoken.h"

#include "config.h"
#include "db.h"
#include "dialect.h"
#include "money/download.h"
#include "form.h"
#include "request/login.h"
#include "request/routes.h"
#include "session.h"
#include "request/sha256.h"
#include "sqlbuilder.h"
#include "records/statements.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

constexpr std::size_t kRandomHexLength = kFormTokenLength / 2;
// ".<n>" of a script's posts.
constexpr std::size_t kMaxPostCounterDigits = 9;

bool isLowerHex(std::string_view s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A count as a number is written: 1 to 999999999, no sign, no leading zero.
bool isPostCount(std::string_view s)
{
    if (s.empty() || s.size() > kMaxPostCounterDigits || s[0] == '0') return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string tokenSignature(std::string_view key, std::string_view sessionId, std::string_view randomPart)
{
    std::string message = "FormToken";
    message += '\0';
    message += sessionId;
    message += '\0';
    message += randomPart;
    return hexDigest(hmacSha256(key, message)).substr(0, kFormTokenLength - kRandomHexLength);
}

// Compares without stopping at the first difference, so that timing tells nothing.
bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::optional<std::string> installationKey()
{
    std::string keyFile;
    getAppConfig("DOWNLOADKEYFILE", keyFile, 0);
    return readDownloadKey(keyFile);
}

} // namespace

std::optional<std::string> makeFormToken(std::string_view key, std::string_view sessionId)
{
    std::array<unsigned char, kRandomHexLength / 2> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string randomPart;
    for (unsigned char b : bytes) {
        randomPart += kHex[b >> 4];
        randomPart += kHex[b & 15];
    }
    return randomPart + tokenSignature(key, sessionId, randomPart);
}

bool formTokenGenuine(std::string_view key, std::string_view sessionId, std::string_view token, FormTokenForm form)
{
    if (key.empty() || sessionId.empty()) return false;
    if (token.size() > kFormTokenLength) {
        if (form != FormTokenForm::Counted || token[kFormTokenLength] != '.') return false;
        if (!isPostCount(token.substr(kFormTokenLength + 1))) return false;
        token = token.substr(0, kFormTokenLength);
    }
    if (token.size() != kFormTokenLength || !isLowerHex(token)) return false;
    const std::string_view randomPart = token.substr(0, kRandomHexLength);
    return sameText(token.substr(kRandomHexLength), tokenSignature(key, sessionId, randomPart));
}

std::string newSessionFormToken()
{
    const std::optional<std::string> key = installationKey();
    if (!key || currentUser.SessionID.empty()) return {};
    return makeFormToken(*key, currentUser.SessionID).value_or(std::string());
}

bool formTokenOfSession(std::string_view token)
{
    const std::optional<std::string> key = installationKey();
    return key && formTokenGenuine(*key, currentUser.SessionID, token);
}

FormTokenUse takeRequestFormToken(FormTokenForm form)
{
    std::string token;
    const int rc = getFormString(kFormTokenField, token, kFormTokenStoredWidth);
    if (rc != FormSuccess) return FormTokenUse::Refused;
    const std::optional<std::string> key = installationKey();
    if (!key || !formTokenGenuine(*key, currentUser.SessionID, token, form)) return FormTokenUse::Refused;
    SqlBuilder sql;
    sql << "INSERT INTO QZ_FormTokens (SessionID, Token) VALUES (" << text(currentUser.SessionID) << ", "
        << text(token) << ")";
    // A parallel post of the same token waits here on the key until the first one's
    // transaction ends: then it is a repeat, or (rolled back) the token is still free.
    // PostgreSQL is told to insert nothing for a used token rather than fail on the key,
    // so that its own log never holds a session's id and token; the row count tells.
    if (sqlDialect(dbDbmsName()) == SqlDialect::PostgreSQL) {
        sql << " ON CONFLICT DO NOTHING";
        const std::uint64_t before = dbSession.changesRun;
        if (runChange(sql) == -1) return FormTokenUse::Failed;
        return dbSession.changesRun != before ? FormTokenUse::Taken : FormTokenUse::Repeated;
    }
    switch (runChangeUnlessClash(sql)) {
    case 0: return FormTokenUse::Taken;
    case kChangeClashed: return FormTokenUse::Repeated;
    default: return FormTokenUse::Failed;
    }
}

namespace {

SqlBuilder& requestTokenRow(SqlBuilder& sql)
{
    std::string token;
    getFormString(kFormTokenField, token, kFormTokenStoredWidth);
    return sql << " WHERE SessionID = " << text(currentUser.SessionID) << " AND Token = " << text(token);
}

} // namespace

bool keepCreatedKey(int key)
{
    SqlBuilder sql;
    sql << "UPDATE QZ_FormTokens SET CreatedKey = " << num(key);
    return runChange(requestTokenRow(sql)) != -1;
}

std::optional<int> repeatedCreatedKey()
{
    SqlBuilder sql;
    sql << "SELECT CreatedKey FROM QZ_FormTokens";
    const std::optional<int> key = readInt(requestTokenRow(sql));
    if (!key || *key <= 0) return std::nullopt;
    return key;
}

void showRepeatedCreatedKey(int& key, int newKey)
{
    if (key == newKey && requestRepeated()) key = repeatedCreatedKey().value_or(newKey);
}

// A failure is logged with the session id masked, as the SQL error log masks every one.
void forgetSessionTokens(std::string_view sessionId)
{
    SqlBuilder sql;
    sql << "DELETE FROM QZ_FormTokens WHERE SessionID = " << text(sessionId);
    runChange(sql);
}

// Only the oldest tokens are looked at, a bounded number of them, each with one look-up of
// its session: what a call costs does not grow with the table. Tokens of live sessions among
// them wait until their session ends, which the session lifetime bounds; what lies behind
// them is reached then.
void forgetEndedSessionsTokens()
{
    SqlBuilder sql;
    sql << "DELETE FROM QZ_FormTokens WHERE ( SessionID, Token ) IN ( SELECT t.SessionID, t.Token FROM ( SELECT"
           " SessionID, Token FROM QZ_FormTokens";
    if (const std::optional<SqlPiece> limit = sqlRowLimit(dbDbmsName(), kForgottenTokensPerCall))
        sql << " ORDER BY UsedAt" << *limit;
    sql << " ) t WHERE NOT EXISTS( SELECT 1 FROM VOR_Users_UserSessions s WHERE s.SessionID = t.SessionID AND "
        << sqlSecondsSince(dbDbmsName(), "s.Created") << " < " << num(sessionLifetimeSeconds()) << " ) )";
    runChange(sql);
}

namespace {

// True when the stamp was a minute old (or missing) and is now renewed: this call sweeps.
bool claimTokenSweep(const std::filesystem::path& stamp)
{
    namespace fs = std::filesystem;
    const fs::file_time_type now = fs::file_time_type::clock::now();
    std::error_code ec;
    const fs::file_time_type last = fs::last_write_time(stamp, ec);
    // A stamp from the future (a clock set back) does not hold the sweep off until then.
    if (!ec && last <= now && now - last < std::chrono::seconds(kTokenSweepSeconds)) return false;
    if (!std::ofstream(stamp, std::ios::app)) return false;
    fs::last_write_time(stamp, now, ec);
    return !ec;
}

} // namespace

void forgetEndedSessionsTokensNowAndThen()
{
    std::string folder;
    getAppConfig("LOGDIR", folder, 0);
    if (claimTokenSweep(folder + kTokenSweepStamp)) forgetEndedSessionsTokens();
}
