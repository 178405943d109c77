#include "commalocale.h"

#include "cgirun.h"

#include <clocale>
#include <cstdlib>
#include <string>

namespace testsupport {

bool switchToCommaLocale()
{
    for (const char* name : {"sv_SE.UTF-8", "de_DE.UTF-8", "sv_SE.utf8", "de_DE.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) return true;
    std::string dir = makeTempDir();
    std::string cmd = "localedef -i sv_SE -f UTF-8 " + dir + "/sv_SE.UTF-8 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    setenv("LOCPATH", dir.c_str(), 1);
    bool ok = std::setlocale(LC_NUMERIC, "sv_SE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    return ok;
}

} // namespace testsupport
