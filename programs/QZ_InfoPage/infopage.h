#pragma once
// QZ_InfoPage: the about page, a top part and a main part, with the user manual offered
// for download in each active language.
#include "request/QZ_Global.h"

#include <string>

int infoPageMain();
void infoPageDispatch();
TagTable infoPageTags();
