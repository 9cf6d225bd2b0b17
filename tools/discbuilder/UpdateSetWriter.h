// Writes the sample update set: the folder that the loopback update server (tools/updateserver)
// serves, made from the sources in sample/updates (sample/updates/README.md). It holds the
// manifest "online.upd" that the Identify request answers and every file the server hands out
// by name.
//
// The set is made by parts, each a function that adds its files and manifest lines to the
// content; UpdateSetParts lists them in order. A new kind of update file is one more part.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace discbuilder {

struct UpdateSetContent {
    std::map<std::string, std::string> files;   // file name in the set -> bytes
    std::vector<std::string> manifestLines;     // the manifest's lines before its checksum line
    std::vector<std::string> messageLines;      // the lines after it (the message centre's)
};

// One part: reads its sources below the update sources' folder and adds to the content. Throws
// std::runtime_error on a bad source.
using UpdateSetPart = void (*)(const std::filesystem::path& sourceFolder, UpdateSetContent& content);

// The parts, in the order they are written.
const std::vector<UpdateSetPart>& UpdateSetParts();

// The manifest: its lines with CR LF, the checksum line ("CHECKSUM:" and the eight digits that
// the program's checked text files carry), then the message lines.
std::string UpdateManifestText(const UpdateSetContent& content);

struct UpdateSetReport {
    std::filesystem::path folder;
    std::vector<std::filesystem::path> files;  // the manifest first
};

// Makes the content from every part and writes it into the folder (created when missing; files
// of the same names are replaced).
UpdateSetReport WriteUpdateSet(const std::filesystem::path& sourceFolder, const std::filesystem::path& setFolder);

}  // namespace discbuilder
