// The signature of a library message: a detached Ed25519 signature "<id>.sig" over a fixed tag,
// the message id and the library's bytes, which the message centre checks before it runs the
// library.
#pragma once

#include <filesystem>
#include <string>

#include "UpdateSetWriter.h"

namespace discbuilder {

// The bytes that are signed: the tag, a zero, the id, a zero, the library.
std::string MessageSignedBytes(const std::string& id, const std::string& library);

// The 64-byte signature of the library under id with a 64-byte Ed25519 secret key.
std::string SignMessageLibrary(const std::string& secretKey, const std::string& id, const std::string& library);

// The development secret key that the build made (empty when it cannot be read).
std::string DevelopmentMessageKey();

// Signs the library file with the development key and writes "<id>.sig" beside it: false with
// the reason when a file cannot be read or written.
bool WriteMessageSignature(const std::filesystem::path& library, const std::string& id, std::string& error);

// The sample update set's library message: the id of its manifest line, and the library (built
// from sample/messages) copied into the set as "<id>.dll" with its signature "<id>.sig".
constexpr const char* kSampleMessageId = "vlm0703";
bool WriteSampleMessageLibrary(const std::filesystem::path& updateSet, std::string& error);

// The update set's part: the sample library message "<id>.dll" with its signature "<id>.sig",
// when one of the set's message lines is that library message. Throws std::runtime_error when the
// library cannot be read or signed.
void AddSampleMessageLibrary(const std::filesystem::path& sourceFolder, UpdateSetContent& content);

}  // namespace discbuilder
