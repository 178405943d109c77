#pragma once
// The page services: everything a page program needs beyond the request runtime.
#include "VOR_Global.h"

#include "amounts.h"
#include "escape.h"
#include "login.h"
#include "pageout.h"
#include "sqllog.h"
#include "template.h"
#include "timefmt.h"
#include "words.h"
#include "bookkeeping.h"
#include "customer.h"
#include "options.h"
#include "rows.h"
#include "settings.h"
#include "timefmt_user.h"
#include "wordtab.h"
