/*
 * Copies the build's DLLs whose file names start with a given prefix into a target folder, in name
 * order, and returns the paths written. CopyResourceLibraries applies this to the "vl_res"
 * libraries, sending them to the data folder's Resource subfolder; when the build defines
 * VL_RESOURCE_LIBRARY_DIR, an empty library folder falls back to it.
 */
#include "BuiltLibraries.h"

#include <algorithm>

namespace discbuilder {

std::vector<std::filesystem::path> CopyBuiltLibraries(const std::filesystem::path& from, const std::string& prefix,
                                                      const std::filesystem::path& to)
{
    std::vector<std::filesystem::path> written;
    // An empty path or a missing folder gives an empty list, and nothing is created.
    if (from.empty() || !std::filesystem::is_directory(from))
        return written;
    std::vector<std::filesystem::path> libraries;
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const std::string file = entry.path().filename().string();
        // rfind(prefix, 0) == 0 tests that the name starts with the prefix, so an empty prefix
        // accepts every DLL.
        if (entry.is_regular_file() && file.rfind(prefix, 0) == 0 && entry.path().extension() == ".dll")
            libraries.push_back(entry.path());
    }
    std::sort(libraries.begin(), libraries.end());
    // With no match, the target folder is left uncreated.
    if (libraries.empty())
        return written;
    std::filesystem::create_directories(to);
    for (const auto& library : libraries) {
        const std::filesystem::path target = to / library.filename();
        // The throwing overload is used, so a failed copy ends the run with
        // std::filesystem::filesystem_error, leaving earlier copies in place.
        std::filesystem::copy_file(library, target, std::filesystem::copy_options::overwrite_existing);
        written.push_back(target);
    }
    return written;
}

std::vector<std::filesystem::path> CopyResourceLibraries(const std::filesystem::path& dataFolder,
                                                         const std::filesystem::path& libraryFolder)
{
#ifdef VL_RESOURCE_LIBRARY_DIR
    const std::filesystem::path from = libraryFolder.empty() ? std::filesystem::path(VL_RESOURCE_LIBRARY_DIR)
                                                             : libraryFolder;
#else
    const std::filesystem::path from = libraryFolder;
#endif
    return CopyBuiltLibraries(from, "vl_res", dataFolder / "Resource");
}

}  // namespace discbuilder
