// Time_Material: saving (new or changed) and deleting one material row.
#include "material.h"

#include <optional>

namespace {

// A new key is the largest plus one; a clash with a row stored at the same moment is
// retried with the next largest.
constexpr int kNewKeyTries = 5;

// The values of a save, read and checked before anything is stored.
struct MaterialValues {
    int mkey = 0;
    int artId = 0;
    int delivId = 0;
    std::string article;
    std::string unit;
    double quantity = 1;
    double price = 0;
    double cost = 0;
    IsoDate date;
};

// Rows of a count query; -1 when the statement failed (logged).
int countRows(const SqlBuilder& sql)
{
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return -1;
    }
    int count = 0;
    st.bindCol(1, count);
    if (st.fetch() == -1) {
        logSqlError(st);
        return -1;
    }
    return count;
}

// 1 when the row exists, 0 when not, -1 when the statement failed.
int exists(const SqlBuilder& sql)
{
    const int count = countRows(sql);
    return count < 0 ? -1 : (count > 0 ? 1 : 0);
}

std::optional<MaterialValues> readValues()
{
    MaterialValues v;
    getFormInt("MKey", v.mkey, 0);
    getFormInt("Article", v.artId, 0);
    getFormInt("Deliverer", v.delivId, 0);
    if (v.artId == 0) getFormString("OtherArticle", v.article, kOtherArticleWidth);
    getFormString("Unit", v.unit, kUnitWidth);
    if (getFormAmount("Quantity", v.quantity, 1) == FormBadType || getFormAmount("Price", v.price, 0) == FormBadType ||
        getFormAmount("Cost", v.cost, 0) == FormBadType)
        return std::nullopt;
    std::string day;
    getFormString("RegDate", day, kSaveDateWidth);
    const std::optional<IsoDate> date = parseIsoDate(day);
    if (!date || v.artId < 0 || v.delivId < 0) return std::nullopt;
    v.date = *date;
    return v;
}

// The place must be a project and an activity that exist, and the article and supplier
// rows that the lists join (id 0 joins the registers' reserved rows). Sets the message.
bool checkReferences(const MaterialValues& v)
{
    SqlBuilder project, activity, article, deliverer;
    project << "SELECT COUNT(*) FROM QZ_Project WHERE ProjectID = " << num(materialProjectID);
    activity << "SELECT COUNT(*) FROM TIME_Activity WHERE ActivityID = " << num(materialPhaseID);
    article << "SELECT COUNT(*) FROM QZ_ArticlesAndServices WHERE ArtID = " << num(v.artId);
    deliverer << "SELECT COUNT(*) FROM QZ_Deliverers WHERE DelivID = " << num(v.delivId);
    for (const SqlBuilder* sql : {&project, &activity, &article, &deliverer}) {
        const int found = exists(*sql);
        if (found == 1) continue;
        materialMessage = found < 0 ? kFailedText : kSaveRefusedText;
        return false;
    }
    return true;
}

// The largest MKey of the whole table; 0 for an empty table or a failed read (logged).
int largestKey()
{
    int largest = 0;
    DbStatement st("SELECT MAX(MKey) FROM TIME_Extra");
    if (st.execute() == -1) {
        logSqlError(st);
        return 0;
    }
    st.bindCol(1, largest);
    if (st.fetch() == -1) logSqlError(st);
    return largest;
}

void insertRow(const MaterialValues& v)
{
    // A row is never stored without its user: nobody named means the signed-in user.
    const std::string& user = materialUser.empty() ? currentUser.UserName : materialUser;
    for (int attempt = 1; attempt <= kNewKeyTries; ++attempt) {
        SqlBuilder sql;
        sql << "INSERT INTO TIME_Extra ( MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity,"
               " Unit, Price, ArtID, RegDate, InvoiceStatus, InvoiceNumber, ExportStatus, InvoiceBaseNumber, Cost )"
               " VALUES ( "
            << num(largestKey() + 1) << ", " << num(materialProjectID) << ", " << num(materialPhaseID) << ", "
            << num(materialPartID) << ", " << text(user) << ", " << num(v.delivId) << ", " << text(v.article)
            << ", " << amount(v.quantity) << ", " << text(v.unit) << ", " << amount(v.price) << ", "
            << num(v.artId) << ", " << sqlDate(dbmsName, v.date) << ", 0, 0, 0, 0, " << amount(v.cost) << " )";
        DbStatement st(sql);
        if (st.execute() != -1) return;
        // Taken for a clash on the key until the last try, which is logged.
        if (attempt == kNewKeyTries) {
            logSqlError(st);
            materialMessage = kFailedText;
        }
    }
}

// Rows on an invoice base or invoice are never changed here, and members change only
// their own rows.
void appendChangeableCondition(SqlBuilder& sql)
{
    sql << " AND InvoiceStatus = 0";
    if (!mayActForOthers()) sql << " AND UserName = " << text(currentUser.UserName);
}

// Runs an update or delete of one row; a row that is not there to change gets the refusal.
void changeRow(const SqlBuilder& sql)
{
    DbStatement st(sql);
    const int rc = st.execute();
    if (rc == -1) {
        logSqlError(st);
        materialMessage = kFailedText;
    } else if (rc == SQL_NO_DATA) {
        materialMessage = kChangeRefusedText;
    }
}

void updateRow(const MaterialValues& v)
{
    SqlBuilder sql;
    sql << "UPDATE TIME_Extra SET DelivID = " << num(v.delivId) << ", Article = " << text(v.article)
        << ", Quantity = " << amount(v.quantity, 2) << ", Unit = " << text(v.unit)
        << ", Price = " << amount(v.price, 2) << ", ArtID = " << num(v.artId)
        << ", RegDate = " << sqlDate(dbmsName, v.date) << ", Cost = " << amount(v.cost, 2)
        << " WHERE MKey = " << num(v.mkey);
    appendChangeableCondition(sql);
    changeRow(sql);
}

} // namespace

void saveExtraRow()
{
    const std::optional<MaterialValues> values = readValues();
    if (!values) {
        materialMessage = kSaveRefusedText;
        return;
    }
    if (!checkReferences(*values)) return;
    if (values->mkey == -1) insertRow(*values);
    else updateRow(*values);
}

void deleteExtraRow()
{
    int mkey = -1;
    getFormInt("MKey", mkey, -1);
    SqlBuilder sql;
    sql << "DELETE FROM TIME_Extra  WHERE MKey = " << num(mkey);
    appendChangeableCondition(sql);
    changeRow(sql);
}
