// What the libFuzzer targets share: a stop on a broken promise, checked text files whose trailer
// the harness puts right (so that mutations reach the records instead of failing the checksum),
// a scratch folder mapped as a drive, and the seed corpus that a target writes with the disc
// builder's writers.
//
// A target may define FuzzSetUp() (run once before the first input) and WriteFuzzSeeds() (the
// seeds). Run with VL_FUZZ_SEEDS=<folder>, a target writes its seeds into the folder and exits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// Reports the broken promise with the input's size and aborts (libFuzzer keeps the input).
[[noreturn]] void Fail(const char* what, std::string_view input);

// The bytes as a checked text file: the eight characters after the first "checksum:" (any case)
// become the checksum of everything before it (a line end parts them from a hex digit that
// follows); data without that tag gets a trailer line.
std::string WithTrailer(std::string_view data);

// A folder of this process, removed at exit, mapped as drive T: (host path returned).
const std::filesystem::path& ScratchFolder();

// Writes one seed file into the seed folder.
class SeedSink {
public:
    explicit SeedSink(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    void Add(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path m_folder;
};

}  // namespace fuzz

// Defined by a target that needs them (both optional).
void FuzzSetUp() __attribute__((weak));
void WriteFuzzSeeds(const fuzz::SeedSink& seeds) __attribute__((weak));
