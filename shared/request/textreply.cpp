#include "request/textreply.h"

#include "request.h"

void printTextReplyContentType() { printContentType(std::string(kTextReplyContentType)); }

std::string replyField(std::string_view value)
{
    std::string out(value);
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

void appendReplyError(std::string& reply, std::string_view message)
{
    reply += "$error$\n";
    reply += replyField(message);
    reply += '\n';
}

void appendReplyId(std::string& reply, int rowIndex, long long id)
{
    reply += "$ID$\n";
    reply += std::to_string(rowIndex);
    reply += '\n';
    reply += std::to_string(id);
    reply += '\n';
}
