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
// A refused request lists nobody's contacts.
void tagPrintContactPerson(PageOutput& out, std::string_view)
{
    if (!requestRefused()) printContactPerson(out);
}
void tagDoClose(PageOutput& out, std::string_view) { printIntField(out, "DoClose"); }
void tagDoReload(PageOutput& out, std::string_view) { printIntField(out, "DoReload"); }
void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) out.write(pageMessage);
}

// A project to choose when the page is opened without one: the open projects.
void tagProjectOptions(PageOutput& out, std::string_view) { printProjectOptions(3, 0, 0, contactsProjectID, 0, out); }

const std::array<TagEntry, 8> kContactTags{{
    {"Tagg", printTaggTag},
    {"ProjectID", tagProjectID},
    {"CustomerID", tagCustomerID},
    {"PrintContactPerson", tagPrintContactPerson},
    {"DoClose", tagDoClose},
    {"DoReload", tagDoReload},
    {"ErrorMsg", tagErrorMsg},
    {"ProjectOptions", tagProjectOptions},
}};

} // namespace

TagTable projectContactsTags() { return kContactTags; }
