// Time_EffortSheet: the one spreadsheet file a report request writes.
#include "effortsheet.h"

std::optional<DownloadFolder> sheetFolder;

namespace {

std::unique_ptr<DownloadFile> sheet;

} // namespace

bool sheetOpen() { return sheet != nullptr; }

void writeSheet(std::string_view bytes)
{
    if (sheet) sheet->write(bytes);
}

void writeSheetWord(std::uint32_t id)
{
    if (sheet) writeWordTab(*sheet, id);
}

bool openSheet(const std::string& suffix)
{
    const std::string name = currentUser.UserName + suffix;
    if (!isPlainFileName(currentUser.UserName) || !isPlainFileName(name)) return false;
    sheetFolder = sessionDownloadFolder();
    if (!sheetFolder) return false;
    sheet = std::make_unique<DownloadFile>(*sheetFolder, name);
    if (sheet->isOpen()) return true;
    sheet.reset();
    return false;
}

void commitSheet()
{
    if (sheet) sheet->commit();
    sheet.reset();
}
