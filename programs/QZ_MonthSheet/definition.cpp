// QZ_MonthSheet: loading, saving and deleting report definitions (QZ_MonthSheet rows).
#include "monthsheet.h"

#include <optional>

namespace {

// readRow fills these members in this order, which must match the SELECT list of definitionSql
// column for column. The widths bound the text members.
constexpr Column<ReportDefinition> kDefinitionColumns[] = {
    {&ReportDefinition::ReportTitle, kReportTitleWidth},
    {&ReportDefinition::ReportOwner, kReportUserNameWidth},
    {&ReportDefinition::ReportCode},
    {&ReportDefinition::UserResultUnit, kReportResultUnitWidth},
    {&ReportDefinition::UserGroupID},
    {&ReportDefinition::UserName, kReportUserNameWidth},
    {&ReportDefinition::ProjectGroup},
    {&ReportDefinition::ProjectResultUnit, kReportResultUnitWidth},
    {&ReportDefinition::ProjectType},
    {&ReportDefinition::CustomerID},
    {&ReportDefinition::ProjectID},
    {&ReportDefinition::TimeFormat},
    {&ReportDefinition::PerUserResultUnit},
    {&ReportDefinition::PerUserGroupID},
    {&ReportDefinition::PerUserName},
    {&ReportDefinition::PerProjectGroup},
    {&ReportDefinition::PerProjectResultUnit},
    {&ReportDefinition::PerProjectType},
    {&ReportDefinition::PerCustomerID},
    {&ReportDefinition::PerProjectID},
    {&ReportDefinition::DimensionID1},
    {&ReportDefinition::DimensionID2},
    {&ReportDefinition::DepartmentID},
    {&ReportDefinition::PerDepartment},
};

// A new row holds one blank until its first update; a blank alone is no value.
void blankIsEmpty(std::string& text)
{
    // Only UserName, UserResultUnit and ProjectResultUnit are settled this way; see
    // settleDefinition.
    if (text == " ") text.clear();
}

// The definition as the editor posts it.
ReportDefinition postedDefinition()
{
    // The number comes from the current report, not the form. The -1 defaults mean no filter,
    // which printSelectBoxes tests with != -1. Some form names differ from the members
    // ("ResultUnit" fills ProjectResultUnit, "PerProject" fills PerProjectID). ReportOwner is not
    // posted.
    ReportDefinition d;
    d.ReportID = report.ReportID;
    getFormString("ReportTitle", d.ReportTitle, kReportTitleWidth);
    getFormString("ResultUnit", d.ProjectResultUnit, kReportResultUnitWidth);
    getFormString("UserResultUnit", d.UserResultUnit, kReportResultUnitWidth);
    getFormString("UserName", d.UserName, kReportUserNameWidth);
    getFormInt("ReportCode", d.ReportCode, 0);
    getFormInt("UserGroupID", d.UserGroupID, -1);
    getFormInt("TimeFormat", d.TimeFormat, -1);
    getFormInt("DimensionID1", d.DimensionID1, 4);
    getFormInt("DimensionID2", d.DimensionID2, 0);
    getFormInt("ProjectID", d.ProjectID, -1);
    getFormInt("ProjectGroup", d.ProjectGroup, -1);
    getFormInt("ProjectType", d.ProjectType, -1);
    getFormInt("CustomerID", d.CustomerID, -1);
    getFormInt("DepartmentID", d.DepartmentID, -1);
    getFormInt("PerUserName", d.PerUserName, 0);
    getFormInt("PerUserGroup", d.PerUserGroupID, 0);
    getFormInt("PerUserResult", d.PerUserResultUnit, 0);
    getFormInt("PerProject", d.PerProjectID, 0);
    getFormInt("PerProjectGroup", d.PerProjectGroup, 0);
    getFormInt("PerProjectType", d.PerProjectType, 0);
    getFormInt("PerResultUnit", d.PerProjectResultUnit, 0);
    getFormInt("PerCustomer", d.PerCustomerID, 0);
    getFormInt("PerDepartment", d.PerDepartment, 0);
    return d;
}

// Only the owner or an administrator changes or deletes a stored definition. Nothing when
// the row is not there (or cannot be read).
std::optional<bool> mayChangeDefinition(int reportId)
{
    // No row, or a failed read, gives nullopt. An existing row may be changed by an administrator,
    // or by a user whose name equals the stored owner.
    SqlBuilder sql;
    sql << "SELECT ReportOwner FROM QZ_MonthSheet WHERE ReportID = " << num(reportId);
    const std::optional<std::string> owner = readText(sql, kReportUserNameWidth);
    if (!owner) return std::nullopt;
    return mayAdminister() || *owner == currentUser.UserName;
}

// Without withCode the stored ReportCode (the sharing) is left as it is. ReportOwner and ReportID
// are never set, and every other column is overwritten with the posted value.
SqlBuilder definitionUpdate(const ReportDefinition& d, bool withCode)
{
    SqlBuilder sql;
    sql << "UPDATE QZ_MonthSheet SET ReportTitle = " << text(d.ReportTitle);
    if (withCode) sql << ", ReportCode = " << num(d.ReportCode);
    sql << ", UserResultUnit = " << text(d.UserResultUnit) << ", UserGroupID = " << num(d.UserGroupID)
        << ", UserName = " << text(d.UserName) << ", ProjectGroup = " << num(d.ProjectGroup)
        << ", ProjectResultUnit = " << text(d.ProjectResultUnit) << ", ProjectType = " << num(d.ProjectType)
        << ", CustomerID = " << num(d.CustomerID) << ", ProjectID = " << num(d.ProjectID)
        << ", TimeFormat = " << num(d.TimeFormat) << ", PerUserResultUnit = " << num(d.PerUserResultUnit)
        << ", PerUserGroupID = " << num(d.PerUserGroupID) << ", PerUserName = " << num(d.PerUserName)
        << ", PerProjectGroup = " << num(d.PerProjectGroup) << ", PerProjectResultUnit = " << num(d.PerProjectResultUnit)
        << ", PerProjectType = " << num(d.PerProjectType) << ", PerCustomerID = " << num(d.PerCustomerID)
        << ", PerProjectID = " << num(d.PerProjectID) << ", DimensionID1 = " << num(d.DimensionID1)
        << ", DimensionID2 = " << num(d.DimensionID2) << ", DepartmentID = " << num(d.DepartmentID)
        << ", PerDepartment = " << num(d.PerDepartment) << " WHERE ReportID = " << num(d.ReportID);
    return sql;
}

} // namespace

