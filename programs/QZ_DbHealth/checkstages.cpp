// QZ_DbHealth: stages 6 to 12 of the check pass, on the registers around the time rows:
// contacts, customers, suppliers, activities, default weeks, calendars and holidays,
// invoice heads, recently used projects, planned time, time types and report owners. None
// of them stops the pass.
#include "checkpass.h"

namespace checkpass {

namespace {

struct ContactRow {
    int OwnerID = 0;
    int ContactID = 0;
    std::string FName, LName, Email;
};
constexpr Column<ContactRow> kContactColumns[] = {
    {&ContactRow::OwnerID}, {&ContactRow::ContactID}, {&ContactRow::FName, 51}, {&ContactRow::LName, 51},
    {&ContactRow::Email, 151},
};

// Contacts whose owner is gone: moved to another owner or deleted. Nothing is chosen at
// first, so that no contact is deleted by a post that did not mean it.
void printContactForm(std::string_view action, std::uint32_t caption, const std::vector<ContactRow>& contacts,
                      std::string_view ownerField, std::string_view newField,
                      const std::function<void(PageOutput&)>& options)
{
    if (contacts.empty()) return;
    const std::string head = formatString("<option value=\"\" selected>%s</option>\n<option value=\"-1\">%s</option>\n",
                                          html(getWord(kTextChoose)).c_str(), html(getWord(kTextDelete)).c_str());
    std::vector<RowText> rows;
    for (const ContactRow& c : contacts)
        rows.push_back([&c, &head, ownerField, newField](int cls) {
            return formatString("<tr class=\"listLine%d\"><td>%s, %s</td><td>%s&nbsp;</td><td align=\"right\"><input "
                                "type=\"hidden\" name=\"ContactID\" value=\"%d\">\n<input type=\"hidden\" name=\"%s\" "
                                "value=\"%d\">\n<select name=\"%s\">\n",
                                cls, html(c.LName).c_str(), html(c.FName).c_str(), html(c.Email).c_str(), c.ContactID,
                                std::string(ownerField).c_str(), c.OwnerID, std::string(newField).c_str()) +
                   head;
        });
    const std::string list = optionText(options);
    printFixForm(action, caption, rows, [&](std::size_t) { return list; });
}

void contactForm(std::string_view action, std::uint32_t caption, const SqlBuilder& sql, std::string_view ownerField,
                 std::string_view newField, const std::function<void(PageOutput&)>& options)
{
    then([contacts = queueRead(sql, kContactColumns), action, caption, ownerField, newField, options] {
        printContactForm(action, caption, *contacts, ownerField, newField, options);
        return true;
    });
}

struct CustomerRow {
    int CustomerID = 0;
    std::string Company;
};
constexpr Column<CustomerRow> kCustomerColumns[] = {{&CustomerRow::CustomerID},
                                                    {&CustomerRow::Company, kDescriptionWidth}};

void checkCustomers()
{
    queueProgress(19);
    contactForm("updateCustomerContacts", 20,
                SqlBuilder("SELECT CustomerID, ContactID, FName, LName, Email FROM QZ_Customer_Contacts WHERE CustomerID "
                           "NOT IN( SELECT CustomerID FROM QZ_Customers ) ORDER BY CustomerID, ContactID"),
                "OldCustomerID", "NewCustomerID", [](PageOutput& out) { printCustomerOptions(0, kOptionCut, out); });
    queueProgress(23);
    // The country group form reads neither column: one statement for their NULLs.
    zeroNulls("QZ_Customers", {"CostPerHour", "PricePerHour"});
    then([found = queueRead(SqlBuilder("SELECT CustomerID, Company FROM QZ_Customers WHERE CountryGroup IS NULL OR "
                                       "CountryGroup NOT IN( SELECT CountryGroup FROM QZ_CountryGroup ) ORDER BY CustomerID"),
                            kCustomerColumns)] {
        const std::vector<CustomerRow>& customers = *found;
        if (customers.empty()) return true;
        std::vector<RowText> rows;
        for (const CustomerRow& c : customers)
            rows.push_back([&c](int cls) {
                return formatString("<tr class=\"listLine%d\"><td>%s</td><td>&nbsp;</td><td align=\"right\"><input "
                                    "type=\"hidden\" name=\"CustomerID\" value=\"%d\">\n<select name=\"CountryGroup\">\n",
                                    cls, html(c.Company).c_str(), c.CustomerID);
            });
        const std::string list = optionText([](PageOutput& out) { printCountryGroupOptions(0, 0, out); });
        printFixForm("updateCustomerCountryGroups", 24, rows, [&](std::size_t) { return list; });
        return true;
    });
    // A link stays only while its project exists, its customer is that project's customer,
    // and its contact is a contact of that customer.
    removeRows(SqlBuilder("DELETE FROM QZ_ProjectContacts WHERE NOT EXISTS( SELECT 1 FROM QZ_Project p WHERE p.ProjectID = "
                      "QZ_ProjectContacts.ProjectID AND p.CustomerID = QZ_ProjectContacts.CustomerID ) OR NOT EXISTS( "
                      "SELECT 1 FROM QZ_Customer_Contacts c WHERE c.CustomerID = QZ_ProjectContacts.CustomerID AND "
                      "c.ContactID = QZ_ProjectContacts.ContactID )"));
}

void checkSupplierContacts()
{
    queueProgress(26);
    contactForm("updateDelivererContacts", 27,
                SqlBuilder("SELECT DelivID, ContactID, FName, LName, Email FROM QZ_Deliverer_Contacts WHERE DelivID NOT "
                           "IN( SELECT DelivID FROM QZ_Deliverers ) ORDER BY DelivID, ContactID"),
                "OldDelivID", "NewDelivID", [](PageOutput& out) { printDelivererOptions(0, kOptionCut, out); });
}

void checkActivities()
{
    queueProgress(49);
    zeroNulls("TIME_Activity", {"CostPerHour", "PricePerHour"});
    SqlBuilder owner;
    owner << "UPDATE TIME_Activity SET CreatedBy = " << text(currentUser.UserName)
          << " WHERE CreatedBy IS NULL OR CreatedBy NOT IN( SELECT UserName FROM QZ_Users )";
    repair(owner);
}

struct GroupRow {
    std::string UserName;
    int RowGroup = 0;
    int UserGroup = 0;
};
constexpr Column<GroupRow> kGroupColumns[] = {
    {&GroupRow::UserName, kUserNameWidth}, {&GroupRow::RowGroup}, {&GroupRow::UserGroup}};

constexpr UnmatchedKey kCalendarUserKey{"QZ_UserCalendar", "UserName", "QZ_Users", "UserName"};
constexpr UnmatchedKey kPlanUserKey{"QZ_PlannedTime", "UserName", "QZ_Users", "UserName"};

// False when a regrouping failed: the pass then ends at once. The batch runs up to the
// regrouping, which waits for its read.
bool checkCalendars()
{
    queueProgress(25);
    removeRows(SqlBuilder("DELETE FROM QZ_DefaultTimes WHERE UserName IS NULL OR ( UserName <> 'X' AND UserName NOT IN( "
                      "SELECT UserName FROM QZ_Users ) )"));
    // A user's default week always carries the user's own group.
    then([regroup = queueRead(SqlBuilder("SELECT DISTINCT a.UserName, a.UserGroupID, b.UserGroupID FROM QZ_DefaultTimes "
                                         "a, QZ_Users b WHERE a.UserName = b.UserName AND a.UserGroupID <> b.UserGroupID"),
                              kGroupColumns)] {
        for (const GroupRow& g : *regroup) {
            SqlBuilder sql;
            sql << "UPDATE QZ_DefaultTimes SET UserGroupID = " << num(g.UserGroup) << " WHERE UserName = "
                << text(g.UserName) << " AND UserGroupID = " << num(g.RowGroup);
            if (runChange(sql) == -1) return false;
        }
        return true;
    });
    if (!runBatch()) return false;
    // Days without time and days of a user who is gone. On PostgreSQL they go in two statements,
    // neither of which reads every day: the days without time are found through an index that
    // holds only them (qz_usercalendar_no_time), and a day of a user who is gone is looked for
    // only when a user is gone (the user's names cost more to compare than the day's time).
    if (onPostgreSql()) {
        removeRows(SqlBuilder("DELETE FROM QZ_UserCalendar WHERE WorkingTime IS NULL OR WorkingTime = 0"));
        SqlBuilder gone("DELETE FROM QZ_UserCalendar WHERE ");
        gone << unmatchedKeyTest(kCalendarUserKey) << " AND UserName NOT IN( SELECT UserName FROM QZ_Users )";
        removeRows(gone);
    } else {
        removeRows(SqlBuilder("DELETE FROM QZ_UserCalendar WHERE WorkingTime IS NULL OR WorkingTime = 0 OR ( UserName NOT "
                              "IN( SELECT UserName FROM QZ_Users ) )"));
    }
    // A holiday of "X" belongs to a group, of group -1 to the whole company.
    removeRows(SqlBuilder("DELETE FROM QZ_UserHolidays WHERE ( UserName <> 'X' AND UserName NOT IN( SELECT UserName FROM "
                      "QZ_Users ) ) OR ( UserGroupID <> -1 AND UserGroupID NOT IN( SELECT UserGroupID FROM QZ_UserGroups "
                      ") )"));
    return true;
}

struct InvoiceRow {
    int Number = 0;
    std::string Prefix;
    std::tm RegDate{};
};
constexpr Column<InvoiceRow> kInvoiceColumns[] = {{&InvoiceRow::Number}, {&InvoiceRow::Prefix, 16}, {&InvoiceRow::RegDate}};

constexpr std::string_view kHeadTables[] = {"QZ_Invoice_Header", "QZ_InvoiceBase_Header"};
constexpr std::string_view kHeadKeys[] = {"InvoiceNumber", "InvoiceBaseNumber"};

void checkHeads(std::string_view table, std::string_view key, std::string_view action)
{
    const SqlPiece t = ident(table, kHeadTables);
    // The value repairs of a head read only the columns they set, and its customer form and
    // NULL repair none of these: one statement for them all, before the form.
    std::vector<ColumnRepair> repairs;
    repairs.push_back({"PriceType", SqlBuilder("0"),
                       SqlBuilder("PriceType IS NULL OR PriceType NOT IN( SELECT PriceType FROM QZ_PriceType )")});
    repairs.push_back({"CountryGroup", SqlBuilder("0"),
                       SqlBuilder("CountryGroup IS NULL OR CountryGroup NOT IN( SELECT CountryGroup FROM QZ_CountryGroup )")});
    repairs.push_back({"CreatedBy", SqlBuilder() << text(currentUser.UserName),
                       SqlBuilder("CreatedBy IS NULL OR CreatedBy NOT IN( SELECT UserName FROM QZ_Users )")});
    repairs.push_back({"LanguageID", SqlBuilder() << text(userLanguageColumn()),
                       SqlBuilder("LanguageID IS NULL OR LanguageID NOT IN( SELECT LanguageID FROM VOR_Languages )")});
    repairs.push_back({"ListFormat", SqlBuilder("63"), SqlBuilder("ListFormat IS NULL")});
    repairs.push_back({"ProjectID", SqlBuilder("0"),
                       SqlBuilder("ProjectID IS NULL OR ProjectID NOT IN( SELECT ProjectID FROM QZ_Project )")});
    repairColumns(table, repairs);

    SqlBuilder sql;
    sql << "SELECT " << ident(key, kHeadKeys) << ", NumberPrefix, RegDate FROM " << t
        << " WHERE CustomerID IS NULL OR CustomerID NOT IN( SELECT CustomerID FROM QZ_Customers ) ORDER BY "
        << ident(key, kHeadKeys);
    then([found = queueRead(sql, kInvoiceColumns), key, action] {
        const std::vector<InvoiceRow>& heads = *found;
        if (heads.empty()) return true;
        std::vector<RowText> rows;
        for (const InvoiceRow& h : heads)
            rows.push_back([&h, key](int cls) {
                const std::string k(key);
                return formatString("<tr class=\"listLine%d\"><td>%s %d</td><td>%s&nbsp;</td><td align=\"right\"><input "
                                    "type=\"hidden\" name=\"%s\" value=\"%d\">\n<select name=\"CustomerID\">\n",
                                    cls, html(h.Prefix).c_str(), h.Number, dateText(h.RegDate).c_str(), k.c_str(), h.Number);
            });
        const std::string list = optionText([](PageOutput& out) { printCustomerOptions(0, kOptionCut, out); });
        printFixForm(action, 31, rows, [&](std::size_t) { return list; });
        return true;
    });

    // The other repairs of a head and its customer form read none of these columns: one
    // statement for their NULLs.
    if (table == "QZ_Invoice_Header")
        zeroNulls(table, {"ExportStatus", "InvoiceStatus", "InvoiceTotal", "OverdueInterest", "PaymentTotal", "VAT",
                          "VATPercent"});
    else zeroNulls(table, {"ExportStatus", "InvoiceStatus", "InvoiceTotal", "OverdueInterest", "VAT", "VATPercent"});
}

void checkInvoices()
{
    queueProgress(30);
    checkHeads("QZ_Invoice_Header", "InvoiceNumber", "updateInvoiceCustomers");
    checkHeads("QZ_InvoiceBase_Header", "InvoiceBaseNumber", "updateInvoiceBaseCustomers");
    removeRows(SqlBuilder("DELETE FROM QZ_LastProjects WHERE UserName NOT IN( SELECT UserName FROM QZ_Users ) OR ProjectID "
                      "NOT IN( SELECT ProjectID FROM QZ_Project )"));
}

void checkPlansAndOwners()
{
    queueProgress(48);
    // As the calendar days: a user who is gone is looked for only when one is.
    SqlBuilder plans("DELETE FROM QZ_PlannedTime WHERE ProjectID NOT IN( SELECT ProjectID FROM QZ_Project ) OR ( ");
    if (onPostgreSql()) plans << unmatchedKeyTest(kPlanUserKey) << " AND ";
    plans << "UserName NOT IN( SELECT UserName FROM QZ_Users ) )";
    removeRows(plans);
    zeroNulls("QZ_TimeTypes",
              {"CostPerHour", "CostPercent", "IsDebitable", "OnSalary", "OrderBy", "PricePerHour", "PricePercent"});
    repair(SqlBuilder("UPDATE QZ_MonthSheet SET ReportOwner = 'admin' WHERE ReportOwner NOT IN( SELECT UserName FROM "
                      "QZ_Users )"));
    repair(SqlBuilder("UPDATE QZ_Report_TimeUse SET ReportOwner = 'admin' WHERE ReportOwner NOT IN( SELECT UserName FROM "
                      "QZ_Users )"));
    repair(SqlBuilder("UPDATE QZ_Report_TimePlan SET ReportOwner = 'admin' WHERE ReportOwner NOT IN( SELECT UserName FROM "
                      "QZ_Users )"));
}

} // namespace

bool runRegisterStages()
{
    checkCustomers();
    checkSupplierContacts();
    checkActivities();
    if (!checkCalendars()) return false;
    queueProgress(29);
    zeroNulls("QZ_Holidays", {"IsHalfHoliday"});
    checkInvoices();
    checkPlansAndOwners();
    return runBatch();
}

} // namespace checkpass
