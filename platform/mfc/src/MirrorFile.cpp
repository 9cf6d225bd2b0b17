#include <afxpriv.h>

#include <cstdio>

CMirrorFile::~CMirrorFile()
{
    // Never finished: the old file stays.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CMirrorFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_strMirrorName.Empty();
    if (!(nOpenFlags & modeCreate) || (nOpenFlags & modeNoTruncate))
        return CFile::Open(lpszFileName, nOpenFlags, pError);

    char szFull[MAX_PATH];
    LPSTR pszName = NULL;
    const DWORD nFull = ::GetFullPathName(lpszFileName, MAX_PATH, szFull, &pszName);
    if (nFull == 0 || nFull >= MAX_PATH)
        return CFile::Open(lpszFileName, nOpenFlags, pError);  // reports the bad name
    for (int attempt = 1; attempt < 100; ++attempt) {
        char szSuffix[16];
        std::snprintf(szSuffix, sizeof szSuffix, ".~%d", attempt);
        const CString strSide = CString(szFull) + szSuffix;
        if (::GetFileAttributes(strSide) != INVALID_FILE_ATTRIBUTES)
            continue;  // someone else's
        if (!CFile::Open(strSide, nOpenFlags, pError))
            return FALSE;
        m_strMirrorName = strSide;
        // Errors and the file's name speak of the file being saved.
        SetFilePath(szFull);
        return TRUE;
    }
    if (pError != NULL) {
        pError->m_cause = CFileException::accessDenied;
        pError->m_lOsError = ERROR_FILE_EXISTS;
        pError->m_strFileName = szFull;
    }
    return FALSE;
}

void CMirrorFile::Close()
{
    if (m_strMirrorName.IsEmpty()) {
        CFile::Close();
        return;
    }
    const CString strSide = m_strMirrorName;
    const CString strTarget = m_strFileName;
    try {
        Flush();  // on the disc before it takes the old file's place
        CFile::Close();
    } catch (CException*) {
        Abort();
        throw;
    }
    m_strMirrorName.Empty();
    if (!::MoveFileEx(strSide, strTarget, MOVEFILE_REPLACE_EXISTING)) {
        const LONG lOsError = static_cast<LONG>(::GetLastError());
        ::DeleteFile(strSide);
        CFileException::ThrowOsError(lOsError, strTarget);
    }
}

void CMirrorFile::Abort()
{
    CFile::Abort();
    if (!m_strMirrorName.IsEmpty()) {
        ::DeleteFile(m_strMirrorName);
        m_strMirrorName.Empty();
    }
}
