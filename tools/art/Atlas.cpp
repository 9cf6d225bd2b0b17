/*
 * Reads country outlines from a line-based text format, adds land-border lists from files beside
 * it, and answers map questions about them: where degrees fall in pixels on a region's map, which
 * ring holds a point, which countries neighbour, and how large a country is. Projection is linear
 * in both axes; MakeFrame only picks each frame's pixel size, shrinking longitude by the cosine of
 * the middle latitude. Points and rings are first moved by whole turns of 360 degrees towards the
 * frame's middle (FrameLongitude, RingShift) before RingPixel maps them. Regions() builds its
 * table once on first call, and RegionOf, NearestRegion and PlaceRegion index into it. Neighbours
 * joins the outline proximity test with the pairs ReadCountries loads from the border lists.
 */
#include "Atlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace atlas {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The sphere's radius; RingArea multiplies its square by a sum of angles in radians.
constexpr double kEarthRadiusKm = 6371.0088;

// Reports a parse error as "name:line: what" and never returns, so callers can use it as an if's
// only branch.
[[noreturn]] void Fail(const std::string& name, int line, const std::string& what)
{
    throw std::runtime_error(name + ":" + std::to_string(line) + ": " + what);
}

// Takes one whitespace-separated word and accepts it only if strtod consumes all of it and the
// result is finite: "12.5" passes, while "12.5x", "nan" and "inf" fail, as does a line with no
// word left.
bool ReadNumber(std::istringstream& in, double& value)
{
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

// Bounds are closed, so 180 and -90 themselves are accepted.
bool OnEarth(const GeoPoint& p) { return p.lon >= -180 && p.lon <= 180 && p.lat >= -90 && p.lat <= 90; }

// A frame of the degrees given whose pixels fit 640 x 480, longitude degrees shrunk by the
// cosine of the middle latitude.
MapFrame MakeFrame(double west, double east, double south, double north)
{
    MapFrame f{west, east, south, north, 0, 0};
    const double across = (east - west) * std::cos((south + north) / 2 * kPi / 180);
    const double down = north - south;
    // Example: west 0, east 40, south 30, north 60 gives across = 40 * cos 45° ≈ 28.28 and down =
    // 30; 640 / 28.28 ≈ 22.6 would make the height about 679, so the scale drops to 16 and the
    // frame is 453 x 480.
    double scale = 640 / across;
    if (down * scale > 480)
        scale = 480 / down;
    f.width = static_cast<int>(std::lround(across * scale));
    f.height = static_cast<int>(std::lround(down * scale));
    return f;
}

// Even-odd ray test: each edge that straddles the point's latitude and crosses it east of the
// point flips the answer. Edges with equal end latitudes never pass the straddle test, so the
// division never sees a zero.
bool InRing(const std::vector<GeoPoint>& ring, double lon, double lat)
{
    bool in = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const GeoPoint& a = ring[i];
        const GeoPoint& b = ring[j];
        if ((a.lat > lat) != (b.lat > lat) && lon < a.lon + (lat - a.lat) * (b.lon - a.lon) / (b.lat - a.lat))
            in = !in;
    }
    return in;
}

// Square kilometres inside one ring (the area between its edges and the equator summed on the
// sphere).
double RingArea(const std::vector<GeoPoint>& ring)
{
    double sum = 0;
    // Each edge adds its longitude step times the mean sine of its end latitudes; the sum's sign
    // follows the ring's winding, which fabs drops. Example: a 1° square on the equator gets only
    // its top edge's 0.01745 * sin 1°, about 3.05e-4, giving roughly 12,364 km².
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const double dl = (ring[i].lon - ring[j].lon) * kPi / 180;
        sum += dl * (std::sin(ring[j].lat * kPi / 180) + std::sin(ring[i].lat * kPi / 180)) / 2;
    }
    return std::fabs(sum) * kEarthRadiusKm * kEarthRadiusKm;
}

}  // namespace

