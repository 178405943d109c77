// QZ_PayExport: the payroll files. "hogia" (exactly) writes the payroll program's fixed-width
// file under the name of the setting SalaryExportFileName; anything else writes lon.si in the
// SIE record syntax. Both write the time lines as they are read, user by user, each user's
// salary material after the user's time lines.
#include "payexport.h"

#include "money/money.h"
#include "money/payroll.h"
#include "money/sie.h"

#include <array>
#include <charconv>
#include <ctime>
#include <random>

namespace {

constexpr std::size_t kSettingWidth = 256;
constexpr const char* kSieFileName = "lon.si";
constexpr std::string_view kLongLayout = "214004";
constexpr std::size_t kCompanyNameWidth = 76;
constexpr std::size_t kTaxNumberWidth = 26;

// A text in a fixed-width field or a record: tabs and line breaks would break the line.
std::string flat(std::string_view text) { return spreadsheetField(text); }

std::string isoDate(const std::tm& date)
{
    if (date.tm_year == 0 && date.tm_mon == 0 && date.tm_mday == 0) return {};
    return formatString("%d-%02d-%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
}

double hoursOf(int minutes) { return minutes * (1.0 / 60); }

// Hands on the payroll file's lines as they are read: `line(row, startsUser)` for each, and
// `userDone(first)` after a user's last line, with that user's first line. The caller reads
// the material before: one result is read at a time.
template <class Line, class UserDone>
void forEachUserLine(bool withPlace, Line line, UserDone userDone)
{
    std::optional<SalaryRow> first;  // of the current user
    forEachSalaryLine(withPlace, [&](const SalaryRow& row) {
        const bool startsUser = !first || row.UserName != first->UserName;
        if (startsUser) {
            if (first) userDone(*first);
            first = row;
        }
        line(row, startsUser);
    });
    if (first) userDone(*first);
}

void printExportError(bool hogia)
{
    stdoutPage().write(hogia ? "Error in PrintExpenses in QZ_PayExport when creating export file for Hogia."
                             : "Error in PrintExpenses in QZ_PayExport when creating SI4 file.");
}

// ---- Hogia -------------------------------------------------------------------------------

// Texts naming a field that a value does not fit.
constexpr std::uint32_t kTextEmployee = 32;
constexpr std::uint32_t kTextTimeType = 33;
constexpr std::uint32_t kTextArticle = 34;
constexpr std::uint32_t kTextResultUnit = 35;
constexpr std::uint32_t kTextProject = 36;
constexpr std::uint32_t kTextAmount = 37;

struct HogiaWriter {
    DownloadFile& file;
    std::string type;  // T: the record type text at the start of every line
    bool longLayout;
    // The first value that did not fit: the file is then refused, naming it.
    std::optional<HogiaMisfit> misfit;
    // Whose line is being written, for the refusal.
    const std::string* user = nullptr;
    std::string date;

    std::string refuse(std::uint32_t field, std::string value, std::size_t width)
    {
        if (!misfit) misfit = HogiaMisfit{field, std::move(value), *user, date};
        return std::string(width, '0');
    }

    std::string code(std::uint32_t field, long value, std::size_t width)
    {
        const std::optional<std::string> f = codeField(value, width);
        return f ? *f : refuse(field, std::to_string(value), width);
    }

    std::string amount(double value)
    {
        const std::optional<std::string> f = amountField(value);
        return f ? *f : refuse(kTextAmount, formatString("%.2f", value), kAmountDigits + 1);
    }

    // The short layout's result unit and project number.
    std::string unitAndProject(const std::string& resultUnit, int projectId)
    {
        const std::optional<std::string> unit = resultUnitField(resultUnit, 6);
        return (unit ? *unit : refuse(kTextResultUnit, resultUnit, 6)) + code(kTextProject, projectId, 6);
    }

    std::string tail(const std::string& resultUnit, int projectId)
    {
        return dateField(date) + padField(flat(resultUnit), 20, FieldAlign::Left, ' ') +
               padField(std::to_string(projectId), 20, FieldAlign::Left, ' ') + std::string(7, ' ') +
               std::string(20, ' ');
    }

    static std::string name(const std::string& text, std::size_t width)
    {
        std::string cut = flat(text);
        truncateWithDots(cut, width);
        return padField(cut, width, FieldAlign::Left, ' ');
    }

    void timeLine(const SalaryRow& row)
    {
        user = &row.UserName;
        date = isoDate(row.RegDate);
        const std::string head =
            type + code(kTextEmployee, row.EmployeNumber, 10) + code(kTextTimeType, row.TypeNumber, 3);
        if (longLayout)
            file.write(head + amount(hoursOf(row.minutes)) + std::string(10, '0') + std::string(17, '0') +
                       tail(row.ResultUnit, row.ProjectID) + "\n");
        else
            file.write(head + unitAndProject(row.ResultUnit, row.ProjectID) + std::string(6, ' ') +
                       amount(hoursOf(row.minutes)) + std::string(10, '0') + std::string(17, '0') + dateField(date) +
                       "\n");
    }

    void materialLine(const SalaryRow& owner, const SalaryMaterial& m)
    {
        user = &owner.UserName;
        date = isoDate(m.RegDate);
        const std::string head = type + code(kTextEmployee, owner.EmployeNumber, 10) + code(kTextArticle, m.ArtID, 3);
        if (longLayout)
            file.write(head + amount(m.Quantity) + amount(m.Price) + std::string(17, '0') +
                       tail(m.ResultUnit, m.ProjectID) + name(m.Name, 66) + "\n");
        else
            file.write(head + unitAndProject(m.ResultUnit, m.ProjectID) + name(m.Name, 6) + amount(m.Quantity) +
                       amount(m.Price) + std::string(17, '0') + dateField(date) + "\n");
    }
};

// The file's own lines; the first value that did not fit its field, if any.
std::optional<HogiaMisfit> writeHogiaSalaryFile(DownloadFile& file, const std::string& type)
{
    HogiaWriter writer{file, type, type == kLongLayout, std::nullopt, nullptr, {}};
    const std::optional<MaterialByUser> material = loadSalaryMaterial(true);
    forEachUserLine(
        true, [&](const SalaryRow& row, bool) { writer.timeLine(row); },
        [&](const SalaryRow& owner) {
            if (!material) {
                printExportError(true);
                return;
            }
            const auto found = material->find(owner.UserName);
            if (found == material->end()) return;
            for (const SalaryMaterial& m : found->second) writer.materialLine(owner, m);
        });
    return writer.misfit;
}

// ---- lon.si -------------------------------------------------------------------------------

struct Company {
    std::string name;
    std::string taxNumber;
};

std::optional<Company> readCompany()
{
    SqlBuilder sql;
    sql << "SELECT CompanyName, TaxNumber FROM QZ_CompanyInfo";
    static constexpr Column<Company> kColumns[] = {{&Company::name, kCompanyNameWidth},
                                                  {&Company::taxNumber, kTaxNumberWidth}};
    std::vector<Company> rows;
    if (!readRowsInto(rows, sql, kColumns)) return std::nullopt;
    return rows.empty() ? Company{} : rows.front();
}

std::string withoutHyphens(std::string text) { return stripChar(text, '-'); }

void writeSieSalaryHeader(DownloadFile& file, const Company& company)
{
    DateParts today;
    datePartsNow(today);
    const std::string now = compactDate(today);
    std::string version;
    getAppConfig("APPVERSION", version, kSettingWidth);
    const std::string user = sieQuoted(currentUser.UserName);
    file.write("#FLAGGA 0\n");
    file.write("#PROGRAM BREVANORD " + flat(version) + "\n");
    file.write("#FORMAT PC8\n");
    file.write("#GEN " + now + " " + user + "\n");
    file.write("#SKAPAD " + now + " " + user + "\n");
    file.write("#SIETYP 4\n");
    // Unquoted as stored: a tax number with a blank splits the record.
    file.write("#ORGNR " + flat(company.taxNumber) + "\n");
    file.write("#FNAMN " + sieQuoted(company.name) + "\n");
    file.write("#PERIODFROM " + flat(withoutHyphens(salaryRequest.FromDate)) + "\n");
    file.write("#PERIODTOM " + flat(withoutHyphens(salaryRequest.ToDate)) + "\n");
}

// A time line's record, "#LART %d %.2f 0.00" of the type number and the hours, and its empty
// list. Written from the whole minutes, at a fraction of printf's cost (a month has thousands
// of time lines), to the same text: minutes / 60 in hundredths is a whole number or a third
// or two thirds away from one, never half way, so rounding the exact value to the nearest
// hundredth is what printf does with the nearest double.
void appendTimeRecord(std::string& records, int typeNumber, int minutes)
{
    std::array<char, 32> number{};
    const auto append = [&](auto value) {
        records.append(number.data(), std::to_chars(number.data(), number.data() + number.size(), value).ptr);
    };
    records += "#LART ";
    append(typeNumber);
    records += ' ';
    const long long exact = minutes;
    const long long hundredths = ((exact < 0 ? -exact : exact) * 10 + 3) / 6;
    if (exact < 0) records += '-';
    append(hundredths / 100);
    records += '.';
    records += static_cast<char>('0' + hundredths / 10 % 10);
    records += static_cast<char>('0' + hundredths % 10);
    records += " 0.00\n[\n]\n";
}

void writeSieSalaryBody(DownloadFile& file)
{
    const std::optional<MaterialByUser> material = loadSalaryMaterial(false);
    // A user's records go to the file in one write: a write per record cost more than its text.
    std::string records;
    const auto timeLine = [&](const SalaryRow& row, bool startsUser) {
        if (startsUser) records += formatString("#ANST %d\n{ \n", row.EmployeNumber);
        appendTimeRecord(records, row.TypeNumber, row.minutes);
    };
    const auto userDone = [&](const SalaryRow& owner) {
        if (!material) printExportError(false);
        else if (const auto found = material->find(owner.UserName); found != material->end())
            for (const SalaryMaterial& m : found->second) {
                // Cut first, then the quotes go: the text may end shorter than 20.
                std::string info = m.Article + " " + m.Name;
                truncateWithDots(info, 20);
                stripChar(stripChar(info, '"'), '\'');
                records += formatString("#LART %d %s %s\n[\n\n", m.ArtID, formatOre(roundedOre(m.Quantity)).c_str(),
                                        formatOre(roundedOre(m.Price)).c_str());
                records += "#INFO " + sieQuoted(info) + "\n]\n";
            }
        records += "} \n";
        file.write(records);
        records.clear();
    };
    forEachUserLine(false, timeLine, userDone);
}

void printResultPage(const DownloadFolder& folder, const std::string& fileName)
{
    std::minstd_rand random(static_cast<unsigned>(std::time(nullptr)));
    PageOutput& out = stdoutPage();
    out.write("<HTML>\n<HEAD>\n<TITLE>SIE4</TITLE>\n"
              "<link REL=\"STYLESHEET\" HREF=\"../style.css\" TYPE=\"text/css\">\n"
              "<script language=\"JavaScript\" src=\"../scripts/pageshow.js\"></script>\n"
              "</HEAD>\n<BODY onLoad=\"self.focus()\">\n<CENTER>\n<FORM>\n<TABLE>\n<TR>\n<TD align=\"left\">\n");
    printWord(28, out);
    out.write("\n<BR><BR>\n<A href=\"");
    printHtmlAttribute(folder.link(fileName), out);
    printFormat(out, "?rnd=%d\">", static_cast<int>(random() & 0x7fffffff));
    printWord(27, out);
    out.write("</A>\n<BR><BR>\n</TD>\n</TR>\n<TR>\n<TD align=\"right\" class=\"buttonBg\">\n<INPUT type=\"button\" value=\"");
    printWord(29, out);
    out.write("\" onClick=\"self.close()\">\n</TD>\n</TR>\n</TABLE>\n</FORM>\n</CENTER>\n</BODY>\n</HEAD>\n</HTML>\n");
}

void openFailed()
{
    stdoutPage().write("ERROR Could not open file.");
    logSqlError(std::string("ERROR Could not open file."));
}

} // namespace

std::optional<HogiaMisfit> writeSalaryExport()
{
    std::string program;
    getSetting("SalaryProgram", program, kSettingWidth);
    const bool hogia = program == "hogia";
    std::string fileName = kSieFileName;
    std::string type;
    if (hogia) {
        getSetting("SalaryExportFileName", fileName, kSettingWidth);
        getSetting("SalaryExportFileType", type, kSettingWidth);
    }
    std::optional<Company> company;
    if (!hogia) {
        company = readCompany();
        if (!company) return std::nullopt;  // logged; no file and no page
    }
    const std::optional<DownloadFolder> folder = isPlainFileName(fileName) ? sessionDownloadFolder() : std::nullopt;
    if (!folder) {
        openFailed();
        return std::nullopt;
    }
    DownloadFile file(*folder, fileName);
    if (!file.isOpen()) {
        openFailed();
        return std::nullopt;
    }
    if (hogia) {
        file.write("000000\n");
        // The unfinished file is removed: the previous one stays.
        if (std::optional<HogiaMisfit> misfit = writeHogiaSalaryFile(file, flat(type))) return misfit;
        file.write("999999\n");
    } else {
        writeSieSalaryHeader(file, *company);
        writeSieSalaryBody(file);
    }
    if (!file.commit()) {
        openFailed();
        return std::nullopt;
    }
    printResultPage(*folder, fileName);
    return std::nullopt;
}
