/*
 * Runs the Dictionary panel: an entry box whose drop list holds every word looked up, a Go button,
 * two tab buttons, and a definitions pane and a word-list pane that share one CDictionaryDoc. A
 * look-up takes the word from the entry box, or from a word handed over by LookUpWord, asks the
 * application's search engine for its definitions-file offset, and has the document read and
 * position there. SwitchTab then shows one pane; m_nCurrentTab is 1 while the definitions pane
 * shows and 0 while the word list shows. Showing the panel reopens the document and the engine's
 * main index, and hiding it closes both.
 */
#include "search/DictionaryTabWin.h"

#include "base/ClipboardText.h"

#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/PaletteSelector.h"
#include "base/VLMessages.h"
#include "search/DictionaryDoc.h"
#include "search/DictionarySearchEngine.h"

#include <string.h>

BEGIN_MESSAGE_MAP(CDictionaryTabWin, CGenericTabWin)
    ON_WM_CREATE()
    ON_WM_KEYDOWN()
    ON_WM_CLOSE()
    ON_WM_SHOWWINDOW()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND(IDC_DICTIONARY_GO, OnGo)
    ON_COMMAND(IDC_DICTIONARY_TAB, OnSwitchTab)
    ON_MESSAGE(VLM_DICTIONARY_RESTART, OnRestart)
    ON_MESSAGE(VLM_PRINT_RESULTS, OnPrintPane)
END_MESSAGE_MAP()

CDictionaryTabWin::CDictionaryTabWin() = default;

// Closes the document before deleting it, so a document left open by a visible panel is not
// deleted with its file still open.
CDictionaryTabWin::~CDictionaryTabWin()
{
    if (m_pDoc != NULL) {
        if (m_pDoc->IsOpen())
            m_pDoc->Close();
        delete m_pDoc;
        m_pDoc = NULL;
    }
    DestroyWindow();
}

BOOL CDictionaryTabWin::Create(POINT pt, CWnd* pParentWnd)
{
    return CGenericTabWin::Create(NULL, "Dictionary", WS_BORDER, CRect(pt.x, pt.y, 220, 461), pParentWnd,
                                  IDW_DICTIONARYPANE);
}

int CDictionaryTabWin::Margin() const
{
    // A screen class above 0 takes the wider margin, 12 pixels against 4; every control's left
    // edge and width in OnCreate and OnSize derive from it.
    return GetAppScreenClass() > 0 ? 12 : 4;
}

int CDictionaryTabWin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CGenericTabWin::OnCreate(lpCreateStruct) == -1)
        return -1;
    const int m = Margin();
    CClientDC screen(NULL);
    // A negative height asks for an 8-point character height: at 96 dpi, -MulDiv(8, 96, 72) is
    // -11.
    const int nHeight = -MulDiv(8, screen.GetDeviceCaps(LOGPIXELSY), 72);
    auto makeFont = [&](CFont& font) {
        return font.CreateFont(nHeight, 0, 0, 0, 700, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    };
    auto makeButton = [&](CDibButton& button, LPCSTR lpszText, UINT nID, int x, int y, UINT nNormal, UINT nPressed,
                          BOOL bVisible) {
        // Each button starts at 10 by 10 and takes the size of its bitmaps once they load; a
        // failed create or load fails the whole panel.
        if (!button.Create(lpszText, WS_CHILD | BS_OWNERDRAW | (bVisible ? WS_VISIBLE : 0), CRect(x, y, x + 10, y + 10),
                           this, nID))
            return FALSE;
        if (!button.LoadStateBitmaps(nNormal, nPressed))
            return FALSE;
        button.SizeToBitmap();
        return TRUE;
    };
    // The && chain stops at the first control that fails, and OnCreate then refuses the window.
    // Both panes sit at the same place, so only one is shown at a time.
    const BOOL bMade =
        makeButton(m_btnGo, "Go", IDC_DICTIONARY_GO, 0, 45, 449, 448, TRUE) &&
        m_wndEntry.Create(WS_CHILD | WS_VISIBLE, CRect(m, 22, m + 100, 103), this, IDC_DICTIONARY_ENTRY) &&
        makeButton(m_btnWordList, "Word List", IDC_DICTIONARY_TAB, m, 45, 451, 450, TRUE) &&
        makeButton(m_btnDefinitions, "Definitions", IDC_DICTIONARY_TAB, m, 49, 447, 446, FALSE) &&
        makeFont(m_fontEntry) && makeFont(m_fontCaption) && m_wndDefinitions.Create(this, CPoint(m, 80)) &&
        m_wndWordList.Create(this, CPoint(m, 80));
    if (!bMade) {
        AfxMessageBox("The Dictionary Tab window could not be created.", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    m_wndEntry.GetEdit().SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontEntry.GetSafeHandle()), TRUE);
    m_wndEntry.GetList().SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontEntry.GetSafeHandle()), TRUE);
    m_wndDefinitions.ShowWindow(SW_SHOW);
    return 0;
}

