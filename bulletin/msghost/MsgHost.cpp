// The helper that runs a library message.
#include "msghost/MsgHost.h"

#include "messages/MessageItem.h"
#include "messages/MessageSignature.h"

#include <afxwin.h>

#include <vector>

namespace {

// The command line's words: blank-separated, a double-quoted word keeps its blanks.
std::vector<CString> Words(const CString& strLine)
{
    std::vector<CString> words;
    int i = 0;
    const int n = strLine.GetLength();
    while (i < n) {
        // Only the blank separates words; a tab stays inside a word.
        while (i < n && strLine[i] == ' ')
            ++i;
        if (i >= n)
            break;
        CString word;
        if (strLine[i] == '"') {
            const int nEnd = strLine.Find('"', i + 1);
            // A quote that is never closed makes the whole line invalid: the empty result fails
            // the three-word check.
            if (nEnd < 0)
                return {};
            // The quotes themselves are dropped, and the word ends at the closing quote.
            word = strLine.Mid(i + 1, nEnd - i - 1);
            i = nEnd + 1;
        } else {
            while (i < n && strLine[i] != ' ')
                word += strLine[i++];
        }
        words.push_back(word);
    }
    return words;
}

BOOL ReadText(const CString& strPath, CString& strText)
{
    try {
        CFile file(strPath, CFile::modeRead | CFile::shareDenyWrite);
        const ULONGLONG nLength = file.GetLength();
        // Texts over 1 << 20 = 1,048,576 bytes are refused.
        if (nLength > (1u << 20))
            return FALSE;
        // The buffer is one byte longer and zero-filled, so the text is NUL-terminated. The text
        // then stops at the first NUL byte in the file.
        std::vector<char> bytes(static_cast<size_t>(nLength) + 1, '\0');
        if (file.Read(bytes.data(), static_cast<UINT>(nLength)) != nLength)
            return FALSE;
        strText = bytes.data();
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

}  // namespace

int RunMsgHost(const CString& strCommandLine)
{
    const std::vector<CString> words = Words(strCommandLine);
    if (words.size() != 3)
        return MsgHostBadCommand;
    const CString& strLibrary = words[0];
    const CString& strId = words[1];
    // An id that gives no name is refused before any path is built.
    const CString strName = CMessageItem::LibraryName(strId);
    if (strName.IsEmpty())
        return MsgHostBadCommand;

    // Only "<folder><name>.dll" with the name the id gives, and its signature beside it.
    const CString strFile = strName + ".dll";
    // The path must be longer than "<name>.dll" and end with it, compared without regard to case.
    // "C:\dl\X.dll" with name X leaves the folder "C:\dl\".
    if (strLibrary.GetLength() <= strFile.GetLength() || strLibrary.Right(strFile.GetLength()).CompareNoCase(strFile) != 0)
        return MsgHostNotVerified;
    const CString strFolder = strLibrary.Left(strLibrary.GetLength() - strFile.GetLength());
    // The folder must end with a backslash, so "C:\dlfooX.dll" is not taken for X.dll.
    if (strFolder.Right(1) != "\\")
        return MsgHostNotVerified;
    // The signature is checked before the library is loaded.
    if (!CMessageSignature::VerifyFiles(strId, strLibrary, strFolder + strId + ".sig"))
        return MsgHostNotVerified;

    CString strText;
    if (!ReadText(words[2], strText))
        return MsgHostNoText;

    HMODULE hLibrary = ::LoadLibrary(strLibrary);
    if (hLibrary == NULL)
        return MsgHostNotLoaded;
    auto pfnShow = reinterpret_cast<VLSHOWMESSAGEPROC>(::GetProcAddress(hLibrary, "vlShowMessage"));
    if (pfnShow == nullptr) {
        ::FreeLibrary(hLibrary);
        return MsgHostNoFunction;
    }
    // The CString goes in as its const char* text, and the library is freed only after
    // vlShowMessage returns.
    pfnShow(strText);
    ::FreeLibrary(hLibrary);
    return MsgHostShown;
}
