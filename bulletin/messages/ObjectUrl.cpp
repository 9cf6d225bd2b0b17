// The address of a library message's file.
#include "messages/ObjectUrl.h"

CString ObjectUrl(const CString& strObjectUrl, const CString& strFile)
{
    static const char kHex[] = "0123456789ABCDEF";
    CString strUrl = strObjectUrl;
    for (int i = 0; i < strFile.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strFile[i]);
        // Letters, digits and - . _ ~ are copied as they are. Every other byte, each byte of a
        // multibyte character included, becomes % and two upper-case hex digits, high nibble
        // first: a blank (0x20) gives "%20".
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            strUrl += static_cast<char>(c);
        } else {
            strUrl += '%';
            strUrl += kHex[c >> 4];
            strUrl += kHex[c & 0x0F];
        }
    }
    return strUrl;
}
