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
// ".<n>", counting its posts: each n is a token of its own.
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

// Whether `token` is one that makeFormToken made for `sessionId` with `key` (with or without
// a script's ".<n>").
bool formTokenGenuine(std::string_view key, std::string_view sessionId, std::string_view token);

// A fresh token of the signed-in session (the empty text when the installation has no key).
std::string newSessionFormToken();

enum class FormTokenUse {
    Taken,     // genuine and not used before: taken, inside the caller's transaction
    Repeated,  // used before: the change was made already
    Refused,   // missing, malformed, not of this session, or the installation has no key
    Failed,    // the insert failed (logged)
};

// Checks the request's FormToken and takes it inside the open transaction.
FormTokenUse takeRequestFormToken();

// The key of the record a creating post made (a project's or a report's number), kept with
// the post's token inside the transaction that took it, so that the same post sent again
// shows what the first one made instead of an empty form. False when the statement failed
// (logged).
bool keepCreatedKey(int key);
// For a post sent again (requestRepeated): the key that the first one kept, if it kept one.
std::optional<int> repeatedCreatedKey();

// Removes the tokens of sessions that no longer exist (the sign-in and sign-out call it).
void forgetEndedSessionsTokens();
