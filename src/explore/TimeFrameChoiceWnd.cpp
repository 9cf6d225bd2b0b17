/*
 * Draws a choice face fully in OnPaint: a white fill, an optional picture flush right and
 * vertically centred, and text centred in the rest. SetText and ShowDropPicture store their value
 * and repaint only once the window exists. A press captures the mouse, and a release inside the
 * client sends WM_COMMAND with the control's id to the parent.
 */
#include "explore/TimeFrameChoiceWnd.h"

#include "base/PaletteSelector.h"
#include "widgets/Dib.h"

IMPLEMENT_DYNAMIC(CTimeFrameChoiceWnd, CChoiceFaceWnd)

BEGIN_MESSAGE_MAP(CTimeFrameChoiceWnd, CChoiceFaceWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

const char CTimeFrameChoiceWnd::s_szClassName[] = "CTimeFrameChoiceWnd";

CTimeFrameChoiceWnd::CTimeFrameChoiceWnd() : CChoiceFaceWnd(TIMEFRAME_CHOICE_PICTURE), m_bPressed(FALSE) {}

CTimeFrameChoiceWnd::~CTimeFrameChoiceWnd()
{
    // A face still attached to a window destroys it here.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

BOOL CTimeFrameChoiceWnd::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateFace(s_szClassName, s_szClassName, rect, pParentWnd, nID);
}

void CTimeFrameChoiceWnd::SetText(LPCSTR lpszText)
{
    m_strText = lpszText != NULL ? lpszText : "";
    if (GetSafeHwnd() != NULL)
        Invalidate(TRUE);
}

void CTimeFrameChoiceWnd::ShowDropPicture(BOOL bShow)
{
    m_bDropPicture = bShow;
    if (GetSafeHwnd() != NULL)
        Invalidate(TRUE);
}

BOOL CTimeFrameChoiceWnd::OnEraseBkgnd(CDC*)
{
    // The background is not erased because OnPaint fills the whole client itself.
    return TRUE;
}

void CTimeFrameChoiceWnd::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, PALETTERGB(255, 255, 255));
    CRect text(client);
    // Without the picture the text spans the full width. For example, a client 120 wide with a
    // picture 16 wide draws the picture at x = 104 and ends the text there.
    if (CDib* pPicture = m_bDropPicture ? Picture() : NULL) {
        const int x = client.Width() - static_cast<int>(pPicture->GetWidth());
        const int y = (client.Height() - static_cast<int>(pPicture->GetHeight())) / 2;
        pPicture->Draw(&dc, x, y);
        text.right = x;
    }
    CFont font;
    font.CreatePointFont(80, "Arial", &dc);
    CFont* pOldFont = dc.SelectObject(&font);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOld = dc.SetTextColor(PALETTERGB(0, 0, 0));
    // Centred both ways, one line or two.
    CRect measure(text);
    // DT_CALCRECT only measures. For example, text 13 high in a 30-pixel face starts (30 - 13) / 2
    // = 8 pixels down.
    dc.DrawText(m_strText, &measure, DT_CENTER | DT_CALCRECT | DT_NOPREFIX);
    CRect centred(text.left, text.top + (text.Height() - measure.Height()) / 2, text.right, text.bottom);
    dc.DrawText(m_strText, &centred, DT_CENTER | DT_NOPREFIX);
    dc.SetTextColor(crOld);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOldFont);
}

void CTimeFrameChoiceWnd::OnLButtonDown(UINT, CPoint)
{
    m_bPressed = TRUE;
    SetCapture();
}

void CTimeFrameChoiceWnd::OnLButtonUp(UINT, CPoint point)
{
    const BOOL bWasPressed = m_bPressed;
    m_bPressed = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
    CRect client;
    GetClientRect(&client);
    // Both conditions are needed: a press that began on the face, and a release inside it. The
    // capture delivers the release even when it happens outside the face.
    if (bWasPressed && client.PtInRect(point) && GetParent() != NULL)
        GetParent()->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
}
