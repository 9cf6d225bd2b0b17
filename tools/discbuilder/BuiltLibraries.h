// Code and resource libraries of the build that the sample disc carries as they are: the
// simulations (info_dat/Sims/si*.dll) and the screen-class resource libraries
// (info_dat/Resource/vl_res0.dll, vl_res1.dll, vl_res2.dll), which the program copies into its
// folder for the screen it starts on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace discbuilder {

// Copies every regular file "<prefix>*.dll" of `from` into `to` (made when there is one), over
// any file of that name; the files written, in name order. None when `from` is not a folder.
std::vector<std::filesystem::path> CopyBuiltLibraries(const std::filesystem::path& from, const std::string& prefix,
                                                      const std::filesystem::path& to);

// Copies the screen-class resource libraries ("vl_res*.dll") of libraryFolder into
// dataFolder/Resource; the files written. The default folder is where this build puts them.
std::vector<std::filesystem::path> CopyResourceLibraries(const std::filesystem::path& dataFolder,
                                                         const std::filesystem::path& libraryFolder = {});

}  // namespace discbuilder
