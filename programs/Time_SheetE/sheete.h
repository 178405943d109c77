#pragma once
// Time_SheetE: the active activities with their names and descriptions in the user's
// language, narrowed by a search word found in the name or the description. Reads only.
#include "request/QZ_Global.h"

int sheetEMain();
void sheetEDispatch();
// The found activities, one filled row template each.
void printActivityCatalogueRows(PageOutput& out);
TagTable sheetETags();
