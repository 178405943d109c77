#include "records/registers.h"

#include "dates.h"
#include "db.h"
#include "dialect.h"
#include "money/download.h"
#include "request/escape.h"
#include "form.h"
#include "request/login.h"
#include "request/routes.h"
#include "request/sqllog.h"
#include "records/statements.h"
#include "request/words.h"
#include "money/wordtab.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <vector>

const ContactRegister* shownRegister = &kCustomerRegister;
int registerOwnerID = 0;
int registerContactID = 0;
std::string registerOwnerName;
RegisterContact shownContact;
std::string registerMessage;
std::string registerExportLink;

namespace {

// The register's own table and column names: fixed in the code, never from a request.
SqlPiece name(std::string_view fixed) { return ident(fixed, {fixed}); }

RegisterChange refused(RegisterChange result)
{
    registerMessage = getWord(kRegisterRefusedText);
    return result;
}

constexpr Column<RegisterContact> kContactColumns[] = {
    {&RegisterContact::FName, kRegisterContactNameWidth},      {&RegisterContact::LName, kRegisterContactNameWidth},
    {&RegisterContact::Title, kRegisterContactNameWidth},      {&RegisterContact::Address, kRegisterContactAddressWidth},
    {&RegisterContact::Zipcode, kRegisterContactZipcodeWidth}, {&RegisterContact::City, kRegisterContactCityWidth},
    {&RegisterContact::Country, kRegisterContactCountryWidth}, {&RegisterContact::Phonenumber, kRegisterContactPhoneWidth},
    {&RegisterContact::Fax, kRegisterContactPhoneWidth},       {&RegisterContact::Cellphonenumber, kRegisterContactPhoneWidth},
    {&RegisterContact::Email, kRegisterContactEmailWidth},
};

SqlBuilder ownerCondition()
{
    SqlBuilder sql;
    sql << " WHERE " << name(shownRegister->keyColumn) << " = " << num(registerOwnerID);
    return sql;
}

SqlBuilder contactCondition()
{
    SqlBuilder sql;
    sql << ownerCondition() << " AND ContactID = " << num(registerContactID);
    return sql;
}

bool ownerExists()
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM " << name(shownRegister->ownerTable) << ownerCondition();
    return registerOwnerID > 0 && rowExists(sql);
}

} // namespace

void readRegisterIds(const ContactRegister& reg)
{
    shownRegister = &reg;
    getFormInt(reg.keyColumn, registerOwnerID, 0);
    getFormInt("ContactID", registerContactID, 0);
}

RegisterChange saveRegisterOwner(const std::function<SqlBuilder(int)>& update)
{
    const ContactRegister& reg = *shownRegister;
    if (registerOwnerID != 0) {
        const int rc = runChange(update(registerOwnerID));
        return rc == 0 ? RegisterChange::Done : refused(rc == -1 ? RegisterChange::Failed : RegisterChange::Refused);
    }
    int created = 0;
    const int rc = inTransaction<int>(0, -1, [&] {
        SqlBuilder largest;
        largest << "SELECT MAX(" << name(reg.keyColumn) << ") FROM " << name(reg.ownerTable);
        const std::optional<int> key = insertWithNextKey(NextKey{largest, std::string(reg.ownerTable)}, [&](int k) {
            SqlBuilder sql;
            sql << "INSERT INTO " << name(reg.ownerTable) << " (" << name(reg.keyColumn) << ") VALUES (" << num(k) << ")";
            return sql;
        });
        if (!key || runChange(update(*key)) != 0) return -1;
        created = *key;
        return 0;
    });
    if (rc != 0) {
        registerOwnerID = 0;
        return refused(RegisterChange::Failed);
    }
    registerOwnerID = created;
    return RegisterChange::Done;
}

RegisterChange removeRegisterOwner(std::span<const DeleteGuard> guards)
{
    if (registerOwnerID <= 0) return refused(RegisterChange::Refused);
    for (const DeleteGuard& guard : guards) {
        const std::optional<int> count = readInt(guard.count);
        if (!count) return refused(RegisterChange::Failed);
        if (*count > 0) {
            registerMessage = getWord(guard.refusalText);
            return RegisterChange::Refused;
        }
    }
    SqlBuilder sql;
    sql << "DELETE FROM " << name(shownRegister->ownerTable) << ownerCondition();
    const int rc = runChange(sql);
    return rc == 0 ? RegisterChange::Done : refused(rc == -1 ? RegisterChange::Failed : RegisterChange::Refused);
}

