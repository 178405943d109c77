// QZ_ProjectCard: what the head pages read besides the project itself.
#include "projectcard.h"

#include <ctime>

namespace {

inline constexpr std::size_t kContactNameWidth = 51;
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
    struct TypeTexts {
        std::string name;
        std::string description;
    } texts{projectTypeName, projectTypeDescription};
    static constexpr Column<TypeTexts> kColumns[] = {
        {&TypeTexts::name, kProjectTypeNameWidth}, {&TypeTexts::description, kProjectTypeDescriptionWidth}};
    if (readRow(sql, kColumns, texts) == -1) {
        stdoutPage().write("ERROR to select Projecttypeinformation");
        return;
    }
    projectTypeName = texts.name;
    projectTypeDescription = texts.description;
}

namespace {

struct Details {
    int descriptionLength = 0;
    std::string description;
    SQL_DATE_STRUCT first{};
    SQL_DATE_STRUCT last{};
};
std::optional<Details> cardDetails;  // none until read, or when the read failed

} // namespace

// One statement reads the description with the period of the phases: the earliest phase
// start and latest phase end, or today for a project without dated phases. A description
// longer than the head form saves (written elsewhere) is read again on its own, whole.
void addCardDetails(ReadBatch& batch)
{
    const SqlPiece project = num(cardProjectID);
    SqlBuilder sql;
    sql << "SELECT " << sqlLengthFunction(dbmsName, 1) << "(Description), Description, ( SELECT MIN(StartDate) FROM"
           " QZ_Project_Phase WHERE ProjectID = " << project << " ), ( SELECT MAX(EndDate) FROM QZ_Project_Phase"
           " WHERE ProjectID = " << project << " ) FROM QZ_Project WHERE ProjectID = " << project;
    static constexpr Column<Details> kColumns[] = {{&Details::descriptionLength},
                                                   {&Details::description, kDescriptionFieldWidth},
                                                   {&Details::first},
                                                   {&Details::last}};
    cardDetails.reset();
    batch.add(sql, kColumns, [](Details& row) { cardDetails = std::move(row); });
}

void finishCardDetails()
{
    // The card's project was read in the same request, so its row is there unless the read failed.
    if (!cardDetails) cardProject.Description.reset();
    else if (cardDetails->descriptionLength >= static_cast<int>(kDescriptionFieldWidth))
        cardProject.Description = getProjectDescription(cardProjectID);
    else cardProject.Description = std::move(cardDetails->description);

    const Details details = cardDetails.value_or(Details{});
    if (details.first.year != 0) {
        phaseStartText = formatSqlDate(details.first);
        phaseEndText = formatSqlDate(details.last);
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
    std::vector<IdTextRow> types;
    readIdTextRows(sql, kTypeRadioNameWidth, types);
    int count = 0;
    for (const IdTextRow& type : types) {
        const int id = type.id;
        if (count % 2 == 0) out.write("<tr>");
        printFormat(out,
                    "<td><input type=\"radio\" value=\"%d\" name=\"ProjectType\"%s><a href=\"javascript:void(0)\" "
                    "onClick=\"return openProjectType(%d)\">%s</a></td>\n",
                    id, id == cardProject.ProjectType ? " checked" : "", id, escapeHtmlText(type.text).c_str());
        if (count % 2 == 1) out.write("</tr>\n");
        ++count;
    }
    if (count % 2 == 1) out.write("<td>&nbsp;</td></tr>\n<td></td></tr>\n");
}

// Active users who are not members of the project yet.
void printMemberCandidates(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT UserName, User_FName,User_LName FROM vw_VOR_QZ_Users WHERE Active_Status > 0 AND UserName NOT "
           "IN(SELECT UserName FROM QZ_Project_Members WHERE ProjectID = "
        << num(cardProjectID) << ") ORDER BY User_LName, User_FName";
    struct Candidate {
        std::string user;
        std::string first;
        std::string last;
    };
    static constexpr Column<Candidate> kColumns[] = {
        {&Candidate::user, kUserNameWidth}, {&Candidate::first, kContactNameWidth}, {&Candidate::last, kContactNameWidth}};
    for (const Candidate& c : readRows(sql, kColumns))
        printFormat(out, "<option value=\"%s\">%s, %s</option>\n", escapeHtmlAttribute(c.user).c_str(),
                    escapeHtmlText(c.last).c_str(), escapeHtmlText(c.first).c_str());
}

std::optional<std::vector<ProjectContact>> contactsAhead;

void printProjectContactList(PageOutput& out)
{
    if (contactsAhead) printProjectContacts(*contactsAhead, out);
    else printProjectContactRows(cardProject.CustomerID, cardProject.ProjectID, out);
}
