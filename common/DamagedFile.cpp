#include "common/DamagedFile.h"

namespace {

// How many damaged copies of a file are kept beside it.
const int kMaxDamagedCopies = 99;

}  // namespace

BOOL SetDamagedFileAside(LPCSTR lpszPath, LPCSTR lpszAside, CString& strKeptAs)
{
    for (int i = 1; i <= kMaxDamagedCopies; ++i) {
        CString strName = lpszAside;
        if (i > 1) {
            CString strNumber;
            strNumber.Format("%d", i);
            strName += strNumber;
        }
        // Never over a copy kept before (the copy refuses a name taken in between).
        if (::GetFileAttributes(strName) != INVALID_FILE_ATTRIBUTES)
            continue;
        if (!::CopyFile(lpszPath, strName, TRUE)) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return FALSE;
        }
        strKeptAs = strName;
        return TRUE;
    }
    return FALSE;
}

CString DamagedFileNote(BOOL bSetAside, const CString& strKeptAs)
{
    if (bSetAside)
        return "The damaged file has been kept as " + strKeptAs + ".";
    return "The damaged file could not be set aside: it is left as it is, and changes made now will not be saved "
           "into it.";
}
