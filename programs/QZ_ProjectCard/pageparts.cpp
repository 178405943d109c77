// QZ_ProjectCard: what the head pages read besides the project itself.
#include "projectcard.h"

#include <ctime>

namespace {

inline constexpr std::size_t kContactNameWidth = 51;
inline constexpr std::size_t kContactEmailWidth = 101;
inline constexpr std::size_t kTypeRadioNameWidth = 257;

std::string todayUtc()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    return formatString("%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

} // namespace

void showProjectType()
{
    int type = 0;
    getFormInt("ProjectType", type, 0);
    SqlBuilder sql;
    sql << "SELECT " << userLanguageIdent() << ", " << userLanguageIdent("_Description")
        << " FROM QZ_Project_Type WHERE TypeID = " << num(type);
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        stdoutPage().write("ERROR to select Projecttypeinformation");
        return;
    }
    st.bindCol(1, projectTypeName, kProjectTypeNameWidth);
    st.bindCol(2, projectTypeDescription, kProjectTypeDescriptionWidth);
    if (st.fetch() == -1) {
        logSqlError(st);
        stdoutPage().write("ERROR to select Projecttypeinformation");
    }
}

// The earliest phase start and latest phase end, or today for a project without dated phases.
void loadPhaseDateRange()
{
    SqlBuilder sql;
    sql << "SELECT MIN(StartDate), MAX(EndDate) FROM QZ_Project_Phase WHERE ProjectID = " << num(cardProjectID);
    DbStatement st(sql);
    SQL_DATE_STRUCT first{}, last{};
    if (st.execute() == -1) logSqlError(st);
    else {
        st.bindCol(1, first);
        st.bindCol(2, last);
        if (st.fetch() == -1) logSqlError(st);
    }
    if (first.year != 0) {
        phaseStartText = formatSqlDate(first);
        phaseEndText = formatSqlDate(last);
    } else {
        phaseStartText = phaseEndText = todayUtc();
    }
}

// Active types, two to a table row; a deactivated type still shows for a project that has it.
void printProjectTypeRadios(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT TypeID, " << userLanguageIdent() << " FROM QZ_Project_Type WHERE Active_Status > 0 OR TypeID = "
        << num(cardProject.ProjectType) << " ORDER BY TypeID";
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return;
    }
    int id = 0;
    std::string name;
    st.bindCol(1, id);
    st.bindCol(2, name, kTypeRadioNameWidth);
    int count = 0;
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        if (count % 2 == 0) out.write("<tr>");
        printFormat(out,
                    "<td><input type=\"radio\" value=\"%d\" name=\"ProjectType\"%s><a href=\"javascript:void(0)\" "
                    "onClick=\"return openProjectType(%d)\">%s</a></td>\n",
                    id, id == cardProject.ProjectType ? " checked" : "", id, escapeHtmlText(name).c_str());
        if (count % 2 == 1) out.write("</tr>\n");
        ++count;
        id = 0;
        name.clear();
    }
    if (rc == -1) logSqlError(st);
    if (count % 2 == 1) out.write("<td>&nbsp;</td></tr>\n<td></td></tr>\n");
}

// Active users who are not members of the project yet.
void printMemberCandidates(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT UserName, User_FName,User_LName FROM vw_VOR_QZ_Users WHERE Active_Status > 0 AND UserName NOT "
           "IN(SELECT UserName FROM QZ_Project_Members WHERE ProjectID = "
        << num(cardProjectID) << ") ORDER BY User_LName, User_FName";
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return;
    }
    std::string user, first, last;
    st.bindCol(1, user, kUserNameWidth);
    st.bindCol(2, first, kContactNameWidth);
    st.bindCol(3, last, kContactNameWidth);
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        printFormat(out, "<option value=\"%s\">%s, %s</option>\n", escapeHtmlAttribute(user).c_str(),
                    escapeHtmlText(last).c_str(), escapeHtmlText(first).c_str());
        user.clear();
        first.clear();
        last.clear();
    }
    if (rc == -1) logSqlError(st);
}

void printProjectContactList(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT   a.ContactID ,b.FName ,b.LName ,b.Email FROM QZ_ProjectContacts a , QZ_Customer_Contacts b WHERE "
           "a.ContactID = b.ContactID AND a.CustomerID = b.CustomerID AND a.CustomerID = "
        << num(cardProject.CustomerID) << " AND a.ProjectID = " << num(cardProject.ProjectID);
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return;
    }
    int id = 0;
    std::string first, last, email;
    st.bindCol(1, id);
    st.bindCol(2, first, kContactNameWidth);
    st.bindCol(3, last, kContactNameWidth);
    st.bindCol(4, email, kContactEmailWidth);
    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        const std::string mail = escapeHtmlAttribute(email);
        printFormat(out,
                    "<tr>\n<td width=\"50%%\">\n<a href=\"javascript:void(0)\" onclick=\"return "
                    "viewCustomerContact('%d')\">%s %s</a>\n</td>\n<td width=\"50%%\">\n<a "
                    "href=\"mailto:%s\">%s</a>\n</td>\n</tr>\n",
                    id, escapeHtmlText(first).c_str(), escapeHtmlText(last).c_str(), mail.c_str(), mail.c_str());
        id = 0;
        first.clear();
        last.clear();
        email.clear();
    }
    if (rc == -1) logSqlError(st);
}
