// Time_ProjectFinder: the search list, the project's state name and its contacts.
#include "finder.h"

#include <array>
#include <ctime>
#include <vector>

namespace {

inline constexpr std::size_t kListTitleWidth = 260;
inline constexpr std::size_t kListNameWidth = 51;
inline constexpr std::size_t kStateNameWidth = 256;

struct ListRow {
    int ProjectID = 0;
    std::string title;
    std::string lastName;
    std::string firstName;
    std::tm start{};
    std::tm end{};
};

constexpr Column<ListRow> kListColumns[] = {
    {&ListRow::ProjectID},
    {&ListRow::title, kListTitleWidth},
    {&ListRow::lastName, kListNameWidth},
    {&ListRow::firstName, kListNameWidth},
    {&ListRow::start},
    {&ListRow::end},
};

const ListRow* listRow = nullptr;
RowLineNo listLineNo;

void printListDate(PageOutput& out, const std::tm& tm)
{
    // A project without a date prints nothing rather than a day that does not exist.
    if (tm.tm_mday != 0) printIsoDate(tm, out);
}

void rowProjectID(PageOutput& out, std::string_view) { printFormat(out, "%d", listRow->ProjectID); }
void rowLineNo(PageOutput& out, std::string_view) { printFormat(out, "%d", listLineNo.value); }
void rowTitle(PageOutput& out, std::string_view) { out.write(escapeHtmlText(listRow->title)); }
void rowLeader(PageOutput& out, std::string_view)
{
    out.write(escapeHtmlText(listRow->lastName + ", " + listRow->firstName));
}
void rowStart(PageOutput& out, std::string_view) { printListDate(out, listRow->start); }
void rowEnd(PageOutput& out, std::string_view) { printListDate(out, listRow->end); }
// The link to the project keeps the page's frame set.
void rowFrameSet(PageOutput& out, std::string_view) { printTag(sharedPageTags(), "FrameSet", "", out); }

const std::array<TagEntry, 7> kListRowTags{{
    {"ProjectID", rowProjectID},
    {"LineNo", rowLineNo},
    {"ProjectTitle", rowTitle},
    {"ProjectLeader", rowLeader},
    {"ProjectStart", rowStart},
    {"ProjectEnd", rowEnd},
    {"FrameSet", rowFrameSet},
}};

} // namespace

// Projects of every state whose title holds the search word (its % and _ stay wildcards),
// by title; a project whose leader has no user row is not listed.
void listProjects(PageOutput& out)
{
    std::string word;
    getFormString("SearchVar", word, kSearchFieldWidth);
    SqlBuilder sql;
    sql << "SELECT a.ProjectID,a.Project_Title,b.User_LName,b.User_FName,a.ProjectStart,a.ProjectEnd FROM QZ_Project "
           "a, VOR_Users b WHERE a.ProjectLeader_UserName = b.UserName ";
    if (!word.empty()) sql << "AND " << sqlContainsCondition(dbmsName, "a.Project_Title", word);
    sql << " ORDER BY a.Project_Title";

    std::string rowTemplate;
    readRowTemplate("Project_List_ex.htm", rowTemplate, kListRowTemplateWidth, out);
    listLineNo.reset();
    std::vector<ListRow> rows;
    const bool read = readRowsInto(rows, sql, kListColumns);
    for (const ListRow& row : rows) {
        listRow = &row;
        finderProjectID = row.ProjectID;
        expandRowTemplate(rowTemplate, RowTemplateKind::B, kListRowTags, out);
        listLineNo.advance();
    }
    listRow = nullptr;
    if (!read) out.write("ERROR getting projects");
    else if (rows.empty()) printNothingFoundRow(4, out);
}

void printProjectStateName(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT " << userLanguageIdent() << " FROM QZ_Project_Status WHERE StatusID = " << num(finderProject->State);
    struct Name {
        std::string text;
    };
    static constexpr Column<Name> kColumns[] = {{&Name::text, kStateNameWidth}};
    std::vector<Name> names;
    const bool read = readRowsInto(names, sql, kColumns);
    for (const Name& name : names) out.write(escapeHtmlText(name.text));
    if (!read) out.write("Error in printing projectstatus: please report error.");
}

std::optional<std::vector<ProjectContact>> contactsAhead;

void printProjectContactList(PageOutput& out)
{
    if (contactsAhead) printProjectContacts(*contactsAhead, out);
    else printProjectContactRows(finderProject->CustomerID, finderProject->ProjectID, out);
}
