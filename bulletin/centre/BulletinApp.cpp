// The library's load and unload.
#include "centre/BulletinApp.h"

#include "centre/MessageCentreDlg.h"
#include "resource.h"

#include <portix/Status.h>

#include <new>

namespace {

// The library's single application object; Stop takes its address to name this module to
// GetModuleHandleEx.
CBulletinApp theApp;

}  // namespace

CBulletinApp& BulletinApp() { return theApp; }

CBulletinApp::CBulletinApp() : CWinApp("Veltra Message Centre") {}

BOOL CBulletinApp::IsConnectedState(int nCode)
{
    return nCode == PTX_CONNECTED_NOT_OURS || nCode == PTX_ESTABLISHED || nCode == PTX_ALWAYS_ESTABLISHED;
}

// A failed Start is undone with Stop, so that the rich edit library is freed when the engine could
// not be made. The reason's text is not shown here.
BOOL CBulletinApp::InitInstance()
{
    UINT nReason = 0;
    if (Start(nReason))
        return TRUE;
    Stop();
    return FALSE;
}

int CBulletinApp::ExitInstance()
{
    Stop();
    return CWinApp::ExitInstance();
}

BOOL CBulletinApp::Start(UINT& nReason)
{
    // Set before anything is acquired, so that Stop after a partial Start still frees what was
    // obtained.
    m_bStarted = TRUE;
    m_hRichEdit = ::LoadLibrary("RICHED32.DLL");
    if (m_hRichEdit == NULL) {
        nReason = IDS_NO_RICH_EDIT;
        return FALSE;
    }
    // With nothrow, a failed allocation becomes the IDS_START_MEMORY reason rather than an
    // exception.
    m_pPortix = new (std::nothrow) CPortix;
    if (m_pPortix == nullptr) {
        nReason = IDS_START_MEMORY;
        return FALSE;
    }
    // A failed Initialize does not fail Start; it is only recorded in m_bInitialized.
    m_bInitialized = m_pPortix->Initialize() == PTX_SUCCESS;
    m_bWasConnected = IsConnectedState(m_pPortix->IsConnected());
    m_bWeDialed = FALSE;
    return TRUE;
}

void CBulletinApp::Stop()
{
    // Stop runs once per Start; later calls return at once.
    if (!m_bStarted)
        return;
    m_bStarted = FALSE;
    // A request whose dialog went before its last notice is still freed by that notice, which
    // calls into this library: the library then stays loaded, and the next entry starts it again.
    if (CMessageCentreDlg::HasOrphanRequests() && !m_bKept) {
        HMODULE hSelf = NULL;
        // Without the unchanged-refcount flag, GetModuleHandleEx adds a reference to this module,
        // which keeps it loaded past its free. m_bKept takes that reference only once.
        m_bKept = ::GetModuleHandleEx(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&theApp),
                                      &hSelf);
    }
    if (m_pPortix != nullptr) {
        // The connection is dropped only if this library dialed it and it was not already up at
        // load.
        if (m_bWeDialed && !m_bWasConnected)
            m_pPortix->Disconnect();
        m_pPortix->Close();
        delete m_pPortix;
        m_pPortix = nullptr;
    }
    m_bInitialized = FALSE;
    m_bWasConnected = FALSE;
    m_bWeDialed = FALSE;
    if (m_hRichEdit != NULL) {
        ::FreeLibrary(m_hRichEdit);
        m_hRichEdit = NULL;
    }
}

BOOL CBulletinApp::Enter()
{
    // Cleared on every entry, so that Leave stops only what this entry started.
    m_bRestarted = FALSE;
    if (m_bStarted)
        return TRUE;
    UINT nReason = 0;
    if (Start(nReason)) {
        m_bRestarted = TRUE;
        return TRUE;
    }
    Stop();
    CString strText, strTitle;
    strText.LoadString(nReason);
    strTitle.LoadString(IDS_CENTRE_TITLE);
    ::MessageBox(::GetActiveWindow(), strText, strTitle, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CBulletinApp::Leave()
{
    // Stops only a start this entry made; a library started at load stays started.
    if (m_bRestarted)
        Stop();
    m_bRestarted = FALSE;
}
