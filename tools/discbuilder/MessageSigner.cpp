// Signing library messages.
#include "MessageSigner.h"

#include <stdexcept>

#include <sodium.h>

#include <fstream>
#include <iterator>

namespace discbuilder {

namespace {

// This tag goes into the signed bytes together with its terminating zero.
constexpr char kMessageTag[] = "VELTRA MESSAGE LIBRARY 1";

bool ReadAll(const std::filesystem::path& path, std::string& bytes)
{
    // Returns false only when the file cannot be opened. Otherwise the whole file is read as raw
    // bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

std::string MessageSignedBytes(const std::string& id, const std::string& library)
{
    // sizeof counts the tag's terminating zero, so a zero byte follows the tag. The zero after the
    // id keeps the id and the library apart, so a different split between the two yields different
    // signed bytes.
    std::string bytes(kMessageTag, sizeof kMessageTag);  // the tag and its zero
    bytes += id;
    bytes.push_back('\0');
    bytes += library;
    return bytes;
}

std::string SignMessageLibrary(const std::string& secretKey, const std::string& id, const std::string& library)
{
    // A key of the wrong size or a failed libsodium initialisation both return an empty string,
    // which the callers treat as a failure. sodium_init returns 1 when already initialised, and
    // that does not count as a failure.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES || sodium_init() < 0)
        return std::string();
    const std::string signedBytes = MessageSignedBytes(id, library);
    unsigned char signature[crypto_sign_BYTES];
    // A detached signature is always crypto_sign_BYTES long. The length output pointer is not
    // needed and is passed as null.
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(signedBytes.data()),
                         signedBytes.size(), reinterpret_cast<const unsigned char*>(secretKey.data()));
    return std::string(reinterpret_cast<const char*>(signature), sizeof signature);
}

std::string DevelopmentMessageKey()
{
    std::string key;
    // The key file must be exactly crypto_sign_SECRETKEYBYTES long; any other size yields an empty
    // string.
    if (!ReadAll(VL_MESSAGE_SECRET_KEY, key) || key.size() != crypto_sign_SECRETKEYBYTES)
        return std::string();
    return key;
}

bool WriteMessageSignature(const std::filesystem::path& library, const std::string& id, std::string& error)
{
    std::string bytes;
    if (!ReadAll(library, bytes)) {
        error = "cannot read " + library.string();
        return false;
    }
    const std::string signature = SignMessageLibrary(DevelopmentMessageKey(), id, bytes);
    if (signature.empty()) {
        error = "no development key at " VL_MESSAGE_SECRET_KEY;
        return false;
    }
    // The signature file is named after the id, not the library file, and placed in the library's
    // folder.
    const auto path = library.parent_path() / (id + ".sig");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(signature.data(), static_cast<std::streamsize>(signature.size()));
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool WriteSampleMessageLibrary(const std::filesystem::path& updateSet, std::string& error)
{
    const auto library = updateSet / (std::string(kSampleMessageId) + ".dll");
    std::error_code ec;
    // Errors from create_directories are ignored here. copy_file reassigns `ec`, so only the
    // copy's result is checked.
    std::filesystem::create_directories(updateSet, ec);
    std::filesystem::copy_file(VL_SAMPLE_MESSAGE_LIBRARY, library, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot copy the sample message library to " + library.string() + ": " + ec.message();
        return false;
    }
    return WriteMessageSignature(library, kSampleMessageId, error);
}

void AddSampleMessageLibrary(const std::filesystem::path&, UpdateSetContent& content)
{
    // A library message line starts with "MD|", the sample id and "|". The files are added only
    // when such a line is present.
    const std::string prefix = std::string("MD|") + kSampleMessageId + "|";
    bool listed = false;
    for (const std::string& line : content.messageLines)
        listed = listed || line.compare(0, prefix.size(), prefix) == 0;
    if (!listed)
        return;
    std::string library;
    if (!ReadAll(VL_SAMPLE_MESSAGE_LIBRARY, library))
        throw std::runtime_error(std::string("cannot read the sample message library ") + VL_SAMPLE_MESSAGE_LIBRARY);
    const std::string signature = SignMessageLibrary(DevelopmentMessageKey(), kSampleMessageId, library);
    if (signature.empty())
        throw std::runtime_error("no development key at " VL_MESSAGE_SECRET_KEY);
    // Both entries go into the set's file map, replacing any entries with the same names.
    content.files[std::string(kSampleMessageId) + ".dll"] = library;
    content.files[std::string(kSampleMessageId) + ".sig"] = signature;
}

}  // namespace discbuilder
