// QZ_StructureStore: the administration pages that post to the store.
#include "store.h"

#include <array>
#include <utility>

namespace {

inline constexpr std::size_t kListNameWidth = 256;
inline constexpr std::size_t kListDescriptionWidth = 5000;

// Texts of the key QZ_StructureStore that the rows print.
inline constexpr std::uint32_t kTextActive = 6;
inline constexpr std::uint32_t kTextInactive = 7;
inline constexpr std::uint32_t kTextSaveParts = 15;
inline constexpr std::uint32_t kTextRemovePhase = 16;
inline constexpr std::uint32_t kTextDeactivate = 23;
inline constexpr std::uint32_t kTextPartsOfType = 14;
inline constexpr std::uint32_t kTextOrder = 12;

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

std::string attr(const std::string& s) { return escapeHtmlAttribute(s); }
std::string html(const std::string& s) { return escapeHtmlText(s); }

// The hidden fields every form of these pages posts: the change, the page to return to and
// the frame set.
void printHiddenStoreFields(PageOutput& out, const char* source, const std::string& target)
{
    printFormat(out,
                "<input type=\"hidden\" name=\"Source\" value=\"%s\">\n<input type=\"hidden\" name=\"TargetLocation\" "
                "value=\"%s\">\n<input type=\"hidden\" name=\"FrameSet\" value=\"%s\">\n",
                source, attr(target).c_str(), attr(frameSet).c_str());
}

std::string typePage() { return "QZ_StructureStore.exe?Page=Type&ProjectTypeID=" + std::to_string(adminTypeID); }
std::string phasePage() { return "QZ_StructureStore.exe?Page=Phase&PhaseID=" + std::to_string(adminPhaseID); }

// One row per language: the name and description fields of a record named by `prefix`.
template <class Select>
void printLanguageRows(PageOutput& out, const char* namePrefix, const char* descPrefix, std::size_t nameMax,
                       Select select)
{
    for (const LanguageEntry& l : languageList) {
        Texts texts;
        readRow(select(l.LanguageID), kTextColumns, texts);
        const auto& [name, description] = texts;
        const std::string code = attr(l.LanguageID);
        printFormat(out,
                    "<tr><th><input type=\"hidden\" name=\"LanguageID\" value=\"%s\"><label for=\"n%s\">%s</label></th>\n"
                    "<td><input type=\"text\" id=\"n%s\" name=\"%s%s\" value=\"%s\" size=\"40\" maxlength=\"%zu\"></td>\n"
                    "<td><textarea name=\"%s%s\" rows=\"3\" cols=\"50\">%s</textarea></td></tr>\n",
                    code.c_str(), code.c_str(), html(l.Name.empty() ? l.LanguageID : l.Name).c_str(), code.c_str(),
                    namePrefix, code.c_str(), attr(name).c_str(), nameMax, descPrefix, code.c_str(),
                    html(description).c_str());
    }
}

// ---- Tags ------------------------------------------------------------------------------------

void tagFrameSet(PageOutput& out, std::string_view) { out.write(attr(frameSet)); }
void tagTypeID(PageOutput& out, std::string_view) { printFormat(out, "%d", adminTypeID); }
void tagPhaseID(PageOutput& out, std::string_view) { printFormat(out, "%d", adminPhaseID); }
void tagPartID(PageOutput& out, std::string_view) { printFormat(out, "%d", adminPartID); }

void tagTypeName(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << "SELECT TypeID, " << userLanguageIdent() << " FROM QZ_Project_Type WHERE TypeID = " << num(adminTypeID);
    for (const Named& n : readNamed(sql)) out.write(html(n.name));
}

void tagPhaseName(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << "SELECT PhaseID, " << userLanguageIdent() << " FROM QZ_Phase WHERE PhaseID = " << num(adminPhaseID);
    for (const Named& n : readNamed(sql)) out.write(html(n.name));
}

void tagPartName(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << "SELECT PartID, " << userLanguageIdent() << " FROM QZ_Part WHERE PartID = " << num(adminPartID)
        << " AND PhaseID = " << num(adminPhaseID);
    for (const Named& n : readNamed(sql)) out.write(html(n.name));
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
    int line = 0;
    for (const Type& t : readRows(sql, kColumns)) {
        printFormat(out,
                    "<tr class=\"Line%d\"><td>%d</td><td><a href=\"QZ_StructureStore.exe?Page=Type&amp;ProjectTypeID=%d"
                    "&amp;FrameSet=%s\">%s</a></td><td>%s</td></tr>\n",
                    line, t.id, t.id, attr(frameSet).c_str(), html(t.name).c_str(),
                    getWord(t.active > 0 ? kTextActive : kTextInactive).c_str());
        line = 1 - line;
    }
}

void tagTypeLanguageRows(PageOutput& out, std::string_view)
{
    printLanguageRows(out, "PTypeName#", "PTypeDesc#", kTypeNameFieldWidth - 1, [](const std::string& code) {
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
    for (const TypePhase& p : phases) {
        printFormat(out,
                    "<tr class=\"Line1\"><td><input type=\"hidden\" name=\"PhaseID\" value=\"%d\"><input type=\"text\" "
                    "name=\"Phase_Order#%d\" value=\"%d\" size=\"3\" aria-label=\"%s\"></td><td><b>%s</b></td>"
                    "<td><input type=\"text\" name=\"Info_%d\" value=\"%s\" size=\"50\" maxlength=\"255\"></td></tr>\n",
                    p.phase, p.phase, p.order, attr(getWord(kTextOrder)).c_str(), html(p.name).c_str(), p.phase,
                    attr(p.description).c_str());
        for (const TypePart& q : parts) {
            if (q.phase != p.phase) continue;
            printFormat(out,
                        "<tr class=\"Line0\"><td>&nbsp;<input type=\"hidden\" name=\"PartID#%d\" value=\"%d\"><input "
                        "type=\"text\" name=\"Part_Order#%d#%d\" value=\"%d\" size=\"3\" aria-label=\"%s\"></td>"
                        "<td>&nbsp;&nbsp;%s</td><td><input type=\"text\" name=\"PartInfo_%d_%d\" value=\"%s\" "
                        "size=\"50\" maxlength=\"255\"></td></tr>\n",
                        p.phase, q.part, p.phase, q.part, q.order, attr(getWord(kTextOrder)).c_str(),
                        html(q.name).c_str(), p.phase, q.part, attr(q.description).c_str());
        }
    }
}

// Per phase of the type: which of its catalogue parts the type lists, and its removal.
void tagTypePhaseForms(PageOutput& out, std::string_view)
{
    const std::vector<TypePhase> phases = typePhases();
    const std::vector<TypePart> linked = typeParts();
    for (const TypePhase& p : phases) {
        SqlBuilder sql;
        sql << "SELECT PartID, " << userLanguageIdent() << " FROM QZ_Part WHERE PhaseID = " << num(p.phase)
            << " AND State > 0 ORDER BY PartID";
        const std::vector<Named> parts = readNamed(sql);
        printFormat(out, "<form method=\"post\" action=\"QZ_StructureStore.exe\">\n<fieldset><legend>%s: %s</legend>\n",
                    getWord(kTextPartsOfType).c_str(), html(p.name).c_str());
        printHiddenStoreFields(out, "QZ_Admin_ProjectTypes_Parts", typePage());
        printFormat(out, "<input type=\"hidden\" name=\"ProjectTypeID\" value=\"%d\">\n"
                         "<input type=\"hidden\" name=\"PhaseID\" value=\"%d\">\n",
                    adminTypeID, p.phase);
        for (const Named& part : parts) {
            bool checked = false;
            for (const TypePart& l : linked) checked = checked || (l.phase == p.phase && l.part == part.id);
            printFormat(out,
                        "<label><input type=\"checkbox\" name=\"ProjectType_PartID\" value=\"%d\"%s> %s</label><br>\n",
                        part.id, checked ? " checked" : "", html(part.name).c_str());
        }
        printFormat(out, "<input type=\"submit\" value=\"%s\">\n</fieldset>\n</form>\n",
                    attr(getWord(kTextSaveParts)).c_str());
        out.write("<form method=\"post\" action=\"QZ_StructureStore.exe\">\n");
        printHiddenStoreFields(out, "QZ_Admin_ProjectTypes_Phase", typePage());
        printFormat(out,
                    "<input type=\"hidden\" name=\"ProjectTypeID\" value=\"%d\">\n<input type=\"hidden\" "
                    "name=\"PhaseID\" value=\"%d\">\n<input type=\"hidden\" name=\"Delete\" value=\"1\">\n"
                    "<input type=\"submit\" value=\"%s\">\n</form>\n",
                    adminTypeID, p.phase, attr(getWord(kTextRemovePhase)).c_str());
    }
}

// Active catalogue phases that the type does not list yet.
void tagPhaseChoiceOptions(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << "SELECT PhaseID, " << userLanguageIdent() << " FROM QZ_Phase WHERE State > 0 AND PhaseID NOT IN( SELECT "
        << "PhaseID FROM QZ_Phase_ProjectType WHERE ProjectTypeID = " << num(adminTypeID) << " ) ORDER BY PhaseID";
    for (const Named& n : readNamed(sql))
        printFormat(out, "<option value=\"%d\">%s</option>\n", n.id, html(n.name).c_str());
}

void tagPhaseRows(PageOutput& out, std::string_view)
{
    SqlBuilder sql;
    sql << "SELECT PhaseID, " << userLanguageIdent() << " FROM QZ_Phase WHERE State > 0 ORDER BY PhaseID";
    int line = 0;
    for (const Named& n : readNamed(sql)) {
        printFormat(out,
                    "<tr class=\"Line%d\"><td>%d</td><td><a href=\"QZ_StructureStore.exe?Page=Phase&amp;PhaseID=%d"
                    "&amp;FrameSet=%s\">%s</a></td></tr>\n",
                    line, n.id, n.id, attr(frameSet).c_str(), html(n.name).c_str());
        line = 1 - line;
    }
}

void tagPhaseLanguageRows(PageOutput& out, std::string_view)
{
    printLanguageRows(out, "PhaseName#", "PhaseDesc#", kPhaseNameFieldWidth - 1, [](const std::string& code) {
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
    int line = 0;
    for (const Named& n : readNamed(sql)) {
        printFormat(out,
                    "<tr class=\"Line%d\"><td>%d</td><td><a href=\"QZ_StructureStore.exe?Page=Part&amp;PhaseID=%d"
                    "&amp;PartID=%d&amp;FrameSet=%s\">%s</a></td><td><form method=\"post\" "
                    "action=\"QZ_StructureStore.exe\">\n",
                    line, n.id, adminPhaseID, n.id, attr(frameSet).c_str(), html(n.name).c_str());
        printHiddenStoreFields(out, "QZ_Admin_Phases_Parts_Delete", phasePage());
        printFormat(out,
                    "<input type=\"hidden\" name=\"PhaseID\" value=\"%d\">\n<input type=\"hidden\" name=\"PartID\" "
                    "value=\"%d\">\n<input type=\"submit\" value=\"%s\">\n</form></td></tr>\n",
                    adminPhaseID, n.id, attr(getWord(kTextDeactivate)).c_str());
        line = 1 - line;
    }
}

void tagPartLanguageRows(PageOutput& out, std::string_view)
{
    printLanguageRows(out, "PartName#", "PartDesc#", kPartLanguageNameFieldWidth - 1, [](const std::string& code) {
        SqlBuilder sql;
        sql << "SELECT " << languageIdent(code) << ", " << languageIdent(code, "Part_Description")
            << " FROM QZ_Part WHERE PhaseID = " << num(adminPhaseID) << " AND PartID = " << num(adminPartID);
        return sql;
    });
}

const std::array<TagEntry, 18> kAdminTags{{
    {"Tagg", printTaggTag},
    {"FrameSet", tagFrameSet},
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
    {"Target_Main", [](PageOutput& out, std::string_view) { out.write(targetMain); }},
}};

} // namespace

bool showAdminPage(std::string_view page)
{
    getFormInt("ProjectTypeID", adminTypeID, 0);
    getFormInt("PhaseID", adminPhaseID, 0);
    getFormInt("PartID", adminPartID, 0);
    if (page == "Types") {
        adminTemplate("QZ_Admin_Types.htm");
        return true;
    }
    if (page == "Phases") {
        adminTemplate("QZ_Admin_Phases.htm");
        return true;
    }
    // A page of one record is shown only for a record that exists.
    SqlBuilder sql;
    const char* name = nullptr;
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
        return false;
    }
    if (!rowExists(sql)) return false;
    adminTemplate(name);
    return true;
}

void adminTemplate(const char* name)
{
    std::string folder;
    getAppConfig("MALLPATH", folder, 0);
    processTemplate(folder, name, kAdminTags);
}

void structureStoreTemplate(const char* name)
{
    std::string folder;
    getAppConfig("MALLPATH", folder, 0);
    processTemplate(folder, name, TagTable{});
}
