// QZ_ProjectPrint: Code 0 fills the posted template; any other Code prints nothing.
#include "projectprint.h"

ProjectInfo printedProject;
CustomerRow printedCustomer;
std::string pageMessage;

namespace {

// Every number 0 but the payments and the group; the signed-in user leads it; it starts a
// day after it ends.
ProjectInfo placeholderProject(const std::string& title)
{
    ProjectInfo p;
    p.NoOfPayments = 1;
    p.ProjectGroup = 2;
    p.Project_Title = title;
    p.ProjectLeader_UserName = currentUser.UserName;
    p.User_FName = currentUser.User_FName;
    p.User_LName = currentUser.User_LName;
    p.DescLanguage = currentUser.Language;
    p.ResultUnit = currentUser.ResultUnit;
    p.Description = std::string();
    p.ProjectStart.tm_year = 100;
    p.ProjectStart.tm_mon = 0;
    p.ProjectStart.tm_mday = 2;
    p.ProjectEnd.tm_year = 100;
    p.ProjectEnd.tm_mon = 0;
    p.ProjectEnd.tm_mday = 1;
    return p;
}

void loadPrintedData()
{
    const int customerId = formInt("CustomerID", -1);
    if (customerId < 0) printedCustomer.Company = getWord(kTextMissing);
    else if (!loadCustomerRow(customerId, printedCustomer, pageMessage)) printedCustomer = CustomerRow{};

    // Project 0 would read as "every project" to the loader: it is no project.
    const int projectId = formInt("ProjectID", -1);
    if (projectId < 0) {
        printedProject = placeholderProject(getWord(kTextMissing));
        return;
    }
    ProjectInfoList found;
    if (projectId > 0) found = getProjectInfo(projectId, 0, 0, 0, "", 0, "", 0, 0, 0, 0, 0, "", "");
    if (found.empty()) {
        printedProject = placeholderProject("");
        return;
    }
    printedProject = std::move(found.front());
    printedProject.Description = getProjectDescription(projectId);
}

// Without a template named the program prints its own print page (of the project posted,
// or of none), never an empty answer.
std::string printPage(std::string_view defaultTemplate)
{
    if (formInt("Code") != 0) return "";
    loadPrintedData();
    const std::string posted = formText("Template", kTemplateFieldWidth);
    return posted.empty() ? std::string(defaultTemplate) : posted;
}

constexpr PageRoute kPages[] = {
    {"", "Project_Print.htm", printPage},
};

} // namespace

const ProgramRoutes programRoutes{{}, kPages};

void projectPrintDispatch()
{
    TemplateOptions options;
    options.nameFromRequest = true;
    dispatchRequest(programRoutes, projectPrintTags(), options);
}
