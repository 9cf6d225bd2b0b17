// The atlas's geography: the country outlines of sample/atlas/countries.txt (written by
// scripts/make-atlas-sources), the maps of the sample disc with their frames, and the one
// projection that the art generator draws with, the disc builder puts hot spots with, and the
// tests check places with.
//
// Maps are plate carree: x grows linearly with longitude, y falls linearly with latitude. A
// regional map stretches x by the cosine of its middle latitude (through its pixel size), and
// its frame may pass the 180th meridian (east > 180): a longitude is taken in the turn of the
// earth nearest the frame's middle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace atlas {

struct GeoPoint {
    double lon = 0, lat = 0;
};

struct Country {
    std::string code;       // ISO 3166 two letters
    std::string continent;  // AF AN AS EU NA OC SA
    std::string name;
    GeoPoint label;         // inside its largest ring; the point of a country drawn as a dot
    std::vector<std::vector<GeoPoint>> rings;  // the largest first; none: drawn as a dot
    // The codes of the countries it borders by land, as the land-border lists beside the
    // outlines give them (ReadCountries); ParseCountries leaves it empty.
    std::vector<std::string> landBorders;
};

// The countries of a sources text; `name` names it in errors. Throws std::runtime_error naming
// the line for an unknown line, a bad number, a ring with fewer points than it announced or
// fewer than 3, a point off the earth, or a ring or label before the first country.
std::vector<Country> ParseCountries(const std::string& text, const std::string& name);
// The same read from a file, with each country's land borders from the land-border lists in
// the file's folder where they are (kLandBordersFile, kDotBordersFile: "code | name | code of
// the country it borders | that one's name" a line, each border once). The disc builder
// refuses a line of them that it cannot stand behind; here a line that does not name two
// countries of the file is passed over. Throws std::runtime_error also when the file cannot be
// read.
std::vector<Country> ReadCountries(const std::filesystem::path& file);

// A map's frame: the degrees it spans and its size in pixels.
struct MapFrame {
    double west = -180, east = 180, south = -90, north = 90;
    int width = 720, height = 360;
};

struct PixelPoint {
    double x = 0, y = 0;
};

// The longitude taken in the turn of the earth nearest the frame's middle.
double FrameLongitude(const MapFrame& frame, double lon);
// The map pixel of a point (not clipped: a point off the map lies outside 0..width, 0..height).
PixelPoint Project(const MapFrame& frame, double lat, double lon);
// The point of a map pixel.
GeoPoint Unproject(const MapFrame& frame, double x, double y);
// TRUE when the point lies on the map at least `margin` pixels from its edges.
bool Shows(const MapFrame& frame, double lat, double lon, int margin = 0);

// The maps of the sample disc.
constexpr std::uint32_t kWorldMap = 3000732;
constexpr const char* kWorldMapTitle = "Flat World Map";
MapFrame WorldFrame();
// The shift in longitude (a multiple of 360) that brings a ring (not empty) to the side of the
// map where its middle lies, the whole ring moved alike so that it is never torn apart.
double RingShift(const MapFrame& frame, const std::vector<GeoPoint>& ring);
// The map pixel of a ring's point moved by the ring's shift, its longitude kept as it is then
// (Project would bring each point into the frame's turn again and tear a wide ring apart).
PixelPoint RingPixel(const MapFrame& frame, const GeoPoint& point, double shift);
// A ring whose outline covers less than two pixels each way on a map: it is drawn as a dot at
// RingDot, so that a small island stays on the map.
bool DrawnAsDot(const MapFrame& frame, const std::vector<GeoPoint>& ring);
PixelPoint RingDot(const MapFrame& frame, const std::vector<GeoPoint>& ring);
// Whether a point lies on a country's land (even-odd over its rings: a ring inside another is a
// hole, such as a country enclosed by this one).
bool Holds(const Country& country, double lat, double lon);

// The ring of a country's outline that is the piece of its land a point lies on: the
// innermost ring round the point where it lies on the land (Holds); off the land (a coastal
// place that the simplified outline leaves in the sea or a lake) the ring whose outline passes
// nearest, or where that is a hole's, the ring round the hole. -1 for a country without rings.
int RingHolding(const Country& country, double lat, double lon);

struct Region {
    std::string name;            // "Europe"
    std::string continent;       // the continent its map shows: "Asia" for the Middle East
    std::uint32_t article = 0;   // its article
    std::uint32_t political = 0; // its political map, titled by the region's name
    std::uint32_t terrain = 0;   // its terrain twin, "Terrain of " + name
    MapFrame frame;
    // The boxes of its hot spots on the flat world map (south-west and north-east corners).
    std::vector<std::pair<GeoPoint, GeoPoint>> hotBoxes;
};
const std::vector<Region>& Regions();
// The region a country belongs to, as an index into Regions(); -1 for none (Antarctica).
int RegionOf(const Country& country);
// Of the region maps that hold a point 6 pixels inside their edges, the one whose middle lies
// nearest it (in degrees), as an index into Regions(); -1 (the world map) when none holds it.
int NearestRegion(double lat, double lon);
// The map a place of a country is put on: its country's region map when that holds the point 6
// pixels inside its edges, else the nearest map that holds it (NearestRegion).
int PlaceRegion(const Country& country, double lat, double lon);

// For every country, the countries whose outlines come near its own (points closer than about
// 12 km, the simplification's tolerance), and those it borders by land (Country::landBorders,
// where the simplified outlines part them), in the order of the list: those the maps colour
// apart. Countries across a strait come this near too.
std::vector<std::vector<int>> Neighbours(const std::vector<Country>& countries);
// The land borders of the countries (Country::landBorders) as pairs of indices into the list,
// each once, the smaller first; a code that names no country of the list is passed over.
std::vector<std::pair<int, int>> LandBorderPairs(const std::vector<Country>& countries);
// The area enclosed by a country's rings, in square kilometres (0 for a dot).
double AreaSquareKm(const Country& country);

// The folder of the atlas sources in a sample folder, and the countries file in it.
constexpr const char* kCountriesSource = "atlas/countries.txt";
// The land-border lists beside it: the borders the chart's full outlines give, and those of the
// countries drawn as a dot that the chart lacks.
constexpr const char* kLandBordersFile = "land-borders.txt";
constexpr const char* kDotBordersFile = "borders.txt";

}  // namespace atlas
