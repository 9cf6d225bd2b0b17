// The political maps' names and fills: every name lies whole on its map, on, across or beside its
// own country's land, clear of the places marked on it and of the other names, with no more than a
// third of its letters on other countries' land, or off its land and the water beside it (of a sea
// or lake its land meets, not by another country's coast); moved along its country where its label
// point leaves it cut or over a mark, in two lines where one finds no room, beside or across its
// country where its land cannot hold it, left off only where no room is left; every country of some
// size on a map is named there, wherever its label point lies. Countries whose land touches on a
// map, or that border by land, are filled in different colours, and every land pixel shows its own
// country's fill.
#include <Atlas.h>
#include <AtlasArt.h>
#include <SampleAtlas.h>
#include <SourceText.h>
#include <TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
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

// A political map as drawn, with names and without, and the country each of its pixels is
// drawn for.
struct DrawnMap {
    std::string title;
    atlas::MapFrame frame;
    std::vector<atlas::MapMark> marks;
    atlas::PoliticalKey key;
    art::Picture named, bare;
    std::vector<int> owner;
};

// The pixels of a country's drawn land on a map (its dots too).
int LandPixels(const std::vector<int>& owner, int country)
{
    return static_cast<int>(std::count(owner.begin(), owner.end(), country));
}

// TRUE when a name's box comes within `reach` pixels of its country's drawn land.
bool NearItsLand(const std::vector<int>& owner, const atlas::MapFrame& frame, const atlas::MapName& name, int reach)
{
    for (int y = std::max(0, name.top - reach); y < std::min(frame.height, name.bottom + reach); ++y)
        for (int x = std::max(0, name.left - reach); x < std::min(frame.width, name.right + reach); ++x)
            if (OwnerAt(owner, frame, x, y) == name.country)
                return true;
    return false;
}

// The water of a map as the art library's raster draws it (DrawnCountries): its pixels of no
// country, in bodies joined side by side, and for each country the bodies its drawn land meets
// (side by side or corner to corner).
struct MapWater {
    std::vector<int> body;                // per pixel: its body, -1 on land
    std::map<int, std::set<int>> shores;  // country: the bodies its land meets
};
MapWater WaterOf(const DrawnMap& map)
{
    const atlas::MapFrame& frame = map.frame;
    MapWater water;
    water.body.assign(map.owner.size(), -1);
    auto cell = [&](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x); };
    int bodies = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            if (map.owner[cell(x, y)] >= 0 || water.body[cell(x, y)] >= 0)
                continue;
            std::vector<std::pair<int, int>> todo{{x, y}};
            water.body[cell(x, y)] = bodies;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                for (const auto& [nx, ny] : {std::pair{px + 1, py}, std::pair{px - 1, py}, std::pair{px, py + 1}, std::pair{px, py - 1}})
                    if (nx >= 0 && ny >= 0 && nx < frame.width && ny < frame.height && map.owner[cell(nx, ny)] < 0 &&
                        water.body[cell(nx, ny)] < 0) {
                        water.body[cell(nx, ny)] = bodies;
                        todo.push_back({nx, ny});
                    }
            }
            ++bodies;
        }
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (const int country = map.owner[cell(x, y)]; country >= 0)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx >= 0 && y + dy >= 0 && x + dx < frame.width && y + dy < frame.height &&
                            water.body[cell(x + dx, y + dy)] >= 0)
                            water.shores[country].insert(water.body[cell(x + dx, y + dy)]);
    return water;
}

