// CMediaResourceMainWin, continued: layout and painting. The side panels' and the caption's
// rectangles, the media rectangle for what is shown (a picture, a movie reduced or enlarged, a
// simulation at its own size, a bubble) with the title fitted above it, and the painting of the
// view: the frame, the title, the one-line caption, the sticky-note marker and the welcome text.
#include "media/MediaResourceMainWin.h"
#include "media/MediaResourceShared.h"

#include "base/PaletteSelector.h"
#include "media/EmbeddedSimHolder.h"
#include "media/GrfPictureWin.h"
#include "media/GrfQTWin.h"
#include "media/InstructionWnd.h"
#include "media/MediaCaptionWin.h"
#include "media/MediaListTabWin.h"
#include "media/MediaOverlayWin.h"
#include "media/PhotoWin.h"
#include "widgets/Dib.h"
#include "widgets/RollOverButton.h"

#include <algorithm>

using namespace media_view;

// The side panels' column runs 10 pixels in from the left, from the layout's PanelTop to 10 pixels
// above the client's bottom, but is never less than 40 pixels tall. With PanelTop at 100 and a
// client 120 high, the bottom is max(140, 110) = 140.
CRect CMediaResourceMainWin::PanelRect() const
{
    CRect client;
    GetClientRect(&client);
    const ScreenLayout& L = LayoutOf(m_nScreenClass);
    return CRect(10, L.PanelTop(), L.panelWidth, std::max(L.PanelTop() + 40, static_cast<int>(client.bottom) - 10));
}

// Sits in the client's bottom-left corner with 10-pixel margins, captionWidth wide and
// captionHeight tall for the current screen class. OnCreate makes the caption panel in this
// rectangle.
CRect CMediaResourceMainWin::CaptionRect() const
{
    CRect client;
    GetClientRect(&client);
    const ScreenLayout& L = LayoutOf(m_nScreenClass);
    return CRect(10, client.bottom - L.captionHeight - 10, L.captionWidth + 10, client.bottom - 10);
}

// The title's band ends 2 pixels above the media, or above the layout's MediaTop when nothing is
// shown, and is labelHeight tall. It reaches to 10 pixels short of the client's right edge and
// always keeps at least 10 pixels of width. FitTitle measures in a band whose bottom is computed
// the same way.
CRect CMediaResourceMainWin::TitleRect() const
{
    CRect client;
    GetClientRect(&client);
    const ScreenLayout& L = LayoutOf(m_nScreenClass);
    const int nBottom = m_rcMedia.IsRectEmpty() ? L.MediaTop() - 2 : m_rcMedia.top - 2;
    // One line stands over the media's left edge; wider titles start further left.
    const int nLeft = m_nTitleMode != 0 ? 10 : m_rcMedia.IsRectEmpty() ? L.mediaLeft : static_cast<int>(m_rcMedia.left);
    return CRect(nLeft, nBottom - L.labelHeight, std::max(nLeft + 10, static_cast<int>(client.right) - 10), nBottom);
}

// Both rectangles hang off m_rcMedia, so this runs after PlaceMedia. The note line is a 25-pixel
// band starting 10 pixels under the media. The sticky marker is a box at the media's top-right
// corner, ending 2 pixels above it: 21 by 16 on screen class 0, the size OnPaint stretches the
// marker to, and 27 by 17 otherwise.
void CMediaResourceMainWin::SetNoteRect()
{
    m_rcNote.SetRect(m_rcMedia.left, m_rcMedia.bottom + 10, m_rcMedia.right, m_rcMedia.bottom + 35);
    const int nSide = m_nScreenClass == 0 ? 21 : 27;
    const int nHigh = m_nScreenClass == 0 ? 16 : 17;
    m_rcStickyMarker.SetRect(m_rcMedia.right - nSide, m_rcMedia.top - 2 - nHigh, m_rcMedia.right, m_rcMedia.top - 2);
}

// ---- layout ----

