/*
 * Draws a radio button or check box itself on each owner-draw request, and keeps the checked state
 * in the object rather than in the window. Create records the kind and the indent, then makes a
 * plain owner-drawn button. DrawItem splits each request into a whole redraw, a press and a focus
 * mark. A press toggles the state once, however many draws arrive while it is held. A radio that
 * becomes checked tells its siblings through VLM_RADIO_CHECKED, and each of them unchecks itself
 * in OnRadioChecked. The indicator is measured lazily, so caption positions depend on a paint or
 * GetCaptionRect having run first.
 */
#include "widgets/RadioButton.h"

#include "base/PaletteSelector.h"
#include "widgets/Dib.h"

namespace {

// The disabled look's colour: entry 7 of the application palette.
const COLORREF kDisabledColor = PALETTEINDEX(7);
// The caption starts this far right of the indicator (and 40 more when indented).
const int kCaptionGap = 4;
// Example: a radio with a 13-pixel-wide picture, created indented, has its caption start at 13 + 4
// + 40 = 57.
const int kIndent = 40;
// The top bit of a creation style asks for the indent.
const DWORD kIndentStyle = 0x80000000;

}  // namespace

IMPLEMENT_DYNAMIC(CRadioButton, CDibButton)

BEGIN_MESSAGE_MAP(CRadioButton, CDibButton)
    ON_WM_CREATE()
    ON_MESSAGE(VLM_RADIO_CHECKED, OnRadioChecked)
    ON_MESSAGE(VLM_RADIO_WHO_IS_CHECKED, OnWhoIsChecked)
END_MESSAGE_MAP()

CRadioButton::CRadioButton() : CDibButton(FALSE), m_pBackground(new CBrush(RGB(255, 255, 255)))
{
}

CRadioButton::~CRadioButton()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    delete m_pBackground;
}

