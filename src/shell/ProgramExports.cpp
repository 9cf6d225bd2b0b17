// What the program exports: the inline members of the connection engine's classes that it
// compiles in, for the libraries it loads to bind from it (the export list is
// src/ProgramExports.list). Taking their addresses here makes the compiler emit them into the
// program even where every call of its own is inlined.
#include <portix/Portix.h>
#include <portix/Status.h>

namespace {

[[gnu::used]] long (CStatus::*const s_getMajorCode)() const = &CStatus::GetMajorCode;
[[gnu::used]] CString (CStatus::*const s_getMajorDesc)() const = &CStatus::GetMajorDesc;
[[gnu::used]] long (CStatus::*const s_getMinorCode)() const = &CStatus::GetMinorCode;
[[gnu::used]] CString (CStatus::*const s_getMinorDesc)() const = &CStatus::GetMinorDesc;
[[gnu::used]] CAuthorizationInfo& (CAuthorizationInfo::*const s_assign)(const CAuthorizationInfo&) =
    &CAuthorizationInfo::operator=;
[[gnu::used]] BOOL (CPortix::*const s_isInitialized)() const = &CPortix::IsInitialized;

}  // namespace
