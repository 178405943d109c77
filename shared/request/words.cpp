#include "request/words.h"

#include "db.h"
#include "request/escape.h"
#include "request/login.h"
#include "records/statements.h"

#include <cctype>
#include <new>
#include <utility>

WordList words;

namespace {

constexpr Column<WordEntry> kWordColumns[] = {{&WordEntry::ID}, {&WordEntry::text, kWordTextWidth}};

// A text of getWordsWith's statement: which list it belongs to (0: the page's, i + 1: the
// i-th other key's).
struct KeyedWord {
    std::uint32_t ID = 0;
    std::string text;
    int list = 0;
};
constexpr Column<KeyedWord> kKeyedWordColumns[] = {
    {&KeyedWord::ID}, {&KeyedWord::text, kWordTextWidth}, {&KeyedWord::list}};

struct DayName {
    std::string name;
};
constexpr Column<DayName> kDayNameColumns[] = {{&DayName::name, kDayNameWidth}};

const std::string& textAt(const WordList& list, std::size_t index)
{
    static const std::string none;
    return index < list.size() ? list[index].text : none;
}

WordList monthTexts(int qzMonths, PageOutput& out)
{
    return getWords(qzMonths ? "QZ_Months" : "Time_Months", 0, out);
}

} // namespace

WordList getWords(std::string_view key, int withShared, PageOutput& out)
{
    ReadBatch none;
    return getWords(key, withShared, none, out);
}

WordList getWords(std::string_view key, int withShared, ReadBatch& with, PageOutput& out)
{
    WordList list;
    SqlBuilder sql;
    sql << "SELECT ID, " << userLanguageIdent() << " FROM VOR_MultiLingua WHERE Program = " << text(key);
    if (withShared) sql << " OR Program = 'QZ_Global'";
    sql << " ORDER BY ID";

    try {
        ReadBatch batch;
        batch.add(sql, kWordColumns, [&list](WordEntry& w) { list.push_back(std::move(w)); });
        batch.append(with);
        if (!batch.run() && !batch.succeeded(0)) out.write("Error in getWords()");
    } catch (const std::bad_alloc&) {
        out.write("Memory-allocation-error");
        return {};
    }
    return list;
}

bool getWordsWith(std::string_view key, int withShared, std::span<const std::string_view> otherKeys,
                  WordList& pageWords, std::vector<WordList>& others, PageOutput& out)
{
    ReadBatch none;
    return getWordsWith(key, withShared, otherKeys, pageWords, others, none, out);
}

bool getWordsWith(std::string_view key, int withShared, std::span<const std::string_view> otherKeys,
                  WordList& pageWords, std::vector<WordList>& others, ReadBatch& with, PageOutput& out)
{
    pageWords.clear();
    others.assign(otherKeys.size(), WordList{});
    SqlBuilder sql;
    sql << "SELECT ID, " << userLanguageIdent() << ", CASE Program";
    for (std::size_t i = 0; i < otherKeys.size(); ++i) sql << " WHEN " << text(otherKeys[i]) << " THEN " << num(i + 1);
    sql << " ELSE 0 END FROM VOR_MultiLingua WHERE Program = " << text(key);
    if (withShared) sql << " OR Program = 'QZ_Global'";
    for (std::string_view other : otherKeys) sql << " OR Program = " << text(other);
    sql << " ORDER BY ID";

    try {
        ReadBatch batch;
        batch.add(sql, kKeyedWordColumns, [&](KeyedWord& row) {
            WordList& list = row.list > 0 && static_cast<std::size_t>(row.list) <= others.size()
                                 ? others[static_cast<std::size_t>(row.list) - 1]
                                 : pageWords;
            list.push_back({row.ID, std::move(row.text)});
        });
        batch.append(with);
        const bool read = batch.run() || batch.succeeded(0);
        if (!read) out.write("Error in getWords()");
        return read;
    } catch (const std::bad_alloc&) {
        out.write("Memory-allocation-error");
        pageWords.clear();
        others.assign(otherKeys.size(), WordList{});
        return false;
    }
}

void freeWords(WordList& list)
{
    list.clear();
    list.shrink_to_fit();
}

const std::string& getWord(const WordList& list, std::uint32_t id)
{
    static const std::string none;
    for (const WordEntry& w : list)
        if (w.ID == id) return w.text;
    return none;
}

const std::string& getWord(std::uint32_t id)
{
    return getWord(words, id);
}

void printWord(std::uint32_t id, PageOutput& out)
{
    out.write(getWord(id));
}

std::uint32_t tagNumber(std::string_view argument)
{
    std::size_t i = 0;
    while (i < argument.size() && std::isspace(static_cast<unsigned char>(argument[i]))) ++i;
    bool negative = false;
    if (i < argument.size() && (argument[i] == '+' || argument[i] == '-')) negative = argument[i++] == '-';
    // A number too large, or a negative one, names no text: it becomes the largest ID,
    // which no text has.
    std::uint64_t value = 0;
    for (; i < argument.size() && std::isdigit(static_cast<unsigned char>(argument[i])); ++i) {
        value = value * 10 + static_cast<std::uint64_t>(argument[i] - '0');
        if (value > UINT32_MAX) return UINT32_MAX;
    }
    return negative && value != 0 ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

void printTaggTag(PageOutput& out, std::string_view argument)
{
    out.write(getWord(tagNumber(argument)));
}

void printScriptTaggTag(PageOutput& out, std::string_view argument)
{
    printScriptString(getWord(tagNumber(argument)), out);
}

void printMonthOptionsFrom(const WordList& months, int selected, PageOutput& out)
{
    for (int month = 1; month <= kMonthCount; ++month)
        printFormat(out, "<option value='%d'%s>%s</option>\n", month, month == selected ? " selected" : "",
                    textAt(months, static_cast<std::size_t>(month - 1)).c_str());
}

void printMonthNameScriptFrom(const WordList& months, PageOutput& out)
{
    for (int index = 0; index < kMonthCount; ++index)
        printFormat(out, "monthName[%d] = \"%s\";\n", index,
                    escapeScriptString(textAt(months, static_cast<std::size_t>(index))).c_str());
}

void printMonthOptions(int qzMonths, int selected, PageOutput& out)
{
    WordList months = monthTexts(qzMonths, out);
    printMonthOptionsFrom(months, selected, out);
}

void printMonthNameScript(int qzMonths, PageOutput& out)
{
    WordList months = monthTexts(qzMonths, out);
    printMonthNameScriptFrom(months, out);
}

void printDayNameScript(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT " << userLanguageIdent() << " FROM VOR_MultiLingua WHERE Program = 'Time_Days' ORDER BY ID";
    WordList days;
    for (DayName& day : readRows(sql, kDayNameColumns)) days.push_back({0, std::move(day.name)});
    printDayNameScriptFrom(days, out);
}

void printDayNameScriptFrom(const WordList& days, PageOutput& out)
{
    int index = 0;
    for (const WordEntry& day : days) {
        const std::string name = day.text.substr(0, kDayNameWidth - 1);
        printFormat(out, "dayName[%d] = \"%s\"\n", index, escapeScriptString(name).c_str());
        ++index;
    }
}
