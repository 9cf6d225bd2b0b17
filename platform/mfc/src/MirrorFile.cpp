#include <afxpriv.h>

#include <host/Paths.h>
#include <host/SharedFiles.h>

CMirrorFile::~CMirrorFile()
{
    // Never finished: the old file stays.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CMirrorFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_strMirrorName.Empty();
    m_pSide.reset();
    if (!(nOpenFlags & modeCreate) || (nOpenFlags & modeNoTruncate))
        return CFile::Open(lpszFileName, nOpenFlags, pError);

    char szFull[MAX_PATH];
    LPSTR pszName = NULL;
    const DWORD nFull = ::GetFullPathName(lpszFileName, MAX_PATH, szFull, &pszName);
    const std::optional<std::string> hostPath = nFull == 0 || nFull >= MAX_PATH ? std::nullopt : host::ToHostPath(szFull);
    if (!hostPath)
        return CFile::Open(lpszFileName, nOpenFlags, pError);  // reports the bad name
    // The side file is held while this object writes it: one left by a writer killed half way is
    // removed by the next one that writes the file.
    auto pSide = std::make_shared<host::SideFile>(*hostPath);
    const std::optional<std::string> sideName = pSide->Made() ? host::FromHostPath(pSide->Path()) : std::nullopt;
    if (!sideName) {
        if (pError != NULL) {
            const DWORD dwError = pSide->Made() ? ERROR_PATH_NOT_FOUND : pSide->Error();
            pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(dwError));
            pError->m_lOsError = static_cast<LONG>(dwError);
            pError->m_strFileName = szFull;
        }
        return FALSE;
    }
    if (!CFile::Open(sideName->c_str(), nOpenFlags, pError))
        return FALSE;
    m_pSide = std::move(pSide);
    m_strMirrorName = sideName->c_str();
    // Errors and the file's name speak of the file being saved.
    SetFilePath(szFull);
    return TRUE;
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
    const BOOL bMoved = ::MoveFileEx(strSide, strTarget, MOVEFILE_REPLACE_EXISTING);
    const LONG lOsError = static_cast<LONG>(::GetLastError());
    m_pSide.reset();  // removes the side file unless it took the old one's place
    if (!bMoved)
        CFileException::ThrowOsError(lOsError, strTarget);
}

void CMirrorFile::Abort()
{
    CFile::Abort();
    m_strMirrorName.Empty();
    m_pSide.reset();
}
