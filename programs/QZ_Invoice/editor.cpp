// QZ_Invoice: the line editor's requests: a document's values and lines, browsing between
// documents, and saving edited and new lines. Replies are plain text (shared/request/textreply.h).
#include "invoice.h"
#include "request/textreply.h"

#include "money/accounts.h"
#include "money/amounts.h"
#include "money/linevalues.h"
#include "money/money.h"

#include <charconv>
#include <cmath>
#include <map>
#include <variant>

namespace {

inline constexpr int kEditorColumns = 14;
inline constexpr std::size_t kMaxRowLength = 499;
inline constexpr std::size_t kMaxEditorRows = 20000;
inline constexpr std::size_t kUserNameLength = 15;
inline constexpr std::size_t kContoLength = 14;
inline constexpr std::size_t kResultUnitLength = 8;
inline constexpr std::size_t kCommentsLength = 255;
inline constexpr int kLastLineType = 15;

struct EditorLine {
    int LineID = 0;
    int LinePos = 0;
    int LineType = 0;
    int ProjectID = 0;
    int PhaseID = 0;
    int PartID = 0;
    std::string UserName;
    int VATcode = 0;
    std::string ResultUnit;
    std::string Conto;
    std::string Txt;
    std::string Comments;
    double Amount = 0;
    double Price = 0;
};

constexpr Column<EditorLine> kEditorColumnsRead[] = {
    {&EditorLine::LineID},     {&EditorLine::LinePos},  {&EditorLine::LineType},
    {&EditorLine::ProjectID},  {&EditorLine::PhaseID},  {&EditorLine::PartID},
    {&EditorLine::UserName, kUserNameLength + 1},       {&EditorLine::VATcode},
    {&EditorLine::ResultUnit, kResultUnitLength + 1},   {&EditorLine::Conto, kContoLength + 1},
    {&EditorLine::Txt, kLineTxtLength + 1},             {&EditorLine::Comments, kLineCommentsLength + 1},
    {&EditorLine::Amount},     {&EditorLine::Price},
};

// A stored blank stands for no text.
std::string cell(const std::string& value) { return value == " " ? std::string() : replyField(value); }

// Appends an amount as "%.2f" prints it.
void appendAmount(std::string& text, double value)
{
    char digits[400];  // the largest double in fixed notation has 309 integer digits
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2).ptr);
}

// One line as the editor reads it: its cells separated by tabs, two empty cells at the end.
void appendEditorLine(std::string& reply, const EditorLine& l)
{
    for (const int value : {l.LineID, l.LinePos, l.LineType, l.ProjectID, l.PhaseID, l.PartID}) {
        appendNumber(reply, value);
        reply += '\t';
    }
    reply += cell(l.UserName);
    reply += '\t';
    appendNumber(reply, l.VATcode);
    for (const std::string* text : {&l.ResultUnit, &l.Conto, &l.Txt, &l.Comments}) {
        reply += '\t';
        reply += cell(*text);
    }
    reply += '\t';
    appendAmount(reply, l.Amount);
    reply += '\t';
    appendAmount(reply, l.Price);
    reply += "\t\t\n";
}

