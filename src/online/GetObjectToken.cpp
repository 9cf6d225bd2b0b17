#include "online/GetObjectToken.h"

#include "base/DataFolders.h"
#include "online/Cloud.h"

CGetObjectToken::CGetObjectToken(const CString& strObject) : m_strObject(strObject)
{
    PrepareRequest();
}

CString CGetObjectToken::GetUrl()
{
    return CCloud::GetObjectUrl() + m_strObject;
}

CString CGetObjectToken::GetResultFile()
{
    return GetFinalFile() + ".part";
}

CString CGetObjectToken::GetFinalFile() const
{
    return GetDownloadDir() + m_strObject;
}
