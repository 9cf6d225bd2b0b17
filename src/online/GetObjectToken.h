// CGetObjectToken: the request for one named file of the server (the object address followed by
// the name). The file lands as "<name>.part" in the download folder and takes its own name only
// once it has been checked.
#pragma once

#include "online/DownloadToken.h"

class CGetObjectToken : public CDownloadToken {
public:
    // A missing [Online] entry is told and throws the user exception.
    explicit CGetObjectToken(const CString& strObject);

    CString GetUrl() override;
    CString GetResultFile() override;
    // Where the file belongs once checked.
    CString GetFinalFile() const;
    const CString& GetObject() const { return m_strObject; }

private:
    CString m_strObject;
};
