#include "records/userfile.h"

#include "records/usernames.h"

namespace {

// The next row of the file, without its line break; false at the end of the file.
bool nextLine(std::string_view& rest, std::string_view& line)
{
    if (rest.empty()) return false;
    const std::size_t lf = rest.find('\n');
    line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

UploadRow splitRow(std::string_view line)
{
    UploadRow row;
    row.columns = defineUserFileColumns();
    std::size_t column = 0;
    std::size_t start = 0;
    while (column < kUserFileColumnCount) {
        const std::size_t tab = line.find('\t', start);
        const std::string_view field = line.substr(start, tab == std::string_view::npos ? line.npos : tab - start);
        if (field.empty() || field.front() != '#') {
            UploadColumn& c = row.columns[column++];
            c.tooLong = !c.cutToWidth && field.size() > c.maxLength;
            c.value = std::string(c.cutToWidth ? field.substr(0, c.maxLength) : field);
        }
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return row;
}

void markMissing(UploadRow& row)
{
    for (UploadColumn& c : row.columns) {
        if (c.tooLong) row.rejected = true;
        if (!c.required || !c.value.empty()) continue;
        c.missing = true;
        row.rejected = true;
    }
    UploadColumn& name = row.columns[ufUserName];
    if (!name.missing && !isNewUserName(name.value)) {
        name.missing = true;
        row.rejected = true;
    }
}

} // namespace

std::vector<UploadColumn> defineUserFileColumns()
{
    struct Definition {
        std::string_view name;
        bool required;
        std::size_t maxLength;
        bool cutToWidth = true;
    };
    static constexpr Definition kColumns[kUserFileColumnCount] = {
        {"UserName", true, 15},    {"PassWord", true, kImportPasswordWidth, false},        {"UserRole", true, 10},
        {"User_FName", true, 50},  {"User_LName", true, 50},       {"Address", false, 50},
        {"Zipcode", false, 20},    {"City", false, 50},            {"Phonenumber", false, 25},
        {"Cellphonenumber", false, 25}, {"Fax", false, 25},        {"Email", false, 100},
        {"Personal_Code_Number", false, 12}, {"Country", false, 50},
    };
    std::vector<UploadColumn> columns;
    for (const Definition& d : kColumns) columns.push_back({d.name, d.required, 2, d.maxLength, d.cutToWidth, {}, false, false});
    return columns;
}

std::vector<UploadRow> readUserFile(std::string_view content, int& rejectedRowCount)
{
    std::vector<UploadRow> rows;
    std::string_view line;
    std::size_t number = 0;
    while (nextLine(content, line)) {
        ++number;
        if (line.empty()) break;
        if (line.front() == '#') continue;
        UploadRow row = splitRow(line);
        row.line = number;
        markMissing(row);
        if (row.rejected) ++rejectedRowCount;
        rows.push_back(std::move(row));
    }
    return rows;
}

int roleFromWord(std::string_view word)
{
    if (word == "ADM" || word == "ADMIN" || word == "1") return 1;
    if (word == "LEADER" || word == "2") return 2;
    if (word == "MEMBER" || word == "3") return 3;
    return 99;
}
