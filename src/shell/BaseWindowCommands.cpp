// CBaseWindow, continued: the File, Edit, Find and Options commands that go to the views,
// each beside its command state.
#include "shell/BaseWindow.h"

#include "article/ArticleDocument.h"
#include "base/AppHost.h"
#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/HitList.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/VLMessages.h"
#include "search/KWReference.h"
#include "search/SearchEngine.h"
#include "shell/CreditsWin.h"
#include "widgets/FindWin.h"

#include <memory>

namespace {

// What the frame's command states ask of the article view: whether its page holds the focus,
// whether the article shown has highlights, whether there is something to find again. A view
// without the answer has none of these.
template <class View>
BOOL ArticlePageFocused(View& view)
{
    // The test is made at compile time against the view's class, so the call is only compiled when
    // the class has that member; the other two helpers work the same way.
    if constexpr (requires { view.IsPageFocused(); })
        return view.IsPageFocused();
    else
        return FALSE;
}

template <class View>
BOOL ArticleHasHighlights(View& view)
{
    if constexpr (requires { view.HasHighlights(); })
        return view.HasHighlights();
    else
        return FALSE;
}

template <class View>
BOOL ArticleCanFindAgain(View& view)
{
    if constexpr (requires { view.CanFindAgain(); })
        return view.CanFindAgain();
    else
        return FALSE;
}

}  // namespace

// ---- menu commands that go to the views ----

void CBaseWindow::OnFileSaveAs()
{
    // Save As goes only to the article view; with any other view on screen the command does
    // nothing, and its state below disables it.
    if (m_pCurrentView != NULL && m_pCurrentView->GetDlgCtrlID() == IDW_ARTICLE)
        m_pCurrentView->SendMessage(VLM_SAVE_AS, 0, 0);
}

void CBaseWindow::OnUpdateFileSaveAs(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pCurrentView != NULL && m_pCurrentView->GetDlgCtrlID() == IDW_ARTICLE);
}

// Printing is the current view's own; whether the command is enabled comes from that view's
// CanPrint.
void CBaseWindow::OnFilePrint()
{
    if (m_pCurrentView != NULL)
        m_pCurrentView->OnFilePrint();
}

void CBaseWindow::OnFilePrintSetup()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->OnFilePrintSetup();
}

void CBaseWindow::OnUpdateFilePrint(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pCurrentView != NULL && m_pCurrentView->CanPrint());
}

void CBaseWindow::OnFileExit()
{
    // The frame is painted over and hidden before it is destroyed; destroying the application's
    // main frame also ends the class library's message loop.
    PaintOverAndHide();
    DestroyWindow();
}