void CMediaResourceMainWin::OnSize(UINT nType, int cx, int cy)
{
    // The base class sees the new size first; Layout then does nothing if the size has not
    // changed.
    CPaletteMainWin::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

// Passing -1 for both sizes lays out again at the last recorded size, or at the current client
// size if none is recorded. Such a call never resizes the panels, since only a real change in
// height sets bGrew or bShrank. A real size equal to the last one returns without any work.
void CMediaResourceMainWin::Layout(int cx, int cy)
{
    BOOL bGrew = FALSE, bShrank = FALSE;
    if (cx == -1 && cy == -1) {
        cx = m_sizeLast.cx;
        cy = m_sizeLast.cy;
        if (cx < 0) {
            CRect client;
            GetClientRect(&client);
            cx = client.Width();
            cy = client.Height();
        }
    } else {
        if (CSize(cx, cy) == m_sizeLast)
            return;
        // Growth and shrinkage count only once a previous height is recorded, meaning
        // m_sizeLast.cy is not negative.
        bGrew = m_sizeLast.cy >= 0 && cy > m_sizeLast.cy;
        bShrank = m_sizeLast.cy >= 0 && cy < m_sizeLast.cy;
        m_sizeLast = CSize(cx, cy);
    }
    // The order matters: PlaceMedia must set m_rcMedia before FitTitle and SetNoteRect read it.
    PlaceButtons();
    if (bGrew || bShrank) {
        PlacePanelsForHeight(cy, bGrew, bShrank);
        // A side panel grown back to its height keeps above a caption panel all the same.
        FitSidePanelsToCaption();
    }
    PlaceMedia(cx, cy);
    FitTitle();
    SetNoteRect();
    // The caption's line stands under the media: media placed anew (a movie made after the
    // caption was measured) takes it along.
    if (m_rcNote != m_rcCaptionLine)
        UpdateCaption();
    // UpdateWindow paints at once instead of waiting for a later WM_PAINT.
    Invalidate();
    UpdateWindow();
}

// A shrinking window shortens each visible panel it would cut off, so that the panel ends 10
// pixels above the client's bottom. The panel's height before the first cut is kept in
// m_nRemembered, whose slots follow the order of the panels array. When the window grows, the
// panel stretches back toward that height, and its slot is cleared once the height is reached
// again. Panels no taller than half the caption height are left alone.
void CMediaResourceMainWin::PlacePanelsForHeight(int cy, BOOL bGrew, BOOL bShrank)
{
    CWnd* panels[4] = {m_pListTab, m_pOverlayPanel, m_pInstructions, m_pCaptionPanel};
    const int nHalfCaption = LayoutOf(m_nScreenClass).captionHeight / 2;
    for (int i = 0; i < 4; ++i) {
        CWnd* pPanel = panels[i];
        if (pPanel == NULL || pPanel->GetSafeHwnd() == NULL || !pPanel->IsWindowVisible())
            continue;
        CRect rect;
        pPanel->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Example: a panel from 100 to 400 is cut to bottom 340 when cy falls to 350, and 300 is
        // remembered. Growing to cy 380 gives min(370, 400) = 370 and keeps the memory. Growing to
        // 450 gives 400 and clears it.
        if (bShrank && rect.Height() > nHalfCaption && rect.bottom > cy - 10) {
            if (m_nRemembered[i] == 0)
                m_nRemembered[i] = rect.Height();
            rect.bottom = cy - 10;
        } else if (bGrew && m_nRemembered[i] > rect.Height()) {
            rect.bottom = std::min(cy - 10, static_cast<int>(rect.top) + m_nRemembered[i]);
            if (rect.Height() >= m_nRemembered[i])
                m_nRemembered[i] = 0;
        }
        // Every visible panel is placed and shown again, changed or not. SW_SHOWNA shows it
        // without activating it.
        PlacePanel(pPanel, rect);
        pPanel->ShowWindow(SW_SHOWNA);
    }
}

// The media area is the client less 28 pixels of width, and less the button and title band in
// height. A further per-class amount comes off the height when there is no note text. Each kind of
// media then sets m_rcMedia and moves its window there. A kind whose window is missing keeps the
// previous m_rcMedia.
void CMediaResourceMainWin::PlaceMedia(int cx, int cy)
{
    const ScreenLayout& L = LayoutOf(m_nScreenClass);
    const int nLess[3] = {13, 31, 29};
    m_sizeArea.cx = cx - 28;
    m_sizeArea.cy = cy - (L.labelHeight + L.buttonHeight + 35) - 8 - (m_strNote.IsEmpty() ? nLess[m_nScreenClass] : 0);
    // Room kept under a vertically centred picture: 31 pixels on screen class 1, 29 otherwise.
    const int nBelow = m_nScreenClass == 1 ? 31 : 29;
    // A movie stands where its movie rectangle put it, at the media area's top beside the
    // panels, so that its controller and the caption line under it stay in the view; the
    // smallest screens keep their own place.
    auto placedMovie = [&](const CSize& size) {
        if (m_nScreenClass == 0)
            return CRect(CPoint(227, 137), size);
        return CRect(CPoint(L.mediaLeft, L.MediaTop()), size);
    };
    // A picture stands in the media area beside the panels' column, centred in it on the larger
    // screens.
    auto inArea = [&](const CSize& size) {
        int top = L.MediaTop();
        int left;
        if (size.cx <= m_sizeArea.cx - L.mediaLeft)
            left = L.mediaLeft;
        else if (size.cx <= m_sizeArea.cx)
            left = cx - 14 - size.cx;
        else
            left = 14;
        if (m_nScreenClass != 0) {
            if (size.cy <= m_sizeArea.cy)
                top = std::max(L.MediaTop(), (cy + L.MediaTop() - 4 - size.cy - nBelow) / 2);
            if (size.cx <= m_sizeArea.cx - L.mediaLeft)
                left = std::max(L.mediaLeft, (cx + L.mediaLeft - 4 - size.cx) / 2);
        }
        return CRect(CPoint(left, top), size);
    };
    switch (m_nDisplay) {
    case mediaPicture:
    case mediaSound: {
        // Pictures and sounds both use the picture window. It is asked for a size within the width
        // beside the panels (plus 14) and the area's height. Each bound is kept at least 1, so a
        // tiny window never passes zero or a negative value.
        if (m_pPictureWin == NULL || m_pPictureWin->GetSafeHwnd() == NULL)
            break;
        const CSize size = m_pPictureWin->CalcWindowSize(std::max(1, static_cast<int>(m_sizeArea.cx) - L.mediaLeft + 14),
                                                         std::max(1, static_cast<int>(m_sizeArea.cy)));
        m_rcMedia = inArea(size);
        m_pPictureWin->MoveWindow(&m_rcMedia);
        break;
    }
    case mediaMovie:
        // A movie keeps the size of its own window; only its position changes.
        if (m_pMovieWin != NULL && m_pMovieWin->GetSafeHwnd() != NULL) {
            CRect window;
            m_pMovieWin->GetWindowRect(&window);
            m_rcMedia = placedMovie(window.Size());
            m_pMovieWin->MoveWindow(&m_rcMedia);
            m_pMovieWin->ShowWindow(SW_SHOWNA);
        }
        break;
    case mediaSimulation:
        if (m_pSimHolder != NULL) {
            CSize size(m_sizeArea.cx - L.mediaLeft, m_sizeArea.cy);
            m_pSimHolder->GetPreferredSize(size);
            // A simulation is laid out as a picture is, not at the movies' fixed places, which
            // suit only a simulation as large as the area.
            m_rcMedia = inArea(size);
            m_pSimHolder->Move(m_rcMedia);
        }
        break;
    case mediaBubble:
        if (m_pPhotoWin != NULL && m_pPhotoWin->GetSafeHwnd() != NULL) {
            // A bubble takes the space from mediaLeft, and from two label heights under the
            // buttons, to 10 pixels from the right and bottom edges. Its window is raised to the
            // top and shown without activation.
            m_rcMedia.SetRect(L.mediaLeft, L.buttonHeight + L.buttonGap + L.labelHeight * 2 + 4, cx - 10, cy - 10);
            m_pPhotoWin->SetWindowPos(&wndTop, m_rcMedia.left, m_rcMedia.top, m_rcMedia.Width(), m_rcMedia.Height(),
                                      SWP_SHOWWINDOW | SWP_NOACTIVATE);
        }
        break;
    case mediaNone:
        // With nothing shown the rectangle is empty. TitleRect and FitTitle then fall back to the
        // layout's MediaTop and mediaLeft, and OnPaint draws no frame.
        m_rcMedia.SetRectEmpty();
        break;
    }
}

// Tries Arial from 16.0 points down in steps of 0.3 (160, 157 and so on down to 103 tenths) and
// returns the first size that fits. It sets nMode to 0 when one line fits in rcAvailable, and to 1
// when one line fits once the left edge moves to x = 10. It sets 2 when the word-wrapped text in
// that wider rectangle is no taller than nHeight.
int CMediaResourceMainWin::FitTitle(CDC* pDC, const CString& strTitle, const CRect& rcAvailable, int nHeight, int& nMode)
{
    int nTenths = 160;
    for (; nTenths >= 101; nTenths -= 3) {
        CFont font;
        font.CreatePointFont(nTenths, "Arial", pDC);
        CFont* pOld = pDC->SelectObject(&font);
        CRect rc = rcAvailable;
        pDC->DrawText(strTitle, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        BOOL bFits = FALSE;
        if (rc.Width() <= rcAvailable.Width()) {
            nMode = 0;
            bFits = TRUE;
        } else {
            CRect wide(10, rcAvailable.top, rcAvailable.right, rcAvailable.bottom);
            CRect rc1 = wide;
            pDC->DrawText(strTitle, &rc1, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            if (rc1.Width() <= wide.Width()) {
                nMode = 1;
                bFits = TRUE;
            } else {
                CRect rc2 = wide;
                pDC->DrawText(strTitle, &rc2, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
                if (rc2.Height() <= nHeight) {
                    nMode = 2;
                    bFits = TRUE;
                }
            }
        }
        // The old font goes back before this pass's CFont is destroyed at the end of the pass.
        pDC->SelectObject(pOld);
        if (bFits)
            return nTenths;
    }
    // Nothing fitted: the loop left nTenths at 100, so 103, the smallest size tried, is returned
    // with word-wrapping.
    nMode = 2;
    return nTenths + 3;
}

// The size is fitted only while m_nTitleTenths is 0. Later layouts keep that size and only choose
// the mode again from a single-line measurement.
void CMediaResourceMainWin::FitTitle()
{
    if (m_strTitle.IsEmpty() || GetSafeHwnd() == NULL)
        return;
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    const ScreenLayout& L = LayoutOf(m_nScreenClass);
    const int nBottom = m_rcMedia.IsRectEmpty() ? L.MediaTop() - 2 : m_rcMedia.top - 2;
    const int nLeft = m_rcMedia.IsRectEmpty() ? L.mediaLeft : static_cast<int>(m_rcMedia.left);
    const CRect available(nLeft, nBottom - L.labelHeight, client.right - 10, nBottom);
    // Word-wrapped titles may use the height between the buttons and the media.
    const int nHeight = std::max(L.labelHeight, nBottom - (L.buttonHeight + 12));
    if (m_nTitleTenths == 0) {
        m_nTitleTenths = FitTitle(&dc, m_strTitle, available, nHeight, m_nTitleMode);
    } else {
        CFont font;
        font.CreatePointFont(m_nTitleTenths, "Arial", &dc);
        CFont* pOld = dc.SelectObject(&font);
        CRect rc = available;
        dc.DrawText(m_strTitle, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        m_nTitleMode = rc.Width() <= available.Width() ? 0 : (rc.Width() <= available.right - 10 ? 1 : 2);
        dc.SelectObject(pOld);
    }
}

// ---- painting ----

BOOL CMediaResourceMainWin::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Lays the welcome text out top-down: each block is measured with DT_CALCRECT, drawn, and the top
// moved past it. The gaps are 16 pixels after the heading and 8 after the first paragraph. The
// heading's second string holds a line break, so it is drawn without DT_SINGLELINE. Fonts are
// smaller on screen class 0.
void CMediaResourceMainWin::PaintWelcome(CDC* pDC, const CRect& rect)
{
    CFont heading, body;
    heading.CreatePointFont(m_nScreenClass == 0 ? 140 : 180, "Arial", pDC);
    body.CreatePointFont(m_nScreenClass == 0 ? 90 : 110, "Arial", pDC);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kMediaFrame);
    CRect rc = rect;
    CFont* pOld = pDC->SelectObject(&heading);
    CRect measured = rc;
    pDC->DrawText(" WELCOME TO THE", &measured, DT_CALCRECT | DT_SINGLELINE);
    pDC->DrawText(" WELCOME TO THE", &rc, DT_SINGLELINE | DT_CENTER);
    rc.top += measured.Height();
    CString strArea = "Media Resource\nViewing Area ";
    measured = rc;
    pDC->DrawText(strArea, &measured, DT_CALCRECT | DT_CENTER);
    pDC->DrawText(strArea, &rc, DT_CENTER);
    rc.top += measured.Height() + 16;
    pDC->SelectObject(&body);
    const CString strBody =
        CString("Browse Media makes it possible for you to sample media from either of Veltra's discs. ") +
        "Scroll the list of all the media on Disc 1 and select an item to view, or select \"" + "All Disc 2\"" +
        " for a list of media on that disc. ";
    measured = rc;
    pDC->DrawText(strBody, &measured, DT_CALCRECT | DT_WORDBREAK);
    pDC->DrawText(strBody, &rc, DT_WORDBREAK);
    rc.top += measured.Height() + 8;
    const CString strCurrent =
        CString("\"Current\" is appropriate to use when you arrive at ") + "Browse Media from a content area rather than from the main menu. ";
    pDC->DrawText(strCurrent, &rc, DT_WORDBREAK);
    pDC->SelectObject(pOld);
}

// Paints in a fixed order over a freshly filled ground: the sticky marker, media frame, title,
// note line and one-line caption. The welcome text follows until something has been shown. Last, a
// visible photo window is asked to repaint so that it draws over the new ground. An empty clip box
// returns at once.
void CMediaResourceMainWin::OnPaint()
{
    CPaintDC dc(this);
    CRect clip;
    dc.GetClipBox(&clip);
    if (clip.IsRectEmpty())
        return;
    // The view's own palette brings the colours of what is shown in (RealizeOwnPalette);
    // its ground and texts are the application's colours, as the panels draw them.
    if (m_nDisplay == mediaBubble)
        BuildPaletteFromBubble();
    if (m_nDisplay != mediaNone)
        RealizeOwnPalette(&dc, FALSE, FALSE);
    CAppPaletteSelector palette(&dc, TRUE);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, PALETTEINDEX(30));

    if (m_bHasStickyNote && !m_rcStickyMarker.IsRectEmpty()) {
        // Loading the marker picture can throw an MFC exception. It is deleted here so that the
        // rest of the view still paints, just without the marker.
        try {
            CDib marker(239);
            if (m_nScreenClass == 0)
                marker.DrawStretched(&dc, m_rcStickyMarker.left, m_rcStickyMarker.top, 21, 16);
            else
                marker.Draw(&dc, m_rcStickyMarker.left, m_rcStickyMarker.top);
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (!m_rcMedia.IsRectEmpty()) {
        CRect frame = m_rcMedia;
        // The frame lies one pixel outside the media, so the media window does not cover it.
        frame.InflateRect(1, 1);
        CBrush brush(kMediaFrame);
        dc.FrameRect(&frame, &brush);
    }
    if (!m_strTitle.IsEmpty() && m_nDisplay != mediaNone) {
        CFont font;
        // Falls back to 16 points while no size has been fitted.
        font.CreatePointFont(m_nTitleTenths != 0 ? m_nTitleTenths : 160, "Times New Roman", &dc);
        CFont* pOld = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kMediaFrame);
        CRect rc = TitleRect();
        // DT_BOTTOM acts only on single-line text. A word-wrapped title is therefore
        // bottom-aligned by hand: its height is measured and the rectangle's top is moved to the
        // bottom less that height.
        const UINT nFlags = m_nTitleMode == 2 ? DT_WORDBREAK | DT_BOTTOM : DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX;
        if (m_nTitleMode == 2) {
            CRect measured = rc;
            dc.DrawText(m_strTitle, &measured, DT_CALCRECT | DT_WORDBREAK);
            rc.top = rc.bottom - measured.Height();
        }
        dc.DrawText(m_strTitle, &rc, nFlags);
        dc.SelectObject(pOld);
    }
    if (!m_strNote.IsEmpty()) {
        CFont font;
        font.CreatePointFont(100, "Arial", &dc);
        CFont* pOld = dc.SelectObject(&font);
        dc.DrawText(m_strNote, &m_rcNote, DT_VCENTER | DT_NOCLIP);
        dc.SelectObject(pOld);
    }
    // The caption is painted into the view only in its one-line form, when it is switched on and a
    // document and some media are present.
    if (m_pCaptionPanel != NULL && m_pDocument != NULL && m_pCaptionPanel->IsOneLine() && m_bCaptionShown &&
        m_nDisplay != mediaNone)
        m_pCaptionPanel->Display(&dc);
    if (!m_bShownSomething) {
        const ScreenLayout& L = LayoutOf(m_nScreenClass);
        CRect welcome(L.mediaLeft + 10, L.MediaTop() + 20, client.right - 20, client.bottom - 20);
        PaintWelcome(&dc, welcome);
    }
    if (m_pPhotoWin != NULL && m_pPhotoWin->GetSafeHwnd() != NULL && m_pPhotoWin->IsWindowVisible())
        m_pPhotoWin->Invalidate();
}
