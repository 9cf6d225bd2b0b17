// CArticleMainWin, continued: the recent articles and the update article. The five recent disc
// articles live in the profile section "ARTICLES"; the update article is the month's article
// named after the local date.
#include "article/ArticleMainWin.h"

#include "article/ArticleDocument.h"
#include "article/ArticlePageWin.h"
#include "base/AppHost.h"
#include "base/DataFolders.h"
#include "base/OnlineReference.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "base/Rin.h"
#include "base/VLMessages.h"

#include <string>

namespace {

const char kRecentSection[] = "ARTICLES";
const int kRecentMax = 5;

// One article as the reader sees it in the menu: the same number, or the same title (an update
// of an article and the article itself carry different numbers under one title).
BOOL IsSameRecentArticle(CReference& entry, CReference& shown)
{
    if (entry.GetNumber() == shown.GetNumber())
        return TRUE;
    return !shown.GetTitle().IsEmpty() && entry.GetTitle() == shown.GetTitle();
}

// Takes out every entry that stands for the same article as `shown`.
void RemoveSameArticle(CReferenceList& list, CReference& shown)
{
    for (int i = list.GetCount() - 1; i >= 0; --i)
        if (IsSameRecentArticle(*list.GetAtIndex(i), shown))
            list.DeleteAtIndex(i);
}

}  // namespace

BOOL CArticleMainWin::LoadRecentArticles()
{
    if (m_pRecent == NULL)
        m_pRecent = new CReferenceList;
    m_strRecentWritten.Empty();
    for (int n = kRecentMax; n >= 1; --n) {
        CString strKey;
        strKey.Format("%d", n);
        CString strValue = GetAppProfileString(kRecentSection, strKey, NULL);
        m_strRecentWritten = strKey + "=" + strValue + "\n" + m_strRecentWritten;
        const int nSpace = strValue.Find(' ');
        if (strValue.IsEmpty() || nSpace < 0)
            continue;
        const LONG nRin = atol(strValue.Left(nSpace));
        if (nRin == 0)
            continue;
        auto* pReference = new CReference(nRin, "");
        if (pReference->GetNumber() == 0)
            pReference->SetNumber(nRin);  // not placed (no content index): it keeps its number
        pReference->SetTitle(strValue.Mid(nSpace + 1).Left(127));
        // A newer key for the same article replaces the older one.
        RemoveSameArticle(*m_pRecent, *pReference);
        m_pRecent->Append(pReference);
    }
    return 1;
}

BOOL CArticleMainWin::SaveRecentArticles()
{
    if (m_pDocument == NULL || !m_pDocument->IsLoaded() || m_pDocument->GetReference() == NULL || m_pRecent == NULL)
        return 0;
    CReference* pShown = m_pDocument->GetReference();
    RemoveSameArticle(*m_pRecent, *pShown);
    if (m_pRecent->GetCount() > kRecentMax - 1)
        m_pRecent->DeleteAtIndex(0);
    if (CReference* pClone = pShown->Clone())
        m_pRecent->Append(pClone);

    // The keys as they are to be: "1=RIN title" for the newest disc article, "5=" when fewer.
    CString strKeys;
    int n = 1;
    for (int i = m_pRecent->GetCount() - 1; i >= 0 && n <= kRecentMax; --i) {
        CReference* pEntry = m_pRecent->GetAtIndex(i);
        if (pEntry->GetNumber() >= ARTICLE_ONLINE_RIN)
            continue;
        CString strKey;
        strKey.Format("%d=%d %s\n", n++, static_cast<int>(pEntry->GetNumber()), static_cast<LPCSTR>(pEntry->GetTitle()));
        strKeys += strKey;
    }
    for (; n <= kRecentMax; ++n) {
        CString strKey;
        strKey.Format("%d=\n", n);
        strKeys += strKey;
    }
    // Opening an article rewrites the whole profile file: only when the list has changed, and
    // then in one write of the section rather than one per key.
    if (strKeys == m_strRecentWritten)
        return 1;
    std::string section(static_cast<LPCSTR>(strKeys));
    std::replace(section.begin(), section.end(), '\n', '\0');
    // (A profile that cannot be written is told at the end of the run, not at each article.)
    if (WriteAppProfileSection(kRecentSection, section.c_str()))
        m_strRecentWritten = strKeys;
    return 1;
}

void CArticleMainWin::OpenRecentArticle(int nPosition)
{
    if (m_pRecent == NULL || m_pRecent->GetCount() == 0)
        return;
    CReference* pEntry = m_pRecent->GetAtIndex(m_pRecent->GetCount() - nPosition - 1);
    if (pEntry == NULL)
        return;
    if (CReference* pClone = pEntry->Clone())
        PostOwned(GetTopLevelParent(), VLM_OPEN_WINDOW, IDW_ARTICLE, pClone);
}

LRESULT CArticleMainWin::OnOpenRecent(WPARAM, LPARAM lParam)
{
    OpenRecentArticle(static_cast<int>(lParam));
    return 0;
}

CString CArticleMainWin::UpdateArticleName(const SYSTEMTIME& date)
{
    CString strName;
    strName.Format("yb%01d%02d9%02d", date.wYear / 1000, date.wYear % 100, date.wMonth);
    return strName;
}

void CArticleMainWin::CheckUpdateArticle()
{
    delete m_pDocument;
    m_pDocument = new CArticleDocument;
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL)
        m_pPage->ShowDocument(NULL);
    m_pHandedReference = NULL;

    SYSTEMTIME now;
    GetLocalTime(&now);
    const CString strName = UpdateArticleName(now);
    DWORD nRin = 0;
    try {
        nRin = CRin(strName, FALSE).GetNumber();
    } catch (CException* e) {
        e->Delete();
        return;
    }
    const CString strFolder = GetDownloadDir();
    CString strFile = strName + ".rcv";
    WIN32_FIND_DATA found;
    HANDLE hFind = FindFirstFile(strFolder + strName + ".*", &found);
    const BOOL bFound = hFind != INVALID_HANDLE_VALUE;
    if (bFound) {
        strFile = found.cFileName;
        FindClose(hFind);
    }
    auto* pReference = new COnlineReference(CRin(nRin), strFile);
    pReference->SetKind(REFKIND_ARTICLE);
    m_pHandedReference = pReference;
    // Without this month's file (and nothing that could fetch it) the view starts with no article.
    if (!bFound && !GetAppHost().OpenOnlineResource(pReference, 1)) {
        m_pHandedReference = NULL;
        delete pReference;
        return;
    }
    OpenDocument(pReference);
}
