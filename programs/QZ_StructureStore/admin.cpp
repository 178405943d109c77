// QZ_StructureStore: the administration pages that post to the store, filled from their page
// and row templates.
#include "store.h"

#include <array>
#include <utility>

namespace {

inline constexpr std::size_t kListNameWidth = 256;
inline constexpr std::size_t kListDescriptionWidth = 5000;
// The row templates are read into a buffer of this size: at most 2999 bytes of them are used.
inline constexpr std::size_t kRowTemplateWidth = 3000;

// Texts of the key QZ_StructureStore that the rows print.
inline constexpr std::uint32_t kTextActive = 6;
inline constexpr std::uint32_t kTextInactive = 7;

int adminTypeID = 0;
int adminPhaseID = 0;
int adminPartID = 0;

struct Named {
    int id = 0;
    std::string name;
};

constexpr Column<Named> kNamedColumns[] = {{&Named::id}, {&Named::name, kListNameWidth}};

// Rows of (id, name) of a statement; a failure is logged and gives what was read.
std::vector<Named> readNamed(const SqlBuilder& sql) { return readRows(sql, kNamedColumns); }

// One name and description of a record in one language's columns.
struct Texts {
    std::string name;
    std::string description;
};
constexpr Column<Texts> kTextColumns[] = {{&Texts::name, kListNameWidth}, {&Texts::description, kListDescriptionWidth}};

std::pair<std::string, std::string> readTexts(const SqlBuilder& sql)
{
    Texts texts;
    readRow(sql, kTextColumns, texts);
    return {texts.name, texts.description};
}

// The row being expanded by a row template, and the row tags that print it.
struct AdminRow {
    int line = 0;   // 0 and 1 by turns
    int id = 0;     // the row's own key: a type, phase or part
    int phase = 0;  // the phase of a part, or the phase itself
    int order = 0;
    bool checked = false;
    std::string name;
    std::string description;
    std::string state;
    std::string languageId;
    std::string languageName;
};
AdminRow row;

AdminRow listRow(int line, int id, int phase, const std::string& name)
{
    AdminRow r;
    r.line = line;
    r.id = id;
    r.phase = phase;
    r.name = name;
    return r;
}

AdminRow orderRow(int id, int phase, int order, const std::string& name, const std::string& description)
{
    AdminRow r = listRow(0, id, phase, name);
    r.order = order;
    r.description = description;
    return r;
}

void rowLineNo(PageOutput& out, std::string_view) { printFormat(out, "%d", row.line); }
void rowID(PageOutput& out, std::string_view) { printFormat(out, "%d", row.id); }
void rowPhaseID(PageOutput& out, std::string_view) { printFormat(out, "%d", row.phase); }
void rowTypeID(PageOutput& out, std::string_view) { printFormat(out, "%d", adminTypeID); }
void rowOrder(PageOutput& out, std::string_view) { printFormat(out, "%d", row.order); }
void rowChecked(PageOutput& out, std::string_view) { out.write(row.checked ? " checked" : ""); }
void rowName(PageOutput& out, std::string_view) { printHtmlText(row.name, out); }
void rowNameValue(PageOutput& out, std::string_view) { printHtmlAttribute(row.name, out); }
void rowDescription(PageOutput& out, std::string_view) { printHtmlText(row.description, out); }
void rowDescriptionValue(PageOutput& out, std::string_view) { printHtmlAttribute(row.description, out); }
void rowState(PageOutput& out, std::string_view) { out.write(row.state); }
void rowLanguageID(PageOutput& out, std::string_view) { printHtmlAttribute(row.languageId, out); }
void rowLanguageName(PageOutput& out, std::string_view) { printHtmlText(row.languageName, out); }
void rowFrameSet(PageOutput& out, std::string_view) { printHtmlAttribute(frameSet, out); }
void rowPartChoices(PageOutput& out, std::string_view);

const std::array<TagEntry, 17> kRowTags{{
    {"Tagg", printTaggTag},
    {"LineNo", rowLineNo},
    {"ID", rowID},
    {"PhaseID", rowPhaseID},
    {"TypeID", rowTypeID},
    {"Order", rowOrder},
    {"Checked", rowChecked},
    {"Name", rowName},
    {"NameValue", rowNameValue},
    {"Description", rowDescription},
    {"DescriptionValue", rowDescriptionValue},
    {"State", rowState},
    {"LanguageID", rowLanguageID},
    {"LanguageName", rowLanguageName},
    {"FrameSet", rowFrameSet},
    {"PartChoices", rowPartChoices},
}};

// A row template is read once per list and expanded for every row of it.
class RowList {
public:
    RowList(const char* templateName, PageOutput& out) : out_(out) {
        readRowTemplate(templateName, buffer_, kRowTemplateWidth, out);
    }
    void print(const AdminRow& next) {
        row = next;
        expandRowTemplate(buffer_, RowTemplateKind::A, kRowTags, out_);
    }

private:
    PageOutput& out_;
    std::string buffer_;
};

// One row per language: the name and description of a record in that language's columns.
template <class Select>
void printLanguageRows(PageOutput& out, const char* templateName, Select select)
{
    RowList list(templateName, out);
    for (const LanguageEntry& l : languageList) {
        const auto [name, description] = readTexts(select(l.LanguageID));
        AdminRow r;
        r.languageId = l.LanguageID;
        r.languageName = l.Name.empty() ? l.LanguageID : l.Name;
        r.name = name;
        r.description = description;
        list.print(r);
    }
}

// ---- Tags ------------------------------------------------------------------------------------

void tagTypeID(PageOutput& out, std::string_view) { printFormat(out, "%d", adminTypeID); }
void tagPhaseID(PageOutput& out, std::string_view) { printFormat(out, "%d", adminPhaseID); }
void tagPartID(PageOutput& out, std::string_view) { printFormat(out, "%d", adminPartID); }
// The access text for a refused request, else what the change that sent here reported.
void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (printAccessText(out)) return;
    if (const std::uint32_t text = changeErrorText(formInt("Error")); text != 0) printWord(text, out);
}

