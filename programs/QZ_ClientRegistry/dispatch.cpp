// QZ_ClientRegistry: at most one change by Action, then its page; the register's shared
// dispatch (registers.h) chooses by role and by how the change went.
#include "clients.h"

int fromProject = 0;

namespace {

constexpr RegisterProgram kClientProgram{
    "adm_Customer.htm", "Customer.htm", "customer_contact_adm.htm", "customer_contact.htm", "Company",
    kCustomerCompanyWidth, loadCustomer, saveCustomer, removeCustomer, writeClientExport,
};

constexpr ActionRoute kActions[] = {
    {"SaveCustomer", saveOwnerAction, Route::CreatesRows},
    {"DeleteCustomer", removeOwnerAction, Route::ChangesData},
    {"SaveContact", saveContactAction, Route::CreatesRows},
    {"DeleteContact", removeContactAction, Route::ChangesData},
    {"GetExcel", exportAction, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"Action", "CustomerSearch2.htm", nullptr, "FreeSearch"},
    {"Action", "CustomerSearch2.htm", nullptr, "Lettersearch"},
    {"Action", "adm_Customer.htm", ownerPage, "GetCustomer"},
    {"Action", "adm_Customer.htm", ownerPage, "SaveCustomer"},
    {"Action", "CustomerSearch2.htm", deletedOwnerPage, "DeleteCustomer"},
    {"Action", "customer_contact_adm.htm", contactPage, "SaveContact"},
    {"Action", "adm_Customer.htm", deletedContactPage, "DeleteContact"},
    {"Action", "customer_contact_adm.htm", contactPage, "AddContact"},
    {"Action", "customer_excel.htm", exportPage, "GetExcel"},
    {"", "CustomerSearch.htm"},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void clientRegistryDispatch()
{
    useRegisterProgram(kCustomerRegister, kClientProgram);
    getFormInt("FromProject", fromProject, 0);
    dispatchRequest(programRoutes, clientRegistryTags());
}
