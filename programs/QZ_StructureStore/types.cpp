// QZ_StructureStore: project types and the phases and parts they list.
#include "store.h"

#include "money/amounts.h"

#include "newrecord.h"

namespace {

// The orders and default-language descriptions of a type's phases and their parts.
void saveTypeOrders(int typeId)
{
    const SqlPiece phaseDescription = languageIdent(catalogueLanguage, "Phase_Description");
    const SqlPiece partDescription = languageIdent(catalogueLanguage, "Part_Description");
    for (const int phase : postedIds("PhaseID")) {
        const std::string p = std::to_string(phase);
        const int phaseOrder = formInt("Phase_Order#" + p);
        const std::string phaseInfo = formText("Info_" + p, kOrderInfoWidth);
        for (const int part : postedIds("PartID#" + p)) {
            const std::string q = std::to_string(part);
            SqlBuilder order;
            order << "update QZ_Phase_Part_ProjectType set Part_Order=" << num(formInt("Part_Order#" + p + "#" + q))
                  << " where ProjectTypeID = " << num(typeId) << " and PhaseID = " << num(phase)
                  << " and PartID = " << num(part);
            noteChangeResult(runChange(order));
            SqlBuilder description;
            description << "UPDATE QZ_Part SET " << partDescription << " = "
                        << text(formText("PartInfo_" + p + "_" + q, kOrderInfoWidth)) << " WHERE PartID = " << num(part)
                        << " AND PhaseID = " << num(phase);
            noteChangeResult(runChange(description));
        }
        SqlBuilder order;
        order << "UPDATE QZ_Phase_ProjectType SET Phase_Order = " << num(phaseOrder)
              << " WHERE ProjectTypeID = " << num(typeId) << " AND PhaseID = " << num(phase);
        noteChangeResult(runChange(order));
        SqlBuilder description;
        description << "UPDATE QZ_Phase SET " << phaseDescription << " = " << text(phaseInfo)
                    << " WHERE PhaseID = " << num(phase);
        noteChangeResult(runChange(description));
    }
}

// The posted parts that belong to the phase in the catalogue, in the posted order: a type
// lists a part only under its own phase.
std::vector<int> partsOfPhase(int phaseId, const std::vector<int>& posted)
{
    struct Part {
        int id = 0;
    };
    static constexpr Column<Part> kColumns[] = {{&Part::id}};
    SqlBuilder sql;
    sql << "SELECT PartID FROM QZ_Part WHERE PhaseID = " << num(phaseId);
    const std::vector<Part> all = readRows(sql, kColumns);
    std::vector<int> known;
    for (const int part : posted)
        for (const Part& candidate : all)
            if (candidate.id == part) known.push_back(part);
    return known;
}

} // namespace

void saveProjectType()
{
    int typeId = formInt("ProjectTypeID");
    if (typeId == 0) {
        const std::string name = formText("ProjectTypeName", kTypeNameFieldWidth);
        // A nameless type shows as an empty link that cannot be opened.
        if (isBlankEntry(name)) return noteChangeError(ChangeError::NameMissing);
        const std::string description = formText("ProjectTypeDesc", kCatalogueDescriptionWidth);
        const int id = writeNewRecord(
            nextProjectTypeID(),
            [&](int newId) {
                SqlBuilder sql;
                sql << "INSERT INTO QZ_Project_Type (TypeID," << languageIdent(catalogueLanguage) << ","
                    << languageIdent(catalogueLanguage, "_Description") << ",Active_Status) values  (" << num(newId)
                    << "," << text(name) << "," << text(description) << ",1)";
                return sql;
            },
            [&](int newId, const std::string& language) {
                SqlBuilder sql;
                sql << "UPDATE QZ_Project_Type SET " << languageIdent(language) << " = " << text(name) << ","
                    << languageIdent(language, "_Description") << " = " << text(description)
                    << " WHERE TypeID = " << num(newId);
                return sql;
            });
        // The new type is shown on its own page, whatever target was posted.
        if (id != 0) redirectTarget = std::string(kTypePageAddress) + std::to_string(id);
        typeId = id;
    }
    saveTypeOrders(typeId);
}

// A type in use stays for its projects and is no longer offered; an unused type goes with
// its links. When the use cannot be counted the type is only deactivated.
void deleteProjectType()
{
    const int typeId = formInt("ProjectTypeID");
    SqlBuilder count;
    count << "SELECT COUNT(*) FROM QZ_Project WHERE ProjectType = " << num(typeId);
    const std::optional<int> used = readInt(count);
    if (used && *used < 1) {
        DbTransaction tx;
        SqlBuilder parts, phases, type;
        parts << "DELETE FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = " << num(typeId);
        phases << "DELETE FROM QZ_Phase_ProjectType WHERE ProjectTypeID = " << num(typeId);
        type << "DELETE FROM QZ_Project_Type WHERE TypeID = " << num(typeId);
        noteSaved(runChange(parts) != -1 && runChange(phases) != -1 && runChange(type) != -1 &&
                  commitTransaction(tx));
        return;
    }
    SqlBuilder sql;
    sql << "UPDATE QZ_Project_Type SET Active_Status = 0 WHERE TypeID = " << num(typeId);
    noteChangeResult(runChange(sql));
}

