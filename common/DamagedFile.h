// A kept file that failed to load, as the main program and the message centre both treat it: it
// is never written over. It is moved aside beside itself under a name no file has yet, and the
// one message about the damage says where it went, or that it stays as it is and changes made
// now will not be saved into it.
#pragma once

#include <afx.h>

// Moves the file at lpszPath to the first free name of lpszAside, lpszAside followed by "2",
// "3" ... up to "99" (full paths). TRUE with that name in strKeptAs; FALSE when every name is
// taken or the move fails (the file is then where it was).
BOOL SetDamagedFileAside(LPCSTR lpszPath, LPCSTR lpszAside, CString& strKeptAs);

// The line that ends the message about a damaged file: where it was kept when bSetAside, else
// that it was left as it is.
CString DamagedFileNote(BOOL bSetAside, const CString& strKeptAs);
