// CWebLinkOpener: how a window of the online view opens a web address. The web-link prompt comes
// first; only when the reader chooses OK does the address go to the reader's browser, through the
// application's online manager, which tells the reader why when it cannot open it. The windows
// that open addresses derive from it beside their window base.
#pragma once

#include <afx.h>

class CWebLinkOpener {
public:
    virtual ~CWebLinkOpener() = default;

    // Asks, and opens the address when the reader goes on.
    void OpenWebLink(const CString& strUrl);

protected:
    CWebLinkOpener() = default;

    // Runs the web-link prompt: IDOK to go on.
    virtual int RunWebLinkPrompt();
    // Opens the address in the reader's browser through the online manager; with no online
    // manager the reader is told that the browser cannot be launched.
    virtual void LaunchBrowser(const CString& strUrl);
};
