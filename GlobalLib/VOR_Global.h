#pragma once
// The request runtime: everything a program needs from one request.
#include "keyfile.h"
#include "request.h"
#include "form.h"
#include "multipart.h"
#include "config.h"
#include "registry.h"
#include "db.h"
#include "sqlbuilder.h"
#include "dialect.h"
#include "session.h"
#include "liblog.h"
#include "dates.h"
