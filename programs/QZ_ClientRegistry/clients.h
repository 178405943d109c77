#pragma once
// QZ_ClientRegistry: the customer register with its contact persons. Everybody searches,
// views and exports it; only an administrator changes it.
#include "request/QZ_Global.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr const char* kClientRegistryKey = "QZ_ClientRegistry";
inline constexpr std::size_t kSearchVarWidth = 255;

// Texts.
inline constexpr std::uint32_t kTextHasProjects = 22;
inline constexpr std::uint32_t kTextHasContacts = 47;
inline constexpr std::uint32_t kTextHasInvoices = 67;
inline constexpr std::uint32_t kTextHasInvoiceBases = 68;
inline constexpr std::uint32_t kTextClose = 40003;  // shared

extern CustomerRow customer;
extern int customerCountryGroup;
extern int fromProject;

int clientRegistryMain();
void clientRegistryDispatch();

void loadCustomer();
RegisterChange saveCustomer();
RegisterChange removeCustomer();
ExportResult writeClientExport();
void printCustomerSearchRows(PageOutput& out);

TagTable clientRegistryTags();