CDictionaryDoc* CDictionaryTabWin::GetDocument(BOOL bMake)
{
    // The dictionary is read only with the engine the application makes at start-up.
    if (m_pDoc == NULL && bMake && AppServices().owned.pDictionaryEngine != NULL) {
        try {
            m_pDoc = new CDictionaryDoc;
        } catch (CException* e) {
            // An unresolved data folder: no document for now.
            e->Delete();
            m_pDoc = NULL;
        }
    }
    return m_pDoc;
}

void CDictionaryTabWin::LookUpWord(LPCSTR lpszWord)
{
    m_strHandedOver = lpszWord;
    OpenAndLookUp();
}

void CDictionaryTabWin::OpenAndLookUp()
{
    CString strFolder;
    // Without the data folder nothing is shown and the handed-over word stays in m_strHandedOver
    // for the next look-up.
    if (!GetDataDir(strFolder, DDT_INFO_DAT13, 1, TRUE))
        return;
    CWnd* pMain = GetAppMainWnd();
    if (pMain != NULL)
        pMain->SendMessage(WM_COMMAND, ID_SHOW_DICTIONARY);
    LookUp();
    if (pMain != NULL) {
        pMain->PostMessage(VLM_PANE_DOWN, 0, 1);
        pMain->PostMessage(VLM_PANE_UP, 0, 2);
    }
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
}

void CDictionaryTabWin::SetWordAndLookUp(LPCSTR lpszWord)
{
    m_wndEntry.GetEdit().SetFocus();
    m_wndEntry.GetEdit().SetWindowText(lpszWord);
    LookUp();
}

void CDictionaryTabWin::SetHeadingAndEntry(LPCSTR lpszText)
{
    if (CDictionaryDoc* pDoc = GetDocument(FALSE))
        pDoc->SetHeading(lpszText);
    m_wndEntry.GetEdit().SetWindowText(lpszText);
}

void CDictionaryTabWin::LookUp()
{
    m_bLookedUp = TRUE;
    // A handed-over word is used once and cleared; otherwise the trimmed entry text is used, and
    // an empty box looks up "a".
    if (m_strHandedOver.IsEmpty()) {
        m_wndEntry.GetEdit().GetWindowText(m_strCurrentWord);
        m_strCurrentWord.TrimLeft();
        m_strCurrentWord.TrimRight();
        if (m_strCurrentWord.IsEmpty())
            m_strCurrentWord = "a";
    } else {
        m_strCurrentWord = m_strHandedOver;
        m_strHandedOver.Empty();
    }
    m_wndEntry.GetEdit().SetFocus();
    // Every word looked up joins the entry box's drop list, once.
    BOOL bListed = FALSE;
    // The check ignores case, so "Cat" after "cat" adds nothing to the drop list.
    for (INT_PTR i = 0; i < m_lookedUp.GetSize() && !bListed; ++i)
        bListed = m_lookedUp[i].CompareNoCase(m_strCurrentWord) == 0;
    if (!bListed) {
        m_lookedUp.Add(m_strCurrentWord);
        m_wndEntry.AddString(m_strCurrentWord);
    }
    m_wndEntry.GetEdit().SetWindowText(m_strCurrentWord);
    m_wndEntry.GetEdit().SetSel(0, -1);
    // Setting 0 makes SwitchTab show the definitions pane; suppressing the sync stops it looking
    // up the heading of the pane being left, which would undo the look-up just made.
    m_nCurrentTab = 0;
    FindAndPosition();
    m_bSyncSuppressed = TRUE;
    SwitchTab();
}

void CDictionaryTabWin::OnGo()
{
    LookUp();
}

