#pragma once
// One-time tokens for the posts that create rows. A page prints a fresh token into each
// form that creates (the shared page tag FormToken); the shared dispatcher takes the token
// with the change, in the change's own transaction, so the same post sent twice (a double
// click, a reload, Back and submit, two tabs) creates once. A second post with a used token
// changes nothing and the page says it was saved already.
//
// A token is 32 hex digits of randomness and 32 of HMAC-SHA-256 over the session id and
// them, keyed with the installation's key (the key file DOWNLOADKEYFILE names, which only
// the web server's account reads): a page of another session, or anybody without the key,
// cannot make one, and printing one costs no statement. Taking one costs one insert into
// QZ_FormTokens, whose key (session, token) refuses the second. A page that posts several
// times from a script without reloading (the line editor) sends the printed token with
// ".<n>", counting its posts: each n is a token of its own. Only the routes of such a page
// take that form (any other form would let one printed token create a billion times), and
// only with n written as a number is (1 to 999999999, no leading zeros), so that one count
// has one spelling.
//
// A token lives no longer than its session: signing out removes the session's tokens, and
// the login check now and then removes those of ended sessions, a bounded number at a time.
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kFormTokenField = "FormToken";
// Randomness and HMAC, 32 hex digits each.
inline constexpr std::size_t kFormTokenLength = 64;
// The token with a script's ".<n>" (at most 9 digits), as stored.
inline constexpr std::size_t kFormTokenStoredWidth = 80;

// A fresh token of `sessionId`, made with `key`; nothing when no randomness could be had.
std::optional<std::string> makeFormToken(std::string_view key, std::string_view sessionId);

// The forms of a token a route takes: the printed token alone, or also a script's counted
// posts on it.
enum class FormTokenForm { Printed, Counted };

// Whether `token` is one that makeFormToken made for `sessionId` with `key`, in a form that
// `form` allows.
bool formTokenGenuine(std::string_view key, std::string_view sessionId, std::string_view token,
                      FormTokenForm form = FormTokenForm::Printed);

// A fresh token of the signed-in session (the empty text when the installation has no key).
std::string newSessionFormToken();

// Whether `token` is a printed token of the signed-in session.
bool formTokenOfSession(std::string_view token);

enum class FormTokenUse {
    Taken,     // genuine and not used before: taken, inside the caller's transaction
    Repeated,  // used before: the change was made already
    Refused,   // missing, malformed, not of this session, or the installation has no key
    Failed,    // the insert failed (logged)
};

// Checks the request's FormToken and takes it inside the open transaction.
FormTokenUse takeRequestFormToken(FormTokenForm form = FormTokenForm::Printed);

// The key of the record a creating post made (a project's or a report's number), kept with
// the post's token inside the transaction that took it, so that the same post sent again
// shows what the first one made instead of an empty form. False when the statement failed
// (logged).
bool keepCreatedKey(int key);
// For a post sent again (requestRepeated): the key that the first one kept, if it kept one.
std::optional<int> repeatedCreatedKey();
// A page's record number `key` that is still `newKey` (the form of a new one: 0, or -1 where
// 0 is a record) becomes, for a post sent again, the key that the first one kept: the page
// shows what was made.
void showRepeatedCreatedKey(int& key, int newKey = 0);

// Removes the tokens of one session (signing out).
void forgetSessionTokens(std::string_view sessionId);

// Removes at most kForgottenTokensPerCall tokens of sessions that have ended (signed out,
// removed, or older than the session lifetime), so that no call costs more however many
// have gathered. The sign-in calls it.
inline constexpr int kForgottenTokensPerCall = 1000;
void forgetEndedSessionsTokens();

// forgetEndedSessionsTokens at most once a minute for the installation: the login check of
// every program calls it, and only the call that finds the stamp file in LOGDIR a minute
// old (or missing) runs the delete and renews the stamp. Without a stamp that can be
// written nothing is deleted here (every request would delete otherwise).
inline constexpr int kTokenSweepSeconds = 60;
inline constexpr const char* kTokenSweepStamp = "QZ_FormTokens.swept";
void forgetEndedSessionsTokensNowAndThen();