// Lines are "country CODE CONTINENT NAME", "label LON LAT" (for the last country) or "ring N",
// after which the next N lines are "LON LAT" points of that ring. The name is used only in error
// messages.
std::vector<Country> ParseCountries(const std::string& text, const std::string& name)
{
    std::vector<Country> countries;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    std::size_t pending = 0;  // points the current ring still expects
    while (std::getline(in, raw)) {
        ++line;
        // Drops the carriage return of CRLF text, so both line endings parse alike.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (raw.empty() || raw[0] == '#') {
            // A ring's points must follow its "ring" line without blank or comment lines between
            // them.
            if (pending != 0)
                Fail(name, line, "the ring before has " + std::to_string(pending) + " points too few");
            continue;
        }
        std::istringstream words(raw);
        if (pending != 0) {
            GeoPoint p;
            if (!ReadNumber(words, p.lon) || !ReadNumber(words, p.lat) || !OnEarth(p))
                Fail(name, line, "a ring point is \"LON LAT\" in degrees on the earth");
            // countries.back() and its last ring exist here, because pending only becomes non-zero
            // after a "ring" line, which needs a country first.
            countries.back().rings.back().push_back(p);
            --pending;
            continue;
        }
        std::string key;
        words >> key;
        if (key == "country") {
            Country c;
            words >> c.code >> c.continent;
            // The name is the rest of the line with leading spaces removed; trailing spaces stay.
            std::getline(words, c.name);
            const auto first = c.name.find_first_not_of(' ');
            c.name = first == std::string::npos ? "" : c.name.substr(first);
            // Duplicate codes are not rejected here; ReadCountries' lookup keeps the first.
            if (c.code.size() != 2 || c.continent.size() != 2 || c.name.empty())
                Fail(name, line, "a country is \"country CODE CONTINENT NAME\"");
            countries.push_back(std::move(c));
        } else if (key == "label" || key == "ring") {
            if (countries.empty())
                Fail(name, line, "\"" + key + "\" before the first country");
            if (key == "label") {
                GeoPoint p;
                if (!ReadNumber(words, p.lon) || !ReadNumber(words, p.lat) || !OnEarth(p))
                    Fail(name, line, "a label is \"label LON LAT\" in degrees on the earth");
                // A second label line replaces the first.
                countries.back().label = p;
            } else {
                double n = 0;
                // N must be a whole number from 3 to a million, so "ring 2.5" or "ring 2" fails
                // and the reserve below stays bounded.
                if (!ReadNumber(words, n) || n < 3 || n > 1e6 || n != std::floor(n))
                    Fail(name, line, "a ring is \"ring N\" with N of 3 and more");
                pending = static_cast<std::size_t>(n);
                countries.back().rings.emplace_back();
                countries.back().rings.back().reserve(pending);
            }
        } else {
            Fail(name, line, "unknown line \"" + raw + "\"");
        }
    }
    // Catches a ring cut short by the end of the text.
    if (pending != 0)
        Fail(name, line, "the last ring has " + std::to_string(pending) + " points too few");
    return countries;
}

std::vector<Country> ReadCountries(const std::filesystem::path& file)
{
    // Read as binary; the parser strips the carriage returns itself.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Country> countries = ParseCountries(text, file.filename().string());
    std::map<std::string, std::size_t> byCode;
    for (std::size_t i = 0; i < countries.size(); ++i)
        byCode.emplace(countries[i].code, i);
    auto trimmed = [](const std::string& field) {
        const auto first = field.find_first_not_of(" \t\r");
        return first == std::string::npos ? std::string() : field.substr(first, field.find_last_not_of(" \t\r") - first + 1);
    };
    // Each list sits in the same folder as the country file; one that cannot be opened fails the
    // loop condition and is skipped without error.
    for (const char* list : {kLandBordersFile, kDotBordersFile}) {
        std::ifstream borders(file.parent_path() / list, std::ios::binary);
        std::string line;
        while (borders && std::getline(borders, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::vector<std::string> fields;
            std::istringstream split(line);
            // Fields are split on '|' and trimmed; the first and third are the two codes, and
            // lines with fewer than three fields, an unknown code or a country paired with itself
            // are ignored.
            for (std::string field; std::getline(split, field, '|');)
                fields.push_back(trimmed(field));
            if (fields.size() < 3)
                continue;
            const auto a = byCode.find(fields[0]), b = byCode.find(fields[2]);
            if (a == byCode.end() || b == byCode.end() || a->second == b->second)
                continue;
            // Each side records the other's code once, so borders end up symmetric and repeats
            // across both lists are dropped.
            for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
                std::vector<std::string>& own = countries[from->second].landBorders;
                if (std::find(own.begin(), own.end(), to->first) == own.end())
                    own.push_back(to->first);
            }
        }
    }
    return countries;
}

