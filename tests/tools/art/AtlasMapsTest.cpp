// The political maps' names and fills: every name lies whole on its map over its own country's
// land, clear of the places marked on it, moved along its country where its label point leaves it
// cut or over a mark, in two lines where one finds no room, or left off; countries whose land
// touches on a map are filled in different colours, and every land pixel shows its own country's
// fill.
#include <Atlas.h>
#include <AtlasArt.h>
#include <SampleAtlas.h>
#include <SourceText.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The colour of a picture's pixel (rows stored bottom up, blue first) as 0xRRGGBB.
std::int32_t PixelAt(const art::Picture& p, int x, int y)
{
    const std::uint8_t* q = &p.bgr[static_cast<std::size_t>(p.height - 1 - y) * p.Stride() + static_cast<std::size_t>(x) * 3];
    return static_cast<std::int32_t>(q[2]) << 16 | static_cast<std::int32_t>(q[1]) << 8 | q[0];
}

int OwnerAt(const std::vector<int>& owner, const atlas::MapFrame& frame, int x, int y)
{
    return owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)];
}

bool Inside(const atlas::MapName& name, int x, int y)
{
    return x >= name.left && x < name.right && y >= name.top && y < name.bottom;
}

// The box a name takes under its country's label point, where the map draws it when it fits.
bool AtLabelPoint(const atlas::Country& country, const atlas::MapFrame& frame, const atlas::MapName& name)
{
    const atlas::PixelPoint at = atlas::Project(frame, country.label.lat, country.label.lon);
    return name.left == static_cast<int>(at.x) - (name.right - name.left) / 2 && name.top == static_cast<int>(at.y) + 3;
}

// The pixels of the places marked on a map: the marks' dots and those of the countries without
// outline.
std::set<std::pair<int, int>> MarkedPixels(const std::vector<atlas::Country>& countries, const atlas::MapFrame& frame,
                                           const std::vector<atlas::MapMark>& marks)
{
    std::set<std::pair<int, int>> marked;
    auto dot = [&](double lat, double lon, int radius) {
        const atlas::PixelPoint at = atlas::Project(frame, lat, lon);
        for (const auto& [dx, dy] : atlas::DotPixels(radius))
            marked.insert({static_cast<int>(std::lround(at.x)) + dx, static_cast<int>(std::lround(at.y)) + dy});
    };
    for (const atlas::MapMark& mark : marks)
        dot(mark.point.lat, mark.point.lon, atlas::kMarkRadius);
    for (const atlas::Country& c : countries)
        if (c.rings.empty())
            dot(c.label.lat, c.label.lon, atlas::kCountryDotRadius);
    return marked;
}

// What is wrong with the names of a map drawn with names: a box off the map, two names whose
// boxes share a pixel, a pixel of text outside every box (the key would not say where the text
// is), a name moved from its label point that does not stand on its own country's land, a box
// on or beside a pixel of a place marked on the map (of a place on its own country's land only
// for the names `overOwnMarks` lists, whose countries have no room clear of their marks). Empty
// when all is well.
std::string NameFaults(const std::vector<atlas::Country>& countries, const std::vector<int>& colours, const atlas::MapFrame& frame,
                       const std::vector<atlas::MapMark>& marks, atlas::PoliticalKey& key,
                       const std::set<std::string>& overOwnMarks = {})
{
    std::string faults;
    const art::Picture named = atlas::DrawPoliticalMap(countries, colours, frame, marks, true, &key);
    const art::Picture bare = atlas::DrawPoliticalMap(countries, colours, frame, marks, false);
    if (named.bgr.empty() || named.bgr.size() != bare.bgr.size())
        return "not drawn";
    const std::vector<int> owner = atlas::DrawnCountries(countries, frame);
    const std::set<std::pair<int, int>> marked = MarkedPixels(countries, frame, marks);
    const std::set<std::pair<int, int>> countryDots = MarkedPixels(countries, frame, {});
    for (const atlas::MapName& name : key.names) {
        const atlas::Country& c = countries[static_cast<std::size_t>(name.country)];
        if (name.left < 0 || name.top < 0 || name.right > frame.width || name.bottom > frame.height)
            faults += " " + c.name + " cut by the edge;";
        if (!AtLabelPoint(c, frame, name) &&
            OwnerAt(owner, frame, (name.left + name.right) / 2, (name.top + name.bottom) / 2) != name.country)
            faults += " " + c.name + " moved off its land;";
        const auto covered = std::find_if(marked.begin(), marked.end(), [&](const std::pair<int, int>& m) {
            if (m.first < name.left - 1 || m.first > name.right || m.second < name.top - 1 || m.second > name.bottom)
                return false;
            const bool own = m.first >= 0 && m.second >= 0 && m.first < frame.width && m.second < frame.height &&
                             OwnerAt(owner, frame, m.first, m.second) == name.country && !countryDots.count(m);
            return !own || !overOwnMarks.count(c.name);
        });
        if (covered != marked.end())
            faults += " " + c.name + " on the mark at " + std::to_string(covered->first) + "," + std::to_string(covered->second) + ";";
        for (const atlas::MapName& other : key.names)
            if (&other < &name && other.left < name.right && name.left < other.right && other.top < name.bottom &&
                name.top < other.bottom)
                faults += " " + c.name + " overlaps " + countries[static_cast<std::size_t>(other.country)].name + ";";
    }
    int outside = 0, text = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (PixelAt(named, x, y) != PixelAt(bare, x, y)) {
                ++text;
                outside += std::none_of(key.names.begin(), key.names.end(), [&](const atlas::MapName& n) { return Inside(n, x, y); });
            }
    if (outside != 0)
        faults += " " + std::to_string(outside) + " pixels of text outside the names' boxes;";
    if (text == 0 && !key.names.empty())
        faults += " names reported but none drawn;";
    return faults;
}