void tagTypeName(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << "SELECT TypeID, " << userLanguageIdent() << " FROM QZ_Project_Type WHERE TypeID = " << num(adminTypeID);
    for (const Named& n : readNamed(sql)) printHtmlText(n.name, out);
}

void tagPhaseName(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << "SELECT PhaseID, " << userLanguageIdent() << " FROM QZ_Phase WHERE PhaseID = " << num(adminPhaseID);
    for (const Named& n : readNamed(sql)) printHtmlText(n.name, out);
}

void tagPartName(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << "SELECT PartID, " << userLanguageIdent() << " FROM QZ_Part WHERE PartID = " << num(adminPartID)
        << " AND PhaseID = " << num(adminPhaseID);
    for (const Named& n : readNamed(sql)) printHtmlText(n.name, out);
}

void tagTypeRows(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << "SELECT TypeID, " << userLanguageIdent() << ", Active_Status FROM QZ_Project_Type ORDER BY TypeID";
    struct Type {
        int id = 0;
        std::string name;
        int active = 0;
    };
    static constexpr Column<Type> kColumns[] = {{&Type::id}, {&Type::name, kListNameWidth}, {&Type::active}};
    RowList list("QZ_Admin_TypeRow.htm", out);
    int line = 0;
    for (const Type& t : readRows(sql, kColumns)) {
        AdminRow r = listRow(line, t.id, 0, t.name);
        r.state = getWord(t.active > 0 ? kTextActive : kTextInactive);
        list.print(r);
        line = 1 - line;
    }
}

void tagTypeLanguageRows(PageOutput& out, std::string_view)
{
    printLanguageRows(out, "QZ_Admin_TypeLanguage.htm", [](const std::string& code) {
        SqlBuilder sql;
        sql << "SELECT " << languageIdent(code) << ", " << languageIdent(code, "_Description")
            << " FROM QZ_Project_Type WHERE TypeID = " << num(adminTypeID);
        return sql;
    });
}

struct TypePhase {
    int phase = 0;
    int order = 0;
    std::string name;
    std::string description;
};
struct TypePart {
    int phase = 0;
    int part = 0;
    int order = 0;
    std::string name;
    std::string description;
};

