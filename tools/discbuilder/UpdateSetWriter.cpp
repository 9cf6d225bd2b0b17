/*
 * Assembles the update set. Each part from UpdateSetParts adds in turn to one shared
 * UpdateSetContent, so a part sees what the earlier parts added. UpdateManifestText makes
 * online.upd from the content's manifest lines, the checksum trailer and the message lines.
 * WriteUpdateSet runs the parts, then writes the manifest first and every content file after it.
 */
#include "UpdateSetWriter.h"

#include "ChecksumTextWriter.h"
#include "IncrementWriter.h"
#include "MessageLinesWriter.h"
#include "MessageSigner.h"
#include "MonthlyUpdateWriter.h"
#include "OnlineItemWriter.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace discbuilder {

const std::vector<UpdateSetPart>& UpdateSetParts()
{
    static const std::vector<UpdateSetPart> parts = {
        AddOnlineArticles,
        AddOnlinePictures,
        AddArticleUpdates,
        AddMonthsInBrief,
        AddSpotlightArticles,
        AddFlagIncrements,
        AddMessageLines,
        AddSampleMessageLibrary,  // after the message lines that name it
        AddManifestLists,  // last: it lists what the parts before it added
    };
    return parts;
}

std::string UpdateManifestText(const UpdateSetContent& content)
{
    std::vector<std::string> lines = {"; The sample update set's manifest."};
    lines.insert(lines.end(), content.manifestLines.begin(), content.manifestLines.end());
    // The trailer is whatever ChecksumText adds after the text itself.
    std::string text = JoinTextLines(lines);
    // The trailer in capitals: the server announces messages by what follows "CHECKSUM:".
    std::string trailer = ChecksumText(text).substr(text.size());
    // Nine is the length of "CHECKSUM:", so only the key is capitalised and the digits after it
    // are left as they are.
    for (std::size_t i = 0; i < 9 && i < trailer.size(); ++i)
        trailer[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(trailer[i])));
    return text + trailer + MessageLinesSection(content.messageLines);
}

UpdateSetReport WriteUpdateSet(const std::filesystem::path& sourceFolder, const std::filesystem::path& setFolder)
{
    UpdateSetContent content;
    for (UpdateSetPart part : UpdateSetParts())
        part(sourceFolder, content);
    // The check comes after every part has run, because the file loop below writes after the
    // manifest and would replace it.
    if (content.files.count("online.upd") != 0)
        throw std::runtime_error("an update set part writes online.upd, which is the manifest's");

    UpdateSetReport report;
    report.folder = setFolder;
    std::filesystem::create_directories(setFolder);
    // Binary mode keeps the CR LF line ends byte for byte. A failed write throws with the path,
    // and each path written is recorded in the order of writing.
    auto write = [&](const std::string& name, const std::string& bytes) {
        const std::filesystem::path file = setFolder / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
        report.files.push_back(file);
    };
    write("online.upd", UpdateManifestText(content));
    // std::map gives the files in name order.
    for (const auto& [name, bytes] : content.files)
        write(name, bytes);
    return report;
}

}  // namespace discbuilder
