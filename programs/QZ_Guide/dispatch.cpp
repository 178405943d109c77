// QZ_Guide: help key -> help file, readable as a table; one page, the help file.
#include "guide.h"

#include <array>

namespace {

// How the role goes into a file name.
enum class RolePart { None, Role, ReportRole };

struct HelpFile {
    std::string_view program;
    const char* format;  // %s the language, %d the role's number where the row takes one
    RolePart role;
};

// The time entry's own keys (the login check's help keys of its two frame sets) lead to
// the time entry help.
constexpr std::array<HelpFile, 9> kHelpFiles{{
    {"QZ_Admin", "QZ_Guide_%s_Admin%d.htm", RolePart::Role},
    {"QZ_Project", "QZ_Guide_%s_Project.htm", RolePart::None},
    {"QZ_ProjectAdm", "QZ_Guide_%s_ProjectAdmin.htm", RolePart::None},
    {"QZ_Reports", "TIME_Help_%s_Reports%d.htm", RolePart::ReportRole},
    {"Time_Register", "QZ_Guide_%s_TimeReg.htm", RolePart::None},
    {"Time_SA_Register", "TIME_Help_%s_Register.htm", RolePart::None},
    {"TIME_Admin", "TIME_Help_%s_Admin%d.htm", RolePart::Role},
    {"TIME_Invoice", "TIME_Help_%s_Register.htm", RolePart::None},
    {"QZ_Invoice", "TIME_Help_%s_Register.htm", RolePart::None},
}};

} // namespace

std::string helpFileName(std::string_view program, std::string_view language, Role role)
{
    for (const HelpFile& file : kHelpFiles) {
        if (file.program != program) continue;
        const std::string lang(language);
        std::string name;
        switch (file.role) {
        case RolePart::None: name = formatString(file.format, lang.c_str()); break;
        case RolePart::Role: name = formatString(file.format, lang.c_str(), roleNumber(role)); break;
        case RolePart::ReportRole: {
            // One report help for those who see the reports of others, one for the rest.
            const Role helpRole = mayReport(role) ? Role::ProjectLeader : Role::Member;
            name = formatString(file.format, lang.c_str(), roleNumber(helpRole));
            break;
        }
        }
        if (name.size() >= kHelpFileNameWidth) name.resize(kHelpFileNameWidth - 1);
        return name;
    }
    return {};
}

namespace {

// The help file is read from the help folder, not the template folder: it is filled here.
std::string showHelpFile(std::string_view)
{
    std::string program;
    getFormString("Program", program, kProgramFieldWidth);
    guideTemplate(helpFileName(program, currentUser.Language, currentRole()));
    return {};
}

constexpr PageRoute kPages[] = {
    {"", "", showHelpFile},
};

} // namespace

const ProgramRoutes programRoutes{{}, kPages};

void guideDispatch() { dispatchRequest(programRoutes, {}); }