// Moves lon by whole turns into the frame's middle ±180. Example: a frame from 95 to 235 has
// middle 165, so -170 becomes 190 and lands inside it.
double FrameLongitude(const MapFrame& frame, double lon)
{
    const double middle = (frame.west + frame.east) / 2;
    while (lon < middle - 180)
        lon += 360;
    while (lon > middle + 180)
        lon -= 360;
    return lon;
}

PixelPoint Project(const MapFrame& frame, double lat, double lon)
{
    // Takes (lat, lon) but GeoPoint holds {lon, lat}; no extra shift is needed because the
    // longitude has already been moved.
    return RingPixel(frame, GeoPoint{FrameLongitude(frame, lon), lat}, 0);
}

GeoPoint Unproject(const MapFrame& frame, double x, double y)
{
    // The linear inverse of RingPixel; a longitude past 180 east, as on frames reaching across the
    // date line, is brought back by one turn.
    double lon = frame.west + x / frame.width * (frame.east - frame.west);
    if (lon > 180)
        lon -= 360;
    return {lon, frame.north - y / frame.height * (frame.north - frame.south)};
}

bool Shows(const MapFrame& frame, double lat, double lon, int margin)
{
    const PixelPoint p = Project(frame, lat, lon);
    // Margins are inclusive on all four sides; the region code asks for 6 pixels.
    return p.x >= margin && p.y >= margin && p.x <= frame.width - margin && p.y <= frame.height - margin;
}

// One shift for the whole ring, taken from its mean longitude, so all its points move together and
// the ring is not split across the frame. Example: a ring with mean -175 in a frame whose middle
// is 165 gets a shift of 360.
double RingShift(const MapFrame& frame, const std::vector<GeoPoint>& ring)
{
    double mean = 0;
    for (const GeoPoint& p : ring)
        mean += p.lon;
    mean /= static_cast<double>(ring.size());
    return FrameLongitude(frame, mean) - mean;
}

PixelPoint RingPixel(const MapFrame& frame, const GeoPoint& point, double shift)
{
    // y grows southward from the frame's north edge.
    return {(point.lon + shift - frame.west) / (frame.east - frame.west) * frame.width,
            (frame.north - point.lat) / (frame.north - frame.south) * frame.height};
}

// True when the ring's rounded pixel bounds differ by under two pixels both ways, so it covers at
// most a 2 x 2 block; an empty ring is never a dot.
bool DrawnAsDot(const MapFrame& frame, const std::vector<GeoPoint>& ring)
{
    if (ring.empty())
        return false;
    const double shift = RingShift(frame, ring);
    long left = 0, right = 0, top = 0, bottom = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const PixelPoint q = RingPixel(frame, ring[i], shift);
        const long x = std::lround(q.x), y = std::lround(q.y);
        left = i == 0 ? x : std::min(left, x);
        right = i == 0 ? x : std::max(right, x);
        top = i == 0 ? y : std::min(top, y);
        bottom = i == 0 ? y : std::max(bottom, y);
    }
    return right - left < 2 && bottom - top < 2;
}

// Uses the plain mean of the vertices, not the area's centroid; a ring with many points along one
// coast leans that way.
PixelPoint RingDot(const MapFrame& frame, const std::vector<GeoPoint>& ring)
{
    double lat = 0, lon = 0;
    for (const GeoPoint& p : ring) {
        lat += p.lat;
        lon += p.lon;
    }
    const double n = static_cast<double>(ring.size());
    return Project(frame, lat / n, FrameLongitude(frame, lon / n));
}

// Parity over all rings: a point inside both a ring and a hole ring within it counts as outside.
bool Holds(const Country& country, double lat, double lon)
{
    bool in = false;
    for (const auto& ring : country.rings)
        if (InRing(ring, lon, lat))
            in = !in;
    return in;
}

