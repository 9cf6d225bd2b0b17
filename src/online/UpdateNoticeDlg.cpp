/*
 * Shows the update entries in a fixed-layout notice. CreateControls centres it, builds fonts,
 * buttons and the sleep box, and adds a scroll bar only for a long list. OnPaint draws the texts
 * and the slice of m_entries from m_nFirstVisible. OnVScroll and ScrollTo move that slice. Update
 * Now stores the box's state in m_bSleep.
 */
#include "online/UpdateNoticeDlg.h"

#include "base/AppServices.h"

#include <algorithm>

namespace {

const CRect kHeadingRect(22, 10, 181, 47);
const CRect kQuestionRect(22, 156, 190, 190);
const CRect kSleepTextRect(46, 192, 182, 220);
const CRect kUpdateNowRect(15, 225, 122, 249);
const CRect kCancelRect(126, 225, 191, 249);
const CRect kSleepBoxRect(28, 197, 41, 209);
const int kScrollWidth = 16;

}  // namespace

IMPLEMENT_DYNAMIC(CUpdateNoticeDlg, CGenericTabWinDialog)

BEGIN_MESSAGE_MAP(CUpdateNoticeDlg, CGenericTabWinDialog)
    ON_WM_PAINT()
    ON_WM_VSCROLL()
    ON_COMMAND(IDOK, OnUpdateNow)
    ON_COMMAND(IDCANCEL, OnCancelNotice)
END_MESSAGE_MAP()

CUpdateNoticeDlg::CUpdateNoticeDlg() : CGenericTabWinDialog("Update Notice:")
{
}

CUpdateNoticeDlg::~CUpdateNoticeDlg() = default;

BOOL CUpdateNoticeDlg::CreateControls()
{
    InitControls();
    CRect over;
    CWnd* pOwner = GetOwnerWnd();
    if (pOwner != NULL && pOwner->GetSafeHwnd() != NULL)
        pOwner->GetWindowRect(&over);
    else
        over.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    // Centred over the owner, or over the screen without one: an owner 800 wide at left 100 places
    // a 200-wide notice at 100 + 300 = 400.
    SetWindowPos(NULL, over.left + (over.Width() - width) / 2, over.top + (over.Height() - height) / 2, width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);

    // The ground is painted round the controls: a button that took the keys, and so was drawn,
    // before the notice's first painting keeps its face.
    ModifyStyle(0, WS_CLIPCHILDREN);
    // Point sizes are in tenths: 9 and 8.5 points.
    m_textFont.CreatePointFont(90, "Arial");
    m_smallFont.CreatePointFont(85, "Arial");
    m_updateNow.Create("Update Now", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, kUpdateNowRect, this, IDOK);
    m_cancel.Create("Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kCancelRect, this, IDCANCEL);
    // The box has no caption; its text is drawn by OnPaint beside it in the small font.
    m_sleep.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, kSleepBoxRect, this,
                   IDC_UPDATE_NOTICE_SLEEP);
    // Fonts are sent only when both button and font exist; the check box keeps its default font.
    for (CButton* pButton : {&m_updateNow, &m_cancel})
        if (pButton->GetSafeHwnd() != NULL && m_textFont.GetSafeHandle() != NULL)
            pButton->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_textFont.GetSafeHandle()), FALSE);
    if (m_sleep.GetSafeHwnd() != NULL)
        m_sleep.SetCheck(m_bSleep ? BST_CHECKED : BST_UNCHECKED);

    // The list starts at its top; the scroll bar exists only when entries outnumber visibleRows.
    m_nFirstVisible = 0;
    const int nCount = static_cast<int>(m_entries.GetSize());
    if (nCount > visibleRows) {
        const CRect list = GetListRect();
        if (m_scroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT,
                            CRect(list.right - kScrollWidth, list.top, list.right, list.bottom), this, 101)) {
            // The range ends at the last first row that still fills the list: 12 entries with 5
            // rows give 0 to 7.
            m_scroll.SetScrollRange(0, nCount - visibleRows, FALSE);
            m_scroll.SetScrollPos(0, TRUE);
        }
    }
    return TRUE;
}

void CUpdateNoticeDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintFramedGround(&dc);
    CFont* pOldFont = m_textFont.GetSafeHandle() != NULL ? dc.SelectObject(&m_textFont) : NULL;
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOld = dc.SetTextColor(RGB(0, 0, 0));
    CRect text = kHeadingRect;
    dc.DrawText("The following updates are available:", -1, &text, DT_WORDBREAK);
    text = kQuestionRect;
    dc.DrawText("Would you like to update Veltra now?", -1, &text, DT_WORDBREAK);

    const CRect list = GetListRect();
    // Rows share the list's height evenly; leftover pixels at the bottom stay blank.
    const int nRowHeight = list.Height() / visibleRows;
    const int nCount = static_cast<int>(m_entries.GetSize());
    for (int i = 0; i < visibleRows && m_nFirstVisible + i < nCount; ++i) {
        CRect row(list.left, list.top + i * nRowHeight, list.right, list.top + (i + 1) * nRowHeight);
        // Text stops short of the scroll bar, which lies inside the list rectangle.
        if (m_scroll.GetSafeHwnd() != NULL)
            row.right -= kScrollWidth;
        // DT_NOPREFIX shows an "&" in an entry as itself.
        dc.DrawText(m_entries[m_nFirstVisible + i], -1, &row, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }

    if (m_smallFont.GetSafeHandle() != NULL)
        dc.SelectObject(&m_smallFont);
    text = kSleepTextRect;
    dc.DrawText("Do not show me this again for 30 days.", -1, &text, DT_WORDBREAK);
    dc.SetTextColor(crOld);
    dc.SetBkMode(nOldMode);
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
}

void CUpdateNoticeDlg::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    // Scroll messages from any other bar get the default handling.
    if (pScrollBar == NULL || pScrollBar->GetSafeHwnd() != m_scroll.GetSafeHwnd()) {
        CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    int nFirst = m_nFirstVisible;
    switch (nSBCode) {
    case SB_LINEUP:
        nFirst -= 1;
        break;
    case SB_LINEDOWN:
        nFirst += 1;
        break;
    case SB_PAGEUP:
        nFirst -= pageRows;
        break;
    case SB_PAGEDOWN:
        nFirst += pageRows;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        nFirst = static_cast<int>(nPos);
        break;
    case SB_TOP:
        nFirst = 0;
        break;
    case SB_BOTTOM:
        // The count lies beyond the range; ScrollTo clamps it to the last position.
        nFirst = static_cast<int>(m_entries.GetSize());
        break;
    // Other codes, such as the end of a scroll, change nothing.
    default:
        return;
    }
    ScrollTo(nFirst);
}

void CUpdateNoticeDlg::ScrollTo(int nFirst)
{
    const int nLast = std::max(static_cast<int>(m_entries.GetSize()) - static_cast<int>(visibleRows), 0);
    // E.g. 12 entries and 5 rows allow 0 to 7, so a step to 9 stops at 7.
    nFirst = std::clamp(nFirst, 0, nLast);
    // An unchanged position skips the bar update and the repaint.
    if (nFirst == m_nFirstVisible)
        return;
    m_nFirstVisible = nFirst;
    if (m_scroll.GetSafeHwnd() != NULL)
        m_scroll.SetScrollPos(nFirst, TRUE);
    CRect list = GetListRect();
    // Erasing the background clears the old rows before OnPaint draws the new slice.
    InvalidateRect(&list, TRUE);
}

void CUpdateNoticeDlg::OnUpdateNow()
{
    // The check box is read only here: Cancel leaves m_bSleep as it was.
    if (m_sleep.GetSafeHwnd() != NULL)
        m_bSleep = m_sleep.GetCheck() == BST_CHECKED ? 1 : 0;
    EndTabDialog(IDOK);
}

void CUpdateNoticeDlg::OnCancelNotice()
{
    EndTabDialog(IDCANCEL);
}
