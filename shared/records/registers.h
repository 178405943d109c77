#pragma once
// What the customer and the supplier register share: a register row (its owner) with contact
// persons, the key row taken under the table's key, delete guards, the contact pages' tags
// and the spreadsheet file of all rows with their contacts. Each register names its tables
// once in a ContactRegister; its program points `shownRegister` at it before it dispatches.
#include "request/pageout.h"
#include "sqlbuilder.h"
#include "request/template.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// Contact columns (the end of text included).
inline constexpr std::size_t kRegisterContactNameWidth = 51;  // FName, LName, Title
inline constexpr std::size_t kRegisterContactAddressWidth = 101;
inline constexpr std::size_t kRegisterContactZipcodeWidth = 21;
inline constexpr std::size_t kRegisterContactCityWidth = 51;
inline constexpr std::size_t kRegisterContactCountryWidth = 51;
inline constexpr std::size_t kRegisterContactExportCountryWidth = 26;  // the spreadsheet keeps 25
inline constexpr std::size_t kRegisterContactPhoneWidth = 26;          // phone, fax and cellphone
inline constexpr std::size_t kRegisterContactEmailWidth = 81;

// Texts every register page uses.
inline constexpr std::uint32_t kRegisterAddContactText = 14;
inline constexpr std::uint32_t kRegisterNewText = 15;
inline constexpr std::uint32_t kRegisterRefusedText = 40012;  // shared
inline constexpr std::uint32_t kRegisterDeleteText = 40004;   // shared

struct ContactRegister {
    std::string_view program;       // the contact links' program
    std::string_view ownerTable;
    std::string_view keyColumn;     // the owner's key column, also its request field
    std::string_view contactTable;
    bool projectLinks;              // contacts that projects name (QZ_ProjectContacts) go with them
    std::uint32_t deleteContactText;
    const char* ownerReadError;     // loading the owner's name failed
    const char* contactReadError;   // loading one contact failed
    const char* linksReadError;     // listing the contacts failed
    const char* exportReadError;    // reading the spreadsheet's rows failed
};

inline constexpr ContactRegister kCustomerRegister{
    "QZ_ClientRegistry", "QZ_Customers", "CustomerID", "QZ_Customer_Contacts", true, 61,
    "ERROR to select Customer information.", "ERROR to select Customer information 02.",
    "ERROR to select Customer information 03.", "ERROR to select Customer information 02."};
inline constexpr ContactRegister kSupplierRegister{
    "QZ_SupplierRegistry", "QZ_Deliverers", "DelivID", "QZ_Deliverer_Contacts", false, 65,
    "ERROR to select Deliverername", "ERROR to select Delivere contacts",
    "ERROR to select Deliverer information 03.", "ERROR to select Deliverer information 02."};

struct RegisterContact {
    std::string FName;
    std::string LName;
    std::string Title;
    std::string Address;
    std::string Zipcode;
    std::string City;
    std::string Country;
    std::string Phonenumber;
    std::string Fax;
    std::string Cellphonenumber;
    std::string Email;
};

// The page state of a register program.
extern const ContactRegister* shownRegister;
extern int registerOwnerID;    // the request's key field (default 0)
extern int registerContactID;  // the request's ContactID (default 0)
extern std::string registerOwnerName;  // the owner's name on the contact pages
extern RegisterContact shownContact;
extern std::string registerMessage;  // the page's ErrorMsg
extern std::string registerExportLink;  // the written file's address without ".xls"

// Reads the key field and ContactID of the request.
void readRegisterIds(const ContactRegister& reg);

// How a change went; Refused and Failed set registerMessage.
enum class RegisterChange { Done, Refused, Failed };

// An owner of id 0 is created: its key row (the largest key plus one, retried on a clash)
// and `update` run in one transaction, so no half-made row stays, and registerOwnerID
// becomes the new id (0 again on failure). An existing owner's row is only updated; one
// that is no longer there is refused.
RegisterChange saveRegisterOwner(const std::function<SqlBuilder(int)>& update);

// A count that refuses a delete with its text while above 0.
struct DeleteGuard {
    SqlBuilder count;
    std::uint32_t refusalText;
};
// The guards in order: the first count above 0 refuses with its text, and so does a count
// that fails (with the refused text); then the owner's row is deleted. Only an owner above 0.
RegisterChange removeRegisterOwner(std::span<const DeleteGuard> guards);

