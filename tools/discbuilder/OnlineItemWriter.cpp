/*
 * Turns the online article and picture sources into the update set's one-record files, each named
 * in the set by the item's RIT text. An article's file name comes from its source's stem, which
 * must equal the text derived from its RIN. A picture's file name comes from its number alone.
 * OnlineRitText derives that text from a table of kind ranges.
 */
#include "OnlineItemWriter.h"

#include "ArticleSource.h"
#include "GrfWriter.h"
#include "PictureItemSource.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace discbuilder {

namespace {

// The RIT prefixes of the online kinds by the millions digit of the item's own number.
struct ONLINE_KIND {
    std::uint32_t first;
    const char* prefix;
};
// Each row covers one million own numbers from its first value on. Own numbers from 4, 6 or 7
// million fall in no row, so they get no text.
const ONLINE_KIND kOnlineKinds[] = {
    {0, ""}, {1000000, "pc"}, {2000000, "lr"}, {3000000, "mp"}, {5000000, "yb"}, {8000000, "ma"}, {9000000, "in"},
};

void CheckName(const std::filesystem::path& file, std::uint32_t number)
{
    if (OnlineRitText(number) != file.stem().string())
        throw std::runtime_error(file.string() + ": the file name is not the RIT text of number " +
                                 std::to_string(number) + " (" + OnlineRitText(number) + ")");
}

}  // namespace

std::string OnlineRitText(std::uint32_t number)
{
    // Only 10,000,000 to 19,999,999 count as online numbers; anything else gives an empty text.
    if (number < 10000000 || number >= 20000000)
        return {};
    // Worked: 15001922 gives own 5001922, which falls in the row from 5000000, so the text is "yb"
    // then 001922. Own 42 falls in the first row and gives "000042" with no prefix.
    const std::uint32_t own = number - 10000000;
    for (const ONLINE_KIND& kind : kOnlineKinds) {
        if (own >= kind.first && own < kind.first + 1000000) {
            char text[16];
            std::snprintf(text, sizeof text, "%s%06u", kind.prefix, static_cast<unsigned>(own - kind.first));
            return text;
        }
    }
    return {};
}

void AddOnlineArticles(const std::filesystem::path& sourceFolder, UpdateSetContent& content)
{
    const std::filesystem::path folder = sourceFolder / "articles";
    if (!std::filesystem::is_directory(folder))
        return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    // Sorting reads the sources in path order, so a failure always names the first bad file in
    // that order.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const ArticleRecordSource source = ReadArticleSource(file);
        // A mismatch throws, so each written .rcv name is the RIT text of its own RIN.
        CheckName(file, static_cast<std::uint32_t>(source.rin));
        content.files[file.stem().string() + ".rcv"] = WriteArticleRecord(source);
    }
}

void AddOnlinePictures(const std::filesystem::path& sourceFolder, UpdateSetContent& content)
{
    for (const PictureItemSource& item : ReadPictureItems(sourceFolder / "pictures")) {
        const std::string rit = OnlineRitText(item.number);
        if (rit.empty())
            throw std::runtime_error("online picture " + std::to_string(item.number) + " has no online number");
        // Records are keyed by their RIT text, so two items with one number leave only the later
        // one's record.
        content.files[rit + ".grf"] = WriteGrfRecord(item.record);
    }
}

}  // namespace discbuilder
