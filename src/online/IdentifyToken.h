// CIdentifyToken: the request for the updates file. It goes to the site's Identify entry with the
// form fields ISP_USED (the selected dialer library) and VERSION, and lands as "online.tmp" in the
// download folder until it has been checked.
#pragma once

#include "online/DownloadToken.h"

class CIdentifyToken : public CDownloadToken {
public:
    // A missing [Online] entry or dialer library is told and throws the user exception.
    CIdentifyToken();

    CString GetUrl() override;
    CString GetResultFile() override;
    CMapStringToString* FillFields() override;
};
