/*
 * Reads a folder's article update files into one list of articles and one list of updates. Load
 * finds the candidates and verifies each one, removing damaged files. Of files sharing a base name
 * it keeps only the greatest version, then reads each kept file with ReadFile and merges it with
 * Merge. Each file's own lines stay in m_files for GetUpdatesOf, while m_articles and m_updates
 * hold the merged view that LookupUpdate searches. Reset clears all three, and Load always starts
 * with it.
 */
#include "online/ArticleUpdateFiles.h"

#include "base/DataFolders.h"
#include "base/Rin.h"
#include "online/Cloud.h"
#include "online/DownloadName.h"
#include "online/TextFile.h"

#include <afxwin.h>

namespace {

// The fields of a line between its "|" separators.
std::vector<CString> SplitFields(const CString& strLine)
{
    // For example, "a|b|" gives "a", "b" and "". A line without a bar gives one field, and an
    // empty line gives one empty field.
    std::vector<CString> fields;
    int nStart = 0;
    for (;;) {
        const int nBar = strLine.Find('|', nStart);
        if (nBar < 0) {
            fields.push_back(strLine.Mid(nStart));
            return fields;
        }
        fields.push_back(strLine.Mid(nStart, nBar - nStart));
        nStart = nBar + 1;
    }
}

// The code reads as a RIN (bOnline: of an update article).
BOOL IsCode(const CString& strCode, BOOL bOnline)
{
    try {
        // A CRin built from a bad code throws CRinException; the object itself is not used.
        CRin rin(strCode, bOnline);
        return TRUE;
    } catch (CRinException* e) {
        e->Delete();
        return FALSE;
    }
}

// A kept file: its base name (upper case) and its version.
struct KeptFile {
    CString strBase;
    CString strVersion;
    CString strName;
};

// Removes a damaged file; a file that cannot be removed stays (it fails its check again next time).
void RemoveDamaged(const CString& strFolder, const CString& strName)
{
    // When the folder fails the CCloud check, nothing is removed.
    if (!CCloud::IsDownloadDirUsable(strFolder))
        return;
    try {
        CFile::Remove(strFolder + strName);
    } catch (CFileException* e) {
        e->Delete();
    }
}

}  // namespace

CArticleUpdateFiles::CArticleUpdateFiles() = default;

CArticleUpdateFiles::~CArticleUpdateFiles() = default;

void CArticleUpdateFiles::Reset()
{
    m_files.clear();
    m_articles.clear();
    m_updates.clear();
}

BOOL CArticleUpdateFiles::IsChecksumLine(const CString& strLine)
{
    // The prefix check ignores case, so "CHECKSUM=…" matches; a line shorter than eight characters
    // is compared whole.
    return strLine.Left(8).CompareNoCase("checksum") == 0;
}

void CArticleUpdateFiles::Load(LPCSTR lpszFolder)
{
    Reset();
    CString strFolder = lpszFolder != NULL ? lpszFolder : "";
    AppendBackslash(strFolder);
    if (strFolder.IsEmpty())
        return;

    CStringArray names;
    WIN32_FIND_DATA found{};
    HANDLE hFind = ::FindFirstFile(strFolder + "up*.*", &found);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            const CString strName(found.cFileName);
            // Only names that GetDownloadKind classes as article updates are kept from the "up*.*"
            // matches.
            if (GetDownloadKind(strName) == downloadArticleUpdate)
                names.Add(strName);
        } while (::FindNextFile(hFind, &found));
        ::FindClose(hFind);
    }

    // Check every file; of each base name the greatest version stays.
    std::vector<KeptFile> kept;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        BOOL bValid = FALSE;
        try {
            bValid = CTextFile::OpenVerified(strFolder + names[i]);
        } catch (CFileException* e) {
            // An access-denied file is skipped without being removed. Any other file exception
            // leaves Load, with the lists already emptied.
            if (e->m_cause != CFileException::accessDenied)
                throw;
            e->Delete();
            continue;
        }
        if (!bValid) {
            RemoveDamaged(strFolder, names[i]);
            continue;
        }
        KeptFile file;
        file.strName = names[i];
        // For example, "up001234.003" gives base "UP001234" and version "003". Versions are
        // compared as text, so "004" beats "003".
        file.strBase = names[i].Left(8);
        file.strBase.MakeUpper();
        file.strVersion = names[i].Mid(names[i].Find('.') + 1);
        bool bSeen = false;
        for (KeptFile& other : kept) {
            if (other.strBase == file.strBase) {
                bSeen = true;
                if (file.strVersion.Compare(other.strVersion) > 0)
                    other = file;
                break;
            }
        }
        if (bSeen)
            continue;
        auto it = kept.begin();
        // The list stays ordered by base name; a new base goes after every base that compares
        // equal or lower.
        while (it != kept.end() && it->strBase.CompareNoCase(file.strBase) <= 0)
            ++it;
        kept.insert(it, file);
    }

    for (const KeptFile& keptFile : kept) {
        File file;
        file.strName = keptFile.strName;
        // A file with a row the list cannot show is refused whole; the others still load.
        if (!ReadFile(strFolder + keptFile.strName, file))
            continue;
        // Each file is merged into the shared lists and also kept whole.
        Merge(file);
        m_files.push_back(std::move(file));
    }
}

