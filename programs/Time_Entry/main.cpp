// Time_Entry: the page entry.
#include "timeentry.h"

namespace {

// The page's texts; the selection page's day names come in the same statement, and the
// minute step in the same request.
void loadPageWords()
{
    ReadBatch setting;
    addSettingInts(setting, {"MinuteInterval"}, {&minuteIntervalSetting});
    std::string page;
    const int rc = getFormString("Selection", page, kPageFieldWidth);
    if (rc != FormSuccess && rc != FormTruncated) {
        words = getWords("Time_Entry", 1, setting);
        return;
    }
    static constexpr std::string_view kDayKey[] = {"Time_Days"};
    std::vector<WordList> others;
    dayNamesRead = getWordsWith("Time_Entry", 1, kDayKey, words, others, setting);
    if (dayNamesRead) dayNames = std::move(others[0]);
}

} // namespace

int timeEntryMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    loadPageWords();
    // The time module's own frame set is the default here; the frame and target names
    // that the login check chose from the field stay as they are.
    std::string posted;
    if (getFormString("FrameSet", posted, kFrameSetWidth) != FormSuccess) frameSet = "SA";
    timeEntryDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return timeEntryMain(); }
