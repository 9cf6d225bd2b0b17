/*
 * Paints the drop-down caption and passes clicks on. Create and SetCaption keep the caption in
 * m_strCaption, with NULL taken as empty. OnPaint fills the client white, draws the base class's
 * picture vertically centred at the right edge and centres the caption in the space left of it. A
 * left click posts WM_COMMAND to the parent with the control id and this window's handle, as a
 * button's click would.
 */
#include "explore/JustLookingChoiceWnd.h"

#include "base/PaletteSelector.h"
#include "widgets/Dib.h"

IMPLEMENT_DYNAMIC(CJustLookingChoiceWnd, CChoiceFaceWnd)

BEGIN_MESSAGE_MAP(CJustLookingChoiceWnd, CChoiceFaceWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

const char CJustLookingChoiceWnd::s_szClassName[] = "CJustLookingChoiceWnd";

CJustLookingChoiceWnd::CJustLookingChoiceWnd() : CChoiceFaceWnd(kArrowBitmap) {}

CJustLookingChoiceWnd::~CJustLookingChoiceWnd()
{
    // A window still open when the object goes is destroyed here, while the derived object is
    // whole.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

BOOL CJustLookingChoiceWnd::Create(LPCSTR lpszCaption, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_strCaption = lpszCaption != NULL ? lpszCaption : "";
    return CreateFace(s_szClassName, m_strCaption, rect, pParentWnd, nID);
}

void CJustLookingChoiceWnd::SetCaption(LPCSTR lpszCaption)
{
    m_strCaption = lpszCaption != NULL ? lpszCaption : "";
    // Before the window exists only the stored caption changes; Create later uses it.
    if (GetSafeHwnd() != NULL) {
        SetWindowText(m_strCaption);
        Invalidate(TRUE);
    }
}

void CJustLookingChoiceWnd::OnPaint()
{
    CPaintDC dc(this);
    // The program's palette is selected for the whole paint, so the PALETTERGB colours below map
    // to its entries.
    CAppPaletteSelector palette(&dc);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, PALETTERGB(255, 255, 255));
    CRect text(client);
    if (CDib* pArrow = Picture()) {
        const int x = client.right - static_cast<int>(pArrow->GetWidth());
        const int y = client.top + (client.Height() - static_cast<int>(pArrow->GetHeight())) / 2;
        pArrow->Draw(&dc, x, y);
        // The caption is centred in the part left of the arrow, not across the whole width.
        text.right = x;
    }
    CFont font;
    font.CreatePointFont(85, "Arial", &dc);
    CFont* pOldFont = dc.SelectObject(&font);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOld = dc.SetTextColor(PALETTERGB(0, 0, 0));
    dc.DrawText(m_strCaption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SetTextColor(crOld);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOldFont);
}

void CJustLookingChoiceWnd::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    // Posted, not sent, so the parent handles the click after this handler returns.
    if (GetParent() != NULL)
        GetParent()->PostMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
}
