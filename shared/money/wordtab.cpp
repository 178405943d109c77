#include "money/wordtab.h"

#include "request/words.h"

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
    // Spreadsheets skip leading blanks before they look for a formula or a quoted field.
    const std::size_t first = cell.find_first_not_of(' ');
    if (first == std::string::npos) return cell;
    if (std::string_view("=+-@").find(cell[first]) != std::string_view::npos) cell.insert(0, 1, '\'');
    if (cell[first] != '"') return cell;
    // A reader would take the quote as the start of a quoted field and run it on over tabs
    // and lines: the cell is quoted itself, its quotes doubled, and reads back as typed.
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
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