RegisterContact postedRegisterContact()
{
    RegisterContact c;
    c.FName = formText("FName", kRegisterContactNameWidth);
    c.LName = formText("LName", kRegisterContactNameWidth);
    c.Title = formText("Title", kRegisterContactNameWidth);
    c.Address = formText("Address", kRegisterContactAddressWidth);
    c.Zipcode = formText("Zipcode", kRegisterContactZipcodeWidth);
    c.City = formText("City", kRegisterContactCityWidth);
    c.Country = formText("Country", kRegisterContactCountryWidth);
    c.Phonenumber = formText("Phonenumber", kRegisterContactPhoneWidth);
    c.Fax = formText("Fax", kRegisterContactPhoneWidth);
    c.Cellphonenumber = formText("Cellphonenumber", kRegisterContactPhoneWidth);
    c.Email = formText("Email", kRegisterContactEmailWidth);
    return c;
}

RegisterChange saveRegisterContact(const RegisterContact& c)
{
    const ContactRegister& reg = *shownRegister;
    if (!ownerExists()) return refused(RegisterChange::Refused);
    auto update = [&](int contactId) {
        SqlBuilder sql;
        sql << "UPDATE " << name(reg.contactTable) << " SET Address = " << text(c.Address) << ", City = " << text(c.City)
            << ", Zipcode = " << text(c.Zipcode) << ", Country = " << text(c.Country) << ", Phonenumber = "
            << text(c.Phonenumber) << ", Fax = " << text(c.Fax) << ", Cellphonenumber = " << text(c.Cellphonenumber)
            << ", FName = " << text(c.FName) << ", LName = " << text(c.LName) << ", Title = " << text(c.Title)
            << ", Email = " << text(c.Email) << ownerCondition() << " AND ContactID = " << num(contactId);
        return sql;
    };
    if (registerContactID != 0) {
        const int rc = runChange(update(registerContactID));
        return rc == 0 ? RegisterChange::Done : refused(rc == -1 ? RegisterChange::Failed : RegisterChange::Refused);
    }
    int created = 0;
    const int rc = inTransaction<int>(0, -1, [&] {
        SqlBuilder largest;
        largest << "SELECT MAX(ContactID) FROM " << name(reg.contactTable) << ownerCondition();
        const std::string scope = std::string(reg.contactTable) + "|" + std::to_string(registerOwnerID);
        const std::optional<int> key = insertWithNextKey(NextKey{largest, scope}, [&](int k) {
            SqlBuilder sql;
            sql << "INSERT INTO " << name(reg.contactTable) << " (" << name(reg.keyColumn) << ", ContactID) VALUES ("
                << num(registerOwnerID) << ", " << num(k) << ")";
            return sql;
        });
        if (!key || runChange(update(*key)) != 0) return -1;
        created = *key;
        return 0;
    });
    if (rc != 0) return refused(RegisterChange::Failed);
    registerContactID = created;
    return RegisterChange::Done;
}

RegisterChange removeRegisterContact()
{
    const ContactRegister& reg = *shownRegister;
    const int rc = inTransaction<int>(0, -1, [&] {
        if (reg.projectLinks) {
            SqlBuilder links;
            links << "DELETE FROM QZ_ProjectContacts" << contactCondition();
            if (runChange(links) == -1) return -1;
        }
        SqlBuilder sql;
        sql << "DELETE FROM " << name(reg.contactTable) << contactCondition();
        const int deleted = runChange(sql);
        return deleted == -1 ? -1 : deleted == 0 ? 0 : 1;
    });
    return rc == 0 ? RegisterChange::Done : refused(rc == -1 ? RegisterChange::Failed : RegisterChange::Refused);
}

void loadRegisterContact(std::string_view nameColumn, std::size_t nameWidth, PageOutput& out)
{
    const ContactRegister& reg = *shownRegister;
    SqlBuilder owner;
    owner << "SELECT " << name(nameColumn) << " FROM " << name(reg.ownerTable) << ownerCondition();
    DbStatement st(owner);
    registerOwnerName.clear();
    if (st.execute() == -1) {
        logSqlError(st);
        out.write(reg.ownerReadError);
    } else {
        st.bindCol(1, registerOwnerName, nameWidth);
        if (st.fetch() == -1) {
            logSqlError(st);
            out.write(reg.ownerReadError);
        }
    }
    if (registerContactID == 0) return;
    SqlBuilder sql;
    sql << "SELECT FName,LName,Title,Address,Zipcode,City,Country,Phonenumber,Fax,Cellphonenumber,Email FROM "
        << name(reg.contactTable) << contactCondition();
    if (readRow(sql, kContactColumns, shownContact) == -1) out.write(reg.contactReadError);
}

