// Passwords in the dialers' hands: wiped as soon as they are no longer needed.
#pragma once

#include <afx.h>

#include <cstddef>

// Overwrites a buffer that held a password, so that it does not outlive its use.
void WipeSecret(void* pBuffer, size_t nBytes);
void WipeSecret(CString& strSecret);

// The text of a dialog item, read through a buffer of nBuffer bytes that is wiped afterwards.
CString SecretItemText(HWND hDialog, int nID, size_t nBuffer = MAX_PATH + 1);
