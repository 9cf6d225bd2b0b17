/*
 * Formats the update manifest's key lines. JoinValues writes "KEY:" and the values joined by "|",
 * and NameOf, SizeOf or SizeText gives each value's text. UpdateManifestLines puts out FL and
 * FLSZ, then a name line and a size line for each item list, in a fixed order.
 */
#include "UpdateManifestWriter.h"

namespace discbuilder {

namespace {

template <typename Value>
std::string JoinValues(const std::string& key, const std::vector<Value>& values, std::string (*text)(const Value&))
{
    // An empty list gives just "KEY:", though UpdateManifestLines never passes one.
    std::string line = key + ":";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += "|";
        line += text(values[i]);
    }
    return line;
}

std::string NameOf(const ManifestItem& item)
{
    return item.name;
}

std::string SizeOf(const ManifestItem& item)
{
    return std::to_string(item.size);
}

std::string SizeText(const long& size)
{
    return std::to_string(size);
}

}  // namespace

std::string ManifestNameLine(const std::string& key, const std::vector<ManifestItem>& items)
{
    return JoinValues(key, items, NameOf);
}

std::string ManifestSizeLine(const std::string& key, const std::vector<ManifestItem>& items)
{
    return JoinValues(key, items, SizeOf);
}

std::vector<std::string> UpdateManifestLines(const UpdateManifestLists& lists)
{
    std::vector<std::string> lines;
    if (!lists.newestIncrement.empty())
        lines.push_back("FL:" + lists.newestIncrement);
    if (!lists.incrementSizes.empty())
        lines.push_back(JoinValues("FLSZ", lists.incrementSizes, SizeText));
    // The rows refer to the lists' vectors, and their order is the order of the lines. For
    // example, months {{"mb199907.001", 900}} gives "MB:mb199907.001" and then "MBSZ:900".
    const struct {
        const char* names;
        const char* sizes;
        const std::vector<ManifestItem>& items;
    } kinds[] = {
        {"UP", "UPSZ", lists.articleUpdates},
        {"MB", "MBSZ", lists.months},
        {"MBGIF", "MBGIFSZ", lists.monthPictures},
        {"SO", "SOSZ", lists.spotlights},
    };
    for (const auto& kind : kinds) {
        // A name line and its size line are written together or not at all.
        if (kind.items.empty())
            continue;
        lines.push_back(ManifestNameLine(kind.names, kind.items));
        lines.push_back(ManifestSizeLine(kind.sizes, kind.items));
    }
    return lines;
}

}  // namespace discbuilder
