// The acknowledgement address.
#include "messages/AckUrl.h"

CString AckUrl(const CString& strObjectUrl)
{
    const int nLast = strObjectUrl.ReverseFind('/');
    if (nLast < 0)
        return CString();
    const int nCut = strObjectUrl.Left(nLast).ReverseFind('/');
    if (nCut < 0)
        return CString();
    return strObjectUrl.Left(nCut + 1) + "nph-ack_message";
}
