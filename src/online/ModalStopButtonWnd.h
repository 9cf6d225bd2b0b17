// CModalStopButtonWnd: the live Stop button that the stop window lays exactly over the frame's
// own Stop button while a download or an update runs. It draws the frame button's pictures
// itself (normal, pressed, highlighted) and tells its stop window when it was pressed and
// released over itself; released elsewhere it stops nothing.
#pragma once

#include <afxwin.h>

class CDib;
class CModalStopWnd;

class CModalStopButtonWnd : public CWnd {
public:
    // Drawn states.
    enum { stateNormal = 1, statePressed = 2, stateHighlighted = 3 };

    CModalStopButtonWnd() = default;
    ~CModalStopButtonWnd() override;

    // Makes the three pictures from the bitmap resources (normal, pressed, highlighted; a
    // picture that cannot be made throws the memory exception) and a pop-up over rect (screen
    // co-ordinates) owned by pOwner, which learns of a Stop.
    BOOL Create(CModalStopWnd* pOwner, const CRect& rect, UINT nNormal, UINT nPressed, UINT nHighlighted);

    int GetDrawnState() const { return m_nState; }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // The client point lies over the button (tested in screen co-ordinates).
    BOOL IsInside(CPoint point) const;
    // Draws the picture of a state at once and records it.
    void DrawState(int nState);
    void Capture();
    void Release();
    void FreePictures();

    CModalStopWnd* m_pOwner = NULL;
    CPoint m_ptScreen;
    CDib* m_pPictures[3] = {NULL, NULL, NULL};
    BOOL m_bPressed = FALSE;
    int m_nState = stateNormal;
};
