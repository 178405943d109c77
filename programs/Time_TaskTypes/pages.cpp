// Time_TaskTypes: the activity, its languages and the list, as the pages print them.
#include "tasktypes.h"

#include <array>
#include <vector>

namespace {

inline constexpr std::size_t kSearchWidth = 255;
inline constexpr std::size_t kListDescriptionWidth = 255;
inline constexpr std::size_t kRowTemplateWidth = 2000;

struct ListedActivity {
    int ActivityID = 0;
    std::string Name;
    std::string Description;
    double PricePerHour = 0;
};

constexpr Column<ListedActivity> kListColumns[] = {
    {&ListedActivity::ActivityID},
    {&ListedActivity::Name, kActivityNameWidth},
    {&ListedActivity::Description, kListDescriptionWidth},
    {&ListedActivity::PricePerHour},
};

constexpr Column<LoadedActivity> kActivityColumns[] = {
    {&LoadedActivity::Name, kActivityNameWidth},
    {&LoadedActivity::Description, kActivityDescriptionWidth},
    {&LoadedActivity::CostPerHour},
    {&LoadedActivity::PricePerHour},
};

const ListedActivity* listed = nullptr;
RowLineNo lineNo;

SqlPiece column(const std::string& code, std::string_view suffix = {})
{
    const std::string name = code + std::string(suffix);
    return ident(name, {name});
}

void rowPricePerHour(PageOutput& out, std::string_view) { printFormat(out, "%.2f", listed->PricePerHour); }
void rowLineNo(PageOutput& out, std::string_view) { printFormat(out, "%d", lineNo.value); }
void rowActivityID(PageOutput& out, std::string_view) { printFormat(out, "%d", listed->ActivityID); }
// The plain number: form numbers are read whole, so anything after it would open a new activity.
void rowActivityName(PageOutput& out, std::string_view)
{
    const std::string name = escapeHtmlText(listed->Name);
    if (mayAdminister())
        printFormat(out, "<a href=\"Time_TaskTypes.exe?FrameSet=SA&amp;ActivityID=%d\">%s&nbsp;</a>", listed->ActivityID,
                    name.c_str());
    else
        printFormat(out, "%s&nbsp;", name.c_str());
}
void rowDescription(PageOutput& out, std::string_view) { printHtmlText(listed->Description, out); }

const std::array<TagEntry, 5> kRowTags{{
    {"PricePerHour", rowPricePerHour},
    {"LineNo", rowLineNo},
    {"ActivityID", rowActivityID},
    {"ActivityName", rowActivityName},
    {"Description", rowDescription},
}};

} // namespace

void loadActivity()
{
    SqlBuilder sql;
    sql << "SELECT " << userLanguageIdent() << ", " << userLanguageIdent("Activity_Description")
        << ", CostPerHour, PricePerHour FROM TIME_Activity WHERE ActivityID = " << num(activityID);
    if (readRow(sql, kActivityColumns, loadedActivity) == 100) logSqlError(sql);
}

void loadActivityTexts()
{
    for (LanguageEntry& l : activityLanguages) {
        SqlBuilder sql;
        sql << "SELECT " << column(l.LanguageID) << ", " << column(l.LanguageID, "Activity_Description")
            << " FROM TIME_Activity WHERE ActivityID = " << num(activityID);
        struct Texts {
            std::string name, description;
        };
        static constexpr Column<Texts> kColumns[] = {{&Texts::name, kActivityLanguageNameWidth},
                                                     {&Texts::description, kActivityDescriptionWidth}};
        Texts texts;
        if (readRow(sql, kColumns, texts) == -1) {
            pageMessage += "ERROR to select activityinformation.";
            continue;
        }
        l.Text = texts.name;
        l.LongText = texts.description;
    }
}

// Activities not deleted, by name; a search word (its % and _ stay wildcards) narrows them
// to names that hold it.
void findActivityRows(PageOutput& out)
{
    const std::string word = formText("SearchVar", kSearchWidth);
    SqlBuilder sql;
    sql << "SELECT ActivityID, " << userLanguageIdent() << ", " << userLanguageIdent("Activity_Description")
        << ", PricePerHour FROM Time_Activity WHERE State > 0 ";
    if (!word.empty()) sql << "AND " << sqlContainsCondition(dbmsName, userLanguageColumn(), word) << " ";
    sql << "ORDER BY " << userLanguageIdent();
    std::vector<ListedActivity> rows;
    const bool read = readRowsInto(rows, sql, kListColumns);
    std::string rowTemplate;
    if (readRowTemplate("adm_activities_list_ex.htm", rowTemplate, kRowTemplateWidth, out)) {
        lineNo.reset();
        for (const ListedActivity& a : rows) {
            listed = &a;
            expandRowTemplate(rowTemplate, RowTemplateKind::B, kRowTags, out);
            lineNo.advance();
        }
        listed = nullptr;
    }
    if (!read) printFormat(out, "ERROR to do activity search. %s", escapeHtmlText(sql.str()).c_str());
    else if (rows.empty()) printNothingFoundRow(3, out);
}

void printActivityLanguages(PageOutput& out)
{
    for (const LanguageEntry& l : activityLanguages) {
        currentLanguage = &l;
        fillTemplate("adm_activities_lang_ex.htm", taskTypesTags(), {}, out);
    }
    currentLanguage = nullptr;
}
