#pragma once
// QZ_InfoPage: the about page, a top part and a main part, with the user manual offered
// for download in each active language.
#include "QZ_Global.h"

#include <string>

inline constexpr std::size_t kInfoActionWidth = 150;  // Action: at most 149 characters

int infoPageMain();
void infoPageDispatch();
void infoPageTemplate(const std::string& name);
