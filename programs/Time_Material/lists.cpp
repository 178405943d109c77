// Time_Material: the rows of a place and the material report of a project, expanded from
// row templates, and the row tag table.
#include "material.h"

#include "money/money.h"

#include <array>
#include <map>

namespace {

constexpr const char* kListRowTemplate = "Time_Article_Bottom_ex.htm";
constexpr const char* kReportHeadingTemplate = "Time_Article_Report_ex2.htm";
constexpr const char* kReportRowTemplate = "Time_Article_Report_ex3.htm";
// Between the activities of the report: the template's table ends and a new one begins.
constexpr std::string_view kReportTableBreak =
    "</table><br><table cellspacing=\"0\" cellpadding=2 border=0 width=\"100%\">\n";

// The cost per unit of the listed rows, which the edit form needs and the shared row
// record does not carry.
std::map<int, double> rowCosts;

// Money and quantities with two decimals by the money rule (money.h): halves away from zero
// from the decimals stored, as invoices count them.
void printNumber(PageOutput& out, double value) { out.write(formatOre(roundedOre(value))); }

void printLineNo(PageOutput& out, std::string_view) { printFormat(out, "%d", extraRowLineNo.value); }
void printMKey(PageOutput& out, std::string_view) { printFormat(out, "%d", currentExtraRow->MKey); }
// Texts stand in attribute values as well as in text.
void printPhaseName(PageOutput& out, std::string_view) { printHtmlAttribute(currentExtraRow->ActivityName, out); }
// The shared row record carries the activity under PartName: the part's own name is looked
// up, once per part of the request (the report's parts all at once, loadPartNames).
std::map<int, std::string> partNames;

void printPartName(PageOutput& out, std::string_view)
{
    const int part = currentExtraRow->PartID;
    auto found = partNames.find(part);
    if (found == partNames.end()) found = partNames.emplace(part, partName(part)).first;
    printHtmlAttribute(found->second, out);
}

// The names of the rows' parts in one statement; a part without a name (or a failed
// statement, logged) has the empty name, as partName gives it.
void loadPartNames(const ExtraRowList& rows)
{
    SqlBuilder sql;
    sql << "SELECT PartID, " << userLanguageIdent() << " FROM QZ_Part WHERE PartID IN (";
    bool any = false;
    for (const ExtraRow& row : rows) {
        if (row.PartID == 0 || !partNames.emplace(row.PartID, std::string()).second) continue;
        if (any) sql << ", ";
        sql << num(row.PartID);
        any = true;
    }
    if (!any) return;
    sql << ")";
    struct Part {
        int id = 0;
        std::string name;
    };
    static constexpr Column<Part> kColumns[] = {{&Part::id}, {&Part::name, kPartNameWidth}};
    forEachRow(sql, kColumns, [](Part& part) { partNames[part.id] = std::move(part.name); });
}
void printUserName(PageOutput& out, std::string_view) { printHtmlAttribute(currentExtraRow->UserName, out); }
void printDeliverer(PageOutput& out, std::string_view) { printHtmlAttribute(currentExtraRow->DelivName, out); }
void printArticle(PageOutput& out, std::string_view) { printHtmlAttribute(currentExtraRow->Article, out); }
void printArtDate(PageOutput& out, std::string_view) { printIsoDate(currentExtraRow->RegDate, out); }
void printArticleID(PageOutput& out, std::string_view) { printFormat(out, "%d", currentExtraRow->ArtID); }
void printDelivererID(PageOutput& out, std::string_view) { printFormat(out, "%d", currentExtraRow->DelivID); }
void printUnit(PageOutput& out, std::string_view) { printHtmlAttribute(currentExtraRow->Unit, out); }
void printQuantity(PageOutput& out, std::string_view) { printNumber(out, currentExtraRow->Quantity); }
void printPrice(PageOutput& out, std::string_view) { printNumber(out, currentExtraRow->Price); }
void printTotPrice(PageOutput& out, std::string_view)
{
    out.write(formatOre(lineAmountOre(currentExtraRow->Quantity, currentExtraRow->Price)));
}

void printCost(PageOutput& out, std::string_view)
{
    const auto found = rowCosts.find(currentExtraRow->MKey);
    printNumber(out, found == rowCosts.end() ? 0.0 : found->second);
}

void printTdWidth(PageOutput& out, std::string_view)
{
    if (isChangeableMaterialRow(*currentExtraRow)) out.write(" width=170");
}

void printEditLink(PageOutput& out, std::string_view)
{
    if (!isChangeableMaterialRow(*currentExtraRow)) return;
    const int k = currentExtraRow->MKey;
    printFormat(out,
                "<img name=\"editImg%d\" src=\"../images/gra_prick.gif\" width=9 height=9><a "
                "href=\"javascript:void(0)\" onclick=\"return updateArticle(%d,0)\">%s</a>&nbsp;/&nbsp;",
                k, k, getWord(kEditLinkText).c_str());
}

void printDeleteLink(PageOutput& out, std::string_view)
{
    if (!isChangeableMaterialRow(*currentExtraRow)) return;
    const int k = currentExtraRow->MKey;
    printFormat(out,
                "&nbsp;/&nbsp;<a href=\"javascript:void(0)\" onclick=\"return removeArticle(%d,0)\">%s</a><img "
                "name=\"deleteImg%d\" src=\"../images/gra_prick.gif\" width=9 height=9>",
                k, getWord(kDeleteLinkText).c_str(), k);
}

const std::array<TagEntry, 19> kRowTags{{
    {"Tagg", printTaggTag},
    {"LineNo", printLineNo},
    {"MKey", printMKey},
    {"PhaseName", printPhaseName},
    {"PartName", printPartName},
    {"UserName", printUserName},
    {"TheDeliverer", printDeliverer},
    {"TheArticle", printArticle},
    {"ArtDate", printArtDate},
    {"TheArticleID", printArticleID},
    {"TheDelivererID", printDelivererID},
    {"TheUnit", printUnit},
    {"TheQuantity", printQuantity},
    {"ThePrice", printPrice},
    {"TotPrice", printTotPrice},
    {"TheCost", printCost},
    {"TdWidth", printTdWidth},
    {"EditLink", printEditLink},
    {"DeleteLink", printDeleteLink},
}};

// The row template buffer: filled before each row loop, kept for the process.
std::string rowTemplate;

// Expands the row and counts it into the totals.
void expandCountedRow(const ExtraRow& row, PageOutput& out)
{
    currentExtraRow = &row;
    expandExtraRow(rowTemplate, out);
    ++extraRowCount;
    extraSum += lineAmountOre(row.Quantity, row.Price);
    extraRowLineNo.advance();
    currentExtraRow = nullptr;
}

void loadRowCosts(const std::string& user)
{
    rowCosts.clear();
    SqlBuilder sql;
    sql << "SELECT MKey, Cost FROM TIME_Extra WHERE ProjectID = " << num(materialProjectID)
        << " AND PhaseID = " << num(materialPhaseID) << " AND PartID = " << num(materialPartID);
    if (!user.empty()) sql << " AND UserName = " << text(user);
    struct RowCost {
        int mkey = 0;
        double cost = 0;
    };
    static constexpr Column<RowCost> kColumns[] = {{&RowCost::mkey}, {&RowCost::cost}};
    for (const RowCost& row : readRows(sql, kColumns)) rowCosts[row.mkey] = row.cost;
}

} // namespace

