#pragma once
// A new catalogue record with the next key, written in the default language and then copied
// to every language, in one transaction; the key is taken as insertWithNextKey takes it.
#include "store.h"

#include <functional>

// The new id, or 0 when the record could not be written (nothing of it stays; the failure
// is noted for the page the change returns to).
int writeNewRecord(const NextKey& key, const std::function<SqlBuilder(int)>& insert,
                   const std::function<SqlBuilder(int, const std::string&)>& copyToLanguage);
