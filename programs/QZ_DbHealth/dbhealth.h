#pragma once
// QZ_DbHealth: the administrator's tools for the shared database. The consistency check
// walks the tables stage by stage, repairs what is certain and lists the rest in fix forms
// whose choices post repair actions; the SQL error log view shows and deletes the log file.
#include "request/QZ_Global.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>

inline constexpr const char* kDbHealthKey = "QZ_DbHealth";

inline constexpr std::size_t kActionWidth = 70;        // Action, the end of text included
inline constexpr std::size_t kMessageWidth = 256;
inline constexpr std::size_t kDescriptionWidth = 255;  // a listed row's description
inline constexpr int kOptionCut = 40;

// Texts.
inline constexpr std::uint32_t kTextRunAgain = 1;
inline constexpr std::uint32_t kTextMessage = 3;
inline constexpr std::uint32_t kTextDone = 4;
inline constexpr std::uint32_t kTextErrorLog = 6;
inline constexpr std::uint32_t kTextErrorLogEmpty = 105;
inline constexpr std::uint32_t kTextOutOfMemory = 7;
inline constexpr std::uint32_t kTextClean = 12;
inline constexpr std::uint32_t kTextIssuesLeft = 21;
inline constexpr std::uint32_t kTextNoSupplier = 22;
inline constexpr std::uint32_t kTextKeptOnInvoice = 99;
inline constexpr std::uint32_t kTextChoose = 101;
inline constexpr std::uint32_t kTextInvoicedRows = 102;
inline constexpr std::uint32_t kTextNotListed = 103;
inline constexpr std::uint32_t kTextInvoicedLeft = 104;
inline constexpr std::uint32_t kTextRefused = 40012;  // shared
inline constexpr std::uint32_t kTextSave = 40002;     // shared
inline constexpr std::uint32_t kTextDelete = 40004;   // shared
inline constexpr std::uint32_t kTextActivity = 40010; // shared

// The page's state, printed by the tags.
extern std::string pageMessage;
extern std::string postedAction;  // FormName
extern int countedTableCount;
extern int issueCount;

int dbHealthMain();
void dbHealthDispatch();
TagTable dbHealthTags();

// The error log: "<LOGDIR>QZ_sqllog.log".
std::string errorLogPath();
void printErrorLog(PageOutput& out);
void removeErrorLog();

// The check pass: writes the rest of the check page after its template. issueCount when it
// ends normally or at a stopping check, 1 when a default-times repair failed.
int runConsistencyCheck(PageOutput& out);

// Runs the repair action of that name: 0 done, otherwise failed rows (1 for most kinds);
// nothing when no action has the name.
std::optional<int> runRepairAction(std::string_view name);
// Set by an action when a listed row stayed because it is on an invoice base or invoice.
extern bool rowKeptOnInvoice;
// Set by an action when a listed row stayed because it is gone or no longer has the fault
// it was listed for.
extern bool rowNotListed;
