#pragma once
// The answer of a request whose login check cannot reach the database (no connection, or the
// session read failed for a database error): HTTP 503 with Retry-After and a short page that
// says the database cannot be reached just now, nothing was saved, and to try again in a
// moment. A signed-in user is not sent to sign in again (into a database that is down, losing
// what he typed); only a missing or ended session goes there.
#include <string_view>

// Seconds after which the browser (and the user) may try again.
inline constexpr int kOutageRetryAfterSeconds = 5;

// The message in the language `code` names ("SE", "UK"), English for any other. Kept with
// the program: the texts table is what cannot be reached.
std::string_view databaseUnreachableText(std::string_view code);

// Writes the whole answer: the status and Retry-After headers, then a page in the
// configuration's DEFAULTLANGUAGE (no user's language is known without the session), or for
// a client component's request (textReply) the plain-text reply with the message after
// "$error$". The page of a post also answers the form that waits for it (FormAnswer: not
// saved, the token it was sent with).
void printDatabaseUnreachable(bool textReply);
