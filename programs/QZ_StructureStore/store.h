#pragma once
// QZ_StructureStore: the catalogue of project types, phases and parts. Administration pages
// post one change, named by the field Source, and are sent back to the page named by
// TargetLocation; the same program shows those administration pages (field Page).
#include "request/QZ_Global.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kStructureStoreKey = "QZ_StructureStore";

// Form field limits (buffer sizes: the end of text included).
inline constexpr std::size_t kTargetWidth = 100;
inline constexpr std::size_t kSourceWidth = 40;
inline constexpr std::size_t kToCloseWidth = 10;
inline constexpr std::size_t kDeleteWidth = 20;
inline constexpr std::size_t kPageWidth = 20;
inline constexpr std::size_t kTypeNameFieldWidth = 256;
inline constexpr std::size_t kPhaseNameFieldWidth = 101;
inline constexpr std::size_t kPartNameFieldWidth = 256;
inline constexpr std::size_t kPartLanguageNameFieldWidth = 101;
inline constexpr std::size_t kCatalogueDescriptionWidth = 5000;
inline constexpr std::size_t kOrderInfoWidth = 256;  // Info_ and PartInfo_ descriptions

// The type page that a newly created project type is shown on.
inline constexpr std::string_view kTypePageAddress = "QZ_StructureStore.exe?Page=Type&ProjectTypeID=";

extern std::string redirectTarget;
extern LanguageList languageList;
// The default language of new catalogue records (a checked column name, or empty).
extern std::string catalogueLanguage;

int structureStoreMain();
void structureStoreDispatch();

// A relative address of one of this system's programs, with no control characters.
bool isProgramAddress(std::string_view address);

// The language column for a posted code: the code when it is a listed language made of
// letters, else the default language.
std::string languageColumnFor(std::string_view code);
// An identifier from a checked language code and a fixed suffix.
SqlPiece languageIdent(const std::string& code, std::string_view suffix = {});

// Posted id lists as integers; entries that are not numbers are skipped, repeats dropped.
std::vector<int> postedIds(std::string_view field);

// How a change went, for the page it returns to (the field Error of its address): a
// refusal (a value not valid, or a record that is not there) or a database failure. The
// first one noted stands.
// A missing name is said as such: the page's shared refusal would not tell what to mend.
enum class ChangeError { None = 0, Refused = 1, Failed = 2, NameMissing = 3 };
void noteChangeError(ChangeError error);
// Notes a failure when `rc` is runChange's -1.
void noteChangeResult(int rc);
// Notes a failure unless the statements and their commit all ran.
void noteSaved(bool saved);

// The change handlers, by Source.
void saveProjectType();
void deleteProjectType();
void saveProjectTypeLanguages();
void savePhase();
void linkPhaseToType();
void takePartOwnership();
void setTypeParts();
void removeTypePhase();
void savePart();
void savePhaseLanguages();
void savePartLanguages();
void deactivatePart();
void deactivatePhase();

// How the catalogue tables take their new keys.
NextKey nextProjectTypeID();
NextKey nextPhaseID();
NextKey nextPartID();

// The phase links of a type: as linkPhaseToType does with the given ids.
void linkPhase(int typeId, int phaseId, bool partsPosted, const std::vector<int>& parts);

// The template of the administration page named by the field Page; empty when there is
// none of that name, or its record does not exist.
std::string adminPageTemplate(std::string_view page);
// The shared text for the Error field of an administration page's address (0: none).
std::uint32_t changeErrorText(int error);
// The tag table of the administration pages (and of "wrong.htm").
TagTable adminTags();