std::optional<double> strictNumber(std::string_view text)
{
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A posted row that cannot be saved: the text that says why, and the line it names (its
// position, the "#" the editor shows; the row's index where the row has none).
struct RowRefusal {
    std::uint32_t text = kTextRefused;
    int line = 0;
};

// One posted row as a line; the refusal when a cell is not what its column holds, an amount
// is beyond a line's bounds, or the account or result unit is one the accounting export
// cannot write.
std::variant<EditorLine, RowRefusal> parseRow(const std::string& row, int index)
{
    const RowRefusal notValid{kTextRefused, index};
    if (row.size() > kMaxRowLength) return notValid;
    std::vector<std::string> cells = splitEditorRow(row);
    if (cells.size() != kEditorColumns) return notValid;
    if (cells[7].empty()) cells[7] = "0";
    int ints[8] = {};
    for (const int i : {0, 1, 2, 3, 4, 5, 7}) {
        const std::optional<int> v = parseStrictInt(cells[i]);
        if (!v) return notValid;
        ints[i] = *v;
    }
    const std::optional<double> amountValue = strictNumber(cells[12]);
    const std::optional<double> price = strictNumber(cells[13]);
    if (!amountValue || !price) return notValid;
    if (ints[2] < 1 || ints[2] > kLastLineType || (ints[0] <= 0 && ints[0] != -1)) return notValid;
    // Blanks around a typed account go; an empty one is none (the save gives the line its type's).
    cells[9] = trimmedAccount(cells[9]);
    if (cells[6].size() > kUserNameLength || cells[9].size() > kContoLength || cells[8].size() > kResultUnitLength)
        return notValid;
    // Only the lines with money of their own are bounded: what is posted for the others is
    // replaced by the server's sums.
    if (isValuedLineType(ints[2]) && !lineAmountFits(*amountValue, *price)) return RowRefusal{kTextBadAmount, ints[1]};
    if ((!cells[9].empty() && !isBookingAccount(cells[9])) || !isExportableResultUnit(cells[8]))
        return RowRefusal{kTextBadTypedAccount, ints[1]};
    EditorLine l{ints[0], ints[1], ints[2], ints[3], ints[4], ints[5], cells[6], ints[7], cells[8], cells[9],
                 cells[10], cells[11], *amountValue, *price};
    truncateWithDots(l.Txt, kLineTxtLength);
    truncateWithDots(l.Comments, kCommentsLength);
    return l;
}

// A posted quantity or price as its column stores it: whole öre by the money rule (1.005 is
// 1.01), so that what a save writes and what an unchanged save compares it with agree.
double storedAmount(double value) { return oreToDouble(roundedOre(value)); }

SqlBuilder lineSet(const EditorLine& l)
{
    SqlBuilder sql;
    sql << "LinePos = " << num(l.LinePos) << ", LineType = " << num(l.LineType) << ", ProjectID = " << num(l.ProjectID)
        << ", PhaseID = " << num(l.PhaseID) << ", PartID = " << num(l.PartID) << ", UserName = " << text(l.UserName)
        << ", Conto = " << text(l.Conto) << ", Txt = " << text(l.Txt) << ", Comments = " << text(l.Comments)
        << ", Amount = " << amount(storedAmount(l.Amount), 2) << ", Price = " << amount(storedAmount(l.Price), 2)
        << ", VATcode = " << num(l.VATcode)
        << ", ResultUnit = " << text(l.ResultUnit);
    return sql;
}

// The editor saves where the pages offer saving: an open base, an open or approved invoice.
std::optional<int> editableStatus()
{
    SqlBuilder sql;
    sql << "SELECT InvoiceStatus FROM " << headTable(tableWord) << " WHERE " << numberColumn(tableWord) << " = "
        << num(request.InvoiceNumber);
    const std::optional<int> s = readInt(sql);
    if (!s) return std::nullopt;
    const bool editable = tableWord == TableWord::InvoiceBase
                              ? *s == kStatusOpenBase
                              : (*s == kStatusOpenInvoice || *s == kStatusApprovedInvoice);
    return editable ? s : std::nullopt;
}

struct NewId {
    int row;
    int id;
};

// What the head of the document being saved holds for its lines.
struct EditedHead {
    int InvoiceStatus = 0;
    int CountryGroup = 0;
};

// The head row is locked before any line, as every other change of a document does (booking,
// state moves, cancelling), so that a save beside them waits instead of deadlocking; then the
// head must still be where the editor may save. Nothing when it no longer is.
std::optional<EditedHead> lockEditableHead()
{
    const TableWord w = tableWord;
    SqlBuilder lock;
    lock << "UPDATE " << headTable(w) << " SET InvoiceStatus = InvoiceStatus WHERE " << numberColumn(w) << " = "
         << num(request.InvoiceNumber);
    if (runChange(lock) != 0) return std::nullopt;
    SqlBuilder sql;
    sql << "SELECT InvoiceStatus, CountryGroup FROM " << headTable(w) << " WHERE " << numberColumn(w) << " = "
        << num(request.InvoiceNumber);
    static constexpr Column<EditedHead> kColumns[] = {{&EditedHead::InvoiceStatus}, {&EditedHead::CountryGroup}};
    EditedHead head;
    if (readRow(sql, kColumns, head) != 0) return std::nullopt;
    const int s = head.InvoiceStatus;
    const bool editable = w == TableWord::InvoiceBase ? s == kStatusOpenBase
                                                      : (s == kStatusOpenInvoice || s == kStatusApprovedInvoice);
    if (!editable) return std::nullopt;
    return head;
}

// The account role (ContoID from 0) of a line type, as the lines of a new base or invoice get
// theirs; headings, subtotals and the total have none (-1).
int accountRoleOf(int lineType)
{
    switch (lineType) {
    case LineTime: return 0;
    case LineMaterial: return 1;
    case LineFixedPrice: return 2;
    case LineVat: return 3;
    case LineRounding: return 4;
    case LineReceivable: return 5;
    case LineEuVat: return 6;
    default: return -1;
    }
}

// The account a line of this type takes by the customer's country group (the EU VAT line
// always the EU's).
std::string accountOfLineType(int lineType, int countryGroup)
{
    const int role = accountRoleOf(lineType);
    if (role < 0) return "";
    return contoOf(lineType == LineEuVat ? kInsideEU : countryGroup, role);
}

// 0 saved; 1 row `badRow` names no line of this document; 2 the document is no longer
// editable (another change won); -1 failed (reported).
int saveRows(std::vector<EditorLine>& lines, int listFormat, std::vector<NewId>& ids, int& badRow)
{
    const TableWord w = tableWord;
    const int n = request.InvoiceNumber;
    const std::optional<EditedHead> head = lockEditableHead();
    if (!head) return 2;
    const int status = head->InvoiceStatus;
    bool accountsLoaded = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EditorLine& l = lines[i];
        // A line without an account, new or stored (made while the company had none), takes
        // its type's: the editor has no account cell, so it could otherwise never be booked.
        if (l.Conto.empty() && accountRoleOf(l.LineType) >= 0) {
            if (!accountsLoaded && !loadContoNumbers()) return -1;
            accountsLoaded = true;
            l.Conto = accountOfLineType(l.LineType, head->CountryGroup);
        }
        if (l.LineID == -1) {
            SqlBuilder insert;
            insert << "INSERT INTO " << lineTable(w) << "( " << numberColumn(w)
                   << ", LinePos, LineType, ProjectID, PhaseID, PartID, UserName, Conto, Txt, Comments, Amount,"
                      " Price, InvoiceStatus, VATcode, ResultUnit ) VALUES( "
                   << num(n) << ", " << num(l.LinePos) << ", " << num(l.LineType) << ", " << num(l.ProjectID) << ", "
                   << num(l.PhaseID) << ", " << num(l.PartID) << ", " << text(l.UserName) << ", " << text(l.Conto)
                   << ", " << text(l.Txt) << ", " << text(l.Comments) << ", " << amount(storedAmount(l.Amount), 2)
                   << ", " << amount(storedAmount(l.Price), 2) << ", " << num(status) << ", " << num(l.VATcode) << ", "
                   << text(l.ResultUnit) << " ) RETURNING LineID";
            const std::optional<int> id = readInt(insert);
            if (!id) {
                showInvoiceSqlError(insert.str());
                return -1;
            }
            ids.push_back({static_cast<int>(i), *id});
            continue;
        }
        SqlBuilder update;
        update << "UPDATE " << lineTable(w) << " SET " << lineSet(l) << " WHERE " << numberColumn(w) << " = " << num(n)
               << " AND LineID = " << num(l.LineID);
        const int rc = runChange(update);
        if (rc == -1) {
            showInvoiceSqlError(update.str());
            return -1;
        }
        if (rc == 100) {
            badRow = static_cast<int>(i);
            return 1;
        }
    }
    SqlBuilder format;
    format << "UPDATE " << headTable(w) << " SET ListFormat = " << num(listFormat) << " WHERE " << numberColumn(w)
           << " = " << num(n);
    if (!runInvoiceStatement(format)) return -1;
    return writeDocumentSums(w, n) ? 0 : -1;
}

// The posted document's lines as the editor reads them.
SqlBuilder storedLinesQuery()
{
    SqlBuilder sql;
    sql << "SELECT LineID, LinePos, LineType, ProjectID, PhaseID, PartID, UserName, VATcode, ResultUnit, Conto, Txt,"
           " Comments, Amount, Price FROM "
        << lineTable(tableWord) << " WHERE " << numberColumn(tableWord) << " = " << num(request.InvoiceNumber)
        << " ORDER BY LinePos, LineID";
    return sql;
}

// The editor's reply for the head just read: its values, then its lines.
void appendHeadAndLines()
{
    const InvoiceHeader& h = invoiceHeader;
    replyText += formatString("%d\n%d\n%.2f\n%d\n", h.ListFormat, h.PriceType, h.VATPercent, h.CountryGroup);
    const SqlBuilder sql = storedLinesQuery();
    std::vector<EditorLine> lines;
    const bool read = readRowsInto(lines, sql, kEditorColumnsRead);
    for (const EditorLine& l : lines) appendEditorLine(replyText, l);
    if (!read) showInvoiceSqlError(sql.str());
}

} // namespace

