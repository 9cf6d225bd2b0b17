// CArticleMainWin, continued: showing articles. A reference from the frame (shown, found by a
// search, noted, or a history step) opens a new document, which fills the page and the panes
// and goes to the frame's history; the reader's fatal errors while a record is read come back
// as an exception, so the view recovers. Tables, the contributors and the start page open from
// here too.
#include "article/ArticleMainWin.h"

#include "article/ArticleDocument.h"
#include "article/ArticleOutlineTabWin.h"
#include "article/ArticlePageWin.h"
#include "article/ArticleRecord.h"
#include "article/ArticleStateObj.h"
#include "article/MediaFilmStrip.h"
#include "article/RelatedArticlesTabWin.h"
#include "base/AppHost.h"
#include "base/HitList.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/VLMessages.h"

#include <memory>

namespace {

const int kTableSectionBase = 200;

// The reader's fatal errors end the program; while the view opens an article they come back as
// an exception, so that the view can recover. The handler in place before is put back.
struct ArticleUnreadable {
    int nCode;
};
void ThrowUnreadable(int nCode)
{
    throw ArticleUnreadable{nCode};
}
class CRecoverableRead {
public:
    CRecoverableRead() : m_pfnOld(SetArticleExitHandler(ThrowUnreadable)) {}
    ~CRecoverableRead() { SetArticleExitHandler(m_pfnOld); }
    CRecoverableRead(const CRecoverableRead&) = delete;
    CRecoverableRead& operator=(const CRecoverableRead&) = delete;

private:
    ARTICLE_EXIT_HANDLER m_pfnOld;
};

}  // namespace

BOOL CArticleMainWin::IsFirstHitInTable(CReference* pReference) const
{
    CHitList* pHits = pReference != NULL ? DYNAMIC_DOWNCAST(CHitList, pReference->GetData()) : NULL;
    if (pHits == NULL || pHits->GetCount() == 0)
        return FALSE;
    return pHits->GetFirst()->GetSection() >= kTableSectionBase;
}

void CArticleMainWin::ClosePagePopups()
{
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL)
        m_pPage->ClosePopup();
}

LRESULT CArticleMainWin::OnOpenArticle(WPARAM wParam, LPARAM lParam)
{
    auto pReference = TakePosted<CReference>(lParam);
    if (pReference == nullptr)
        return 0;
    ShowArticle(static_cast<int>(wParam), pReference.release());
    return 0;
}

LRESULT CArticleMainWin::OnOpenFound(WPARAM, LPARAM lParam)
{
    if (auto pReference = TakePosted<CReference>(lParam))
        ShowFoundArticle(pReference.release());
    return 1;
}

LRESULT CArticleMainWin::OnOpenNoted(WPARAM, LPARAM lParam)
{
    if (auto pReference = TakePosted<CReference>(lParam))
        ShowArticle(2, pReference.release());
    return 1;
}

LRESULT CArticleMainWin::OnDataLocation(WPARAM, LPARAM lParam)
{
    return DataLocationOfCarriedObject(lParam);
}

void CArticleMainWin::ShowArticle(int nMode, CReference* pReference)
{
    if (pReference == NULL)
        return;
    ClosePagePopups();
    m_bShownByRequest = FALSE;
    if (m_bOpening) {
        delete pReference;
        return;
    }
    if (nMode == 1) {
        m_bShownByRequest = TRUE;
        if (m_pDocument == NULL || m_pDocument->GetReference() == NULL) {
            delete pReference;
            return;
        }
        m_pDocument->SetReference(pReference);
        if (m_pPage != NULL) {
            m_pPage->RestartLayout(TRUE);
            m_pPage->Invalidate();
        }
        return;
    }
    if (nMode != 2 && m_pDocument != NULL && m_pDocument->IsLoaded() && m_pDocument->GetReference() != NULL &&
        m_pDocument->GetReference()->GetNumber() == pReference->GetNumber() && !IsFirstHitInTable(pReference)) {
        delete pReference;
        BringViewUp();
        RefreshPanes(TRUE);
        return;
    }
    LoadArticle(pReference, FALSE, FALSE, TRUE);
}

