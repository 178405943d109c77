#pragma once
// Option lists: the <option> lines of an HTML selection list, one per register row, printed
// straight into the page (the template tag prints the enclosing select). Each list runs its
// own statement and frees it before it returns; a failed statement is logged and the lines
// printed so far stay. A cut length of 0 or less cuts nothing; above 0 a longer label text
// keeps that many characters, the last three being "...". Labels are escaped for HTML
// (quotes become &#34; and &#39;); text values are codes and user names, escaped for the
// attribute. Names of multilingual registers come from the signed-in user's language column.
#include "request/pageout.h"
#include "sqlbuilder.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ReadBatch;

// Reads the rows of several lists of a page in one statement before the page prints them.
// `printLists` prints the lists as the page will, into a page that is thrown away, while their
// statements are only noted; one statement then reads them all, and a list printed later by
// the same statement takes its rows from there, once. Where the database is not PostgreSQL,
// fewer than two statements were noted or that statement fails (it is logged), each list
// reads its own statement as before.
void readOptionListsAhead(const std::function<void(PageOutput&)>& printLists);
// The same, with the reads of `with` sent in the same request after the lists' (they run
// whatever becomes of the lists).
void readOptionListsAhead(const std::function<void(PageOutput&)>& printLists, ReadBatch& with);

// A program's own list of (id, text) rows, read as the option lists are: noted while
// readOptionListsAhead notes, its rows taken from there once read ahead. The text is cut to
// textWidth - 1 characters. False when the statement failed (logged).
struct IdTextRow {
    int id = 0;
    std::string text;
};
bool readIdTextRows(const SqlBuilder& sql, std::size_t textWidth, std::vector<IdTextRow>& rows);

// Label widths: the most characters of the stored text that a label keeps before cutting.
inline constexpr std::size_t kOptionProjectTitleWidth = 151;
inline constexpr std::size_t kOptionNameWidth = 255;          // most register names
inline constexpr std::size_t kOptionLongNameWidth = 257;      // project types and states
inline constexpr std::size_t kOptionShortNameWidth = 51;      // result units, country groups, languages, reports
inline constexpr std::size_t kOptionCompanyWidth = 76;
inline constexpr std::size_t kOptionDelivNameWidth = 101;
inline constexpr std::size_t kOptionPersonNameWidth = 51;
inline constexpr std::size_t kOptionTimeTypeNameWidth = 200;
// Widths of the text values.
inline constexpr std::size_t kOptionResultUnitWidth = 9;
inline constexpr std::size_t kOptionLanguageIDWidth = 11;

// The project State filter, starting with "AND" (callers put a blank before it):
// 1 State = 0; 2 State > 0; 3 open (1 or 2); 4 neither 1 nor 2; 5 closed (3); 6 below 3.
// Any other code gives an empty builder.
SqlBuilder buildStateFilter(int code);

// Projects passing the state filter (codes of buildStateFilter; others filter nothing) and,
// when the group is not 0, of that ProjectGroup. Sort mode 0: by ProjectID, labelled
// "id - title"; any other: by title, labelled "title - id"; 2 also lists the signed-in user's
// recently used projects first, newest first, and not again in the rest. The cut applies to
// the title. A failure prints "ERROR to select latest projects" or "ERROR to select projects".
void printProjectOptions(int stateCode, int projectGroup, int sortMode, int chosenId, int cutLength,
                         PageOutput& out = stdoutPage());

// With ownOnly set, users other than administrators see only their own result unit. The
// chosen code is compared exactly.
void printResultUnitOptions(std::string_view chosenCode, int cutLength, int ownOnly, PageOutput& out = stdoutPage());
void printCustomerOptions(int chosenId, int cutLength, PageOutput& out = stdoutPage());
// Suppliers above the reserved id 0.
void printDelivererOptions(int chosenId, int cutLength, PageOutput& out = stdoutPage());
// No line break between the options.
void printProjectTypeOptions(int chosenId, int cutLength, PageOutput& out = stdoutPage());
// Active users labelled "last, first"; with history also users with time, planned time or a
// calendar. The chosen user name is compared ignoring letter case.
void printUserOptions(std::string_view chosenUser, int cutLength, int withHistory, PageOutput& out = stdoutPage());
// Roles, highest number first; a blank stands before the selected mark.
void printUserRoleOptions(int chosenRole, PageOutput& out = stdoutPage());
// With ownOnly set, users other than administrators see only their own group; a blank stands
// before the selected mark.
void printUserGroupOptions(int chosenId, int cutLength, int ownOnly, PageOutput& out = stdoutPage());
// A blank stands before the selected mark.
void printCountryGroupOptions(int chosenId, int cutLength, PageOutput& out = stdoutPage());
// Activities not deleted, by name.
void printActivityOptions(int chosenId, int cutLength, PageOutput& out = stdoutPage());
// Dimensions of the types whose bits (1, 2, 4) are set, only those with TimeSA = 1, by OrderBy;
// labelled with the short name.
void printTimeDimensionOptions(int chosenId, int typeBits, PageOutput& out = stdoutPage());
// Saved report definitions of `tableName` (QZ_MonthSheet) that the signed-in user may use:
// shared with all (code 2), his own, and for roles 1 and 2 those shared with them (code 1).
// Others' reports carry their negated id as the value; the user's own get " *" after the
// title, others " ". The chosen id is compared with the stored id.
void printReportOptions(std::string_view tableName, int chosenId, int cutLength, PageOutput& out = stdoutPage());
// Active languages; the chosen code is compared exactly.
void printLanguageOptions(std::string_view chosenCode, int cutLength, PageOutput& out = stdoutPage());
// Types 2 (phase) and 3 (part) are never listed.
void printPriceTypeOptions(int chosenId, int cutLength, PageOutput& out = stdoutPage());
// No line break between the options.
void printProjectStatusOptions(int chosenId, int cutLength, PageOutput& out = stdoutPage());
// Active administrators and project leaders labelled "last, first"; with ownOnly set, users
// other than administrators see only themselves. Compared ignoring letter case.
void printLeaderOptions(std::string_view chosenUser, int cutLength, int ownOnly, PageOutput& out = stdoutPage());
// Types 2 (phase) and 3 (part) are never listed.
void printCostTypeOptions(int chosenId, int cutLength, PageOutput& out = stdoutPage());
void printTimeTypeOptions(int chosenId, int cutLength, PageOutput& out = stdoutPage());
