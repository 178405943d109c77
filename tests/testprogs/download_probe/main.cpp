// A page that writes the field Text into the signed-in session's download folder as
// report.xls and prints the link, for the black-box download tests.
#include "request/QZ_Global.h"
#include "money/download.h"

int pageMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    std::vector<std::string> texts;
    getFormStrings("Text", texts);
    const std::optional<DownloadFolder> folder = sessionDownloadFolder();
    if (!folder) {
        stdoutPage().write("no folder");
    } else {
        SpreadsheetFile file(*folder, "report.xls");
        for (const std::string& text : texts) file.write(text);
        stdoutPage().write(file.commit() ? folder->link("report.xls") : "not written");
    }
    dbDisconnect();
    return 0;
}
