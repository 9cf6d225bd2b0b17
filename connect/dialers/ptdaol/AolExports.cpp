// The America Online 3.0 dialer's exports: each enters the library's module state first.
#include "dialers/ptdaol/AolApp.h"

// The array is passed to the app untouched; what is added to it and what is returned depend on
// CPTDAolApp::Information alone.
DIALER_API int dlrInformation(CObArray* pArray)
{
    DIALER_ENTRY();
    return AolApp().Information(pArray);
}

DIALER_API int dlrSetConnectionType(LPCSTR pszName)
{
    DIALER_ENTRY();
    // This picks the type that m_types reports as selected, and the app's ConnectionName and
    // OptionFlags read that selection, so every later export acts on the connection named here;
    // Select's result is returned unchanged.
    return AolApp().m_types.Select(pszName);
}

DIALER_API int dlrConnect()
{
    DIALER_ENTRY();
    return AolApp().Connect();
}

DIALER_API int dlrDisconnect()
{
    DIALER_ENTRY();
    return AolApp().Disconnect();
}

DIALER_API int dlrIsConnected()
{
    DIALER_ENTRY();
    return AolApp().IsConnected();
}

DIALER_API int dlrSetupWinsock()
{
    DIALER_ENTRY();
    return AolApp().SetupWinsock();
}

DIALER_API int dlrLaunchBrowser(CString& strUrl)
{
    DIALER_ENTRY();
    return AolApp().LaunchBrowser(strUrl);
}

DIALER_API int dlrConfigure()
{
    DIALER_ENTRY();
    return AolApp().Configure();
}
