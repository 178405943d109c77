// The list-data column catalogue: constant data, one array per table.
#include "records/listcatalogue.h"

#include <span>

namespace {

constexpr CatalogueColumn kBlank{" ", " ", "NULL"};

constexpr CatalogueColumn kProject[] = {
    {"Nr.", "No:", "p.ProjectID"},
    {"Namn", "Name", "p.Project_Title"},
    {"Ledare", "Leader", "p.ProjectLeader_UserName"},
    {"Start", "StartDate", "p.ProjectStart"},
    {"End", "EndDate", "p.ProjectEnd"},
    {"Status", "State", "p.State"},
    {"Typ", "Type", "p.ProjectType"},
    {"Kundnr.", "Customer No:", "p.CustomerID"},
    {"Beskrivning", "Description", "p.Description"},
    {"Beskr.spr\xE5k", "Desc.language", "p.DescLanguage"},
    {"Nr-namn", "No-name", "LTRIM(STR(p.ProjectID)+' - '+p.Project_Title)"},
    {"Planerad Tid", "Planned Time", "p.PlannedTime"},
    {"Verklig Tid", "Real Time", "p.RealTime"},
    {"Planerad-verklig tid", "Planned-real time", "p.PlannedTime-p.RealTime"},
    {"Timkostnad", "Cost per hour", "p.CostPerHour"},
    {"Kostnadstyp", "Costtype", "p.CostType"},
    {"Planerad kostnad", "Planned cost", "p.PlannedCost"},
    {"Verklig kostnad", "Real cost", "p.RealCost"},
    {"Planerad-verklig kostnad", "Planned-real cost", "p.PlannedCost-p.RealCost"},
    {"Antal betalningar", "No of payments", "p.NoOfPayments"},
    {"Timpris", "Price per hour", "p.PricePerHour"},
    {"Fast pris", "Contractprice", "p.ContractPrice"},
    {"Planerad pris", "Planned price", "p.PlannedPrice"},
    {"Verklig pris", "Real price", "p.RealPrice"},
    {"Planerad-verklig pris", "Planned-real price", "p.PlannedPrice-p.RealPrice"},
};

constexpr CatalogueColumn kType[] = {
    {"Nr.", "No:", "pt.TypeID"},
    {"Svensk namn", "Swedish name", "pt.SE"},
    {"Engelsk namn", "English name", "pt.UK"},
    {"Svensk beskrivning", "Swedish description", "pt.SE_Description"},
    {"Engelsk beskrivning", "English description", "pt.UK_Description"},
    {"Aktiv Status", "Active Status", "pt.Active_Status"},
};

constexpr CatalogueColumn kStatus[] = {
    {"Nr.", "No:", "ps.StatusID"},
    {"Svensk namn", "Swedish name", "ps.SE"},
    {"Engelsk namn", "English name", "ps.UK"},
};

constexpr CatalogueColumn kCustomer[] = {
    {"Nr.", "No:", "c.CustomerID"},
    {"Titel", "Title", "c.Title"},
    {"Firma", "Company", "c.Company"},
    {"Namn", "Name", "c.Name"},
    {"Address", "Address", "c.Address"},
    {"Bes\xF6ksAddress", "VisitAddress", "c.VisitAddress"},
    {"Stad", "City", "c.City"},
    {"Postnr.", "Zipcode", "c.Zipcode"},
    {"Land", "Country", "c.Country"},
    {"Telefon", "Phonenumber", "c.Phonenumber"},
    {"Fax", "Fax", "c.Fax"},
    {"Mobiltelefon", "Cellphonenumber", "c.Cellphonenumber"},
    {"Hemsida", "WWWAddress", "c.WWWAddress"},
    {"Avdelning", "Department", "c.Department"},
};

// Leaders and members are the same view under two aliases. Column 1 is the stored password
// hash, which no list ever shows: it stays an empty column so that the numbering holds. A
// user's personal code and his cost and price per hour are the administrators' to read.
#define VOR_USER_COLUMNS(a, departmentName)                                                  \
    {"Anv\xE4ndernamn", "UserName", a ".UserName"},                                           \
    kBlank,                                                                                   \
    {"F\xF6rnamn", "FirstName", a ".User_FName"},                                             \
    {"Efternamn", "LastName", a ".User_LName"},                                               \
    {"Anv\xE4nderroll", "Userrole", a ".User_Role"},                                          \
    {"Address", "Address", a ".Address"},                                                     \
    {"Postnr.", "Zipcode", a ".Zipcode"},                                                     \
    {"Stad", "City", a ".City"},                                                              \
    {"Telefon", "Phonenumber", a ".Phonenumber"},                                             \
    {"Mobiltelefon", "Cellphonenumber", a ".Cellphonenumber"},                                \
    {"Fax", "Fax", a ".Fax"},                                                                 \
    {"Epost", "Email", a ".Email"},                                                           \
    {"Aktiv Status", "Active_Status", a ".Active_Status"},                                    \
    {"Tidstabellrader", "TimeTableRows", a ".TimeTableRows"},                                 \
    {"Spr\xE5k", "Language", a ".Language"},                                                  \
    {"Personnr.", "Personal Number", a ".Personal_Code_Number", true},                        \
    {"Firmanr.", "CompanyNo:", a ".CompID"},                                                  \
    {"Land", "Country", a ".Country"},                                                        \
    {"Helpdesk-roll", "HelpDeskRole", a ".HD_Role"},                                          \
    {"ProjektF\xF6ljd", "ProjectOrder", a ".ProjectOrder"},                                   \
    {"Redaktionsroll", "PublishRole", a ".Publish_Role"},                                     \
    {departmentName, "DepartmentNo:", a ".DepartmentID"},                                     \
    {"Timkostnad", "Cost per hour", a ".CostPerHour", true},                                  \
    {"Timpris", "Price per hour", a ".PricePerHour", true},                                   \
    {"Efter, f\xF6rnamn", "Last, firstname", a ".User_LName + ', ' + " a ".User_FName"}

constexpr CatalogueColumn kLeader[] = {VOR_USER_COLUMNS("l", "Redaktion")};
constexpr CatalogueColumn kMember[] = {VOR_USER_COLUMNS("m", "Avdelningnr.")};
#undef VOR_USER_COLUMNS

constexpr CatalogueColumn kPhase[] = {
    {"Nr.", "No:", "ph.PhaseID"},
    {"Status", "State", "ph.State"},
    {"Svensk namn", "Swedish name", "ph.SE"},
    {"Engelsk namn", "English name", "ph.UK"},
    {"Svensk beskrivning", "Swedish description", "ph.SEPhase_Description"},
    {"Engelsk beskrivning", "English description", "ph.UKPhase_Description"},
    {"Skapare", "Created By", "ph.CreatedBy"},
    {"\xC4gare", "Owned By", "ph.OwnedBy"},
    {"Planerad tid", "Planned time", "pp.PlannedTime"},
    {"Verklig tid", "Real time", "pp.RealTime"},
    {"Planerad-verklig tid", "Planned-real time", "pp.PlannedTime-pp.RealTime"},
    {"Timkostnad", "Cost per hour", "pp.CostPerHour"},
    {"Timpris", "Price per hour", "pp.PricePerHour"},
};

constexpr CatalogueColumn kPart[] = {
    {"Nr.", "No:", "pa.PartID"},
    {"Status", "State", "pa.State"},
    {"Svensk namn", "Swedish name", "pa.SE"},
    {"Engelsk namn", "English name", "pa.UK"},
    {"Svensk beskrivning", "Swedish description", "pa.SEPart_Description"},
    {"Engelsk beskrivning", "English description", "pa.UKPart_Description"},
    {"Skapare", "Created By", "pa.CreatedBy"},
    {"\xC4gare", "Owned By", "pa.OwnedBy"},
    {"Planerad tid", "Planned time", "ppp.PlannedTime"},
    {"Verklig tid", "Real time", "ppp.RealTime"},
    {"Planerad-verklig tid", "Planned-real time", "ppp.PlannedTime-ppp.RealTime"},
    {"Timkostnad", "Cost per hour", "ppp.CostPerHour"},
    {"Timpris", "Price per hour", "ppp.PricePerHour"},
};

constexpr CatalogueColumn kInvoiceStatus[] = {
    {"Nr.", "No:", "i.InvoiceStatusID"},
    {"Svensk text", "Swedish text", "i.SE"},
    {"Engelsk text", "English text", "i.UK"},
};

constexpr CatalogueColumn kTime[] = {
    {"Anv\xE4ndernamn", "UserName", "t.UserName"},
    {"Reg.Datum", "Reg.Date", "t.RegDate"},
    {"Projektnr.", "Project No:", "t.ProjectID"},
    {"Phasenr.", "Phase No:", "t.PhaseID"},
    {"Aktivitetsnr.", "Part No:", "t.PartID"},
    {"Kommentar", "Comments", "t.Comments"},
    {"Senast\xC4ndrad", "LastEdited", "t.LastEdited"},
    {"FakturaStatus", "InvoiceStatus", "t.InvoiceStatus"},
    {"FakturaNr.", "InvoiceNumber", "t.InvoiceNumber"},
    {"Tid", "Time", "t.RegTime"},
    {"S:a Tid", "Total Time", "sum(t.RegTime)"},
    kBlank, kBlank, kBlank, kBlank, kBlank,
};

constexpr CatalogueColumn kMaterial[] = {
    {"Anv\xE4ndernamn", "UserName", "t.UserName"},
    {"Reg.Datum", "Reg.Date", "t.RegDate"},
    {"Projektnr.", "Project No:", "t.ProjectID"},
    {"Phasenr.", "Phase No:", "t.PhaseID"},
    {"Aktivitetsnr.", "Part No:", "t.PartID"},
    {"Artikel", "Article", "t.Article"},
    {"Senast\xC4ndrad", "LastEdited", "t.RegDate"},
    {"FakturaStatus", "InvoiceStatus", "t.InvoiceStatus"},
    {"FakturaNr.", "InvoiceNumber", "t.InvoiceNumber"},
    kBlank, kBlank, kBlank, kBlank,
    {"Enhet", "Unit", "t.Unit"},
    {"Antal", "Quantity", "t.Quantity"},
    {"A'pris", "UnitPrice", "t.Price"},
    {"Pris", "Price", "t.Price*t.Quantity"},
    {"S:a Pris", "Total Price", "sum(t.Price*t.Quantity)"},
};

constexpr CatalogueColumn kCostType[] = {
    {"Nr.", "No:", "ct.CostType"},
    {"Svensk text", "Swedish text", "ct.SE"},
    {"Engelsk text", "English text", "ct.UK"},
};

// Base and invoice heads share columns 1 to 21 under two aliases.
#define VOR_HEAD_COLUMNS(a)                                                                   \
    {"Kundnr.", "Customer no:.", a ".CustomerID"},                                            \
    {"Datum", "Date", a ".RegDate"},                                                          \
    {"Prefix", "Prefix", a ".NumberPrefix"},                                                  \
    {"Skapt av", "Created by", a ".Createdby"},                                               \
    {"Status", "State", a ".InvoiceStatus"},                                                  \
    {"Pristyp", "PriceType", a ".CostType"},                                                  \
    {"Visningsformat", "Listformat", a ".ListFormat"},                                        \
    {"Betalningsvillkor", "Paymentterms", a ".PaymentTerms"},                                 \
    {"Leveransvillkor", "Deliveryterms", a ".DeliveryTerms"},                                 \
    {"Moms", "VAT", a ".VAT"},                                                                \
    {"Leveranss\xE4tt", "Ship via", a ".Shipvia"},                                            \
    {"V\xE5r referens", "Our reference", a ".OurReference"},                                  \
    {"Er referens", "Your reference", a ".YourReference"},                                    \
    {"F\xF6rfalladag", "Paymentday", a ".LastPaymentDay"},                                    \
    {"Kommentar", "Comments", a ".Comments"},                                                 \
    {"Adresse", "Address", a ".Address"},                                                     \
    {"Postnr.", "ZIPcode", a ".Zipcode"},                                                     \
    {"Stad", "City", a ".City"},                                                              \
    {"Land", "Country", a ".Country"},                                                        \
    {"Ert ordernummer", "Your ordernumber", a ".YourOrderNumber"},                            \
    {"Dr\xF6jsm\xE5lsr\xE4nta", "Overdueinterest", a ".OverdueInterest"}

constexpr CatalogueColumn kBaseHead[] = {
    {"Nr.", "No:", "bh.InvoiceBaseNumber"},
    VOR_HEAD_COLUMNS("bh"),
    {"NettoBelopp", "Invoice total", "bh.InvoiceTotal"},
    {"Fakturanr.", "Invoice no:", "bh.InvoiceNumber"},
};

constexpr CatalogueColumn kInvoiceHead[] = {
    {"Nr.", "No:", "ih.InvoiceNumber"},
    VOR_HEAD_COLUMNS("ih"),
    {"Att betala", "Total to pay", "ih.InvoiceTotal"},
    {"Betalning", "Total payment", "ih.PaymentTotal"},
    {"Journalnummer", "Journal no:", "ih.JournalNumber"},
};
#undef VOR_HEAD_COLUMNS

constexpr CatalogueColumn kActivity[] = {
    {"Nr.", "No:", "ac.ActivityID"},
    {"Status", "State", "ac.State"},
    {"Svensk namn", "Swedish name", "ac.SE"},
    {"Engelsk namn", "English name", "ac.UK"},
    {"Svensk beskrivning", "Swedish description", "ac.SEActivity_Description"},
    {"Engelsk beskrivning", "English description", "ac.UKActivity_Description"},
    {"Skapare", "Created By", "ac.CreatedBy"},
    {"Timkostnad", "Cost per hour", "ac.CostPerHour"},
    {"Timpris", "Price per hour", "ac.PricePerHour"},
};

struct CatalogueTableEntry {
    std::string_view swedish;
    std::string_view english;
    std::span<const CatalogueColumn> columns;
};

constexpr CatalogueTableEntry kTables[kCatalogueTables] = {
    {"Projekt", "Project", kProject},
    {"Typ", "Type", kType},
    {"Status", "Status", kStatus},
    {"Kund", "Customer", kCustomer},
    {"Ledare", "Leader", kLeader},
    {"Deltagera", "Member", kMember},
    {"Phase", "Phase", kPhase},
    {"Aktivitet", "Part", kPart},
    {"Fakt.Status", "InvoiceStatus", kInvoiceStatus},
    {"TidsTabel", "TimeTable", kTime},
    {"Material", "Materiel", kMaterial},
    {"Kostnadstyp", "Cost-dependency", kCostType},
    {"Faktureringsunderlaghuvud", "Invoicebase-header", kBaseHead},
    {"Fakturahuvud", "Invoice-header", kInvoiceHead},
    {"Aktivitet", "Activity", kActivity},
};
// The dialects' own spellings of the three concatenations.
std::optional<SqlLiteral> dialectOverride(int table, int column, SqlDialect dialect)
{
    if (dialect == SqlDialect::PostgreSQL) {
        if (table == kTableProject && column == 10)
            return SqlLiteral("TRIM(Leading ' ' from TO_CHAR(p.ProjectID,'999999999')) || ' - ' || p.Project_Title");
        if (table == kTableLeader && column == 24) return SqlLiteral("l.User_LName || ', ' || l.User_FName");
        if (table == kTableMember && column == 24) return SqlLiteral("m.User_LName || ', ' || m.User_FName");
    } else if (dialect == SqlDialect::Oracle) {
        if (table == kTableProject && column == 10)
            return SqlLiteral("CONCAT( CONCAT( TO_CHAR(p.ProjectID), ' - ' ), p.Project_Title )");
        if (table == kTableLeader && column == 24) return SqlLiteral("CONCAT( CONCAT( l.User_LName , ', ' ), l.User_FName )");
        if (table == kTableMember && column == 24) return SqlLiteral("CONCAT( CONCAT( m.User_LName , ', ' ), m.User_FName )");
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string_view> catalogueTableName(std::string_view language, int table)
{
    if (table < 0 || table >= kCatalogueTables) return std::nullopt;
    return language == "SE" ? kTables[table].swedish : kTables[table].english;
}

int catalogueColumnCount(int table)
{
    if (table < 0 || table >= kCatalogueTables) return 0;
    return static_cast<int>(kTables[table].columns.size());
}

std::optional<CatalogueColumn> catalogueColumn(int table, int column, SqlDialect dialect, bool administrator)
{
    if (column < 0 || column >= catalogueColumnCount(table)) return std::nullopt;
    CatalogueColumn c = kTables[table].columns[static_cast<std::size_t>(column)];
    if (c.administratorsOnly && !administrator) return kBlank;
    if (const std::optional<SqlLiteral> own = dialectOverride(table, column, dialect)) c.expression = *own;
    return c;
}

std::string_view catalogueColumnName(const CatalogueColumn& column, std::string_view language)
{
    return language == "SE" ? column.swedish : column.english;
}

bool isConstantExpression(std::string_view expression)
{
    return expression == "NULL" || expression.starts_with('0') || expression.starts_with('\'');
}

bool isSumExpression(std::string_view expression) { return expression.starts_with("su"); }

SqlLiteral groupExpression(int table, int column, SqlLiteral expression)
{
    if (table == kTableProject && column == 10) return SqlLiteral("p.ProjectID, p.Project_Title");
    return expression;
}
