/*
 * Shows one media record's picture in a scrolling child window, frames the hot spots a search hit,
 * reacts to the mouse over hot spots, and prints or copies the picture. Create registers the
 * window class once and passes the document to SetDocument. SetDocument loads the record's
 * picture, or a fixed sound picture for sound items, sizes the window, sets the scroll bars and
 * may pop up a label. Scrolling is kept as an origin (m_nOriginX/Y) that painting, hit testing and
 * label placement all add to picture coordinates. OnDestroy, SetDocument and the destructor free
 * the picture, palette, label and sound.
 */
#include "media/GrfPictureWin.h"

#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/HitList.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ResourceLibrary.h"
#include "base/VLMessages.h"
#include "media/DetailCaptionBox.h"
#include "media/GrfDocument.h"
#include "media/MediaDisplayRef.h"
#include "media/QTAudioWin.h"
#include "widgets/Dib.h"

#include <afxdlgs.h>
#include <mmsystem.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Media numbers of sound items: their picture is the program's sound picture.
const DWORD kSoundItemFirst = 5999999;
// SetDocument tests this range twice, with different bounds: outside the closed range the record's
// own picture is loaded, and strictly inside it the sound picture is loaded.
const DWORD kSoundItemLast = 7000000;

// Brush colour OnPaint uses to frame each hot spot that a search hit.
const COLORREF kHitFrameColor = 0x020000FF;

// The label pop-up: its child id and style (a visible, bordered, scrolling child).
const UINT kLabelBoxId = 1;
const DWORD kLabelBoxStyle = 0x54A00944;

// Set by the first Create; every later window of this class reuses the stored name.
LPCSTR s_pszClassName = NULL;

// The text with every byte of 0x80 and above left out.
CString PlainText(const CString& strText)
{
    // The cast to BYTE keeps bytes above 0x7F, which are negative as signed chars, from passing
    // the test.
    CString strPlain;
    for (int i = 0; i < strText.GetLength(); ++i)
        if (static_cast<BYTE>(strText[i]) < 0x80)
            strPlain += strText[i];
    return strPlain;
}

