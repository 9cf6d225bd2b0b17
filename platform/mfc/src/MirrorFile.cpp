#include <afxpriv.h>

#include <host/Paths.h>
#include <host/SharedFiles.h>

namespace {

// The file's full name (in szFull) and its host path: nothing for a name the host cannot have.
std::optional<std::string> FullHostPath(LPCSTR lpszFileName, char (&szFull)[MAX_PATH])
{
    LPSTR pszName = NULL;
    const DWORD nFull = ::GetFullPathName(lpszFileName, MAX_PATH, szFull, &pszName);
    return nFull == 0 || nFull >= MAX_PATH ? std::nullopt : host::ToHostPath(szFull);
}

// The name a save's failure is said with: what stood in its way when that was not the file
// itself (the folder it may not make a file in, a name beside it that it may not replace), named
// as the platform names it (else as the host does); else the file's own name.
CString FailureName(const host::SideFile& side, LPCSTR lpszFileName)
{
    if (side.Obstacle().empty())
        return lpszFileName;
    const std::optional<std::string> name = host::FromHostPath(side.Obstacle());
    return name ? name->c_str() : side.Obstacle().c_str();
}

}  // namespace

CMirrorFile::~CMirrorFile()
{
    // Never finished: the old file stays.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CMirrorFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_strMirrorName.Empty();
    m_strSetAsideNotice.Empty();
    m_pSide.reset();
    if (!(nOpenFlags & modeCreate) || (nOpenFlags & modeNoTruncate))
        return CFile::Open(lpszFileName, nOpenFlags, pError);

    char szFull[MAX_PATH];
    const std::optional<std::string> hostPath = FullHostPath(lpszFileName, szFull);
    if (!hostPath)
        return CFile::Open(lpszFileName, nOpenFlags, pError);  // reports the bad name
    // The side file is held while this object writes it: one left by a writer killed half way is
    // removed by the next one that writes the file. It lies beside the file the name stands for
    // (a link's target), which no drive may cover: it is written through a handle of its own.
    auto pSide = std::make_shared<host::SideFile>(*hostPath);
    const HANDLE hSide = pSide->Made() ? pSide->OpenHandle() : INVALID_HANDLE_VALUE;
    if (hSide == INVALID_HANDLE_VALUE) {
        if (pError != NULL) {
            const DWORD dwError = pSide->Made() ? ::GetLastError() : pSide->Error();
            pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(dwError));
            pError->m_lOsError = static_cast<LONG>(dwError);
            pError->m_strFileName = FailureName(*pSide, szFull);
        }
        return FALSE;
    }
    m_hFile = hSide;
    m_bCloseOnDelete = TRUE;
    const std::optional<std::string> sideName = host::FromHostPath(pSide->Path());
    m_strMirrorName = sideName ? sideName->c_str() : pSide->Path().c_str();
    m_pSide = std::move(pSide);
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
    const CString strTarget = m_strFileName;
    try {
        Flush();  // on the disc before it takes the old file's place
        CFile::Close();
    } catch (CException*) {
        Abort();
        throw;
    }
    m_strMirrorName.Empty();
    // The new file takes the place of the file the name stands for (a link's target), with its
    // permissions; a file with several names is written in place, so that all of them keep it.
    const auto pSide = std::static_pointer_cast<host::SideFile>(std::move(m_pSide));
    const DWORD dwError = pSide->Replace();
    if (!pSide->SetAside().empty()) {
        const std::optional<std::string> hostPath = host::ToHostPath(static_cast<LPCSTR>(strTarget));
        m_strSetAsideNotice = host::SetAsideNotice(hostPath ? *hostPath : pSide->Target(), *pSide).c_str();
    }
    if (dwError != NO_ERROR)
        CFileException::ThrowOsError(static_cast<LONG>(dwError), FailureName(*pSide, strTarget));
}

CString CMirrorFile::GetKeptCopy(LPCSTR lpszFileName)
{
    char szFull[MAX_PATH];
    const std::optional<std::string> hostPath = FullHostPath(lpszFileName, szFull);
    const std::optional<std::string> kept = hostPath ? host::KeptCopyOf(*hostPath) : std::nullopt;
    if (!kept)
        return CString();
    // Named as the platform names it, else (no drive covers its folder) as the host does.
    const std::optional<std::string> name = host::FromHostPath(*kept);
    return CString(name ? name->c_str() : kept->c_str());
}

BOOL CMirrorFile::TakeBackKeptCopy(LPCSTR lpszFileName, CString& strNotice)
{
    char szFull[MAX_PATH];
    const std::optional<std::string> hostPath = FullHostPath(lpszFileName, szFull);
    host::WrittenOver writtenOver;
    if (!hostPath || !host::TakeBackKeptCopy(*hostPath, &writtenOver))
        return FALSE;
    strNotice = host::TakenBackNotice(*hostPath, writtenOver).c_str();
    return TRUE;
}

void CMirrorFile::Abort()
{
    CFile::Abort();
    m_strMirrorName.Empty();
    m_pSide.reset();
}
