// The atlas's city marks as the disc builder places them on its political maps, against the land
// as the maps draw it (the country each pixel is drawn for): a mark stands on its own country's
// land or dot, or over the sea beside them, never on another country's.
#include <gtest/gtest.h>

#include "SampleAtlas.h"

#include <Atlas.h>
#include <AtlasArt.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The frame a map of the sample disc is drawn in.
atlas::MapFrame FrameOf(long map)
{
    for (const atlas::Region& r : atlas::Regions())
        if (static_cast<long>(r.political) == map)
            return r.frame;
    return atlas::WorldFrame();
}

// The pixels of a country's land joined (side by side or corner to corner) to its pixel nearest a
// place's, within 4 pixels of it; within 20 pixels of the place. `at` gives the country drawn at
// a pixel.
template <typename At>
std::set<std::pair<long, long>> PieceOf(int country, long x, long y, const At& at)
{
    std::set<std::pair<long, long>> piece;
    long seedX = 0, seedY = 0, nearest = -1;
    for (long dy = -4; dy <= 4; ++dy)
        for (long dx = -4; dx <= 4; ++dx)
            if (at(x + dx, y + dy) == country && (nearest < 0 || dx * dx + dy * dy < nearest)) {
                seedX = x + dx, seedY = y + dy;
                nearest = dx * dx + dy * dy;
            }
    if (nearest < 0)
        return piece;
    std::vector<std::pair<long, long>> open{{seedX, seedY}};
    piece.insert({seedX, seedY});
    while (!open.empty()) {
        const auto [px, py] = open.back();
        open.pop_back();
        for (long dy = -1; dy <= 1; ++dy)
            for (long dx = -1; dx <= 1; ++dx)
                if (std::labs(px + dx - x) <= 20 && std::labs(py + dy - y) <= 20 && at(px + dx, py + dy) == country &&
                    piece.insert({px + dx, py + dy}).second)
                    open.push_back({px + dx, py + dy});
    }
    return piece;
}

// How far a pixel's middle lies from the nearest of some pixels (squared), -1 where none is
// within `reach` each way.
template <typename Holds>
long NearestSquared(long x, long y, long reach, const Holds& holds)
{
    long nearest = -1;
    for (long dy = -reach; dy <= reach; ++dy)
        for (long dx = -reach; dx <= reach; ++dx)
            if (holds(x + dx, y + dy) && (nearest < 0 || dx * dx + dy * dy < nearest))
                nearest = dx * dx + dy * dy;
    return nearest;
}