// The contact form's fields, each cut to its column.
RegisterContact postedRegisterContact();
// Only for an existing owner above 0: a new contact (ContactID 0) takes the owner's largest
// ContactID plus one, its key row and values in one transaction.
RegisterChange saveRegisterContact(const RegisterContact& contact);
// The contact and, for customers, its project links, in one transaction.
RegisterChange removeRegisterContact();
// The owner's name and, for a ContactID other than 0, the contact into shownContact; a
// failure prints the register's error text.
void loadRegisterContact(std::string_view nameColumn, std::size_t nameWidth, PageOutput& out = stdoutPage());

// The tag rows of the contact pages and what both registers' pages share: ContactID,
// ContactPersons, ExcelLink, randomValue, Header, DeleteContact, AddContactButton, the C_
// contact fields. `ownTags` come first.
// A register's search list: the rows of `sql` (key, name, phone, fax, web address, in that
// order), each expanded from the row template with the key and the name under the register's
// own tag names; a failed query prints `failureText` after the rows it read.
struct RegisterSearch {
    std::string_view keyTag;
    std::string_view nameTag;
    std::size_t nameWidth;
    std::size_t phoneWidth;
    std::size_t webWidth;
    std::string_view rowTemplate;
    std::string_view failureText;
    int columns;  // of the list, for the row that says nothing was found
};
void printRegisterSearchRows(const SqlBuilder& sql, const RegisterSearch& search, PageOutput& out);

TagTable registerTags(TagTable ownTags);
// The ErrorMsg tag: the access text of a refused request, else registerMessage.
void printRegisterMessage(PageOutput& out, std::string_view argument);

// The spreadsheet file of every owner above 0 with its contacts, "<user>.xls" in the
// session's download folder: a header line of the texts `headerTexts` (in text-ID order,
// as loaded), an empty line, then per owner its key and the texts of `ownerColumns` (read
// with `ownerWidths`), and for an owner with contacts a contact header (a TAB and the texts
// contactHeaderFirst to contactHeaderLast) and one line per contact.
struct RegisterExport {
    SqlBuilder ownerColumns;  // "o.Company, o.Address, ..." over the owner table as o
    std::span<const std::size_t> ownerWidths;
    std::span<const std::uint32_t> headerTexts;
    std::uint32_t contactHeaderFirst;
    std::uint32_t contactHeaderLast;
};
enum class ExportResult { Written, NoFile, ReadFailed };
// NoFile: no folder or file could be opened (or the user name is no plain file name).
// ReadFailed: the rows could not be read; the register's error text is printed and an
// earlier file is kept. Written: registerExportLink names the file.
ExportResult writeRegisterExport(const RegisterExport& spec, PageOutput& out = stdoutPage());

// ---- The register programs' dispatch ------------------------------------------------------

// What a register program does its own way, and its pages. Changes are an administrator's;
// everybody else gets the plain pages of a row and a contact, also when a change of theirs
// is refused (nothing changes, the refused text says so).
struct RegisterProgram {
    std::string_view ownerAdminPage, ownerPlainPage;
    std::string_view contactAdminPage, contactPlainPage;
    std::string_view ownerNameColumn;  // the owner's name on the contact pages
    std::size_t ownerNameWidth;
    void (*loadOwner)();
    RegisterChange (*saveOwner)();
    RegisterChange (*removeOwner)();
    ExportResult (*writeExport)();
};

// Sets the register and the program's parts, and reads the request's ids.
void useRegisterProgram(const ContactRegister& reg, const RegisterProgram& program);

// The actions of the route tables.
void saveOwnerAction();
void removeOwnerAction();
void saveContactAction();
void removeContactAction();
// Reading the register is everybody's; the file is written only for a post of our pages.
void exportAction();

// The page loads of the route tables: the owner's or the contact's page by role; after a
// delete the template given (the search) or the page of what is still there; after an
// export the template given, or "ERROR to find excelpath" alone when no file was written.
std::string ownerPage(std::string_view templateName);
std::string contactPage(std::string_view templateName);
std::string deletedOwnerPage(std::string_view templateName);
std::string deletedContactPage(std::string_view templateName);
std::string exportPage(std::string_view templateName);
