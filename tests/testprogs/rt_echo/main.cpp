// A test program on the request runtime: prints every form entry it was given, so the
// runtime tests can see what the process entry and the parsers made of a request.
// Never installed; values are echoed raw on purpose.
//
// Output: the HTML content type header, then one line per entry in request order:
//   name=value
//   name=value [type=<content type> stored=<stored name> status=<upload status>]   (file parts)
// A field RtCrash ends the process by SIGSEGV before it prints anything, RtCrashLate after
// its header; RtHang waits for a signal: the warm parent's tests use them.
// RT_ECHO_UPLOADS=0 runs it as a program that discards file parts; RT_ECHO_USER_IMPORT=1
// gives it the user import's older rules.
#include "VOR_Global.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

void setupRuntime()
{
    const char* uploads = std::getenv("RT_ECHO_UPLOADS");
    if (!uploads || std::string(uploads) != "0") enableFileUploads();
    const char* userImport = std::getenv("RT_ECHO_USER_IMPORT");
    if (userImport && std::string(userImport) == "1") useUserImportLayer();
}

int pageMain()
{
    // No sign-in here: the request is trusted as soon as it is read.
    const auto has = [](const char* name) {
        for (const FormEntry& e : formEntries)
            if (e.name == name) return true;
        return false;
    };
    if (has("RtCrash")) std::raise(SIGSEGV);
    if (has("RtHang")) pause();
    storeUploadedFiles();
    printContentType("text/html");
    if (has("RtCrashLate")) {
        std::fflush(stdout);
        std::raise(SIGSEGV);
    }
    for (const FormEntry& e : formEntries) {
        std::printf("%s=%s", e.name.c_str(), e.value.c_str());
        if (e.isFile)
            std::printf(" [type=%s stored=%s status=%d]", e.contentType.c_str(), e.storedName.c_str(),
                        e.uploadStatus);
        std::printf("\n");
    }
    return 0;
}
