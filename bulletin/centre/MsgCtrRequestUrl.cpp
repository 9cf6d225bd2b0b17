// A request of the message centre.
#include "centre/MsgCtrRequestUrl.h"

CMsgCtrRequestUrl::CMsgCtrRequestUrl(Kind kind, const CString& strUrl, const CString& strOutputFile,
                                     PORTIXCALLBACK pfnCallback, CMessageCentreDlg* pOwner, CMessageItem* pItem)
    : m_kind(kind), m_strUrl(strUrl), m_strOutputFile(strOutputFile), m_pOwner(pOwner), m_pItem(pItem)
{
    // The base's pointers refer to this request's own copies, so they stay valid for the request's
    // whole life.
    m_pUrl = &m_strUrl;
    m_pOutputFile = &m_strOutputFile;
    m_pfnCallback = pfnCallback;
}

void CMsgCtrRequestUrl::SetParam(LPCSTR pszName, const CString& strValue)
{
    m_params.SetAt(pszName, strValue);
    // A repeated name replaces its value; the first field set also points the base at the map.
    m_pFields = &m_params;
}

CString CMsgCtrRequestUrl::GetParam(LPCSTR pszName) const
{
    CString strValue;
    // A name never set gives an empty value.
    m_params.Lookup(pszName, strValue);
    return strValue;
}