BOOL CRadioButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Every button type other than the two radio types, including push buttons, becomes a check
    // box.
    DWORD dwType = dwStyle & BS_TYPEMASK;
    m_bRadio = dwType == BS_RADIOBUTTON || dwType == BS_AUTORADIOBUTTON;
    m_ptCreated = CPoint(rect.left, rect.top);
    // The bit must leave the style before CButton::Create, because 0x80000000 is WS_POPUP there.
    if (dwStyle & kIndentStyle) {
        dwStyle &= ~kIndentStyle;
        m_bIndent = TRUE;
    }
    // Radio or check box is this object's business; the window is an owner-drawn button.
    dwStyle = (dwStyle & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW | WS_CLIPSIBLINGS;
    // This calls CButton::Create directly, not through CDibButton.
    return CButton::Create(lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CRadioButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Any result from the base other than -1 becomes 0.
    return CDibButton::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CRadioButton::SetBackgroundColor(COLORREF crColor)
{
    // The old brush is freed first, so exactly one brush is owned at a time. The button is not
    // repainted here.
    delete m_pBackground;
    m_pBackground = new CBrush(crColor);
}

CFont* CRadioButton::WindowFont() const
{
    // A NULL font means the system font. FromHandle gives a temporary MFC wrapper that must not be
    // kept.
    HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    return hFont != NULL ? CFont::FromHandle(hFont) : NULL;
}

CString CRadioButton::Caption() const
{
    CString strCaption;
    GetWindowText(strCaption);
    return strCaption;
}

int CRadioButton::CaptionLeft() const
{
    return m_nIndicatorWidth + kCaptionGap + (m_bIndent ? kIndent : 0);
}

CRect CRadioButton::CaptionRect(CSize extent, int nHeight) const
{
    const int x = CaptionLeft();
    // The caption is centred vertically. For example, in a 20-high button a 14-high caption gets y
    // 3.
    const int y = (nHeight - extent.cy) / 2;
    return CRect(x, y, x + extent.cx, y + extent.cy);
}

CRect CRadioButton::GetCaptionRect()
{
    CClientDC dc(this);
    CFont* pOldFont = WindowFont() != NULL ? dc.SelectObject(WindowFont()) : NULL;
    const CSize extent = dc.GetTextExtent(Caption());
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
    CRect client;
    GetClientRect(&client);
    // CaptionLeft reads m_nIndicatorWidth, so the indicator is measured first. A radio whose
    // picture has never been read has width 0 here.
    MeasureIndicator(client.Height());
    return CaptionRect(extent, client.Height());
}

void CRadioButton::GetIdealSize(SIZE* pSize)
{
    CClientDC dc(this);
    CFont* pOldFont = WindowFont() != NULL ? dc.SelectObject(WindowFont()) : NULL;
    CSize extent = dc.GetTextExtent(Caption());
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
    CRect client;
    GetClientRect(&client);
    // The client height stands in for the indicator width, on the assumption that the indicator is
    // square. Example: a 50-wide caption in a 16-high button gives 72 by 16.
    pSize->cx = extent.cx + client.Height() + 6;
    pSize->cy = client.Height();
}

void CRadioButton::MeasureIndicator(int nHeight)
{
    // A check box's indicator is a square of the button's height. It is measured again on every
    // call, so it follows resizing.
    if (!m_bRadio) {
        m_nIndicatorWidth = m_nIndicatorHeight = nHeight;
        return;
    }
    // A nonzero width means the radio's picture was already measured. With no picture, or a
    // picture that fails to read (the exception is swallowed), the width stays 0 and the next call
    // tries again.
    if (m_nIndicatorWidth != 0 || m_hNormal == NULL)
        return;
    try {
        CDib dib(m_hModule, m_hNormal);
        m_nIndicatorWidth = dib.GetWidth();
        m_nIndicatorHeight = dib.GetHeight();
    } catch (CException* e) {
        e->Delete();
    }
}

void CRadioButton::DrawCheckFrame(CDC* pDC, BOOL bDisabled)
{
    CBrush frame(bDisabled ? kDisabledColor : PALETTERGB(0, 0, 0));
    CRect box(0, 0, m_nIndicatorWidth, m_nIndicatorHeight);
    pDC->FrameRect(&box, &frame);
    // The white fill stays one pixel inside the frame, which also covers an old cross when a box
    // is redrawn unchecked.
    pDC->FillSolidRect(1, 1, m_nIndicatorWidth - 2, m_nIndicatorHeight - 2, RGB(255, 255, 255));
}

void CRadioButton::DrawCross(CDC* pDC)
{
    pDC->MoveTo(0, 0);
    // LineTo stops short of its end point. So the first diagonal ends inside the box, and the
    // second runs from the bottom-left corner to the top-right.
    pDC->LineTo(m_nIndicatorWidth, m_nIndicatorHeight);
    pDC->MoveTo(0, m_nIndicatorHeight - 1);
    pDC->LineTo(m_nIndicatorWidth - 1, 0);
}

void CRadioButton::DrawWhole(CDC* pDC, const DRAWITEMSTRUCT& item)
{
    pDC->SetBkMode(TRANSPARENT);
    MeasureIndicator(item.rcItem.bottom - item.rcItem.top);
    // The window erases nothing itself: its whole face takes the ground first, else the parts
    // beside and below the indicator and after the caption keep what the screen showed there.
    pDC->FillRect(&item.rcItem, m_pBackground);
    // When disabled, the cross's pen and the caption's text colour are both grey. The pen is put
    // back at the end.
    BOOL bDisabled = (item.itemState & ODS_DISABLED) != 0;
    CPen grey;
    CPen* pOldPen = NULL;
    if (bDisabled) {
        grey.CreatePen(PS_SOLID, 1, kDisabledColor);
        pOldPen = pDC->SelectObject(&grey);
        pDC->SetTextColor(kDisabledColor);
    }
    if (m_bRadio) {
        // A radio with no pressed picture shows its normal picture even when checked.
        DrawPicture(pDC, m_bChecked && m_hSelected != NULL ? m_hSelected : m_hNormal);
    } else {
        DrawCheckFrame(pDC, bDisabled);
        if (m_bChecked)
            DrawCross(pDC);
    }
    CString strCaption = Caption();
    CFont* pOldFont = WindowFont() != NULL ? pDC->SelectObject(WindowFont()) : NULL;
    const CRect captionRect = CaptionRect(pDC->GetTextExtent(strCaption), item.rcItem.bottom - item.rcItem.top);
    pDC->FillRect(&captionRect, m_pBackground);
    pDC->TextOut(captionRect.left, captionRect.top, strCaption);
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
    if (pOldPen != NULL)
        pDC->SelectObject(pOldPen);
}

void CRadioButton::DrawSelection(CDC* pDC, const DRAWITEMSTRUCT& item)
{
    // This runs only while the button is pressed, and only once per press. DrawItem clears
    // m_bPressHandled on the first draw that arrives without ODS_SELECTED.
    if (!(item.itemState & ODS_SELECTED) || m_bPressHandled)
        return;
    m_bPressHandled = TRUE;
    MeasureIndicator(item.rcItem.bottom - item.rcItem.top);
    CWnd* pParent = GetParent();
    if (m_bRadio && m_bChecked) {
        // Stays checked unless another radio of the form is checked too.
        CRadioButton* pChecked = NULL;
        if (pParent != NULL) {
            // Every checked radio under the parent writes itself into pChecked, so the last to
            // answer wins. If this radio is the only checked one, pChecked equals this and it
            // stays checked. The posted message reaches the form with lParam 0, which stores
            // nothing.
            pParent->SendMessageToDescendants(VLM_RADIO_WHO_IS_CHECKED, 0, reinterpret_cast<LPARAM>(&pChecked), TRUE);
            pParent->PostMessage(VLM_RADIO_WHO_IS_CHECKED, 0, 0);
        }
        if (pChecked != NULL && pChecked != this) {
            DrawPicture(pDC, m_hNormal);
            m_bChecked = FALSE;
        }
    } else if (m_bRadio) {
        DrawPicture(pDC, m_hSelected != NULL ? m_hSelected : m_hNormal);
        m_bChecked = TRUE;
        if (pParent != NULL) {
            // The descendants get this message synchronously, so any other checked radio unchecks
            // and invalidates itself before this draw ends. The posted copy lets the form react
            // afterwards.
            pParent->SendMessageToDescendants(VLM_RADIO_CHECKED, 0, reinterpret_cast<LPARAM>(this), TRUE);
            pParent->PostMessage(VLM_RADIO_CHECKED, 0, reinterpret_cast<LPARAM>(this));
        }
    } else {
        BOOL bDisabled = (item.itemState & ODS_DISABLED) != 0;
        DrawCheckFrame(pDC, bDisabled);
        // The new state is drawn before the flag flips. The cross is drawn only when the box
        // becomes checked; the frame's white fill erases it when it becomes unchecked.
        if (!m_bChecked)
            DrawCross(pDC);
        m_bChecked = !m_bChecked;
    }
}

void CRadioButton::DrawFocus(CDC* pDC, const DRAWITEMSTRUCT& item)
{
    CString strCaption = Caption();
    if (strCaption.IsEmpty())
        return;
    CFont* pOldFont = WindowFont() != NULL ? pDC->SelectObject(WindowFont()) : NULL;
    CSize extent = pDC->GetTextExtent(strCaption);
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
    int left = CaptionLeft();
    // The focus mark spans the caption plus 4 pixels, clipped to the button's right edge.
    int right = left + extent.cx + 4;
    if (right > item.rcItem.right)
        right = item.rcItem.right;
    CRect focus(left, item.rcItem.top, right, item.rcItem.bottom);
    pDC->DrawFocusRect(&focus);
}

void CRadioButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
    CDC* pDC = CDC::FromHandle(item.hDC);
    CAppPaletteSelector palette(pDC, PaletteInBackground());
    // Resetting the flag here arms the next press.
    if (!(item.itemState & ODS_SELECTED))
        m_bPressHandled = FALSE;
    // An item id of -1 draws only the focus mark.
    if (item.itemID == static_cast<UINT>(-1)) {
        DrawFocus(pDC, item);
        return;
    }
    switch (item.itemAction) {
    case ODA_DRAWENTIRE:
        DrawWhole(pDC, item);
        // A whole redraw that arrives during a press that is not yet handled counts as that press,
        // and toggles the state.
        if (item.itemState & ODS_SELECTED)
            DrawSelection(pDC, item);
        if (item.itemState & ODS_FOCUS)
            DrawFocus(pDC, item);
        break;
    case ODA_SELECT:
        DrawSelection(pDC, item);
        break;
    case ODA_FOCUS:
        DrawFocus(pDC, item);
        break;
    default:
        break;
    }
}

LRESULT CRadioButton::OnRadioChecked(WPARAM, LPARAM lParam)
{
    // Only a checked radio that is not the sender answers: it unchecks itself, repaints, and
    // returns 1. Check boxes ignore the message.
    if (m_bRadio && reinterpret_cast<CRadioButton*>(lParam) != this && m_bChecked) {
        m_bChecked = FALSE;
        Invalidate();
        return 1;
    }
    return 0;
}

LRESULT CRadioButton::OnWhoIsChecked(WPARAM, LPARAM lParam)
{
    if (m_bRadio && m_bChecked) {
        // An lParam of 0 gets only the answer 1, with nothing stored.
        if (auto** ppChecked = reinterpret_cast<CRadioButton**>(lParam))
            *ppChecked = this;
        return 1;
    }
    return 0;
}