void CArticleMainWin::ShowFoundArticle(CReference* pReference)
{
    if (pReference == NULL)
        return;
    if (m_bOpening || !(pReference->GetKind() & (REFKIND_ARTICLE | REFKIND_ARTICLE2))) {
        delete pReference;
        return;
    }
    ClosePagePopups();
    m_bShownByRequest = FALSE;
    LoadArticle(pReference, TRUE, FALSE, FALSE);
}

void CArticleMainWin::ShowHistoryArticle(CReference* pReference)
{
    if (pReference == NULL)
        return;
    if (m_bOpening) {
        delete pReference;
        return;
    }
    ClosePagePopups();
    m_bShownByRequest = FALSE;
    LoadArticle(pReference, FALSE, TRUE, FALSE);
}

BOOL CArticleMainWin::OpenDocument(CReference* pReference)
{
    delete m_pDocument;
    m_pDocument = new CArticleDocument;
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL)
        m_pPage->ShowDocument(NULL);
    CWaitCursor wait;
    CRecoverableRead recover;
    m_bOpening = TRUE;
    BOOL bOpened = FALSE;
    try {
        bOpened = m_pDocument->Open(pReference);
    } catch (const ArticleUnreadable&) {
        bOpened = FALSE;
    } catch (CException* e) {
        e->Delete();
        bOpened = FALSE;
    }
    m_bOpening = FALSE;
    return bOpened;
}

BOOL CArticleMainWin::LoadArticle(CReference* pReference, BOOL bFound, BOOL bHistory, BOOL bResolveFolder)
{
    // An online article not yet downloaded is fetched first.
    if ((pReference->GetKind() & REFKIND_ARTICLE) && !pReference->IsFileAvailable() &&
        !GetAppHost().OpenOnlineResource(pReference, 1)) {
        delete pReference;
        return FALSE;
    }
    if (bResolveFolder) {
        CString strFolder;
        BOOL bResolved = FALSE;
        {
            CWaitCursor wait;
            try {
                bResolved = pReference->GetDataFolder(strFolder, TRUE);
            } catch (CException* e) {
                e->Delete();
            }
        }
        if (!bResolved || pReference->GetFilePath().GetLength() < 6) {
            delete pReference;
            return FALSE;
        }
    }
    if (m_pPage != NULL)
        m_pPage->EnableWindow(FALSE);
    GetAppHost().CollapseToolkit();

    std::unique_ptr<CReference> pPrevious;
    if (m_pDocument != NULL && m_pDocument->IsLoaded() && m_pDocument->GetReference() != NULL)
        pPrevious.reset(m_pDocument->GetReference()->Clone());

    if (!OpenDocument(pReference)) {
        // The previous article goes back. With none shown before there is nothing to restore
        // (trying another article would only repeat the reader's message).
        if (pPrevious == nullptr || !OpenDocument(pPrevious.release())) {
            delete m_pDocument;
            m_pDocument = new CArticleDocument;
        }
        if (m_pPage != NULL) {
            m_pPage->EnableWindow(TRUE);
            m_pPage->ShowDocument(m_pDocument->IsLoaded() ? m_pDocument : NULL);
        }
        FillPanes();
        Invalidate();
        return FALSE;
    }
    pPrevious.reset();

    if (m_pPage != NULL) {
        m_pPage->ShowDocument(m_pDocument);
        if (m_pPage->IsHighlighterOn())
            m_pPage->ToggleHighlighter();
    }
    EnableArticleTools();
    if (m_pPage != NULL)
        m_pPage->EnableWindow(TRUE);
    FillPanes();
    // The view's ground is the picture of the article's category: all of it goes, the strips
    // beside an open search pane too.
    Invalidate();
    if (!bFound && !bHistory && m_nOpenPane != ARTICLE_PANE_NONE && m_nOpenPane != ARTICLE_PANE_OUTLINE)
        ToggleOutline();
    else if (m_nOpenPane == ARTICLE_PANE_NONE && m_pPage != NULL && IsWindowVisible())
        m_pPage->SetFocus();

    if (bFound)
        PostToTop(VLM_SHOW_SEARCH_PANE, 0, 0);

    CReference* pShown = m_pDocument->GetReference();
    const WORD wFirstHit = m_pDocument->GetFirstHitSection();
    if (wFirstHit < kTableSectionBase) {
        if (!bHistory)
            PostToParent(VLM_PUSH_STATE, 0, new CArticleStateObj(pShown->Clone()));
        BringViewUp();
        if (SaveRecentArticles())
            PostRecentTitles();
    } else {
        // A step through the history brings the table back with the history's own entry: a
        // new one would stand twice on the back list and clear the forward list.
        ShowTableOfArticle(bHistory ? 1 : 0, wFirstHit - kTableSectionBase);
    }
    RefreshPanes(TRUE);
    // An article opened at one of its updates shows that update beside it.
    if (!bFound && !bHistory && pShown != NULL && ShowRequestedUpdate(pShown->GetUpdateNumber()))
        RefreshPanes(TRUE);
    return TRUE;
}

