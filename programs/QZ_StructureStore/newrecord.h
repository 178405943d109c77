#pragma once
// A new catalogue record with the next key, written in the default language and then copied
// to every language, in one transaction; a key clash with a concurrent save is retried.
#include "store.h"

#include <functional>

// The new id, or 0 when the record could not be written (nothing of it stays).
int writeNewRecord(int (*next)(), const std::function<SqlBuilder(int)>& insert,
                   const std::function<SqlBuilder(int, const std::string&)>& copyToLanguage);
