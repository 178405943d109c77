// Time_SheetE: the search and the rows of the activity list.
#include "sheete.h"

#include <array>
#include <vector>

namespace {

inline constexpr std::size_t kSearchWidth = 25;
inline constexpr std::size_t kActivityNameWidth = 101;
inline constexpr std::size_t kDescriptionWidth = 5000;
inline constexpr std::size_t kRowTemplateWidth = 2000;

struct FoundActivity {
    int ActivityID = 0;
    std::string Name;
    std::string Description;
};

constexpr Column<FoundActivity> kColumns[] = {
    {&FoundActivity::ActivityID},
    {&FoundActivity::Name, kActivityNameWidth},
    {&FoundActivity::Description, kDescriptionWidth},
};

const FoundActivity* current = nullptr;

// Active activities by name; a search word (its % and _ stay wildcards) narrows them to
// those whose name or description holds it.
std::vector<FoundActivity> searchActivities(PageOutput& out)
{
    const std::string word = formText("SearchVar", kSearchWidth);
    const std::string column = userLanguageColumn();
    SqlBuilder sql;
    sql << "SELECT ActivityID, " << userLanguageIdent() << ", " << userLanguageIdent("Activity_Description")
        << " FROM TIME_Activity WHERE State = 1 ";
    if (!word.empty())
        sql << "AND ( " << sqlContainsCondition(dbmsName, column, word) << " OR "
            << sqlContainsCondition(dbmsName, column + "Activity_Description", word) << " ) ";
    sql << "ORDER BY " << userLanguageIdent();
    std::vector<FoundActivity> found;
    if (!readRowsInto(found, sql, kColumns))
        printFormat(out, "Error in search for activities: please report error. %s", escapeHtmlText(sql.str()).c_str());
    else if (found.empty()) printNothingFoundRow(2, out);
    return found;
}

void rowActivity(PageOutput& out, std::string_view) { printHtmlText(current->Name, out); }

// Each line break of the description becomes "<br>" and a tab, after the text is escaped.
void rowDescription(PageOutput& out, std::string_view)
{
    for (const char c : escapeHtmlText(current->Description)) {
        if (c == '\n') out.write("<br>\t");
        else out.write(std::string_view(&c, 1));
    }
}

const std::array<TagEntry, 3> kRowTags{{
    {"Tagg", printTaggTag},
    {"Activity", rowActivity},
    {"Description", rowDescription},
}};

} // namespace

void printActivityCatalogueRows(PageOutput& out)
{
    const std::vector<FoundActivity> found = searchActivities(out);
    std::string rowTemplate;
    if (!readRowTemplate("report_5_1.htm", rowTemplate, kRowTemplateWidth, out)) return;
    for (const FoundActivity& a : found) {
        current = &a;
        expandRowTemplate(rowTemplate, RowTemplateKind::A, kRowTags, out);
    }
    current = nullptr;
}
