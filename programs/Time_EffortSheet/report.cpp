// Time_EffortSheet: the report loops (project sections, activity rows, registration rows,
// material report) and the tag tables of their row templates.
#include "effortsheet.h"

#include "money/money.h"

#include <array>
#include <map>
#include <utility>

const ProjectInfo* currentProject = nullptr;
const MaterialReport* materialReport = nullptr;
const ActivityTotals* currentActivity = nullptr;
int activitySum = 0;
int projectSum = 0;

namespace {

// Row templates are cut to their buffer of 2000 bytes and read once per request.
constexpr std::size_t kRowBufferWidth = 2000;

// The template's text, or nothing when it cannot be read (reported, and tried again later).
const std::string* rowTemplate(const char* name, PageOutput& out)
{
    static std::map<std::string, std::string, std::less<>> texts;
    auto found = texts.find(name);
    if (found == texts.end()) {
        std::string text;
        if (!readRowTemplate(name, text, kRowBufferWidth, out)) return nullptr;
        found = texts.emplace(name, std::move(text)).first;
    }
    return &found->second;
}

// The report being printed, the chosen time rows of the current activity (none: nullptr)
// and the registration being expanded.
const EffortReport* effortReport = nullptr;
const TimeRowList* activityRows = nullptr;
const TimeRow* currentTimeRow = nullptr;
const ExtraRow* currentExtraRow = nullptr;

// Every text of these rows that reaches the file was typed by a person and starts a cell.
std::string field(std::string_view text) { return spreadsheetText(text); }

std::string hours(int minutes) { return formatString("%.2f", minutes * (1.0 / 60)); }

// ---- Activity rows ------------------------------------------------------------------------

void tagComments(PageOutput& out, std::string_view) { printRegistrationRows(out); }

void tagActivityName(PageOutput& out, std::string_view)
{
    if (!currentActivity) return;
    printHtmlText(currentActivity->ActivityName, out);
    writeSheet("\n" + field(currentActivity->ActivityName));
}

bool chosenPeriodOrUser() { return !effortRequest.UserName.empty() || !effortRequest.DateFrom.empty(); }

void tagChoosenTime(PageOutput& out, std::string_view)
{
    if (effortRequest.UsedTime && chosenPeriodOrUser()) effortSheetTemplate("report_6_choosentime.htm", out);
}

void tagRealTime(PageOutput& out, std::string_view)
{
    if (effortRequest.UsedTime) effortSheetTemplate("report_6_realtime.htm", out);
}

const std::array<TagEntry, 5> kActivityTags{{
    {"Tagg", printTaggTag},
    {"Comments", tagComments},
    {"ActivityName", tagActivityName},
    {"ChoosenTime", tagChoosenTime},
    {"RealTime", tagRealTime},
}};

// ---- Registration rows --------------------------------------------------------------------

void tagDatum(PageOutput& out, std::string_view)
{
    if (!currentTimeRow) return;
    StringPage date;
    printIsoDate(currentTimeRow->RegDate, date);
    out.write(date.text);
    writeSheet("\n" + date.text);
}

void tagUser(PageOutput& out, std::string_view)
{
    if (!currentTimeRow) return;
    const std::string name = currentTimeRow->User_FName + " " + currentTimeRow->User_LName;
    printHtmlText(name, out);
    writeSheet("\t" + field(name));
}

void tagComment(PageOutput& out, std::string_view)
{
    if (!currentTimeRow) return;
    printHtmlText(currentTimeRow->Comments, out);
    writeSheet("\t" + field(currentTimeRow->Comments));
}

void tagTime(PageOutput& out, std::string_view)
{
    if (!currentTimeRow) return;
    printUserMinutes(currentTimeRow->RegTime, out);
    writeSheet("\t" + hours(currentTimeRow->RegTime));
}

const std::array<TagEntry, 5> kRegistrationTags{{
    {"Tagg", printTaggTag},
    {"Datum", tagDatum},
    {"User", tagUser},
    {"Comment", tagComment},
    {"Time", tagTime},
}};

// ---- Material rows ------------------------------------------------------------------------

void tagMKey(PageOutput& out, std::string_view)
{
    if (currentExtraRow) printFormat(out, "%d", currentExtraRow->MKey);
}

void tagPhaseName(PageOutput& out, std::string_view)
{
    if (!currentExtraRow) return;
    printHtmlText(currentExtraRow->ActivityName, out);
    writeSheet("\n" + field(currentExtraRow->ActivityName));
}

// The loader's part name field holds the activity name in time-registration mode.
void tagPartName(PageOutput& out, std::string_view)
{
    if (!currentExtraRow) return;
    printHtmlText(currentExtraRow->PartName, out);
    writeSheet("\n" + field(currentExtraRow->PartName) + "\n");
}

void textCell(PageOutput& out, std::string_view text)
{
    printHtmlText(text, out);
    writeSheet(field(text) + "\t");
}

void tagUserName(PageOutput& out, std::string_view)
{
    if (currentExtraRow) textCell(out, currentExtraRow->UserName);
}

void tagArtDate(PageOutput& out, std::string_view)
{
    if (!currentExtraRow) return;
    StringPage date;
    printIsoDate(currentExtraRow->RegDate, date);
    textCell(out, date.text);
}

void tagDeliverer(PageOutput& out, std::string_view)
{
    if (currentExtraRow) textCell(out, currentExtraRow->DelivName);
}

void tagArticle(PageOutput& out, std::string_view)
{
    if (currentExtraRow) textCell(out, currentExtraRow->Article);
}

void tagUnit(PageOutput& out, std::string_view)
{
    if (currentExtraRow) textCell(out, currentExtraRow->Unit);
}

// Quantities and money by the money rule (money.h): the row's total is the amount its invoice
// line bills (3.25 x 18.50 is 60.13). The blank after the quantity's TAB is the file's own:
// the next field starts with it.
void tagQuantity(PageOutput& out, std::string_view)
{
    if (!currentExtraRow) return;
    const std::string quantity = formatOre(roundedOre(currentExtraRow->Quantity));
    out.write(quantity);
    writeSheet(quantity + "\t ");
}

void tagPrice(PageOutput& out, std::string_view)
{
    if (!currentExtraRow) return;
    const std::string price = formatOre(roundedOre(currentExtraRow->Price));
    out.write(price);
    writeSheet(price + "\t");
}

void tagTotPrice(PageOutput& out, std::string_view)
{
    if (!currentExtraRow) return;
    const std::string total = formatOre(lineAmountOre(currentExtraRow->Quantity, currentExtraRow->Price));
    out.write(total);
    writeSheet(total + "\n");
}

const std::array<TagEntry, 12> kArticleTags{{
    {"Tagg", printTaggTag},
    {"MKey", tagMKey},
    {"PhaseName", tagPhaseName},
    {"PartName", tagPartName},
    {"UserName", tagUserName},
    {"ArtDate", tagArtDate},
    {"TheDeliverer", tagDeliverer},
    {"TheArticle", tagArticle},
    {"TheUnit", tagUnit},
    {"TheQuantity", tagQuantity},
    {"ThePrice", tagPrice},
    {"TotPrice", tagTotPrice},
}};

void writeArticleHeaderLine()
{
    for (const std::uint32_t id : {51u, 47u, 32u, 33u, 35u, 34u, 36u, 37u}) writeSheetWord(id);
    writeSheet("\n");
}

// A posted project that the report does not list (another state, no such project, or its
// head rows are broken): the project loader asked alone prints what it always printed for
// it, the error of a project whose head rows are broken but that has registrations.
void printUnlistedProject(int id, int stateCode, PageOutput& out)
{
    ProjectInfoList project = getProjectInfo(id, stateCode, 0, 0, "", 0, "", 0, 1, 0, 1, 0, "", "", out);
    freeProjectInfo(project);
}

template <class Value>
const Value* findValue(const std::map<std::pair<int, int>, Value>& map, int projectId, int activityId)
{
    const auto found = map.find({projectId, activityId});
    return found == map.end() ? nullptr : &found->second;
}

} // namespace

