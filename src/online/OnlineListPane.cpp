#include "online/OnlineListPane.h"

#include "base/AppDatabase.h"
#include "base/AppServices.h"
#include "base/FlagSet.h"
#include "base/OnlineReference.h"
#include "base/PostedObject.h"
#include "base/Rin.h"
#include "base/VLMessages.h"
#include "base/XRecordset.h"

#include <algorithm>
#include <memory>
#include <new>

IMPLEMENT_DYNAMIC(COnlineListPane, CPlusChildWnd)

BEGIN_MESSAGE_MAP(COnlineListPane, CPlusChildWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_CBN_SELENDOK(COnlineListPane::choicesId, OnChoiceMade)
    ON_LBN_DBLCLK(COnlineListPane::articlesId, OnArticleDoubleClick)
END_MESSAGE_MAP()

COnlineListPane::COnlineListPane() = default;

COnlineListPane::~COnlineListPane() = default;

int COnlineListPane::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPlusChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_strFirstCaption = lpCreateStruct->lpszName != NULL ? lpCreateStruct->lpszName : "";
    if (!m_choices.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT,
                          CRect(9, 9, 289, 206), this, choicesId))
        return -1;
    CRect choices;
    m_choices.GetWindowRect(&choices);
    ScreenToClient(&choices);
    // The scroll bar shows only while the rows do not fit.
    if (!m_articles.Create(WS_CHILD | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_HASSTRINGS |
                               LBS_OWNERDRAWVARIABLE | LBS_SORT | LBS_NOTIFY,
                           CRect(9, choices.bottom + 8, 400, 300), this, articlesId))
        return -1;
    // The choices load when the page hands its load message on (after the page was made and
    // after each update).
    return 0;
}

void COnlineListPane::OnSize(UINT nType, int cx, int cy)
{
    CPlusChildWnd::OnSize(nType, cx, cy);
    if (m_articles.GetSafeHwnd() != NULL)
        m_articles.SetWindowPos(NULL, 0, 0, cx - 16, cy - 44, SWP_NOMOVE | SWP_NOZORDER);
}

void COnlineListPane::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CPlusChildWnd::OnWindowPosChanging(lpwndpos);
    // Before the first choice only the choice box shows; the size asked for waits for it.
    if (m_bFirstTime && (lpwndpos->flags & SWP_NOSIZE) == 0) {
        m_fullSize = CSize(lpwndpos->cx, lpwndpos->cy);
        if (lpwndpos->cy > collapsedHeight)
            lpwndpos->cy = collapsedHeight;
    }
}

BOOL COnlineListPane::PreTranslateMessage(MSG* pMsg)
{
    // Tab between the choice box and the list, Enter as the OK command.
    if (::IsDialogMessage(GetSafeHwnd(), pMsg))
        return TRUE;
    return CPlusChildWnd::PreTranslateMessage(pMsg);
}

BOOL COnlineListPane::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Enter (the OK command, which names the choice box as its button: its id is IDOK's) opens
    // the selected article while the list has the focus; no notification of the choice box has
    // this code.
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
        if (CWnd::GetFocus() == &m_articles && m_articles.GetCurSel() >= 0)
            OpenSelected();
        return TRUE;
    }
    return CPlusChildWnd::OnCommand(wParam, lParam);
}

LRESULT COnlineListPane::OnLoadChoices(WPARAM, LPARAM)
{
    LoadChoices();
    return 0;
}

void COnlineListPane::LoadChoices()
{
    // The pane and its page show before the database work.
    UpdateWindow();
    if (CWnd* pPage = GetParent())
        pPage->UpdateWindow();
    m_choices.ResetContent();
    m_choices.EnableWindow(TRUE);
    // New choices (an update may have changed the rows too): whichever entry is chosen next
    // loads its rows again, and the pane waits for it as on its first load.
    m_nLastChosen = -1;
    m_articles.ResetContent();
    Collapse();
    try {
        AddChoices();
    } catch (CException* e) {
        e->Delete();
    }
    // The second entry comes preselected, quietly: the pane stays collapsed, its list hidden,
    // until the reader chooses (that entry too).
    if (GetParent() != NULL)
        m_choices.SetCurSel(1);
    m_choices.SetFocus();
}