namespace {

void printText(PageOutput& out, const std::string& s) { out.write(escapeHtmlAttribute(s)); }

void tagContactID(PageOutput& out, std::string_view) { printFormat(out, "%d", registerContactID); }

void tagContactPersons(PageOutput& out, std::string_view)
{
    const ContactRegister& reg = *shownRegister;
    SqlBuilder sql;
    sql << "SELECT ContactID, FName, LName FROM " << name(reg.contactTable) << ownerCondition() << " ORDER BY ContactID";
    struct Link {
        int ContactID = 0;
        std::string FName;
        std::string LName;
    };
    static constexpr Column<Link> kColumns[] = {
        {&Link::ContactID}, {&Link::FName, kRegisterContactNameWidth}, {&Link::LName, kRegisterContactNameWidth}};
    std::vector<Link> links;
    const bool read = readRowsInto(links, sql, kColumns);
    const std::string program(reg.program), key(reg.keyColumn);
    for (const Link& l : links) {
        printFormat(out, "<a href=\"%s.exe?%s=%d&Action=AddContact&ContactID=%d&FrameSet=%s\">", program.c_str(),
                    key.c_str(), registerOwnerID, l.ContactID, frameSet.c_str());
        printFormat(out, "%s %s</a><br>", escapeHtmlText(l.FName).c_str(), escapeHtmlText(l.LName).c_str());
    }
    if (!read) out.write(reg.linksReadError);
}

void tagExcelLink(PageOutput& out, std::string_view) { out.write(escapeHtmlAttribute(registerExportLink)); }

// Ten characters that make each page's address of the spreadsheet new to the browser's cache.
void tagRandomValue(PageOutput& out, std::string_view)
{
    static constexpr std::string_view kChars = "BCDFGHJKLMNPQRSTVWXZbcdfghjklmnpqrstvwxzAOUEIYaoueiy0123456789";
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::string value;
    for (int i = 0; i < 10; ++i) value += kChars[static_cast<std::size_t>(randomInRange(0, 61))];
    out.write(value);
}

void tagHeader(PageOutput& out, std::string_view)
{
    if (registerOwnerID == 0)
        printFormat(out, "<tr><td class=\"viewHdr\" colspan=2>%s</td></tr>\n", getWord(kRegisterNewText).c_str());
}

void tagDeleteContact(PageOutput& out, std::string_view)
{
    if (registerContactID != 0)
        printFormat(out, "<input type=\"button\" value=\"%s\" onCLick=\"deletePerson(this.form)\">",
                    getWord(shownRegister->deleteContactText).c_str());
}

void tagAddContactButton(PageOutput& out, std::string_view)
{
    if (registerOwnerID > 0)
        printFormat(out, "<input type=\"button\" value=\"%s\" onClick=\"addContact(this.form)\">",
                    getWord(kRegisterAddContactText).c_str());
}

void tagOwnerName(PageOutput& out, std::string_view) { printText(out, registerOwnerName); }

template <std::string RegisterContact::*Field>
void tagContactField(PageOutput& out, std::string_view)
{
    printText(out, shownContact.*Field);
}

constexpr std::array<TagEntry, 19> kSharedRegisterTags{{
    {"ErrorMsg", printRegisterMessage},
    {"Tagg", printTaggTag},
    {"ScriptTagg", printScriptTaggTag},
    {"ContactID", tagContactID},
    {"ContactPersons", tagContactPersons},
    {"ExcelLink", tagExcelLink},
    {"randomValue", tagRandomValue},
    {"Header", tagHeader},
    {"DeleteContact", tagDeleteContact},
    {"AddContactButton", tagAddContactButton},
    {"OwnerName", tagOwnerName},
    {"C_FName", tagContactField<&RegisterContact::FName>},
    {"C_LName", tagContactField<&RegisterContact::LName>},
    {"C_Title", tagContactField<&RegisterContact::Title>},
    {"C_Address", tagContactField<&RegisterContact::Address>},
    {"C_Zipcode", tagContactField<&RegisterContact::Zipcode>},
    {"C_City", tagContactField<&RegisterContact::City>},
    {"C_Country", tagContactField<&RegisterContact::Country>},
    {"C_Phonenumber", tagContactField<&RegisterContact::Phonenumber>},
}};
constexpr std::array<TagEntry, 3> kMoreContactTags{{
    {"C_Fax", tagContactField<&RegisterContact::Fax>},
    {"C_Cellphonenumber", tagContactField<&RegisterContact::Cellphonenumber>},
    {"C_Email", tagContactField<&RegisterContact::Email>},
}};

// A contact row of the spreadsheet's statement; ContactID keeps kNoContact where the outer
// join found no contact, a value no integer column holds.
constexpr std::int64_t kNoContact = INT64_MIN;

struct ExportRow {
    int ownerId = 0;
    std::vector<std::string> owner;
    std::int64_t contactId = kNoContact;
    std::array<std::string, 11> contact;  // Title, FName, LName, Address, Zipcode, City, Country, phones, Email
};

constexpr std::array<std::size_t, 11> kExportContactWidths{
    kRegisterContactNameWidth,    kRegisterContactNameWidth,          kRegisterContactNameWidth,  kRegisterContactAddressWidth,
    kRegisterContactZipcodeWidth, kRegisterContactCityWidth,          kRegisterContactExportCountryWidth, kRegisterContactPhoneWidth,
    kRegisterContactPhoneWidth,   kRegisterContactPhoneWidth,         kRegisterContactEmailWidth};

void writeFields(PageOutput& file, const auto& fields)
{
    for (const std::string& f : fields) writeTextCell(file, f);
}

} // namespace

