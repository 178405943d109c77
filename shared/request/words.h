#pragma once
// The page's texts: every label, heading and message comes from VOR_MultiLingua, one row per
// text and one column per language. A page entry loads its program's key (with the shared
// texts of QZ_Global) into `words`; templates print them with the Tagg tag.
#include "request/pageout.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ReadBatch;

inline constexpr std::size_t kWordTextWidth = 256;     // a text: at most 255 characters
inline constexpr std::size_t kDayNameWidth = 25;       // a day name: at most 24 characters
inline constexpr int kMonthCount = 12;
inline constexpr const char* kSharedTextKey = "QZ_Global";

struct WordEntry {
    std::uint32_t ID = 0;
    std::string text;
};

// In the order of ID; a program's key and QZ_Global may both hold an ID, and then both are
// in the list (the first one found wins).
using WordList = std::vector<WordEntry>;

// The page's texts: set by the page entry, released at its end.
extern WordList words;

// The texts of `key` (and of QZ_Global when withShared is not 0) in the signed-in user's
// language. A failed statement is logged and "Error in getWords()" printed; the texts read
// until then are kept. No memory: "Memory-allocation-error" is printed and the list is empty.
WordList getWords(std::string_view key, int withShared, PageOutput& out = stdoutPage());
// The same, with the reads of `with` sent in the same request after the texts' (they run
// whatever becomes of the texts).
WordList getWords(std::string_view key, int withShared, ReadBatch& with, PageOutput& out = stdoutPage());

// The page's texts as getWords reads them and, in the same statement, the texts of the keys
// `otherKeys` (without the shared texts): others[i] gets those of otherKeys[i] in ID order.
// One statement instead of one for each key, for a page that shows, say, the day names.
// False when the statement failed (logged, "Error in getWords()" printed): the texts read
// until then are kept. No memory: "Memory-allocation-error" is printed and all lists are empty.
bool getWordsWith(std::string_view key, int withShared, std::span<const std::string_view> otherKeys,
                  WordList& pageWords, std::vector<WordList>& others, PageOutput& out = stdoutPage());
bool getWordsWith(std::string_view key, int withShared, std::span<const std::string_view> otherKeys,
                  WordList& pageWords, std::vector<WordList>& others, ReadBatch& with,
                  PageOutput& out = stdoutPage());

void freeWords(WordList& list);

// The text of the first entry with that ID in `words` (or the given list); the empty text
// when there is none.
const std::string& getWord(std::uint32_t id);
const std::string& getWord(const WordList& list, std::uint32_t id);

// Writes getWord(id) as it stands (texts are installation data, printed unescaped).
void printWord(std::uint32_t id, PageOutput& out = stdoutPage());

// The Tagg tag: the argument read as a number (as atoi reads it: "" and "x" are 0; a
// negative or too large number names no text).
void printTaggTag(PageOutput& out, std::string_view argument);
// The same text escaped for a script string: the ScriptTagg tag, for texts that a template
// places between a script's quotes.
void printScriptTaggTag(PageOutput& out, std::string_view argument);
std::uint32_t tagNumber(std::string_view argument);

// "<option value='%d'%s>%s</option>\n" for the twelve months of QZ_Months (qzMonths not 0)
// or Time_Months; " selected" on the month equal to `selected`. A month without a text
// gets the empty text.
void printMonthOptions(int qzMonths, int selected, PageOutput& out = stdoutPage());
// "monthName[%d] = \"%s\";\n" for the indexes 0 to 11, each name escaped for the script
// string.
void printMonthNameScript(int qzMonths, PageOutput& out = stdoutPage());
// "dayName[%d] = \"%s\"\n" for each Time_Days text in ID order, counting from 0, each name
// escaped for the script string.
void printDayNameScript(PageOutput& out = stdoutPage());
// The same from the Time_Days texts already read (getWordsWith), each name cut to 24
// characters as the statement reads it.
void printDayNameScriptFrom(const WordList& days, PageOutput& out);

// The month operations' printing over a list already loaded.
void printMonthOptionsFrom(const WordList& months, int selected, PageOutput& out);
void printMonthNameScriptFrom(const WordList& months, PageOutput& out);