// The reply for the posted document whose head exists.
void sendLoadedInvoice()
{
    if (loadInvoiceHeader() != 0) {
        replyText += "0\n0\n0\n0\n";
        return;
    }
    appendHeadAndLines();
}

namespace {

bool storedAlready(const EditorLine& posted, const EditorLine& stored)
{
    return posted.LinePos == stored.LinePos && posted.LineType == stored.LineType &&
           posted.ProjectID == stored.ProjectID && posted.PhaseID == stored.PhaseID &&
           posted.PartID == stored.PartID && posted.UserName == stored.UserName && posted.VATcode == stored.VATcode &&
           posted.ResultUnit == stored.ResultUnit && posted.Conto == stored.Conto && posted.Txt == stored.Txt &&
           posted.Comments == stored.Comments && storedAmount(posted.Amount) == stored.Amount &&
           storedAmount(posted.Price) == stored.Price;
}

// A save of lines that are stored so already, in the stored list format (the editor's Save
// pressed without an edit), would change nothing: it runs no change at all, so that it
// neither takes a token nor moves a head. Any doubt (a new line, a line of another document,
// a failed read) leaves the decision to the save itself.
bool changesNothing(const std::vector<EditorLine>& lines, int listFormat)
{
    // A new line, or one without the account its type takes, is for the save to store.
    for (const EditorLine& l : lines)
        if (l.LineID == -1 || (l.Conto.empty() && accountRoleOf(l.LineType) >= 0)) return false;
    SqlBuilder format;
    format << "SELECT ListFormat FROM " << headTable(tableWord) << " WHERE " << numberColumn(tableWord) << " = "
           << num(request.InvoiceNumber);
    if (readInt(format) != listFormat) return false;
    std::vector<EditorLine> stored;
    if (!readRowsInto(stored, storedLinesQuery(), kEditorColumnsRead)) return false;
    std::map<int, const EditorLine*> byId;
    for (const EditorLine& s : stored) byId[s.LineID] = &s;
    for (const EditorLine& l : lines) {
        const auto found = byId.find(l.LineID);
        if (found == byId.end() || !storedAlready(l, *found->second)) return false;
    }
    return true;
}

void answerBadRow(const RowRefusal& refusal)
{
    appendReplyError(replyText, formatString("%s %d", getWord(refusal.text).c_str(), refusal.line));
}

} // namespace

