/*
 * Draws one picture button of a media strip and passes clicks on it to the strip. The constructor
 * takes the picture and loads the frame pictures. OnCreate sizes the window and only then composes
 * the normal, pressed and hover bitmaps, because each bitmap takes the client size. DrawItem
 * copies one of those bitmaps according to the button state. The mouse handlers keep the pointer
 * captured while it is over the button so that its leaving can be seen, and clicks reach the
 * grandparent window, found by GetStrip, by the item's index.
 */
#include "media/MediaListThumbnail.h"

#include "base/PaletteSelector.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMediaListThumbnail, CCustomDibButton)

BEGIN_MESSAGE_MAP(CMediaListThumbnail, CCustomDibButton)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

// The frames' places in the frame array.
enum { frameNormal = 1, frameTall = 2, framePressed = 3, frameHover = 4 };

}  // namespace

CMediaListThumbnail::CMediaListThumbnail(CDib* pPicture, DWORD dwItemValue, int nIndex)
    : m_dwItemValue(dwItemValue), m_nIndex(nIndex), m_pPicture(pPicture)
{
    const UINT ids[] = {MEDIALIST_FRAME_NORMAL, MEDIALIST_FRAME_TALL, MEDIALIST_FRAME_PRESSED, MEDIALIST_FRAME_HOVER};
    for (int i = 0; i < 4; ++i) {
        try {
            // Resource ids[i] goes to slot frameNormal + i, so slots 1 to 4 follow the enum; a
            // frame that throws stays empty, which ComposeImage skips and GetPictureOffset
            // replaces with a 45 by 33 size.
            m_frames[frameNormal + i].LoadFromResourceId(ids[i]);
        } catch (CException* e) {
            e->Delete();  // drawn without that frame
        }
    }
    // A NULL or empty picture leaves both sizes at 0, and ComposeImage then draws no picture.
    if (m_pPicture != NULL && !m_pPicture->IsEmpty()) {
        m_nPictureHeight = static_cast<int>(m_pPicture->GetHeight());
        m_nPictureWidth = static_cast<int>(m_pPicture->GetWidth());
    }
    m_sizePicture = CSize(m_nPictureWidth, m_nPictureHeight);
    SetImage(m_pPicture, FALSE);
}

