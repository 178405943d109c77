// QZ_StaffRegistry: the tag table of the users' pages. Typed texts are printed escaped for
// an attribute, which suits both the form fields and the page text they stand in.
#include "registry.h"

#include <array>

namespace {

void printField(PageOutput& out, const std::string& value) { printHtmlAttribute(value, out); }

void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) out.write(pageMessage);
}
void tagProjectOrder(PageOutput& out, std::string_view arg)
{
    if (static_cast<int>(tagNumber(arg)) == userForm.ProjectOrder) out.write(" checked");
}
void tagTimeFormat(PageOutput& out, std::string_view arg)
{
    if (static_cast<int>(tagNumber(arg)) == userForm.TimeFormat) out.write(" checked");
}
void tagListActive(PageOutput& out, std::string_view) { printActiveUsers(out); }
void tagListInactive(PageOutput& out, std::string_view) { printInactiveUsers(out); }
void tagUserName(PageOutput& out, std::string_view) { printField(out, userForm.UserName); }
void tagNewUserName(PageOutput& out, std::string_view) { printField(out, userForm.NewUserName); }
void tagFName(PageOutput& out, std::string_view) { printField(out, userForm.FName); }
void tagLName(PageOutput& out, std::string_view) { printField(out, userForm.LName); }
void tagAdress(PageOutput& out, std::string_view) { printField(out, userForm.Adress); }
void tagZipcode(PageOutput& out, std::string_view) { printField(out, userForm.Zipcode); }
void tagCity(PageOutput& out, std::string_view) { printField(out, userForm.City); }
void tagPhonenumber(PageOutput& out, std::string_view) { printField(out, userForm.Phonenumber); }
void tagCellphonenumber(PageOutput& out, std::string_view) { printField(out, userForm.Cellphonenumber); }
void tagFax(PageOutput& out, std::string_view) { printField(out, userForm.Fax); }
void tagEmail(PageOutput& out, std::string_view) { printField(out, userForm.Email); }
void tagPersonalCode(PageOutput& out, std::string_view) { printField(out, userForm.Personal_Code_Number); }
void tagEmployeNumber(PageOutput& out, std::string_view) { printFormat(out, "%d", userForm.EmployeNumber); }
void tagUserRole(PageOutput& out, std::string_view) { printRoleOptions(out); }
void tagUserGroup(PageOutput& out, std::string_view) { printUserGroupOptions(userForm.UserGroup, 0, 1, out); }
void tagRoleName(PageOutput& out, std::string_view) { printHtmlText(settingNames.role, out); }
void tagUserGroupName(PageOutput& out, std::string_view) { printHtmlText(settingNames.group, out); }
void tagResultunitName(PageOutput& out, std::string_view) { printHtmlText(settingNames.unit, out); }
void tagIsAdmin(PageOutput& out, std::string_view) { out.write(mayAdminister() ? "true" : "false"); }
void tagResultunit(PageOutput& out, std::string_view) { printResultUnitOptions(userForm.Resultunit, 0, 1, out); }
void tagLanguageOptions(PageOutput& out, std::string_view) { printLanguageOptions(userForm.UserLanguage, 0, out); }
void tagCostperhour(PageOutput& out, std::string_view) { printFormat(out, "%.2f", userForm.Costperhour); }
// Others carry their price in a hidden field, so that saving their own record keeps it.
void tagPricePerHour(PageOutput& out, std::string_view)
{
    if (mayAdminister())
        printFormat(out,
                    "<tr><td class=\"viewLabel\">%s:</td><td><input type=\"text\" size=5 name=\"Priceperhour\" "
                    "value=\"%.2f\" maxlength=12></td></tr>\n",
                    getWord(kTextPricePerHour).c_str(), userForm.Priceperhour);
    else
        printFormat(out, "<input type=\"hidden\" name=\"Priceperhour\" value=\"%.2f\">\n", userForm.Priceperhour);
}
void tagSearchText(PageOutput& out, std::string_view) { printField(out, searchText); }
void tagNewUser(PageOutput& out, std::string_view)
{
    if (mayAdminister())
        printFormat(out, "<input type=\"button\" value=\"%s\" onClick=\"newUser(this.form)\">\n",
                    getWord(kTextNewButton).c_str());
}
void tagDeleteButton(PageOutput& out, std::string_view)
{
    if (mayAdminister() && !isOwnRecord(userForm.UserName))
        printFormat(out, "<input type=\"button\" value=\"%s\" onClick=\"deleteUser(this.form)\">\n",
                    getWord(kTextDeleteButton).c_str());
}
void tagImportButton(PageOutput& out, std::string_view)
{
    if (mayAdminister())
        printFormat(out, "<input type=\"submit\" value=\"%s\" name=\"Import\">\n", getWord(kTextImportButton).c_str());
}
void tagActivateButton(PageOutput& out, std::string_view)
{
    if (mayAdminister())
        printFormat(out, "<input type=\"submit\" value=\"%s\" name=\"SearchInactive\">\n",
                    getWord(kTextActivateButton).c_str());
}
// The template appends ".xls".
void tagExcelLink(PageOutput& out, std::string_view) { printHtmlAttribute(excelLink, out); }
void tagExampleFile(PageOutput& out, std::string_view)
{
    printFormat(out, "users_%s.xls", escapeUrlValue(userLanguageColumn()).c_str());
}
// The password is never printed, not even the posted one.
void tagNothing(PageOutput&, std::string_view) {}

const std::array<TagEntry, 38> kRegistryTags{{
    {"Tagg", printTaggTag},
    {"ErrorMsg", tagErrorMsg},
    {"ProjectOrder", tagProjectOrder},
    {"TimeFormat", tagTimeFormat},
    {"ListActive", tagListActive},
    {"UserName", tagUserName},
    {"NewUserName", tagNewUserName},
    {"Password", tagNothing},
    {"PassWord", tagNothing},
    {"FName", tagFName},
    {"LName", tagLName},
    {"Zipcode", tagZipcode},
    {"City", tagCity},
    {"Phonenumber", tagPhonenumber},
    {"Cellphonenumber", tagCellphonenumber},
    {"Fax", tagFax},
    {"Email", tagEmail},
    {"Personal_Code_Number", tagPersonalCode},
    {"Adress", tagAdress},
    {"EmployeNumber", tagEmployeNumber},
    {"User_Role", tagUserRole},
    {"UserGroup", tagUserGroup},
    {"RoleName", tagRoleName},
    {"UserGroupName", tagUserGroupName},
    {"ResultunitName", tagResultunitName},
    {"IsAdmin", tagIsAdmin},
    {"Resultunit", tagResultunit},
    {"LanguageOptions", tagLanguageOptions},
    {"Costperhour", tagCostperhour},
    {"PricePerHour", tagPricePerHour},
    {"SearchText", tagSearchText},
    {"NewUser", tagNewUser},
    {"DeleteButton", tagDeleteButton},
    {"ImportButton", tagImportButton},
    {"ActivateButton", tagActivateButton},
    {"ListInactive", tagListInactive},
    {"ExcelLink", tagExcelLink},
    {"ExampleFile", tagExampleFile},
}};


} // namespace

void readRecordOptionsAhead()
{
    readOptionListsAhead([](PageOutput& out) {
        tagLanguageOptions(out, {});
        tagUserRole(out, {});
        tagUserGroup(out, {});
        tagResultunit(out, {});
    });
}

TagTable staffRegistryTags() { return kRegistryTags; }
