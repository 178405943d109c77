#include "records/settings.h"

#include "db.h"
#include "sqlbuilder.h"
#include "records/statements.h"

#include <algorithm>
#include <climits>

namespace {

std::string_view skipBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r'))) s.remove_prefix(1);
    return s;
}

// atoi's reading without its overflow: a value beyond the int range is held at the limit.
int readLeadingInt(std::string_view s)
{
    s = skipBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        value = std::min<long long>(value * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative) return static_cast<int>(std::max<long long>(-value, INT_MIN));
    return static_cast<int>(std::min<long long>(value, INT_MAX));
}

} // namespace

void getSetting(std::string_view name, std::string& target, std::size_t width)
{
    SqlBuilder sql;
    sql << "SELECT SettingValue FROM QZ_Settings WHERE SettingName=" << text(name);
    std::string value = readText(sql, kSettingValueWidth).value_or("");
    if (width > 0 && value.size() > width - 1) value.resize(width - 1);
    target = std::move(value);
}

int getSettingInt(std::string_view name)
{
    std::string value;
    getSetting(name, value, kSettingValueWidth);
    return readLeadingInt(value);
}

void addSettingInts(ReadBatch& batch, std::vector<std::string> names, std::vector<int*> targets)
{
    struct Setting {
        std::string Name, Value;
    };
    static constexpr Column<Setting> kColumns[] = {{&Setting::Name, kSettingValueWidth},
                                                   {&Setting::Value, kSettingValueWidth}};
    for (int* target : targets) *target = 0;
    SqlBuilder sql("SELECT SettingName, SettingValue FROM QZ_Settings WHERE SettingName IN (");
    bool first = true;
    for (const std::string& name : names) {
        sql << (first ? SqlLiteral(" ") : SqlLiteral(", ")) << text(name);
        first = false;
    }
    sql << " )";
    // A name that two rows hold takes the first, as a single setting's read does.
    std::vector<bool> read(names.size(), false);
    batch.add(sql, kColumns,
              [names = std::move(names), targets = std::move(targets), read = std::move(read)](const Setting& row) mutable {
                  for (std::size_t i = 0; i < names.size() && i < targets.size(); ++i) {
                      if (!read[i] && row.Name == names[i]) {
                          *targets[i] = readLeadingInt(row.Value);
                          read[i] = true;
                      }
                  }
              });
}

std::vector<int> getSettingInts(std::initializer_list<std::string_view> names)
{
    std::vector<int> values(names.size(), 0);
    std::vector<int*> targets;
    for (int& v : values) targets.push_back(&v);
    ReadBatch batch;
    addSettingInts(batch, std::vector<std::string>(names.begin(), names.end()), std::move(targets));
    batch.run();
    return values;
}

int setSetting(std::string_view name, std::string_view value)
{
    SqlBuilder sql;
    sql << "UPDATE QZ_Settings SET SettingValue = " << text(value) << " WHERE SettingName=" << text(name);
    return runChange(sql) == -1 ? 1 : 0;
}
