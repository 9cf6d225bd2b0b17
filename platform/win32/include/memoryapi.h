// The working set of the platform's C interface: how much of a process's memory stays resident.
// (Kept out of <windows.h>; include it where it is called.)
#pragma once

#include <windef.h>

// The working set of the calling process (its pseudo-handle or a handle to it; another process:
// FALSE, ERROR_ACCESS_DENIED; not a process: ERROR_INVALID_HANDLE). Both sizes (SIZE_T)-1 remove
// as many pages from it as can go: the memory the process's heap holds free is handed back to
// the system (the heap itself and every block in use stay as they are). Other sizes are accepted
// and set no limit (FALSE, ERROR_INVALID_PARAMETER when only one of them is (SIZE_T)-1 or the
// minimum exceeds the maximum).
BOOL WINAPI SetProcessWorkingSetSize(HANDLE hProcess, SIZE_T dwMinimumWorkingSetSize, SIZE_T dwMaximumWorkingSetSize);
