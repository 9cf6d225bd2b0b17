// The atlas's geography: the outlines' reader, the projection, the regions, neighbours and areas.
#include <Atlas.h>
#include <AtlasArt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace {

TEST(AtlasSourcesTest, OutlinesAreReadAndBadLinesNamed)
{
    const auto countries = atlas::ParseCountries("# comment\n"
                                                 "country FR EU France\n"
                                                 "label 2.5 46.5\n"
                                                 "ring 3\n"
                                                 "-1.0 43.0\n"
                                                 "7.5 43.5\n"
                                                 "2.0 51.0\n"
                                                 "country MC EU Monaco\n"
                                                 "label 7.42 43.74\n",
                                                 "c.txt");
    ASSERT_EQ(2u, countries.size());
    EXPECT_EQ("France", countries[0].name);
    ASSERT_EQ(1u, countries[0].rings.size());
    EXPECT_DOUBLE_EQ(51.0, countries[0].rings[0][2].lat);
    EXPECT_TRUE(countries[1].rings.empty()) << "a dot";
    EXPECT_DOUBLE_EQ(0.0, atlas::AreaSquareKm(countries[1]));

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"ring 3\n", "c.txt:1: \"ring\" before the first country"},
        {"country FR EU France\nring 3\n1 2\n3 4\n", "c.txt:4: the last ring has 1 points too few"},
        {"country FR EU France\nring 3\n1 2\n# x\n", "c.txt:4: the ring before has 2 points too few"},
        {"country FR EU France\nring 2\n", "c.txt:2: a ring is"},
        {"country FR EU France\nlabel 200 1\n", "c.txt:2: a label is"},
        {"country FR EU France\nring 3\n1 x\n", "c.txt:3: a ring point is"},
        {"country FRA EU France\n", "c.txt:1: a country is"},
        {"country FR EU\n", "c.txt:1: a country is"},
        {"colour red\n", "c.txt:1: unknown line"},
    };
    for (const auto& c : bad) {
        try {
            atlas::ParseCountries(c.text, "c.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(0u, std::string(e.what()).find(c.error)) << e.what();
        }
    }
}