void CDictionaryTabWin::FindAndPosition()
{
    CWaitCursor wait;
    DWORD dwOffset = 0;
    try {
        // Without an engine the offset stays 0, so the document opens at the start of the
        // definitions file.
        if (CDictionarySearchEngine* pEngine = AppServices().owned.pDictionaryEngine)
            dwOffset = pEngine->LookUp(m_strCurrentWord);
    } catch (CException* e) {
        // Abandoned by the engine after its own message: the panel stays as it was.
        e->Delete();
        return;
    }
    if (CDictionaryDoc* pDoc = GetDocument(TRUE)) {
        // A word handed over while the panel is hidden finds the file closed.
        if (!pDoc->IsOpen())
            pDoc->Reopen();
        pDoc->SetAtEnd(FALSE);
        pDoc->SetEntryStart(dwOffset);
        // The cast makes the subtraction signed, so an offset smaller than kForwardLead gives a
        // negative start instead of wrapping round as a DWORD would.
        pDoc->ReadAt(static_cast<__int64>(dwOffset) - CDictionaryDoc::kForwardLead);
        pDoc->Position(dwOffset);
    }
}

void CDictionaryTabWin::SwitchTab()
{
    // Guards against re-entry: a call made while a switch is under way returns at once.
    if (m_bSwitching)
        return;
    m_bSwitching = TRUE;
    m_wndEntry.HideList();
    if (m_bSyncSuppressed) {
        m_bSyncSuppressed = FALSE;
    } else if (CDictionaryDoc* pDoc = GetDocument(TRUE)) {
        // Before the switch, the heading at the top of the visible pane is looked up, so the other
        // pane opens at the same word.
        if (m_nCurrentTab == 1)
            pDoc->FindHeading(m_wndDefinitions.GetLines(), m_wndDefinitions.GetTopLine(), FALSE);
        else
            pDoc->FindHeading(m_wndWordList.GetRows(), m_wndWordList.GetTopRow(), TRUE);
        if (!pDoc->GetHeading().IsEmpty()) {
            m_strCurrentWord = pDoc->GetHeading();
            FindAndPosition();
        }
    }
    if (m_nCurrentTab == 0) {
        m_wndWordList.ShowWindow(SW_HIDE);
        m_wndDefinitions.ShowWindow(SW_SHOW);
        m_wndDefinitions.StartAfresh();
        m_btnDefinitions.ShowWindow(SW_HIDE);
        m_btnWordList.ShowWindow(SW_SHOW);
        m_nCurrentTab = 1;
    } else {
        m_wndDefinitions.ShowWindow(SW_HIDE);
        m_wndWordList.ShowWindow(SW_SHOW);
        m_wndWordList.StartAfresh();
        m_btnWordList.ShowWindow(SW_HIDE);
        m_btnDefinitions.ShowWindow(SW_SHOW);
        m_nCurrentTab = 0;
    }
    m_bSwitching = FALSE;
}

void CDictionaryTabWin::OnSwitchTab()
{
    SwitchTab();
}

LRESULT CDictionaryTabWin::OnRestart(WPARAM, LPARAM)
{
    // Flipping the tab first makes SwitchTab flip it back, so the same pane stays in view but
    // starts afresh at the document's heading word.
    m_nCurrentTab = m_nCurrentTab == 1 ? 0 : 1;
    if (CDictionaryDoc* pDoc = GetDocument(TRUE)) {
        if (!pDoc->GetHeading().IsEmpty())
            m_strCurrentWord = pDoc->GetHeading();
    }
    FindAndPosition();
    m_bSyncSuppressed = TRUE;
    SwitchTab();
    return 1;
}

void CDictionaryTabWin::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    (void)nRepCnt;
    (void)nFlags;
    // Ctrl+C copies even while the panel is hidden; every other key needs it visible.
    if ((nChar == 'C' || nChar == 'c') && (::GetKeyState(VK_CONTROL) & 0x8000)) {
        CopyToClipboard();
        return;
    }
    if (!IsWindowVisible())
        return;
    if (nChar == VK_TAB) {
        // A negative GetKeyState value means Shift is held, which moves focus backwards.
        FocusNextStop(::GetKeyState(VK_SHIFT) < 0);
        return;
    }
    UINT nCode = 0xFFFF;
    switch (nChar) {
    case VK_RETURN: LookUp(); break;
    case VK_ESCAPE: OnClose(); break;
    case VK_PRIOR: m_wndEntry.GetEdit().SetSel(-1, 0); nCode = SB_PAGEUP; break;
    case VK_NEXT: m_wndEntry.GetEdit().SetSel(-1, 0); nCode = SB_PAGEDOWN; break;
    case VK_END: nCode = SB_BOTTOM; break;
    case VK_HOME: nCode = SB_TOP; break;
    case VK_UP: m_wndEntry.GetEdit().SetSel(-1, 0); nCode = SB_LINEUP; break;
    case VK_DOWN: m_wndEntry.GetEdit().SetSel(-1, 0); nCode = SB_LINEDOWN; break;
    default: break;
    }
    // The pane scrolls and takes the keys; a key that neither scrolls nor looks up (a letter that
    // reached the panel) leaves them where they are.
    if (nCode == 0xFFFF && nChar != VK_RETURN)
        return;
    // The scroll goes to the visible pane.
    CWnd& pane = m_nCurrentTab == 1 ? static_cast<CWnd&>(m_wndDefinitions) : static_cast<CWnd&>(m_wndWordList);
    pane.SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, 0), 0);
}