// TRUE when a pixel of water lies beside a country's land: in a body of water its drawn land
// meets, at most twice as far from its land as from any other country's (between the pixels'
// middles; searched ring by ring out from the pixel).
bool BesideItsLand(const DrawnMap& map, const MapWater& water, int country, int x, int y)
{
    const atlas::MapFrame& frame = map.frame;
    const auto met = water.shores.find(country);
    if (met == water.shores.end() || !met->second.count(water.body[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)]))
        return false;
    long own = -1, other = -1;  // the nearest (squared) distances found so far
    for (int r = 1; r <= frame.width + frame.height; ++r) {
        // Every pixel of the ring r out lies r or more away: a distance found below r * r is
        // the nearest.
        const long ring = static_cast<long>(r) * r;
        const bool ownKnown = own >= 0 && own < ring, otherKnown = other >= 0 && other < ring;
        if (ownKnown && otherKnown)
            return own <= 4 * other;
        if (ownKnown)
            return true;  // the other land lies r or more away, farther than its own
        if (otherKnown && ring > 4 * other)
            return false;  // its own lies r or more away, more than twice as far
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; dx += (dy == -r || dy == r) ? 1 : 2 * r) {
                if (x + dx < 0 || y + dy < 0 || x + dx >= frame.width || y + dy >= frame.height)
                    continue;
                const int under = OwnerAt(map.owner, frame, x + dx, y + dy);
                if (under < 0)
                    continue;
                long& found = under == country ? own : other;
                const long distance = static_cast<long>(dx) * dx + static_cast<long>(dy) * dy;
                if (found < 0 || distance < found)
                    found = distance;
            }
    }
    return own >= 0 && (other < 0 || own <= 4 * other);
}

// Where the letters of a name lie: its pixels of text (those the map drawn with names shows
// otherwise than the map drawn without, within the name's box, which no other name shares),
// counted on its own country's drawn land, on the water (with `water`, on the water beside its
// land, BesideItsLand, too), and on other countries' land.
struct Letters {
    int ink = 0, own = 0, sea = 0, foreign = 0;
    int seaBeside = 0;
    int mostForeign = -1;  // the country under most of the foreign ones
};
Letters LettersOf(const DrawnMap& map, const atlas::MapName& name, const MapWater* water = nullptr)
{
    Letters letters;
    std::map<int, int> under;
    for (int y = std::max(0, name.top); y < std::min(map.frame.height, name.bottom); ++y)
        for (int x = std::max(0, name.left); x < std::min(map.frame.width, name.right); ++x) {
            if (PixelAt(map.named, x, y) == PixelAt(map.bare, x, y))
                continue;
            ++letters.ink;
            const int owner = OwnerAt(map.owner, map.frame, x, y);
            if (owner == name.country)
                ++letters.own;
            else if (owner < 0) {
                ++letters.sea;
                letters.seaBeside += water != nullptr && BesideItsLand(map, *water, name.country, x, y);
            } else if (++letters.foreign, ++under[owner] > under[letters.mostForeign])
                letters.mostForeign = owner;
        }
    return letters;
}

// What is wrong with where the letters of a map's names lie: a name of which more than a third
// of the letters lie on other countries' land (it reads as theirs), or off its own land and the
// water beside it (over a sea its land does not meet, or by another country's coast, it reads as
// the country's whose coast is nearer); a name with no letters drawn. Empty when all is well.
std::string LetterFaults(const std::vector<atlas::Country>& countries, const DrawnMap& map)
{
    const MapWater water = WaterOf(map);
    std::string faults;
    for (const atlas::MapName& name : map.key.names) {
        const Letters letters = LettersOf(map, name, &water);
        const std::string& who = countries[static_cast<std::size_t>(name.country)].name;
        if (letters.ink == 0)
            faults += " " + who + " has no letters;";
        if (3 * letters.foreign > letters.ink)
            faults += " " + who + " " + std::to_string(letters.foreign) + " of " + std::to_string(letters.ink) + " px on " +
                      countries[static_cast<std::size_t>(letters.mostForeign)].name + " and others;";
        else if (const int elsewhere = letters.ink - letters.own - letters.seaBeside; 3 * elsewhere > letters.ink)
            faults += " " + who + " " + std::to_string(elsewhere) + " of " + std::to_string(letters.ink) +
                      " px off its land and the water beside it (" + std::to_string(letters.sea - letters.seaBeside) +
                      " over other water, " + std::to_string(letters.foreign) + " on other land);";
    }
    return faults;
}

