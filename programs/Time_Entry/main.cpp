// Time_Entry: the page entry.
#include "timeentry.h"

int timeEntryMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords("Time_Entry", 1);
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
