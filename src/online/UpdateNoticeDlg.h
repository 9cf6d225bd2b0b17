// CUpdateNoticeDlg: before the update run fetches anything it shows the months for which updates
// are waiting and lets the reader go on ("Update Now", end code 1), stop ("Cancel", 2) or silence
// the notice for 30 days with the check box below the list (ticked when the dialog opens; the
// caller reads it back with GetSleepFlag after Update Now).
//
// Up to six months show at a time; with seven or more a vertical scroll bar over the list's right
// edge moves the first row shown from 0 to count - 6 (a line by 1, a page by 5, the thumb at once).
#pragma once

#include "widgets/GenericTabWin.h"

#include <afxcoll.h>
#include <afxwin.h>

#define IDC_UPDATE_NOTICE_SLEEP 100

class CUpdateNoticeDlg : public CGenericTabWinDialog {
    DECLARE_DYNAMIC(CUpdateNoticeDlg)
public:
    enum { width = 220, height = 297, visibleRows = 6, pageRows = 5 };

    CUpdateNoticeDlg();
    ~CUpdateNoticeDlg() override;

    // The rows, one "July 1999" a month; added before the dialog runs.
    CStringArray& GetEntries() { return m_entries; }
    // 1 when "Do not show me this again for 30 days." was ticked at Update Now.
    int GetSleepFlag() const { return m_bSleep; }
    // The first row shown.
    int GetFirstVisible() const { return m_nFirstVisible; }
    CScrollBar* GetScrollBar() { return m_scroll.GetSafeHwnd() != NULL ? &m_scroll : NULL; }

    BOOL CreateControls() override;

    // The list area (client pixels).
    static CRect GetListRect() { return CRect(23, 52, 188, 142); }

protected:
    afx_msg void OnPaint();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    afx_msg void OnUpdateNow();
    afx_msg void OnCancelNotice();
    DECLARE_MESSAGE_MAP()

    void ScrollTo(int nFirst);

    CStringArray m_entries;
    int m_bSleep = 1;
    CButton m_updateNow;
    CButton m_cancel;
    CButton m_sleep;
    CScrollBar m_scroll;
    int m_nFirstVisible = 0;
    CFont m_textFont;
    CFont m_smallFont;
};