// What is wrong with the names of a map drawn with names: a box off the map, two names whose
// boxes share a pixel, a pixel of text outside every box (the key would not say where the text
// is), a name moved from its label point that does not stand on, across or beside its own
// country's land (within 3 pixels of it), a name over another country's island drawn as a dot,
// a box on or beside a pixel of a place marked on the map
// (of a place on its own country's land only for the names `overOwnMarks` lists, whose countries
// have no room clear of their marks). Empty when all is well.
std::string NameFaults(const std::vector<atlas::Country>& countries, const DrawnMap& map,
                       const std::set<std::string>& overOwnMarks = {})
{
    std::string faults;
    const atlas::MapFrame& frame = map.frame;
    const atlas::PoliticalKey& key = map.key;
    const art::Picture& named = map.named;
    const art::Picture& bare = map.bare;
    const std::vector<int>& owner = map.owner;
    const std::vector<atlas::MapMark>& marks = map.marks;
    if (named.bgr.empty() || named.bgr.size() != bare.bgr.size())
        return "not drawn";
    const std::set<std::pair<int, int>> marked = MarkedPixels(countries, frame, marks);
    const std::set<std::pair<int, int>> countryDots = MarkedPixels(countries, frame, {});
    std::map<std::pair<int, int>, int> islands;  // the pixels of the islands drawn as dots: their country
    for (std::size_t i = 0; i < countries.size(); ++i)
        for (const auto& ring : countries[i].rings)
            if (atlas::DrawnAsDot(frame, ring)) {
                const atlas::PixelPoint p = atlas::RingDot(frame, ring);
                for (const auto& [dx, dy] : atlas::DotPixels(atlas::kIslandDotRadius))
                    islands[{static_cast<int>(std::lround(p.x)) + dx, static_cast<int>(std::lround(p.y)) + dy}] = static_cast<int>(i);
            }
    for (const atlas::MapName& name : key.names) {
        const atlas::Country& c = countries[static_cast<std::size_t>(name.country)];
        if (name.left < 0 || name.top < 0 || name.right > frame.width || name.bottom > frame.height)
            faults += " " + c.name + " cut by the edge;";
        if (!AtLabelPoint(c, frame, name) && !NearItsLand(owner, frame, name, 3))
            faults += " " + c.name + " moved away from its land;";
        const auto covered = std::find_if(marked.begin(), marked.end(), [&](const std::pair<int, int>& m) {
            if (m.first < name.left - 1 || m.first > name.right || m.second < name.top - 1 || m.second > name.bottom)
                return false;
            const bool own = m.first >= 0 && m.second >= 0 && m.first < frame.width && m.second < frame.height &&
                             OwnerAt(owner, frame, m.first, m.second) == name.country && !countryDots.count(m);
            return !own || !overOwnMarks.count(c.name);
        });
        if (covered != marked.end())
            faults += " " + c.name + " on the mark at " + std::to_string(covered->first) + "," + std::to_string(covered->second) + ";";
        for (const auto& [at, island] : islands)
            if (island != name.country && Inside(name, at.first, at.second)) {
                faults += " " + c.name + " over an island of " + countries[static_cast<std::size_t>(island)].name + ";";
                break;
            }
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

// A map of a few countries drawn with names, and its faults.
std::string NameFaults(const std::vector<atlas::Country>& countries, const std::vector<int>& colours, const atlas::MapFrame& frame,
                       const std::vector<atlas::MapMark>& marks, atlas::PoliticalKey& key,
                       const std::set<std::string>& overOwnMarks = {})
{
    DrawnMap map{"", frame, marks, {}, {}, {}, {}};
    map.named = atlas::DrawPoliticalMap(countries, colours, frame, marks, true, &map.key);
    map.bare = atlas::DrawPoliticalMap(countries, colours, frame, marks, false);
    map.owner = atlas::DrawnCountries(countries, frame);
    key = map.key;
    return NameFaults(countries, map, overOwnMarks);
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

// The sample's maps drawn once for all the tests of a run: the flat world map (no names, no
// marks), then every region's political map; with `names`, with its names and the marks the
// disc builder draws on it (for the names' tests), else bare (for the fills' tests, which need
// neither the disc builder's marks nor the names).
const std::vector<DrawnMap>& SampleMaps(bool names = true)
{
    auto draw = [](bool named) {
        const Sample& sample = SampleCountries();
        std::vector<DrawnMap> out;
        DrawnMap world{"Flat World Map", atlas::WorldFrame(), {}, {}, {}, {}, {}};
        world.named = atlas::DrawPoliticalMap(sample.countries, sample.colours, world.frame, {}, false, &world.key);
        world.bare = world.named;
        world.owner = atlas::DrawnCountries(sample.countries, world.frame);
        out.push_back(std::move(world));
        for (const atlas::Region& region : atlas::Regions()) {
            DrawnMap map{region.name, region.frame, named ? SampleMarks(region) : std::vector<atlas::MapMark>{}, {}, {}, {}, {}};
            map.named = atlas::DrawPoliticalMap(sample.countries, sample.colours, map.frame, map.marks, named, &map.key);
            map.bare = named ? atlas::DrawPoliticalMap(sample.countries, sample.colours, map.frame, map.marks, false) : map.named;
            map.owner = atlas::DrawnCountries(sample.countries, map.frame);
            out.push_back(std::move(map));
        }
        return out;
    };
    if (names) {
        static const std::vector<DrawnMap> named = draw(true);
        return named;
    }
    static const std::vector<DrawnMap> bare = draw(false);
    return bare;
}

// The land borders of the sample's border lists (land-borders.txt, borders.txt), each pair once
// as indices into the sample's countries, the smaller first.
std::set<std::pair<int, int>> ListedLandBorders(const Sample& sample)
{
    std::map<std::string, int> byCode;
    for (std::size_t i = 0; i < sample.countries.size(); ++i)
        byCode[sample.countries[i].code] = static_cast<int>(i);
    std::set<std::pair<int, int>> pairs;
    for (const char* list : {"land-borders.txt", "borders.txt"}) {
        std::ifstream in(std::filesystem::path(VL_SAMPLE_DIR) / "atlas" / list);
        EXPECT_TRUE(in.good()) << list;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            std::vector<std::string> fields;
            std::istringstream split(line);
            for (std::string field; std::getline(split, field, '|');)
                fields.push_back(field);
            if (fields.size() == 4 && byCode.count(fields[0]) && byCode.count(fields[2]))
                pairs.insert(std::minmax(byCode[fields[0]], byCode[fields[2]]));
            else
                ADD_FAILURE() << list << ": " << line;
        }
    }
    return pairs;
}

// A country whose label point lies near a map's edge: its name is moved inside the map over its
// own land where its land on the map can hold it, else beside it over the sea.
TEST(AtlasMapNamesTest, ANameCutByTheEdgeIsMovedAlongOrBesideItsCountry)
{
    const atlas::MapFrame frame{0, 40, -10, 10, 400, 200};  // 10 pixels a degree
    const struct {
        const char* ring;     // lon lat corners
        double labelLon, labelLat;
        bool onItsLand;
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
        ASSERT_EQ(1u, key.names.size());
        const atlas::MapName& name = key.names.front();
        // The whole of the name over its own land in its middle row, or part of it over the sea.
        const std::vector<int> owner = atlas::DrawnCountries(countries, frame);
        int own = 0;
        for (int x = name.left; x < name.right; ++x)
            own += OwnerAt(owner, frame, x, (name.top + name.bottom) / 2) == 0;
        EXPECT_EQ(c.onItsLand, own == name.right - name.left) << own;
        EXPECT_GT(own, 0) << "across its land";
    }
}

// A name keeps clear of the places marked on its map where its country has room for it: moved
// along its country from a mark at or under its label point, in two lines where its country is
// too narrow for one, over its own places' marks where they leave it no room, beside its country
// where another country's dot would be covered; and measured on all of its country's land, not
// only its first outline.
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
        {"Longname", "ring 4\n12 -0.6\n19 -0.6\n19 0.6\n12 0.6\ncountry YY EU Dot\nlabel 15.5 0\n", {}, true, false, false,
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

// A name that its country's land cannot hold stands across or beside it, over the sea, clear of
// the marks and nearest its label point; in two lines where only those find room; left off only
// where the map has no room for it near its land at all.
TEST(AtlasMapNamesTest, ANameItsLandCannotHoldStandsAcrossOrBesideIt)
{
    const atlas::MapFrame frame{0, 40, -10, 10, 400, 200};  // 10 pixels a degree
    // A thin island 10 pixels wide from 5 to 195 pixels down, its label point in its middle.
    const std::string island = "country XX OC Wide Land\nlabel 20 0\nring 4\n19.5 -9.5\n20.5 -9.5\n20.5 9.5\n19.5 9.5\n";
    const std::vector<atlas::Country> countries = atlas::ParseCountries(island, "island");
    const atlas::PixelPoint at = atlas::Project(frame, 0, 20);
    auto drawn = [&](const std::vector<atlas::MapMark>& marks, const std::set<std::string>& overOwnMarks = {}) {
        atlas::PoliticalKey key;
        EXPECT_EQ("", NameFaults(countries, {0}, frame, marks, key, overOwnMarks));
        return key.names;
    };
    // No mark: across the island under its label point, in one line.
    const std::vector<atlas::MapName> free = drawn({});
    ASSERT_EQ(1u, free.size());
    EXPECT_TRUE(AtLabelPoint(countries.front(), frame, free.front()));
    const int oneLine = free.front().right - free.front().left, lineHeight = free.front().bottom - free.front().top;
    EXPECT_GT(oneLine, 20);
    EXPECT_LT(lineHeight, 16);

    // Its capital at the label point: across the island just clear of the mark.
    const std::vector<atlas::MapName> capital = drawn({{{20, 0}}});
    ASSERT_EQ(1u, capital.size());
    const atlas::MapName& across = capital.front();
    EXPECT_LT(across.left, 195);
    EXPECT_GT(across.right, 205);
    EXPECT_GE(across.top, static_cast<int>(at.y) + atlas::kMarkRadius + atlas::kMarkClearance + 1);
    EXPECT_LE(across.top, static_cast<int>(at.y) + 12) << "nearest its label point";

    // Places of no country on the sea in two columns every 4 pixels from the top to the bottom,
    // as far apart as leaves the one line no room between them but the two lines room: the name
    // in two lines between them.
    std::vector<atlas::MapMark> columns;
    const int half = oneLine / 2 + atlas::kMarkRadius + atlas::kMarkClearance - 2;  // from the middle to a column
    for (int y = 0; y <= 200; y += 4)
        for (const int x : {200 - half, 200 + half})
            columns.push_back({atlas::Unproject(frame, x, y)});
    const std::vector<atlas::MapName> between = drawn(columns);
    ASSERT_EQ(1u, between.size());
    EXPECT_GT(between.front().bottom - between.front().top, lineHeight) << "two lines";
    EXPECT_LT(between.front().right - between.front().left, oneLine);

    // Places of no country every 8 pixels over the whole map: no room for it anywhere.
    std::vector<atlas::MapMark> everywhere;
    for (int y = 0; y <= 200; y += 8)
        for (int x = 0; x <= 400; x += 8)
            everywhere.push_back({atlas::Unproject(frame, x, y)});
    EXPECT_TRUE(drawn(everywhere, {"Wide Land"}).empty());
}

// A name reads as its own country's: at most a third of its letters on other countries' land,
// and off its own land only over the water beside it (of a sea or lake its land meets, not by a
// neighbour's coast); where its land cannot hold it so, it is left off, however near its
// neighbours' land or another sea lies. A large country whose label point lies off the map is
// named on the part of its land the map shows.
TEST(AtlasMapNamesTest, ANameStandsOnItsLandOrTheSeaBesideIt)
{
    const atlas::MapFrame frame{0, 40, -10, 10, 400, 200};  // 10 pixels a degree
    // A country of 20 x 20 pixels between West, East and South, with North or the sea above.
    const std::string sides = "country WW EU West\nlabel 9 -5\nring 4\n0 -10\n18 -10\n18 1\n0 1\n"
                              "country EE EU East\nlabel 30 -5\nring 4\n20 -10\n40 -10\n40 1\n20 1\n"
                              "country SS EU South\nlabel 19 -6\nring 4\n18 -10\n20 -10\n20 -1\n18 -1\n"
                              "country MM EU Middleland\nlabel 19 0\nring 4\n18 -1\n20 -1\n20 1\n18 1\n";
    const std::string north = "country NN EU North\nlabel 30 6\nring 4\n0 1\n40 1\n40 10\n0 10\n";
    const struct {
        std::string outlines;
        const char* country;
        bool named;
        const char* what;
    } cases[] = {
        {sides + north, "Middleland", false, "land all round it"},
        {sides, "Middleland", true, "the sea north of it, not by its neighbours' coasts"},
        {"country OO EU Offland\nlabel -10 0\nring 4\n-20 -10\n20 -10\n20 10\n-20 10\n", "Offland", true,
         "its label point off the map"},
        {"country OO EU Offland\nlabel -10 0\nring 4\n-20 -10\n20 -10\n20 10\n-20 10\n"
         "country XX EU Coast\nlabel 30 -5\nring 4\n20 -10\n40 -10\n40 -9\n20 -9\n"
         "country II EU Islet\nlabel 10 9.5\nring 4\n9.8 9.4\n10.4 9.4\n10.4 9.8\n9.8 9.8\n",
         "Offland", true, "its label point off the map, beside others"},
        // A country whose land meets only a lake, a sliver of its neighbour's land between it
        // and the sea (Azerbaijan on the map of Europe): its name never stands over that sea.
        {"country HH EU Hill\nlabel 30 7\nring 8\n15.7 -10\n40 -10\n40 -4\n16 -4\n16 4\n40 4\n40 10\n15.7 10\n"
         "country RR EU Rest\nlabel 30 0\nring 12\n16 -4\n40 -4\n40 4\n16 4\n16 1.5\n18 1.5\n18 1\n19.5 1\n19.5 -1\n18 -1\n"
         "18 -1.5\n16 -1.5\n"
         "country EA EU Eastlandia\nlabel 17 0\nring 4\n16 -1.5\n18 -1.5\n18 1.5\n16 1.5\n",
         "Eastlandia", true, "a lake its only water, the sea beyond a neighbour's sliver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<atlas::Country> countries = atlas::ParseCountries(c.outlines, "fixture");
        DrawnMap map{"", frame, {}, {}, {}, {}, {}};
        map.named = atlas::DrawPoliticalMap(countries, atlas::PoliticalColours(atlas::Neighbours(countries)), frame, {}, true, &map.key);
        map.bare = atlas::DrawPoliticalMap(countries, atlas::PoliticalColours(atlas::Neighbours(countries)), frame, {}, false);
        map.owner = atlas::DrawnCountries(countries, frame);
        EXPECT_EQ("", NameFaults(countries, map));
        EXPECT_EQ("", LetterFaults(countries, map));
        const auto name = std::find_if(map.key.names.begin(), map.key.names.end(), [&](const atlas::MapName& n) {
            return countries[static_cast<std::size_t>(n.country)].name == c.country;
        });
        ASSERT_EQ(c.named, name != map.key.names.end());
        if (c.named && std::string(c.country) == "Offland") {
            const Letters letters = LettersOf(map, *name);
            EXPECT_EQ(letters.ink, letters.own) << "wholly on its land";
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
    for (const DrawnMap& map : SampleMaps()) {
        if (map.title == "Flat World Map") {
            EXPECT_TRUE(map.key.names.empty());
            continue;
        }
        SCOPED_TRACE(map.title);
        EXPECT_EQ("", NameFaults(sample.countries, map, crowded));
        EXPECT_GE(map.key.names.size(), 2u);
        for (const atlas::MapName& name : map.key.names)
            drawn[map.title].insert(sample.countries[static_cast<std::size_t>(name.country)].name);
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
                                                         {"Europe", "Iceland"},   {"Europe", "Sweden"},
                                                         {"Europe", "Finland"},   {"Europe", "Poland"},
                                                         {"Europe", "Bulgaria"},  {"Africa", "Somalia"},
                                                         {"Africa", "Congo (Dem. Rep.)"}};
    for (const auto& [map, name] : named)
        EXPECT_TRUE(drawn[map].count(name)) << name << " on " << map;
}

// Every country of some size on a political map of the sample is named there: those whose label
// point the map shows and whose drawn land on it covers 400 pixels or more (a name of ten letters
// covers about 500), where their land cannot hold the name too (Madagascar, Myanmar, Greece, New
// Zealand), beside or across it; but for those under 700 pixels whose land and the water beside
// it leave no room for their name clear of the marks and the other names (the Czech Republic on
// Europe, round Prague's mark between Germany's, Poland's and Austria's names; Azerbaijan on
// Europe, a strip at the map's edge whose only water is the Caspian's edge), which are left off
// rather than named over a neighbour or a sea their land does not meet.
TEST(AtlasMapNamesTest, EveryCountryOfSomeSizeIsNamedOnTheSampleMaps)
{
    constexpr int kNameWorthy = 400;
    const std::set<std::pair<std::string, std::string>> noRoom{{"Europe", "Czech Republic"}, {"Europe", "Azerbaijan"}};
    const Sample& sample = SampleCountries();
    for (const DrawnMap& map : SampleMaps()) {
        if (map.title == "Flat World Map")
            continue;
        std::set<int> named;
        for (const atlas::MapName& name : map.key.names)
            named.insert(name.country);
        for (const auto& [title, country] : noRoom)
            if (title == map.title)
                named.insert(sample.IndexOf(country));
        std::string missing;
        for (std::size_t i = 0; i < sample.countries.size(); ++i) {
            const atlas::Country& c = sample.countries[i];
            if (!atlas::Shows(map.frame, c.label.lat, c.label.lon) || named.count(static_cast<int>(i)))
                continue;
            const int land = LandPixels(map.owner, static_cast<int>(i));
            if (land >= kNameWorthy)
                missing += " " + c.name + " (" + std::to_string(land) + " px)";
        }
        EXPECT_EQ("", missing) << "unnamed on " << map.title;
    }
}

// On every political map of the sample disc each name reads as its own country's: at most a
// third of its letters on other countries' land, and at most a third off its own land and the
// water beside it (Azerbaijan's over the Black Sea and across Georgia on Europe, Finland's over
// the Barents Sea and Eritrea's over the Gulf of Aden on Asia, the Netherlands' over the North
// Sea by Britain's coast read as other countries' names).
TEST(AtlasMapNamesTest, EveryNameOfTheSampleMapsReadsAsItsOwnCountrys)
{
    const Sample& sample = SampleCountries();
    for (const DrawnMap& map : SampleMaps())
        EXPECT_EQ("", LetterFaults(sample.countries, map)) << map.title;
}

// Every country whose drawn land on a political map of the sample covers 700 pixels or more is
// named there, wherever its label point lies; one whose label point the map does not show, on
// its own land (a third of its letters or more, where the part of it the map shows is too narrow
// for its name, as Libya's on the Middle East, the rest over the sea beside it).
TEST(AtlasMapNamesTest, EveryLargeLandIsNamedOnEveryMapOfTheSample)
{
    constexpr int kLarge = 700;
    const Sample& sample = SampleCountries();
    int offLabel = 0;
    for (const DrawnMap& map : SampleMaps()) {
        if (map.title == "Flat World Map")
            continue;
        std::map<int, const atlas::MapName*> named;
        for (const atlas::MapName& name : map.key.names)
            named[name.country] = &name;
        std::vector<int> lands(sample.countries.size(), 0);
        for (int owner : map.owner)
            if (owner >= 0)
                ++lands[static_cast<std::size_t>(owner)];
        std::string missing, offItsLand;
        for (std::size_t i = 0; i < sample.countries.size(); ++i) {
            const atlas::Country& c = sample.countries[i];
            const int land = lands[i];
            if (land < kLarge)
                continue;
            const auto name = named.find(static_cast<int>(i));
            if (name == named.end()) {
                missing += " " + c.name + " (" + std::to_string(land) + " px)";
                continue;
            }
            if (atlas::Shows(map.frame, c.label.lat, c.label.lon))
                continue;
            ++offLabel;
            const Letters letters = LettersOf(map, *name->second);
            if (3 * letters.own < letters.ink)
                offItsLand += " " + c.name + " (" + std::to_string(letters.own) + " of " + std::to_string(letters.ink) + " px)";
        }
        EXPECT_EQ("", missing) << "unnamed on " << map.title;
        EXPECT_EQ("", offItsLand) << "off their land on " << map.title;
    }
    EXPECT_GE(offLabel, 15) << "Russia and Greenland on Europe, the United States on Central America...";
}

// Countries whose drawn land touches on a map (side by side or corner to corner) have different
// fills on it, and every pixel that shows a land fill shows its own country's: on the flat world
// map and every region map of the sample disc.
TEST(AtlasMapFillsTest, NeighboursOnEveryMapOfTheSampleHaveDifferentFills)
{
    const Sample& sample = SampleCountries();
    for (const DrawnMap& drawn : SampleMaps(false)) {
        SCOPED_TRACE(drawn.title);
        const atlas::MapFrame& frame = drawn.frame;
        const atlas::PoliticalKey& key = drawn.key;
        const art::Picture& map = drawn.named;
        ASSERT_EQ(frame.width, map.width);
        ASSERT_EQ(sample.countries.size(), key.fills.size());
        const std::vector<int>& owner = drawn.owner;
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
    const DrawnMap& flat = SampleMaps(false).front();
    const atlas::PoliticalKey& key = flat.key;
    const atlas::MapFrame world = flat.frame;
    const art::Picture& map = flat.named;
    const std::vector<int>& owner = flat.owner;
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

// Countries that border by land have different fills on every map that shows both, where the
// simplified outlines leave a gap between them (Nakhchivan and Turkey) as where their drawn land
// touches; so do those whose outlines come near (across a strait).
TEST(AtlasMapFillsTest, LandNeighboursOnEveryMapOfTheSampleHaveDifferentFills)
{
    const Sample& sample = SampleCountries();
    std::set<std::pair<int, int>> pairs = ListedLandBorders(sample);
    EXPECT_TRUE(pairs.count(std::minmax(sample.IndexOf("Azerbaijan"), sample.IndexOf("Turkey"))));
    const std::vector<std::vector<int>> near = atlas::Neighbours(sample.countries);
    for (std::size_t a = 0; a < near.size(); ++a)
        for (int b : near[a])
            pairs.insert(std::minmax(static_cast<int>(a), b));
    for (const DrawnMap& map : SampleMaps(false)) {
        std::string shared;
        for (const auto& [a, b] : pairs) {
            const std::int32_t fa = map.key.fills[static_cast<std::size_t>(a)], fb = map.key.fills[static_cast<std::size_t>(b)];
            if (fa >= 0 && fa == fb)
                shared += " " + sample.countries[static_cast<std::size_t>(a)].name + "/" + sample.countries[static_cast<std::size_t>(b)].name;
        }
        EXPECT_EQ("", shared) << "neighbours in one fill on " << map.title;
    }
}

// Two countries that the list says border by land, drawn apart and wishing one colour, are
// filled apart; ReadCountries takes the borders from the lists beside the outlines, on both
// sides, passing over a line that names no country of them.
TEST(AtlasMapFillsTest, ABorderTheOutlinesPartStillPartsTheFills)
{
    const std::string outlines = "country AA AS West\nlabel 2 0\nring 4\n0 -2\n4 -2\n4 2\n0 2\n"
                                 "country BB AS East\nlabel 7 0\nring 4\n5 -2\n9 -2\n9 2\n5 2\n"
                                 "country CC AS Dot\nlabel 12 0\n";
    std::vector<atlas::Country> countries = atlas::ParseCountries(outlines, "two");
    const atlas::MapFrame frame{-1, 13, -3, 3, 140, 60};  // 10 pixels a degree: 10 pixels of sea between them
    atlas::PoliticalKey apart, bordering;
    atlas::DrawPoliticalMap(countries, {0, 0, 0}, frame, {}, false, &apart);
    EXPECT_EQ(apart.fills[0], apart.fills[1]) << "apart, each keeps its wish";
    EXPECT_TRUE(atlas::Neighbours(countries)[0].empty());

    const TempDir folder;
    folder.Write("countries.txt", outlines);
    folder.Write(atlas::kLandBordersFile, "# code|name|code|name\nAA|West|BB|East\nAA|West|ZZ|Nowhere\nAA\n\nBB|East|AA|West\n");
    folder.Write(atlas::kDotBordersFile, "CC|Dot|BB|East\n");
    countries = atlas::ReadCountries(folder.path() / "countries.txt");
    ASSERT_EQ(3u, countries.size());
    EXPECT_EQ((std::vector<std::string>{"BB"}), countries[0].landBorders);
    EXPECT_EQ((std::vector<std::string>{"AA", "CC"}), countries[1].landBorders);
    EXPECT_EQ((std::vector<std::string>{"BB"}), countries[2].landBorders);
    EXPECT_EQ((std::vector<int>{1}), atlas::Neighbours(countries)[0]);
    atlas::DrawPoliticalMap(countries, {0, 0, 0}, frame, {}, false, &bordering);
    EXPECT_NE(bordering.fills[0], bordering.fills[1]);
    EXPECT_NE(bordering.fills[2], bordering.fills[1]);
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
