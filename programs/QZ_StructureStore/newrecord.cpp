// QZ_StructureStore: new keys (the largest plus one) and new records written whole.
#include "store.h"

#include "newrecord.h"

namespace {

inline constexpr int kNewRecordAttempts = 3;
inline constexpr const char* kUniqueViolation = "23505";

int nextKey(SqlLiteral sql)
{
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return 1;
    }
    int largest = 0;
    st.bindCol(1, largest);
    if (st.fetch() == -1) logSqlError(st);
    return largest + 1;
}

bool clashed()
{
    std::string state, message;
    int native = 0;
    return dbError(state, native, message) == 0 && state == kUniqueViolation;
}

} // namespace

int nextProjectTypeID() { return nextKey("SELECT MAX(TypeID) FROM QZ_Project_Type"); }
int nextPhaseID() { return nextKey("SELECT MAX(PhaseID) FROM QZ_Phase"); }
// Part ids are unique over all phases.
int nextPartID() { return nextKey("SELECT MAX(PartID) FROM QZ_Part"); }

int writeNewRecord(int (*next)(), const std::function<SqlBuilder(int)>& insert,
                   const std::function<SqlBuilder(int, const std::string&)>& copyToLanguage)
{
    for (int attempt = 0; attempt < kNewRecordAttempts; ++attempt) {
        DbTransaction tx;
        const int id = next();
        {
            DbStatement st(insert(id));
            if (st.execute() == -1) {
                if (clashed()) continue;
                logSqlError(st);
                return 0;
            }
        }
        bool copied = true;
        for (const LanguageEntry& l : languageList)
            if (runStatement(copyToLanguage(id, l.LanguageID)) != 0) {
                copied = false;
                break;
            }
        if (copied && tx.commit() == 0) return id;
        return 0;
    }
    return 0;
}
