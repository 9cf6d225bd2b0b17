// The library's load and unload.
#include "centre/BulletinApp.h"

#include "centre/MessageCentreDlg.h"

#include <portix/Status.h>

#include <new>

namespace {

CBulletinApp theApp;

}  // namespace

CBulletinApp& BulletinApp() { return theApp; }

CBulletinApp::CBulletinApp() : CWinApp("Veltra Message Centre") {}

BOOL CBulletinApp::IsConnectedState(int nCode)
{
    return nCode == PTX_CONNECTED_NOT_OURS || nCode == PTX_ESTABLISHED || nCode == PTX_ALWAYS_ESTABLISHED;
}

BOOL CBulletinApp::InitInstance()
{
    m_hRichEdit = ::LoadLibrary("RICHED32.DLL");
    if (m_hRichEdit == NULL)
        return FALSE;
    m_pPortix = new (std::nothrow) CPortix;
    if (m_pPortix == nullptr)
        return FALSE;
    m_bInitialized = m_pPortix->Initialize() == PTX_SUCCESS;
    m_bWasConnected = IsConnectedState(m_pPortix->IsConnected());
    m_bWeDialed = FALSE;
    return TRUE;
}

int CBulletinApp::ExitInstance()
{
    // A request whose dialog went before its last notice is still freed by that notice, which
    // calls into this library: the library then stays loaded.
    if (CMessageCentreDlg::HasOrphanRequests()) {
        HMODULE hSelf = NULL;
        ::GetModuleHandleEx(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&theApp), &hSelf);
    }
    if (m_pPortix != nullptr) {
        if (m_bWeDialed && !m_bWasConnected)
            m_pPortix->Disconnect();
        m_pPortix->Close();
        delete m_pPortix;
        m_pPortix = nullptr;
    }
    if (m_hRichEdit != NULL) {
        ::FreeLibrary(m_hRichEdit);
        m_hRichEdit = NULL;
    }
    return CWinApp::ExitInstance();
}
