// QZ_ProjectPrint: the tag table of the print templates. Every text is escaped for the page.
#include "projectprint.h"

namespace {

const ProjectInfo& pr() { return printedProject; }
const CustomerRow& cu() { return printedCustomer; }

void printInt(PageOutput& out, int value) { printFormat(out, "%d", value); }
void printMoney(PageOutput& out, double value) { printFormat(out, "%.2f", value); }

void printSettingTag(PageOutput& out, std::string_view name)
{
    std::string value;
    getSetting(name, value, 256);
    printHtmlText(value, out);
}

#define INT_TAG(name, expr) {name, [](PageOutput& out, std::string_view) { printInt(out, expr); }}
#define MONEY_TAG(name, expr) {name, [](PageOutput& out, std::string_view) { printMoney(out, expr); }}
#define TEXT_TAG(name, expr) {name, [](PageOutput& out, std::string_view) { printHtmlText(expr, out); }}

const TagEntry kTags[] = {
    {"Tagg", printTaggTag},
    {"Leader", [](PageOutput& out, std::string_view) {
         printHtmlText(currentRole() == Role::Administrator ? std::string("-1") : currentUser.UserName, out);
     }},
    {"FirstWeekDay", [](PageOutput& out, std::string_view) { printSettingTag(out, "FirstWeekDay"); }},
    {"MinimalDaysWeek1", [](PageOutput& out, std::string_view) { printSettingTag(out, "MinimalDaysInWeek1"); }},
    TEXT_TAG("Language", currentUser.Language),
    {"Month_Options", [](PageOutput& out, std::string_view) { printMonthOptions(0, 0, out); }},
    {"Month_Array", [](PageOutput& out, std::string_view) { printMonthNameScript(0, out); }},
    {"Day_Array", [](PageOutput& out, std::string_view) { printDayNameScript(out); }},
    TEXT_TAG("ERRORMSG", pageMessage),
    INT_TAG("IsNetscape", browser.isNetscape),
    INT_TAG("ProjectID", pr().ProjectID),
    INT_TAG("Project_CustomerID", pr().CustomerID),
    INT_TAG("Project_State", pr().State),
    INT_TAG("Project_Projecttype", pr().ProjectType),
    INT_TAG("Project_Costtype", pr().CostType),
    INT_TAG("Project_Pricetype", pr().PriceType),
    INT_TAG("Project_No_Of_Payments", pr().NoOfPayments),
    {"Project_Planned_Time", [](PageOutput& out, std::string_view) {
         printMinutes(pr().sums.Planned, currentUser.TimeFormat, out);
     }},
    {"Project_Real_Time", [](PageOutput& out, std::string_view) {
         printMinutes(pr().sums.Registered, currentUser.TimeFormat, out);
     }},
    MONEY_TAG("Project_Cost_Per_Hour", pr().sums.CostPerHour),
    MONEY_TAG("Project_Price_Per_Hour", pr().sums.PricePerHour),
    MONEY_TAG("Project_Contract_Price", pr().ContractPrice),
    MONEY_TAG("Project_Planned_Cost", pr().sums.PlannedCost),
    MONEY_TAG("Project_Real_Cost", pr().sums.RegisteredCost),
    MONEY_TAG("Project_Planned_Price", pr().sums.PlannedPrice),
    MONEY_TAG("Project_Real_Price", pr().sums.RegisteredPrice),
    TEXT_TAG("Project_Title", pr().Project_Title),
    TEXT_TAG("Project_Leader", pr().ProjectLeader_UserName),
    TEXT_TAG("Project_Description", pr().Description.value_or("")),
    TEXT_TAG("Project_Desc_Language", pr().DescLanguage),
    TEXT_TAG("Project_Leader_Name", pr().User_FName + " " + pr().User_LName),
    {"Project_Start", [](PageOutput& out, std::string_view) { printIsoDate(pr().ProjectStart, out); }},
    {"Project_End", [](PageOutput& out, std::string_view) { printIsoDate(pr().ProjectEnd, out); }},
    INT_TAG("CustomerID", cu().CustomerID),
    TEXT_TAG("Customer_Title", cu().Title),
    TEXT_TAG("Customer_Company", cu().Company),
    TEXT_TAG("Customer_Name", cu().Name),
    TEXT_TAG("Customer_Address", cu().Address),
    TEXT_TAG("Customer_VisitAddress", cu().VisitAddress),
    TEXT_TAG("Customer_City", cu().City),
    TEXT_TAG("Customer_Zipcode", cu().Zipcode),
    TEXT_TAG("Customer_Country", cu().Country),
    TEXT_TAG("Customer_Phonenumber", cu().Phonenumber),
    TEXT_TAG("Customer_Fax", cu().Fax),
    TEXT_TAG("Customer_Cellphonenumber", cu().Cellphonenumber),
    TEXT_TAG("Customer_WWWAddress", cu().WWWAddress),
    TEXT_TAG("Customer_Department", cu().Department),
};

#undef INT_TAG
#undef MONEY_TAG
#undef TEXT_TAG

} // namespace

TagTable projectPrintTags() { return kTags; }
