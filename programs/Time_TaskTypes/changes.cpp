// Time_TaskTypes: creating, pricing, naming and deleting activities.
#include "tasktypes.h"

#include <climits>
#include <functional>
#include <vector>

namespace {

bool isLetters(std::string_view code)
{
    if (code.empty()) return false;
    for (const char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

// A code of the register names its two columns; the statement fails without them.
SqlPiece column(const std::string& code, std::string_view suffix = {})
{
    const std::string name = code + std::string(suffix);
    return ident(name, {name});
}

SqlBuilder updateTexts(const std::string& code, const std::string& name, const std::string& description, int id)
{
    SqlBuilder sql;
    sql << "UPDATE TIME_Activity SET " << column(code) << " = " << text(name) << "," << column(code, "Activity_Description")
        << " = " << text(description) << " WHERE ActivityID = " << num(id);
    return sql;
}

// The changes are the administrator's: anyone else changes nothing and is told so.
bool mayChangeActivities()
{
    if (mayAdminister()) return true;
    pageMessage = getWord(kTextFailed);
    return false;
}

void failed() { pageMessage = getWord(kTextFailed); }

// The two rates as a person types them; a value that is no amount, or one beyond what a
// line may be priced at, refuses the change.
bool readRates(double& cost, double& price)
{
    return getFormPrice("CostPerHour", cost, 0) != FormBadType && getFormPrice("PricePerHour", price, 0) != FormBadType;
}

// An empty register numbers its first activity after the posted one, as the page always
// has; a number that leaves no room above it counts as 0.
int emptyRegisterBase()
{
    return activityID > 0 && activityID < INT_MAX / 2 ? activityID : 0;
}

} // namespace

LanguageList activityColumnLanguages(int activeOnly)
{
    LanguageList all = getLanguages(userLanguageColumn(), activeOnly);
    LanguageList usable;
    for (LanguageEntry& l : all)
        if (isLetters(l.LanguageID)) usable.push_back(std::move(l));
    return usable;
}

// The row and every language's name and description stand or fall together: a failure
// leaves no activity behind, and the page for a new one shows again.
void createActivity()
{
    if (!mayChangeActivities()) return;
    double cost = 0, price = 0;
    if (!readRates(cost, price)) return failed();
    const std::string name = formText("ActivityName", kActivityNameWidth);
    const std::string description = formText("ActivityDesc", kActivityDescriptionWidth);
    const LanguageList languages = activityColumnLanguages(0);

    NextKey key;
    key.largest << "SELECT COALESCE(MAX(ActivityID), " << num(emptyRegisterBase()) << ") FROM TIME_Activity";
    key.lockScope = "TIME_Activity";
    int created = 0;
    const bool done = inTransaction<bool>(true, false, [&] {
        const std::optional<int> id = insertWithNextKey(key, [&](int next) {
            SqlBuilder sql;
            sql << "INSERT INTO TIME_Activity ( ActivityID, State, CreatedBy, CostPerHour, PricePerHour ) VALUES ( "
                << num(next) << ", 1, " << text(currentUser.UserName) << ", " << amount(cost) << ", " << amount(price)
                << " )";
            return sql;
        });
        if (!id) return false;
        for (const LanguageEntry& l : languages)
            if (runChange(updateTexts(l.LanguageID, name, description, *id)) != 0) return false;
        created = *id;
        return keepCreatedKey(created);
    });
    activityID = done ? created : 0;
    pageMessage = getWord(done ? kSavedText : kTextFailed);
}

void saveActivityPrices()
{
    if (!mayChangeActivities()) return;
    double cost = 0, price = 0;
    if (activityID < 1 || !readRates(cost, price)) return failed();
    SqlBuilder sql;
    sql << "UPDATE TIME_Activity SET CostPerHour = " << amount(cost) << ", PricePerHour = " << amount(price)
        << " WHERE ActivityID = " << num(activityID);
    pageMessage = getWord(runChange(sql) != 0 ? kTextFailed : kSavedText);
}

// Only codes of the register made of letters name columns; others are skipped. The page
// posts each language once, so no more values count than there are languages.
void saveActivityTexts()
{
    if (!mayChangeActivities()) return;
    if (activityID < 1) return failed();
    const LanguageList languages = activityColumnLanguages(0);
    std::vector<std::string> posted;
    getFormStrings("LanguageID", posted);
    if (posted.size() > languages.size()) posted.resize(languages.size());
    const bool done = inTransaction<bool>(true, false, [&] {
        for (const std::string& code : posted) {
            bool known = false;
            for (const LanguageEntry& l : languages) known = known || l.LanguageID == code;
            if (!known) continue;
            const SqlBuilder sql =
                updateTexts(code, formText("ActivityName#" + code, kActivityLanguageNameWidth),
                            formText("ActivityDesc#" + code, kActivityDescriptionWidth), activityID);
            if (runChange(sql) != 0) return false;
        }
        return true;
    });
    pageMessage = getWord(done ? kSavedText : kTextFailed);
}

// The row stays (registrations name it); the page for a new activity follows.
void deleteActivity()
{
    if (!mayChangeActivities()) return;
    if (activityID < 1) return failed();
    SqlBuilder sql;
    sql << "UPDATE TIME_Activity SET State = 0 WHERE ActivityID = " << num(activityID);
    if (runChange(sql) != 0) return failed();
    activityID = 0;
    pageMessage = getWord(kDeletedText);
}
