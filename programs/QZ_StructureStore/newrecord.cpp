// QZ_StructureStore: new catalogue records, each with the next key of its table.
#include "store.h"

#include "newrecord.h"

NextKey nextProjectTypeID() { return {SqlBuilder("SELECT MAX(TypeID) FROM QZ_Project_Type"), "QZ_Project_Type"}; }
NextKey nextPhaseID() { return {SqlBuilder("SELECT MAX(PhaseID) FROM QZ_Phase"), "QZ_Phase"}; }
// Part ids are unique over all phases.
NextKey nextPartID() { return {SqlBuilder("SELECT MAX(PartID) FROM QZ_Part"), "QZ_Part"}; }

int writeNewRecord(const NextKey& key, const std::function<SqlBuilder(int)>& insert,
                   const std::function<SqlBuilder(int, const std::string&)>& copyToLanguage)
{
    DbTransaction tx;
    const std::optional<int> id = insertWithNextKey(key, insert);
    bool written = id.has_value();
    for (const LanguageEntry& l : languageList)
        written = written && runChange(copyToLanguage(*id, l.LanguageID)) != -1;
    written = written && commitTransaction(tx);
    if (!written) noteChangeError(ChangeError::Failed);
    return written ? *id : 0;
}
