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

} // namespace

void projectContactsDispatch()
{
    int toDo = 0;
    getFormInt("ProjectID", contactsProjectID, 0);
    getFormInt("CustomerID", contactsCustomerID, 0);
    getFormInt("ToDo", toDo, 0);
    // A stored project's contacts are always those of its own customer, whatever was posted.
    const std::optional<int> customer = contactsProjectID > 0 ? projectCustomer(contactsProjectID) : std::nullopt;
    if (customer) contactsCustomerID = *customer;
    if (toDo == 1) {
        // Only an administrator or the project's own leader chooses its contacts.
        if (customer && mayChangeProject(contactsProjectID)) saveContactPerson();
        else pageMessage = getWord(kTextFailed);
    }
    projectContactsTemplate("ProjectContact.htm");
}
