// CModalStopWnd: keeps the main window from taking input while a download or an update runs on
// the user-interface thread, yet lets the reader follow the progress and stop it. It lays an
// invisible pop-up (with the wait cursor) over the whole main window, a live Stop button
// (CModalStopButtonWnd) exactly over the frame's Stop button (control id 12 of its button bar)
// and its own status line (CModalStatusBarWnd) over the frame's status bar.
//
// The long-running code calls CheckStop between its steps: one waiting message goes through,
// idle processing runs, and the answer says whether Stop was pressed. Once pressed, every later
// CheckStop of the same window answers TRUE.
#pragma once

#include "online/ModalStatusBarWnd.h"
#include "online/ModalStopButtonWnd.h"

#include <afxwin.h>

class CModalStopWnd : public CWnd {
public:
    // The frame's Stop button's control id.
    enum { stopButtonId = 12 };

    // Creates and shows the covering window over the application's main window at once; throws
    // the memory exception when a picture of the Stop button cannot be made.
    CModalStopWnd();
    // Destroys the window, the button and the status line.
    ~CModalStopWnd() override;
    CModalStopWnd(const CModalStopWnd&) = delete;
    CModalStopWnd& operator=(const CModalStopWnd&) = delete;

    // Lets one waiting message through, paints what waits to be painted in the main window and
    // the covering window, and runs idle processing; TRUE once Stop was pressed.
    // A click on the covering window beeps here (unless Stop was pressed).
    BOOL CheckStop();
    // The status line's text.
    void SetStatusText(LPCTSTR lpszText);
    // The status line's percentage bar (0-100).
    void SetPercent(int nPercent);
    // Empty text, no bar.
    void ClearStatus();

    BOOL IsStopped() const { return m_bStopped; }
    // The Stop button was released over itself.
    void OnStopPressed() { m_bStopped = TRUE; }

    // NULL when the main window showed no Stop button.
    CModalStopButtonWnd* GetStopButton() { return m_button.GetSafeHwnd() != NULL ? &m_button : NULL; }
    // NULL when the main window has no status bar.
    CModalStatusBarWnd* GetStatusBar() { return m_status.GetSafeHwnd() != NULL ? &m_status : NULL; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The frame's Stop button when it is in view on its button bar, else NULL.
    static CWnd* FindFrameStopButton(CWnd* pMain);
    // The frame's status bar, else NULL.
    static CWnd* FindFrameStatusBar(CWnd* pMain);

    CModalStopButtonWnd m_button;
    CModalStatusBarWnd m_status;
    BOOL m_bStopped = FALSE;
    BOOL m_bClickOutside = FALSE;
    LONG m_lIdleCount = 0;
    // An exception of the creation, thrown again once the window's creation is over.
    CException* m_pCreateError = NULL;
};
