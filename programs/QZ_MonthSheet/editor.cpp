// QZ_MonthSheet: the definition editor's lists and the select boxes above a report.
#include "report.h"

#include <cstdint>

namespace {

// Ids of texts fetched through word(). kSelectCut is passed on to the option printers, and
// kNameWidth bounds the first and last names read for the user array.
inline constexpr int kTextUser = 1;
inline constexpr int kTextUserGroup = 12;
inline constexpr int kTextProjectLabel = 22;
inline constexpr int kTextCustomer = 24;
inline constexpr int kTextResultUnit = 25;
inline constexpr int kTextProjectType = 36;
inline constexpr int kTextSharing = 46;
inline constexpr int kTextPrivate = 47;
inline constexpr int kTextLeaders = 48;
inline constexpr int kTextEverybody = 49;
inline constexpr int kSelectCut = 40;
inline constexpr std::size_t kNameWidth = 51;

const char* word(int id) { return getWord(static_cast<std::uint32_t>(id)).c_str(); }

// The select posts its form on each change, so the page comes back with the new value as a
// reposted field. The label is printed as given.
void openSelect(PageOutput& out, const std::string& label, const char* field)
{
    printFormat(out, "<tr><td>%s:</td><td><select name=\"%s\" onChange=\"this.form.submit()\">\n", label.c_str(), field);
}

void closeSelect(PageOutput& out) { out.write("</select>\n</td></tr>\n"); }

// A re-posted value replaces the definition's value.
void repostedText(const char* field, std::string& value, std::size_t width)
{
    // Only a read that succeeds or is truncated replaces the value. A missing field keeps the
    // definition's value, and a truncated one is kept cut to the width.
    std::string posted;
    const int rc = getFormString(field, posted, width);
    if (rc == FormSuccess || rc == FormTruncated) value = posted;
}

// The current value is the default, so a field that is not posted leaves it unchanged.
void repostedInt(const char* field, int& value) { getFormInt(field, value, value); }

// The member order matches kArrayUserColumns and the select list of userArraySql.
struct ArrayUser {
    std::string UserName;
    std::string last;
    std::string first;
    int UserGroupID = 0;
    std::string ResultUnit;
};
constexpr Column<ArrayUser> kArrayUserColumns[] = {
    {&ArrayUser::UserName, kReportUserNameWidth}, {&ArrayUser::last, kNameWidth}, {&ArrayUser::first, kNameWidth},
    {&ArrayUser::UserGroupID}, {&ArrayUser::ResultUnit, kReportResultUnitWidth}};

// The member order matches kPercentColumns and the select list of percentArraySql.
struct PercentRow {
    int DimensionID = 0;
    std::string name;
    int CalcID1 = 0;
    int CalcID2 = 0;
};
constexpr Column<PercentRow> kPercentColumns[] = {{&PercentRow::DimensionID},
                                                  {&PercentRow::name, kDimensionShortNameWidth},
                                                  {&PercentRow::CalcID1},
                                                  {&PercentRow::CalcID2}};

} // namespace

// Each filter set in the definition gets a select box whose reposted value overrides it for this
// page. The matching show flag is cleared so printUserSelection and printProjectSelection skip
// that name, so this must run before them. An empty UserName is replaced by the current user only
// after the boxes, so it gets no box.
void printSelectBoxes(PageOutput& out)
{
    ReportDefinition& r = report;
    ShowFlags& show = reportState.show;
    out.write("<table cellspacing=0 cellpadding=3 border=0>\n");
    // A member's report is his own time: he gets no box for the user side.
    if (mayReport()) {
        if (!r.UserName.empty() && r.UserName != "X") {
            repostedText("UserName", r.UserName, kReportUserNameWidth);
            openSelect(out, word(kTextUser), "UserName");
            printUserOptions(r.UserName, kSelectCut, 1, out);
            closeSelect(out);
            show.user = false;
        }
        if (r.UserGroupID != -1) {
            repostedInt("UserGroupID", r.UserGroupID);
            openSelect(out, word(kTextUserGroup), "UserGroupID");
            printUserGroupOptions(r.UserGroupID, kSelectCut, 0, out);
            closeSelect(out);
            show.userGroup = false;
        }
        if (!r.UserResultUnit.empty()) {
            repostedText("UserResultUnit", r.UserResultUnit, kReportResultUnitWidth);
            openSelect(out, formatString("%s %s", word(kTextUser), word(kTextResultUnit)), "UserResultUnit");
            printResultUnitOptions(r.UserResultUnit, kSelectCut, 0, out);
            closeSelect(out);
            show.userResultUnit = false;
        }
    }
    if (r.ProjectID != -1) {
        repostedInt("ProjectID", r.ProjectID);
        openSelect(out, word(kTextProjectLabel), "ProjectID");
        printProjectOptions(2, 0, currentUser.ProjectOrder, r.ProjectID, kSelectCut, out);
        closeSelect(out);
        show.project = false;
    }
    if (!r.ProjectResultUnit.empty()) {
        repostedText("ResultUnit", r.ProjectResultUnit, kReportResultUnitWidth);
        openSelect(out, formatString("%s %s", getWord(kTextProject).c_str(), word(kTextResultUnit)), "ResultUnit");
        printResultUnitOptions(r.ProjectResultUnit, kSelectCut, 0, out);
        closeSelect(out);
        show.projectResultUnit = false;
    }
    if (r.ProjectType != -1) {
        repostedInt("ProjectType", r.ProjectType);
        openSelect(out, word(kTextProjectType), "ProjectType");
        printProjectTypeOptions(r.ProjectType, kSelectCut, out);
        closeSelect(out);
        show.projectType = false;
    }
    if (r.CustomerID != -1) {
        repostedInt("CustomerID", r.CustomerID);
        openSelect(out, word(kTextCustomer), "CustomerID");
        printCustomerOptions(r.CustomerID, kSelectCut, out);
        closeSelect(out);
        show.customer = false;
    }
    out.write("</table>\n");
    if (r.UserName.empty()) r.UserName = currentUser.UserName;
}

