// The screen class of the online windows' tests and its built resource library, made the
// application's (nClass -1: none; the library loaded before is freed).
#pragma once

#include "base/AppServices.h"

#include <host/Paths.h>

#include <gtest/gtest.h>

#include <string>

inline void UseScreenClassLibrary(int nClass)
{
    if (AppServices().env.hResourceLibrary != nullptr)
        ::FreeLibrary(AppServices().env.hResourceLibrary);
    AppServices().env.hResourceLibrary = nullptr;
    if (nClass < 0)
        return;
    AppServices().env.nScreenClass = nClass;
    auto path = host::FromHostPath(std::string(VL_LIBRARY_DIR) + "/vl_res" + std::to_string(nClass) + ".dll");
    ASSERT_TRUE(path.has_value());
    AppServices().env.hResourceLibrary = ::LoadLibrary(path->c_str());
    ASSERT_NE(nullptr, AppServices().env.hResourceLibrary);
}
