// QZ_ProjectContacts: the checkbox rows and the save that replaces the project's contacts.
#include "contacts.h"

#include <optional>
#include <set>
#include <vector>

namespace {

inline constexpr std::size_t kContactNameWidth = 51;

// The ids of the customer's contacts; nothing when they cannot be read (logged).
std::optional<std::set<int>> customerContactIds()
{
    SqlBuilder sql;
    sql << "SELECT ContactID FROM QZ_Customer_Contacts WHERE CustomerID = " << num(contactsCustomerID);
    struct Id {
        int id = 0;
    };
    static constexpr Column<Id> kColumns[] = {{&Id::id}};
    std::vector<Id> rows;
    if (!readRowsInto(rows, sql, kColumns)) return std::nullopt;
    std::set<int> ids;
    for (const Id& row : rows) ids.insert(row.id);
    return ids;
}

} // namespace

// Every contact of the customer once, the linked ones checked, by last and first name.
void printContactPerson(PageOutput& out)
{
    SqlBuilder sql;
    sql << " SELECT  ContactID ,LName ,FName, 0 FROM QZ_Customer_Contacts WHERE CustomerID = " << num(contactsCustomerID)
        << " UNION SELECT a.ContactID, b.LName, b.FName, a.ProjectID FROM QZ_ProjectContacts a, QZ_Customer_Contacts b"
           " WHERE a.CustomerID = b.CustomerID AND a.ContactID = b.ContactID AND a.CustomerID = "
        << num(contactsCustomerID) << " AND a.ProjectID = " << num(contactsProjectID) << " ORDER BY 2, 3, 1, 4 DESC";
    struct Contact {
        int id = 0;
        std::string last;
        std::string first;
        int project = 0;
    };
    static constexpr Column<Contact> kColumns[] = {
        {&Contact::id}, {&Contact::last, kContactNameWidth}, {&Contact::first, kContactNameWidth}, {&Contact::project}};
    std::vector<Contact> contacts;
    const bool read = readRowsInto(contacts, sql, kColumns);
    int printed = -1;
    for (const Contact& c : contacts) {
        // The linked row of a contact comes first; its unlinked twin is skipped.
        if (c.id == printed) continue;
        printFormat(out,
                    "<tr>\n<td>\n<input type=\"checkbox\" name=\"CustomerContact\" value=\"%d\" %s> </td>\n<td>\n%s, "
                    "%s</td>\n</tr>\n",
                    c.id, c.project != 0 ? "checked" : "", escapeHtmlText(c.last).c_str(), escapeHtmlText(c.first).c_str());
        printed = c.id;
    }
    if (!read)
        out.write("ERROR When selecting customer contact in function printContactPerson, please contact administrator.");
}

// The delete and the inserts stand or fall together: a failure keeps the old contacts. Only
// contacts of the project's own customer are stored, each once; the page lists each of them
// once, so a post counts only that many values.
void saveContactPerson()
{
    const std::optional<std::set<int>> known = customerContactIds();
    if (!known) {
        pageMessage = getWord(kTextFailed);
        return;
    }
    std::vector<std::string> posted;
    getFormStrings("CustomerContact", posted);
    if (posted.size() > known->size()) posted.resize(known->size());
    std::set<int> contacts;
    for (const std::string& value : posted) {
        const std::optional<int> id = parseIdEntry(value);
        if (id && known->count(*id)) contacts.insert(*id);
    }

    DbTransaction tx;
    if (!tx.started()) {
        logSqlError(std::string("BEGIN TRANSACTION"));
        pageMessage = getWord(kTextFailed);
        return;
    }
    SqlBuilder remove;
    remove << "DELETE FROM QZ_ProjectContacts WHERE ProjectID = " << num(contactsProjectID) << " ";
    if (runChange(remove) == -1) {
        stdoutPage().write("Error when deleting in function saveContactPerson.");
        pageMessage = getWord(kTextFailed);
        return;
    }
    for (const int contact : contacts) {
        SqlBuilder sql;
        sql << "INSERT INTO QZ_ProjectContacts  ( ProjectID, CustomerID, ContactID ) SELECT p.ProjectID, p.CustomerID,"
               " c.ContactID FROM QZ_Project p, QZ_Customer_Contacts c WHERE p.ProjectID = "
            << num(contactsProjectID) << " AND c.CustomerID = p.CustomerID AND c.ContactID = " << num(contact);
        if (runChange(sql) == -1) {
            stdoutPage().write("Error when inserting in function saveContactPerson.");
            pageMessage = getWord(kTextFailed);
            return;
        }
    }
    pageMessage = getWord(commitTransaction(tx) ? kSavedText : kTextFailed);
}