std::vector<std::string> splitEditorRow(std::string_view row)
{
    std::vector<std::string> cells;
    std::size_t i = 0;
    while (i < row.size()) {
        while (i < row.size() && row[i] == '\t') ++i;
        if (i >= row.size()) break;
        std::size_t end = row.find('\t', i);
        if (end == std::string_view::npos) end = row.size();
        cells.emplace_back(row.substr(i + 1, end - i - 1));  // without its marker character
        i = end;
    }
    return cells;
}

// An administrator's request comes without the check that the head exists: the head is read
// at once, and only when it is not found does the check run, refusing as it would have.
void sendInvoiceToEditor()
{
    SqlBuilder number;
    number << num(request.InvoiceNumber);
    if (readInvoiceHeader(number, false) == 0) {
        appendHeadAndLines();
        return;
    }
    if (!documentExists(tableWord, request.InvoiceNumber)) {
        refuseInvoiceRequest();
        return;
    }
    sendLoadedInvoice();
}

void navigateInvoices()
{
    const TableWord w = tableWord;
    SqlBuilder filter;
    filter << " WHERE InvoiceStatus = " << num(request.InvoiceStatus);
    if (request.AllCustomers == 0) filter << " AND CustomerID = " << num(request.Customer);
    // A project leader browses only the bases he created.
    if (currentRole() != Role::Administrator) filter << " AND CreatedBy = " << text(currentUser.UserName);
    std::optional<std::string> suffix;  // Code 13: the number asked for
    std::uint32_t notFound = kTextNotFound;
    // The number browsed to, as a subquery.
    SqlBuilder chosen;
    const SqlPiece column = numberColumn(w);
    switch (request.Code) {
    case 13:
        chosen << "( SELECT " << column << " FROM " << headTable(w) << filter << " AND " << column << " = "
               << num(request.InvoiceNumber) << " )";
        suffix = formatString(": %d", request.InvoiceNumber);
        break;
    case 14: chosen << "( SELECT MIN(" << column << ") FROM " << headTable(w) << filter << " )"; break;
    case 15:
        chosen << "( SELECT MAX(" << column << ") FROM " << headTable(w) << filter << " AND " << column << " < "
               << num(request.InvoiceNumber) << " )";
        notFound = kTextNoPrevious;
        break;
    case 16:
        chosen << "( SELECT MIN(" << column << ") FROM " << headTable(w) << filter << " AND " << column << " > "
               << num(request.InvoiceNumber) << " )";
        notFound = kTextNoNext;
        break;
    default:  // 12 and 17: the last
        chosen << "( SELECT MAX(" << column << ") FROM " << headTable(w) << filter << " )";
        break;
    }
    // The head browsed to is read with its customer at once; only when none came is the head
    // looked for alone, to tell nothing found from a head without its customer.
    if (readInvoiceHeader(chosen, false) == 0) {
        replyText += kReplyOpen;
        replyText += formatString("%d\n%d\n", invoiceHeader.number, invoiceHeader.CustomerID);
        appendHeadAndLines();
        replyText += kReplyClose;
        return;
    }
    SqlBuilder sql;
    sql << "SELECT " << column << ", CustomerID FROM " << headTable(w) << " WHERE " << column << " = " << chosen;
    struct Found {
        int number = 0;
        int customer = 0;
    };
    static constexpr Column<Found> kColumns[] = {{&Found::number}, {&Found::customer}};
    Found found;
    if (readRow(sql, kColumns, found) != 0) {
        needWords();
        if (!suffix) suffix = request.AllCustomers == 0 ? getWord(kTextOfCustomer) : std::string();
        appendReplyError(replyText, getWord(notFound) + *suffix);
        return;
    }
    request.InvoiceNumber = found.number;
    request.Customer = found.customer;
    replyText += kReplyOpen;
    replyText += formatString("%d\n%d\n", found.number, found.customer);
    sendLoadedInvoice();
    replyText += kReplyClose;
}

