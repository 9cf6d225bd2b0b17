// CWebLinkPromptWnd: the small modal window shown before the program opens a web address in the
// reader's browser. Its message is a picture; "OK" goes on to the browser, "Cancel" or closing
// the window opens nothing. The window is exactly as large as its picture plus its frame and
// stands centred over the main window, which is disabled meanwhile.
#pragma once

#include "widgets/DibButton.h"

class CWebLinkPromptWnd : public CWnd {
    DECLARE_DYNAMIC(CWebLinkPromptWnd)
public:
    // The message picture and the buttons' pictures (normal, pressed).
    enum { messagePicture = 362, okPicture = 305, okPressedPicture = 304, cancelPicture = 303,
           cancelPressedPicture = 302 };
    // The buttons' places in the client area.
    enum { buttonTop = 193, okLeft = 285, cancelLeft = 146, buttonWidth = 101, buttonHeight = 19 };

    CWebLinkPromptWnd();
    ~CWebLinkPromptWnd() override;
    CWebLinkPromptWnd(const CWebLinkPromptWnd&) = delete;
    CWebLinkPromptWnd& operator=(const CWebLinkPromptWnd&) = delete;

    // Shows the window and waits: IDOK (1) for OK, IDCANCEL (2) for Cancel or closing; also 2
    // when the message picture cannot be read or the window cannot be made.
    int DoModal();

    CDibButton& GetOkButton() { return m_btnOk; }
    CDibButton& GetCancelButton() { return m_btnCancel; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnClose();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    CDibButton m_btnOk;
    CDibButton m_btnCancel;
};
