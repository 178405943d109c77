// QZ_StaffRegistry: the active users as a spreadsheet file in the session's download folder.
// The file holds personal code numbers, so it is never written where another session finds it.
#include "registry.h"

#include <vector>

namespace {

bool pathFailed = false;

// Header texts: 36 to 44 and 46 for everybody, 35 (user name) and 45 (role) for
// administrators, who alone see those columns.
bool isHeaderText(std::uint32_t id, bool admin)
{
    if ((id >= 36 && id <= 44) || id == 46) return true;
    return admin && (id == 35 || id == 45);
}

struct SheetRow {
    std::string UserName;
    std::string FName;
    std::string LName;
    std::string Address;
    std::string Zipcode;
    std::string City;
    std::string Phonenumber;
    std::string Cellphonenumber;
    std::string Fax;
    std::string Email;
    std::string Role;
    std::string Personal_Code_Number;
};

} // namespace

bool spreadsheetPathFailed() { return pathFailed; }

void writeUserSpreadsheet()
{
    const bool admin = mayAdminister();
    const std::string fileName = currentUser.UserName + ".xls";
    const std::optional<DownloadFolder> folder =
        isPlainFileName(currentUser.UserName) ? sessionDownloadFolder() : std::nullopt;
    if (!folder) {
        pathFailed = true;
        return;
    }
    DownloadFile file(*folder, fileName);
    if (!file.isOpen()) {
        pathFailed = true;
        return;
    }
    for (const WordEntry& w : words)
        if (isHeaderText(w.ID, admin)) {
            file.write(spreadsheetField(w.text));
            file.put('\t');
        }
    file.write("\n\n");

    SqlBuilder sql;
    sql << "SELECT a.UserName, a.User_FName, a.User_LName, a.Address, a.Zipcode, a.City, a.Phonenumber,"
           " a.Cellphonenumber, a.Fax, a.Email, r."
        << userLanguageIdent()
        << ", a.Personal_Code_Number FROM vw_VOR_QZ_Users a, QZ_User_Roles r WHERE a.User_Role = r.User_Role"
           " AND a.Active_Status > 0 ORDER BY a.User_LName, a.User_FName";
    static constexpr Column<SheetRow> kColumns[] = {
        {&SheetRow::UserName, kUserNameWidth},      {&SheetRow::FName, kPersonNameWidth},
        {&SheetRow::LName, kPersonNameWidth},       {&SheetRow::Address, kAddressWidth},
        {&SheetRow::Zipcode, kZipcodeWidth},        {&SheetRow::City, kCityWidth},
        {&SheetRow::Phonenumber, kPhoneWidth},      {&SheetRow::Cellphonenumber, kPhoneWidth},
        {&SheetRow::Fax, kPhoneWidth},              {&SheetRow::Email, kEmailWidth},
        {&SheetRow::Role, kRoleNameWidth},          {&SheetRow::Personal_Code_Number, kPersonalCodeWidth},
    };
    std::vector<SheetRow> rows;
    if (!readRowsInto(rows, sql, kColumns)) {
        stdoutPage().write("ERROR to select Users");
        return;  // the unfinished file is discarded; an earlier one stays
    }
    for (const SheetRow& r : rows) {
        if (admin) writeTextCell(file, r.UserName);
        for (const std::string* value : {&r.FName, &r.LName, &r.Address, &r.Zipcode, &r.City, &r.Phonenumber,
                                         &r.Cellphonenumber, &r.Fax, &r.Email})
            writeTextCell(file, *value);
        if (admin) writeTextCell(file, r.Role);
        writeTextCell(file, r.Personal_Code_Number);
        file.write("\n");
    }
    if (file.commit()) excelLink = folder->link(currentUser.UserName);
    else pathFailed = true;
}