namespace {

SqlBuilder definitionSql()
{
    SqlBuilder sql;
    // The column order must stay in step with kDefinitionColumns.
    sql << "SELECT ReportTitle, ReportOwner, ReportCode, UserResultUnit, UserGroupID, UserName, ProjectGroup,"
           " ProjectResultUnit, ProjectType, CustomerID, ProjectID, TimeFormat, PerUserResultUnit, PerUserGroupID,"
           " PerUserName, PerProjectGroup, PerProjectResultUnit, PerProjectType, PerCustomerID, PerProjectID,"
           " DimensionID1, DimensionID2, DepartmentID, PerDepartment FROM QZ_MonthSheet WHERE ReportID = "
        << num(report.ReportID);
    return sql;
}

// A blank text of the definition is no value.
void settleDefinition()
{
    blankIsEmpty(report.UserName);
    blankIsEmpty(report.UserResultUnit);
    blankIsEmpty(report.ProjectResultUnit);
}

} // namespace

int loadReportDefinition()
{
    // Only -1 from readRow counts as failure and returns 1; any other result settles the blank
    // texts and returns 0.
    if (readRow(definitionSql(), kDefinitionColumns, report) == -1) return 1;
    settleDefinition();
    return 0;
}

int loadReportDefinition(ReadBatch& batch)
{
    // Read into a new definition: every member but the number is a column, and the
    // definition not yet read has the values of a new one.
    batch.add(definitionSql(), kDefinitionColumns, [](ReportDefinition& read) {
        // ReportID is not a column, so the number is copied into the row read before it replaces
        // the whole definition.
        read.ReportID = report.ReportID;
        report = std::move(read);
    });
    // Which read of a failed batch failed is not told: the definition's alone tells.
    if (!batch.run()) return loadReportDefinition();
    settleDefinition();
    return 0;
}

int saveReportDefinition()
{
    // Return codes: 4 refused, 2 no new key, 3 failed update, 0 saved.
    if (!mayReport()) return 4;
    ReportDefinition d = postedDefinition();
    const bool admin = mayAdminister();
    // Others' new definitions are private; their saves keep the stored sharing.
    if (!admin) d.ReportCode = 0;
    const bool isNew = d.ReportID == 0;
    const int rc = inTransaction<int>(0, 3, [&]() -> int {
        if (isNew) {
            // A new definition is first inserted with a blank title and the current user as owner;
            // the update below then fills in every other column within the same call.
            const NextKey key{SqlBuilder("SELECT MAX( ReportID ) FROM QZ_MonthSheet"), "QZ_MonthSheet"};
            const std::optional<int> id = insertWithNextKey(key, [&](int next) {
                SqlBuilder sql;
                sql << "INSERT INTO QZ_MonthSheet( ReportID, ReportTitle, ReportOwner ) VALUES( " << num(next)
                    << ", ' ', " << text(currentUser.UserName) << " )";
                return sql;
            });
            if (!id) return 2;
            d.ReportID = *id;
        } else {
            const std::optional<bool> may = mayChangeDefinition(d.ReportID);
            if (!may || !*may) return 4;
        }
        return runChange(definitionUpdate(d, admin || isNew)) == 0 ? 0 : 3;
    });
    if (rc != 0) return rc;
    // report is replaced only after success, so a failed save keeps the definition loaded before
    // it.
    report = d;
    return 0;
}

int deleteReportDefinition()
{
    if (!mayReport()) return 4;
    const std::optional<bool> may = mayChangeDefinition(report.ReportID);
    // A definition that is missing or not the user's is refused with 4. A runChange of -1 gives 1,
    // and any other nonzero result gives 4.
    if (!may || !*may) return 4;
    SqlBuilder sql;
    sql << "DELETE FROM QZ_MonthSheet WHERE ReportID = " << num(report.ReportID);
    const int rc = runChange(sql);
    if (rc == -1) return 1;
    return rc == 0 ? 0 : 4;
}