void expandExtraRow(const std::string& buffer, PageOutput& out)
{
    expandRowTemplate(buffer, RowTemplateKind::A, kRowTags, out);
}

void printRegisteredExtraRows(PageOutput& out)
{
    loadRowCosts(materialUser);
    ExtraRowList rows = getExtraRows(materialProjectID, materialPhaseID, materialPartID, "", "", materialUser);
    readRowTemplate(kListRowTemplate, rowTemplate, kRowTemplateWidth, out);
    extraRowLineNo.reset();
    extraRowCount = 0;
    for (const ExtraRow& row : rows) expandCountedRow(row, out);
    freeExtraRows(rows);
}

void printMaterialReport(PageOutput& out)
{
    // The whole project's material; a member sees his own rows of it.
    const std::string user = mayActForOthers() ? "" : currentUser.UserName;
    ExtraRowList rows = getExtraRows(materialProjectID, 0, 0, "", "", user);
    loadPartNames(rows);
    int activity = -1;
    int part = -1;
    for (const ExtraRow& row : rows) {
        if (row.PhaseID != activity) {
            if (activity >= 0) out.write(kReportTableBreak);
            activity = row.PhaseID;
            part = -1;
        }
        if (row.PartID != part) {
            readRowTemplate(kReportHeadingTemplate, rowTemplate, kRowTemplateWidth, out);
            currentExtraRow = &row;
            expandExtraRow(rowTemplate, out);
            part = row.PartID;
            readRowTemplate(kReportRowTemplate, rowTemplate, kRowTemplateWidth, out);
            extraRowLineNo.reset();
        }
        expandCountedRow(row, out);
    }
    freeExtraRows(rows);
}
