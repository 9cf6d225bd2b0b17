// CMessageViewDlg: the viewer of a text message. Its text is shown unchanged in a read-only rich
// edit: streamed as rich text when it starts with "{\rtf", else as plain text. The text keeps
// its margins and the OK button its place at the bottom centre when the viewer is resized.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CMessageViewDlg : public CDialog {
public:
    explicit CMessageViewDlg(const CString& strText, CWnd* pParent = NULL);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    static DWORD CALLBACK StreamText(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);
    void Arrange(int cx, int cy);

    CString m_strText;
    int m_nStreamed = 0;
    CRichEditCtrl m_text;
    BOOL m_bArranged = FALSE;
    CRect m_margins;       // the text's distances to the client area's four edges
    int m_nButtonBottom = 0;  // the OK button's distance to the bottom
};
