// "Select a Directory": the classic open dialog in the dialer's own layout, its file list, file
// types, read-only box and help button hidden, so that only the folders and drives remain.
#pragma once

#include <afxwin.h>

// Lets the user choose a folder, starting in strFolder when that exists; TRUE and the folder
// (without a last "\" except at a drive's root) when one was chosen.
BOOL PickFolder(CWnd* pParent, CString& strFolder);
