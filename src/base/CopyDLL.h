// CCopyDLL (dialog 273): the box shown while start-up copies the screen-class resource library
// from the disc ("Veltra is updating its settings to match your new screen resolution."). It
// copies the file itself, from a message it posts itself once shown, and ends with IDOK when
// the file was copied, IDCANCEL when not.
#pragma once

#include <afxwin.h>

// Messages the box posts itself: start the copy; the copy ended (wParam non-zero: copied).
#define WM_COPYDLL_START 0x4EA
#define WM_COPYDLL_DONE 0x4EB

class CCopyDLL : public CDialog {
public:
    CCopyDLL(LPCSTR lpszName, LPCSTR lpszSource, LPCSTR lpszDestination, CWnd* pParent);

    // The file the copy is written to beside the destination, renamed over it once whole: a
    // copy cut short leaves only this, never part of a file under the destination's name.
    static CString SideFileOf(LPCSTR lpszDestination) { return CString(lpszDestination) + ".new"; }

    CString m_strName;
    CString m_strSource;
    CString m_strDestination;

protected:
    BOOL OnInitDialog() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg LRESULT OnStartCopy(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCopyDone(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
