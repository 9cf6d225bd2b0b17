/*
 * Provides the frame shared by every What's Online page, plus the helper that creates all their
 * windows. OnSize measures the introduction under the title picture and stores its place in
 * m_rcIntro. OnPaint draws the background picture, the title picture and the introduction in that
 * rectangle, then hands the area below to the page's PaintContent. Because of this order, the
 * introduction is laid out only after a size event has set m_rcIntro.
 */
#include "online/PlusPageWnd.h"

#include "base/PaletteSelector.h"
#include "widgets/Dib.h"

#include <algorithm>

const CString g_strPlusBoldFace("Arial Bold");
const CString g_strPlusPlainFace("Arial");

namespace {

// The introduction's font: "Arial Bold" 10 point.
constexpr int kIntroPointSize = 100;
// The narrowest introduction, and the room kept right of it.
constexpr int kIntroMinRight = 580;
constexpr int kIntroRightMargin = 40;

}  // namespace

BOOL CreatePlusWindow(CWnd* pWnd, LPCTSTR lpszTitle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
    // The call names CWnd::Create directly so that it reaches the plain window creation and not a
    // page's own Create override, which itself calls this function.
    return pWnd->CWnd::Create(lpszClass, lpszTitle, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, pParentWnd,
                              nID);
}

IMPLEMENT_DYNAMIC(CPlusPageWnd, CWnd)

BEGIN_MESSAGE_MAP(CPlusPageWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPlusPageWnd::CPlusPageWnd() : m_rcIntro(0, 0, 0, 0)
{
}

CPlusPageWnd::~CPlusPageWnd() = default;

BOOL CPlusPageWnd::Create(LPCTSTR lpszTitle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreatePlusWindow(this, lpszTitle, rect, pParentWnd, nID);
}

void CPlusPageWnd::PostNcDestroy()
{
    // A page frees itself when its window goes, so pages must be made with new and must not be
    // deleted by whoever holds them.
    delete this;
}

void CPlusPageWnd::OnEditCopy()
{
}

void CPlusPageWnd::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CPlusPageWnd::OnEditSelectAll()
{
}

void CPlusPageWnd::OnUpdateEditSelectAll(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

CPoint CPlusPageWnd::GetIntroOrigin() const
{
    return CPoint(160, 10);
}

int CPlusPageWnd::GetIntroRight(int cx) const
{
    // Example: a page 800 wide gives 760, and a page 500 wide gives 580.
    return std::max(cx - kIntroRightMargin, kIntroMinRight);
}

void CPlusPageWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    const CPoint origin = GetIntroOrigin();
    int x = origin.x, y = origin.y;
    try {
        CDib title(GetTitleBitmapId());
        // The introduction begins 3 pixels under the title picture. With the default origin and a
        // 40-pixel picture, for example, it begins at y = 53.
        y += static_cast<int>(title.GetHeight()) + 3;
        CFont font;
        if (!font.CreatePointFont(kIntroPointSize, g_strPlusBoldFace)) {
            // If the font cannot be made, the old area is repainted and the introduction shrinks
            // to an empty rectangle at its starting point.
            InvalidateRect(&m_rcIntro);
            m_rcIntro.SetRect(x, y, x, y);
            return;
        }
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(&font);
        CRect client;
        GetClientRect(&client);
        CRect measured(x, y, GetIntroRight(client.Width()), 10000);
        const int nHeight =
            dc.DrawText(GetIntroText(), &measured, DT_CALCRECT | DT_EXTERNALLEADING | DT_WORDBREAK);
        dc.SelectObject(pOld);
        const CRect intro(x, y, GetIntroRight(client.Width()), y + nHeight);
        // When the rectangle changes, both the old and the new area are invalidated, so no
        // leftover text stays where the introduction used to be.
        if (intro != m_rcIntro) {
            InvalidateRect(&m_rcIntro);
            m_rcIntro = intro;
            InvalidateRect(&m_rcIntro);
        }
    } catch (CException* e) {
        // An exception, for example from a picture that cannot be loaded, leaves m_rcIntro as it
        // was.
        e->Delete();
    }
}

BOOL CPlusPageWnd::OnEraseBkgnd(CDC* pDC)
{
    CPalettePaintDC palette(pDC, FALSE);
    CRect client;
    GetClientRect(&client);
    // The client area is filled with a colour from the application palette, chosen by palette
    // index.
    pDC->FillSolidRect(&client, PALETTEINDEX(30));
    return TRUE;
}

void CPlusPageWnd::OnPaint()
{
    CPaintDC dc(this);
    CPalettePaintDC palette(&dc, FALSE);
    const CPoint origin = GetIntroOrigin();
    int y = origin.y;
    try {
        if (const UINT nBackground = GetBackgroundBitmapId(); nBackground != 0) {
            CDib background(nBackground);
            background.Draw(&dc, 0, 0);
        }
        CDib title(GetTitleBitmapId());
        title.Draw(&dc, origin.x - 5, y);
        y += static_cast<int>(title.GetHeight()) + 3;
        CFont font;
        if (font.CreatePointFont(kIntroPointSize, g_strPlusBoldFace)) {
            CFont* pOld = dc.SelectObject(&font);
            const int nOldMode = dc.SetBkMode(TRANSPARENT);
            CRect intro = m_rcIntro;
            // The introduction is drawn into the rectangle OnSize measured, and y moves down by
            // the height actually drawn.
            y += dc.DrawText(GetIntroText(), &intro, DT_WORDBREAK | DT_EXTERNALLEADING);
            dc.SetBkMode(nOldMode);
            dc.SelectObject(pOld);
        }
    } catch (CException* e) {
        // A picture that cannot be read: the page shows what it could draw.
        e->Delete();
    }
    CRect client;
    GetClientRect(&client);
    // The content area begins at the introduction's left edge, under whatever the code above
    // managed to draw, even after an exception.
    PaintContent(&dc, CRect(origin.x, y, client.right, client.bottom));
}