// Returns the index of the ring a point belongs to, or -1 when the country has no rings.
int RingHolding(const Country& country, double lat, double lon)
{
    const auto& rings = country.rings;
    // The rings round a point, nested: the innermost is the smallest.
    auto innermostRound = [&](double pointLat, double pointLon, std::size_t skip) {
        // Passing rings.size() as skip skips no ring.
        int inner = -1;
        double area = 0;
        for (std::size_t i = 0; i < rings.size(); ++i)
            if (i != skip && InRing(rings[i], pointLon, pointLat) && (inner < 0 || RingArea(rings[i]) < area)) {
                inner = static_cast<int>(i);
                area = RingArea(rings[i]);
            }
        return inner;
    };
    if (Holds(country, lat, lon))
        return innermostRound(lat, lon, rings.size());
    // Off the land: the ring whose outline passes nearest, a degree of longitude shortened by
    // the latitude's cosine.
    const double across = std::cos(lat * kPi / 180);
    int nearest = -1;
    double best = 0;
    // Finds the outline nearest the point by clamped projection onto each edge, in degrees with
    // longitude scaled by across.
    for (std::size_t i = 0; i < rings.size(); ++i)
        for (std::size_t k = 0, j = rings[i].size() - 1; k < rings[i].size(); j = k++) {
            const double ax = (rings[i][j].lon - lon) * across, ay = rings[i][j].lat - lat;
            const double bx = (rings[i][k].lon - lon) * across, by = rings[i][k].lat - lat;
            const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
            const double t = length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0.0;
            const double d = std::hypot(ax + t * dx, ay + t * dy);
            if (nearest < 0 || d < best) {
                nearest = static_cast<int>(i);
                best = d;
            }
        }
    if (nearest < 0)
        return -1;
    // A hole's outline (a lake, an enclosed country) is the shore of the ring round it.
    const GeoPoint& on = rings[static_cast<std::size_t>(nearest)].front();
    bool hole = false;
    for (std::size_t i = 0; i < rings.size(); ++i)
        if (static_cast<int>(i) != nearest && InRing(rings[i], on.lon, on.lat))
            hole = !hole;
    return hole ? innermostRound(on.lat, on.lon, static_cast<std::size_t>(nearest)) : nearest;
}

// Two pixels per degree both ways.
MapFrame WorldFrame() { return MapFrame{-180, 180, -90, 90, 720, 360}; }

const std::vector<Region>& Regions()
{
    // Built on the first call, which C++ static initialisation runs once.
    static const std::vector<Region> regions = [] {
        struct Box {
            double west, south, east, north;
        };
        struct Row {
            const char* name;
            const char* continent;
            double west, east, south, north;  // the land the map is about
            std::vector<Box> hot;              // its hot boxes on the flat world map
        };
        // The hot boxes on the flat world map are listed smallest first where they overlap, so
        // that the map's hit test (the first box that holds the point) picks the smaller region.
        // They take the clicks on the sea; the land is given to the map of its country's places
        // by spots of its own before them (the disc builder's). The spots are written a pixel
        // larger than their boxes, so that boxes that meet overlap (the hit test takes neither
        // edge), and every map reaches a degree past its boxes, so that whichever box wins a
        // pixel, its map shows the point. A map's own land reaches as far as its countries'
        // places lie: Europe's west to the Azores, Oceania's to Australia's Cocos Islands.
        const Row rows[] = {
            {"Central America and the Caribbean", "North America", -118, -58, 5, 33, {{-118, 5, -58, 24}}},
            {"Middle East", "Asia", 24, 64, 10, 43, {{25, 12, 63, 42}}},
            {"Europe", "Europe", -33, 50, 34, 72, {{-32, 35, 45, 81.5}}},
            {"North America", "North America", -170, -20, 12, 84, {{-168, 23, -10, 84}, {-180, 45, -168, 63.9}}},
            {"South America", "South America", -93, -30, -57, 14, {{-93, -57, -30, 13}, {-111, -28.5, -108, -26}}},
            {"Africa", "Africa", -26, 60, -36, 38, {{-26, -36, 60, 35}, {36, -54, 76, -36}}},
            {"Asia", "Asia", 25, 180, -12, 82, {{45, -11, 141, 82}, {141, 23, 180, 82}, {-180, 64, -168, 75}}},
            {"Oceania", "Oceania", 95, 235, -50, 20,
             {{110, -56, 180, -11}, {141, -11, 180, 23}, {96, -14, 106, -11}, {-180, -50, -125, 23}}},
        };
        std::vector<Region> out;
        std::uint32_t n = 0;
        for (const Row& r : rows) {
            Region region;
            region.name = r.name;
            region.continent = r.continent;
            // The three ids step by one per row in table order, so reordering rows changes every
            // later region's ids.
            region.article = 1360 + n;
            region.political = 3000733 + n;
            region.terrain = 3000741 + n;
            double west = r.west, east = r.east, south = r.south, north = r.north;
            for (const Box& b : r.hot) {
                // A box west of the date line belongs to a map that reaches past 180 degrees east.
                const double shift = b.east <= r.west - 180 ? 360 : 0;
                west = std::min(west, b.west + shift - 1);
                east = std::max(east, b.east + shift + 1);
                south = std::min(south, b.south - 1);
                north = std::max(north, b.north + 1);
                // Hot boxes are stored unshifted, in the world map's own degrees.
                region.hotBoxes.push_back({{b.west, b.south}, {b.east, b.north}});
            }
            // The one-degree growth is clamped to the poles.
            region.frame = MakeFrame(west, east, std::max(south, -90.0), std::min(north, 90.0));
            out.push_back(region);
            ++n;
        }
        return out;
    }();
    return regions;
}

