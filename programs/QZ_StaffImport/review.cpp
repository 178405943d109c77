// QZ_StaffImport: the review of the staged upload and the list of rejected file rows.
#include "staffimport.h"

#include "request/sha256.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using StagedKey = std::pair<int, std::string>;  // Cnt, UserName

std::string fingerprintOf(std::vector<StagedKey> keys)
{
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (const auto& [cnt, name] : keys) text += std::to_string(cnt) + "\t" + name + "\n";
    return hexDigest(sha256(text));
}

std::optional<std::string> shownFingerprint;

} // namespace

std::optional<std::string> stagedSetFingerprint()
{
    struct Key {
        int Cnt = 0;
        std::string UserName;
    };
    static constexpr Column<Key> kColumns[] = {{&Key::Cnt}, {&Key::UserName, kUserNameWidth}};
    SqlBuilder sql;
    sql << "SELECT Cnt, UserName FROM TEMP_QZ_Users WHERE UploadID = " << text(currentUser.UserName);
    std::vector<StagedKey> keys;
    if (!forEachRow(sql, kColumns, [&](Key& k) { keys.emplace_back(k.Cnt, std::move(k.UserName)); })) return std::nullopt;
    return fingerprintOf(std::move(keys));
}

std::string shownStagedSetFingerprint()
{
    if (!shownFingerprint) shownFingerprint = stagedSetFingerprint().value_or("");
    return *shownFingerprint;
}

// The fingerprint for the commit is made from the very rows listed: an upload landing
// between the list and the commit form cannot be committed as if it had been shown.
void printUploadReview(PageOutput& out)
{
    struct Staged {
        std::string FName;
        std::string LName;
        std::string UserName;
        int Duplicate = 0;  // a NULL counts as 0
        int Cnt = 0;
    };
    static constexpr Column<Staged> kColumns[] = {
        {&Staged::FName, kUserFNameWidth}, {&Staged::LName, kUserLNameWidth}, {&Staged::UserName, kUserNameWidth},
        {&Staged::Duplicate}, {&Staged::Cnt},
    };
    SqlBuilder sql;
    sql << "SELECT User_FName, User_LName,UserName,Duplicate,Cnt FROM TEMP_QZ_Users WHERE UploadID = "
        << text(currentUser.UserName) << " ORDER BY User_LName";
    std::vector<Staged> staged;
    const bool read = readRowsInto(staged, sql, kColumns);
    std::vector<StagedKey> keys;
    for (const Staged& s : staged) keys.emplace_back(s.Cnt, s.UserName);
    shownFingerprint = read ? fingerprintOf(std::move(keys)) : std::string();
    for (const Staged& s : staged) {
        const bool marked = s.Duplicate == 1 || s.Duplicate == 2;
        out.write(marked ? "<tr class=\"listLine2\">" : "<tr class=\"listLine1\">");
        printFormat(out, "<td>%s</td><td>%s</td><td>%s</td>", escapeHtmlAttribute(s.FName).c_str(),
                    escapeHtmlAttribute(s.LName).c_str(), escapeHtmlAttribute(s.UserName).c_str());
        if (marked) {
            out.write("<td width=\"160\">");
            out.write(s.Duplicate == 1 ? "<font class=\"red\">" : "<font class=\"blue\">");
            printFormat(out,
                        "%s</font>&nbsp;&nbsp;&nbsp;<a href=\"javascript:void(0)\" onClick=\"return "
                        "loadUser('%s',%d)\">%s</a></td>",
                        getWord(kTextMarked).c_str(), escapeHtmlAttribute(escapeScriptString(s.UserName)).c_str(),
                        s.Cnt, getWord(kTextChange).c_str());
        } else {
            printFormat(out, "<td><font class=\"green\">%s</font></td>", getWord(kTextUnique).c_str());
        }
        out.write("</tr>\n");
    }
}

// File values as HTML text; the password only as present or missing.
void printRejectedRows(PageOutput& out)
{
    for (const UploadRow& row : uploadRows) {
        if (!row.rejected) continue;
        out.write("<tr>");
        for (std::size_t i = 0; i < row.columns.size(); ++i) {
            const UploadColumn& c = row.columns[i];
            std::string shown;
            if (c.missing) shown = kMissingValueMarker;
            else if (i == ufPassWord) shown = c.value.empty() ? "" : "********";
            else shown = escapeHtmlText(c.value);
            printFormat(out, "<td>%s&nbsp;</td>", shown.c_str());
        }
        out.write("</tr>");
    }
}

int twiceCount()
{
    SqlBuilder sql;
    sql << "SELECT COUNT(*) FROM TEMP_QZ_Users WHERE UploadID = " << text(currentUser.UserName) << " AND Duplicate = 2";
    return readInt(sql).value_or(0);
}
