#pragma once
// The page services' printing side: page output, escaping for where text is printed,
// templates and the printed forms of dates, durations and amounts.
#include "amounts.h"
#include "escape.h"
#include "pageout.h"
#include "template.h"
#include "timefmt.h"
#include "words.h"
#include "options.h"
#include "timefmt_user.h"
#include "wordtab.h"
