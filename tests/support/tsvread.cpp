#include "tsvread.h"

#include <cstddef>
#include <sstream>

namespace testsupport {

namespace {

// The file's lines without their CR LF (a last line without one counts too).
std::vector<std::string> plainLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::size_t plainCells(const std::string& line)
{
    std::size_t cells = 1;
    for (const char c : line) cells += c == '\t';
    return cells;
}

} // namespace

std::vector<std::vector<std::string>> readQuotedTsv(const std::string& bytes)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string cell;
    bool atCellStart = true, quoted = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            if (c != '"') {
                cell += c;
            } else if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                cell += '"';
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == '"' && atCellStart) {
            quoted = true;
            atCellStart = false;
            continue;
        }
        if (c == '\t') {
            record.push_back(std::move(cell));
            cell.clear();
            atCellStart = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            record.push_back(std::move(cell));
            records.push_back(std::move(record));
            record.clear();
            cell.clear();
            atCellStart = true;
        } else {
            cell += c;
            atCellStart = false;
        }
    }
    if (!atCellStart || !record.empty() || quoted) {
        record.push_back(std::move(cell));
        records.push_back(std::move(record));
    }
    return records;
}

std::string spreadsheetFraming(const std::string& bytes)
{
    const std::vector<std::string> lines = plainLines(bytes);
    const std::vector<std::vector<std::string>> records = readQuotedTsv(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::ostringstream fault;
        if (i >= records.size()) {
            fault << "line " << i + 1 << " is no record of its own: " << lines[i];
            return fault.str();
        }
        if (records[i].size() != plainCells(lines[i])) {
            fault << "line " << i + 1 << " reads as " << records[i].size() << " cells, not " << plainCells(lines[i])
                  << ": " << lines[i];
            return fault.str();
        }
    }
    if (records.size() != lines.size()) return "the file reads as more records than it has lines";
    return "";
}

} // namespace testsupport
