// QZ_SupplierRegistry: loading, saving and deleting a supplier, and its spreadsheet file.
#include "suppliers.h"

#include <array>

SupplierRow supplier;

namespace {

constexpr Column<SupplierRow> kSupplierColumns[] = {
    {&SupplierRow::DelivName, kDelivNameWidth},
    {&SupplierRow::Address, kSupplierAddressWidth},
    {&SupplierRow::VisitAddress, kSupplierAddressWidth},
    {&SupplierRow::City, kSupplierCityWidth},
    {&SupplierRow::Zipcode, kSupplierZipcodeWidth},
    {&SupplierRow::Country, kSupplierCountryWidth},
    {&SupplierRow::Phonenumber, kSupplierPhoneWidth},
    {&SupplierRow::Fax, kSupplierPhoneWidth},
    {&SupplierRow::Cellphonenumber, kSupplierPhoneWidth},
    {&SupplierRow::WWWAddress, kSupplierWWWAddressWidth},
    {&SupplierRow::OrganisationNumber, kOrganisationNumberWidth},
    {&SupplierRow::Email, kSupplierEmailWidth},
    {&SupplierRow::Short_DelivName, kShortDelivNameWidth},
    {&SupplierRow::Description, kDescriptionWidth},
};

} // namespace

void loadSupplier()
{
    supplier = SupplierRow{};
    SqlBuilder sql;
    sql << "SELECT  DelivName, Address, VisitAddress, City, Zipcode, Country, Phonenumber, Fax, Cellphonenumber,"
           " WWWAddress, OrganisationNumber, Email, Short_DelivName, Description FROM QZ_Deliverers WHERE DelivID = "
        << num(registerOwnerID);
    if (readRow(sql, kSupplierColumns, supplier) == -1) stdoutPage().write("ERROR to select Deliverer information.");
}

// The name comes in the field Company, which keeps 75 characters.
RegisterChange saveSupplier()
{
    SupplierRow p;
    p.DelivName = formText("Company", kPostedDelivNameWidth);
    p.Address = formText("Address", kSupplierAddressWidth);
    p.VisitAddress = formText("VisitAddress", kSupplierAddressWidth);
    p.City = formText("City", kSupplierCityWidth);
    p.Zipcode = formText("Zipcode", kSupplierZipcodeWidth);
    p.Country = formText("Country", kSupplierCountryWidth);
    p.Phonenumber = formText("Phonenumber", kSupplierPhoneWidth);
    p.Fax = formText("Fax", kSupplierPhoneWidth);
    p.Cellphonenumber = formText("Cellphonenumber", kSupplierPhoneWidth);
    p.WWWAddress = formText("WWWAddress", kSupplierWWWAddressWidth);
    p.OrganisationNumber = formText("OrganisationNumber", kOrganisationNumberWidth);
    p.Email = formText("Email", kSupplierEmailWidth);
    p.Short_DelivName = formText("Short_DelivName", kShortDelivNameWidth);
    p.Description = formText("Description", kDescriptionWidth);
    return saveRegisterOwner([&](int id) {
        SqlBuilder sql;
        sql << "UPDATE QZ_Deliverers SET DelivName = " << text(p.DelivName) << ", Address = " << text(p.Address)
            << ", VisitAddress = " << text(p.VisitAddress) << ", City = " << text(p.City) << ", Zipcode = "
            << text(p.Zipcode) << ", Country = " << text(p.Country) << ", Phonenumber = " << text(p.Phonenumber)
            << ", Fax = " << text(p.Fax) << ", Cellphonenumber = " << text(p.Cellphonenumber)
            << ", WWWAddress = " << text(p.WWWAddress) << ", OrganisationNumber = " << text(p.OrganisationNumber)
            << ", Email = " << text(p.Email) << ", Short_DelivName = " << text(p.Short_DelivName)
            << ", Description = " << text(p.Description) << " WHERE DelivID = " << num(id);
        return sql;
    });
}

// A supplier that an article or a material row names stays, and so does one with contacts.
RegisterChange removeSupplier()
{
    std::array<DeleteGuard, 3> guards{{
        {SqlBuilder("SELECT COUNT(*) FROM QZ_ArticlesAndServices WHERE DelivID = "), kTextInUse},
        {SqlBuilder("SELECT COUNT(*) FROM TIME_Extra WHERE DelivID = "), kTextInUse},
        {SqlBuilder("SELECT COUNT(*) FROM QZ_Deliverer_Contacts WHERE DelivID = "), kTextHasContacts},
    }};
    for (DeleteGuard& g : guards) g.count << num(registerOwnerID);
    return removeRegisterOwner(guards);
}

ExportResult writeSupplierExport()
{
    static constexpr std::size_t kOwnerWidths[] = {
        kDelivNameWidth,       kOrganisationNumberWidth, kShortDelivNameWidth, kSupplierAddressWidth,
        kSupplierAddressWidth, kSupplierZipcodeWidth,    kSupplierCityWidth,   kSupplierCountryWidth,
        kSupplierPhoneWidth,   kSupplierPhoneWidth,      kSupplierWWWAddressWidth, kSupplierEmailWidth,
        kDescriptionWidth};
    static constexpr std::uint32_t kHeaderTexts[] = {29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 49, 50, 51, 52};
    return writeRegisterExport(RegisterExport{
        SqlBuilder("o.DelivName, o.OrganisationNumber, o.Short_DelivName, o.Address, o.VisitAddress, o.Zipcode, o.City,"
                   " o.Country, o.Phonenumber, o.Fax, o.WWWAddress, o.Email, o.Description"),
        kOwnerWidths, kHeaderTexts, 53, 64});
}