void CArticleMainWin::FillPanes()
{
    if (m_pFilmStrip != NULL && m_pFilmStrip->GetSafeHwnd() != NULL) {
        m_pFilmStrip->StopRolling();
        m_pFilmStrip->ShowWindow(SW_HIDE);
        m_pFilmStrip->LoadMedia(m_pDocument != NULL && m_pDocument->IsLoaded() ? m_pDocument : NULL);
    }
    if (m_pOutline != NULL && m_pOutline->GetSafeHwnd() != NULL) {
        m_pOutline->LoadOutline(m_pDocument);
        m_pOutline->Invalidate();
    }
    if (m_pRelated != NULL && m_pRelated->GetSafeHwnd() != NULL) {
        m_pRelated->LoadRelated(m_pDocument);
        m_pRelated->Invalidate();
    }
    RefreshOnlineExtras();
    EnablePaneButtons();
}

LRESULT CArticleMainWin::OnHistoryStep(WPARAM, LPARAM lParam)
{
    auto pState = TakePosted<CArticleStateObj>(lParam);
    if (pState == nullptr || m_bOpening || pState->GetReference() == NULL)
        return 1;
    CReference* pClone = pState->GetReference()->Clone();
    if (pClone == NULL)
        return 1;
    if (m_pDocument != NULL && m_pDocument->IsLoaded() && m_pDocument->GetReference() != NULL &&
        m_pDocument->GetReference()->GetNumber() == pClone->GetNumber() && !IsFirstHitInTable(pClone)) {
        delete pClone;
        // The article shown is the history's current entry again (Back from another view).
        PostToParent(VLM_PUSH_STATE, VLM_RESTORE_STATE, pState.release());
        BringViewUp();
        RefreshPanes(TRUE);
        return 1;
    }
    if (SaveRecentArticles())
        PostRecentTitles();
    PostToParent(VLM_PUSH_STATE, VLM_RESTORE_STATE, pState.release());
    ShowHistoryArticle(pClone);
    return 1;
}

void CArticleMainWin::ShowTableOfArticle(int nOpenFlag, int nTable)
{
    if (m_pDocument == NULL || !m_pDocument->IsLoaded() || m_pDocument->GetTableCount() == 0 || nTable < 0 ||
        nTable >= m_pDocument->GetTableCount())
        return;
    m_pDocument->GetTableEntry(nTable);
    CReference* pReference = m_pDocument->GetReference();
    if (nOpenFlag == 0 && pReference != NULL) {
        auto* pHits = new CHitList;
        pHits->AddHit(CHitPosition(kTableSectionBase + nTable, 0, 0));
        pReference->SetData(pHits);
        m_pDocument->SetReference(pReference);
        LPCSTR lpszTitle = m_pDocument->GetTableTitle(nTable);
        pReference->SetTitle(lpszTitle != NULL ? CString(lpszTitle).Left(63) : CString("Table"));
        PostToParent(VLM_PUSH_STATE, 0, new CArticleStateObj(pReference->Clone()));
        if (SaveRecentArticles())
            PostRecentTitles();
    }
    PostToTop(VLM_OPEN_WINDOW, IDW_TABLE, reinterpret_cast<LPARAM>(m_pDocument));
}

void CArticleMainWin::ShowContributors(int n)
{
    if (n < 1 || n > 4)
        return;
    ShowArticle(0, new CReference(900000 + n, ""));
}

LRESULT CArticleMainWin::OnStartPage(WPARAM, LPARAM lParam)
{
    ShowMainWindow(lParam == 1 ? 1 : 0, lParam);
    return 0;
}

LRESULT CArticleMainWin::OnContributors(WPARAM, LPARAM lParam)
{
    ShowContributors(static_cast<int>(lParam));
    return 0;
}
