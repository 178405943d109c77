// QZ_MonthSheet: the page entry.
#include "monthsheet.h"

int monthSheetMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    // The day names of the calendars come in the same statement as the page's texts.
    static constexpr std::string_view kDayKey[] = {kDayNameKey};
    std::vector<WordList> others;
    if (getWordsWith(kMonthSheetKey, 1, kDayKey, words, others)) takeDayNames(others[0]);
    helpPage = "TIME_Admin";
    monthSheetDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return monthSheetMain(); }