// On every map a city's mark stands at its own point, or where a reader takes it for a place of
// its own country, as the map draws the land. At its own point its middle pixel is never another
// country's and no more of its pixels lie on one other country's land than on its own, but where
// its own country is drawn smaller than a mark (Andorra, Liechtenstein): there the mark keeps its
// point. A mark moved aside (for a neighbour's, or off a neighbour's land) has none of its
// pixels on another country's land, and its middle on its own piece of land (the one at its
// place: an enclave's city on its side of the strait) or over the sea beside that piece, within
// a few pixels of it and no nearer any other country's land: never on a foreign coast, however
// small its own land.
TEST(SampleAtlasMarksTest, NoMarkStandsOnAnotherCountrysLand)
{
    const discbuilder::SampleAtlas& built = discbuilder::BuildSampleAtlas(VL_SAMPLE_DIR);
    const std::vector<atlas::Country> countries =
        atlas::ReadCountries(std::filesystem::path(VL_SAMPLE_DIR) / atlas::kCountriesSource);
    std::map<std::string, int> indexOf;  // by code
    for (std::size_t i = 0; i < countries.size(); ++i)
        indexOf[countries[i].code] = static_cast<int>(i);
    std::map<long, std::vector<const discbuilder::AtlasPlace*>> cities;  // by map
    for (const discbuilder::AtlasPlace& place : built.places)
        if (place.name.find(", ") != std::string::npos)
            cities[static_cast<long>(place.map)].push_back(&place);
    EXPECT_EQ(atlas::Regions().size() + 1, cities.size()) << "every political map has cities";
    constexpr int kSea = -1, kOff = -2;
    constexpr long kBeside = atlas::kMarkRadius + 2;  // pixels from its land: a mark's edge two pixels off it
    std::vector<std::string> wrong;
    std::set<std::string> kept;  // the marks at their own point
    std::string moved;
    int checked = 0;
    for (const auto& [map, onMap] : cities) {
        const atlas::MapFrame frame = FrameOf(map);
        const std::vector<int> owner = atlas::DrawnCountries(countries, frame);  // as the map draws the land
        auto at = [&](long x, long y) {
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
                return kOff;
            return owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)];
        };
        auto nameOf = [&](int c) {
            return c == kSea ? std::string("the sea") : c == kOff ? std::string("off the map") : countries[static_cast<std::size_t>(c)].name;
        };
        std::map<int, int> land;  // pixels drawn for each country
        for (const int c : owner)
            ++land[c];
        for (const discbuilder::AtlasPlace* place : onMap) {
            ++checked;
            const auto country = indexOf.find(place->code);
            ASSERT_NE(indexOf.end(), country) << place->name;
            const int own = country->second;
            const atlas::PixelPoint point = atlas::Project(frame, std::atof(place->latitude.c_str()), std::atof(place->longitude.c_str()));
            const long px = std::lround(point.x), py = std::lround(point.y);
            const bool aside = place->x != px || place->y != py;
            std::map<int, int> pixels;  // of its mark, by the country drawn there
            for (const auto& [dx, dy] : atlas::DotPixels(atlas::kMarkRadius))
                ++pixels[at(place->x + dx, place->y + dy)];
            const std::string where = place->name + " on " + std::to_string(map) + " at " + std::to_string(place->x) + "," +
                                      std::to_string(place->y) + (aside ? " (moved)" : "") + ": ";
            const int middle = at(place->x, place->y);
            const bool small = land[own] < static_cast<int>(atlas::DotPixels(atlas::kMarkRadius).size());
            if (!aside) {
                kept.insert(place->name);
                if (small)
                    continue;
                if (middle >= 0 && middle != own)
                    wrong.push_back(where + "its middle pixel on " + nameOf(middle));
                for (const auto& [c, n] : pixels)
                    if (c >= 0 && c != own && n > pixels[own])
                        wrong.push_back(where + std::to_string(n) + " of its pixels on " + nameOf(c) + ", " +
                                        std::to_string(pixels[own]) + " on its own land");
                continue;
            }
            moved += " " + place->name + ";";
            for (const auto& [c, n] : pixels)
                if (c >= 0 && c != own)
                    wrong.push_back(where + std::to_string(n) + " of its pixels on " + nameOf(c));
            const std::set<std::pair<long, long>> piece = PieceOf(own, px, py, at);
            if (middle >= 0 && !piece.count({place->x, place->y}))
                wrong.push_back(where + "its middle pixel on " + nameOf(middle) +
                                (middle == own ? ", a piece of its land away from its place" : ""));
            if (middle != kSea)
                continue;
            const long toOwn = NearestSquared(place->x, place->y, kBeside, [&](long x, long y) { return piece.count({x, y}) != 0; });
            if (toOwn < 0 || toOwn > kBeside * kBeside) {
                wrong.push_back(where + "over the sea away from its land");
                continue;
            }
            const long toOther = NearestSquared(place->x, place->y, kBeside, [&](long x, long y) { return at(x, y) >= 0 && at(x, y) != own; });
            if (toOther >= 0 && toOther < toOwn) {
                std::string nearer;
                for (long y = place->y - kBeside; y <= place->y + kBeside; ++y)
                    for (long x = place->x - kBeside; x <= place->x + kBeside; ++x)
                        if (at(x, y) >= 0 && at(x, y) != own && (x - place->x) * (x - place->x) + (y - place->y) * (y - place->y) == toOther)
                            nearer = nameOf(at(x, y));
                char distances[64];
                std::snprintf(distances, sizeof distances, "%.1f px from %s, %.1f from its own", std::sqrt(static_cast<double>(toOther)),
                              nearer.c_str(), std::sqrt(static_cast<double>(toOwn)));
                wrong.push_back(where + "over the sea " + distances);
            }
        }
    }
    EXPECT_GT(checked, 390);
    std::string list;
    for (const std::string& w : wrong)
        list += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " marks stand where they read as another country's:" << list;
    // Andorra's land, two pixels on the map of Europe, holds no mark, and the sea nearest its
    // place lies beside Spain: its capital keeps its own point.
    EXPECT_TRUE(kept.count("Andorra la Vella, Andorra")) << "moved:" << moved;
    RecordProperty("moved", moved);
}

}  // namespace