std::vector<TypePhase> typePhases()
{
    SqlBuilder sql;
    sql << "SELECT a.PhaseID, a.Phase_Order, b." << userLanguageIdent() << ", b."
        << languageIdent(catalogueLanguage, "Phase_Description")
        << " FROM QZ_Phase_ProjectType a, QZ_Phase b WHERE a.ProjectTypeID = " << num(adminTypeID)
        << " AND a.PhaseID = b.PhaseID ORDER BY a.Phase_Order, a.PhaseID";
    static constexpr Column<TypePhase> kColumns[] = {
        {&TypePhase::phase}, {&TypePhase::order}, {&TypePhase::name, kListNameWidth}, {&TypePhase::description, kOrderInfoWidth}};
    return readRows(sql, kColumns);
}

std::vector<TypePart> typeParts()
{
    SqlBuilder sql;
    sql << "SELECT a.PhaseID, a.PartID, a.Part_Order, b." << userLanguageIdent() << ", b."
        << languageIdent(catalogueLanguage, "Part_Description")
        << " FROM QZ_Phase_Part_ProjectType a, QZ_Part b WHERE a.ProjectTypeID = " << num(adminTypeID)
        << " AND a.PartID = b.PartID ORDER BY a.PhaseID, a.Part_Order, a.PartID";
    static constexpr Column<TypePart> kColumns[] = {{&TypePart::phase},
                                                    {&TypePart::part},
                                                    {&TypePart::order},
                                                    {&TypePart::name, kListNameWidth},
                                                    {&TypePart::description, kOrderInfoWidth}};
    return readRows(sql, kColumns);
}

// The order form: every phase of the type with its parts, their orders and descriptions.
void tagTypePhaseOrderRows(PageOutput& out, std::string_view)
{
    const std::vector<TypePhase> phases = typePhases();
    const std::vector<TypePart> parts = typeParts();
    RowList phaseRows("QZ_Admin_TypePhaseOrder.htm", out);
    RowList partRows("QZ_Admin_TypePartOrder.htm", out);
    for (const TypePhase& p : phases) {
        phaseRows.print(orderRow(p.phase, p.phase, p.order, p.name, p.description));
        for (const TypePart& q : parts)
            if (q.phase == p.phase)
                partRows.print(orderRow(q.part, p.phase, q.order, q.name, q.description));
    }
}

// The parts of the catalogue phase being printed, checked where the type lists them.
std::vector<TypePart> linkedParts;

void rowPartChoices(PageOutput& out, std::string_view)
{
    const int phase = row.phase;
    SqlBuilder sql;
    sql << "SELECT PartID, " << userLanguageIdent() << " FROM QZ_Part WHERE PhaseID = " << num(phase)
        << " AND State > 0 ORDER BY PartID";
    const std::vector<Named> parts = readNamed(sql);
    const AdminRow phaseRow = row;
    RowList list("QZ_Admin_TypePartChoice.htm", out);
    for (const Named& part : parts) {
        bool checked = false;
        for (const TypePart& l : linkedParts) checked = checked || (l.phase == phase && l.part == part.id);
        AdminRow choice = listRow(0, part.id, phase, part.name);
        choice.checked = checked;
        list.print(choice);
    }
    row = phaseRow;  // the rest of the phase's form
}

// Per phase of the type: which of its catalogue parts the type lists, and its removal.
void tagTypePhaseForms(PageOutput& out, std::string_view)
{
    const std::vector<TypePhase> phases = typePhases();
    linkedParts = typeParts();
    RowList list("QZ_Admin_TypePhaseForm.htm", out);
    for (const TypePhase& p : phases) list.print(listRow(0, p.phase, p.phase, p.name));
}

// Active catalogue phases that the type does not list yet.
void tagPhaseChoiceOptions(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << "SELECT PhaseID, " << userLanguageIdent() << " FROM QZ_Phase WHERE State > 0 AND PhaseID NOT IN( SELECT "
        << "PhaseID FROM QZ_Phase_ProjectType WHERE ProjectTypeID = " << num(adminTypeID) << " ) ORDER BY PhaseID";
    RowList list("QZ_Admin_PhaseOption.htm", out);
    for (const Named& n : readNamed(sql)) list.print(listRow(0, n.id, 0, n.name));
}

