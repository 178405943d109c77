// Time_Entry: the day's registered rows, expanded from the row template, with their sum.
#include "timeentry.h"
#include "tags.h"
#include "time/timefmt_user.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

namespace {

constexpr std::size_t kRowTitleCut = 45;
constexpr std::size_t kRowCommentCut = 80;
// Labels of the edit and delete links.
constexpr std::uint32_t kEditText = 26;
constexpr std::uint32_t kDeleteText = 28;
// Label of a row's link to the material of its place.
constexpr std::uint32_t kMaterialText = 36;

const TimeRow* currentRow = nullptr;
int rowCounter = 0;
RowLineNo rowLineNo;
// Grows with every row expanded in this process: SumHours after Registered is the day's sum.
int registeredMinutes = 0;

void printCut(std::string text, std::size_t cut, PageOutput& out)
{
    truncateWithDots(text, cut);
    printHtmlText(text, out);
}

void printCounter(PageOutput& out, std::string_view) { printFormat(out, "%d", rowCounter); }
void printLineNo(PageOutput& out, std::string_view) { printFormat(out, "%d", rowLineNo.value); }
void printPosition(PageOutput& out, std::string_view) { printFormat(out, "%d", currentRow->DayPos); }
void printRowId(PageOutput& out, std::string_view) { printFormat(out, "%lld", static_cast<long long>(currentRow->RowID)); }
void printProjectID(PageOutput& out, std::string_view) { printFormat(out, "%d", currentRow->ProjectID); }
void printProjectTitle(PageOutput& out, std::string_view) { printCut(currentRow->Project_Title, kRowTitleCut, out); }
void printPhaseID(PageOutput& out, std::string_view) { printFormat(out, "%d", currentRow->PhaseID); }
void printPhaseTitle(PageOutput& out, std::string_view) { printCut(currentRow->ActivityName, kRowTitleCut, out); }
void printPartID(PageOutput& out, std::string_view) { printFormat(out, "%d", currentRow->PartID); }
void printPartTitle(PageOutput& out, std::string_view) { printCut(currentRow->PartName, kRowTitleCut, out); }
// Stands in an attribute value as well as in text.
void printComment(PageOutput& out, std::string_view) { printHtmlAttribute(currentRow->Comments, out); }
void printCommentShort(PageOutput& out, std::string_view) { printCut(currentRow->Comments, kRowCommentCut, out); }
void printTimeTypeID(PageOutput& out, std::string_view) { printFormat(out, "%d", currentRow->TimeTypeID); }
void printTimeTypeName(PageOutput& out, std::string_view) { printCut(currentRow->TimeTypeName, kRowTitleCut, out); }
void printTime(PageOutput& out, std::string_view) { printUserMinutes(currentRow->RegTime, out); }
void printHours(PageOutput& out, std::string_view) { printFormat(out, "%d", currentRow->RegTime / 60); }
void printMinutesOfRow(PageOutput& out, std::string_view) { printFormat(out, "%d", currentRow->RegTime % 60); }

void printTdWidth(PageOutput& out, std::string_view)
{
    if (isChangeableTimeRow(*currentRow)) out.write(" width=170");
}

void printEditLink(PageOutput& out, std::string_view)
{
    if (!isChangeableTimeRow(*currentRow)) return;
    const int p = currentRow->DayPos;
    printFormat(out,
                "<br><img name=\"editImg%d\" src=\"../images/gra_prick.gif\" width=9 height=9><a "
                "href=\"javascript:void(0)\" onClick=\"return editRow('edit','%d')\">%s</a>&nbsp;/&nbsp;",
                p, p, getWord(kEditText).c_str());
    printFormat(out,
                "<a href=\"javascript:void(0)\" onClick=\"return deletePos('%d')\">%s</a><img name=\"deleteImg%d\" "
                "src=\"../images/gra_prick.gif\" width=9 height=9>",
                p, getWord(kDeleteText).c_str(), p);
}

// The day the list shows; rows are listed only when it is a real date.
std::string shownDay()
{
    std::string day;
    if (getFormString("RegDate", day, kDateFieldWidth) != FormSuccess) day = today.date;
    return day;
}

// Opens the material pages of the row's place (project, activity, part) for the user whose
// rows these are, on the shown day, in the main frame; with the place's material count.
// Older rows without a part have no place that the material pages accept: no link.
void printMaterialLink(PageOutput& out, std::string_view)
{
    if (currentRow->PartID <= 0) return;
    printFormat(out, "<a class=\"material\" href=\"Time_Material.exe?ProjectID=%d&amp;PhaseID=%d&amp;PartID=%d&amp;UserName=",
                currentRow->ProjectID, currentRow->PhaseID, currentRow->PartID);
    printUrlValue(timeUser, out);
    out.write("&amp;FrameSet=");
    printUrlValue(frameSet, out);
    out.write("&amp;RegDate=");
    printUrlValue(shownDay(), out);
    out.write("\" target=\"");
    printHtmlAttribute(targetMain, out);
    out.write("\">");
    out.write(getWord(kMaterialText));
    printFormat(out, " (%d)</a>", currentRow->MaterialCount);
}

const std::array<TagEntry, 21> kRowTags{{
    {"Tagg", printTaggTag},
    {"Counter", printCounter},
    {"LineNo", printLineNo},
    {"Position", printPosition},
    {"RowID", printRowId},
    {"ProjectID", printProjectID},
    {"ProjectTitle", printProjectTitle},
    {"PhaseID", printPhaseID},
    {"PhaseTitle", printPhaseTitle},
    {"PartID", printPartID},
    {"PartTitle", printPartTitle},
    {"Comment", printComment},
    {"CommentShort", printCommentShort},
    {"TimeTypeID", printTimeTypeID},
    {"TimeType", printTimeTypeName},
    {"Time", printTime},
    {"Hours", printHours},
    {"Minutes", printMinutesOfRow},
    {"TdWidth", printTdWidth},
    {"EditLink", printEditLink},
    {"MaterialLink", printMaterialLink},
}};

} // namespace