std::vector<CWnd*> CDictionaryTabWin::TabStops()
{
    std::vector<CWnd*> stops;
    CWnd& pane = m_nCurrentTab == 1 ? static_cast<CWnd&>(m_wndDefinitions) : static_cast<CWnd&>(m_wndWordList);
    // Only stops that exist, are visible and are enabled count, so exactly one of the two tab
    // buttons is ever a stop.
    for (CWnd* pWnd : {static_cast<CWnd*>(&m_wndEntry.GetEdit()), static_cast<CWnd*>(&m_btnGo),
                       static_cast<CWnd*>(&m_btnWordList), static_cast<CWnd*>(&m_btnDefinitions), &pane})
        if (pWnd->GetSafeHwnd() != NULL && pWnd->IsWindowVisible() && pWnd->IsWindowEnabled())
            stops.push_back(pWnd);
    return stops;
}

void CDictionaryTabWin::FocusNextStop(BOOL bBack)
{
    const std::vector<CWnd*> stops = TabStops();
    if (stops.empty())
        return;
    const HWND hFocus = ::GetFocus();
    size_t nAt = stops.size();
    // IsChild lets focus inside the pane count as the pane, and the last match wins.
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i]->GetSafeHwnd() == hFocus || ::IsChild(stops[i]->GetSafeHwnd(), hFocus))
            nAt = i;
    size_t nNext = 0;
    // With focus outside every stop, forward goes to the first stop and back to the last.
    // Otherwise the index wraps: with 5 stops, forward from 4 gives (4 + 1) % 5 = 0 and back from
    // 0 gives (0 + 5 - 1) % 5 = 4.
    if (nAt == stops.size())
        nNext = bBack ? stops.size() - 1 : 0;
    else
        nNext = bBack ? (nAt + stops.size() - 1) % stops.size() : (nAt + 1) % stops.size();
    stops[nNext]->SetFocus();
    if (stops[nNext] == &m_wndEntry.GetEdit())
        m_wndEntry.GetEdit().SetSel(0, -1);
}

void CDictionaryTabWin::TypeIntoEntry(UINT nChar)
{
    CEdit& edit = m_wndEntry.GetEdit();
    if (edit.GetSafeHwnd() == NULL)
        return;
    edit.SetFocus();
    // Selecting all first makes the typed character replace the whole entry; the lParam of 1 is
    // the repeat count.
    edit.SetSel(0, -1);
    edit.SendMessage(WM_CHAR, nChar, 1);
}

void CDictionaryTabWin::OnClose()
{
    ShowWindow(SW_HIDE);
    if (CWnd* pMain = GetAppMainWnd())
        pMain->SendMessage(VLM_PANE_DOWN, 0, 2);
}

void CDictionaryTabWin::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CGenericTabWin::OnShowWindow(bShow, nStatus);
    CDictionarySearchEngine* pEngine = AppServices().owned.pDictionaryEngine;
    if (bShow) {
        if (m_pDoc != NULL && !m_pDoc->IsOpen())
            m_pDoc->Reopen();
        // The index is reopened only once a path is known, which is after the first look-up has
        // set it.
        if (pEngine != NULL && !pEngine->GetMainIndexPath().IsEmpty() && !pEngine->IsIndexOpen())
            pEngine->Reopen();
        m_wndEntry.GetEdit().SetSel(-1, 0);
        m_wndEntry.GetEdit().SetFocus();
        m_wndEntry.GetEdit().SetWindowText(m_strCurrentWord);
        m_wndEntry.GetEdit().SetSel(0, -1);
        // The dictionary is read when the panel is first shown, not when the frame is made.
        if (!m_bLookedUp)
            PostMessage(WM_COMMAND, IDC_DICTIONARY_GO);
    } else {
        // Both files are closed while the panel is hidden and are reopened on the next show or
        // look-up.
        if (m_pDoc != NULL && m_pDoc->IsOpen())
            m_pDoc->Close();
        if (pEngine != NULL && pEngine->IsIndexOpen())
            pEngine->Close();
    }
}

