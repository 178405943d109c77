#pragma once
// Time_Entry: the printing functions behind the page tags.
#include "request/QZ_Global.h"

#include <string_view>

// Script arrays and options (arrays.cpp).
void printCustomerArray(PageOutput& out, std::string_view);
void printProjectArray(PageOutput& out, std::string_view);
void printPhaseArray(PageOutput& out, std::string_view);
void printPartArray(PageOutput& out, std::string_view);
void printTimeTableArray(PageOutput& out, std::string_view);
void printMaterialArray(PageOutput& out, std::string_view);
void printAllProjectArray(PageOutput& out, std::string_view);
void printActiveCustomerOptions(PageOutput& out, std::string_view);
// Adds the reads of the selection page's customer, project and part arrays to `batch`; once
// it ran, those arrays print the rows read there.
void addSelectionArrays(ReadBatch& batch);
// The selection page's arrays and option lists, read in one request before it prints.
void readSelectionAhead();

// The day's rows (registered.cpp).
void printRegisteredRows(PageOutput& out, std::string_view);
void printLastEdited(PageOutput& out, std::string_view);
void printSumHours(PageOutput& out, std::string_view);
