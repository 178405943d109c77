// Time_Material: saving (new or changed) and deleting one material row.
#include "material.h"

#include "money/money.h"

#include <optional>

namespace {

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

std::optional<MaterialValues> readValues()
{
    MaterialValues v;
    getFormInt("MKey", v.mkey, 0);
    getFormInt("Article", v.artId, 0);
    getFormInt("Deliverer", v.delivId, 0);
    if (v.artId == 0) getFormString("OtherArticle", v.article, kOtherArticleWidth);
    getFormString("Unit", v.unit, kUnitWidth);
    // A row becomes an invoice line (quantity x price) and a cost (quantity x cost): both must
    // be within what a line may hold.
    if (getFormPrice("Quantity", v.quantity, 1) == FormBadType || getFormPrice("Price", v.price, 0) == FormBadType ||
        getFormPrice("Cost", v.cost, 0) == FormBadType || !lineAmountFits(v.quantity, v.price) ||
        !lineAmountFits(v.quantity, v.cost))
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
        // A count always gives a row: no count means the statement failed.
        const std::optional<int> count = readInt(*sql);
        if (count && *count > 0) continue;
        materialMessage = count ? kSaveRefusedText : kFailedText;
        return false;
    }
    return true;
}

void insertRow(const MaterialValues& v)
{
    // A row is never stored without its user: nobody named means the signed-in user.
    const std::string& user = materialUser.empty() ? currentUser.UserName : materialUser;
    // MKey numbers the whole table, so every new material row waits for the one before.
    NextKey key{SqlBuilder("SELECT MAX(MKey) FROM TIME_Extra"), "TIME_Extra"};
    const std::optional<int> stored = insertWithNextKey(key, [&](int mkey) {
        SqlBuilder sql;
        sql << "INSERT INTO TIME_Extra ( MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity,"
               " Unit, Price, ArtID, RegDate, InvoiceStatus, InvoiceNumber, ExportStatus, InvoiceBaseNumber, Cost )"
               " VALUES ( "
            << num(mkey) << ", " << num(materialProjectID) << ", " << num(materialPhaseID) << ", "
            << num(materialPartID) << ", " << text(user) << ", " << num(v.delivId) << ", " << text(v.article)
            << ", " << amount(v.quantity) << ", " << text(v.unit) << ", " << amount(v.price) << ", "
            << num(v.artId) << ", " << sqlDate(dbmsName, v.date) << ", 0, 0, 0, 0, " << amount(v.cost) << " )";
        return sql;
    });
    if (!stored) materialMessage = kFailedText;
}

// Rows on an invoice base or invoice are never changed here, and members change only
// their own rows.
void appendChangeableCondition(SqlBuilder& sql)
{
    sql << changeableMaterialRows();
    if (!mayActForOthers()) sql << " AND UserName = " << text(currentUser.UserName);
}

// Runs an update or delete of one row; a row that is not there to change gets the refusal.
void changeRow(const SqlBuilder& sql)
{
    const int rc = runChange(sql);
    if (rc == -1) materialMessage = kFailedText;
    else if (rc == SQL_NO_DATA) materialMessage = kChangeRefusedText;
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
