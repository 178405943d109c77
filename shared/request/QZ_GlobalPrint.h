#pragma once
// The page services' printing side: page output, escaping for where text is printed,
// templates and the printed forms of dates, durations and amounts.
#include "money/amounts.h"
#include "request/escape.h"
#include "request/pageout.h"
#include "request/template.h"
#include "time/timefmt.h"
#include "request/words.h"
#include "request/options.h"
#include "time/timefmt_user.h"
#include "money/wordtab.h"
