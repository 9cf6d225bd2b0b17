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

    // Each entry point's start: the library ready for it. A library that stayed loaded after its
    // exit (an engine that still owed a notice then, see ExitInstance) is started again for the
    // call, and ends again with Leave, as a load and a free would; FALSE when it cannot start
    // (told in a message box).
    BOOL Enter();
    void Leave();

    CPortix* GetPortix() const { return m_pPortix; }
    BOOL IsInitialized() const { return m_bInitialized; }
    BOOL WasConnected() const { return m_bWasConnected; }
    void SetWeDialed(BOOL bDialed) { m_bWeDialed = bDialed; }

    // The engine's answers to IsConnected that mean a connection is up.
    static BOOL IsConnectedState(int nCode);

private:
    // The rich edit library and the engine; FALSE, with the reason's text, when one is missing.
    BOOL Start(UINT& nReason);
    void Stop();

    BOOL m_bStarted = FALSE;    // started and not yet ended
    BOOL m_bKept = FALSE;       // kept loaded past its exit: each entry starts it again
    BOOL m_bRestarted = FALSE;  // this entry started it again
    HMODULE m_hRichEdit = NULL;
    CPortix* m_pPortix = nullptr;
    BOOL m_bInitialized = FALSE;   // the engine's Initialize answered 16401
    BOOL m_bWasConnected = FALSE;  // the connection was up when the library was loaded
    BOOL m_bWeDialed = FALSE;      // the library itself opened the connection
};

CBulletinApp& BulletinApp();

// An entry point's hold on the library for the call (CBulletinApp::Enter and Leave).
class CBulletinEntry {
public:
    CBulletinEntry() : m_bReady(BulletinApp().Enter()) {}
    ~CBulletinEntry() { BulletinApp().Leave(); }
    CBulletinEntry(const CBulletinEntry&) = delete;
    CBulletinEntry& operator=(const CBulletinEntry&) = delete;
    BOOL IsReady() const { return m_bReady; }

private:
    BOOL m_bReady;
};

// Every export enters the library's module state first (its dialogs and texts are its own) and
// makes sure the library is started; one that cannot start returns at once.
#define BULLETIN_API extern "C" __attribute__((visibility("default")))
#define BULLETIN_ENTRY(failed)                           \
    AFX_MANAGE_STATE(AfxGetStaticModuleState());         \
    CBulletinEntry bulletinEntry;                        \
    if (!bulletinEntry.IsReady())                        \
    return failed
