// CPortix: the engine object callers hold. Every object reaches the one process-wide core.
#include "Connection.h"
#include "Engine.h"

namespace {
const int kPortixVersion = 3;
}

CPortix::CPortix()
{
    portix::Core::Get();  // the core is ready before the first request (which starts the worker)
}

CPortix::~CPortix() = default;

int CPortix::SetAuthorizationInfo(CAuthorizationInfo& info)
{
    // An empty host is refused before the core is reached, so the identity it already holds stays
    // in force.
    if (info.m_strHost.IsEmpty())
        return PTX_HOST_NAME_REQUIRED;
    portix::Core::Get().SetIdentity(info);
    return PTX_SUCCESS;
}

int CPortix::RequestUrl(CRequestUrl* pRequest)
{
    // The request goes to the one shared core with this object as its submitter, which is what
    // lets Close cancel just this object's requests.
    return portix::Core::Get().Submit(pRequest, this);
}

int CPortix::Cancel(CRequestUrl* pRequest)
{
    return portix::Core::Get().Cancel(pRequest);
}

int CPortix::Close()
{
    // Only the requests submitted through this object are cancelled; the core and its worker keep
    // serving other objects.
    portix::Core::Get().CancelAll(this);
    return PTX_SUCCESS;
}

int CPortix::GetPortixVersion()
{
    return kPortixVersion;
}

int CPortix::Initialize()
{
    const int nCode = portix::Connection::Get().Initialize();
    // A connection that is not yet configured still counts as initialized; any other code leaves
    // the object uninitialized.
    m_bInitialized = nCode == PTX_SUCCESS || nCode == PTX_NOT_CONFIGURED;
    return nCode;
}

int CPortix::Configure()
{
    return portix::Connection::Get().Configure();
}

int CPortix::Connect()
{
    return portix::Connection::Get().Connect();
}

int CPortix::Disconnect()
{
    return portix::Connection::Get().Disconnect();
}

int CPortix::IsConnected()
{
    return portix::Connection::Get().IsConnected();
}

int CPortix::LaunchBrowser(CString& strUrl)
{
    return portix::Connection::Get().LaunchBrowser(strUrl);
}

CString CPortix::GetDialerDll()
{
    return portix::Connection::Get().DialerDll();
}
