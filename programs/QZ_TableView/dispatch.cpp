// QZ_TableView: reads the request once, asks the rights module, runs the Code's handler and
// always ends the reply with "$end$".
#include "tableview.h"

namespace {

using Handler = void (*)(const ListRequest&, std::string&);

constexpr Handler kHandlers[] = {
    printOptionLists,      printCascadedOptions, printListRows,        printCatalogueColumns, printCatalogueTables,
    printHeaderLine,       printProjectCustomer, printJournalInvoices, printApprovedBases,
};
constexpr int kCodes = static_cast<int>(std::size(kHandlers));

// A period's date as the dialect's literal; a malformed date refuses the request.
bool readPeriod(std::string_view presence, std::string_view fromField, std::string_view toField,
                std::optional<SqlPiece>& from, std::optional<SqlPiece>& to)
{
    if (hasFormField(presence) != 0) return true;
    from = sqlDate(dbmsName, formText(fromField, kFilterDateWidth));
    to = sqlDate(dbmsName, formText(toField, kFilterDateWidth));
    return from && to;
}

std::string readUserFilter(std::string_view field)
{
    const std::string name = formText(field, kUserFilterWidth);
    if (name.empty()) return kNoUser;
    return name;
}

// False when a date of an applied period is malformed.
bool readListRequest(ListRequest& r)
{
    getFormInt("Code", r.code, 0);
    getFormInt("Wanted", r.wanted, -1);
    getFormInt("Changed", r.changed, -1);
    const struct { const char* field; int ListRequest::*value; } filters[] = {
        {"Project", &ListRequest::project}, {"Type", &ListRequest::type},         {"Status", &ListRequest::status},
        {"Customer", &ListRequest::customer}, {"Phase", &ListRequest::phase},     {"Part", &ListRequest::part},
        {"CostType", &ListRequest::costType}, {"Activity", &ListRequest::activity}, {"Invoice", &ListRequest::invoice},
        {"BaseHdr", &ListRequest::baseHdr},   {"InvoiceHdr", &ListRequest::invoiceHdr},
    };
    for (const auto& f : filters) getFormInt(f.field, r.*f.value, -1);
    r.leader = readUserFilter("Leader");
    r.member = readUserFilter("Member");
    if (formInt("NewLine", 0) != 0) r.separator = '\n';

    std::vector<std::string> posted;
    getFormStrings("Col", posted);
    bool timeColumn = false;
    for (const std::string& value : posted) {
        if (r.columns.size() == kMaxListColumns) break;
        r.columns.push_back(std::atoi(value.c_str()));
        const int table = columnCodeTable(r.columns.back());
        timeColumn = timeColumn || table == kTableTime;
        r.usesExtra = r.usesExtra || table == kTableMaterial;
    }
    r.usesTime = timeColumn || !r.usesExtra;
    r.unionRows = r.usesTime && r.usesExtra;
    r.administrator = currentRole() == Role::Administrator;

    const bool plan = readPeriod("PlanTime", "PlanFrom", "PlanTo", r.planFrom, r.planTo);
    const bool real = readPeriod("RealTime", "RealFrom", "RealTo", r.realFrom, r.realTo);
    return plan && real;
}

bool readsInvoiceHeads(const ListRequest& r)
{
    if (r.code == 8) return true;
    if ((r.code == 2 || r.code == 3) && r.invoiceHdr != -1) return true;
    if (r.code != 3) return false;
    for (int code : r.columns)
        if (columnCodeTable(code) == kTableInvoiceHead) return true;
    return false;
}

// Administrators get every Code; project leaders every one but the invoice heads; no one else
// any.
bool mayAsk(const ListRequest& r)
{
    if (mayAdminister()) return true;
    return mayManageProjects() && !readsInvoiceHeads(r);
}

// Every request gets one plain-text reply, printed here: no template is filled.
std::string answerRequest(std::string_view)
{
    ListRequest r;
    const bool datesValid = readListRequest(r);
    std::string reply;
    if (r.code >= 1 && r.code <= kCodes) {
        if (datesValid && mayAsk(r)) {
            kHandlers[r.code - 1](r, reply);
        } else {
            reply += kReplyOpen;
            appendReplyError(reply, getWord(kTextRefused));
        }
    }
    reply += kReplyClose;
    stdoutPage().write(reply);
    return {};
}

// The service changes nothing: no action, one page that answers every Code.
constexpr PageRoute kPages[] = {
    {"", "", answerRequest},
};

} // namespace

const ProgramRoutes programRoutes{{}, kPages};

void tableViewDispatch() { dispatchRequest(programRoutes, {}); }
