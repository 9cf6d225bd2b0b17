/*
 * Online references name a downloaded file: they carry a file name, sit on disc 0, and take their
 * path, folder and availability from GetDownloadDir instead of the base class's disc and kind
 * table. Mini-article references carry only a number, a title, link text and their kind.
 */
#include "base/OnlineReference.h"

#include "base/DataFolders.h"
#include "base/Rin.h"

#include <afxwin.h>

#include <new>

IMPLEMENT_DYNAMIC(COnlineReference, CReference)

COnlineReference::COnlineReference(const CRin& rin, LPCSTR lpszFileName)
    : m_strFileName(lpszFileName != NULL ? lpszFileName : "")
{
    SetNumber(static_cast<LONG>(rin.GetNumber()));
    // On no disc: its file is the download folder's.
    SetDisc(0);
}

COnlineReference::COnlineReference(const COnlineReference& other)
    : CReference(other), m_strFileName(other.m_strFileName)
{
}

CString COnlineReference::GetFilePath()
{
    if (m_strFileName.IsEmpty())
        return CString();
    // No separator is added here, so the download folder text must end with one, as the trim in
    // GetDataFolder also expects.
    return GetDownloadDir() + m_strFileName;
}

BOOL COnlineReference::GetDataFolder(CString& strFolder, BOOL)
{
    strFolder = GetDownloadDir();
    if (!strFolder.IsEmpty()) {
        // The folder without its trailing backslash must be a directory.
        const CString strDir = strFolder.Left(strFolder.GetLength() - 1);
        // The attributes are read for the folder text without its last character; a missing path
        // and a plain file both fail the check.
        DWORD dwAttributes = GetFileAttributes(strDir);
        if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            AfxMessageBox("The download directory is not configured properly and could not be found.",
                          MB_ICONEXCLAMATION);
            strFolder.Empty();
        }
    }
    return !strFolder.IsEmpty();
}

BOOL COnlineReference::IsFileAvailable()
{
    const CString strPath = GetFilePath();
    if (strPath.IsEmpty())
        return FALSE;
    DWORD dwAttributes = GetFileAttributes(strPath);
    // A directory of that name does not count as the file.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

CReference* COnlineReference::Clone()
{
    // Allocation failure gives NULL instead of throwing. The copy keeps its own class, the file
    // name and a copy of the hits.
    return new (std::nothrow) COnlineReference(*this);
}

// ---------------------------------------------------------------------------------------------
// CMiniArticleReference

IMPLEMENT_DYNAMIC(CMiniArticleReference, CReference)

CMiniArticleReference::CMiniArticleReference(const CRin& rin, LPCSTR lpszTitle, LPCSTR lpszLinkText)
{
    SetNumber(static_cast<LONG>(rin.GetNumber()));
    SetTitle(lpszTitle);
    SetLinkText(lpszLinkText);
    SetKind(REFKIND_MINIARTICLE);
}
