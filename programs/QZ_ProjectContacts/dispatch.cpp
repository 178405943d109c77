// QZ_ProjectContacts: at most one save, then always the same page.
#include "contacts.h"

int contactsProjectID = 0;
int contactsCustomerID = 0;
std::string pageMessage;

namespace {

// The customer of a stored project; nothing when there is no such project.
std::optional<int> projectCustomer(int projectId)
{
    SqlBuilder sql;
    sql << "SELECT CustomerID FROM QZ_Project WHERE ProjectID = " << num(projectId);
    return readInt(sql);
}

// A stored project's contacts are for an administrator and the project's leader. Without
// one, the page offers the projects to choose from to those who handle projects, and a
// customer's whole list to administrators only.
bool mayOpenContacts(bool storedProject)
{
    if (storedProject) return mayChangeProject(contactsProjectID);
    return contactsCustomerID == 0 ? mayManageProjects() : mayAdminister();
}

// Only an administrator or the project's own leader chooses its contacts.
void saveContacts()
{
    if (!projectCustomer(contactsProjectID)) pageMessage = getWord(kTextFailed);
    else if (!mayChangeProject(contactsProjectID)) refuseRequest();
    else saveContactPerson();
}

constexpr ActionRoute kActions[] = {
    {"1", saveContacts, Route::ChangesData, "ToDo"},
};

constexpr PageRoute kPages[] = {
    {"", "ProjectContact.htm"},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void projectContactsDispatch()
{
    getFormInt("ProjectID", contactsProjectID, 0);
    getFormInt("CustomerID", contactsCustomerID, 0);
    // A stored project's contacts are always those of its own customer, whatever was posted.
    const std::optional<int> customer = contactsProjectID > 0 ? projectCustomer(contactsProjectID) : std::nullopt;
    if (customer) contactsCustomerID = *customer;
    if (!mayOpenContacts(customer.has_value())) {
        refuseRequest();
        contactsProjectID = contactsCustomerID = 0;
    }
    dispatchRequest(programRoutes, projectContactsTags());
}
