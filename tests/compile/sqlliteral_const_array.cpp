// Must not compile: a const array whose bytes are not known at compile time cannot become
// SQL text, though its address is constant. With -DVOR_CONTROL the array is constexpr and
// the file compiles, which shows that the refusal is the literal's own.
#include "sqlbuilder.h"

#ifdef VOR_CONTROL
constexpr
#endif
    const char kStatement[] = "SELECT 1";

SqlBuilder statement()
{
    SqlBuilder sql;
    sql << kStatement;
    return sql;
}
