// QZ_SupplierRegistry: at most one change by Action, then its page; the register's shared
// dispatch (registers.h) chooses by role and by how the change went.
#include "suppliers.h"

namespace {

constexpr RegisterProgram kSupplierProgram{
    "adm_deliverer.htm", "deliverer.htm", "deliverer_contact_adm.htm", "deliverer_contact.htm", "DelivName",
    kPostedDelivNameWidth, loadSupplier, saveSupplier, removeSupplier, writeSupplierExport,
};

constexpr ActionRoute kActions[] = {
    {"SaveDeliverer", saveOwnerAction, Route::CreatesRows},
    {"DeleteDeliverer", removeOwnerAction, Route::ChangesData},
    {"SaveContact", saveContactAction, Route::CreatesRows},
    {"DeleteContact", removeContactAction, Route::ChangesData},
    {"GetExcel", exportAction, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"Action", "DelivererSearch2.htm", nullptr, "FreeSearch"},
    {"Action", "DelivererSearch2.htm", nullptr, "Lettersearch"},
    {"Action", "adm_deliverer.htm", ownerPage, "GetDeliverer"},
    {"Action", "adm_deliverer.htm", ownerPage, "SaveDeliverer"},
    {"Action", "DelivererSearch2.htm", deletedOwnerPage, "DeleteDeliverer"},
    {"Action", "deliverer_contact_adm.htm", contactPage, "SaveContact"},
    {"Action", "deliverer_contact_adm.htm", contactPage, "AddContact"},
    {"Action", "adm_deliverer.htm", deletedContactPage, "DeleteContact"},
    {"Action", "deliverer_excel.htm", exportPage, "GetExcel"},
    {"", "DelivererSearch.htm"},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void supplierRegistryDispatch()
{
    useRegisterProgram(kSupplierRegister, kSupplierProgram);
    dispatchRequest(programRoutes, supplierRegistryTags());
}
