#include "wordtab.h"

#include "words.h"

SpreadsheetFile::SpreadsheetFile(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {}

SpreadsheetFile::~SpreadsheetFile() { close(); }

void SpreadsheetFile::write(std::string_view bytes)
{
    if (file_ && !bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file_);
}

void SpreadsheetFile::close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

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
