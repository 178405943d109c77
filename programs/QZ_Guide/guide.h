#pragma once
// QZ_Guide: the help text of a page, chosen by the page's help key, the user's language
// and, for some keys, the user's role; read from the help folder HELPDIR.
#include "request/QZ_Global.h"

#include <string>
#include <string_view>

inline constexpr std::size_t kProgramFieldWidth = 50;  // Program: at most 49 characters
inline constexpr std::size_t kAnchorFieldWidth = 50;   // Anchor: at most 49 characters
inline constexpr std::size_t kHelpFileNameWidth = 104; // a help file name: at most 103 characters

int guideMain();
void guideDispatch();
// The help file of a key for a language and role; empty for an unknown key.
std::string helpFileName(std::string_view program, std::string_view language, Role role);
void guideTemplate(const std::string& name);
