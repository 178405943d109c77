// The register programs' dispatch: one way for customers and suppliers to choose actions
// and pages by role and by how a change went.
#include "registers.h"

#include "rights.h"
#include "routes.h"
#include "words.h"

namespace {

const RegisterProgram* program = nullptr;
RegisterChange outcome = RegisterChange::Done;
bool exportWritten = false;
bool roleRefused = false;

bool administratorOnly()
{
    if (mayAdminister()) return true;
    registerMessage = getWord(kRegisterRefusedText);
    roleRefused = true;
    return false;
}

bool changeRefused() { return requestRefused() || roleRefused; }

bool showsAdminPages() { return mayAdminister() && !changeRefused(); }

} // namespace

void useRegisterProgram(const ContactRegister& reg, const RegisterProgram& p)
{
    program = &p;
    readRegisterIds(reg);
}

void saveOwnerAction()
{
    if (administratorOnly()) outcome = program->saveOwner();
}

void removeOwnerAction()
{
    if (administratorOnly()) outcome = program->removeOwner();
}

void saveContactAction()
{
    if (administratorOnly()) outcome = saveRegisterContact(postedRegisterContact());
}

void removeContactAction()
{
    if (administratorOnly()) outcome = removeRegisterContact();
}

void exportAction() { exportWritten = program->writeExport() != ExportResult::NoFile; }

std::string ownerPage(std::string_view)
{
    program->loadOwner();
    return std::string(showsAdminPages() ? program->ownerAdminPage : program->ownerPlainPage);
}

std::string contactPage(std::string_view)
{
    loadRegisterContact(program->ownerNameColumn, program->ownerNameWidth);
    return std::string(showsAdminPages() ? program->contactAdminPage : program->contactPlainPage);
}

std::string deletedOwnerPage(std::string_view templateName)
{
    if (!changeRefused() && outcome == RegisterChange::Done) return std::string(templateName);
    return ownerPage(templateName);
}

std::string deletedContactPage(std::string_view templateName)
{
    if (changeRefused() || outcome != RegisterChange::Done) return contactPage(templateName);
    return ownerPage(templateName);
}

std::string exportPage(std::string_view templateName)
{
    if (!requestRefused() && !exportWritten) {
        stdoutPage().write("ERROR to find excelpath");
        return {};
    }
    return std::string(templateName);
}