// The piece of a country's land that a point lies on: the innermost ring round it on the land
// (an island in a lake of the mainland is a piece of its own); off the land, the ring whose
// outline passes nearest (a lake's shore is the ring round the lake).
TEST(AtlasSourcesTest, ThePieceOfLandAPointLiesOnIsTheRingThatHoldsIt)
{
    const auto countries = atlas::ParseCountries("country ES EU Spain\n"
                                                 "label -4 40\n"
                                                 "ring 4\n-9 36\n3 36\n3 43\n-9 43\n"         // 0 the mainland
                                                 "ring 4\n-5.4 35.8\n-5.2 35.8\n-5.2 35.95\n-5.4 35.95\n"  // 1 an enclave across the strait
                                                 "ring 4\n-2 39\n0 39\n0 41\n-2 41\n"        // 2 a lake in the mainland
                                                 "ring 4\n-1.5 39.5\n-0.5 39.5\n-0.5 40.5\n-1.5 40.5\n"  // 3 an island in it
                                                 "country GI EU Gibraltar\nlabel -5.35 36.14\n",
                                                 "c.txt");
    const struct {
        double lat, lon;
        int ring;
        const char* what;
    } cases[] = {
        {41.0, -4.0, 0, "on the mainland"},
        {35.88, -5.32, 1, "in the enclave"},
        {35.7, -5.3, 1, "in the sea just south of the enclave"},
        {35.97, -5.3, 1, "in the strait, nearer the enclave's coast"},
        {35.99, -5.3, 0, "in the strait, nearer the mainland's coast"},
        {40.0, -1.0, 3, "on the island in the lake"},
        {39.2, -1.0, 0, "in the lake, nearer its shore"},
        {39.45, -1.0, 3, "in the lake, nearer the island"},
        {44.0, -4.0, 0, "north of the mainland"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ring, atlas::RingHolding(countries[0], c.lat, c.lon)) << c.what;
    EXPECT_EQ(-1, atlas::RingHolding(countries[1], 36.14, -5.35)) << "a country drawn as a dot has no ring";
}

TEST(AtlasProjectionTest, PlateCarreeWithFramesAcrossTheDateLine)
{
    const atlas::MapFrame world = atlas::WorldFrame();
    EXPECT_EQ(2 * world.height, world.width);
    const atlas::PixelPoint centre = atlas::Project(world, 0, 0);
    EXPECT_DOUBLE_EQ(360.0, centre.x);
    EXPECT_DOUBLE_EQ(180.0, centre.y);
    EXPECT_DOUBLE_EQ(720.0, atlas::Project(world, 0, 180).x) << "the cut edge of an outline stays east";
    EXPECT_DOUBLE_EQ(0.0, atlas::Project(world, 0, -180).x);
    // Oceania's map passes the 180th meridian: a point at 170 W lies east of one at 170 E.
    const atlas::Region* oceania = nullptr;
    for (const atlas::Region& r : atlas::Regions())
        if (r.name == "Oceania")
            oceania = &r;
    ASSERT_NE(nullptr, oceania);
    EXPECT_GT(atlas::Project(oceania->frame, -15, -170).x, atlas::Project(oceania->frame, -15, 170).x);
    EXPECT_TRUE(atlas::Shows(oceania->frame, -14.27, -170.7, 6)) << "Pago Pago";
    const atlas::GeoPoint back = atlas::Unproject(oceania->frame, atlas::Project(oceania->frame, -14.27, -170.7).x,
                                                  atlas::Project(oceania->frame, -14.27, -170.7).y);
    EXPECT_NEAR(-170.7, back.lon, 1e-9);
    EXPECT_NEAR(-14.27, back.lat, 1e-9);
    // Regional maps fit 640 x 480 and stretch x by their middle latitude's cosine.
    for (const atlas::Region& r : atlas::Regions()) {
        SCOPED_TRACE(r.name);
        EXPECT_LE(r.frame.width, 640);
        EXPECT_LE(r.frame.height, 480);
        const double across = (r.frame.east - r.frame.west) * std::cos((r.frame.north + r.frame.south) / 2 * M_PI / 180);
        EXPECT_NEAR(across / (r.frame.north - r.frame.south), double(r.frame.width) / r.frame.height, 0.01);
    }
    // The nearest map that shows a point: Paris on Europe's, the Canaries on Africa's (not on North
    // America's, which reaches them too), Vostok on the world map.
    EXPECT_EQ("Europe", atlas::Regions()[static_cast<std::size_t>(atlas::NearestRegion(48.85, 2.35))].name);
    EXPECT_EQ("Africa", atlas::Regions()[static_cast<std::size_t>(atlas::NearestRegion(28.1, -15.4))].name);
    EXPECT_EQ(-1, atlas::NearestRegion(-78.4, 106.9));
    // A place goes on its country's map where that shows it: Hong Kong on Asia's, though Oceania's
    // reaches it; Kaliningrad, west of Asia's map, on Europe's.
    atlas::Country hongKong{"HK", "AS", "Hong Kong", {}, {}, {}}, russia{"RU", "AS", "Russia", {}, {}, {}};
    EXPECT_EQ("Asia", atlas::Regions()[static_cast<std::size_t>(atlas::PlaceRegion(hongKong, 22.28, 114.15))].name);
    EXPECT_EQ("Europe", atlas::Regions()[static_cast<std::size_t>(atlas::PlaceRegion(russia, 54.72, 20.5))].name);
}

TEST(AtlasSourcesTest, TheCommittedOutlinesGiveNeighboursAndAreas)
{
    const auto countries = atlas::ReadCountries(std::string(VL_SAMPLE_DIR) + "/atlas/countries.txt");
    std::map<std::string, std::size_t> byCode;
    int outlined = 0;
    for (std::size_t i = 0; i < countries.size(); ++i) {
        byCode[countries[i].code] = i;
        outlined += !countries[i].rings.empty();
        for (const auto& ring : countries[i].rings)
            for (const atlas::GeoPoint& p : ring)
                ASSERT_TRUE(p.lon >= -180 && p.lon <= 180) << countries[i].code << " is cut at the date line";
    }
    EXPECT_EQ(217, outlined);
    const auto neighbours = atlas::Neighbours(countries);
    auto touches = [&](const char* a, const char* b) {
        const auto& n = neighbours[byCode.at(a)];
        return std::find(n.begin(), n.end(), static_cast<int>(byCode.at(b))) != n.end();
    };
    EXPECT_TRUE(touches("FR", "ES"));
    EXPECT_TRUE(touches("US", "CA")) << "along the straight border of the 49th parallel";
    EXPECT_TRUE(touches("ZA", "LS"));
    EXPECT_TRUE(touches("FR", "DE"));
    EXPECT_FALSE(touches("FR", "AU"));
    EXPECT_TRUE(neighbours[byCode.at("IS")].empty()) << "an island";
    // Areas within a tenth of the recorded ones (the outlines are simplified to 10 km); a
    // country enclosed by another is not counted in its area.
    const std::map<std::string, double> recorded = {{"FR", 551695}, {"AU", 7692024}, {"ZA", 1221037}, {"EG", 1001450}};
    for (const auto& [code, km2] : recorded)
        EXPECT_NEAR(km2, atlas::AreaSquareKm(countries[byCode.at(code)]), km2 / 10) << code;
    // Neighbours get different colours.
    const auto colours = atlas::PoliticalColours(neighbours);
    int clashes = 0;
    for (std::size_t i = 0; i < countries.size(); ++i)
        for (int n : neighbours[i])
            clashes += colours[i] == colours[static_cast<std::size_t>(n)];
    EXPECT_EQ(0, clashes);
    // Antarctica is one ring round the pole, closed along the map's bottom edge and cut only at
    // the date line, the map's own edge: its land is whole on both sides of the 0 meridian.
    const atlas::Country& aq = countries[byCode.at("AQ")];
    const auto& antarctica = aq.rings.front();
    EXPECT_TRUE(std::any_of(antarctica.begin(), antarctica.end(), [](const atlas::GeoPoint& p) { return p.lat == -90; }));
    for (const auto& ring : aq.rings)
        for (const atlas::GeoPoint& p : ring)
            if (p.lat == -90) {
                EXPECT_EQ(180.0, std::fabs(p.lon)) << "a ring reaches the pole at " << p.lon;
            }
    for (const double lon : {-179.0, -90.0, -0.01, 0.0, 0.01, 90.0, 179.0})
        EXPECT_TRUE(atlas::Holds(aq, -85, lon)) << lon;
}

// The colour of a picture's pixel (rows stored bottom up, blue first) as 0xRRGGBB.
std::uint32_t PixelAt(const art::Picture& p, int x, int y)
{
    const std::uint8_t* q = &p.bgr[static_cast<std::size_t>(p.height - 1 - y) * p.Stride() + static_cast<std::size_t>(x) * 3];
    return static_cast<std::uint32_t>(q[2]) << 16 | static_cast<std::uint32_t>(q[1]) << 8 | q[0];
}

// A ring that the outlines cut at the date line or closed along a pole keeps its land whole on
// the map: no coast line is drawn along the cut, while its real coasts are.
TEST(AtlasArtTest, TheMapsDrawNoLineWhereARingWasCut)
{
    // An island from 170 E to 170 W cut at the date line, on a map that passes 180 degrees.
    const auto island = atlas::ParseCountries("country FJ OC Island\nlabel 175 0\n"
                                              "ring 4\n170 -10\n180 -10\n180 10\n170 10\n"
                                              "ring 4\n-180 -10\n-170 -10\n-170 10\n-180 10\n",
                                              "island");
    const atlas::MapFrame frame{150, 210, -30, 30, 240, 240};
    const art::Picture map = atlas::DrawPoliticalMap(island, {0}, frame, {}, false);
    ASSERT_EQ(240, map.width);
    auto at = [&](const art::Picture& picture, const atlas::MapFrame& f, double lat, double lon) {
        const atlas::PixelPoint p = atlas::Project(f, lat, lon);
        return PixelAt(picture, std::min(f.width - 1, static_cast<int>(std::lround(p.x))),
                       std::min(f.height - 1, static_cast<int>(std::lround(p.y))));
    };
    const std::uint32_t land = at(map, frame, 0, 175);
    for (const double lat : {-5.0, 0.0, 5.0})
        EXPECT_EQ(land, at(map, frame, lat, 180)) << "across the date line at " << lat;
    EXPECT_NE(land, at(map, frame, 0, 170)) << "the west coast";
    EXPECT_NE(land, at(map, frame, 0, -170)) << "the east coast";

    // A cap round the south pole on the world map: no line along the map's edges.
    const auto cap = atlas::ParseCountries("country AQ AN Cap\nlabel 0 -85\n"
                                           "ring 7\n180 -70\n0 -65\n-180 -70\n-180 -90\n0 -90\n180 -90\n180 -80\n",
                                           "cap");
    const atlas::MapFrame world = atlas::WorldFrame();
    const art::Picture flat = atlas::DrawPoliticalMap(cap, {0}, world, {}, false);
    const std::uint32_t ice = at(flat, world, -80, 90);
    EXPECT_EQ(ice, at(flat, world, -80, -180)) << "the west edge";
    EXPECT_EQ(ice, at(flat, world, -80, 180)) << "the east edge";
    EXPECT_EQ(ice, at(flat, world, -90, 90)) << "the bottom edge";
    EXPECT_NE(ice, at(flat, world, -65, 0)) << "the coast";
}

// The committed outlines on the flat world map: Antarctica's ice is whole along the 0 meridian.
TEST(AtlasArtTest, TheWorldMapDrawsAntarcticaWhole)
{
    const auto countries = atlas::ReadCountries(std::string(VL_SAMPLE_DIR) + "/atlas/countries.txt");
    const atlas::MapFrame world = atlas::WorldFrame();
    const art::Picture flat =
        atlas::DrawPoliticalMap(countries, atlas::PoliticalColours(atlas::Neighbours(countries)), world, {}, false);
    ASSERT_EQ(world.width, flat.width);
    const int x = static_cast<int>(std::lround(atlas::Project(world, 0, 0).x));
    const std::uint32_t ice = PixelAt(flat, x + 20, static_cast<int>(std::lround(atlas::Project(world, -80, 0).y)));
    for (double lat = -72; lat >= -89; lat -= 1) {
        const int y = static_cast<int>(std::lround(atlas::Project(world, lat, 0).y));
        EXPECT_EQ(ice, PixelAt(flat, x, y)) << lat;
        EXPECT_EQ(ice, PixelAt(flat, x - 1, y)) << lat;
    }
}

// The committed outlines on the region maps: open sea beside a large country stays sea, so that
// no country's fill runs along its rows beyond its coasts.
TEST(AtlasArtTest, RegionMapsKeepTheSeaBesideLargeCountries)
{
    const auto countries = atlas::ReadCountries(std::string(VL_SAMPLE_DIR) + "/atlas/countries.txt");
    const std::vector<int> colours = atlas::PoliticalColours(atlas::Neighbours(countries));
    const art::Picture seaOnly = atlas::DrawPoliticalMap({}, {}, atlas::WorldFrame(), {}, false);
    const std::uint32_t sea = PixelAt(seaOnly, 10, 10);
    const struct {
        const char* region;
        double lat, lon;
        const char* where;
    } cases[] = {
        {"North America", 60, -35, "south of Greenland"},
        {"North America", 55, -150, "the Gulf of Alaska"},
        {"North America", 52, -25, "the open Atlantic"},
        {"North America", 45, -130, "off Oregon"},
        {"Asia", 55, 150, "the Sea of Okhotsk"},
        {"Europe", 60, -20, "south of Iceland"},
        {"South America", -20, -40, "off Brazil"},
        {"Africa", -30, 0, "the South Atlantic"},
        {"Oceania", -40, 150, "the Tasman Sea"},
    };
    for (const auto& c : cases) {
        const auto& regions = atlas::Regions();
        const auto region = std::find_if(regions.begin(), regions.end(), [&](const atlas::Region& r) { return r.name == c.region; });
        ASSERT_NE(regions.end(), region) << c.region;
        const art::Picture map = atlas::DrawPoliticalMap(countries, colours, region->frame, {}, false);
        const atlas::PixelPoint p = atlas::Project(region->frame, c.lat, c.lon);
        EXPECT_EQ(sea, PixelAt(map, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))))
            << c.region << ": " << c.where;
    }
}

TEST(AtlasSourcesTest, ThePictureOfTheEarthIsCheckedWhenRead)
{
    EXPECT_THROW(atlas::ReadEarthImage("/nonexistent/earth.jpg"), std::runtime_error);
    const atlas::EarthImage& earth = atlas::SharedEarthImage();
    EXPECT_EQ(2 * earth.height, earth.width);
    const std::string bmp = atlas::EarthBitmapFile(earth, 72, 36);
    EXPECT_EQ("BM", bmp.substr(0, 2));
    EXPECT_EQ(14u + 40 + 1024 + 72 * 36, bmp.size());
    // The Sahara is sandy, the middle of the Pacific blue.
    const std::uint8_t* sahara = earth.At(23, 10);
    const std::uint8_t* pacific = earth.At(0, -150);
    EXPECT_GT(sahara[0], sahara[2]);
    EXPECT_GT(pacific[2], pacific[0]);
}

}  // namespace
