/*
 * Base window for item thumbnails. It registers one window class that every thumbnail shares, and
 * it owns a reference that is deleted with the thumbnail. A press sends its parent a fresh clone
 * of that reference. A release sends one too, guarded against overlap and followed by a short
 * pause. Hover is tracked through one static "hovered" pointer plus a polling timer: the first
 * mouse move posts the thumbnail's description to the main window's status line, and the timer
 * clears it once the cursor has left.
 */
#include "widgets/Thumbnail.h"

#include "base/AppServices.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ResourceLibrary.h"
#include "base/VLMessages.h"

#include <new>

IMPLEMENT_DYNAMIC(CThumbnail, CVLScrollWnd)

BEGIN_MESSAGE_MAP(CThumbnail, CVLScrollWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_DESTROY()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CThumbnail* CThumbnail::s_pHovered = NULL;
BOOL CThumbnail::s_bOpening = FALSE;

// Kept in a function-local static so the class is registered once, lazily, and every Create uses
// the same name.
CString& CThumbnail::ClassName()
{
    static CString strClass;
    return strClass;
}

CThumbnail::CThumbnail()
{
    CString& strClass = ClassName();
    if (strClass.IsEmpty())
        strClass = AfxRegisterWndClass(CS_BYTEALIGNCLIENT | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, NULL, NULL, NULL);
}

CThumbnail::~CThumbnail()
{
    // A destroyed thumbnail must not stay the hovered one, or later comparisons would match a
    // stale pointer.
    if (s_pHovered == this)
        s_pHovered = NULL;
    delete m_pReference;
    m_pReference = NULL;
}

// The brush fills both rectangles, with the inner one drawn over the outer. If a pen cannot be
// created, its rectangle is skipped.
void CThumbnail::DrawCardFrame(CDC* pDC, const CRect& rcOuter, const CRect& rcInner, COLORREF crFill)
{
    CBrush brush(crFill);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen outer;
    if (outer.CreatePen(PS_SOLID, 1, PALETTERGB(40, 4, 72))) {
        CPen* pOld = pDC->SelectObject(&outer);
        pDC->Rectangle(&rcOuter);
        pDC->SelectObject(pOld);
    }
    CPen inner;
    if (inner.CreatePen(PS_SOLID, 2, PALETTERGB(65, 72, 59))) {
        CPen* pOld = pDC->SelectObject(&inner);
        pDC->Rectangle(&rcInner);
        pDC->SelectObject(pOld);
    }
    pDC->SelectObject(pOldBrush);
}

BOOL CThumbnail::Create(CWnd* pParent, const RECT& rect)
{
    return CreateEx(0, ClassName(), NULL, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, pParent, 0);
}

BOOL CThumbnail::CreateAt(CWnd* pParent, int x, int y)
{
    return Create(pParent, CRect(x, y, x + THUMBNAIL_WIDTH, y + THUMBNAIL_HEIGHT));
}

void CThumbnail::InvalidateRect(int left, int top, int right, int bottom)
{
    CRect rect(left, top, right, bottom);
    CWnd::InvalidateRect(&rect, TRUE);
}

CReference* CThumbnail::CloneReference() const
{
    return m_pReference != NULL ? m_pReference->Clone() : NULL;
}

void CThumbnail::PostStatusText(const CString* pText)
{
    // On allocation failure a NULL is posted, so the status text is cleared instead of an
    // exception leaving the message handler.
    CString* pCopy = NULL;
    if (pText != NULL) {
        try {
            pCopy = new CString(*pText);
        } catch (const std::bad_alloc&) {
            pCopy = NULL;  // the status text becomes empty
        } catch (CMemoryException* e) {
            e->Delete();
            pCopy = NULL;
        }
    }
    PostOwned(GetAppMainWnd(), VLM_STATUS_TEXT, 0, pCopy);
}

void CThumbnail::PostReference(UINT message)
{
    // Each message carries its own clone, which is NULL when the thumbnail has no reference.
    PostOwned(GetParent(), message, 0, CloneReference());
}

void CThumbnail::OnLButtonDown(UINT, CPoint)
{
    PostReference(VLM_THUMB_PRESS);
}

void CThumbnail::OnLButtonUp(UINT, CPoint)
{
    // The flag is static, so only one release at a time is handled across all thumbnails. It stays
    // set through the post and the pause.
    if (s_bOpening)
        return;
    s_bOpening = TRUE;
    PostReference(VLM_THUMB_RELEASE);
    // The request is queued before any input that comes during the pause.
    ::Sleep(THUMBNAIL_RELEASE_PAUSE);
    s_bOpening = FALSE;
}

void CThumbnail::OnMouseMove(UINT, CPoint)
{
    // Only the first move onto a thumbnail posts its text; further moves inside it do nothing
    // until another thumbnail takes over or the timer clears it.
    if (s_pHovered == this)
        return;
    s_pHovered = this;
    // No mouse-leave message is handled, so the timer polls the cursor instead.
    if (m_nHoverTimer == 0)
        m_nHoverTimer = SetTimer(THUMBNAIL_HOVER_TIMER, THUMBNAIL_HOVER_PERIOD, NULL);
    PostStatusText(&m_strDescription);
}

void CThumbnail::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != THUMBNAIL_HOVER_TIMER)
        return;
    if (s_pHovered != this) {
        // Another thumbnail (or none) shows its text now; it has posted what it needs.
        if (m_nHoverTimer != 0)
            KillTimer(m_nHoverTimer);
        m_nHoverTimer = 0;
        return;
    }
    CPoint point;
    ::GetCursorPos(&point);
    // While the cursor is still over this window, the timer keeps running.
    if (CWnd::WindowFromPoint(point) == this)
        return;
    s_pHovered = NULL;
    if (m_nHoverTimer != 0)
        KillTimer(m_nHoverTimer);
    m_nHoverTimer = 0;
    PostStatusText(NULL);
}

void CThumbnail::OnDestroy()
{
    if (s_pHovered == this) {
        PostStatusText(NULL);
        s_pHovered = NULL;
    }
    if (m_nHoverTimer != 0) {
        KillTimer(m_nHoverTimer);
        m_nHoverTimer = 0;
    }
    CVLScrollWnd::OnDestroy();
}

HCURSOR CThumbnail::ChooseCursor()
{
    // An item whose file is unavailable gets the missing cursor. One with no reference, or with an
    // available file, gets the item cursor.
    if (m_pReference != NULL && !m_pReference->IsFileAvailable())
        return LoadProgramCursor(THUMBNAIL_CURSOR_MISSING, IDC_NO);
    return LoadProgramCursor(THUMBNAIL_CURSOR_ITEM, IDC_HAND);
}

BOOL CThumbnail::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(ChooseCursor());
    // Returning TRUE stops the default cursor handling from overriding this choice.
    return TRUE;
}