int RegionOf(const Country& country)
{
    // These code sets take priority over the continent field, and Greenland is placed in North
    // America; any other country goes by its continent, or -1 for an unknown one.
    static const std::set<std::string> centralAmerica = {
        "BZ", "CR", "GT", "HN", "NI", "PA", "SV", "AG", "AI", "AW", "BB", "BL", "BQ", "BS", "CU", "CW", "DM", "DO",
        "GD", "GP", "HT", "JM", "KN", "KY", "LC", "MF", "MQ", "MS", "PR", "SX", "TC", "TT", "VC", "VG", "VI"};
    static const std::set<std::string> middleEast = {"AE", "BH", "IL", "IQ", "IR", "JO", "KW", "LB",
                                                     "OM", "PS", "QA", "SA", "SY", "YE", "TR"};
    // Matches by exact name, so these strings must match the Regions() table or the lookup gives
    // -1.
    auto index = [](const char* name) {
        const auto& regions = Regions();
        for (std::size_t i = 0; i < regions.size(); ++i)
            if (regions[i].name == name)
                return static_cast<int>(i);
        return -1;
    };
    if (centralAmerica.count(country.code))
        return index("Central America and the Caribbean");
    if (middleEast.count(country.code))
        return index("Middle East");
    if (country.code == "GL")
        return index("North America");
    static const std::map<std::string, const char*> continents = {{"NA", "North America"}, {"SA", "South America"},
                                                                  {"EU", "Europe"},        {"AF", "Africa"},
                                                                  {"AS", "Asia"},          {"OC", "Oceania"}};
    const auto found = continents.find(country.continent);
    return found == continents.end() ? -1 : index(found->second);
}

