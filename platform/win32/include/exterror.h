// The platform's extended error information: what stood in the way of the call that set the
// last error (GetLastError), where that was not the file the call was given. A profile write
// (WritePrivateProfileString, WritePrivateProfileSection) refused with ERROR_ACCESS_DENIED names
// the folder in which this user may not make the new file a save writes first, or the name beside
// the file that the save makes and may not replace (the copy of the old contents a save in place
// keeps, "<name>.~old", where a folder or another user's link stands). Product code includes this
// header where it tells such a failure.
#pragma once

#include <windef.h>

// The platform's full name of that obstacle (else its host path, where no drive covers it),
// copied into lpBuffer: the length copied without the NUL; when lpBuffer is NULL or nSize too
// small, the size it needs with the NUL; 0 when the last error has no obstacle. Every change of
// the last error (SetLastError, a failed call) clears it, so it always speaks of GetLastError's
// code.
DWORD WINAPI GetLastErrorObstacle(LPSTR lpBuffer, DWORD nSize);