BOOL CArticleUpdateFiles::ReadFile(const CString& strPath, File& file)
{
    CTextFile text;
    CFileException error;
    if (!text.Open(strPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error))
        return TRUE;
    try {
        CString strLine;
        BOOL bUpdates = FALSE;
        // Article lines come first; the first empty line starts the update lines. A second empty
        // line or a checksum line ends the reading, and lines starting with ';' are skipped.
        while (text.ReadLine(strLine)) {
            if (IsChecksumLine(strLine))
                break;
            if (strLine.IsEmpty()) {
                if (bUpdates)
                    break;
                bUpdates = TRUE;
                continue;
            }
            if (strLine[0] == ';')
                continue;
            std::vector<CString> fields = SplitFields(strLine);
            if (!bUpdates) {
                if (fields.size() < 2)
                    continue;  // no code: nothing to list
                ArticleLine article;
                article.strTitle = fields[0];
                article.strCode = fields[1];
                BOOL bGood = IsCode(article.strCode, FALSE);
                // Fields from the third on are update codes, and empty ones are skipped: "T|c||u1"
                // gives one update code. Each must read as an online code.
                for (std::size_t i = 2; i < fields.size(); ++i) {
                    if (!fields[i].IsEmpty()) {
                        bGood = bGood && IsCode(fields[i], TRUE);
                        article.updateCodes.push_back(fields[i]);
                    }
                }
                if (!bGood) {
                    // One bad code rejects the whole file, including the lines already read from
                    // it.
                    text.Abort();
                    return FALSE;
                }
                file.articles.push_back(std::move(article));
            } else {
                UpdateLine update;
                // An update line is a code, an optional title and an optional link text; any
                // further fields are ignored.
                update.strCode = fields[0];
                if (fields.size() > 1)
                    update.strTitle = fields[1];
                if (fields.size() > 2)
                    update.strLinkText = fields[2];
                file.updates.push_back(std::move(update));
            }
        }
    } catch (CFileException* e) {
        e->Delete();  // the rest of this file is lost; what was read stays
    }
    text.Abort();
    return TRUE;
}

void CArticleUpdateFiles::Merge(const File& file)
{
    for (const ArticleLine& line : file.articles) {
        ArticleLine* pEntry = NULL;
        for (ArticleLine& entry : m_articles) {
            // Codes are matched without regard to case. The matching entry keeps its first title
            // and gains the new update codes.
            if (entry.strCode.CompareNoCase(line.strCode) == 0) {
                pEntry = &entry;
                break;
            }
        }
        if (pEntry == NULL) {
            auto it = m_articles.begin();
            // A new entry goes after every entry whose title compares equal or lower, so equal
            // titles keep their arrival order.
            while (it != m_articles.end() && it->strTitle.CompareNoCase(line.strTitle) <= 0)
                ++it;
            ArticleLine entry;
            entry.strTitle = line.strTitle;
            entry.strCode = line.strCode;
            pEntry = &*m_articles.insert(it, entry);
        }
        // Update codes are appended, duplicates included.
        pEntry->updateCodes.insert(pEntry->updateCodes.end(), line.updateCodes.begin(), line.updateCodes.end());
    }
    for (const UpdateLine& line : file.updates) {
        bool bReplaced = false;
        for (UpdateLine& update : m_updates) {
            if (update.strCode.CompareNoCase(line.strCode) == 0) {
                // A later file's update replaces an earlier one with the same code; files are
                // merged in base-name order.
                update = line;
                bReplaced = true;
                break;
            }
        }
        if (!bReplaced)
            m_updates.push_back(line);
    }
}

BOOL CArticleUpdateFiles::LookupUpdate(const CString& strCode, UpdateLine& update) const
{
    for (const UpdateLine& line : m_updates) {
        if (line.strCode.CompareNoCase(strCode) == 0) {
            update = line;
            return TRUE;
        }
    }
    return FALSE;
}

std::vector<CArticleUpdateFiles::UpdateLine> CArticleUpdateFiles::GetUpdatesOf(DWORD dwArticleNumber) const
{
    std::vector<UpdateLine> updates;
    // Codes are matched only within the same file: an article's update codes find update lines of
    // that file alone, and article codes that fail to parse are skipped.
    for (const File& file : m_files) {
        std::vector<CString> codes;
        for (const ArticleLine& article : file.articles) {
            DWORD dwNumber = 0;
            try {
                dwNumber = CRin(article.strCode, FALSE).GetNumber();
            } catch (CRinException* e) {
                e->Delete();
                continue;
            }
            if (dwNumber == dwArticleNumber)
                codes.insert(codes.end(), article.updateCodes.begin(), article.updateCodes.end());
        }
        if (codes.empty())
            continue;
        for (const UpdateLine& update : file.updates) {
            for (const CString& strCode : codes) {
                if (strCode.CompareNoCase(update.strCode) == 0) {
                    updates.push_back(update);
                    // Each update line is added at most once per file, but the same code can come
                    // back from several files.
                    break;
                }
            }
        }
    }
    return updates;
}
