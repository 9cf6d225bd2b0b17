/*
 * Implements the live Stop button pop-up that a CModalStopWnd lays over the frame's Stop button.
 * Create loads the normal, pressed and highlighted pictures, then shows the pop-up at once. From
 * then on, the three mouse handlers form a small state machine over m_bPressed and m_nState.
 * DrawState paints each change straight to the screen, and OnPaint repaints whatever state is
 * current. Releasing the button over itself after pressing it is the only path that calls the
 * owner's OnStopPressed.
 */
#include "online/ModalStopButtonWnd.h"

#include "base/PaletteSelector.h"
#include "online/ModalStopWnd.h"
#include "widgets/Dib.h"

BEGIN_MESSAGE_MAP(CModalStopButtonWnd, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CModalStopButtonWnd::~CModalStopButtonWnd()
{
    // The window goes before the pictures are freed, so that no paint of it can reach a deleted
    // picture.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    FreePictures();
}

void CModalStopButtonWnd::FreePictures()
{
    // The loop takes each slot by reference, so every slot is left NULL and a later Create or the
    // destructor never deletes a picture twice.
    for (CDib*& pPicture : m_pPictures) {
        delete pPicture;
        pPicture = NULL;
    }
}

BOOL CModalStopButtonWnd::Create(CModalStopWnd* pOwner, const CRect& rect, UINT nNormal, UINT nPressed,
                                 UINT nHighlighted)
{
    m_pOwner = pOwner;
    m_ptScreen = rect.TopLeft();
    const UINT ids[3] = {nNormal, nPressed, nHighlighted};
    for (int i = 0; i < 3; ++i) {
        // A picture already made by an earlier Create is kept as it is, and only the empty slots
        // are filled.
        if (m_pPictures[i] != NULL)
            continue;
        CDib* pPicture = NULL;
        try {
            pPicture = new CDib(ids[i]);
        } catch (CException* e) {
            e->Delete();
            pPicture = NULL;
        }
        // One missing or empty picture frees all three and throws, so the button never shows with
        // a state it cannot draw.
        if (pPicture == NULL || pPicture->IsEmpty()) {
            delete pPicture;
            FreePictures();
            AfxThrowMemoryException();
        }
        m_pPictures[i] = pPicture;
    }
    // The button's class has the arrow cursor, so it stands out from the wait cursor of the
    // covering window under it.
    LPCSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW));
    if (!CreateEx(0, lpszClass, "Stop Button Wnd", WS_POPUP | WS_VISIBLE, rect, pOwner, 0))
        return FALSE;
    // Shown at once: the wait that follows lets messages through one at a time.
    UpdateWindow();
    return TRUE;
}

BOOL CModalStopButtonWnd::IsInside(CPoint point) const
{
    CRect rect;
    GetWindowRect(&rect);
    ClientToScreen(&point);
    return rect.PtInRect(point);
}

void CModalStopButtonWnd::Capture()
{
    if (::GetCapture() != GetSafeHwnd())
        SetCapture();
}

void CModalStopButtonWnd::Release()
{
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
}

void CModalStopButtonWnd::DrawState(int nState)
{
    m_nState = nState;
    CClientDC dc(this);
    CAppPaletteSelector palette(&dc);
    // The states run from 1 to 3 and the slots from 0 to 2, so statePressed (2) draws
    // m_pPictures[1].
    if (CDib* pPicture = m_pPictures[nState - 1])
        pPicture->Draw(&dc, 0, 0);
}

void CModalStopButtonWnd::OnLButtonDown(UINT, CPoint point)
{
    // A press over the button captures the mouse so that its release is seen even if the pointer
    // leaves first.
    if (IsInside(point)) {
        Capture();
        m_bPressed = TRUE;
        DrawState(statePressed);
    } else {
        Release();
        if (m_nState != stateNormal)
            DrawState(stateNormal);
    }
}

void CModalStopButtonWnd::OnMouseMove(UINT, CPoint point)
{
    if (IsInside(point)) {
        Capture();
        // While pressed, the button shows the pressed picture only while the pointer is over it;
        // unpressed, it shows the highlight.
        if (m_bPressed) {
            if (m_nState != statePressed)
                DrawState(statePressed);
        } else if (m_nState != stateHighlighted) {
            DrawState(stateHighlighted);
        }
    } else {
        // The capture is kept during a press, so a release outside still reaches OnLButtonUp;
        // without a press it is let go once the pointer leaves.
        if (!m_bPressed)
            Release();
        if (m_nState != stateNormal)
            DrawState(stateNormal);
    }
}

void CModalStopButtonWnd::OnLButtonUp(UINT, CPoint point)
{
    if (IsInside(point)) {
        // Stop counts only for a press that began on the button, so a press that begins elsewhere
        // and is released here stops nothing.
        if (m_bPressed) {
            m_bPressed = FALSE;
            if (m_pOwner != NULL)
                m_pOwner->OnStopPressed();
        }
        if (m_nState != stateHighlighted)
            DrawState(stateHighlighted);
    } else {
        Release();
        m_bPressed = FALSE;
        if (m_nState != stateNormal)
            DrawState(stateNormal);
    }
}

void CModalStopButtonWnd::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    if (CDib* pPicture = m_pPictures[m_nState - 1])
        pPicture->Draw(&dc, 0, 0);
}
