#pragma once
// QZ_ProjectPrint: a print template filled with one project's and one customer's head data;
// a placeholder stands in for what was not given, so that an empty form can be printed.
// Writes nothing; open to every signed-in user, like the project finder's view.
#include "request/QZ_Global.h"

#include <string>

inline constexpr const char* kProjectPrintTextKey = "QZ_Print_Template";
inline constexpr std::uint32_t kTextMissing = 18;
inline constexpr std::size_t kTemplateFieldWidth = 50;

extern ProjectInfo printedProject;
extern CustomerRow printedCustomer;
extern std::string pageMessage;

int projectPrintMain();
void projectPrintDispatch();
TagTable projectPrintTags();
