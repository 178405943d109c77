// The register programs' dispatch: one way for customers and suppliers to choose actions
// and pages by role and by how a change went.
#include "records/registers.h"

#include "request/escape.h"
#include "request/formtoken.h"
#include "request/login.h"
#include "request/pages.h"
#include "request/rights.h"
#include "request/routes.h"
#include "records/statements.h"
#include "request/words.h"

#include <array>
#include <vector>

namespace {

const RegisterProgram* program = nullptr;
RegisterChange outcome = RegisterChange::Done;
bool exportWritten = false;
bool roleRefused = false;

bool administratorOnly()
{
    if (mayAdminister()) return true;
    registerMessage = getWord(kRegisterRefusedText);
    roleRefused = true;
    return false;
}

bool changeRefused() { return requestRefused() || roleRefused; }

bool showsAdminPages() { return mayAdminister() && !changeRefused(); }

// A saved row's number goes with the post's token, so that the same post sent again (a
// reload, a double click) shows the row the first one made, not an empty form.
void keepSavedKey(int key)
{
    if (!keepCreatedKey(key)) outcome = RegisterChange::Failed;
}

} // namespace

void useRegisterProgram(const ContactRegister& reg, const RegisterProgram& p)
{
    program = &p;
    readRegisterIds(reg);
}

void saveOwnerAction()
{
    if (administratorOnly()) outcome = program->saveOwner();
    if (!roleRefused && outcome == RegisterChange::Done) keepSavedKey(registerOwnerID);
    if (!roleRefused && outcome == RegisterChange::Done) registerMessage = getWord(kSavedText);
}

void removeOwnerAction()
{
    if (administratorOnly()) outcome = program->removeOwner();
    if (!roleRefused && outcome == RegisterChange::Done) registerMessage = getWord(kDeletedText);
}

void saveContactAction()
{
    if (administratorOnly()) outcome = saveRegisterContact(postedRegisterContact());
    if (!roleRefused && outcome == RegisterChange::Done) keepSavedKey(registerContactID);
    if (!roleRefused && outcome == RegisterChange::Done) registerMessage = getWord(kSavedText);
}

void removeContactAction()
{
    if (administratorOnly()) outcome = removeRegisterContact();
    if (!roleRefused && outcome == RegisterChange::Done) registerMessage = getWord(kDeletedText);
}

void exportAction() { exportWritten = program->writeExport() != ExportResult::NoFile; }

std::string ownerPage(std::string_view)
{
    showRepeatedCreatedKey(registerOwnerID);
    program->loadOwner();
    return std::string(showsAdminPages() ? program->ownerAdminPage : program->ownerPlainPage);
}

std::string contactPage(std::string_view)
{
    showRepeatedCreatedKey(registerContactID);
    loadRegisterContact(program->ownerNameColumn, program->ownerNameWidth);
    return std::string(showsAdminPages() ? program->contactAdminPage : program->contactPlainPage);
}

std::string deletedOwnerPage(std::string_view templateName)
{
    if (!changeRefused() && outcome == RegisterChange::Done) return std::string(templateName);
    return ownerPage(templateName);
}

std::string deletedContactPage(std::string_view templateName)
{
    if (changeRefused() || outcome != RegisterChange::Done) return contactPage(templateName);
    return ownerPage(templateName);
}

std::string exportPage(std::string_view templateName)
{
    if (!requestRefused() && !exportWritten) {
        stdoutPage().write("ERROR to find excelpath");
        return {};
    }
    return std::string(templateName);
}

namespace {

struct SearchRow {
    int key = 0;
    std::string name;
    std::string phone;
    std::string fax;
    std::string web;
};

inline constexpr std::size_t kSearchRowTemplateWidth = 8192;
const SearchRow* searchRow = nullptr;
RowLineNo searchLineNo;

void printSearchText(PageOutput& out, const std::string& s) { out.write(escapeHtmlAttribute(s)); }
void rowKey(PageOutput& out, std::string_view) { printFormat(out, "%d", searchRow->key); }
void rowName(PageOutput& out, std::string_view) { printSearchText(out, searchRow->name); }
void rowPhone(PageOutput& out, std::string_view) { printSearchText(out, searchRow->phone); }
void rowFax(PageOutput& out, std::string_view) { printSearchText(out, searchRow->fax); }
void rowWeb(PageOutput& out, std::string_view) { printSearchText(out, searchRow->web); }
void rowLineNo(PageOutput& out, std::string_view) { printFormat(out, "%d", searchLineNo.value); }
void rowFrameSet(PageOutput& out, std::string_view) { out.write(frameSet); }

} // namespace

void printRegisterSearchRows(const SqlBuilder& sql, const RegisterSearch& search, PageOutput& out)
{
    const Column<SearchRow> columns[] = {
        {&SearchRow::key},           {&SearchRow::name, search.nameWidth}, {&SearchRow::phone, search.phoneWidth},
        {&SearchRow::fax, search.phoneWidth}, {&SearchRow::web, search.webWidth},
    };
    const std::array<TagEntry, 7> rowTags{{
        {search.keyTag, rowKey},
        {search.nameTag, rowName},
        {"Phone", rowPhone},
        {"Fax", rowFax},
        {"WWWaddress", rowWeb},
        {"LineNo", rowLineNo},
        {"FrameSet", rowFrameSet},
    }};
    std::vector<SearchRow> rows;
    const bool read = readRowsInto(rows, sql, columns);
    std::string rowTemplate;
    if (!rows.empty() && !readRowTemplate(search.rowTemplate, rowTemplate, kSearchRowTemplateWidth, out)) return;
    searchLineNo.reset();
    for (const SearchRow& row : rows) {
        searchRow = &row;
        expandRowTemplate(rowTemplate, RowTemplateKind::B, rowTags, out);
        searchLineNo.advance();
    }
    searchRow = nullptr;
    if (!read) out.write(search.failureText);
    else if (rows.empty()) printNothingFoundRow(search.columns, out);
}
