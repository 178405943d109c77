// QZ_StructureStore: the catalogue of phases and their parts. Catalogue rows are never
// deleted: a phase or part leaves the types and gets State 0, and projects keep their copies.
#include "store.h"

#include "newrecord.h"

namespace {

bool phaseExists(int phaseId)
{
    SqlBuilder sql;
    sql << "SELECT 1 FROM QZ_Phase WHERE PhaseID = " << num(phaseId);
    return rowExists(sql);
}

} // namespace

void savePhase()
{
    int phaseId = formInt("PhaseID");
    const int typeId = formInt("ProjectType");
    const std::string name = formText("PhaseName", kPhaseNameFieldWidth);
    const std::string description = formText("PhaseDesc", kCatalogueDescriptionWidth);
    if (phaseId != 0) {
        int takeOwnership = 0;
        const bool ownershipPosted = getFormInt("TakeOwnership", takeOwnership, 0) == FormSuccess;
        SqlBuilder sql;
        sql << "UPDATE QZ_Phase SET " << languageIdent(catalogueLanguage) << " = " << text(name) << ","
            << languageIdent(catalogueLanguage, "Phase_Description") << " = " << text(description);
        if (takeOwnership == 1) sql << ", OwnedBy = 'Admin'";
        sql << " WHERE PhaseID = " << num(phaseId);
        noteChangeResult(runChange(sql));
        if (ownershipPosted) {
            SqlBuilder parts;
            parts << "UPDATE QZ_Part SET OwnedBy = 'Admin' WHERE PhaseID = " << num(phaseId);
            noteChangeResult(runChange(parts));
        }
    } else {
        phaseId = writeNewRecord(
            nextPhaseID(),
            [&](int id) {
                SqlBuilder sql;
                sql << "INSERT INTO QZ_Phase ( PhaseID, " << languageIdent(catalogueLanguage) << ", State, "
                    << languageIdent(catalogueLanguage, "Phase_Description")
                    << ", CreatedBy, OwnedBy) VALUES ( " << num(id) << ", " << text(name) << ", 1, "
                    << text(description) << ", 'Admin', 'Admin')";
                return sql;
            },
            [&](int id, const std::string& language) {
                SqlBuilder sql;
                sql << "UPDATE QZ_Phase SET " << languageIdent(language) << " = " << text(name) << ","
                    << languageIdent(language, "Phase_Description") << " = " << text(description)
                    << " WHERE PhaseID = " << num(id);
                return sql;
            });
        // The page that asked for a new phase without a type ends its target with the key
        // the new phase is shown under.
        if (phaseId != 0 && typeId == 0) redirectTarget += std::to_string(phaseId);
    }
    if (typeId > 0 && phaseId != 0) linkPhase(typeId, phaseId, hasFormField("PartID") == 0, postedIds("PartID"));
}

void takePartOwnership()
{
    SqlBuilder sql;
    sql << "UPDATE QZ_Part SET OwnedBy = 'Admin' WHERE PhaseID = " << num(formInt("PhaseID"))
        << " AND PartID = " << num(formInt("PartID"));
    noteChangeResult(runChange(sql));
}

void savePart()
{
    const int phaseId = formInt("PhaseID");
    const int partId = formInt("PartID");
    const std::string name = formText("PartName", kPartNameFieldWidth);
    const std::string description = formText("PartDesc", kCatalogueDescriptionWidth);
    if (partId != 0) {
        SqlBuilder sql;
        sql << "UPDATE QZ_Part SET " << languageIdent(catalogueLanguage) << " = " << text(name) << ","
            << languageIdent(catalogueLanguage, "Part_Description") << " = " << text(description)
            << " WHERE PhaseID = " << num(phaseId) << " AND PartID = " << num(partId);
        noteChangeResult(runChange(sql));
        return;
    }
    // A new part belongs to a phase of the catalogue.
    if (!phaseExists(phaseId)) return noteChangeError(ChangeError::Refused);
    writeNewRecord(
        nextPartID(),
        [&](int id) {
            SqlBuilder sql;
            sql << "INSERT INTO QZ_Part( PhaseID, PartID, State, " << languageIdent(catalogueLanguage) << ", "
                << languageIdent(catalogueLanguage, "Part_Description") << ", CreatedBy, OwnedBy ) VALUES( "
                << num(phaseId) << ", " << num(id) << ", 1, " << text(name) << ", " << text(description)
                << ", 'Admin', 'Admin')";
            return sql;
        },
        [&](int id, const std::string& language) {
            SqlBuilder sql;
            sql << "UPDATE QZ_Part SET " << languageIdent(language) << " = " << text(name) << ","
                << languageIdent(language, "Part_Description") << " = " << text(description)
                << " WHERE PhaseID = " << num(phaseId) << " AND PartID = " << num(id);
            return sql;
        });
}

void savePhaseLanguages()
{
    const int phaseId = formInt("PhaseID");
    std::vector<std::string> posted;
    getFormStrings("LanguageID", posted);
    for (const std::string& code : posted) {
        const std::string column = languageColumnFor(code);
        SqlBuilder sql;
        sql << "UPDATE QZ_Phase SET " << languageIdent(column) << " = "
            << text(formText("PhaseName#" + code, kPhaseNameFieldWidth)) << ","
            << languageIdent(column, "Phase_Description") << " = "
            << text(formText("PhaseDesc#" + code, kCatalogueDescriptionWidth)) << " WHERE PhaseID = " << num(phaseId);
        noteChangeResult(runChange(sql));
    }
}

void savePartLanguages()
{
    const int phaseId = formInt("PhaseID");
    const int partId = formInt("PartID");
    std::vector<std::string> posted;
    getFormStrings("LanguageID", posted);
    for (const std::string& code : posted) {
        const std::string column = languageColumnFor(code);
        SqlBuilder sql;
        sql << "UPDATE QZ_Part SET " << languageIdent(column) << " = "
            << text(formText("PartName#" + code, kPartLanguageNameFieldWidth)) << ","
            << languageIdent(column, "Part_Description") << " = "
            << text(formText("PartDesc#" + code, kCatalogueDescriptionWidth)) << " WHERE PhaseID = " << num(phaseId)
            << " AND PartID = " << num(partId);
        noteChangeResult(runChange(sql));
    }
}

void deactivatePart()
{
    const int phaseId = formInt("PhaseID");
    const int partId = formInt("PartID");
    DbTransaction tx;
    SqlBuilder state, links;
    state << "UPDATE QZ_Part SET State = 0 WHERE PhaseID = " << num(phaseId) << " AND PartID = " << num(partId);
    links << "DELETE FROM QZ_Phase_Part_ProjectType WHERE PartID = " << num(partId) << " AND PhaseID = " << num(phaseId);
    noteSaved(runChange(state) != -1 && runChange(links) != -1 && commitTransaction(tx));
}

// The phase and its parts leave every type; the type links of its parts stay.
void deactivatePhase()
{
    const int phaseId = formInt("PhaseID");
    DbTransaction tx;
    SqlBuilder phase, parts, links;
    phase << "UPDATE QZ_Phase SET State = 0 WHERE PhaseID = " << num(phaseId);
    parts << "UPDATE QZ_Part SET State = 0 WHERE PhaseID = " << num(phaseId);
    links << "DELETE FROM QZ_Phase_ProjectType WHERE PhaseID = " << num(phaseId);
    noteSaved(runChange(phase) != -1 && runChange(parts) != -1 && runChange(links) != -1 &&
              commitTransaction(tx));
}