// A font of Arial at a point size for a DC.
BOOL CreateArial(CFont& font, CDC& dc, int nPoints, int nWeight = FW_NORMAL)
{
    // A negative height asks for the character height. MulDiv turns points into device pixels: 10
    // pt at 600 dpi gives 10*600/72, rounded to 83.
    return font.CreateFont(-MulDiv(nPoints, dc.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, nWeight, FALSE, FALSE, FALSE,
                           ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, "Arial");
}

// Height of a text word-wrapped in a width, in the DC's current font (0 for an empty text).
int MeasureText(CDC& dc, const CString& strText, int nWidth)
{
    if (strText.IsEmpty())
        return 0;
    CRect rc(0, 0, nWidth, 0);
    // DT_CALCRECT only measures: DrawText lowers the rect's bottom to fit the wrapped lines and
    // draws nothing.
    dc.DrawText(strText, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return rc.Height();
}

}  // namespace

IMPLEMENT_DYNAMIC(CGrfPictureWin, CVLScrollWnd)

BEGIN_MESSAGE_MAP(CGrfPictureWin, CVLScrollWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_DESTROY()
    ON_MESSAGE(MM_MCINOTIFY, OnMciNotify)
END_MESSAGE_MAP()

CGrfPictureWin::CGrfPictureWin(COLORREF crBackground, COLORREF crSecond)
    : m_crBackground(crBackground), m_crSecond(crSecond)
{
}

CGrfPictureWin::~CGrfPictureWin()
{
    // Destroyed here, while OnDestroy is still this class's, so that the sound stops.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    // Also reached when the window never existed or was destroyed earlier; each helper checks its
    // own pointer or flag, so a second call frees nothing twice.
    StopHotSpotSound();
    DeleteLabel();
    FreePicture();
}

void CGrfPictureWin::FreePicture()
{
    delete m_pPicture;
    // Resetting the handles lets SetDocument, OnDestroy and the destructor all call this in turn.
    m_pPicture = NULL;
    if (m_hPalette != NULL)
        ::DeleteObject(m_hPalette);
    m_hPalette = NULL;
}

BOOL CGrfPictureWin::Create(CWnd* pParent, int cx, int cy, CGrfDocument* pDocument, BOOL bBigMap, BOOL bBorderless)
{
    FreePicture();
    // Registered only on the first call; later windows reuse the name.
    if (s_pszClassName == NULL)
        s_pszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    m_bBigMap = bBigMap;
    m_bBorderless = bBorderless;
    DWORD dwStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL;
    if (!bBorderless)
        dwStyle |= WS_BORDER;
    if (!CWnd::CreateEx(0, s_pszClassName, bBigMap ? "Big Map" : "Media Resource Picture Window", dwStyle,
                        CRect(0, 0, cx, cy), pParent, 0))
        return 0;
    // Passing bKeepSize 0 makes the new window take the picture's size.
    SetDocument(pDocument, 0);
    return 1;
}

void CGrfPictureWin::SetDocument(CGrfDocument* pDocument, BOOL bKeepSize)
{
    // Every per-record state is reset first, so a new record never inherits the last record's
    // origin, hot spot, label or palette.
    m_bKeepSize = bKeepSize;
    m_pDocument = pDocument;
    m_nOriginX = 0;
    m_nOriginY = 0;
    m_nHotSpot = 0;
    // (-1,-1) matches no real size, so the next WM_SIZE is always handled.
    m_sizeLast = CSize(-1, -1);
    DeleteLabel();
    FreePicture();
    m_bSoundPicture = FALSE;
    m_bKeepHitInView = FALSE;
    if (pDocument == NULL)
        return;

    const DWORD dwMedia = pDocument->GetMediaNumber();
    if (dwMedia < kSoundItemFirst || dwMedia > kSoundItemLast) {
        // The full picture lies in the record's own source (the archive or the record's file).
        const CString strSource = pDocument->GetImageSource();
        // The state is already reset, so the caller's catch finds a window with no picture.
        if (strSource.IsEmpty())
            AfxThrowUserException();
        m_pPicture = new CDib(strSource, pDocument->GetFullImagePosition());
    }
    if (dwMedia > kSoundItemFirst && dwMedia < kSoundItemLast) {
        m_bSoundPicture = TRUE;
        // A missing resource is swallowed; m_pPicture stays NULL and OnPaint fills the client area
        // with the ground only.
        try {
            m_pPicture = new CDib(static_cast<UINT>(soundPictureId));
        } catch (CResourceException* e) {
            e->Delete();
        }
    }
    // An empty DIB is dropped, so a non-null m_pPicture always has something to draw.
    if (m_pPicture != NULL && m_pPicture->IsEmpty()) {
        delete m_pPicture;
        m_pPicture = NULL;
    }
    // One palette per record, used by OnPaint and printing; FreePicture deletes it.
    if (m_pPicture != NULL)
        m_hPalette = m_pPicture->CreatePalette();

    // Without a window only the picture and palette are prepared.
    if (m_hWnd == NULL)
        return;
    // The bars start where the picture does (a record shown before may have left them scrolled).
    SetScrollPos(SB_HORZ, 0, FALSE);
    SetScrollPos(SB_VERT, 0, FALSE);
    if (m_bSoundPicture) {
        // The sound picture is shown as it is, without scroll bars, sizing or hot spots; it is
        // drawn at once over whatever the window showed before.
        ShowScrollBar(SB_BOTH, FALSE);
        Invalidate();
        return;
    }
    // A search's framed hit may lie outside the part the window shows: the picture then opens
    // scrolled to it, and so it stays through the sizes its parent gives the window next.
    m_bKeepHitInView = m_pPicture != NULL && !GetFirstFramedHotSpot().IsRectEmpty();
    if (!bKeepSize && m_pPicture != NULL)
        SetWindowPos(NULL, 0, 0, m_pPicture->GetWidth(), m_pPicture->GetHeight(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateScrollBars();
    Invalidate();
    UpdateWindow();
    // SWP_FRAMECHANGED makes Windows recompute the non-client area after the scroll bars were
    // shown or hidden.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

    // A search that found words in a label's text pops that label up (the first such hit; hits
    // in the picture's own text sections name no label and are passed over).
    if (CHitList* pHits = DYNAMIC_DOWNCAST(CHitList, pDocument->GetReferenceData())) {
        for (int i = 0; i < pHits->GetCount(); ++i) {
            // Codes at or above GRF_SECTION_TEXT carry a label index as the offset:
            // GRF_SECTION_TEXT+3 looks up label 3. ShowLabel gets the whole code and subtracts
            // again.
            const int nCode = static_cast<int>(pHits->GetAt(static_cast<UINT>(i))->GetSection());
            if (nCode >= static_cast<int>(GRF_SECTION_TEXT) &&
                pDocument->FindLabelHotSpot(nCode - static_cast<int>(GRF_SECTION_TEXT)) != NULL) {
                ShowLabel(nCode);
                break;
            }
        }
    }
}

CSize CGrfPictureWin::CalcWindowSize(int nMaxWidth, int nMaxHeight) const
{
    if (m_pPicture == NULL)
        return CSize(0, 0);
    const int nBorderX = m_bBorderless ? 0 : 2 * ::GetSystemMetrics(SM_CXBORDER);
    const int nBorderY = m_bBorderless ? 0 : 2 * ::GetSystemMetrics(SM_CYBORDER);
    const int w = m_pPicture->GetWidth() + nBorderX;
    const int h = m_pPicture->GetHeight() + nBorderY;
    // Each axis that overflows its limit gets the other bar's thickness. Example: a 800x500
    // picture, no border, limits 600x700: w overflows, so b is the bar height; if 500+b stays
    // within 700, no vertical bar is added, and the result is (600, 500+b).
    int v = h > nMaxHeight ? GetVScrollBarWidth() : 0;
    int b = w > nMaxWidth ? GetHScrollBarHeight() : 0;
    // A bar on one axis takes room from the other, so it can make the second axis overflow too.
    if (b != 0 && v == 0 && h + b > nMaxHeight)
        v = GetVScrollBarWidth();
    else if (v != 0 && b == 0 && w + v > nMaxWidth)
        b = GetHScrollBarHeight();
    return CSize(std::min(nMaxWidth, w + v), std::min(nMaxHeight, h + b));
}

HPALETTE CGrfPictureWin::CreatePicturePalette() const
{
    // Each call makes a new palette for the caller; m_hPalette stays this window's own.
    return m_pPicture != NULL ? m_pPicture->CreatePalette() : NULL;
}

std::vector<CRect> CGrfPictureWin::FramedHotSpots() const
{
    std::vector<CRect> spots;
    CHitList* pHits = m_pDocument != NULL ? DYNAMIC_DOWNCAST(CHitList, m_pDocument->GetReferenceData()) : NULL;
    if (pHits == NULL)
        return spots;
    for (int i = 0; i < pHits->GetCount(); ++i) {
        const CHitPosition* pHit = pHits->GetAt(static_cast<UINT>(i));
        // A hit in the hot-spot section names a run of zero-based hot-spot indexes: offset 4 with
        // length 2 frames spots 4 and 5.
        if (pHit->GetSection() != GRF_SECTION_HOTSPOTS)
            continue;
        const int nFirst = static_cast<int>(pHit->GetOffset());
        for (int k = nFirst; k < nFirst + static_cast<int>(pHit->GetLength()); ++k) {
            const GRF_HOTSPOT* pSpot = m_pDocument->GetHotSpot(k);
            // The run ends at the first index the document doesn't know.
            if (pSpot == NULL)
                break;
            spots.emplace_back(pSpot->left, pSpot->top, pSpot->right, pSpot->bottom);
        }
    }
    return spots;
}

CRect CGrfPictureWin::GetFirstFramedHotSpot() const
{
    // A spot without area frames nothing that a reader could be shown.
    for (CRect rc : FramedHotSpots())
        if (rc.right > rc.left && rc.bottom > rc.top)
            return rc;
    return CRect(0, 0, 0, 0);
}

// ---- painting ----------------------------------------------------------------------------------

void CGrfPictureWin::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    // The picture's palette goes in as a background palette: its colours are on the screen
    // because the view that shows the picture realised its own palette, which holds them next to
    // the application's. Realised in the foreground it would take every free slot of the screen
    // and turn the frame's ground and toolbar into picture colours.
    HPALETTE hOld = m_hPalette != NULL ? ::SelectPalette(dc.GetSafeHdc(), m_hPalette, TRUE) : NULL;
    if (m_hPalette != NULL)
        ::RealizePalette(dc.GetSafeHdc());
    // The ground beside a picture smaller than the window.
    CBrush ground(GetBkColor());
    if (m_pPicture == NULL) {
        // Without a picture, the whole client area is ground.
        dc.FillRect(&rcClient, &ground);
    } else {
        const CRect rcPicture(m_nOriginX, m_nOriginY, m_nOriginX + m_pPicture->GetWidth(),
                              m_nOriginY + m_pPicture->GetHeight());
        // Only the part the picture leaves uncovered gets the ground, so no pixel is painted
        // twice.
        CRgn outside;
        outside.CreateRectRgnIndirect(&rcClient);
        CRgn picture;
        picture.CreateRectRgnIndirect(&rcPicture);
        outside.CombineRgn(&outside, &picture, RGN_DIFF);
        dc.FillRgn(&outside, &ground);
        // The origin is negative when scrolled and positive when a smaller picture is shifted by
        // its shortfall.
        m_pPicture->Draw(&dc, m_nOriginX, m_nOriginY, 0);
    }
    if (!m_bSoundPicture) {
        CBrush frame(kHitFrameColor);
        // Drawn after the picture so the frames lie on top, shifted by the same origin.
        for (CRect rc : FramedHotSpots()) {
            rc.OffsetRect(m_nOriginX, m_nOriginY);
            dc.FrameRect(&rc, &frame);
        }
    }
    // The DC's old palette goes back before CPaintDC releases the DC.
    if (hOld != NULL)
        ::SelectPalette(dc.GetSafeHdc(), hOld, TRUE);
}

// ---- sizing and scrolling ----------------------------------------------------------------------

void CGrfPictureWin::OnSize(UINT nType, int cx, int cy)
{
    CVLScrollWnd::OnSize(nType, cx, cy);
    // The client size is compared, so WM_SIZE messages that bring the same size again change
    // nothing.
    if (m_pPicture == NULL || m_bSoundPicture || CSize(cx, cy) == m_sizeLast)
        return;
    m_sizeLast = CSize(cx, cy);
    // A label placed for the old size could now lie in the wrong place or outside the client area.
    DeleteLabel();
    // ShowScrollBar inside UpdateScrollBars changes the client size and sends WM_SIZE again. This
    // flag stops the nested call, while m_sizeLast still records the new size.
    if (m_bInSize)
        return;
    m_bInSize = TRUE;
    UpdateScrollBars();
    m_bInSize = FALSE;
}

void CGrfPictureWin::UpdateScrollBars()
{
    if (m_pPicture == NULL || m_hWnd == NULL)
        return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The window rect minus the border does not depend on which bars are shown at the moment, so
    // the choice is made from the full area.
    const int nWidth = rcWindow.Width() - 2 * BorderSize();
    const int nHeight = rcWindow.Height() - 2 * BorderSize();
    const int nPicW = m_pPicture->GetWidth();
    const int nPicH = m_pPicture->GetHeight();
    BOOL bHorz = nPicW > nWidth;
    BOOL bVert = nPicH > nHeight;
    // One bar can make the other needed. Example: a 398x298 area and a 398x310 picture: vertical
    // is needed, then 398 > 398 minus the bar width, so horizontal is needed too.
    if (bHorz && !bVert)
        bVert = nPicH > nHeight - GetHScrollBarHeight();
    if (bVert && !bHorz)
        bHorz = nPicW > nWidth - GetVScrollBarWidth();
    ShowScrollBar(SB_HORZ, bHorz);
    ShowScrollBar(SB_VERT, bVert);

    CRect rcClient;
    GetClientRect(&rcClient);
    // Read after ShowScrollBar, so the bars' room is already taken. The value is negative when the
    // picture is smaller than the client area.
    m_nMaxVertical = nPicH - rcClient.Height();
    m_nMaxHorizontal = nPicW - rcClient.Width();
    if (m_bKeepHitInView) {
        // Worked out afresh for every size, from the opening position: a hit that this size
        // shows there leaves the picture at its top left.
        const CPoint position = HitScrollPosition(rcClient.Size());
        SetVerticalScroll(position.y);
        SetHorizontalScroll(position.x);
        return;
    }
    // A window grown while scrolled, or a picture smaller than the window: the positions follow
    // the largest ones.
    if (m_nMaxVertical < -m_nOriginY || (m_nOriginY == 0 && m_nMaxVertical < 0))
        SetVerticalScroll(m_nMaxVertical);
    else
        SetScrollRange(SB_VERT, 0, std::max(m_nMaxVertical, 0), FALSE);
    if (m_nMaxHorizontal < -m_nOriginX || (m_nOriginX == 0 && m_nMaxHorizontal < 0))
        SetHorizontalScroll(m_nMaxHorizontal);
    else
        SetScrollRange(SB_HORZ, 0, std::max(m_nMaxHorizontal, 0), FALSE);
}

// Example: a 300x200 client, a 1000x800 picture and a hit at (700,500)-(740,540). The hit lies
// outside the opening view, so its centre (720,520) gives (570,420). The setters clamp the result.
CPoint CGrfPictureWin::HitScrollPosition(CSize sizeClient) const
{
    const CRect rcHit = GetFirstFramedHotSpot();
    if (m_pPicture == NULL || rcHit.IsRectEmpty())
        return CPoint(0, 0);
    // Where the opening position puts the picture: at the top left, or on an axis where the
    // picture is smaller than the window, shifted by the shortfall (as the setters place it).
    const int nShiftX = std::max(sizeClient.cx - m_pPicture->GetWidth(), 0);
    const int nShiftY = std::max(sizeClient.cy - m_pPicture->GetHeight(), 0);
    CRect rcShown = rcHit;
    rcShown.OffsetRect(nShiftX, nShiftY);
    if (rcShown.left >= 0 && rcShown.top >= 0 && rcShown.right <= sizeClient.cx && rcShown.bottom <= sizeClient.cy)
        return CPoint(0, 0);
    const CPoint middle = rcHit.CenterPoint();
    // May be negative or past the range; the setters clamp it.
    return CPoint(middle.x - sizeClient.cx / 2, middle.y - sizeClient.cy / 2);
}

void CGrfPictureWin::SetVerticalScroll(int nPosition)
{
    if (m_pPicture == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nLargest = m_pPicture->GetHeight() - rcClient.Height();
    m_nMaxVertical = nLargest;
    const int p = std::max(nPosition, 0);
    // A picture smaller than the client area gives a negative largest. Example: client 500,
    // picture 400: nLargest is -100, nNew is -100 and the origin is 100, so the picture is drawn
    // from y=100 to 500.
    const int nNew = p >= nLargest ? nLargest : p;
    SetScrollRange(SB_VERT, 0, std::max(nLargest, 0), FALSE);
    // The bar never goes below 0, even when the origin is positive.
    SetScrollPos(SB_VERT, std::max(nNew, 0), TRUE);
    // No erase: OnPaint covers the whole client area itself.
    Invalidate(FALSE);
    // Set before UpdateWindow, so the paint it forces uses the new origin.
    m_nOriginY = -nNew;
    UpdateWindow();
}

void CGrfPictureWin::SetHorizontalScroll(int nPosition)
{
    if (m_pPicture == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nLargest = m_pPicture->GetWidth() - rcClient.Width();
    m_nMaxHorizontal = nLargest;
    const int p = std::max(nPosition, 0);
    const int nNew = p >= nLargest ? nLargest : p;
    SetScrollRange(SB_HORZ, 0, std::max(nLargest, 0), FALSE);
    SetScrollPos(SB_HORZ, std::max(nNew, 0), TRUE);
    Invalidate(FALSE);
    m_nOriginX = -nNew;
    UpdateWindow();
}

void CGrfPictureWin::OnVScroll(UINT nSBCode, UINT nPos, CWnd*)
{
    // The reader takes over: later sizes keep the position the reader chose.
    if (nSBCode != SB_ENDSCROLL)
        m_bKeepHitInView = FALSE;
    const int nNow = -m_nOriginY;
    switch (nSBCode) {
    case SB_LINEUP: SetVerticalScroll(nNow - lineStep); break;
    case SB_LINEDOWN: SetVerticalScroll(nNow + lineStep); break;
    case SB_PAGEUP: SetVerticalScroll(nNow - pageStep); break;
    case SB_PAGEDOWN: SetVerticalScroll(nNow + pageStep); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: SetVerticalScroll(static_cast<int>(nPos)); break;
    case SB_TOP: SetVerticalScroll(0); break;
    // Clamped by the setter to the largest position.
    case SB_BOTTOM: SetVerticalScroll(0x7FFFFFFF); break;
    default: break;
    }
}

void CGrfPictureWin::OnHScroll(UINT nSBCode, UINT nPos, CWnd*)
{
    if (nSBCode != SB_ENDSCROLL)
        m_bKeepHitInView = FALSE;
    const int nNow = -m_nOriginX;
    switch (nSBCode) {
    case SB_LINELEFT: SetHorizontalScroll(nNow - lineStep); break;
    case SB_LINERIGHT: SetHorizontalScroll(nNow + lineStep); break;
    case SB_PAGELEFT: SetHorizontalScroll(nNow - pageStep); break;
    case SB_PAGERIGHT: SetHorizontalScroll(nNow + pageStep); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: SetHorizontalScroll(static_cast<int>(nPos)); break;
    case SB_LEFT: SetHorizontalScroll(0); break;
    case SB_RIGHT: SetHorizontalScroll(0x7FFFFFFF); break;
    default: break;
    }
}

// ---- the mouse ---------------------------------------------------------------------------------

void CGrfPictureWin::PostStatus(LPCSTR lpszText)
{
    // The text is copied into a new CString that goes with the posted message, so the caller's
    // buffer need not outlive the post.
    PostOwned(GetAppMainWnd(), VLM_STATUS_TEXT, 0, lpszText != NULL ? new CString(lpszText) : NULL);
}

void CGrfPictureWin::LeaveHotSpot()
{
    // While a sound plays the capture stays, so a click anywhere still reaches OnLButtonDown and
    // stops the sound.
    if (GetCapture() == this && !m_bSoundPlaying)
        ReleaseCapture();
    // Avoids posting a clear on every mouse move outside hot spots.
    if (!m_bStatusCleared) {
        PostStatus(NULL);
        m_bStatusCleared = TRUE;
    }
}

void CGrfPictureWin::OnMouseMove(UINT, CPoint point)
{
    // During a sound the cursor and capture set by the click are kept.
    if (m_bSoundPlaying || m_bSoundPicture || m_pDocument == NULL)
        return;
    if (!IsWindowVisible()) {
        // A hidden picture (its view is away) still holding the mouse points at nothing.
        LeaveHotSpot();
        return;
    }
    // Client point minus origin gives the picture point: origin (-120,-40) and point (10,10) test
    // (130,50).
    m_nHotSpot = m_pDocument->HitTest(point.x - m_nOriginX, point.y - m_nOriginY);
    if (m_nHotSpot != 0) {
        // With the capture, moving off the window still sends mouse moves here, so the status can
        // be cleared.
        if (GetCapture() != this)
            SetCapture();
        LONG nKind = 0;
        if (CReference* pRef = m_pDocument->GetHotSpotReference(m_nHotSpot)) {
            nKind = pRef->GetKind();
            // GetHotSpotReference hands back a new reference, which is deleted as soon as its kind
            // is read.
            delete pRef;
        } else if (m_pDocument->GetHotSpotSound(m_nHotSpot) != 0) {
            // A hot spot with a sound gets the "other" cursor and no status text.
            nKind = REFKIND_ONLINESOUND;
        }
        if (nKind == REFKIND_ARTICLE) {
            ::SetCursor(LoadProgramCursor(cursorArticle, IDC_HAND));
            PostStatus("Link to article");
            m_bStatusCleared = FALSE;
        } else if (nKind == REFKIND_MAP) {
            ::SetCursor(LoadProgramCursor(cursorMap, IDC_HAND));
            PostStatus("Link to map");
            m_bStatusCleared = FALSE;
        } else {
            ::SetCursor(LoadProgramCursor(cursorOther, IDC_ARROW));
            PostStatus(NULL);
            m_bStatusCleared = TRUE;
        }
        return;
    }
    LeaveHotSpot();
}

void CGrfPictureWin::OpenHotSpotReference(CReference* pReference)
{
    // pReference is always used up: it is posted with the message or deleted.
    CWnd* pTop = GetTopLevelParent();
    UINT nMessage = VLM_OPEN_WINDOW;
    UINT nView = 0;
    switch (pReference->GetKind()) {
    case REFKIND_ARTICLE:
    case REFKIND_ARTICLE2: nView = IDW_ARTICLE; break;
    case REFKIND_MAP: nView = IDW_ATLAS; break;
    case REFKIND_ANIMATION:
    case REFKIND_VIDEO:
    case REFKIND_SOUND:
    case REFKIND_SIMULATION:
    case REFKIND_VIRTUALREALITY:
    case REFKIND_ONLINESOUND:
    case REFKIND_BUBBLE: nView = IDW_MEDIA; break;
    case REFKIND_PICTURE: {
        // The display reference is built from pReference before pReference is deleted.
        CMediaDisplayRef* pDisplay = new CMediaDisplayRef(pReference, NULL, 0);
        delete pReference;
        PostOwned(pTop, VLM_POST_TO_WINDOW, IDW_MEDIA, pDisplay);
        return;
    }
    default: break;
    }
    // Kinds without a view are dropped.
    if (nView == 0)
        delete pReference;
    else
        PostOwned(pTop, nMessage, nView, pReference);
}

void CGrfPictureWin::OnLButtonDown(UINT, CPoint point)
{
    // Any click closes an open label.
    DeleteLabel();
    if (m_bSoundPlaying) {
        StopHotSpotSound();
        // A click during a sound only stops it.
        return;
    }
    if (m_bSoundPicture || m_pDocument == NULL)
        return;
    const int k = m_pDocument->HitTest(point.x - m_nOriginX, point.y - m_nOriginY);
    if (k == 0)
        return;
    // HitTest numbers start at 1 (0 is no spot); GetHotSpot indexes start at 0.
    const GRF_HOTSPOT* pSpot = m_pDocument->GetHotSpot(k - 1);
    if (pSpot->kind == GRF_HOTSPOT_LINK) {
        if (CReference* pRef = m_pDocument->GetHotSpotReference(k)) {
            // The link is followed: its "Link to ..." text goes with it.
            LeaveHotSpot();
            OpenHotSpotReference(pRef);
        }
    } else if (pSpot->kind == GRF_HOTSPOT_SOUND) {
        if (PlayHotSpotSound(pSpot->target)) {
            ::SetCursor(LoadProgramCursor(cursorSound, IDC_HAND));
            // With the capture the next click reaches this window wherever it lands, and
            // OnMouseMove leaves the sound cursor alone while m_bSoundPlaying is set.
            SetCapture();
        }
    } else if (pSpot->kind == GRF_HOTSPOT_LABEL) {
        ShowLabel(m_pDocument->GetHotSpotLabelCode(k));
    }
}

BOOL CGrfPictureWin::PlayHotSpotSound(DWORD dwSound)
{
    CString strDisabled = GetAppProfileString(VL_PRODUCT_SECTION, "DSC", "");
    // The product setting "DSC" equal to "y", in any case, turns hot-spot sounds off.
    if (strDisabled.CompareNoCase("y") == 0) {
        AfxMessageBox("Sounds have been disabled.", MB_OK);
        return 0;
    }
    StopHotSpotSound();
    CString strFolder;
    // Without a sound folder the caller gets a CUserException.
    if (!GetDataDir(strFolder, DDT_SOUND, 1, TRUE))
        AfxThrowUserException();
    CString strPath;
    // The file is named from the sound's last six digits: sound 6012345 gives "AU012345.mov" in
    // the folder.
    strPath.Format("%sAU%06ld.mov", static_cast<LPCSTR>(strFolder), static_cast<long>(dwSound % 1000000));
    m_pSoundWin = new CQTAudioWin;
    if (!m_pSoundWin->Create(this)) {
        delete m_pSoundWin;
        m_pSoundWin = NULL;
        return 0;
    }
    // The sound then counts as playing until MM_MCINOTIFY reports its end or a click stops it.
    if (m_pSoundWin->OpenAndPlay(strPath) == 0)
        m_bSoundPlaying = TRUE;
    return 1;
}

void CGrfPictureWin::StopHotSpotSound()
{
    // Guards against a nested call while the audio window is being stopped and destroyed.
    if (m_bStoppingSound)
        return;
    m_bStoppingSound = TRUE;
    m_bSoundPlaying = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
    if (m_pSoundWin != NULL) {
        CQTAudioWin* pSoundWin = m_pSoundWin;
        // Cleared before stopping, so any code reached during Stop or Destroy sees no sound
        // window.
        m_pSoundWin = NULL;
        // The qualified call runs CQTWin's Stop itself, bypassing any override.
        pSoundWin->CQTWin::Stop();
        pSoundWin->Destroy();
        delete pSoundWin;
    }
    m_bStoppingSound = FALSE;
}

void CGrfPictureWin::DeleteLabel()
{
    delete m_pLabelBox;  // its destructor destroys the window
    m_pLabelBox = NULL;
}

void CGrfPictureWin::ShowLabel(int nSectionCode)
{
    DeleteLabel();
    if (m_pDocument == NULL || m_hWnd == NULL)
        return;
    // The code is turned back into the label index that FindLabelHotSpot takes.
    const GRF_HOTSPOT* pSpot = m_pDocument->FindLabelHotSpot(nSectionCode - static_cast<int>(GRF_SECTION_TEXT));
    if (pSpot == NULL)
        return;
    m_pLabelBox = new CDetailCaptionBox(m_pDocument);
    // Created far outside the client area; it is moved into place only after ShowCaption has
    // filled it.
    if (!m_pLabelBox->Create(kLabelBoxStyle, CRect(-1000, -1000, -1000 + labelBoxWidth, -1000 + labelBoxHeight),
                             this)) {
        delete m_pLabelBox;
        m_pLabelBox = NULL;
        return;
    }
    m_pLabelBox->SetDlgCtrlID(kLabelBoxId);
    m_pLabelBox->ShowCaption(nSectionCode);

    // Under the label's hot spot, its top-left at the spot's bottom-left; kept inside the
    // client area (above and beside the spot when it would run off the bottom).
    CRect rcBox;
    // The box's size is read after ShowCaption, which may have changed it.
    m_pLabelBox->GetWindowRect(&rcBox);
    const int cx = rcBox.Width();
    const int cy = rcBox.Height();
    CRect rcClient;
    GetClientRect(&rcClient);
    int x = pSpot->left + m_nOriginX;
    int y = pSpot->bottom + m_nOriginY;
    // Example: client 400x300, origin 0, spot left 50 and bottom 250, box 150x100. 350 is past
    // 300, so y becomes 200 and x becomes -100. The next test then sets x to 50 + labelBoxGap.
    if (y + cy > rcClient.bottom) {
        y -= y + cy - rcClient.bottom;
        x -= cx;
    }
    if (x < rcClient.left)
        x += cx + labelBoxGap;
    if (x + cx > rcClient.right)
        x -= x + cx - rcClient.right;
    m_pLabelBox->MoveWindow(x, y, cx, cy, TRUE);
    m_pLabelBox->Invalidate();
    m_pLabelBox->UpdateWindow();
}

LRESULT CGrfPictureWin::OnMciNotify(WPARAM wParam, LPARAM)
{
    // Aborted or superseded notifications change nothing here.
    if (wParam == MCI_NOTIFY_SUCCESSFUL || wParam == MCI_NOTIFY_FAILURE) {
        // The sound ended (or could not go on).
        if (GetCapture() == this)
            ReleaseCapture();
        m_bSoundPlaying = FALSE;
    }
    return 0;
}

void CGrfPictureWin::OnDestroy()
{
    // The sound goes first, then capture and status, label and picture, and last the base class's
    // handling.
    StopHotSpotSound();
    LeaveHotSpot();
    DeleteLabel();
    FreePicture();
    CVLScrollWnd::OnDestroy();
}

// ---- printing and copying ----------------------------------------------------------------------

void CGrfPictureWin::Print()
{
    if (m_pPicture == NULL || m_pDocument == NULL)
        return;
    // PD_RETURNDC makes the dialog create the printer DC, which this code attaches and later
    // deletes.
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                   PD_NOSELECTION | PD_RETURNDC,
                        this);
    if (AfxGetApp()->DoPrintDialog(&dialog) != IDOK)
        return;
    HDC hdc = dialog.GetPrinterDC();
    if (hdc == NULL)
        return;
    CDC dc;
    dc.Attach(hdc);
    // On a failed StartDoc the DC is still freed.
    if (dc.StartDoc("Veltra Atlas") <= 0) {
        dc.DeleteDC();
        return;
    }
    const CRect page(printMarginX, printMarginY, dc.GetDeviceCaps(HORZRES) - printMarginX,
                     dc.GetDeviceCaps(VERTRES) - printMarginY);
    const int nInchY = dc.GetDeviceCaps(LOGPIXELSY);
    CFont titleFont, captionFont, smallFont;
    CreateArial(titleFont, dc, 14);
    CreateArial(captionFont, dc, 10);
    CreateArial(smallFont, dc, 8);

    const CString strTitle = m_pDocument->GetTitle();
    const CString strCaption = PlainText(m_pDocument->GetCaptionText());
    const CString strNote = PlainText(m_pDocument->GetNoteText());
    const CString strCredit = PlainText(m_pDocument->GetCreditText());
    const BOOL bLegend = m_pDocument->GetLegendPosition() != 0;
    const int nWidth = page.Width();

    CFont* pOld = dc.SelectObject(&titleFont);
    const int nTitle = MeasureText(dc, strTitle, nWidth);
    dc.SelectObject(&captionFont);
    const int nCaption = MeasureText(dc, strCaption, nWidth);
    dc.SelectObject(&smallFont);
    const int nNote = MeasureText(dc, strNote, nWidth);
    const int nCredit = MeasureText(dc, strCredit, nWidth);

    // Room left for the picture after a fixed 200, the title plus 40, the caption or else the note
    // plus 80, the credit, and two inches for a legend.
    int nAvailable = page.Height() - 200;
    if (!strTitle.IsEmpty())
        nAvailable -= nTitle + 40;
    if (!strCaption.IsEmpty())
        nAvailable -= nCaption + 80;
    else if (!strNote.IsEmpty())
        nAvailable -= nNote + 80;
    nAvailable -= nCredit;
    if (bLegend)
        nAvailable -= 2 * nInchY;
    const int nPicW = m_pPicture->GetWidth();
    const int nPicH = m_pPicture->GetHeight();
    // A percent scale that fits both width and height, at least 1. Example: width 4800, room 3000,
    // picture 600x400: min(800, 750) gives 750, printing 4500x3000.
    const int nScale = std::max(1, std::min(100 * nWidth / std::max(nPicW, 1), 100 * std::max(nAvailable, 1) / std::max(nPicH, 1)));
    const int nFitW = nPicW * nScale / 100;
    const int nFitH = nPicH * nScale / 100;

    dc.StartPage();
    dc.SetBkMode(TRANSPARENT);
    int y = page.top;
    if (!strTitle.IsEmpty()) {
        dc.SelectObject(&titleFont);
        CRect rc(page.left, y, page.right, y + nTitle);
        dc.DrawText(strTitle, &rc, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        y += nTitle + 40;
    }
    // Selected as a background palette, as on the screen.
    HPALETTE hOldPal = m_hPalette != NULL ? ::SelectPalette(dc.GetSafeHdc(), m_hPalette, TRUE) : NULL;
    // Centred between the margins (centring on the page's right edge alone would push a
    // page-wide picture into the left margin).
    m_pPicture->DrawStretched(&dc, page.left + (page.Width() - nFitW) / 2, y, nFitW, nFitH);
    if (hOldPal != NULL)
        ::SelectPalette(dc.GetSafeHdc(), hOldPal, FALSE);
    y += nFitH + 40;
    if (bLegend) {
        if (const CString strSource = m_pDocument->GetImageSource(); !strSource.IsEmpty()) {
            CDib legend(strSource, m_pDocument->GetLegendPosition());
            if (!legend.IsEmpty() && legend.GetHeight() > 0) {
                // The legend is two inches less 40 high, with its width kept in proportion: a
                // 300x100 legend at 600 dpi prints 3480x1160.
                const int nLegendH = 2 * nInchY - 40;
                const int nLegendW = legend.GetWidth() * nLegendH / legend.GetHeight();
                legend.DrawStretched(&dc, page.left, y, nLegendW, nLegendH);
                y += nLegendH + 40;
            }
        }
    }
    // The same caption-or-note choice as in the height reckoning above.
    if (!strCaption.IsEmpty()) {
        dc.SelectObject(&captionFont);
        CRect rc(page.left, y, page.right, y + nCaption);
        dc.DrawText(strCaption, &rc, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        y += nCaption + 40;
    } else if (!strNote.IsEmpty()) {
        dc.SelectObject(&smallFont);
        CRect rc(page.left, y, page.right, y + nNote);
        dc.DrawText(strNote, &rc, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        y += nNote + 40;
    }
    if (!strCredit.IsEmpty()) {
        dc.SelectObject(&smallFont);
        CRect rc(page.left, y, page.right, y + nCredit);
        dc.DrawText(strCredit, &rc, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    }
    // The old font goes back before the DC is deleted, so the Arial fonts are not left selected.
    dc.SelectObject(pOld);
    dc.EndPage();
    dc.EndDoc();
    dc.DeleteDC();
}

void CGrfPictureWin::CopyToClipboard()
{
    if (m_pPicture == NULL)
        return;
    CString strText;
    if (m_pDocument != NULL)
        strText = PlainText(m_pDocument->GetCreditText() + "   " + m_pDocument->GetNoteText());
    strText.TrimRight();
    const int nPicW = m_pPicture->GetWidth();
    const int nPicH = m_pPicture->GetHeight();

    CClientDC screen(this);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CFont font;
    // A positive height here asks for the cell height, unlike CreateArial's character height.
    font.CreateFont(MulDiv(8, screen.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                    ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                    "Arial");
    CFont* pOldFont = memory.SelectObject(&font);
    // The text is inset 5 pixels at each side; at least 1 wide for a very narrow picture.
    const int nTextW = std::max(nPicW - 10, 1);
    const int nTextH = MeasureText(memory, strText, nTextW);

    CBitmap bitmap;
    // Picture height plus the text plus 4 pixels: 2 above the text and 2 below.
    bitmap.CreateCompatibleBitmap(&screen, nPicW, nPicH + nTextH + 4);
    CBitmap* pOldBitmap = memory.SelectObject(&bitmap);
    CRect rcAll(0, 0, nPicW, nPicH + nTextH + 4);
    memory.FillSolidRect(&rcAll, RGB(255, 255, 255));
    m_pPicture->Draw(&memory, 0, 0, 0);
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(RGB(0, 0, 0));
    CRect rcText(5, nPicH + 2, 5 + nTextW, nPicH + 2 + nTextH);
    if (!strText.IsEmpty())
        memory.DrawText(strText, &rcText, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    memory.SelectObject(pOldFont);
    // The bitmap is taken out of the memory DC before it is handed to the clipboard.
    memory.SelectObject(pOldBitmap);

    // The palette: the application's display palette's entries, then the picture's.
    std::vector<PALETTEENTRY> entries;
    if (CPalette* pDisplay = GetAppDisplayPalette(); pDisplay != NULL && pDisplay->GetSafeHandle() != NULL) {
        const UINT n = pDisplay->GetEntryCount();
        entries.resize(n);
        pDisplay->GetPaletteEntries(0, n, entries.data());
    }
    if (m_hPalette != NULL) {
        const UINT n = ::GetPaletteEntries(m_hPalette, 0, 0, NULL);
        const std::size_t at = entries.size();
        entries.resize(at + n);
        ::GetPaletteEntries(m_hPalette, 0, n, entries.data() + at);
    }
    HPALETTE hClipPalette = NULL;
    if (!entries.empty()) {
        // LOGPALETTE already holds one entry, so the block has one to spare.
        std::vector<BYTE> block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
        auto* pLog = reinterpret_cast<LOGPALETTE*>(block.data());
        // 0x300 is the LOGPALETTE version that CreatePalette expects.
        pLog->palVersion = 0x300;
        pLog->palNumEntries = static_cast<WORD>(entries.size());
        std::copy(entries.begin(), entries.end(), pLog->palPalEntry);
        hClipPalette = ::CreatePalette(pLog);
    }

    if (!::OpenClipboard(m_hWnd)) {
        // Here only the palette needs freeing; CBitmap's destructor frees the bitmap.
        if (hClipPalette != NULL)
            ::DeleteObject(hClipPalette);
        return;
    }
    ::EmptyClipboard();
    ::SetClipboardData(CF_BITMAP, bitmap.Detach());
    if (hClipPalette != NULL)
        ::SetClipboardData(CF_PALETTE, hClipPalette);
    ::CloseClipboard();
}
