// CMessageSignature: the check of a library message before it runs: a detached Ed25519
// signature (the file "<id>.sig", 64 bytes) over a fixed tag, the message id and the library's
// bytes, made with the key whose public half the library is built with.
#pragma once

#include <afx.h>

class CMessageSignature {
public:
    enum { KeySize = 32, SignatureSize = 64 };

    // Whether the signature file signs the library file under the id with the built-in key.
    // A missing, short or long file, an id outside the grammar or a library over 64 MB is refused.
    static BOOL VerifyFiles(const CString& strId, const CString& strLibrary, const CString& strSignature);

    // The same over bytes in memory, with a given public key (KeySize bytes).
    static BOOL VerifyBytes(const CString& strId, const void* pLibrary, size_t nLibrary, const void* pSignature,
                            size_t nSignature, const unsigned char* pPublicKey);

    // The key built in.
    static const unsigned char* BuiltInKey();
};
