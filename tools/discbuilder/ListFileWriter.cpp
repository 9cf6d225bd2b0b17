/*
 * Builds the paged list files. MakeListFiles sorts the entries by title with lstrcmpiA, checks
 * every field, and produces the data text together with its index text. WriteListFiles puts both
 * texts on disk. WriteSampleLists reads the sample's tables and writes four file pairs: the show
 * list, a media-only subset of it, and two place lists. The place lists come either from
 * MakePlaceListEntries over atlas places or from places.txt rows.
 */
#include "ListFileWriter.h"

#include "ContentDatabaseSource.h"
#include "SampleAtlas.h"

#include <afx.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace discbuilder {

namespace {

void CheckField(const std::string& text)
{
    // An empty field is rejected as well as one holding "|" or a line end.
    if (text.empty())
        throw std::invalid_argument("an empty list field");
    if (text.find_first_of("|\r\n") != std::string::npos)
        throw std::invalid_argument("list field \"" + text + "\" holds a separator or a line end");
}

// A place's coordinate as the place lists hold it: decimal degrees (an optional sign, digits, at
// most one point) within -limit..limit.
void CheckDegrees(const AtlasPlace& place, const std::string& text, double limit)
{
    // The text may hold only sign, digit and point characters, and strtod must consume all of it.
    // This rejects "1.2.3" (parsing stops at the second point) and "+-1" (nothing is consumed).
    // With a limit of 90, "-33.9" passes and "95" throws.
    char* end = nullptr;
    const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
    if (text.empty() || text.find_first_not_of("+-.0123456789") != std::string::npos || end == nullptr ||
        *end != '\0' || value < -limit || value > limit)
        throw std::invalid_argument("the place \"" + place.name + "\" has the coordinate \"" + text +
                                    "\": decimal degrees within +-" + std::to_string(static_cast<int>(limit)) +
                                    " are needed");
}

// The short content codes of the show list's first field.
std::string ShortContentCode(const std::string& content)
{
    // Built once on first use. Any content name missing from the table throws instead of producing
    // a code.
    static const std::map<std::string, std::string> codes = {
        {"Artcl", "ART"}, {"Animt", "ANI"}, {"Video", "VID"},    {"Pict", "PIC"},    {"PicSnd", "SND"}, {"Simul", "SIM"},
        {"VirRel", "VIR"}, {"Map", "MAP"},  {"OnLine", "ONL"},  {"Centry", "CEN"}, {"TimeLine", "TML"},
    };
    auto found = codes.find(content);
    if (found == codes.end())
        throw std::invalid_argument("unknown content \"" + content + "\"");
    return found->second;
}

void CheckNumber(const std::filesystem::path& file, const std::string& text)
{
    // Only unsigned decimal digits pass. An empty field, "-3" or "3a" throws with the file's name.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        throw std::runtime_error(file.string() + ": \"" + text + "\" is no whole number");
}

}  // namespace

ListFileBytes MakeListFiles(std::vector<ListFileEntry> entries, std::size_t lineLimit)
{
    // Sorted as the program's title search compares: the platform's word sort with case ignored,
    // the order the database gives its text, so that an accented letter stands with its base
    // letter ("\xC5land Islands" among the A's).
    std::stable_sort(entries.begin(), entries.end(), [](const ListFileEntry& a, const ListFileEntry& b) {
        // stable_sort keeps the source order of titles that lstrcmpiA treats as equal, so repeated
        // runs give the same bytes.
        return ::lstrcmpiA(a.title.c_str(), b.title.c_str()) < 0;
    });
    ListFileBytes bytes;
    std::vector<std::string> blocks;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string line;
        for (const std::string& field : entries[i].fields) {
            CheckField(field);
            line += field + "|";
        }
        CheckField(entries[i].title);
        line += entries[i].title;
        // The limit is measured on the line without its CR LF.
        if (line.size() > lineLimit)
            throw std::invalid_argument("list line longer than " + std::to_string(lineLimit) + " characters: " +
                                        line);
        // Entries 0, 100, 200 and so on each get an index block. The block holds the byte offset
        // at which the entry's line starts in the data (taken before the line is appended) and the
        // title's first four characters padded with spaces, so "Al" becomes "Al  ". With 250
        // entries the index is "250" followed by three blocks. With no entries it is just "0".
        if (i % 100 == 0) {
            std::string key = entries[i].title.substr(0, 4);
            key.resize(4, ' ');
            blocks.push_back(std::to_string(bytes.data.size()) + " " + key + "\r\n");
        }
        bytes.data += line + "\r\n";
    }
    bytes.index = std::to_string(entries.size()) + "\r\n";
    for (const std::string& block : blocks)
        bytes.index += block;
    return bytes;
}