void printReportCodeOptions(PageOutput& out)
{
    if (!mayAdminister()) return;
    // Values 0, 1 and 2 are the three sharing choices, and the one equal to ReportCode is checked.
    // saveReportDefinition sets the code to 0 for anyone who is not an administrator.
    auto checked = [](int code) { return report.ReportCode == code ? " checked" : ""; };
    printFormat(out,
                "<tr><td valign=\"top\">%s:</td>\n"
                "<td><input type=\"radio\" name=\"ReportCode\" value=\"0\" onClick=\"checkReportCode()\"%s>%s<br>\n"
                "<input type=\"radio\" name=\"ReportCode\" value=\"1\" onClick=\"checkReportCode()\"%s>%s<br>\n"
                "<input type=\"radio\" name=\"ReportCode\" value=\"2\" onClick=\"checkReportCode()\"%s>%s\n</td>\n",
                word(kTextSharing), checked(0), word(kTextPrivate), checked(1), word(kTextLeaders), checked(2),
                word(kTextEverybody));
}

namespace {

// Active users, and inactive ones with any history. Each history test is one look into a
// table's user index, made only for an inactive user: a list of every user name of the time
// table would read all of its index.
SqlBuilder userArraySql()
{
    return SqlBuilder(
        "SELECT u.UserName, u.User_LName, u.User_FName, u.UserGroupID, u.ResultUnit FROM vw_VOR_QZ_Users u WHERE"
        " u.Active_Status > 0 OR EXISTS( SELECT 1 FROM TIME_TimeTable t WHERE t.UserName = u.UserName ) OR EXISTS("
        " SELECT 1 FROM QZ_PlannedTime p WHERE p.UserName = u.UserName ) OR EXISTS( SELECT 1 FROM QZ_UserCalendar c"
        " WHERE c.UserName = u.UserName ) ORDER BY u.User_LName, u.User_FName");
}

SqlBuilder percentArraySql()
{
    SqlBuilder sql;
    // The short-name column is chosen by the user's language; rows come in OrderBy order.
    sql << "SELECT DimensionID, " << userLanguageIdent("short")
        << ", CalcID1, CalcID2 FROM QZ_TimeDimensions WHERE DimensionType = 4 AND TimeSA = 1 ORDER BY OrderBy";
    return sql;
}

// The arrays' rows read ahead with the editor's lists (addEditorArrays), each taken once.
std::optional<std::vector<ArrayUser>> usersAhead;
// An empty optional means nothing was read ahead; addEditorArrays fills it, and takeOrRead empties
// it again.
std::optional<std::vector<PercentRow>> percentsAhead;

template <class Row, std::size_t N>
std::vector<Row> takeOrRead(std::optional<std::vector<Row>>& ahead, const SqlBuilder& sql,
                            const Column<Row> (&columns)[N])
{
    // Rows read ahead are moved out and the optional reset, so a second call reads straight from
    // the database.
    if (!ahead) return readRows(sql, columns);
    std::vector<Row> rows = std::move(*ahead);
    ahead.reset();
    return rows;
}

} // namespace

void addEditorArrays(ReadBatch& batch)
{
    if (mayReport()) {
        // The callbacks keep references into the optionals, and the vectors fill only when the
        // batch runs. Users are read only for those who may report, as printUserArray prints them
        // only then.
        std::vector<ArrayUser>& users = usersAhead.emplace();
        batch.add(userArraySql(), kArrayUserColumns, [&users](ArrayUser& u) { users.push_back(std::move(u)); });
    }
    std::vector<PercentRow>& percents = percentsAhead.emplace();
    batch.add(percentArraySql(), kPercentColumns, [&percents](PercentRow& p) { percents.push_back(std::move(p)); });
}

void printUserArray(PageOutput& out)
{
    if (!mayReport()) return;
    int i = 0;
    // One script line per user, indexed from 0, with the name shown as "last, first" and every
    // text escaped for a quoted script string.
    for (const ArrayUser& u : takeOrRead(usersAhead, userArraySql(), kArrayUserColumns))
        printFormat(out, "userArray[%d] = new User('%s','%s, %s',%d,'%s')\n", i++,
                    escapeScriptString(u.UserName).c_str(), escapeScriptString(u.last).c_str(),
                    escapeScriptString(u.first).c_str(), u.UserGroupID, escapeScriptString(u.ResultUnit).c_str());
}

void printPercentArray(PageOutput& out)
{
    int i = 0;
    // One script line per percentage dimension, in the order of percentArraySql, indexed from 0.
    for (const PercentRow& p : takeOrRead(percentsAhead, percentArraySql(), kPercentColumns))
        printFormat(out, "percentArray[%d] = new Percent(\"%s\", %d, %d, %d)\n", i++,
                    escapeScriptString(p.name).c_str(), p.DimensionID, p.CalcID1, p.CalcID2);
}
