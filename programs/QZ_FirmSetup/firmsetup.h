#pragma once
// QZ_FirmSetup: the company's own settings, kept by administrators: company data, the
// number series of invoice bases, invoices and journals with the invoice defaults, the
// booking accounts, the languages, the minute step of time entry, and the registers of
// result units and time types.
#include "request/QZ_Global.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kFirmSetupKey = "QZ_FirmSetup";

// Texts of the key.
inline constexpr std::uint32_t kTextNewUnit = 43;         // heading of a new result unit
inline constexpr std::uint32_t kTextEditUnit = 48;        // heading of a stored result unit
inline constexpr std::uint32_t kTextUnitInUse = 51;       // not deleted: the unit is used
inline constexpr std::uint32_t kTextUnitExists = 52;      // a new unit's code exists already
inline constexpr std::uint32_t kTextNewCodeExists = 53;   // the new code of a renamed unit exists
inline constexpr std::uint32_t kTextCodeInUse = 56;       // a used unit keeps its code
inline constexpr std::uint32_t kTextNewTimeTypeName = 60; // name proposed for a new time type
inline constexpr std::uint32_t kTextFailed = 61;          // a statement failed
inline constexpr std::uint32_t kTextTypeInUse = 74;       // not deleted: registered time uses it
inline constexpr std::uint32_t kTextNotDebitable = 80;    // price columns of a type not debitable
inline constexpr std::uint32_t kTextCounterKept = 90;     // a next number below the current one
inline constexpr std::uint32_t kTextSaved = 93;
inline constexpr std::uint32_t kTextBadAmount = 94;       // an amount or percentage not valid
inline constexpr std::uint32_t kTextNumberTooLarge = 95;  // a next number above its bounds
inline constexpr std::uint32_t kTextNotANumber = 96;      // a next number that is not a whole number
inline constexpr std::uint32_t kTextBadAccount = 97;      // an account the export cannot write
// Shared texts.
inline constexpr std::uint32_t kTextRefused = 40012;
inline constexpr std::uint32_t kTextDelete = 40004;

// Form and column widths (the end of text included).
inline constexpr std::size_t kActionWidth = 20;
inline constexpr std::size_t kAnchorWidth = 50;
inline constexpr std::size_t kUnitNameWidth = 50;        // a posted unit name: 49 characters
inline constexpr std::size_t kUnitNameReadWidth = 60;
inline constexpr std::size_t kUnitSearchWidth = 200;
inline constexpr std::size_t kTypeSearchWidth = 50;
inline constexpr std::size_t kNewTypeNameWidth = 50;     // a new type's first name: 49 characters
inline constexpr std::size_t kTypeNameFieldWidth = 255;  // QZ_TimeTypes name columns: 254
inline constexpr std::size_t kTypeNameShownWidth = 51;   // the current record's name
inline constexpr std::size_t kPrefixWidth = 16;          // number prefixes: 15 characters
inline constexpr std::size_t kTermsWidth = 101;          // DeliveryTerms, ShipVia: 100
inline constexpr std::size_t kAccountWidth = 9;          // QZ_ContoNumbers texts: 8
inline constexpr std::size_t kAccountRows = 7;
inline constexpr std::size_t kMinuteIntervalWidth = 10;

struct CompanyInfo {
    std::string CompanyName, Address, ZipCode, City, Country, VisitAddress, Phone, Fax, Email, WWWAddress,
        PostGiro, BankGiro, TaxNumber;
};

// Percentages of the time types' rules (the invoice defaults' rates: kRatePercentMax).
inline constexpr double kTimeTypePercentMax = 1000;  // overtime is paid at 150 or 200 percent

// A next number stays inside the database's integer with room to grow, and one typing slip
// cannot use up the series: numbers only rise, so a too large one could never be undone.
inline constexpr long long kNextNumberMax = 999999999;
inline constexpr long long kNextNumberStepMax = 1000000;

struct InvoiceInfo {
    int LastBaseNumber = 0;
    std::string BasePrefix;
    int LastInvoiceNumber = 0;
    std::string InvoicePrefix;
    int LastJournalNumber = 0;
    std::string JournalPrefix;
    int PaymentTerms = 30;
    std::string DeliveryTerms;
    double VATPercent = 0;
    std::string ShipVia;
    double OverdueInterest = 0;
};

struct AccountRow {
    std::string InsideSE, InsideEU, OutsideEU;
};

// Page state, printed by the tags.
extern CompanyInfo company;
extern InvoiceInfo invoiceInfo;
extern AccountRow accounts[kAccountRows];
extern std::string pageMessage;
extern std::string anchor;
extern int minuteInterval;
extern std::string resultUnit;  // the current unit's code
extern std::string oldUnit;     // its code before editing; empty for a new unit
extern int timeTypeId;
extern TimeType timeType;  // the current time type
extern bool timeTypeBadAmount;  // a posted rule that is not a valid amount or percentage
extern int fixSortOrder;

// Sets the page message (the first one of a request stands).
void setPageMessage(std::uint32_t text);

int firmSetupMain();
void firmSetupDispatch();
TagTable firmSetupTags();

// Company, numbering, accounts, languages, minute step.
void loadCompanyInfo();
void saveCompanyInfo();
void loadInvoiceInfo();
void saveInvoiceInfo();
void loadAccounts();
void saveAccounts();
void saveLanguages();
void loadMinuteSettings();
void saveMinuteSettings();
void printLanguageChoices(PageOutput& out);

// The languages whose codes may name a column, active ones only or all.
LanguageList columnLanguages(int activeOnly);

// Result units.
std::optional<int> resultUnitUseCount(std::string_view code);
std::optional<int> resultUnitExists(std::string_view code);
void saveResultUnit();
void removeResultUnit();
void printResultUnitInputs(PageOutput& out);
void printResultUnitList(PageOutput& out);

// Time types.
std::optional<int> timeTypeUseCount(int id);
void newTimeTypeRecord();
void loadTimeType();
void readTimeTypeForm();
void saveTimeType();
void removeTimeType();
void saveTimeOrder();
void printTimeTypeList(PageOutput& out);
void printTimeTypeInputs(PageOutput& out);
