// QZ_StaffImport: the page entry. The uploaded file is stored only for an administrator's
// upload from this application's own page, after the sign-in check, and only the one part
// that the upload reads: nothing else of the request reaches the upload folder.
#include "staffimport.h"

#include "multipart.h"
#include "origin.h"

void setupRuntime()
{
    enableFileUploads();
    useUserImportLayer();
}

int staffImportMain()
{
    if (!checkLogin(currentUser)) return 0;
    printContentType("text/html");
    words = getWords(kStaffImportKey, 1);
    if (!mayAdminister()) {
        printAccessTextAlone();
        freeWords(words);
        dbDisconnect();
        return 0;
    }
    std::string action;
    getFormString("Action", action, kActionWidth);
    if (action == "UploadUsers" && isSameOriginPost()) storeUploadedFile("userFile");
    helpPage = "TIME_Admin";
    staffImportDispatch();
    freeWords(words);
    dbDisconnect();
    return 0;
}

int pageMain() { return staffImportMain(); }
