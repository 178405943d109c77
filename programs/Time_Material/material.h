#pragma once
// Time_Material: material and expenses (catalogue articles, services, free-text items)
// registered on one place of work, a project, an activity and a part, for a user. The
// request's state lives in the globals below for the one request; a save or delete runs
// before the page is chosen, so the list of the same request already shows it.
#include "request/QZ_Global.h"
#include "money/money.h"
#include "records/rows.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Field widths (buffer sizes: the end of text included).
inline constexpr std::size_t kOtherArticleWidth = 101;  // TIME_Extra.Article: 100 characters
inline constexpr std::size_t kUnitWidth = 11;           // TIME_Extra.Unit: 10 characters
inline constexpr std::size_t kSaveDateWidth = 20;       // "YYYY-MM-DD", read wider so that more is refused
inline constexpr std::size_t kTagDateWidth = 20;        // RegDate as the page echoes it
// The row templates are held in a buffer of this size: at most 2999 bytes of them are used.
inline constexpr std::size_t kRowTemplateWidth = 3000;

// Texts of the key Time_Material and the shared ones the program prints itself.
inline constexpr std::uint32_t kEditLinkText = 18;
inline constexpr std::uint32_t kDeleteLinkText = 20;
inline constexpr std::uint32_t kNoArticlesText = 24;
inline constexpr std::uint32_t kSaveRefusedText = 28;    // a malformed or unknown value
inline constexpr std::uint32_t kChangeRefusedText = 29;  // invoiced, another user's, or gone
inline constexpr std::uint32_t kActivityText = 40010;
inline constexpr std::uint32_t kFailedText = 40020;  // the database failed: refusals have 28 and 29

// The posted place; 0 when absent.
extern int materialProjectID;
extern int materialPhaseID;
extern int materialPartID;
// Whose material is listed and registered: the posted user when the signed-in user may work
// on that user's material, else the signed-in user; empty (every user of the place) only
// for administrators and project leaders who named nobody.
extern std::string materialUser;
// The row being expanded.
extern const ExtraRow* currentExtraRow;
// Rows expanded so far and the sum of their Quantity x Price: never reset, so tags placed
// after a list give its totals.
extern int extraRowCount;
extern RowLineNo extraRowLineNo;
extern Ore extraSum;  // the shown rows' amounts (money.h)
// The text of the refused or failed change (a text number; 0 for none).
extern std::uint32_t materialMessage;

int materialMain();
void materialDispatch();

// The two changes; each reads its own fields and sets materialMessage when it refuses or
// fails.
void saveExtraRow();
void deleteExtraRow();

// The page tag table.
TagTable materialTags();

// Tag contents.
void printRegisteredExtraRows(PageOutput& out);
void printMaterialReport(PageOutput& out);
void PrintProjectName(PageOutput& out);
void PrintPhaseName(PageOutput& out);
// The catalogue name of a part in the user's language; empty for no part (0).
inline constexpr std::size_t kPartNameWidth = 256;  // QZ_Part names: 255 characters
std::string partName(int partId);
void printArticleArray(PageOutput& out);

// Expands the row template in `buffer` for currentExtraRow.
void expandExtraRow(const std::string& buffer, PageOutput& out);

