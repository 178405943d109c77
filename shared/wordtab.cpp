#include "wordtab.h"

#include "words.h"

std::string spreadsheetField(std::string_view text)
{
    std::string field(text);
    for (char& c : field)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return field;
}

std::string spreadsheetText(std::string_view text)
{
    std::string cell = spreadsheetField(text);
    // Spreadsheets skip leading blanks before they look for a formula.
    const std::size_t first = cell.find_first_not_of(' ');
    if (first != std::string::npos && std::string_view("=+-@").find(cell[first]) != std::string_view::npos)
        cell.insert(0, 1, '\'');
    return cell;
}

void writeTextCell(PageOutput& file, std::string_view text)
{
    file.write(spreadsheetText(text));
    file.put('\t');
}

void writeWordTab(PageOutput& file, std::uint32_t id)
{
    file.write(spreadsheetField(getWord(id)));
    file.put('\t');
}