void printRegisteredRows(PageOutput& out, std::string_view)
{
    rowCounter = 0;
    rowLineNo.reset();
    static std::string rowTemplate;  // keeps its content when a later read fails
    readRowTemplate(frameSet == "SA" ? "TimeTableRows_SA.htm" : "TimeTableRows.htm", rowTemplate, kRowTemplateWidth,
                    out);

    for (const TimeRow& row : dayRows) {
        currentRow = &row;
        expandRowTemplate(rowTemplate, RowTemplateKind::A, kRowTags, out);
        registeredMinutes += row.RegTime;
        ++rowCounter;
        rowLineNo.advance();
    }
    currentRow = nullptr;
}

void printSumHours(PageOutput& out, std::string_view) { printUserMinutes(registeredMinutes, out); }

void printLastEdited(PageOutput& out, std::string_view)
{
    const std::tm* latest = nullptr;
    std::int64_t latestSeconds = 0;
    for (const TimeRow& row : dayRows) {
        const std::int64_t seconds = tmToLocalSeconds(row.LastEdited);
        if (!latest || seconds > latestSeconds) {
            latest = &row.LastEdited;
            latestSeconds = seconds;
        }
    }
    if (!latest) return;
    printFormat(out, "%04d-%02d-%02d %02d:%02d:%02d", latest->tm_year + 1900, latest->tm_mon + 1, latest->tm_mday,
                latest->tm_hour, latest->tm_min, latest->tm_sec);
}

// The places of the day's rows are counted in one statement (rows of one place share its
// count). A place without material gives no result row and counts 0, as do the places that
// a failed count (logged) did not reach.
void readDayRows(std::string_view day)
{
    // The day's rows and the material counts of their places (every user's material on the
    // project, activity and part of one of the user's rows of the day) in one request.
    struct PlaceCount {
        int project = 0;
        int activity = 0;
        int part = 0;
        int count = 0;
    };
    static constexpr Column<PlaceCount> kColumns[] = {
        {&PlaceCount::project}, {&PlaceCount::activity}, {&PlaceCount::part}, {&PlaceCount::count}};
    using Place = std::tuple<int, int, int>;
    std::map<Place, int> counts;

    dayRows.clear();
    ReadBatch batch;
    addTimeRows(batch, 0, 0, 0, day, day, timeUser, dayRows);
    if (const std::optional<SqlPiece> date = sqlDate(dbmsName, day)) {
        SqlBuilder sql;
        sql << "SELECT e.ProjectID, e.PhaseID, e.PartID, COUNT(*) FROM TIME_Extra e WHERE EXISTS ( SELECT 1 FROM"
               " TIME_TimeTable t WHERE t.UserName = " << text(timeUser) << " AND t.RegDate = " << *date
            << " AND t.ProjectID = e.ProjectID AND t.PhaseID = e.PhaseID AND t.PartID = e.PartID )"
               " GROUP BY e.ProjectID, e.PhaseID, e.PartID";
        batch.add(sql, kColumns, [&](const PlaceCount& c) { counts[{c.project, c.activity, c.part}] = c.count; });
    }
    batch.run();
    for (TimeRow& row : dayRows) {
        const auto found = counts.find({row.ProjectID, row.PhaseID, row.PartID});
        row.MaterialCount = found == counts.end() ? 0 : found->second;
    }
}