// The sample disc's countries as the disc builder draws them: names in the disc's code page,
// coloured over the outlines' neighbours.
struct Sample {
    std::vector<atlas::Country> countries;
    std::vector<int> colours;
    const atlas::Country& Named(const std::string& name) const
    {
        return *std::find_if(countries.begin(), countries.end(), [&](const atlas::Country& c) { return c.name == name; });
    }
    int IndexOf(const std::string& name) const { return static_cast<int>(&Named(name) - countries.data()); }
};

// The marks the disc builder draws on a region's political map: a city's at the pixel it was
// drawn on (its own point, or where it was moved aside for a neighbour).
std::vector<atlas::MapMark> SampleMarks(const atlas::Region& region)
{
    std::vector<atlas::MapMark> marks;
    for (const discbuilder::AtlasPlace& place : discbuilder::BuildSampleAtlas(VL_SAMPLE_DIR).places)
        if (place.map == region.political && place.name.find(", ") != std::string::npos)
            marks.push_back({atlas::Unproject(region.frame, place.x, place.y)});
    return marks;
}

const Sample& SampleCountries()
{
    static const Sample sample = [] {
        Sample s;
        s.countries = atlas::ReadCountries(std::filesystem::path(VL_SAMPLE_DIR) / atlas::kCountriesSource);
        for (atlas::Country& c : s.countries)
            c.name = discbuilder::Cp1252FromUtf8(c.name);
        s.colours = atlas::PoliticalColours(atlas::Neighbours(s.countries));
        return s;
    }();
    return sample;
}

// A country whose label point lies near a map's edge: its name is moved inside the map over its
// own land where its land on the map can hold it, else left off.
TEST(AtlasMapNamesTest, ANameCutByTheEdgeIsMovedAlongItsCountryOrLeftOff)
{
    const atlas::MapFrame frame{0, 40, -10, 10, 400, 200};  // 10 pixels a degree
    const struct {
        const char* ring;     // lon lat corners
        double labelLon, labelLat;
        bool drawn;
        const char* what;
    } cases[] = {
        {"-30 -5\n8 -5\n8 5\n-30 5\n", 1, 0, true, "80 pixels of it west on the map"},
        {"-30 -5\n2 -5\n2 5\n-30 5\n", 1, 0, false, "20 pixels of it west on the map"},
        {"10 -30\n30 -30\n30 -8\n10 -8\n", 20, -9.5, true, "20 pixels of it at the bottom"},
        {"38 -5\n70 -5\n70 5\n38 5\n", 39.5, 0, false, "a sliver at the east edge"},
        {"10 -5\n30 -5\n30 5\n10 5\n", 20, 0, true, "whole on the map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<atlas::Country> countries = atlas::ParseCountries(
            "country XX EU Longname\nlabel " + std::to_string(c.labelLon) + " " + std::to_string(c.labelLat) + "\nring 4\n" + c.ring,
            "one");
        atlas::PoliticalKey key;
        EXPECT_EQ("", NameFaults(countries, {0}, frame, {}, key));
        ASSERT_EQ(c.drawn ? 1u : 0u, key.names.size());
        if (c.drawn) {
            const atlas::MapName& name = key.names.front();
            // The whole of the name over its own land in its middle row.
            const std::vector<int> owner = atlas::DrawnCountries(countries, frame);
            for (int x = name.left; x < name.right; ++x)
                EXPECT_EQ(0, OwnerAt(owner, frame, x, (name.top + name.bottom) / 2)) << x;
        }
    }
}