void WriteListFiles(const std::filesystem::path& dataPath, const std::filesystem::path& indexPath,
                    const std::vector<ListFileEntry>& entries, std::size_t lineLimit)
{
    const ListFileBytes bytes = MakeListFiles(entries, lineLimit);
    // The data file is written before the index. A failing index throws after the data file has
    // already been replaced.
    for (const auto& [path, text] : {std::pair{dataPath, &bytes.data}, std::pair{indexPath, &bytes.index}}) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << *text;
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
    }
}

void MakePlaceListEntries(const std::vector<AtlasPlace>& places, std::vector<ListFileEntry>& mapSearch,
                          std::vector<ListFileEntry>& distances)
{
    for (const AtlasPlace& p : places) {
        // The hot spot must lie in 0..131071, which is 17 bits. 131072 or any negative value
        // throws.
        if (p.hotSpot < 0 || p.hotSpot >= (1 << 17))
            throw std::invalid_argument("the place \"" + p.name + "\" has a hit offset a hit position cannot hold");
        CheckDegrees(p, p.latitude, 90.0);
        CheckDegrees(p, p.longitude, 180.0);
        // Fields: place code, map number, "PPL", section 220, the hot spot as offset, and length
        // 1. The distance row appends latitude and longitude after them.
        const std::vector<std::string> hit = {p.code, std::to_string(p.map), "PPL", "220", std::to_string(p.hotSpot), "1"};
        mapSearch.push_back({hit, p.name});
        std::vector<std::string> withPoint = hit;
        withPoint.push_back(p.latitude);
        withPoint.push_back(p.longitude);
        distances.push_back({withPoint, p.name});
    }
}

std::vector<std::filesystem::path> WriteSampleLists(const std::filesystem::path& sampleFolder,
                                                    const std::filesystem::path& dataFolder,
                                                    const std::vector<AtlasPlace>* atlasPlaces)
{
    std::vector<std::filesystem::path> written;
    const std::filesystem::path lists = sampleFolder / "lists";
    if (!std::filesystem::is_directory(lists))
        return written;
    // Records the data path and then the index path of every pair written. Place lists pass their
    // shorter limit instead of the default.
    auto write = [&](const std::string& data, const std::string& index, const std::vector<ListFileEntry>& entries,
                     std::size_t limit = kListLineLimit) {
        WriteListFiles(dataFolder / data, dataFolder / index, entries, limit);
        written.push_back(dataFolder / data);
        written.push_back(dataFolder / index);
    };

    std::vector<ListFileEntry> shows;
    for (const auto& row : ReadSourceTable(lists / "shows.txt", 4)) {
        CheckNumber(lists / "shows.txt", row[1]);
        // Row columns are title, number, content name and category. The output is
        // code|number|category with the title last.
        shows.push_back({{ShortContentCode(row[2]), row[1], row[3]}, row[0]});
    }
    write("Jlshow.dat", "jlshow.ndx", shows);

    // The media index of the media browser's ALL MEDIA list: the show list's media items.
    static const std::set<std::string> mediaCodes = {"ANI", "VID", "PIC", "SND", "SIM", "VIR", "MAP"};
    std::vector<ListFileEntry> media;
    for (const ListFileEntry& entry : shows)
        if (mediaCodes.count(entry.fields[0]) != 0)
            media.push_back(entry);
    write("Jlookcd1.dat", "jlookcd1.ndx", media);

    std::vector<ListFileEntry> places, distances;
    if (atlasPlaces != nullptr) {
        MakePlaceListEntries(*atlasPlaces, places, distances);
    } else {
        // places.txt rows are name, place code, latitude, longitude and map number. Their hit is
        // "0 | 0 | 0", and their coordinates do not pass through CheckDegrees.
        for (const auto& row : ReadSourceTable(lists / "places.txt", 5)) {
            CheckNumber(lists / "places.txt", row[4]);
            places.push_back({{row[1], row[4], "PPL", "0", "0", "0"}, row[0]});
            distances.push_back({{row[1], row[4], "PPL", "0", "0", "0", row[2], row[3]}, row[0]});
        }
    }
    // Both place lists use kPlaceLineLimit (130) rather than the general 132.
    write("map_loc.dat", "map_loc.ndx", places, kPlaceLineLimit);
    write("distcalc.dat", "distcalc.ndx", distances, kPlaceLineLimit);
    return written;
}

}  // namespace discbuilder