CMediaListThumbnail::~CMediaListThumbnail()
{
    // The base is handed NULL before the picture it was given in the constructor is deleted.
    SetImage(NULL, FALSE);
    delete m_pPicture;
    m_pPicture = NULL;
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

CPoint CMediaListThumbnail::GetPictureOffset() const
{
    const CDib& frame = m_frames[frameNormal];
    // Example with a 45 by 33 frame: a 40 by 28 picture gives x = 5 / 2 - 2 = 0 and y = 5 / 2 = 2,
    // while a 60 by 40 picture gives negative values that are clamped to 0.
    const int nFrameWidth = frame.IsEmpty() ? 45 : static_cast<int>(frame.GetWidth());
    const int nFrameHeight = frame.IsEmpty() ? 33 : static_cast<int>(frame.GetHeight());
    // A picture larger than the frame is placed at its top-left corner.
    return CPoint(std::max(0, (nFrameWidth - m_nPictureWidth) / 2 - 2), std::max(0, (nFrameHeight - m_nPictureHeight) / 2));
}

void CMediaListThumbnail::ComposeImage(CDC* pDC, CBitmap& bitmap, const CDib& frame, BOOL bShrunk)
{
    CRect rectClient;
    GetClientRect(&rectClient);
    // Dropping the old bitmap first lets the images be rebuilt; if creation fails, the bitmap has
    // no handle and DrawItem paints nothing for that state.
    bitmap.DeleteObject();
    if (!bitmap.CreateCompatibleBitmap(pDC, rectClient.Width(), rectClient.Height()))
        return;
    CDC memoryDC;
    if (!memoryDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = memoryDC.SelectObject(&bitmap);
    {
        // The page palette: the picture keeps its colours (its first entries are the display
        // palette's, so the ground's index paints the same).
        CPalettePaintDC palette(&memoryDC, TRUE);
        memoryDC.FillSolidRect(&rectClient, PALETTEINDEX(30));
        if (!frame.IsEmpty())
            frame.Draw(&memoryDC, 0, 0);
        if (m_pPicture != NULL && !m_pPicture->IsEmpty()) {
            const CPoint offset = GetPictureOffset();
            // The pressed look insets the picture by 2 pixels on each side, so it is 4 pixels
            // narrower and shorter than in the normal look.
            if (bShrunk)
                m_pPicture->DrawStretched(&memoryDC, offset.x + 2, offset.y + 2, m_nPictureWidth - 4,
                                          m_nPictureHeight - 4);
            else
                m_pPicture->Draw(&memoryDC, offset.x, offset.y);
        }
    }
    memoryDC.SelectObject(pOld);
}

void CMediaListThumbnail::BuildStateImages(CDC* pDC)
{
    ComposeImage(pDC, m_bmNormal, m_frames[frameNormal], FALSE);
    ComposeImage(pDC, m_bmPressed, m_frames[framePressed], TRUE);
    ComposeImage(pDC, m_bmHover, m_frames[frameHover], FALSE);
}

int CMediaListThumbnail::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CCustomDibButton::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The stored position is applied before the images are built, because ComposeImage sizes each
    // bitmap from the client rectangle.
    if (m_cx > 0 && m_cy > 0)
        SetWindowPos(NULL, m_x, m_y, m_cx, m_cy, m_nFlags);
    {
        CClientDC dc(this);
        CPalettePaintDC palette(&dc, FALSE);
        BuildStateImages(&dc);
    }
    ShowWindow(SW_SHOWNA);
    return 0;
}

void CMediaListThumbnail::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const UINT nState = lpDrawItemStruct->itemState;
    CBitmap* pImage = NULL;
    // A selected button uses the selected-alternate or selected bitmap only when that bitmap was
    // built; otherwise a selected or focused button shows the pressed image, and hover needs the
    // capture taken in OnMouseMove and is skipped in alternate mode.
    if ((nState & ODS_SELECTED) && m_bAlternate && m_bmSelectedAlternate.GetSafeHandle() != NULL)
        pImage = &m_bmSelectedAlternate;
    else if ((nState & ODS_SELECTED) && m_bmSelected.GetSafeHandle() != NULL)
        pImage = &m_bmSelected;
    else if (nState & (ODS_SELECTED | ODS_FOCUS))
        pImage = &m_bmPressed;  // a held-down button shows the pressed look too
    else if (!m_bAlternate && GetCapture() == this && m_bmHover.GetSafeHandle() != NULL)
        pImage = &m_bmHover;
    else
        pImage = &m_bmNormal;
    if (pImage->GetSafeHandle() == NULL)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CDC memoryDC;
    if (!memoryDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = memoryDC.SelectObject(pImage);
    CRect rectClient;
    GetClientRect(&rectClient);
    pDC->BitBlt(0, 0, rectClient.Width(), rectClient.Height(), &memoryDC, 0, 0, SRCCOPY);
    memoryDC.SelectObject(pOld);
}

CMediaListStrip* CMediaListThumbnail::GetStrip() const
{
    CWnd* pParent = GetParent();
    CWnd* pStrip = pParent != NULL ? pParent->GetParent() : NULL;
    // dynamic_cast yields NULL when the grandparent does not implement CMediaListStrip, and the
    // click handlers then only do the default handling.
    return dynamic_cast<CMediaListStrip*>(pStrip);
}

void CMediaListThumbnail::OnLButtonDown(UINT, CPoint)
{
    if (CMediaListStrip* pStrip = GetStrip()) {
        pStrip->SelectMediaItem(m_nIndex);
        if (CDibButton* pAction = pStrip->GetActionButton())
            pAction->SetAlternate(TRUE);
    }
    Default();
}

void CMediaListThumbnail::OnLButtonDblClk(UINT, CPoint)
{
    if (CMediaListStrip* pStrip = GetStrip())
        pStrip->OpenMediaItem(m_nIndex);
    Default();
}

void CMediaListThumbnail::OnMouseMove(UINT nFlags, CPoint point)
{
    CCustomDibButton::OnMouseMove(nFlags, point);
    CRect rectClient;
    GetClientRect(&rectClient);
    // The first move over the button takes the capture so that moves outside still arrive; a later
    // move outside the client area drops both hover and capture, and both cases repaint without
    // erasing.
    if (GetCapture() != this) {
        m_bHover = TRUE;
        SetCapture();
        Invalidate(FALSE);
    } else if (!rectClient.PtInRect(point)) {
        m_bHover = FALSE;
        ::ReleaseCapture();
        Invalidate(FALSE);
    }
}

void CMediaListThumbnail::OnLButtonUp(UINT, CPoint point)
{
    Default();
    CRect rectClient;
    GetClientRect(&rectClient);
    // The default release runs first and the capture is always dropped; hover stays set only if
    // the release was inside, so the next move there takes the capture again.
    m_bHover = rectClient.PtInRect(point);
    ::ReleaseCapture();
    Invalidate(FALSE);
}
