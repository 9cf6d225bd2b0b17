// The atlas's city marks as the disc builder places them on its political maps, against the land
// as the maps draw it (the country each pixel is drawn for): a mark stands on its own country's
// land or dot, or over the sea beside them, never on another country's.
#include <gtest/gtest.h>

#include "SampleAtlas.h"

#include <Atlas.h>
#include <AtlasArt.h>

#include <algorithm>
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
// the piece of its country's land that holds its point is drawn smaller than a mark (Andorra,
// Liechtenstein) or not at all (Ceuta, under Gibraltar's dot on the map of Europe): there the
// mark keeps its point, and so do its neighbours. A mark moved aside (for a neighbour's, or off a neighbour's land) has none of its
// pixels on another country's land, and its middle on the piece of its country's land that
// holds its point, as the outlines give it and the map draws it (an enclave's city on its side
// of the strait), or over the sea beside that piece, within a few pixels of it and no nearer any
// other land: never on a foreign coast nor on another piece of its own country, however small
// its own land.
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
        std::map<std::pair<int, int>, std::vector<char>> pieces;  // by country and ring
        for (const discbuilder::AtlasPlace* place : onMap) {
            ++checked;
            const auto country = indexOf.find(place->code);
            ASSERT_NE(indexOf.end(), country) << place->name;
            const int own = country->second;
            const double lat = std::atof(place->latitude.c_str()), lon = std::atof(place->longitude.c_str());
            const atlas::PixelPoint point = atlas::Project(frame, lat, lon);
            const long px = std::lround(point.x), py = std::lround(point.y);
            const bool aside = place->x != px || place->y != py;
            std::map<int, int> pixels;  // of its mark, by the country drawn there
            for (const auto& [dx, dy] : atlas::DotPixels(atlas::kMarkRadius))
                ++pixels[at(place->x + dx, place->y + dy)];
            const std::string where = place->name + " on " + std::to_string(map) + " at " + std::to_string(place->x) + "," +
                                      std::to_string(place->y) + (aside ? " (moved)" : "") + ": ";
            const int middle = at(place->x, place->y);
            // The piece of its country's land that holds its point, as the map draws it.
            const atlas::Country& ownCountry = countries[static_cast<std::size_t>(own)];
            auto piece = [&]() -> const std::vector<char>& {
                const int ring = atlas::RingHolding(ownCountry, lat, lon);
                const auto [found, fresh] = pieces.try_emplace({own, ring});
                if (fresh)
                    found->second = discbuilder::PieceDrawn(ownCountry, ring, frame, own, owner);
                return found->second;
            };
            auto onPiece = [&](long x, long y) {
                return at(x, y) >= 0 &&
                       piece()[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)] != 0;
            };
            if (!aside) {
                kept.insert(place->name);
                std::vector<std::string> here;
                if (middle >= 0 && middle != own)
                    here.push_back(where + "its middle pixel on " + nameOf(middle));
                for (const auto& [c, n] : pixels)
                    if (c >= 0 && c != own && n > pixels[own])
                        here.push_back(where + std::to_string(n) + " of its pixels on " + nameOf(c) + ", " +
                                       std::to_string(pixels[own]) + " on its own land");
                const bool small = !here.empty() && std::count(piece().begin(), piece().end(), 1) <
                                                        static_cast<long>(atlas::DotPixels(atlas::kMarkRadius).size());
                if (!small)
                    wrong.insert(wrong.end(), here.begin(), here.end());
                continue;
            }
            moved += " " + place->name + ";";
            for (const auto& [c, n] : pixels)
                if (c >= 0 && c != own)
                    wrong.push_back(where + std::to_string(n) + " of its pixels on " + nameOf(c));
            if (middle >= 0 && !onPiece(place->x, place->y))
                wrong.push_back(where + "its middle pixel on " + nameOf(middle) +
                                (middle == own ? ", a piece of its land away from its place" : ""));
            if (middle != kSea)
                continue;
            const long toOwn = NearestSquared(place->x, place->y, kBeside, onPiece);
            if (toOwn < 0 || toOwn > kBeside * kBeside) {
                wrong.push_back(where + "over the sea away from its land");
                continue;
            }
            auto otherLand = [&](long x, long y) { return at(x, y) >= 0 && !onPiece(x, y); };
            const long toOther = NearestSquared(place->x, place->y, kBeside, otherLand);
            if (toOther >= 0 && toOther < toOwn) {
                std::string nearer;
                for (long y = place->y - kBeside; y <= place->y + kBeside; ++y)
                    for (long x = place->x - kBeside; x <= place->x + kBeside; ++x)
                        if (otherLand(x, y) && (x - place->x) * (x - place->x) + (y - place->y) * (y - place->y) == toOther)
                            nearer = at(x, y) == own ? "another piece of " + nameOf(own) : nameOf(at(x, y));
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
    // place lies beside Spain: its capital keeps its own point. Ceuta's piece of Spain lies under
    // Gibraltar's dot there: Ceuta's mark keeps its point, and Gibraltar Town's stays on its dot.
    for (const char* place : {"Andorra la Vella, Andorra", "Ceuta, Spain", "Gibraltar Town, Gibraltar"})
        EXPECT_TRUE(kept.count(place)) << place << "; moved:" << moved;
    RecordProperty("moved", moved);
}

}  // namespace
