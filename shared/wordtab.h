#pragma once
// The tab-separated spreadsheet files offered for download: plain text named ".xls", one TAB
// between fields and a line break between records, texts as stored. A field can never break
// the framing: tabs and line breaks inside it are written as blanks.
#include "pageout.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The file at `path`, replacing an earlier one; closed when the object goes.
class SpreadsheetFile final : public PageOutput {
public:
    explicit SpreadsheetFile(const std::string& path);
    ~SpreadsheetFile() override;
    SpreadsheetFile(const SpreadsheetFile&) = delete;
    SpreadsheetFile& operator=(const SpreadsheetFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    void write(std::string_view bytes) override;
    void close();

private:
    std::FILE* file_ = nullptr;
};

// The field's text with every TAB, CR and LF turned into a blank.
std::string spreadsheetField(std::string_view text);

// The page text of that ID (the empty text when there is none) as a field, then one TAB.
void writeWordTab(PageOutput& file, std::uint32_t id);
