/*
 * Attaches a dispatch driver to the viewer's running instance, looked up by class identifier, then
 * sets its text property and calls its close method.
 */
#include "online/TimelineViewerLink.h"

BOOL CTimelineViewerLink::AttachRunning()
{
    static const char s_szClsid[] = TIMELINE_VIEWER_CLSID;
    // CLSIDFromString needs a wide string; sizeof counts the terminator, which is copied too.
    OLECHAR szClsid[sizeof s_szClsid];
    for (size_t i = 0; i < sizeof s_szClsid; ++i)
        szClsid[i] = static_cast<OLECHAR>(s_szClsid[i]);
    CLSID clsid;
    if (FAILED(::CLSIDFromString(szClsid, &clsid)))
        return FALSE;

    IUnknown* pUnknown = NULL;
    if (FAILED(::GetActiveObject(clsid, NULL, &pUnknown)) || pUnknown == NULL)
        return FALSE;
    IDispatch* pDispatch = NULL;
    const HRESULT hr = pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch));
    pUnknown->Release();
    if (FAILED(hr) || pDispatch == NULL)
        return FALSE;
    // TRUE lets the driver release this reference when detached.
    AttachDispatch(pDispatch, TRUE);
    return TRUE;
}

void CTimelineViewerLink::SetStringProperty(const char* value)
{
    SetProperty(textProperty, VT_BSTR, value != NULL ? value : "");
}

void CTimelineViewerLink::InvokeMethod2()
{
    InvokeHelper(closeMethod, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}
