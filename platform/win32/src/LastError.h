// The last error's obstacle (exterror.h), set with the last error by the calls that know one.
#pragma once

#include <windows.h>

#include <string>

namespace host::detail {

// SetLastError(error), with `obstacle` (the platform's name of what stood in the way, or its
// host path) as the extended information that GetLastErrorObstacle gives until the next change.
void SetLastErrorWithObstacle(DWORD error, std::string obstacle);

}  // namespace host::detail
