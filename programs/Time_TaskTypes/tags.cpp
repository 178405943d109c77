// Time_TaskTypes: the tag table of every page. The pages stand alone: the frame tags print
// nothing here.
#include "tasktypes.h"

#include <array>

namespace {

void printIntField(PageOutput& out, std::string_view name) { printFormat(out, "%d", formInt(name, 0)); }

void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) out.write(pageMessage);
}
void tagActivityID(PageOutput& out, std::string_view) { printFormat(out, "%d", activityID); }
void tagCostPerHour(PageOutput& out, std::string_view) { printFormat(out, "%.2f", loadedActivity.CostPerHour); }
void tagPricePerHour(PageOutput& out, std::string_view) { printFormat(out, "%.2f", loadedActivity.PricePerHour); }
void tagSearchResults(PageOutput& out, std::string_view) { findActivityRows(out); }
void tagNameDef(PageOutput& out, std::string_view) { printHtmlText(loadedActivity.Name, out); }
// Line breaks become "<br>" after the text is escaped.
void tagDescriptionDef(PageOutput& out, std::string_view)
{
    if (loadedActivity.Description.empty()) {
        out.write("&nbsp;");
        return;
    }
    for (const char c : escapeHtmlText(loadedActivity.Description)) {
        if (c == '\n') out.write("<br>");
        else out.write(std::string_view(&c, 1));
    }
}
void tagLanguages(PageOutput& out, std::string_view) { printActivityLanguages(out); }
void tagLangID(PageOutput& out, std::string_view)
{
    if (currentLanguage) printHtmlAttribute(currentLanguage->LanguageID, out);
}
void tagLanguage(PageOutput& out, std::string_view)
{
    if (currentLanguage) printHtmlText(currentLanguage->Name.empty() ? currentLanguage->LanguageID : currentLanguage->Name, out);
}
// Printed into an input's value and a textarea: escaped for the attribute covers both.
void tagLanguageName(PageOutput& out, std::string_view)
{
    if (currentLanguage) printHtmlAttribute(currentLanguage->Text, out);
}
void tagLanguageDescription(PageOutput& out, std::string_view)
{
    if (currentLanguage) printHtmlAttribute(currentLanguage->LongText, out);
}
void tagReloadMain(PageOutput& out, std::string_view) { printIntField(out, "ReloadMain"); }
void tagDoClose(PageOutput& out, std::string_view) { printIntField(out, "DoClose"); }
void tagNewButton(PageOutput& out, std::string_view)
{
    if (mayAdminister()) printFormat(out, "<input type=\"submit\" value=\"%s\">", getWord(1).c_str());
}
void printNothing(PageOutput&, std::string_view) {}

const std::array<TagEntry, 22> kTags{{
    {"Tagg", printTaggTag},
    {"ErrorMsg", tagErrorMsg},
    {"ActivityID", tagActivityID},
    {"CostPerHour", tagCostPerHour},
    {"PricePerHour", tagPricePerHour},
    {"SearchResults", tagSearchResults},
    {"ActivityName_Def", tagNameDef},
    {"ActivityDesc_Def", tagDescriptionDef},
    {"Activity_Languages", tagLanguages},
    {"LangID", tagLangID},
    {"Language", tagLanguage},
    {"ActivityName", tagLanguageName},
    {"ActivityDesc", tagLanguageDescription},
    {"ReloadMain", tagReloadMain},
    {"DoClose", tagDoClose},
    {"NewButton", tagNewButton},
    {"FrameSet", printNothing},
    {"Target_Main", printNothing},
    {"Target_Upper", printNothing},
    {"Target_Nav", printNothing},
    {"Frame_Main", printNothing},
    {"Frame_Upper", printNothing},
}};

} // namespace

TagTable taskTypesTags() { return kTags; }