void CBaseWindow::OnClearAllHighlights()
{
    // Without a created article view there is nothing to clear, and the reader is not asked.
    if (m_pArticleView == NULL || m_pArticleView->GetSafeHwnd() == NULL)
        return;
    // Every highlight of every article goes, and the reader's work with it: asked first.
    if (AfxMessageBox("Remove the highlights from every article?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_pArticleView->SendMessage(VLM_CLEAR_ALL_HIGHLIGHTS, 0, 0);
}

void CBaseWindow::OnMonthlySpotlight()
{
    // Opens the article view at its start page with value 1; About below uses 0.
    OpenView(IDW_ARTICLE, 1);
}

void CBaseWindow::OnFontSize(UINT nID)
{
    // The size is the offset of the command from ID_FONT_SMALL, e.g. ID_FONT_SMALL gives 0 and the
    // next id 1; the loop checks only the chosen item, so the ids from ID_FONT_SMALL to
    // ID_FONT_LARGE must be consecutive.
    int nSize = static_cast<int>(nID - ID_FONT_SMALL);
    if (CMenu* pMenu = GetMenu())
        for (UINT nItem = ID_FONT_SMALL; nItem <= ID_FONT_LARGE; ++nItem)
            pMenu->CheckMenuItem(nItem, MF_BYCOMMAND | (nItem == nID ? MF_CHECKED : MF_UNCHECKED));
    WriteAppProfileInt("Screen", "Font Size", nSize);
    // Only the view on screen is told now; the profile keeps the size for later runs.
    if (m_pCurrentView != NULL)
        m_pCurrentView->SendMessage(VLM_FONT_SIZE, 0, nSize);
}

void CBaseWindow::OnRecentArticle(UINT nID)
{
    // The article's index in the recent list is its command's offset from ID_RECENT_FIRST, e.g.
    // ID_RECENT_FIRST + 2 gives 2.
    if (m_pArticleView != NULL && m_pArticleView->GetSafeHwnd() != NULL)
        m_pArticleView->SendMessage(VLM_OPEN_RECENT, 0, static_cast<LPARAM>(nID - ID_RECENT_FIRST));
}

void CBaseWindow::OnContributors(UINT nID)
{
    CWnd* pView = FindOrCreateView(IDW_ARTICLE);
    if (pView == NULL || !PrepareViewData(IDW_ARTICLE, 0))
        return;
    // Contributors are numbered from 1: ID_CONTRIBUTORS_FIRST sends 1.
    pView->SendMessage(VLM_CONTRIBUTORS, IDW_ARTICLE, static_cast<LPARAM>(nID - ID_CONTRIBUTORS_FIRST + 1));
}

void CBaseWindow::OnOptions()
{
    // The current view's data location is read before the dialog can change the disc settings, so
    // its disc can be asked for again afterwards; with no view the default location is used.
    LRESULT location = m_pCurrentView != NULL ? m_pCurrentView->SendMessage(VLM_DATA_LOCATION, 0, 0)
                                              : VL_DEFAULT_DATA_LOCATION;
    // Options only run when the info data of disc 1 can be reached.
    if (!ResolveDataLocation(DDT_INFO_DAT, 1))
        return;
    // Every setting the dialog's disc choice writes, as it was: a choice that finds no disc is
    // undone whole, so that the search goes back to the place that worked.
    struct Setting {
        LPCSTR lpszSection;
        LPCSTR lpszKey;
        CString strValue;
        BOOL bPresent;
    } settings[] = {{VL_PRODUCT_SECTION, "CD1", "", FALSE},
                    {VL_PRODUCT_SECTION, "CD2", "", FALSE},
                    {"File Locations", "CD1", "", FALSE},
                    {"Files", "DataDir", "", FALSE}};
    for (Setting& setting : settings) {
        // The value "\x01" marks a missing key, so that a key that was absent can be told apart
        // from one holding an empty string.
        setting.strValue = GetAppProfileString(setting.lpszSection, setting.lpszKey, "\x01");
        setting.bPresent = setting.strValue != "\x01";
    }
    int nResult = GetAppHost().RunPreferencesDialog();
    // Only an OK whose new settings leave the first disc unfound is undone; absent keys are
    // written back as NULL, then the disc is looked for again.
    if (nResult == IDOK && !LocateFirstDisc()) {
        for (const Setting& setting : settings)
            WriteAppProfileString(setting.lpszSection, setting.lpszKey,
                                  setting.bPresent ? static_cast<LPCSTR>(setting.strValue) : NULL);
        LocateFirstDisc();
    }
    // A view whose data lies on another disc than 1 gets that disc asked for again.
    if (LOWORD(location) != 1)
        ResolveDataLocation(HIWORD(location), LOWORD(location));
}

void CBaseWindow::OnAbout()
{
    // The result of OpenView is not checked; the About window runs either way, with the wait
    // cursor held until the dialog returns.
    OpenView(IDW_ARTICLE, 0);
    CWaitCursor wait;
    CCreditsWin about;
    about.RunTabDialog();
}

void CBaseWindow::OnUpdateOptions(CCmdUI* pCmdUI)
{
    // Options are disabled when the product section's LOCKED value is "y", in either case.
    pCmdUI->Enable(GetAppProfileString(VL_PRODUCT_SECTION, "LOCKED", "").CompareNoCase("y") != 0);
}

// ---- edit commands ----

BOOL CBaseWindow::DictionaryPaneHasFocus() const
{
    // A pane not created or not visible counts as not focused, even when the focus was left in it.
    if (m_pDictionaryPane == NULL || m_pDictionaryPane->GetSafeHwnd() == NULL || !m_pDictionaryPane->IsWindowVisible())
        return FALSE;
    HWND hFocus = ::GetFocus();
    // The focus may be the pane itself or any window inside it, such as its text box.
    return hFocus != NULL && (hFocus == m_pDictionaryPane->GetSafeHwnd() || ::IsChild(m_pDictionaryPane->GetSafeHwnd(), hFocus));
}

BOOL CBaseWindow::IsArticleCurrent() const
{
    return m_pCurrentView != NULL && m_pCurrentView->GetDlgCtrlID() == IDW_ARTICLE;
}

BOOL CBaseWindow::CanFindInArticle() const
{
    return IsArticleCurrent() && m_pArticleView != NULL && m_pArticleView->GetDiscArticleRin() != 0;
}

void CBaseWindow::OnEditCopy()
{
    if (DictionaryPaneHasFocus())
        m_pDictionaryPane->CopyToClipboard();
    else if (m_pCurrentView != NULL)
        m_pCurrentView->OnEditCopy();
}

void CBaseWindow::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    if (DictionaryPaneHasFocus())
        m_pDictionaryPane->UpdateCopyCommand(pCmdUI);
    else if (m_pCurrentView != NULL)
        m_pCurrentView->OnUpdateEditCopy(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

void CBaseWindow::OnEditSelectAll()
{
    // The article view selects through a message, not through its OnEditSelectAll.
    if (IsArticleCurrent())
        m_pCurrentView->SendMessage(VLM_SELECT_ALL, 0, 0);
    else if (m_pCurrentView != NULL)
        m_pCurrentView->OnEditSelectAll();
}

void CBaseWindow::OnUpdateEditSelectAll(CCmdUI* pCmdUI)
{
    // For the article view, Select all is enabled only while its page holds the focus.
    if (IsArticleCurrent() && m_pArticleView != NULL)
        pCmdUI->Enable(ArticlePageFocused(*m_pArticleView));
    else if (m_pCurrentView != NULL)
        m_pCurrentView->OnUpdateEditSelectAll(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

void CBaseWindow::OnFindInArticle()
{
    CString strDir;
    // Find does nothing when this data folder cannot be had.
    if (!GetDataDir(strDir, 1, 1, TRUE))
        return;
    // With no article shown (its number 0) there is nothing to search.
    if (m_pArticleView == NULL || m_pArticleView->GetSafeHwnd() == NULL || m_pArticleView->GetArticleRin() == 0)
        return;
    CFindWin find;
    find.SetArticle(m_pArticleView->GetArticleRin());
    CArticleDocument* pDocument = m_pArticleView->GetDocument();
    // The finder keeps the document pointer taken when the dialog opens; the index is used when it
    // covers the article.
    find.SetFinder([pDocument](const CString& strWord, LONG nArticle) -> CReference* {
        CSearchEngine* pEngine = GetAppSearchEngine();
        if (pEngine != NULL && pEngine->IndexesArticle(nArticle))
            return pEngine->FindInArticle(strWord, nArticle);
        // An article the index lacks (one downloaded since): its own text is searched.
        if (pDocument == NULL || !pDocument->IsLoaded() || pDocument->GetReference() == NULL)
            return NULL;
        // The hit list is owned here until a cloned reference takes it, so it is freed when the
        // clone fails.
        std::unique_ptr<CHitList> pHits(pDocument->FindText(strWord));
        if (!pHits)
            return NULL;
        CReference* pFound = pDocument->GetReference()->Clone();
        if (pFound != NULL)
            pFound->SetData(pHits.release());
        return pFound;
    });
    if (find.RunTabDialog() == IDCANCEL)
        return;
    // The dialog gives up its hit reference; PostOwned hands it on to the article view, which then
    // owns it.
    CReference* pHits = find.TakeHitReference();
    if (pHits != NULL)
        PostOwned(m_pArticleView, VLM_OPEN_WINDOW, 1, pHits);
}

void CBaseWindow::OnUpdateFindInArticle(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanFindInArticle());
}

void CBaseWindow::OnFindNext()
{
    if (IsArticleCurrent())
        m_pCurrentView->SendMessage(VLM_FIND_NEXT, 0, 0);
}

void CBaseWindow::OnUpdateFindNext(CCmdUI* pCmdUI)
{
    // CanFindInArticle is tested first, so the article view is only dereferenced once it is known
    // to be non-NULL.
    pCmdUI->Enable(CanFindInArticle() && ArticleCanFindAgain(*m_pArticleView));
}

void CBaseWindow::OnClearArticleHighlights()
{
    if (m_pArticleView != NULL && m_pArticleView->GetSafeHwnd() != NULL)
        m_pArticleView->SendMessage(VLM_CLEAR_HIGHLIGHTS, 0, 0);
}

void CBaseWindow::OnUpdateClearArticleHighlights(CCmdUI* pCmdUI)
{
    // The article view's window must exist before it is asked about highlights.
    pCmdUI->Enable(m_pArticleView != NULL && m_pArticleView->GetSafeHwnd() != NULL &&
                   ArticleHasHighlights(*m_pArticleView));
}