// Code 5: every row is checked before anything is written; rows, format and total are one
// transaction; new lines' ids follow the commit.
void saveEditorRows()
{
    std::vector<std::string> rows;
    getFormStrings("Row", rows);
    const int rowCount = formInt("RowCount", -1);
    const std::optional<int> status = editableStatus();
    if (formInt("ColumnCount") != kEditorColumns || rowCount < 0 || static_cast<std::size_t>(rowCount) != rows.size()
        || rows.size() > kMaxEditorRows || !status) {
        refuseInvoiceRequest();
        return;
    }
    std::vector<EditorLine> lines;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::variant<EditorLine, RowRefusal> l = parseRow(rows[i], static_cast<int>(i));
        if (const RowRefusal* refused = std::get_if<RowRefusal>(&l)) {
            answerBadRow(*refused);
            return;
        }
        lines.push_back(std::move(std::get<EditorLine>(l)));
    }
    const int listFormat = request.ListFormat;
    if (changesNothing(lines, listFormat)) {
        sendLoadedInvoice();
        return;
    }
    std::vector<NewId> ids;
    int badRow = 0;
    const int rc = inTransaction<int>(0, -1, [&] { return saveRows(lines, listFormat, ids, badRow); });
    if (rc == 1) answerBadRow({kTextRefused, badRow});
    if (rc == 2) refuseInvoiceRequest();
    if (rc != 0) return;
    for (const NewId& id : ids) appendReplyId(replyText, id.row, id.id);
    // The document as stored follows: the editor shows the server's sums, and keeps every new
    // line's id and the account it was given.
    sendLoadedInvoice();
}