void printProjectSections(PageOutput& out)
{
    const int stateCode = projectStateCode(effortRequest.ProjectStatus);
    // The chosen registrations are listed with the activity time; else only their sums print.
    const EffortReport report = loadEffortReport(effortRequest.ProjectIDs, stateCode, effortRequest.ActivityTime != 0);
    effortReport = &report;
    for (const int id : effortRequest.ProjectIDs) {
        // An id of 0 or less is no project: the loader would read it as all of them.
        if (id <= 0) continue;
        const auto found = report.projects.find(id);
        if (found == report.projects.end()) {
            printUnlistedProject(id, stateCode, out);
            continue;
        }
        projectSum = 0;
        currentProject = &found->second;
        effortSheetTemplate("report_6_ex.htm", out);
        currentProject = nullptr;
    }
    effortReport = nullptr;
}

void printActivityRows(PageOutput& out)
{
    if (!currentProject || !effortReport) return;
    const std::string* activityTemplate = rowTemplate("report_6_activity.htm", out);
    if (!activityTemplate) return;
    const int projectId = currentProject->ProjectID;
    for (const ActivityTotals& activity : currentProject->activities) {
        activityRows = findValue(effortReport->chosenRows, projectId, activity.ActivityID);
        const int* minutes = findValue(effortReport->chosenMinutes, projectId, activity.ActivityID);
        activitySum = minutes ? *minutes : 0;
        projectSum += activitySum;
        currentActivity = &activity;
        expandRowTemplate(*activityTemplate, RowTemplateKind::A, kActivityTags, out);
        currentActivity = nullptr;
        activityRows = nullptr;
    }
}

