// QZ_ProjectContacts: the tag table of the contact page.
#include "contacts.h"

#include <array>

namespace {

void printIntField(PageOutput& out, std::string_view name)
{
    int value = 0;
    getFormInt(name, value, 0);
    printFormat(out, "%d", value);
}

void tagProjectID(PageOutput& out, std::string_view) { printFormat(out, "%d", contactsProjectID); }
void tagCustomerID(PageOutput& out, std::string_view) { printFormat(out, "%d", contactsCustomerID); }
void tagPrintContactPerson(PageOutput& out, std::string_view) { printContactPerson(out); }
void tagDoClose(PageOutput& out, std::string_view) { printIntField(out, "DoClose"); }
void tagDoReload(PageOutput& out, std::string_view) { printIntField(out, "DoReload"); }
void tagFrameSet(PageOutput& out, std::string_view) { out.write(frameSet); }
void tagErrorMsg(PageOutput& out, std::string_view) { out.write(pageMessage); }
// A project to choose when the page is opened without one: the open projects.
void tagProjectOptions(PageOutput& out, std::string_view) { printProjectOptions(3, 0, 0, contactsProjectID, 0, out); }

const std::array<TagEntry, 9> kContactTags{{
    {"Tagg", printTaggTag},
    {"ProjectID", tagProjectID},
    {"CustomerID", tagCustomerID},
    {"PrintContactPerson", tagPrintContactPerson},
    {"DoClose", tagDoClose},
    {"DoReload", tagDoReload},
    {"FrameSet", tagFrameSet},
    {"ErrorMsg", tagErrorMsg},
    {"ProjectOptions", tagProjectOptions},
}};

} // namespace

void projectContactsTemplate(const char* name)
{
    std::string folder;
    getAppConfig("MALLPATH", folder, 0);
    processTemplate(folder, name, kContactTags);
}
