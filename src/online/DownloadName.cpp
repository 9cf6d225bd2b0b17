#include "online/DownloadName.h"

#include "base/Rin.h"

namespace {

BOOL IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

BOOL IsLetterOrDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// nFrom .. nFrom + nCount - 1 are decimal digits.
BOOL DigitsAt(const CString& str, int nFrom, int nCount)
{
    if (str.GetLength() < nFrom + nCount)
        return FALSE;
    for (int i = nFrom; i < nFrom + nCount; ++i)
        if (!IsDigit(str[i]))
            return FALSE;
    return TRUE;
}

BOOL IsMonth(const CString& str, int nFrom)
{
    if (!DigitsAt(str, nFrom, 2))
        return FALSE;
    const int nMonth = (str[nFrom] - '0') * 10 + (str[nFrom + 1] - '0');
    return nMonth >= 1 && nMonth <= 12;
}

// 1-3 letters or digits.
BOOL IsShortExtension(const CString& strExt)
{
    if (strExt.IsEmpty() || strExt.GetLength() > 3)
        return FALSE;
    for (int i = 0; i < strExt.GetLength(); ++i)
        if (!IsLetterOrDigit(strExt[i]))
            return FALSE;
    return TRUE;
}

BOOL IsWord(const CString& str, int nMost, BOOL bPunctuation)
{
    if (str.IsEmpty() || str.GetLength() > nMost)
        return FALSE;
    for (int i = 0; i < str.GetLength(); ++i) {
        const char c = str[i];
        if (!IsLetterOrDigit(c) && !(bPunctuation && (c == '_' || c == '-')))
            return FALSE;
    }
    return TRUE;
}

BOOL IsRitText(const CString& strStem)
{
    for (const RIN_KIND* pKind = g_rinKinds; pKind->szRinPattern[0] != '\0'; ++pKind)
        if (MatchDigitPattern(pKind->szRitPattern, strStem))
            return TRUE;
    return FALSE;
}

}  // namespace

DOWNLOAD_KIND GetDownloadKind(const CString& strName)
{
    // One dot, neither first nor last: no "..", no leading dot, no extensionless name.
    const int nDot = strName.Find('.');
    if (nDot <= 0 || nDot != strName.ReverseFind('.') || nDot == strName.GetLength() - 1)
        return downloadNone;
    const CString strStem = strName.Left(nDot);
    const CString strExt = strName.Mid(nDot + 1);
    CString strLowerExt = strExt;
    strLowerExt.MakeLower();
    CString strLowerStem = strStem;
    strLowerStem.MakeLower();

    if ((strLowerExt == "rcv" || strLowerExt == "grf") && IsRitText(strStem))
        return strLowerExt == "rcv" ? downloadArticle : downloadPicture;
    if (strLowerExt == "inc" && strStem.GetLength() == 8 && strLowerStem.Left(3) == "flg" && DigitsAt(strStem, 3, 5))
        return downloadFlagIncrement;
    if (strStem.GetLength() == 8 && IsShortExtension(strExt) && strLowerExt != "gif") {
        const CString strPrefix = strLowerStem.Left(2);
        if ((strPrefix == "up" || strPrefix == "mb") && DigitsAt(strStem, 2, 4) && IsMonth(strStem, 6))
            return strPrefix == "up" ? downloadArticleUpdate : downloadMonth;
        if (strPrefix == "yb" && DigitsAt(strStem, 2, 3) && strStem[5] == '9' && IsMonth(strStem, 6))
            return downloadSpotlight;
    }
    if (strLowerExt == "gif" && IsWord(strStem, 32, TRUE))
        return downloadGif;
    if ((strLowerExt == "dll" || strLowerExt == "sig" || strLowerExt == "ack") && IsWord(strStem, 32, FALSE))
        return downloadMessage;
    return downloadNone;
}

BOOL IsCheckedDownload(DOWNLOAD_KIND kind)
{
    return kind == downloadArticleUpdate || kind == downloadMonth || kind == downloadFlagIncrement;
}
