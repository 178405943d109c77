#pragma once
// QZ_SupplierRegistry: the supplier register with its contact persons, kept like the
// customer register. Supplier 0 is the "no supplier" row of articles and material rows:
// never listed, exported or deleted.
#include "request/QZ_Global.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr const char* kSupplierRegistryKey = "QZ_SupplierRegistry";
inline constexpr std::size_t kSearchVarWidth = 255;

// Column widths (the end of text included).
inline constexpr std::size_t kDelivNameWidth = 101;
inline constexpr std::size_t kPostedDelivNameWidth = 76;  // the form's Company keeps 75
inline constexpr std::size_t kShortDelivNameWidth = 51;
inline constexpr std::size_t kDescriptionWidth = 256;
inline constexpr std::size_t kOrganisationNumberWidth = 21;
inline constexpr std::size_t kSupplierAddressWidth = 101;
inline constexpr std::size_t kSupplierCityWidth = 51;
inline constexpr std::size_t kSupplierZipcodeWidth = 21;
inline constexpr std::size_t kSupplierCountryWidth = 51;
inline constexpr std::size_t kSupplierPhoneWidth = 26;
inline constexpr std::size_t kSupplierWWWAddressWidth = 151;
inline constexpr std::size_t kSupplierEmailWidth = 81;

// Texts.
inline constexpr std::uint32_t kTextInUse = 22;
inline constexpr std::uint32_t kTextHasContacts = 48;

struct SupplierRow {
    std::string DelivName;
    std::string Address;
    std::string VisitAddress;
    std::string City;
    std::string Zipcode;
    std::string Country;
    std::string Phonenumber;
    std::string Fax;
    std::string Cellphonenumber;
    std::string WWWAddress;
    std::string OrganisationNumber;
    std::string Email;
    std::string Short_DelivName;
    std::string Description;
};

extern SupplierRow supplier;

int supplierRegistryMain();
void supplierRegistryDispatch();

void loadSupplier();
RegisterChange saveSupplier();
RegisterChange removeSupplier();
ExportResult writeSupplierExport();
void printSupplierSearchRows(PageOutput& out);

TagTable supplierRegistryTags();
