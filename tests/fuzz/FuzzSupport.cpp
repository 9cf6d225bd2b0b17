// The shared part of the libFuzzer targets (see FuzzSupport.h).
#include "FuzzSupport.h"

#include <ChecksumTextWriter.h>

#include <host/Drives.h>
#include <host/Paths.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

namespace fuzz {

namespace {

// Gives the fuzz targets shared helpers: stopping a run with a message, setting an input's
// checksum trailer right, a scratch folder mapped as drive T with the program path under it, and a
// sink that writes seed files. LLVMFuzzerInitialize either writes the target's seeds into the
// folder named by VL_FUZZ_SEEDS and exits, or runs the target's FuzzSetUp.
constexpr std::string_view kTag = "checksum:";

// Returns the first offset where the tag starts, ignoring case, so "CheckSum:" at offset 0 yields
// 0.
std::size_t FindTag(std::string_view data)
{
    for (std::size_t i = 0; i + kTag.size() <= data.size(); ++i) {
        std::size_t n = 0;
        while (n < kTag.size() && std::tolower(static_cast<unsigned char>(data[i + n])) == kTag[n])
            ++n;
        if (n == kTag.size())
            return i;
    }
    return std::string_view::npos;
}

}  // namespace

void Fail(const char* what, std::string_view input)
{
    std::fprintf(stderr, "fuzz target: %s\ninput (%zu bytes)\n", what, input.size());
    std::abort();
}

std::string WithTrailer(std::string_view data)
{
    const std::size_t at = FindTag(data);
    if (at == std::string_view::npos)
        return std::string(data) + discbuilder::ChecksumTrailer(data) + "\r\n";
    // The trailer is computed over the bytes before the tag; the input's own spelling of the tag
    // is kept.
    const std::string trailer = discbuilder::ChecksumTrailer(data.substr(0, at));
    std::string out(data.substr(0, at + kTag.size()));
    out += trailer.substr(kTag.size());
    // Whatever follows stays, set apart from the eight digits (the readers take every hex
    // digit that follows the tag).
    const std::size_t rest = at + kTag.size() + 8;
    if (rest < data.size()) {
        if (std::isxdigit(static_cast<unsigned char>(data[rest])))
            out += "\r\n";
        out += data.substr(rest);
    }
    return out;
}

const std::filesystem::path& ScratchFolder()
{
    // Built once, on the first call; the registered handler removes the folder at exit.
    static const std::filesystem::path* folder = [] {
        std::random_device rd;
        auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("vlfuzz-" + std::to_string(getpid()) + "-" + std::to_string(rd())));
        std::filesystem::create_directories(*path / "prog");
        host::MapDrive('T', path->string(), DRIVE_FIXED, "FUZZ");
        host::SetProgramPlatformPath("T:\\prog\\vl00i1se.exe");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return path;
    }();
    return *folder;
}

void SeedSink::Add(const std::string& name, std::string_view bytes) const
{
    std::ofstream out(m_folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail("cannot write a seed", bytes);
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // With this variable set, the process only writes seeds and exits, so no input is run.
    if (const char* seeds = std::getenv("VL_FUZZ_SEEDS")) {
        std::filesystem::create_directories(seeds);
        if (WriteFuzzSeeds)
            WriteFuzzSeeds(fuzz::SeedSink(seeds));
        std::exit(0);
    }
    if (FuzzSetUp)
        FuzzSetUp();
    return 0;
}