int NearestRegion(double lat, double lon)
{
    int best = -1;
    double bestDistance = 0;
    const auto& regions = Regions();
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const MapFrame& f = regions[i].frame;
        if (!Shows(f, lat, lon, 6))
            continue;
        // Distance in unscaled degrees from the frame's middle, after moving the longitude into
        // the frame.
        const double distance = std::hypot(FrameLongitude(f, lon) - (f.west + f.east) / 2, lat - (f.south + f.north) / 2);
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Prefers the country's own region when its map shows the point 6 pixels inside; otherwise the
// nearest region that shows it, or -1.
int PlaceRegion(const Country& country, double lat, double lon)
{
    const int own = RegionOf(country);
    if (own >= 0 && Shows(Regions()[static_cast<std::size_t>(own)].frame, lat, lon, 6))
        return own;
    return NearestRegion(lat, lon);
}

std::vector<std::vector<int>> Neighbours(const std::vector<Country>& countries)
{
    // Every outline sampled every 0.05 degrees into cells of 0.15 degrees; two countries are
    // neighbours on the maps when samples of both lie within 0.11 degrees (longitude shrunk by
    // latitude's cosine), across a narrow strait too.
    constexpr double kCell = 0.15, kTouch = 0.11, kStep = 0.05;
    struct Sample {
        double lon, lat;
        int country;
    };
    std::unordered_map<long long, std::vector<Sample>> cells;
    // Cell rows stay within ±600 for latitudes on earth, far below 100000, so distinct cells get
    // distinct keys.
    auto key = [](long long cx, long long cy) { return cx * 100000 + cy; };
    for (std::size_t c = 0; c < countries.size(); ++c)
        for (const auto& ring : countries[c].rings)
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const GeoPoint& a = ring[i];
                const GeoPoint& b = ring[(i + 1) % ring.size()];
                // Each edge is cut into pieces no longer than kStep on its larger axis, sampling
                // from its start; its end is the next edge's start. Example: an edge 0.12 degrees
                // long gives ceil(2.4) = 3 samples, at t = 0, 1/3 and 2/3.
                const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(b.lon - a.lon), std::fabs(b.lat - a.lat)) / kStep)));
                for (int s = 0; s < steps; ++s) {
                    const double t = static_cast<double>(s) / steps;
                    Sample p{a.lon + t * (b.lon - a.lon), a.lat + t * (b.lat - a.lat), static_cast<int>(c)};
                    cells[key(static_cast<long long>(std::floor(p.lon / kCell)), static_cast<long long>(std::floor(p.lat / kCell)))].push_back(p);
                }
            }
    std::vector<std::set<int>> touching(countries.size());
    for (const auto& [cell, samples] : cells) {
        (void)cell;
        for (const Sample& s : samples) {
            const long long x = static_cast<long long>(std::floor(s.lon / kCell)), y = static_cast<long long>(std::floor(s.lat / kCell));
            const double shrink = std::cos(s.lat * kPi / 180);
            // Only the 3 x 3 block of cells round the sample is searched.
            for (long long dx = -1; dx <= 1; ++dx)
                for (long long dy = -1; dy <= 1; ++dy) {
                    const auto other = cells.find(key(x + dx, y + dy));
                    if (other == cells.end())
                        continue;
                    for (const Sample& t : other->second) {
                        // Pairs already found are skipped, which saves distance checks but does
                        // not change the result.
                        if (t.country == s.country || touching[static_cast<std::size_t>(s.country)].count(t.country))
                            continue;
                        const double ex = (t.lon - s.lon) * shrink, ey = t.lat - s.lat;
                        // Squared distances are compared, so no root is taken.
                        if (ex * ex + ey * ey <= kTouch * kTouch) {
                            touching[static_cast<std::size_t>(s.country)].insert(t.country);
                            touching[static_cast<std::size_t>(t.country)].insert(s.country);
                        }
                    }
                }
        }
    }
    // The land borders that the simplified outlines part (Nakhchivan's with Turkey).
    for (const auto& [a, b] : LandBorderPairs(countries)) {
        touching[static_cast<std::size_t>(a)].insert(b);
        touching[static_cast<std::size_t>(b)].insert(a);
    }
    std::vector<std::vector<int>> out;
    for (const auto& set : touching)
        out.emplace_back(set.begin(), set.end());
    return out;
}

std::vector<std::pair<int, int>> LandBorderPairs(const std::vector<Country>& countries)
{
    std::map<std::string, int> byCode;
    for (std::size_t c = 0; c < countries.size(); ++c)
        byCode.emplace(countries[c].code, static_cast<int>(c));
    std::set<std::pair<int, int>> pairs;
    for (std::size_t c = 0; c < countries.size(); ++c)
        for (const std::string& code : countries[c].landBorders) {
            const auto other = byCode.find(code);
            if (other != byCode.end() && other->second != static_cast<int>(c))
                pairs.insert(std::minmax(static_cast<int>(c), other->second));
        }
    return {pairs.begin(), pairs.end()};
}

double AreaSquareKm(const Country& country)
{
    if (country.rings.empty())
        return 0;
    // The first ring is taken as the outer one.
    const auto& outer = country.rings.front();
    double area = RingArea(outer);
    for (std::size_t i = 1; i < country.rings.size(); ++i) {
        const auto& ring = country.rings[i];
        // A ring inside the largest one is a hole (a country enclosed by this one).
        const bool hole = InRing(outer, ring.front().lon, ring.front().lat) &&
                          InRing(outer, ring[ring.size() / 2].lon, ring[ring.size() / 2].lat);
        area += hole ? -RingArea(ring) : RingArea(ring);
    }
    return std::max(0.0, area);
}

}  // namespace atlas
