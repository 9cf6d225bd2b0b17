// The check of a library message's signature.
#include "messages/MessageSignature.h"

#include "messages/MessageItem.h"

#include <MessagePublicKey.h>

#include <vector>

// The two functions of libsodium that the check needs. Its own header reads the C library's
// host headers, which product code cannot include.
extern "C" {
// Both declarations must match libsodium's own signatures. crypto_sign_verify_detached returns 0
// only when the 64-byte signature matches the message under the 32-byte public key.
int sodium_init(void);
int crypto_sign_verify_detached(const unsigned char* sig, const unsigned char* m, unsigned long long mlen,
                                const unsigned char* pk);
}

namespace {

constexpr char kMessageTag[] = "VELTRA MESSAGE LIBRARY 1";
// The cap on a library's size: 64 << 20 is 67,108,864 bytes.
constexpr ULONGLONG kLargestLibrary = 64ull << 20;

// Reads the whole file into bytes and gives FALSE in four cases: the file does not open, it is
// longer than nLimit, it ends before its measured length, or it still has bytes after that length.
// CFile::Read can throw a CFileException; the caller catches it.
BOOL ReadWhole(const CString& strPath, std::vector<unsigned char>& bytes, ULONGLONG nLimit)
{
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    const ULONGLONG nLength = file.GetLength();
    if (nLength > nLimit)
        return FALSE;
    bytes.resize(static_cast<size_t>(nLength));
    UINT nDone = 0;
    while (nDone < bytes.size()) {
        // Read may return fewer bytes than asked for, so the loop continues until the measured
        // length is filled.
        const UINT nRead = file.Read(bytes.data() + nDone, static_cast<UINT>(bytes.size()) - nDone);
        if (nRead == 0)
            return FALSE;
        nDone += nRead;
    }
    // A file that grew while it was read is not the file that was measured.
    unsigned char extra;
    return file.Read(&extra, 1) == 0;
}

}  // namespace

const unsigned char* CMessageSignature::BuiltInKey() { return kMessagePublicKey; }

BOOL CMessageSignature::VerifyBytes(const CString& strId, const void* pLibrary, size_t nLibrary, const void* pSignature,
                                    size_t nSignature, const unsigned char* pPublicKey)
{
    // These checks are cheap, so they are made before any buffer is built. A negative result from
    // sodium_init means libsodium could not start.
    if (!CMessageItem::IsValidId(strId) || nSignature != SignatureSize || pPublicKey == nullptr ||
        sodium_init() < 0)
        return FALSE;
    // sizeof counts the tag's closing NUL, so the signed bytes are the tag's 24 characters and a
    // 0, then the id, a 0, and the library. For id "AB" and a 1000-byte library that is 25 + 2 + 1
    // + 1000 = 1028 bytes. The 0 after the id fixes where the id ends and the library begins.
    std::vector<unsigned char> message(kMessageTag, kMessageTag + sizeof kMessageTag);
    message.insert(message.end(), static_cast<LPCSTR>(strId), static_cast<LPCSTR>(strId) + strId.GetLength());
    message.push_back(0);
    const auto* pBytes = static_cast<const unsigned char*>(pLibrary);
    message.insert(message.end(), pBytes, pBytes + nLibrary);
    return crypto_sign_verify_detached(static_cast<const unsigned char*>(pSignature), message.data(), message.size(),
                                       pPublicKey) == 0;
}

BOOL CMessageSignature::VerifyFiles(const CString& strId, const CString& strLibrary, const CString& strSignature)
{
    std::vector<unsigned char> library, signature;
    try {
        // The signature is read first, with a limit of SignatureSize, so a file over 64 bytes is
        // refused before the library is read. A shorter one is refused by VerifyBytes's size
        // check.
        if (!ReadWhole(strSignature, signature, SignatureSize) || !ReadWhole(strLibrary, library, kLargestLibrary))
            return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return VerifyBytes(strId, library.data(), library.size(), signature.data(), signature.size(), BuiltInKey());
}
