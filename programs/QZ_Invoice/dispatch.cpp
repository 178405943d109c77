// QZ_Invoice: the Code of a request chooses its handler, who may run it and how it is
// answered. A Code without a row opens the first page, as the bare address does.
#include "invoice.h"
#include "request/textreply.h"

#include <array>

BillingRequest request;
InvoiceHeader invoiceHeader;
InvoiceLineList invoiceLines;
TableWord tableWord = TableWord::InvoiceBase;
std::string pageMessage;
std::string replyText;
bool invoiceRefused = false;
bool invoiceRoleRefused = false;
std::string languageColumn;

namespace {

// A page Code fills the posted template (or, for cancelling, a fixed one chosen by the
// result); a reply Code writes its lines inside the frame; navigation frames its own.
enum class Answer { Page, Reply, OwnReply, FixedPage };

// Who may use a Code besides an administrator (who may use every one); a member may use none.
enum class Access {
    LedProject,  // a project leader, on a project he leads
    OwnBases,    // a project leader, on bases (and, naming one, a base he created)
    Nobody,      // administrators only (invoices, booking, journals)
};

// Whether a Code works on the posted InvoiceNumber, whose head must exist (for a project
// leader, a base he created).
enum class Document {
    None,
    Named,      // checked before the handler runs
    ReadFirst,  // for an administrator the handler's own read of the head tells, and refuses
};

struct CodeRow {
    int code;
    Answer answer;
    Access access;
    Document document;
    std::optional<TableWord> fixedWord;  // the tables the Code works on, whatever is posted
};

// One row per Code that has a handler; a new Code is a row here and, when it runs a handler,
// a row of kActions below.
constexpr std::array kCodes{
    CodeRow{0, Answer::Page, Access::OwnBases, Document::None, std::nullopt},
    CodeRow{1, Answer::Page, Access::LedProject, Document::None, TableWord::InvoiceBase},
    CodeRow{2, Answer::Reply, Access::OwnBases, Document::ReadFirst, std::nullopt},
    CodeRow{3, Answer::Page, Access::OwnBases, Document::Named, std::nullopt},
    CodeRow{4, Answer::Page, Access::Nobody, Document::Named, TableWord::Invoice},
    CodeRow{5, Answer::Reply, Access::OwnBases, Document::Named, std::nullopt},
    CodeRow{6, Answer::Reply, Access::OwnBases, Document::Named, std::nullopt},
    CodeRow{7, Answer::Page, Access::OwnBases, Document::Named, std::nullopt},
    CodeRow{8, Answer::Page, Access::Nobody, Document::None, TableWord::Invoice},
    CodeRow{9, Answer::Page, Access::OwnBases, Document::Named, std::nullopt},
    CodeRow{10, Answer::Reply, Access::OwnBases, Document::None, std::nullopt},
    CodeRow{11, Answer::Reply, Access::Nobody, Document::Named, TableWord::Invoice},
    CodeRow{12, Answer::OwnReply, Access::OwnBases, Document::None, std::nullopt},
    CodeRow{13, Answer::OwnReply, Access::OwnBases, Document::None, std::nullopt},
    CodeRow{14, Answer::OwnReply, Access::OwnBases, Document::None, std::nullopt},
    CodeRow{15, Answer::OwnReply, Access::OwnBases, Document::None, std::nullopt},
    CodeRow{16, Answer::OwnReply, Access::OwnBases, Document::None, std::nullopt},
    CodeRow{17, Answer::OwnReply, Access::OwnBases, Document::None, std::nullopt},
    CodeRow{18, Answer::Page, Access::Nobody, Document::None, TableWord::Invoice},
    CodeRow{19, Answer::FixedPage, Access::OwnBases, Document::Named, TableWord::InvoiceBase},
    CodeRow{20, Answer::FixedPage, Access::Nobody, Document::Named, TableWord::Invoice},
    CodeRow{22, Answer::Page, Access::LedProject, Document::None, TableWord::InvoiceBase},
};

// The fixed pages of cancelling: where the user goes when it was done, and where he stays.
struct CancelPages {
    int code;
    const char* cancelled;
    const char* kept;
};
constexpr CancelPages kCancelPages[] = {
    {19, "InvoiceBaseArchive_main.htm", "InvoicebaseEdit_main.htm"},
    {20, "InvoiceMeny_main.htm", "InvoiceEdit_main.htm"},
};
bool documentCancelled = false;

const CodeRow* findCode(int code)
{
    for (const CodeRow& row : kCodes)
        if (row.code == code) return &row;
    return nullptr;
}

// The document a Code names must exist with a number above 0; a project leader's must be a
// base he created.
bool mayUseDocument()
{
    if (request.InvoiceNumber <= 0) return false;
    SqlBuilder sql;
    sql << "SELECT 1 FROM " << headTable(tableWord) << " WHERE " << numberColumn(tableWord) << " = "
        << num(request.InvoiceNumber);
    if (currentRole() != Role::Administrator) sql << " AND CreatedBy = " << text(currentUser.UserName);
    return rowExists(sql);
}

// Whether the role may use the Code at all: a member none, a project leader those of his
// share of invoicing.
bool roleMayRunCode(const CodeRow& row)
{
    const Role role = currentRole();
    if (role == Role::Administrator) return true;
    return role == Role::ProjectLeader && row.access != Access::Nobody &&
           (row.access != Access::OwnBases || tableWord == TableWord::InvoiceBase);
}

bool mayRunCode(const CodeRow& row)
{
    if (!roleMayRunCode(row)) return false;
    const bool administrator = currentRole() == Role::Administrator;
    if (!administrator && row.access == Access::LedProject && !mayBillProject(request.Project)) return false;
    if (row.document == Document::None) return true;
    if (row.document == Document::ReadFirst && administrator) return request.InvoiceNumber > 0;
    return mayUseDocument();
}

void readRequest()
{
    request.Code = formInt("Code");
    request.NewCode = formInt("NewCode");
    request.IsApplet = formInt("IsApplet");
    request.Project = formInt("Project");
    request.InvoiceNumber = formInt("InvoiceNumber");
    request.StatusNew = formInt("StatusNew");
    request.AllCustomers = formInt("AllCustomers");
    request.Preview = formInt("Preview");
    request.ProjectGroup = formInt("ProjectGroup");
    request.InvoiceStatus = formInt("InvoiceStatus");
    request.Customer = formInt("Customer");
    request.PriceType = formInt("PriceType");
    request.CountryGroup = formInt("CountryGroup");
    request.ListFormat = formInt("ListFormat");
    request.JournalNumber = 0;
    request.Company = formText("Company", kCompanyWidth);
    request.Template = formText("Template", kTemplateWidth);
    request.ToDate = formText("ToDate", kToDateWidth);
    request.ResultUnit = formText("ResultUnit", kResultUnitFieldWidth);
    request.ProjectTitle = formText("ProjectTitle", kProjectTitleFieldWidth);
    if (request.ToDate.empty()) {
        DateParts today;
        datePartsNow(today);
        request.ToDate = today.date;
    }
    request.toDate = parseIsoDate(request.ToDate);
}

// The refusal of a reply Code: the shared outcome text (the database failed under the
// change, a request from elsewhere, a save sent again with its used token), else 40012.
void printReplyRefusal(PageOutput& out)
{
    needWords();
    std::string reply(kReplyOpen);
    const std::optional<std::uint32_t> outcome = requestOutcomeText(request.Code == 5 ? RepeatTold::AsSaved : RepeatTold::AsRepeat);
    appendReplyError(reply, getWord(outcome ? *outcome : invoiceRoleRefused ? kAccessText : kTextRefused));
    reply += kReplyClose;
    out.write(reply);
}

std::string answerRequest(std::string_view)
{
    const CodeRow* row = findCode(request.Code);
    if (!row) return "";
    if (row->answer == Answer::Page) return request.Template;
    if (row->answer == Answer::FixedPage) {
        for (const CancelPages& p : kCancelPages)
            if (p.code == request.Code) return documentCancelled ? p.cancelled : p.kept;
        return "";
    }
    PageOutput& out = stdoutPage();
    // The line editor's save sent again is answered as the first one was: the document as
    // stored, which the editor takes with every new line's id, and no error ("Saved.").
    const RepeatTold repeat = request.Code == 5 ? RepeatTold::AsSaved : RepeatTold::AsRepeat;
    if (requestRepeated() && repeat == RepeatTold::AsSaved && !invoiceRefused && !requestOutcomeText(repeat))
        sendLoadedInvoice();
    if (requestOutcomeText(repeat) || invoiceRefused) {
        printReplyRefusal(out);
        return "";
    }
    if (row->answer == Answer::OwnReply) {
        out.write(replyText);
        return "";
    }
    out.write(kReplyOpen);
    if (request.Code == 10) out.write(replyField(getWord(kTextBase)) + "\n");
    out.write(replyText);
    out.write(kReplyClose);
    return "";
}

void createBase()
{
    if (!invoiceRefused) createInvoiceBase();
}
void writeOff()
{
    if (!invoiceRefused) writeOffRows();
}
void loadHead()
{
    if (!invoiceRefused) loadInvoiceHeader();
}
void moveStatus()
{
    if (!invoiceRefused) changeInvoiceStatus();
}
void moveStatusAndLoad()
{
    if (invoiceRefused) return;
    changeInvoiceStatus();
    if (invoiceRefused) return;
    // The move stands once committed; a reload that fails after it does not undo it.
    const bool moved = request.InvoiceStatus == request.StatusNew;
    if (loadInvoiceHeader() != 0 && moved) tellSaved();
}

// Every handler runs only when the dispatcher let the request through.
template <void (*Handler)()>
void unlessRefused()
{
    if (!invoiceRefused) Handler();
}
void cancelDocument()
{
    if (!invoiceRefused) documentCancelled = cancelInvoiceDocument();
}

constexpr ActionRoute kActions[] = {
    {"1", createBase, Route::CreatesRows, "Code"},
    {"2", unlessRefused<sendInvoiceToEditor>, Route::ReadsOnly, "Code"},
    {"3", loadHead, Route::ReadsOnly, "Code"},
    {"4", unlessRefused<registerPayment>, Route::ChangesData, "Code"},
    {"5", unlessRefused<saveEditorRows>, Route::CreatesRows, "Code", FormTokenForm::Counted},
    {"6", moveStatus, Route::ChangesData, "Code"},
    {"7", moveStatusAndLoad, Route::ChangesData, "Code"},
    {"8", unlessRefused<createInvoiceFromBases>, Route::CreatesRows, "Code"},
    {"9", unlessRefused<saveInvoiceHeader>, Route::ChangesData, "Code"},
    {"11", unlessRefused<bookInvoice>, Route::ChangesData, "Code"},
    {"12", unlessRefused<navigateInvoices>, Route::ReadsOnly, "Code"},
    {"13", unlessRefused<navigateInvoices>, Route::ReadsOnly, "Code"},
    {"14", unlessRefused<navigateInvoices>, Route::ReadsOnly, "Code"},
    {"15", unlessRefused<navigateInvoices>, Route::ReadsOnly, "Code"},
    {"16", unlessRefused<navigateInvoices>, Route::ReadsOnly, "Code"},
    {"17", unlessRefused<navigateInvoices>, Route::ReadsOnly, "Code"},
    {"18", unlessRefused<createJournal>, Route::CreatesRows, "Code"},
    {"19", cancelDocument, Route::ChangesData, "Code"},
    {"20", cancelDocument, Route::ChangesData, "Code"},
    {"22", writeOff, Route::ChangesData, "Code"},
};

constexpr const char* kStartPage = "InvoiceBase_Projects.htm";

// The program's bare address (no template, no Code) opens the first page of invoicing, as
// the menu asks for it, under the rights of that page.
std::string invoiceStartPage(std::string_view templateName)
{
    request.Template = std::string(templateName);
    if (request.toDate && mayRunCode(*findCode(0))) invoiceRefused = invoiceRoleRefused = false;
    return request.Template;
}

constexpr PageRoute kPages[] = {
    {"Template", "", answerRequest},
    {"Code", "", answerRequest},
    {"", kStartPage, invoiceStartPage},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

bool isReplyCode(int code)
{
    const CodeRow* row = findCode(code);
    return row && (row->answer == Answer::Reply || row->answer == Answer::OwnReply);
}

void refuseInvoiceRequest() { invoiceRefused = true; }

void billingDispatch()
{
    pageMessage.clear();
    replyText.clear();
    forgetRequestReads();
    readRequest();
    const CodeRow* row = findCode(request.Code);
    if (!row) {
        // An old bookmark or an address typed wrong.
        tableWord = tableWordOf(request.InvoiceStatus);
        refuseInvoiceRequest();
        fillTemplate(invoiceStartPage(kStartPage), billingTags());
        return;
    }
    tableWord = row->fixedWord.value_or(tableWordOf(request.InvoiceStatus));
    // A template is a plain name of the template folder; any other answers as a missing file.
    const bool plainTemplate = row->answer != Answer::Page || isPlainFileName(request.Template);
    documentCancelled = false;
    invoiceRoleRefused = !roleMayRunCode(*row);
    if (!request.toDate || !plainTemplate || !mayRunCode(*row)) refuseInvoiceRequest();
    TemplateOptions options;
    options.nameFromRequest = true;
    dispatchRequest(programRoutes, billingTags(), options);
    invoiceLines.clear();
}