void tagPhaseRows(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << "SELECT PhaseID, " << userLanguageIdent() << " FROM QZ_Phase WHERE State > 0 ORDER BY PhaseID";
    RowList list("QZ_Admin_PhaseRow.htm", out);
    int line = 0;
    for (const Named& n : readNamed(sql)) {
        list.print(listRow(line, n.id, n.id, n.name));
        line = 1 - line;
    }
}

void tagPhaseLanguageRows(PageOutput& out, std::string_view)
{
    printLanguageRows(out, "QZ_Admin_PhaseLanguage.htm", [](const std::string& code) {
        SqlBuilder sql;
        sql << "SELECT " << languageIdent(code) << ", " << languageIdent(code, "Phase_Description")
            << " FROM QZ_Phase WHERE PhaseID = " << num(adminPhaseID);
        return sql;
    });
}

void tagPhasePartRows(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << "SELECT PartID, " << userLanguageIdent() << " FROM QZ_Part WHERE PhaseID = " << num(adminPhaseID)
        << " AND State > 0 ORDER BY PartID";
    RowList list("QZ_Admin_PhasePartRow.htm", out);
    int line = 0;
    for (const Named& n : readNamed(sql)) {
        list.print(listRow(line, n.id, adminPhaseID, n.name));
        line = 1 - line;
    }
}

void tagPartLanguageRows(PageOutput& out, std::string_view)
{
    printLanguageRows(out, "QZ_Admin_PartLanguage.htm", [](const std::string& code) {
        SqlBuilder sql;
        sql << "SELECT " << languageIdent(code) << ", " << languageIdent(code, "Part_Description")
            << " FROM QZ_Part WHERE PhaseID = " << num(adminPhaseID) << " AND PartID = " << num(adminPartID);
        return sql;
    });
}

const std::array<TagEntry, 17> kAdminTags{{
    {"Tagg", printTaggTag},
    {"TypeID", tagTypeID},
    {"TypeName", tagTypeName},
    {"TypeRows", tagTypeRows},
    {"TypeLanguageRows", tagTypeLanguageRows},
    {"TypePhaseOrderRows", tagTypePhaseOrderRows},
    {"TypePhaseForms", tagTypePhaseForms},
    {"PhaseChoiceOptions", tagPhaseChoiceOptions},
    {"PhaseID", tagPhaseID},
    {"PhaseName", tagPhaseName},
    {"PhaseRows", tagPhaseRows},
    {"PhaseLanguageRows", tagPhaseLanguageRows},
    {"PhasePartRows", tagPhasePartRows},
    {"PartID", tagPartID},
    {"PartName", tagPartName},
    {"PartLanguageRows", tagPartLanguageRows},
    {"ErrorMsg", tagErrorMsg},
}};

} // namespace

std::string adminPageTemplate(std::string_view page)
{
    getFormInt("ProjectTypeID", adminTypeID, 0);
    getFormInt("PhaseID", adminPhaseID, 0);
    getFormInt("PartID", adminPartID, 0);
    if (page == "Types") return "QZ_Admin_Types.htm";
    if (page == "Phases") return "QZ_Admin_Phases.htm";
    // A page of one record is shown only for a record that exists.
    SqlBuilder sql;
    std::string name;
    if (page == "Type") {
        sql << "SELECT 1 FROM QZ_Project_Type WHERE TypeID = " << num(adminTypeID);
        name = "QZ_Admin_Type.htm";
    } else if (page == "Phase") {
        sql << "SELECT 1 FROM QZ_Phase WHERE PhaseID = " << num(adminPhaseID) << " AND State > 0";
        name = "QZ_Admin_Phase.htm";
    } else if (page == "Part") {
        sql << "SELECT 1 FROM QZ_Part WHERE PhaseID = " << num(adminPhaseID) << " AND PartID = "
            << num(adminPartID) << " AND State > 0";
        name = "QZ_Admin_Part.htm";
    } else {
        return {};
    }
    return rowExists(sql) ? name : std::string();
}

TagTable adminTags() { return kAdminTags; }
