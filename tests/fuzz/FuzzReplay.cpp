// A plain driver for a fuzz target, for the test build (any compiler, no libFuzzer): it replays
// the target's seeds (what its WriteFuzzSeeds writes, and the files of every folder named on the
// command line) through LLVMFuzzerTestOneInput once each, as a fuzzing run starts with them. A
// target whose promises the code no longer keeps stops here on its own seeds, the way it would
// stop scripts/fuzz at once.
//
//   NAME_replay [FOLDER...]
#include "FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize);

namespace {

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// One input, in a buffer of exactly its size (a read past its end is caught).
void Replay(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "fuzz replay: cannot read %s\n", file.c_str());
        std::exit(1);
    }
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    std::fprintf(stderr, "fuzz replay: %s (%zu bytes)\n", file.filename().c_str(), bytes.size());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
}

}  // namespace

int main(int argc, char** argv)
{
    std::random_device rd;
    const std::filesystem::path seeds = std::filesystem::temp_directory_path() /
                                        ("vlfuzzseeds-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(seeds);
    if (WriteFuzzSeeds)
        WriteFuzzSeeds(fuzz::SeedSink(seeds));
    // The target's own set-up, as libFuzzer runs it (the seeds folder variable is not set here).
    unsetenv("VL_FUZZ_SEEDS");
    LLVMFuzzerInitialize(&argc, &argv);

    std::vector<std::filesystem::path> inputs = FilesOf(seeds);
    for (int i = 1; i < argc; ++i) {
        const std::vector<std::filesystem::path> more = FilesOf(argv[i]);
        inputs.insert(inputs.end(), more.begin(), more.end());
    }
    for (const std::filesystem::path& file : inputs)
        Replay(file);
    std::error_code ec;
    std::filesystem::remove_all(seeds, ec);
    std::printf("fuzz replay: %zu inputs, no stop\n", inputs.size());
    if (inputs.empty()) {
        std::fprintf(stderr, "fuzz replay: the target has no seeds\n");
        return 1;
    }
    return 0;
}
