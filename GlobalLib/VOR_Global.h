#pragma once
// The request runtime: everything a program needs from one request.
#include "keyfile.h"
#include "request.h"
#include "form.h"
#include "multipart.h"