// A name keeps clear of the places marked on its map where its country has room for it: moved
// along its country from a mark at or under its label point, in two lines where its country is
// too narrow for one, over its own places' marks where they leave it no room, left off where
// another country's dot would be covered; and measured on all of its country's land, not only
// its first outline.
TEST(AtlasMapNamesTest, ANameStandsOnItsOwnLandClearOfTheMarks)
{
    const atlas::MapFrame frame{0, 40, -10, 10, 400, 200};  // 10 pixels a degree
    const struct {
        const char* name;
        const char* rings;  // "ring N" lines and their lon lat corners
        std::vector<atlas::GeoPoint> marks;
        bool drawn, atLabel, twoLines;
        const char* what;
        bool overOwnMarks = false;  // no room clear of its own marks
    } cases[] = {
        {"Longname", "ring 4\n0 -5\n30 -5\n30 5\n0 5\n", {}, true, true, false, "no mark"},
        {"Longname", "ring 4\n0 -5\n30 -5\n30 5\n0 5\n", {{15, 0}}, true, false, false, "a mark at the label point"},
        {"Longname", "ring 4\n0 -5\n30 -5\n30 5\n0 5\n", {{15, -1}}, true, false, false, "a mark under the name"},
        {"Longname", "ring 4\n12 -0.6\n19 -0.6\n19 0.6\n12 0.6\n", {}, true, false, false, "a small country"},
        {"Longname", "ring 4\n12 -0.6\n19 -0.6\n19 0.6\n12 0.6\n", {{15.5, 0}}, true, false, false,
         "a small country with a mark of its own", true},
        {"Longname", "ring 4\n12 -0.6\n19 -0.6\n19 0.6\n12 0.6\ncountry YY EU Dot\nlabel 15.5 0\n", {}, false, false, false,
         "a small country with another country's dot"},
        {"Longname", "ring 4\n2 2\n3 2\n3 3\n2 3\nring 4\n0 -5\n30 -5\n30 -1\n0 -1\n", {}, true, false, false,
         "an islet first, the wide land second"},
        {"Wide Land", "ring 4\n14.5 -5\n16.5 -5\n16.5 5\n14.5 5\n", {}, true, true, true, "too narrow for one line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<atlas::Country> countries =
            atlas::ParseCountries(std::string("country XX EU ") + c.name + "\nlabel 15.5 0\n" + c.rings, "one");
        std::vector<atlas::MapMark> marks;
        for (const atlas::GeoPoint& point : c.marks)
            marks.push_back({point});
        atlas::PoliticalKey key;
        EXPECT_EQ("", NameFaults(countries, std::vector<int>(countries.size(), 0), frame, marks, key,
                                 c.overOwnMarks ? std::set<std::string>{c.name} : std::set<std::string>{}));
        ASSERT_EQ(c.drawn ? 1u : 0u, key.names.size());
        if (!c.drawn)
            continue;
        const atlas::MapName& name = key.names.front();
        EXPECT_EQ(c.atLabel, AtLabelPoint(countries.front(), frame, name));
        const int height = name.bottom - name.top;
        EXPECT_EQ(c.twoLines, height > 16) << height;
        if (c.twoLines) {
            EXPECT_LE(name.right - name.left, 30) << "narrower than the country";
        }
    }
}

// On every political map of the sample disc each name lies whole on the map, clear of the
// places marked on it (over its own places' marks only where they leave it no room: the
// countries below, whose capitals and cities crowd them on some map), and the key says where its
// text is. The world map and the terrain twins carry no names.
TEST(AtlasMapNamesTest, EveryNameOfTheSampleMapsLiesWholeOnItsMap)
{
    const std::set<std::string> crowded{"Afghanistan", "Bulgaria", "Burkina Faso", "Cameroon", "Costa Rica",
                                        "C\xF4te d'Ivoire", "Eritrea", "Hungary", "Nepal"};
    const Sample& sample = SampleCountries();
    std::map<std::string, std::set<std::string>> drawn;  // map: its names
    for (const atlas::Region& region : atlas::Regions()) {
        SCOPED_TRACE(region.name);
        atlas::PoliticalKey key;
        EXPECT_EQ("", NameFaults(sample.countries, sample.colours, region.frame, SampleMarks(region), key, crowded));
        EXPECT_GE(key.names.size(), 2u);
        for (const atlas::MapName& name : key.names)
            drawn[region.name].insert(sample.countries[static_cast<std::size_t>(name.country)].name);
    }
    // The names whose label points lay at an edge, moved inside their maps.
    const std::pair<const char*, const char*> moved[] = {
        {"Middle East", "Bulgaria"}, {"Middle East", "Uzbekistan"}, {"Asia", "Finland"}, {"Europe", "Syria"}};
    for (const auto& [map, name] : moved)
        EXPECT_TRUE(drawn[map].count(name)) << name << " on " << map;
    EXPECT_TRUE(drawn["Europe"].count("France"));
    EXPECT_TRUE(drawn["Middle East"].count("Saudi Arabia"));
    // Wide countries whose first outline alone is narrower than their name, and countries whose
    // label point lies by a capital's mark.
    const std::pair<const char*, const char*> named[] = {{"Europe", "Germany"},   {"Europe", "Britain (UK)"},
                                                         {"Europe", "Iceland"},   {"Africa", "Somalia"},
                                                         {"Africa", "Congo (Dem. Rep.)"}};
    for (const auto& [map, name] : named)
        EXPECT_TRUE(drawn[map].count(name)) << name << " on " << map;
}

// Countries whose drawn land touches on a map (side by side or corner to corner) have different
// fills on it, and every pixel that shows a land fill shows its own country's: on the flat world
// map and every region map of the sample disc.
TEST(AtlasMapFillsTest, NeighboursOnEveryMapOfTheSampleHaveDifferentFills)
{
    const Sample& sample = SampleCountries();
    std::vector<std::pair<std::string, atlas::MapFrame>> maps{{"Flat World Map", atlas::WorldFrame()}};
    for (const atlas::Region& region : atlas::Regions())
        maps.push_back({region.name, region.frame});
    for (const auto& [title, frame] : maps) {
        SCOPED_TRACE(title);
        atlas::PoliticalKey key;
        const bool names = title != "Flat World Map";
        const art::Picture map = atlas::DrawPoliticalMap(sample.countries, sample.colours, frame, {}, names, &key);
        ASSERT_EQ(frame.width, map.width);
        ASSERT_EQ(sample.countries.size(), key.fills.size());
        const std::vector<int> owner = atlas::DrawnCountries(sample.countries, frame);
        std::map<std::int32_t, int> fillsUsed;
        for (std::int32_t fill : key.fills)
            if (fill >= 0)
                ++fillsUsed[fill];
        EXPECT_GE(fillsUsed.size(), 4u);
        std::set<std::pair<int, int>> clashes;
        int wrong = 0;
        std::string example;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const int here = OwnerAt(owner, frame, x, y);
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{-1, 1}}) {
                    if (x + dx < 0 || x + dx >= frame.width || y + dy >= frame.height)
                        continue;
                    const int there = OwnerAt(owner, frame, x + dx, y + dy);
                    if (here >= 0 && there >= 0 && here != there &&
                        key.fills[static_cast<std::size_t>(here)] == key.fills[static_cast<std::size_t>(there)])
                        clashes.insert(std::minmax(here, there));
                }
                const std::int32_t shown = PixelAt(map, x, y);
                if (fillsUsed.count(shown) && (here < 0 || key.fills[static_cast<std::size_t>(here)] != shown) && wrong++ == 0)
                    example = std::to_string(x) + "," + std::to_string(y) + " of " +
                              (here < 0 ? std::string("the sea") : sample.countries[static_cast<std::size_t>(here)].name);
            }
        std::string pairs;
        for (const auto& [a, b] : clashes)
            pairs += " " + sample.countries[static_cast<std::size_t>(a)].name + "/" + sample.countries[static_cast<std::size_t>(b)].name;
        EXPECT_TRUE(clashes.empty()) << "touching in one fill:" << pairs;
        EXPECT_EQ(0, wrong) << "pixels in another country's fill, such as " << example;
    }

    // Qatar's place on the flat world map (where Bahrain's dot covers most of it) is not painted
    // in Saudi Arabia's fill.
    atlas::PoliticalKey key;
    const atlas::MapFrame world = atlas::WorldFrame();
    const art::Picture map = atlas::DrawPoliticalMap(sample.countries, sample.colours, world, {}, false, &key);
    const std::vector<int> owner = atlas::DrawnCountries(sample.countries, world);
    const int qatar = sample.IndexOf("Qatar"), saudi = sample.IndexOf("Saudi Arabia"), bahrain = sample.IndexOf("Bahrain");
    const std::int32_t saudiFill = key.fills[static_cast<std::size_t>(saudi)];
    EXPECT_NE(saudiFill, key.fills[static_cast<std::size_t>(qatar)]);
    EXPECT_NE(saudiFill, key.fills[static_cast<std::size_t>(bahrain)]);
    const atlas::PixelPoint at = atlas::Project(world, sample.Named("Qatar").label.lat, sample.Named("Qatar").label.lon);
    int others = 0;
    for (int y = static_cast<int>(at.y) - 2; y <= static_cast<int>(at.y) + 2; ++y)
        for (int x = static_cast<int>(at.x) - 2; x <= static_cast<int>(at.x) + 2; ++x)
            if (OwnerAt(owner, world, x, y) != saudi) {
                ++others;
                EXPECT_NE(saudiFill, PixelAt(map, x, y)) << x << "," << y;
            }
    EXPECT_GT(others, 10);
}

