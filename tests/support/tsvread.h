#pragma once
// A reader of the tab-separated spreadsheet files (.xls) as a spreadsheet program or Python's
// csv module (excel-tab) reads them: records end at a line break, cells at a TAB, and a cell
// that begins with a double quote is a quoted field, which runs on over TABs and line breaks
// to its closing quote ("" inside it is one quote).
#include <string>
#include <vector>

namespace testsupport {

// The records of the file as such a reader takes them.
std::vector<std::vector<std::string>> readQuotedTsv(const std::string& bytes);

// Where the file's framing breaks: the first line that such a reader takes as more or fewer
// cells, or records, than a plain split at line breaks and TABs; "" when every line reads as
// its plain split: EXPECT_EQ(spreadsheetFraming(file), "").
std::string spreadsheetFraming(const std::string& bytes);

} // namespace testsupport
