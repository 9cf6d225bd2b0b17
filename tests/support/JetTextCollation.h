// Tests that write into a program database with SQLite itself: the text rule its columns name
// ("JETTEXT"), installed on the test's own connection so that its rows sort as the program's do.
#pragma once

#include "../../platform/mfc/src/DaoSql.h"

#include <sqlite3.h>

inline void InstallJetTextCollation(sqlite3* db)
{
    sqlite3_create_collation(db, daosql::kTextCollation, SQLITE_UTF8, nullptr,
                             [](void*, int na, const void* a, int nb, const void* b) {
                                 return daosql::CompareText(static_cast<const char*>(a), static_cast<std::size_t>(na),
                                                            static_cast<const char*>(b), static_cast<std::size_t>(nb));
                             });
}
