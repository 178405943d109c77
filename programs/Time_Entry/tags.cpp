// Time_Entry: the page tag table and the small printers of the form's values.
#include "timeentry.h"
#include "tags.h"

#include "request/options.h"

#include <array>

namespace {

constexpr std::size_t kActivityCut = 35;
constexpr std::size_t kTimeTypeCut = 50;
constexpr int kLastHourOption = 16;
// A text input for hours or minutes when the step is one minute.
constexpr std::size_t kTimeInputSize = 3;

void printDayNames(PageOutput& out, std::string_view)
{
    if (dayNamesRead) return printDayNameScriptFrom(dayNames, out);
    printDayNameScript(out);
}
void printMonths(PageOutput& out, std::string_view) { printMonthOptions(0, 0, out); }

void printRegDate(PageOutput& out, std::string_view argument)
{
    std::string day;
    if (getFormString("RegDate", day, kDateFieldWidth) != FormSuccess) day = today.date;
    printTagValue(day, argument, out);
}

void printActivities(PageOutput& out, std::string_view) { printActivityOptions(0, kActivityCut, out); }
void printTimeTypes(PageOutput& out, std::string_view) { printTimeTypeOptions(-1, kTimeTypeCut, out); }

void printReloadMain(PageOutput& out, std::string_view)
{
    int value = 0;
    getFormInt("ReloadMain", value, 0);
    printFormat(out, "%d", value);
}

void printProjectIDOrder(PageOutput& out, std::string_view)
{
    out.write(currentUser.ProjectOrder == 0 ? "true" : "false");
}

void printMinuteInterval(PageOutput& out, std::string_view) { printFormat(out, "%d", minuteInterval); }

void printTimeInput(PageOutput& out, const char* name)
{
    printFormat(out, "<input type=\"text\" name=\"%s\" value=\"\" size=\"%zu\" maxlength=\"%zu\">\n", name,
                kTimeInputSize, kTimeInputSize);
}

void printHoursSelector(PageOutput& out, std::string_view)
{
    if (minuteInterval == 1) return printTimeInput(out, "Hours");
    out.write("<select name=\"Hours\">\n");
    for (int h = 0; h <= kLastHourOption; ++h) printFormat(out, "<option value=\"%d\">%d</option>\n", h, h);
    out.write("</select>\n");
}

void printMinutesSelector(PageOutput& out, std::string_view)
{
    if (minuteInterval == 1) return printTimeInput(out, "Minutes");
    out.write("<select name=\"Minutes\">\n");
    for (int m = 0; m < 60; m += minuteInterval) printFormat(out, "<option value=\"%d\">%d</option>\n", m, m);
    out.write("</select>\n");
}

std::uint32_t messageText(ChangeMessage message)
{
    switch (message) {
    case ChangeMessage::Failed: return kFailedText;
    case ChangeMessage::DayChanged: return kDayChangedText;
    case ChangeMessage::NoSuchDay: return kNoSuchDayText;
    case ChangeMessage::BadTime: return kBadTimeText;
    default: return kRefusedText;
    }
}

// The access text when the request was refused; else why its change was not made.
void printErrorMessage(PageOutput& out, std::string_view)
{
    if (changeMessage == ChangeMessage::None && !requestOutcomeText(RepeatTold::AsSaved)) return;
    out.write("<p class=\"error\">");
    if (!printAccessText(out, RepeatTold::AsSaved)) out.write(getWord(messageText(changeMessage)));
    out.write("</p>\n");
}

// The answer to the entry form above: saved only when the change went through whole.
void printTimeFormAnswer(PageOutput& out, std::string_view) { printFormAnswer(out, changeMessage == ChangeMessage::None); }

const std::array<TagEntry, 24> kPageTags{{
    {"Tagg", printTaggTag},
    {"DayNameArray", printDayNames},
    {"Months", printMonths},
    {"PrintCustomers", printCustomerArray},
    {"PrintProjects", printProjectArray},
    {"PrintPhases", printPhaseArray},
    {"PrintParts", printPartArray},
    {"PrintTimeTable", printTimeTableArray},
    {"Material", printMaterialArray},
    {"RegDate", printRegDate},
    {"Registered", printRegisteredRows},
    {"LastEdited", printLastEdited},
    {"SumHours", printSumHours},
    {"Customer_Options", printActiveCustomerOptions},
    {"Project_Array_SA", printAllProjectArray},
    {"Activity_Options", printActivities},
    {"TimeType_Options", printTimeTypes},
    {"ReloadMain", printReloadMain},
    {"ProjectIDOrder", printProjectIDOrder},
    {"MinuteInterval", printMinuteInterval},
    {"HoursSelector", printHoursSelector},
    {"MinutesSelector", printMinutesSelector},
    {"ErrorMessage", printErrorMessage},
    {"FormAnswer", printTimeFormAnswer},
}};

} // namespace

void readSelectionAhead()
{
    ReadBatch arrays;
    addSelectionArrays(arrays);
    readOptionListsAhead(
        [](PageOutput& out) {
            printActivities(out, {});
            printTimeTypes(out, {});
        },
        arrays);
}


TagTable timeEntryTags() { return kPageTags; }
