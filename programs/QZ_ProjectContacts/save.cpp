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
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return std::nullopt;
    }
    std::set<int> ids;
    int id = 0;
    st.bindCol(1, id);
    int rc = 0;
    while ((rc = st.fetch()) == 0) ids.insert(id);
    if (rc == -1) {
        logSqlError(st);
        return std::nullopt;
    }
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
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        out.write("ERROR When selecting customer contact in function printContactPerson, please contact administrator.");
        return;
    }
    int id = 0, project = 0;
    std::string last, first;
    st.bindCol(1, id);
    st.bindCol(2, last, kContactNameWidth);
    st.bindCol(3, first, kContactNameWidth);
    st.bindCol(4, project);
    int printed = -1;
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        // The linked row of a contact comes first; its unlinked twin is skipped.
        if (id != printed) {
            printFormat(out,
                        "<tr>\n<td>\n<input type=\"checkbox\" name=\"CustomerContact\" value=\"%d\" %s> </td>\n<td>\n%s, "
                        "%s</td>\n</tr>\n",
                        id, project != 0 ? "checked" : "", escapeHtmlText(last).c_str(), escapeHtmlText(first).c_str());
            printed = id;
        }
        id = project = 0;
        last.clear();
        first.clear();
    }
    if (rc == -1) {
        logSqlError(st);
        out.write("ERROR When selecting customer contact in function printContactPerson, please contact administrator.");
    }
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
    {
        SqlBuilder sql;
        sql << "DELETE FROM QZ_ProjectContacts WHERE ProjectID = " << num(contactsProjectID) << " ";
        DbStatement st(sql);
        if (st.execute() == -1) {
            logSqlError(st);
            stdoutPage().write("Error when deleting in function saveContactPerson.");
            pageMessage = getWord(kTextFailed);
            return;
        }
    }
    for (const int contact : contacts) {
        SqlBuilder sql;
        sql << "INSERT INTO QZ_ProjectContacts  ( ProjectID, CustomerID, ContactID ) SELECT p.ProjectID, p.CustomerID,"
               " c.ContactID FROM QZ_Project p, QZ_Customer_Contacts c WHERE p.ProjectID = "
            << num(contactsProjectID) << " AND c.CustomerID = p.CustomerID AND c.ContactID = " << num(contact);
        DbStatement st(sql);
        if (st.execute() == -1) {
            logSqlError(st);
            stdoutPage().write("Error when inserting in function saveContactPerson.");
            pageMessage = getWord(kTextFailed);
            return;
        }
    }
    if (tx.commit() != 0) pageMessage = getWord(kTextFailed);
}
