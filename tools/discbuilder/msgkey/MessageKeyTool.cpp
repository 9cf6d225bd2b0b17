// vl_msgkey: the key pair that signs library messages.
//
//   vl_msgkey --secret <file> --header <file>   a development pair: the secret key file is read
//                                               when it exists, else made; the header gets its
//                                               public half
//   vl_msgkey --public <file> --header <file>   a release key: the header gets the 32 bytes of
//                                               the public key file; no secret is touched
//
// The header declares the key that the message centre checks signatures against.
#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool ReadFile(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const char* path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Usage()
{
    std::fprintf(stderr, "usage: vl_msgkey (--secret FILE | --public FILE) --header FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* secretPath = nullptr;
    const char* publicPath = nullptr;
    const char* headerPath = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--secret") == 0)
            secretPath = argv[i + 1];
        else if (std::strcmp(argv[i], "--public") == 0)
            publicPath = argv[i + 1];
        else if (std::strcmp(argv[i], "--header") == 0)
            headerPath = argv[i + 1];
        else
            return Usage();
    }
    if (headerPath == nullptr || (secretPath == nullptr) == (publicPath == nullptr) || sodium_init() < 0)
        return Usage();

    std::string publicKey;
    if (publicPath != nullptr) {
        if (!ReadFile(publicPath, publicKey) || publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
            std::fprintf(stderr, "vl_msgkey: %s is not a public key of %u bytes\n", publicPath,
                         unsigned(crypto_sign_PUBLICKEYBYTES));
            return 1;
        }
    } else {
        std::string secret;
        if (!ReadFile(secretPath, secret) || secret.size() != crypto_sign_SECRETKEYBYTES) {
            unsigned char pk[crypto_sign_PUBLICKEYBYTES];
            unsigned char sk[crypto_sign_SECRETKEYBYTES];
            crypto_sign_keypair(pk, sk);
            secret.assign(reinterpret_cast<const char*>(sk), sizeof sk);
            if (!WriteFile(secretPath, secret)) {
                std::fprintf(stderr, "vl_msgkey: cannot write %s\n", secretPath);
                return 1;
            }
        }
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        crypto_sign_ed25519_sk_to_pk(pk, reinterpret_cast<const unsigned char*>(secret.data()));
        publicKey.assign(reinterpret_cast<const char*>(pk), sizeof pk);
    }

    std::string header = "// Made by vl_msgkey: the key that library messages are checked against.\n"
                         "#pragma once\n\n"
                         "static const unsigned char kMessagePublicKey[32] = {";
    for (size_t i = 0; i < publicKey.size(); ++i) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "%s0x%02x", i == 0 ? "" : ",", static_cast<unsigned char>(publicKey[i]));
        header += byte;
    }
    header += "};\n";
    std::string old;
    if (ReadFile(headerPath, old) && old == header)
        return 0;
    return WriteFile(headerPath, header) ? 0 : 1;
}
