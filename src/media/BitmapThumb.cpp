/*
 * Implements a thumbnail window that shows a picture with a 2-pixel margin or, when there is no
 * picture, its caption word-wrapped on white. The constructor sizes the box from the picture plus
 * 4 pixels each way, or 100 by 100, and CreateAt uses that size. OnPaint has Render draw into an
 * off-screen bitmap and then copies it to the screen in one step. The thumbnail deletes its
 * picture in its destructor and keeps a clone of the reference.
 */
#include "media/BitmapThumb.h"

#include "base/PaletteSelector.h"
#include "base/Reference.h"
#include "widgets/Dib.h"

IMPLEMENT_DYNAMIC(CBitmapThumb, CThumbnail)

BEGIN_MESSAGE_MAP(CBitmapThumb, CThumbnail)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

const int kNoPictureSize = 100;

}  // namespace

CBitmapThumb::CBitmapThumb(CDib* pPicture, CReference* pReference, const CString* pCaption) : m_pPicture(pPicture)
{
    if (pReference != NULL)
        m_pReference = pReference->Clone();
    // One caption fills both the caption and the description.
    if (pCaption != NULL) {
        m_strCaption = *pCaption;
        m_strDescription = *pCaption;
    }
    m_nBoxLeft = 0;
    m_nBoxTop = 0;
    if (m_pPicture != NULL && !m_pPicture->IsEmpty()) {
        // For example, a 96-by-72 picture gives a 100-by-76 box, with 2 pixels of margin on each
        // side.
        m_nBoxHeight = static_cast<int>(m_pPicture->GetHeight()) + 4;
        m_nBoxWidth = static_cast<int>(m_pPicture->GetWidth()) + 4;
    } else {
        m_nBoxHeight = kNoPictureSize;
        m_nBoxWidth = kNoPictureSize;
    }
}

CBitmapThumb::~CBitmapThumb()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    delete m_pPicture;
    m_pPicture = NULL;
}

BOOL CBitmapThumb::CreateAt(CWnd* pParent, int x, int y)
{
    return Create(pParent, CRect(x, y, x + m_nBoxWidth, y + m_nBoxHeight));
}

BOOL CBitmapThumb::CreateDefault(CWnd* pParent)
{
    // A fixed 100-by-100 box at (100, 100), whatever the picture's size.
    return Create(pParent, CRect(100, 100, 200, 200));
}

void CBitmapThumb::Render(CDC* pDC)
{
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectThumb(0, 0, m_nBoxWidth, m_nBoxHeight);
    // The whole client area is filled, not just the box, so any area beyond the box gets the
    // background too.
    pDC->FillSolidRect(&rectClient, PALETTEINDEX(30));
    if (m_pPicture != NULL && !m_pPicture->IsEmpty()) {
        m_pPicture->Draw(pDC, 2, 2);
        // A reference on disc 2 gets a badge whose right and bottom edges line up with the
        // picture's.
        if (m_pReference != NULL && m_pReference->GetDisc() == 2) {
            try {
                CDib badge;
                badge.LoadFromResourceId(BITMAPTHUMB_DISC2_BADGE);
                const int x = 2 + static_cast<int>(m_pPicture->GetWidth() - badge.GetWidth());
                const int y = 2 + static_cast<int>(m_pPicture->GetHeight() - badge.GetHeight());
                badge.DrawTransparent(pDC, x, y, RGB(255, 255, 255));
            } catch (CException* e) {
                e->Delete();  // the badge is left out
            }
        }
    } else {
        // No picture: the caption, word-wrapped, on white.
        CRect rectText = rectThumb;
        // The white panel is inset 2 pixels and the text a further 4, so the text starts 6 pixels
        // from the box edge.
        rectText.DeflateRect(2, 2);
        pDC->FillSolidRect(&rectText, PALETTERGB(255, 255, 255));
        rectText.DeflateRect(4, 4);
        pDC->SetBkMode(TRANSPARENT);
        CFont font;
        font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
        CFont* pOld = pDC->SelectObject(&font);
        pDC->DrawText(m_strCaption, &rectText, DT_WORDBREAK | DT_NOPREFIX);
        pDC->SelectObject(pOld);
    }
}

BOOL CBitmapThumb::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CBitmapThumb::OnPaint()
{
    CPaintDC dc(this);
    // The page palette: a picture keeps its colours (its first entries are the display palette's).
    CPalettePaintDC palette(&dc, FALSE);
    CRect rectClient;
    GetClientRect(&rectClient);
    CDC memoryDC;
    CBitmap bitmap;
    // If the memory DC or bitmap cannot be made, Render paints straight onto the screen DC
    // instead.
    if (!memoryDC.CreateCompatibleDC(&dc) ||
        !bitmap.CreateCompatibleBitmap(&dc, rectClient.Width(), rectClient.Height())) {
        Render(&dc);
        return;
    }
    CBitmap* pOldBitmap = memoryDC.SelectObject(&bitmap);
    {
        // The memory DC gets its own palette selection, limited by this scope to the Render call.
        CPalettePaintDC memoryPalette(&memoryDC, TRUE);
        Render(&memoryDC);
    }
    dc.BitBlt(0, 0, rectClient.Width(), rectClient.Height(), &memoryDC, 0, 0, SRCCOPY);
    // The old bitmap is selected back before bitmap is destroyed at scope end, because a bitmap
    // still selected into a DC cannot be deleted.
    memoryDC.SelectObject(pOldBitmap);
}
