#pragma once
// The tab-separated spreadsheet files offered for download: plain text named ".xls", one TAB
// between fields and a line break between records, texts as stored. A field can never break
// the framing: tabs and line breaks inside it are written as blanks.
#include "money/download.h"
#include "request/pageout.h"

#include <cstdint>
#include <string>
#include <string_view>

// A spreadsheet is a download file: written into the session's download folder, put in
// place only when complete, every line ended by CR LF.
using SpreadsheetFile = DownloadFile;

// The field's text with every TAB, CR and LF turned into a blank. For what the program
// itself writes (numbers, dates, page texts) and for the other download files' fields.
std::string spreadsheetField(std::string_view text);

// A text that a person typed (names, comments, contact data, titles) as one spreadsheet cell:
// spreadsheetField, and a leading apostrophe when it begins with "=", "+", "-" or "@" (after
// any blanks), so that the spreadsheet shows the text instead of running it as a formula.
// One that begins with a double quote (after any blanks) is written as a quoted field with
// its quotes doubled, so that no reader takes the quote as the start of a field that runs on.
std::string spreadsheetText(std::string_view text);

// spreadsheetText of the text, then one TAB.
void writeTextCell(PageOutput& file, std::string_view text);

// The page text of that ID (the empty text when there is none) as a field, then one TAB.
void writeWordTab(PageOutput& file, std::uint32_t id);
