// CPTDAolApp: the America Online 3.0 dialer's library state. It connects through the client
// software: the launcher library starts and signs on the client with the stored screen name and
// password, the dialer waits for it to come on line, minimises and closes its main window, and
// launches web pages inside the client or in a browser of the user's choice.
#pragma once

#include "dialers/BrowserLauncher.h"
#include "dialers/DialerExports.h"

#include <afxwin.h>

// Option flags of the connection types.
enum : DWORD {
    kAolUsesBridge = 0x1,          // the sockets bridge with its own 32-bit sockets library
    kAolFolderInRegistry = 0x10,   // the client's folder is read from the registry, not WIN.INI
    kAolNotOnWin32s = 0x100,       // the type is not offered on Win32s
};

class CPTDAolApp : public CWinApp {
public:
    CPTDAolApp();
    int ExitInstance() override;

    int Information(CObArray* pArray) const;
    int Connect();
    int Disconnect();
    int IsConnected();
    int SetupWinsock();
    int LaunchBrowser(const CString& strUrl);
    int Configure();

    CConnectionTypes m_types;
    // The selected type's name: the connection whose settings every operation reads.
    CString ConnectionName() const { return m_types.Selected().szDisplayName; }
    DWORD OptionFlags() const { return m_types.Selected().dwOptionFlags; }

private:
    CBrowserLauncher m_browser;
};

CPTDAolApp& AolApp();

// The client's main window: none on Win32s or when the platform cannot be read; else the
// top-level window of either frame class, else the one titled "America  Online".
HWND ClientMainWindow();

// Where the client's software lies when the settings do not say: the registry's "AppPath" of the
// client's current version (with kAolFolderInRegistry), else WIN.INI's "WAOL" "AppPath". Empty
// when neither knows.
CString InstalledClientFolder(DWORD dwOptionFlags);

// The address as the dialer hands it on: "http://" in front of one without "//" (an empty one
// stays empty).
CString AolAddress(const CString& strUrl);
// Whether the client itself shows the address (the first character after "//" is N, P, S or U,
// either case) rather than its browser.
BOOL IsClientAddress(const CString& strUrl);
