#include "wordtab.h"

#include "words.h"

std::string spreadsheetField(std::string_view text)
{
    std::string field(text);
    for (char& c : field)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return field;
}

void writeWordTab(PageOutput& file, std::uint32_t id)
{
    file.write(spreadsheetField(getWord(id)));
    file.put('\t');
}
