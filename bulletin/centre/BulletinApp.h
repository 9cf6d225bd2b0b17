// CBulletinApp: the message centre library's state while it is loaded: the rich edit library
// that its viewer needs, and its own connection engine object with what the engine said at load.
#pragma once

#include <portix/Portix.h>

#include <afxwin.h>

class CBulletinApp : public CWinApp {
public:
    CBulletinApp();
    BOOL InitInstance() override;
    int ExitInstance() override;

    CPortix* GetPortix() const { return m_pPortix; }
    BOOL IsInitialized() const { return m_bInitialized; }
    BOOL WasConnected() const { return m_bWasConnected; }
    void SetWeDialed(BOOL bDialed) { m_bWeDialed = bDialed; }

    // The engine's answers to IsConnected that mean a connection is up.
    static BOOL IsConnectedState(int nCode);

private:
    HMODULE m_hRichEdit = NULL;
    CPortix* m_pPortix = nullptr;
    BOOL m_bInitialized = FALSE;   // the engine's Initialize answered 16401
    BOOL m_bWasConnected = FALSE;  // the connection was up when the library was loaded
    BOOL m_bWeDialed = FALSE;      // the library itself opened the connection
};

CBulletinApp& BulletinApp();

// Every export enters the library's module state first: its dialogs and texts are its own.
#define BULLETIN_API extern "C" __attribute__((visibility("default")))
#define BULLETIN_ENTRY() AFX_MANAGE_STATE(AfxGetStaticModuleState())