void saveProjectTypeLanguages()
{
    const int typeId = formInt("ProjectTypeID");
    std::vector<std::string> posted;
    getFormStrings("LanguageID", posted);
    for (const std::string& code : posted) {
        const std::string column = languageColumnFor(code);
        SqlBuilder sql;
        sql << "UPDATE QZ_Project_Type SET " << languageIdent(column) << " = "
            << text(formText("PTypeName#" + code, kTypeNameFieldWidth)) << "," << languageIdent(column, "_Description")
            << " = " << text(formText("PTypeDesc#" + code, kCatalogueDescriptionWidth))
            << " WHERE TypeID = " << num(typeId);
        noteChangeResult(runChange(sql));
    }
}

void linkPhase(int typeId, int phaseId, bool partsPosted, const std::vector<int>& parts)
{
    if (typeId <= 0) return;
    SqlBuilder count;
    count << "SELECT COUNT(PhaseID) FROM QZ_Phase_ProjectType WHERE ProjectTypeID = " << num(typeId)
          << " AND PhaseID = " << num(phaseId);
    // A count that cannot be read counts as 0: the link is then inserted.
    if (readInt(count).value_or(0) == 0) {
        SqlBuilder largest;
        largest << "SELECT MAX(Phase_Order) FROM QZ_Phase_ProjectType WHERE ProjectTypeID = " << num(typeId);
        const int order = readInt(largest).value_or(0);
        SqlBuilder insert;
        insert << "INSERT INTO QZ_Phase_ProjectType (ProjectTypeID, PhaseID, Phase_Order ) VALUES( " << num(typeId)
               << ", " << num(phaseId) << ", " << num(order + 1) << " )";
        noteChangeResult(runChange(insert));
    }
    if (!partsPosted) {
        // Every part of the phase, active or not, that the type does not list yet.
        SqlBuilder sql;
        sql << "INSERT INTO QZ_Phase_Part_ProjectType ( ProjectTypeID, PhaseID, PartID, Part_Order ) SELECT "
            << num(typeId) << ", " << num(phaseId) << ", PartID, " << num(1) << " FROM QZ_Part WHERE PhaseID = "
            << num(phaseId) << " AND PartID NOT IN( SELECT PartID FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = "
            << num(typeId) << " AND PhaseID = " << num(phaseId) << " )";
        noteChangeResult(runChange(sql));
        return;
    }
    // The posted parts replace the phase's parts in the type, in the posted order.
    const std::vector<int> taken = partsOfPhase(phaseId, parts);
    DbTransaction tx;
    SqlBuilder remove;
    remove << "DELETE FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = " << num(typeId)
           << " AND PhaseID = " << num(phaseId);
    if (runChange(remove) == -1) return noteSaved(false);
    int order = 0;
    for (const int part : taken) {
        SqlBuilder insert;
        insert << "INSERT INTO QZ_Phase_Part_ProjectType(ProjectTypeID,PhaseID,PartID,Part_Order) VALUES("
               << num(typeId) << "," << num(phaseId) << "," << num(part) << "," << num(++order) << ")";
        if (runChange(insert) == -1) return noteSaved(false);
    }
    noteSaved(commitTransaction(tx));
}

void linkPhaseToType()
{
    linkPhase(formInt("ProjectType"), formInt("PhaseID"), hasFormField("PartID") == 0, postedIds("PartID"));
}

void setTypeParts()
{
    const int typeId = formInt("ProjectTypeID");
    std::string deleteMark;
    if (getFormString("Delete", deleteMark, kDeleteWidth) == FormSuccess) {
        SqlBuilder sql;
        sql << "DELETE FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = " << num(typeId)
            << " AND PartID = " << num(formInt("PartID"));
        noteChangeResult(runChange(sql));
        return;
    }
    const int phaseId = formInt("PhaseID");
    const std::vector<int> taken = partsOfPhase(phaseId, postedIds("ProjectType_PartID"));
    DbTransaction tx;
    SqlBuilder remove;
    remove << "DELETE FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = " << num(typeId)
           << " AND PhaseID = " << num(phaseId);
    if (runChange(remove) == -1) return noteSaved(false);
    for (const int part : taken) {
        SqlBuilder insert;
        insert << "INSERT INTO QZ_Phase_Part_ProjectType( ProjectTypeID, PhaseID, PartID ) VALUES( " << num(typeId)
               << ", " << num(phaseId) << ", " << num(part) << " )";
        if (runChange(insert) == -1) return noteSaved(false);
    }
    noteSaved(commitTransaction(tx));
}

void removeTypePhase()
{
    std::string deleteMark;
    if (getFormString("Delete", deleteMark, kDeleteWidth) != FormSuccess) return;
    const int typeId = formInt("ProjectTypeID");
    const int phaseId = formInt("PhaseID");
    DbTransaction tx;
    SqlBuilder phase, parts;
    phase << "DELETE FROM QZ_Phase_ProjectType WHERE ProjectTypeID = " << num(typeId) << " AND PhaseID = " << num(phaseId);
    parts << "DELETE FROM QZ_Phase_Part_ProjectType WHERE ProjectTypeID = " << num(typeId)
          << " AND PhaseID = " << num(phaseId);
    noteSaved(runChange(phase) != -1 && runChange(parts) != -1 && commitTransaction(tx));
}