void printRegisterMessage(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) out.write(registerMessage);
}

TagTable registerTags(TagTable ownTags)
{
    static std::vector<TagEntry> table;
    table.assign(ownTags.begin(), ownTags.end());
    table.insert(table.end(), kSharedRegisterTags.begin(), kSharedRegisterTags.end());
    table.insert(table.end(), kMoreContactTags.begin(), kMoreContactTags.end());
    return table;
}

ExportResult writeRegisterExport(const RegisterExport& spec, PageOutput& out)
{
    const ContactRegister& reg = *shownRegister;
    const std::string user = currentUser.UserName;
    if (!isPlainFileName(user)) return ExportResult::NoFile;
    const std::optional<DownloadFolder> folder = sessionDownloadFolder();
    if (!folder) return ExportResult::NoFile;
    SpreadsheetFile file(*folder, user + ".xls");
    if (!file.isOpen()) return ExportResult::NoFile;

    for (const WordEntry& w : words)
        if (std::find(spec.headerTexts.begin(), spec.headerTexts.end(), w.ID) != spec.headerTexts.end()) {
            file.write(spreadsheetField(w.text));
            file.put('\t');
        }
    file.write("\n\n");

    SqlBuilder sql;
    sql << "SELECT o." << name(reg.keyColumn) << ", " << spec.ownerColumns
        << ", con.ContactID, con.Title, con.FName, con.LName, con.Address, con.Zipcode, con.City, con.Country,"
           " con.Phonenumber, con.Fax, con.Cellphonenumber, con.Email FROM "
        << name(reg.ownerTable) << " o";
    if (sqlDialect(dbmsName) == SqlDialect::Oracle)
        sql << ", " << name(reg.contactTable) << " con WHERE o." << name(reg.keyColumn) << " = con."
            << name(reg.keyColumn) << " (+) AND";
    else
        sql << " LEFT JOIN " << name(reg.contactTable) << " con ON o." << name(reg.keyColumn) << " = con."
            << name(reg.keyColumn) << " WHERE";
    sql << " o." << name(reg.keyColumn) << " > 0 ORDER BY o." << name(reg.keyColumn) << ", con.ContactID";

    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        out.write(reg.exportReadError);
        return ExportResult::ReadFailed;
    }
    ExportRow row;
    row.owner.resize(spec.ownerWidths.size());
    int column = 1;
    st.bindCol(column++, row.ownerId);
    for (std::size_t i = 0; i < row.owner.size(); ++i) st.bindCol(column++, row.owner[i], spec.ownerWidths[i]);
    st.bindCol(column++, row.contactId);
    for (std::size_t i = 0; i < row.contact.size(); ++i) st.bindCol(column++, row.contact[i], kExportContactWidths[i]);

    bool first = true;
    int previous = 0;
    for (;;) {
        // A NULL leaves a bound value as it was: every row starts from nothing, so an owner
        // without contacts never shows the contact of the row before.
        row.ownerId = 0;
        for (std::string& s : row.owner) s.clear();
        row.contactId = kNoContact;
        for (std::string& s : row.contact) s.clear();
        const int rc = st.fetch();
        if (rc == 100) break;
        if (rc != 0) {
            logSqlError(st);
            out.write(reg.exportReadError);
            return ExportResult::ReadFailed;
        }
        const bool hasContact = row.contactId != kNoContact;
        if (first || row.ownerId != previous) {
            printFormat(file, "%d\t", row.ownerId);
            writeFields(file, row.owner);
            file.write("\n");
            if (hasContact) {
                file.put('\t');
                for (std::uint32_t id = spec.contactHeaderFirst; id <= spec.contactHeaderLast; ++id) writeWordTab(file, id);
                file.write("\n");
            }
        }
        if (hasContact) {
            file.write("\t\t");
            writeFields(file, row.contact);
            file.write("\n");
        }
        first = false;
        previous = row.ownerId;
    }
    if (!file.commit()) return ExportResult::NoFile;
    registerExportLink = folder->link(user);
    return ExportResult::Written;
}