void CDictionaryTabWin::OnSize(UINT nType, int cx, int cy)
{
    CGenericTabWin::OnSize(nType, cx, cy);
    if (m_wndEntry.GetSafeHwnd() == NULL)
        return;
    const int m = Margin();
    // The layout never shrinks below 234 pixels wide. The Go button is kept at the right: with a
    // width of 300, a margin of 4 and a 40-pixel button, x is 300 - (40 + 4 - 4) = 260.
    const int nWidth = std::max(cx, 234);
    m_wndEntry.SetWindowPos(NULL, 0, 0, nWidth - 2 * m, 20, SWP_NOMOVE | SWP_NOZORDER);
    CRect go;
    m_btnGo.GetWindowRect(&go);
    ScreenToClient(&go);
    m_btnGo.SetWindowPos(NULL, nWidth - (go.Width() + m - 4), go.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CRect defs;
    m_wndDefinitions.GetWindowRect(&defs);
    ScreenToClient(&defs);
    // The panes fill the height below their top, leaving 9 pixels and never going below 0: with cy
    // 461 and a top of 80, the height is 372.
    const int nPaneHeight = std::max(0, cy - 9 - defs.top);
    m_wndDefinitions.SetWindowPos(NULL, 0, 0, nWidth - 2 * m, nPaneHeight, SWP_NOMOVE | SWP_NOZORDER);
    m_wndWordList.SetWindowPos(NULL, 0, 0, nWidth - 2 * m, nPaneHeight, SWP_NOMOVE | SWP_NOZORDER);
    Invalidate();
}

void CDictionaryTabWin::OnPaint()
{
    CPaintDC dc(this);
    // A failure while drawing is dropped, so the panel paints without its caption rather than
    // abandoning the paint.
    try {
        CAppPaletteSelector palette(&dc);
        CRect entry;
        m_wndEntry.GetWindowRect(&entry);
        ScreenToClient(&entry);
        CFont* pOld = dc.SelectObject(&m_fontCaption);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(PALETTERGB(0, 0, 0));
        dc.TextOut(entry.left + 1, 4, "ENTER WORD ");
        dc.SelectObject(pOld);
    } catch (CException* e) {
        e->Delete();
    }
}

BOOL CDictionaryTabWin::OnEraseBkgnd(CDC* pDC)
{
    CAppPaletteSelector palette(pDC);
    CRect client;
    GetClientRect(&client);
    // Returning TRUE tells Windows the background is already erased, so the default erase does not
    // paint over this fill.
    pDC->FillSolidRect(&client, PALETTEINDEX(56));
    return TRUE;
}

void CDictionaryTabWin::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    // A click on the bare panel takes focus to the panel, so its keys reach OnKeyDown.
    SetFocus();
}

BOOL CDictionaryTabWin::IsOwnWindow(CWnd* pWnd) const
{
    // Walks up the parent chain, so the panel itself and any window inside it answer TRUE; a null
    // window answers FALSE.
    for (HWND hWnd = pWnd != NULL ? pWnd->GetSafeHwnd() : NULL; hWnd != NULL; hWnd = ::GetParent(hWnd))
        if (hWnd == m_hWnd)
            return TRUE;
    return FALSE;
}

LRESULT CDictionaryTabWin::OnPrintPane(WPARAM, LPARAM)
{
    return Print();
}

int CDictionaryTabWin::Print()
{
    // Prints whichever pane is in view; the result is always 0.
    if (m_nCurrentTab == 1)
        m_wndDefinitions.Print();
    else
        m_wndWordList.Print();
    return 0;
}

void CDictionaryTabWin::UpdateCopyCommand(CCmdUI* pCmdUI)
{
    // While the definitions pane is hidden the command's state is left as it is; otherwise it is
    // enabled only when the selection holds text.
    if (m_wndDefinitions.IsWindowVisible())
        pCmdUI->Enable(!m_wndDefinitions.GetSelectedText(10).IsEmpty());
}

void CDictionaryTabWin::CopyToClipboard()
{
    if (!m_wndDefinitions.IsWindowVisible())
        return;
    CopyTextToClipboard(this, m_wndDefinitions.GetSelectedText(-1));
}