// A colouring keeps each country's wish where no neighbour takes it and parts every neighbour,
// backing out of a choice that leaves a country no colour.
TEST(AtlasMapFillsTest, ColoursPartNeighboursAndKeepWishes)
{
    auto complete = [](int n) {
        std::vector<std::vector<int>> g(static_cast<std::size_t>(n));
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (a != b)
                    g[static_cast<std::size_t>(a)].push_back(b);
        return g;
    };
    auto clashes = [](const std::vector<std::vector<int>>& g, const std::vector<int>& colours) {
        int count = 0;
        for (std::size_t a = 0; a < g.size(); ++a)
            for (int b : g[a])
                count += colours[a] == colours[static_cast<std::size_t>(b)];
        return count;
    };
    // A hub round a ring of five: four colours; the ring's wishes kept where they part it.
    const std::vector<std::vector<int>> wheel = {{1, 2, 3, 4, 5}, {0, 2, 5}, {0, 1, 3}, {0, 2, 4}, {0, 3, 5}, {0, 4, 1}};
    const struct {
        std::vector<std::vector<int>> graph;
        std::vector<int> wishes;
        int kept;  // the wishes kept
        const char* what;
    } cases[] = {
        {wheel, {}, 0, "a wheel"},
        {wheel, {3, 1, 2, 1, 2, 4}, 6, "a wheel whose wishes part it"},
        {wheel, {0, 0, 0, 0, 0, 0}, 1, "a wheel all wishing one colour"},
        {complete(6), {5, 5, 5, 5, 5, 5}, 1, "six countries all touching"},
        {{{1}, {0, 2}, {1}}, {2, 2, 3}, 2, "a row of three, two wishing one colour"},
        {{{}, {}, {}}, {4, 1, 9}, 2, "three islands (a wish out of range is none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> colours = atlas::PoliticalColours(c.graph, c.wishes);
        ASSERT_EQ(c.graph.size(), colours.size());
        EXPECT_EQ(0, clashes(c.graph, colours));
        int kept = 0;
        for (std::size_t k = 0; k < colours.size(); ++k) {
            EXPECT_TRUE(colours[k] >= 0 && colours[k] < 6) << colours[k];
            kept += k < c.wishes.size() && c.wishes[k] == colours[k];
        }
        EXPECT_EQ(c.kept, kept);
    }
    // Seven countries all touching cannot be parted by six colours: each still gets one.
    const std::vector<int> seven = atlas::PoliticalColours(complete(7));
    ASSERT_EQ(7u, seven.size());
    for (int colour : seven)
        EXPECT_TRUE(colour >= 0 && colour < 6) << colour;
}

}  // namespace
