/*
 * Keeps a per-thread last error and an obstacle string; SetLastError clears the obstacle,
 * SetLastErrorWithObstacle sets both.
 */
#include "LastError.h"

#include <exterror.h>

#include <cstring>
#include <utility>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
thread_local std::string t_obstacle;
}  // namespace

DWORD WINAPI GetLastError() { return t_lastError; }

void WINAPI SetLastError(DWORD dwErrCode)
{
    t_lastError = dwErrCode;
    if (!t_obstacle.empty())
        t_obstacle.clear();
}

DWORD WINAPI GetLastErrorObstacle(LPSTR lpBuffer, DWORD nSize)
{
    if (t_obstacle.empty())
        return 0;
    // A too-small buffer gets the size with terminator: a 5-character obstacle returns 6 for nSize
    // 5; with nSize 6 it copies and returns 5.
    if (!lpBuffer || nSize <= t_obstacle.size())
        return static_cast<DWORD>(t_obstacle.size() + 1);
    std::memcpy(lpBuffer, t_obstacle.c_str(), t_obstacle.size() + 1);
    return static_cast<DWORD>(t_obstacle.size());
}

namespace host::detail {

void SetLastErrorWithObstacle(DWORD error, std::string obstacle)
{
    t_lastError = error;
    t_obstacle = std::move(obstacle);
}

}  // namespace host::detail
