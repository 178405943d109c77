#pragma once
// Plain-text replies read by the client-side components (line editor, list components, print
// window): after their own header (printTextReplyContentType), lines ended by one line
// feed, opened by "$new$" and closed by "$end$". "$error$" and "$ID$" blocks may stand
// anywhere between them.

#include <string>
#include <string_view>

inline constexpr std::string_view kReplyOpen = "$new$\n";
inline constexpr std::string_view kReplyClose = "$end$\n";

// A reply echoes posted and stored texts as they are, so it is never served as a page that
// a browser would run: "text/plain; charset=windows-1252" (the scripts read it as text).
inline constexpr std::string_view kTextReplyContentType = "text/plain; charset=windows-1252";
void printTextReplyContentType();

// A value as it may stand inside a reply: a tab would shift the reader's columns and a line
// break would end the line early, so both (and carriage returns) become blanks.
std::string replyField(std::string_view value);

// "$error$\n" and the message as one line.
void appendReplyError(std::string& reply, std::string_view message);

// "$ID$\n", the posted row's index and the id the database gave it.
void appendReplyId(std::string& reply, int rowIndex, long long id);
