/*
 * Overwrites password bytes through volatile writes, empties a CString after zeroing its
 * characters, and reads dialog text into a temporary buffer that is zeroed once copied into the
 * result.
 */
#include "dialers/Secret.h"

#include <vector>

void WipeSecret(void* pBuffer, size_t nBytes)
{
    // volatile stops the compiler from dropping the stores as dead writes.
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(pBuffer);
    for (size_t i = 0; i < nBytes; ++i)
        bytes[i] = 0;
}

void WipeSecret(CString& strSecret)
{
    if (strSecret.IsEmpty())
        return;
    const int length = strSecret.GetLength();
    WipeSecret(strSecret.GetBuffer(length), static_cast<size_t>(length));
    // Sets the length to 0, so the string is empty as well as zeroed.
    strSecret.ReleaseBuffer(0);
}

CString SecretItemText(HWND hDialog, int nID, size_t nBuffer)
{
    std::vector<char> text(nBuffer, '\0');
    ::GetDlgItemText(hDialog, nID, text.data(), static_cast<int>(text.size()));
    CString value(text.data());
    WipeSecret(text.data(), text.size());
    return value;
}
