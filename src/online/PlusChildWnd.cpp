/*
 * Draws the frame of a What's Online list pane in the non-client area. OnNcCalcSize shrinks the
 * client rectangle by the frame and caption widths. OnNcPaint then paints the black border, the
 * caption band with its lower line, and the window text as the caption. OnEraseBkgnd fills the
 * remaining client area with the pale colour.
 */
#include "online/PlusChildWnd.h"

#include "base/PaletteSelector.h"
#include "online/PlusPageWnd.h"

#include <algorithm>

namespace {

const COLORREF kBandColour = PALETTERGB(96, 95, 172);
const COLORREF kBandLineColour = PALETTERGB(133, 133, 153);
const COLORREF kClientColour = PALETTERGB(206, 206, 231);

}  // namespace

IMPLEMENT_DYNAMIC(CPlusChildWnd, CWnd)

BEGIN_MESSAGE_MAP(CPlusChildWnd, CWnd)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPlusChildWnd::CPlusChildWnd() = default;

CPlusChildWnd::~CPlusChildWnd() = default;

BOOL CPlusChildWnd::Create(LPCTSTR lpszTitle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreatePlusWindow(this, lpszTitle, rect, pParentWnd, nID);
}

void CPlusChildWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // Without valid rectangles lParam is a plain RECT, which is the first member here too.
    RECT& r = lpncsp->rgrc[0];
    const LONG right = r.right, bottom = r.bottom;
    // Example: a window rectangle of (0,0,200,100) gives a client area of (1,24,199,99). The min()
    // calls and the two checks below keep a very small window from getting a client rectangle with
    // negative width or height.
    r.left = std::min(r.left + frameWidth, right - 1);
    r.top = std::min(r.top + captionHeight, bottom - 1);
    r.right = right - frameWidth;
    r.bottom = bottom - frameWidth;
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
}

void CPlusChildWnd::OnNcPaint()
{
    // A window DC has its origin at the window's top-left, so coordinates from 0 to w and 0 to h
    // cover the whole frame.
    CWindowDC dc(this);
    CAppPaletteSelector palette(&dc);
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width(), h = window.Height();
    if (w <= 0 || h <= 0)
        return;

    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&black);
    CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
    // With the null brush selected, only the one-pixel black outline is drawn, and the client area
    // is left alone.
    dc.Rectangle(0, 0, w, h);
    dc.SelectObject(pOldBrush);

    // The band spans the inside of the border, rows 1 to 23. Its line is drawn at row 24, which
    // together with the band makes up captionHeight.
    const CRect band(1, 1, 1 + std::max(0, w - 2), 1 + 23);
    dc.FillSolidRect(&band, kBandColour);
    CPen line(PS_SOLID, 1, kBandLineColour);
    dc.SelectObject(&line);
    dc.MoveTo(band.left, band.bottom);
    dc.LineTo(band.right, band.bottom);
    dc.SelectObject(pOldPen);

    LOGFONT lf = {};
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = 0x20;  // TrueType faces always clipped alike
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = 0x26;  // a variable-pitch Swiss face
    lstrcpynA(lf.lfFaceName, g_strPlusPlainFace, LF_FACESIZE);
    CFont font;
    if (!font.CreateFontIndirect(&lf))
        return;
    CString strTitle;
    GetWindowText(strTitle);
    CFont* pOldFont = dc.SelectObject(&font);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkColor(kBandColour);
    // The caption text starts 13 pixels into the band and 3 pixels down, on a background of the
    // band's colour.
    dc.TextOut(band.left + 13, band.top + 3, strTitle);
    dc.SelectObject(pOldFont);
}

BOOL CPlusChildWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kClientColour);
    // Non-zero tells Windows that the background is erased, so it does no erasing of its own.
    return 1;
}
