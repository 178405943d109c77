// QZ_StaffImport: the tag table of the import pages. The staged password is never printed.
#include "staffimport.h"

#include <array>

namespace {

void printField(PageOutput& out, const std::string& value) { printHtmlAttribute(value, out); }

void tagUploadUsers(PageOutput& out, std::string_view) { printUploadReview(out); }
void tagUserName(PageOutput& out, std::string_view) { printField(out, requestUserName); }
void tagNothing(PageOutput&, std::string_view) {}
void tagFName(PageOutput& out, std::string_view) { printField(out, stagedRow.FName); }
void tagLName(PageOutput& out, std::string_view) { printField(out, stagedRow.LName); }
void tagAddress(PageOutput& out, std::string_view) { printField(out, stagedRow.Address); }
void tagZipCode(PageOutput& out, std::string_view) { printField(out, stagedRow.Zipcode); }
void tagCity(PageOutput& out, std::string_view) { printField(out, stagedRow.City); }
void tagCountry(PageOutput& out, std::string_view) { printField(out, stagedRow.Country); }
void tagPhonenumber(PageOutput& out, std::string_view) { printField(out, stagedRow.Phonenumber); }
void tagCellphonenumber(PageOutput& out, std::string_view) { printField(out, stagedRow.Cellphonenumber); }
void tagFax(PageOutput& out, std::string_view) { printField(out, stagedRow.Fax); }
void tagEmail(PageOutput& out, std::string_view) { printField(out, stagedRow.Email); }
void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) printHtmlText(pageMessage, out);
}
void tagCnt(PageOutput& out, std::string_view) { printFormat(out, "%d", requestCnt); }
void tagErrorList(PageOutput& out, std::string_view) { printRejectedRows(out); }
void tagTwiceCount(PageOutput& out, std::string_view) { printFormat(out, "%d", twiceCount()); }
void tagStagedSet(PageOutput& out, std::string_view) { printHtmlAttribute(shownStagedSetFingerprint(), out); }
void tagUploadExampleLink(PageOutput& out, std::string_view)
{
    printFormat(out, "<a href=\"../uuploadexample_%s.txt\">TEST</a>", escapeUrlValue(userLanguageColumn()).c_str());
}
// The example file of the users' page, in the signed-in user's language.
void tagExampleFile(PageOutput& out, std::string_view)
{
    printFormat(out, "users_%s.xls", escapeUrlValue(userLanguageColumn()).c_str());
}

const std::array<TagEntry, 22> kImportTags{{
    {"Tagg", printTaggTag},
    {"Upload_Users", tagUploadUsers},
    {"UserName", tagUserName},
    {"PassWord", tagNothing},
    {"FName", tagFName},
    {"LName", tagLName},
    {"Address", tagAddress},
    {"ZipCode", tagZipCode},
    {"City", tagCity},
    {"Country", tagCountry},
    {"Phonenumber", tagPhonenumber},
    {"Cellphonenumber", tagCellphonenumber},
    {"Fax", tagFax},
    {"Email", tagEmail},
    {"ErrorMsg", tagErrorMsg},
    {"Cnt", tagCnt},
    {"ErrorList", tagErrorList},
    {"check_TEMPduplicate", tagTwiceCount},
    {"UploadExampleLink", tagUploadExampleLink},
    {"Password", tagNothing},
    {"ExampleFile", tagExampleFile},
    {"StagedSet", tagStagedSet},
}};

} // namespace

TagTable staffImportTags() { return kImportTags; }