void COnlineListPane::Collapse()
{
    if (m_bFirstTime || GetSafeHwnd() == NULL)
        return;
    m_articles.ShowWindow(SW_HIDE);
    SetWindowText(m_strFirstCaption);
    // The full size is kept for the next choice; the pane shrinks to its choice box.
    CRect rect;
    GetWindowRect(&rect);
    SetWindowPos(NULL, 0, 0, rect.Width(), std::min(static_cast<int>(rect.Height()), static_cast<int>(collapsedHeight)),
                 SWP_NOMOVE | SWP_NOZORDER);
    m_bFirstTime = TRUE;
    m_fullSize = rect.Size();
    RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
    if (CWnd* pPage = GetParent())
        pPage->Invalidate();
}

void COnlineListPane::OnChoiceMade()
{
    FillArticles();
}

void COnlineListPane::FillArticles()
{
    const int nIndex = m_choices.GetCurSel();
    if (nIndex == CB_ERR || nIndex == m_nLastChosen)
        return;
    CWaitCursor wait;
    m_nLastChosen = nIndex;
    m_articles.ResetContent();
    if (m_bFirstTime) {
        m_bFirstTime = FALSE;
        // The size the page asked for while the pane was collapsed (none asked: as it is).
        SetWindowPos(NULL, 0, 0, m_fullSize.cx, m_fullSize.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW | (m_fullSize.cx > 0 ? 0 : SWP_NOSIZE));
        SetWindowText(GetSecondCaption());
        // The caption is drawn in the frame.
        RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
        m_articles.ShowWindow(SW_SHOW);
    }
    CString strChoice;
    m_choices.GetLBText(nIndex, strChoice);
    if (GetAppDatabase() == NULL)
        return;
    try {
        CFlagSet flags(GetAppDatabase());
        flags.m_strFilter = GetFilter(nIndex, strChoice);
        flags.OpenRecordsetChecked();
        try {
            for (; !flags.IsEOF(); flags.MoveNext()) {
                const CRin rin(flags.m_RIT, TRUE);
                CString strTitle, strDescription;
                if (GetRowTexts(flags, strTitle, strDescription))
                    m_articles.AddItem(static_cast<int>(rin.GetNumber()), strTitle, strDescription);
            }
        } catch (CRinException* e) {
            e->Delete();
            CString strMessage;
            strMessage.Format(GetBadCodeFormat(), static_cast<LPCSTR>(flags.m_RIT));
            AfxMessageBox(strMessage);
        }
        flags.Close();
    } catch (CException* e) {
        e->Delete();
    }
}

void COnlineListPane::OnArticleDoubleClick()
{
    OpenSelected();
}

void COnlineListPane::OpenSelected()
{
    CWaitCursor wait;
    const int nSelected = m_articles.GetCurSel();
    if (nSelected < 0)
        return;
    try {
        const CRin rin(static_cast<DWORD>(m_articles.GetItemData(nSelected)));
        if (!rin.IsArticleText()) {
            AfxMessageBox("The selected item has an unexpected type.  Your selection cannot be displayed.");
            return;
        }
        const CString strRit = rin.FormatRit();
        if (GetAppDatabase() == NULL)
            return;
        CFlagSet flags(GetAppDatabase());
        flags.m_strFilter = "RIT=" + JetTextLiteral(strRit);
        flags.OpenRecordsetChecked();
        if (flags.IsEOF()) {
            flags.Close();
            AfxMessageBox("The selected article could no longer be found.");
            return;
        }
        auto pReference = std::make_unique<COnlineReference>(rin, strRit + ".rcv");
        pReference->SetKind(REFKIND_ARTICLE);
        pReference->SetTitle(flags.m_Title);
        pReference->SetCategory(flags.GetCategoryBit());
        flags.Close();
        PostOwned(GetAppMainWnd(), VLM_OPEN_WINDOW, IDW_ARTICLE, std::move(pReference));
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Insufficient memory to complete operation.");
    }
}
