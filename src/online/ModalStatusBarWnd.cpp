#include "online/ModalStatusBarWnd.h"

#include "base/DataFolders.h"
#include "widgets/TextEllipsis.h"

#include <array>

namespace {

// The bar: 100 pixels wide, 110 left of the line's right edge, which counts as at least 470.
const int kBarLeast = 470;
const int kBarOffset = 110;
const int kBarWidth = 100;

// The clipping precision that allows embedded fonts.
const BYTE kClipEmbedded = 0x80;

// The activity glyph: a 3 x 3 square in which two lit cells chase each other round the edge,
// the centre blinking every eighth frame.
using ACTIVITY_FRAME = std::array<BYTE, 9>;
constexpr int kRing[8] = {0, 1, 2, 5, 8, 7, 6, 3};

constexpr std::array<ACTIVITY_FRAME, CModalStatusBarWnd::activityFrames> MakeActivityFrames()
{
    std::array<ACTIVITY_FRAME, CModalStatusBarWnd::activityFrames> frames{};
    for (int f = 0; f < CModalStatusBarWnd::activityFrames; ++f) {
        ACTIVITY_FRAME cells{};
        cells[kRing[f % 8]] = 1;
        cells[kRing[(f + 7) % 8]] = 1;
        cells[4] = (f / 8) % 2 == 0 ? 0 : 1;
        frames[f] = cells;
    }
    return frames;
}

constexpr auto kActivityFrames = MakeActivityFrames();

}  // namespace

BEGIN_MESSAGE_MAP(CModalStatusBarWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CModalStatusBarWnd::~CModalStatusBarWnd()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

const BYTE* CModalStatusBarWnd::ActivityFrame(int nFrame)
{
    nFrame %= activityFrames;
    if (nFrame < 0)
        nFrame += activityFrames;
    return kActivityFrames[nFrame].data();
}

BOOL CModalStatusBarWnd::Create(CWnd* pOwner, const CRect& rect)
{
    m_nActivity = GetAppProfileString("Online", "ShowActivity", "FALSE") == "TRUE" ? 0 : -1;
    LPCSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW),
                                           static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    return CreateEx(0, lpszClass, "", WS_POPUP | WS_VISIBLE, rect, pOwner, 0);
}

CRect CModalStatusBarWnd::TextRect() const
{
    CRect rect;
    GetClientRect(&rect);
    if (!m_rectBar.IsRectEmpty())
        rect.right = m_rectBar.left;
    return rect;
}

void CModalStatusBarWnd::SetText(LPCTSTR lpszText)
{
    if (GetSafeHwnd() == NULL)
        return;
    CString strOld;
    GetWindowText(strOld);
    const CString strNew = lpszText != NULL ? lpszText : "";
    if (strOld == strNew)
        return;
    CRect rect = TextRect();
    InvalidateRect(&rect);
    SetWindowText(strNew);
    UpdateWindow();
}

void CModalStatusBarWnd::SetPercent(int nPercent)
{
    m_nPercent = nPercent;
    if (GetSafeHwnd() == NULL)
        return;
    if (m_rectBar.IsRectEmpty()) {
        CRect client;
        GetClientRect(&client);
        const int x = client.right > kBarLeast ? client.right : kBarLeast;
        m_rectBar.SetRect(x - kBarOffset, client.top + 3, x - kBarOffset + kBarWidth, client.top + 3 + client.Height() - 4);
        Invalidate();
        UpdateWindow();
    } else {
        CClientDC dc(this);
        DrawBar(&dc, FALSE);
    }
}

void CModalStatusBarWnd::HideBar()
{
    m_rectBar.SetRectEmpty();
    m_nLastDrawn = -1;
    if (GetSafeHwnd() != NULL) {
        Invalidate();
        UpdateWindow();
    }
}

void CModalStatusBarWnd::DrawBar(CDC* pDC, BOOL bForce)
{
    if (m_rectBar.IsRectEmpty())
        return;
    if (!bForce && m_nPercent == m_nLastDrawn)
        return;
    CBrush frame(RGB(0, 0, 0));
    pDC->FrameRect(&m_rectBar, &frame);
    CRect inside = m_rectBar;
    inside.DeflateRect(1, 1);
    int nFilled = inside.Width() * m_nPercent / 100;
    if (m_nPercent != 0 && nFilled < 1)
        nFilled = 1;
    if (m_nPercent >= 100)
        nFilled = inside.Width();
    if (nFilled < 0)
        nFilled = 0;
    CRect filled(inside.left, inside.top, inside.left + nFilled, inside.bottom);
    CRect rest(inside.left + nFilled, inside.top, inside.right, inside.bottom);
    CBrush blue(PALETTERGB(0, 0, 255));
    CBrush pale(PALETTERGB(191, 191, 255));
    if (!filled.IsRectEmpty())
        pDC->FillRect(&filled, &blue);
    if (!rest.IsRectEmpty())
        pDC->FillRect(&rest, &pale);
    m_nLastDrawn = m_nPercent;
}

void CModalStatusBarWnd::DrawActivity(CDC* pDC)
{
    if (m_nActivity < 0)
        return;
    CRect client;
    GetClientRect(&client);
    const BYTE* pCells = ActivityFrame(m_nActivity);
    for (int i = 0; i < 9; ++i)
        pDC->SetPixel(client.right - 4 + i % 3, 2 + i / 3, pCells[i] ? PALETTERGB(0, 0, 0) : PALETTERGB(255, 255, 255));
    ++m_nActivity;
}

void CModalStatusBarWnd::DrawNextActivityFrame()
{
    if (m_nActivity < 0 || GetSafeHwnd() == NULL)
        return;
    CClientDC dc(this);
    DrawActivity(&dc);
}

CString CModalStatusBarWnd::FitText(CDC* pDC, const CString& strText, int nWidth)
{
    const CString strFitted = EllipsizeText(pDC, strText, nWidth, 1);
    // Even one character and "..." are too wide: nothing.
    return pDC->GetTextExtent(strFitted).cx <= nWidth ? strFitted : CString();
}

void CModalStatusBarWnd::OnPaint()
{
    CPaintDC dc(this);
    try {
        CRect client;
        GetClientRect(&client);
        dc.MoveTo(0, 0);
        dc.LineTo(client.right, 0);

        CFont font;
        font.CreateFont(-(client.Height() - 4), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                        OUT_TT_PRECIS, kClipEmbedded, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
        CFont* pOldFont = dc.SelectObject(&font);
        CRect text = TextRect();
        text.DeflateRect(5, 2);
        CString strText;
        GetWindowText(strText);
        m_strDrawn = text.Width() > 0 ? FitText(&dc, strText, text.Width()) : CString();
        if (!m_strDrawn.IsEmpty()) {
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(text.left, text.top, m_strDrawn);
        }
        dc.SelectObject(pOldFont);

        DrawBar(&dc, TRUE);
        DrawActivity(&dc);
    } catch (CException* e) {
        e->Delete();
    }
}
