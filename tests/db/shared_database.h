#pragma once
// unixODBC reads odbc.ini once per process and keeps its data sources, so every in-process
// test of one process must reach the same database under the name "VOR". ctest runs each test
// as its own process; this keeps a direct run of several tests working too. Tests that use it
// lay out their own tables and put back what they change.
#include "testdb.h"

inline testsupport::TestDatabase& sharedTestDatabase()
{
    static testsupport::TestDatabase db;
    return db;
}
