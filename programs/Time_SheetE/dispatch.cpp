// Time_SheetE: Top chooses the search form, anything else the list.
#include "sheete.h"

#include "time/monthreport.h"

namespace {

std::string chooseListPage(std::string_view) { return reportTopRequested() ? "report_5_top.htm" : "report_5.htm"; }

constexpr PageRoute kPages[] = {
    {"", "", chooseListPage},
};

} // namespace

const ProgramRoutes programRoutes{{}, kPages};

void sheetEDispatch() { dispatchRequest(programRoutes, sheetETags()); }
