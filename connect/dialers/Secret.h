// Passwords in the dialers' hands: wiped as soon as they are no longer needed.
#pragma once

#include <afx.h>

#include <cstddef>

// Overwrites a buffer that held a password, so that it does not outlive its use.
void WipeSecret(void* pBuffer, size_t nBytes);
void WipeSecret(CString& strSecret);
