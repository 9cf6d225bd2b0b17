// A kept file that failed to load, as the main program and the message centre both treat it: its
// bytes are never lost. They are copied aside beside its name under a name no file has yet (as
// private as the file), and the one message about the damage says where they went, or that the
// file stays as it is and changes made now will not be saved into it. The name itself is left as
// the reader made it (a link stays a link to the same file): the caller then writes what it read
// into the file through the usual writer, so that the next start does not meet the damage again.
#pragma once

#include <afx.h>

// Copies the file at lpszPath (the file a link stands for) to the first free name of lpszAside,
// lpszAside followed by "2", "3" ... up to "99" (full paths), with its permissions. TRUE with
// that name in strKeptAs; FALSE when every name is taken or the copy fails (nothing is changed).
BOOL SetDamagedFileAside(LPCSTR lpszPath, LPCSTR lpszAside, CString& strKeptAs);

// The line that ends the message about a damaged file: where it was kept when bSetAside, else
// that it was left as it is.
CString DamagedFileNote(BOOL bSetAside, const CString& strKeptAs);