// The rows print once per activity: a second Comments tag of the row finds none.
void printRegistrationRows(PageOutput& out)
{
    const TimeRowList* rows = std::exchange(activityRows, nullptr);
    const std::string* registration =
        effortRequest.ActivityTime && rows && !rows->empty() ? rowTemplate("report_6_parts_ex.htm", out) : nullptr;
    if (!registration) return;
    for (const TimeRow& row : *rows) {
        currentTimeRow = &row;
        expandRowTemplate(*registration, RowTemplateKind::A, kRegistrationTags, out);
    }
    currentTimeRow = nullptr;
}

void printArticleReport(PageOutput& out)
{
    std::optional<MaterialReport> own;
    if (!materialReport) own = loadMaterialReport(effortRequest.ProjectID);
    const ExtraRowList& rows = materialReport ? materialReport->rows : own->rows;
    if (rows.empty()) {
        out.write("<tr><td>");
        printWord(49, out);
        out.write("</td></tr>");
        return;
    }
    int lastActivity = -1;
    int lastPart = -1;
    const std::string* lineTemplate = nullptr;
    for (const ExtraRow& row : rows) {
        currentExtraRow = &row;
        if (row.PhaseID != lastActivity) {
            lastActivity = row.PhaseID;
            lastPart = -1;
        }
        if (row.PartID != lastPart) {
            if (const std::string* heading = rowTemplate("Article_Report_ex2.htm", out))
                expandRowTemplate(*heading, RowTemplateKind::A, kArticleTags, out);
            writeArticleHeaderLine();
            lineTemplate = rowTemplate("Article_Report_ex3.htm", out);
            lastPart = row.PartID;
        }
        if (lineTemplate) expandRowTemplate(*lineTemplate, RowTemplateKind::A, kArticleTags, out);
    }
    currentExtraRow = nullptr;
}

void printProjectStatusRadios(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT StatusID, " << userLanguageIdent() << " FROM QZ_Project_Status";
    struct Status {
        int id = 0;
        std::string name;
    };
    static constexpr Column<Status> kColumns[] = {{&Status::id}, {&Status::name, 256}};
    std::vector<Status> rows;
    const bool ok = readRowsInto(rows, sql, kColumns);
    for (const Status& s : rows) {
        printFormat(out, "<input type=\"radio\" name=\"ProjectStatus\" value=\"%d\" onClick=\"this.form.submit()\"> ",
                    s.id);
        printHtmlText(s.name, out);
        out.write("&nbsp;&nbsp;\n");
    }
    if (!ok) out.write("ERROR to select ProjectStatus.");
}
