// Time_Navigator: the page entry.
#include "navigator.h"

int navigatorMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords("Time_Navigator", 1);
    // The time module's own frame set is the default of the menu; the targets chosen by
    // the login check stay.
    std::string posted;
    if (getFormString("FrameSet", posted, kFrameSetWidth) != FormSuccess) frameSet = "SA";
    navigatorDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return navigatorMain(); }
