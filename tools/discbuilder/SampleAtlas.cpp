#include "SampleAtlas.h"

#include "ArticleSource.h"
#include "ContentDatabaseSource.h"
#include "GrfWriter.h"
#include "PictureItemSource.h"
#include "SourceText.h"

#include <AtlasArt.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <tuple>

namespace discbuilder {

namespace {

constexpr int kHotSpotHalf = 6;       // a place's hot spot: 12 pixels round its point
constexpr std::uint32_t kHitSection = 220;  // the hot spots of a picture
constexpr int kMapCategory = 1;
constexpr int kCityDot = 5;           // pixels across: a city's mark
constexpr int kCountryDot = 7;        // a country without outline
constexpr int kIslandDot = 3;         // an island too small for its outline

std::string SixDigits(std::uint32_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06u", number);
    return text;
}

// A text made plain for the article source's mark-up.
std::string Plain(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '*' || c == '[' || c == ']' || c == '\\' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

std::string Link(const std::string& title, std::uint32_t article)
{
    return "[" + Plain(title) + "](vl://" + SixDigits(article) + ")";
}

// "a, b and c".
std::string Series(const std::vector<std::string>& items)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += i + 1 == items.size() ? " and " : ", ";
        out += items[i];
    }
    return out;
}

std::string Thousands(double value)
{
    long long n = std::llround(value);
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

const char* ContinentName(const std::string& code)
{
    static const std::map<std::string, const char*> names = {{"AF", "Africa"}, {"AN", "Antarctica"},
                                                             {"AS", "Asia"},   {"EU", "Europe"},
                                                             {"NA", "North America"}, {"OC", "Oceania"},
                                                             {"SA", "South America"}};
    const auto found = names.find(code);
    return found == names.end() ? "the world" : found->second;
}

std::string Degrees(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// A place's pixel on a map: the places of one article on one pixel share it and its spot.
struct Pin {
    std::size_t place;  // the first of the places that share the spot
    int x, y;           // the pixel the place is drawn on
    double area;        // its country's, for the order
    int across;         // the pixels across of the dot drawn for it
    std::uint32_t article;  // its country's: where a click on it leads
    std::size_t country;
    int radius = -1;        // of the dot drawn at its pixel (atlas::DotPixels), -1 for none
    bool movable = true;    // only cities: a country's row stays where its outline or dot is drawn
    bool moved = false;
    bool yields = false;    // kept at its point on another country's land or dot, with nowhere
                            // of its own to go: its neighbours' marks make no room for it
};

// The frame that Map Search draws round a place found is its spot's rectangle as the picture
// window frames it: the left and top lines on the spot's edges (which the hit test leaves out),
// the right and bottom lines on the last column and row the spot holds. TRUE when that frame
// surrounds the whole dot drawn for the pin, its lines clear of it.
bool FramesWhole(const Pin& pin, int left, int top, int right, int bottom)
{
    const int half = pin.across / 2;
    return left < pin.x - half && pin.x + half < right - 1 && top < pin.y - half && pin.y + half < bottom - 1;
}

// TRUE when two pins of different articles stand too close for the frame round either to
// surround its whole dot without running over the other's (or holding it): their dots' squares
// and the frame line between them need a pixel row or column each.
bool Crowd(const Pin& a, const Pin& b)
{
    const int apart = a.across / 2 + 1 + b.across / 2;
    return a.article != b.article && std::abs(a.x - b.x) <= apart && std::abs(a.y - b.y) <= apart;
}

// The ground a city's mark may stand on, round its place's pixel on a map (`owner`: the country
// each pixel is drawn for, -1 for the sea): the piece of its own country's land that holds its
// point (PieceDrawn, given by `piece` when first asked for), or the sea beside that piece, nearer
// it than any other land, so that the city of an enclave or an island stays on its own side of
// the strait, and a coastal city beside its own coast.
class PlaceGround {
public:
    static constexpr int kBeside = 2;  // pixels from a mark's edge: "beside"

    PlaceGround(const Pin& place, const atlas::MapFrame& frame, const std::vector<int>& owner,
                std::function<const std::vector<char>&()> piece)
        : m_frame(frame), m_owner(owner), m_pieceOf(std::move(piece)), m_own(static_cast<int>(place.country))
    {
    }

    // The country drawn at a pixel, -1 for the sea, -2 off the map.
    int At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_frame.width || y >= m_frame.height)
            return -2;
        return m_owner[Cell(x, y)];
    }
    bool OnPiece(int x, int y) const
    {
        if (At(x, y) < 0)
            return false;
        if (m_piece == nullptr)
            m_piece = &m_pieceOf();
        return (*m_piece)[Cell(x, y)] != 0;
    }

    // What its mark drawn at a pixel covers.
    struct Footing {
        int foreign = 0;      // its pixels on another country's land or dot, or off the map
        bool most = false;    // no more of its pixels on one other country's land than on its own
    };
    Footing FootingAt(int x, int y) const
    {
        Footing footing;
        if (At(x, y) == -2)
            return footing;
        std::map<int, int> pixels;  // of the mark, by the country drawn there
        for (const auto& [dx, dy] : atlas::DotPixels(atlas::kMarkRadius)) {
            const int c = At(x + dx, y + dy);
            ++pixels[c];
            if (c != m_own && c != -1)
                ++footing.foreign;
        }
        footing.most = std::none_of(pixels.begin(), pixels.end(),
                                    [&](const auto& p) { return p.first >= 0 && p.second > pixels[m_own]; });
        return footing;
    }
    // Where its mark's middle pixel stands: on its piece of land, on the sea beside it (within
    // kBeside pixels of a mark's edge of that piece, and nearer it than any other land, so that it
    // reads as a place of that piece), or elsewhere.
    enum class Middle { Elsewhere, Beside, OnPiece };
    Middle MiddleAt(int x, int y) const
    {
        if (OnPiece(x, y))
            return Middle::OnPiece;
        return At(x, y) == -1 && BesideOwn(x, y) ? Middle::Beside : Middle::Elsewhere;
    }

private:
    // TRUE when a pixel of the sea lies within kBeside pixels of a mark's edge of the piece (its
    // middle that far from a middle of the piece's pixels), and strictly nearer the piece than
    // any pixel of other land: another country's land or dot, or another piece of its own.
    bool BesideOwn(int x, int y) const
    {
        const int reach = atlas::kMarkRadius + kBeside;
        int own = -1;  // squared, to the piece's nearest pixel
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (dx * dx + dy * dy <= reach * reach && (own < 0 || dx * dx + dy * dy < own) && OnPiece(x + dx, y + dy))
                    own = dx * dx + dy * dy;
        if (own < 0)
            return false;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (dx * dx + dy * dy <= own && At(x + dx, y + dy) >= 0 && !OnPiece(x + dx, y + dy))
                    return false;
        return true;
    }

    std::size_t Cell(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_frame.width) + static_cast<std::size_t>(x);
    }

    const atlas::MapFrame& m_frame;
    const std::vector<int>& m_owner;
    std::function<const std::vector<char>&()> m_pieceOf;
    mutable const std::vector<char>* m_piece = nullptr;
    int m_own;
};

// Makes room on a map for the city pins, in the order of the lists after the countries' rows, on
// the land as the map draws it (`owner`: the country each pixel is drawn for; `piece`: the piece
// of its country's land that holds a pin's place, PieceDrawn). A city's mark stands at its own
// point, or where a reader takes it for a place of that piece: on it, or over the sea beside it
// and nearer it than any other land (PlaceGround), never on a foreign coast nor on another piece
// of its own country across a strait.
//   - A mark that stands at its own point (its middle on its own land or the sea, no more of it
//     on one neighbour's land than on its own, or a country's too small for a mark) and crowds
//     no pin put before it stays there.
//   - Else it moves to the nearest pixel, at most kFarthest away, where it stands on its piece
//     or the sea beside it with none of its pixels on another country's land, covers no other
//     article's place or dot, and crowds none: so that the frame round it and the frames round
//     its neighbours each surround their own dot clear of the other's. A pixel whose middle lies
//     on its piece is taken before one on the sea up to kSeaDetour farther.
//   - Where no such pixel is free, a mark that stands at its point stays there, crowding its
//     neighbour, and their frames cross each other's marks (PinSpot); one that does not (its
//     point on a neighbour's pixel) takes the nearest pixel where it stands so, crowded, and
//     where there is none either (a country too small to hold a mark, whose land lies by a
//     neighbour's and not by the sea: Andorra; a piece that the map does not draw as its
//     country's, under another country's dot: Ceuta) it keeps its own point, and the frame
//     round it gives way: no mark moves aside for it.
void MakeRoom(std::vector<Pin>& pins, const atlas::MapFrame& frame, const std::function<const std::vector<int>&()>& owner,
              const std::function<const std::vector<char>&(const Pin&)>& piece)
{
    constexpr int kFarthest = 12;        // pixels: a city is not moved farther
    constexpr double kSeaDetour = 2.0;   // pixels farther it goes to stand on its land, not beside it
    std::vector<std::pair<int, int>> steps;  // nearest first, its own pixel too
    for (int dy = -kFarthest; dy <= kFarthest; ++dy)
        for (int dx = -kFarthest; dx <= kFarthest; ++dx)
            if (dx * dx + dy * dy <= kFarthest * kFarthest)
                steps.push_back({dx, dy});
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) {
        return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
    });
    std::vector<std::size_t> placed;
    for (std::size_t n = 0; n < pins.size(); ++n)
        if (!pins[n].movable)
            placed.push_back(n);
    const std::vector<int>* drawn = nullptr;
    std::map<int, int> land;  // pixels drawn for each country
    for (std::size_t n = 0; n < pins.size(); ++n) {
        if (!pins[n].movable)
            continue;
        if (drawn == nullptr) {
            drawn = &owner();
            for (const int c : *drawn)
                ++land[c];
        }
        auto crowded = [&](const Pin& pin) {
            return std::any_of(placed.begin(), placed.end(), [&](std::size_t k) { return !pins[k].yields && Crowd(pin, pins[k]); });
        };
        // TRUE when its mark would cover another article's place or the dot drawn for it.
        auto covers = [&](const Pin& pin) {
            return std::any_of(placed.begin(), placed.end(), [&](std::size_t k) {
                const Pin& other = pins[k];
                const int apart = atlas::kMarkRadius + std::max(other.radius, 0);
                return other.article != pin.article && std::abs(pin.x - other.x) <= apart && std::abs(pin.y - other.y) <= apart;
            });
        };
        const Pin from = pins[n];
        const PlaceGround ground(from, frame, *drawn, [&]() -> const std::vector<char>& { return piece(from); });
        const bool small = land[static_cast<int>(from.country)] < static_cast<int>(atlas::DotPixels(atlas::kMarkRadius).size());
        const PlaceGround::Footing here = ground.FootingAt(from.x, from.y);
        const int under = ground.At(from.x, from.y);
        const bool standsHere = (under == static_cast<int>(from.country) || under == -1) && (here.most || small);
        if (standsHere && !crowded(from)) {
            placed.push_back(n);
            continue;
        }
        int cleanX = -1, cleanY = -1, fallbackX = -1, fallbackY = -1;
        double cleanCost = 0, fallbackCost = 0;
        for (const auto& [dx, dy] : steps) {
            const double distance = std::hypot(dx, dy);
            if (cleanX >= 0 && distance > cleanCost)
                break;
            Pin there = from;
            there.x += dx;
            there.y += dy;
            const PlaceGround::Middle middle = ground.MiddleAt(there.x, there.y);
            if (middle == PlaceGround::Middle::Elsewhere || covers(there))
                continue;
            const PlaceGround::Footing footing = ground.FootingAt(there.x, there.y);
            const double cost = distance + (middle == PlaceGround::Middle::OnPiece ? 0.0 : kSeaDetour);
            const bool crowds = crowded(there);
            if (footing.foreign == 0 && !crowds && (cleanX < 0 || cost < cleanCost)) {
                cleanX = there.x, cleanY = there.y;
                cleanCost = cost;
            }
            if (footing.foreign == 0 && (fallbackX < 0 || cost < fallbackCost)) {
                fallbackX = there.x, fallbackY = there.y;
                fallbackCost = cost;
            }
        }
        int x = from.x, y = from.y;
        if (cleanX >= 0)
            x = cleanX, y = cleanY;
        else if (!standsHere && fallbackX >= 0)
            x = fallbackX, y = fallbackY;
        if (x != from.x || y != from.y) {
            pins[n].x = x;
            pins[n].y = y;
            pins[n].moved = true;
        } else if (!standsHere) {
            pins[n].yields = true;
        }
        placed.push_back(n);
    }
}

// The hot spot round a pin, of the rectangles near its pixel: for a pin with a dot (a city's mark,
// the dot of a country without outline or of one too small for it), one whose frame surrounds
// the whole dot (FramesWhole), so that Map Search shows the place it found whole, even where
// that frame must cross a neighbour's mark; then one that holds at least the dot drawn for the
// pin each way; one that holds no pixel of a pin of another article whose spot comes later in
// the table (`rank`: the spots' order); one that holds no other article's place either; one
// whose frame runs over no other article's place or its dot (a city stands far enough from
// other articles' places for these where its land leaves it room, MakeRoom); the largest, the
// most central. A click on another article's place that this spot holds still opens that
// place's article: the spots put before the pins' own see to it (DotSpots). The hit test takes
// neither edge: a spot from x - 6 to x + 6 holds 11 pixels each way.
GrfHotSpot PinSpot(const std::vector<Pin>& pins, const std::vector<std::size_t>& rank, std::size_t n,
                   const atlas::MapFrame& frame)
{
    const Pin& pin = pins[n];
    std::vector<const Pin*> near, before;  // other articles' pins whose spots come later, earlier
    for (std::size_t k = 0; k < pins.size(); ++k) {
        const Pin& other = pins[k];
        if (other.article != pin.article && std::abs(other.x - pin.x) <= kHotSpotHalf &&
            std::abs(other.y - pin.y) <= kHotSpotHalf)
            (rank[k] > rank[n] ? near : before).push_back(&other);
    }
    // The pixels of the other articles' places that a frame could run over: their dots, or their
    // own pixel where none is drawn.
    std::vector<std::pair<int, int>> marked;
    for (const Pin& other : pins) {
        if (other.article == pin.article || std::abs(other.x - pin.x) > 2 * kHotSpotHalf ||
            std::abs(other.y - pin.y) > 2 * kHotSpotHalf)
            continue;
        if (other.radius < 0)
            marked.push_back({other.x, other.y});
        else
            for (const auto& [dx, dy] : atlas::DotPixels(other.radius))
                marked.push_back({other.x + dx, other.y + dy});
    }
    GrfHotSpot best;
    std::tuple<bool, bool, bool, bool, bool, int, int> bestScore{};
    bool found = false;
    // A spot holds at most 2 kHotSpotHalf - 1 pixels each way, up to kHotSpotHalf on one side, so
    // that a pin with a neighbour beside it keeps a dot's width on its other side.
    const int reach = kHotSpotHalf + 1, most = 2 * kHotSpotHalf;
    for (int left = std::max(-1, pin.x - reach); left < pin.x; ++left)
        for (int right = std::min({frame.width + 1, pin.x + reach, left + most}); right > pin.x; --right)
            for (int top = std::max(-1, pin.y - reach); top < pin.y; ++top)
                for (int bottom = std::min({frame.height + 1, pin.y + reach, top + most}); bottom > pin.y; --bottom) {
                    auto holdsNone = [&](const std::vector<const Pin*>& others) {
                        return std::none_of(others.begin(), others.end(), [&](const Pin* other) {
                            return left < other->x && other->x < right && top < other->y && other->y < bottom;
                        });
                    };
                    const bool clear = std::none_of(marked.begin(), marked.end(), [&](const auto& m) {
                        const auto [x, y] = m;
                        return ((x == left || x == right - 1) && top <= y && y < bottom) ||
                               ((y == top || y == bottom - 1) && left <= x && x < right);
                    });
                    const int width = right - left - 1, height = bottom - top - 1;
                    const std::tuple<bool, bool, bool, bool, bool, int, int> score{
                        pin.radius >= 0 && FramesWhole(pin, left, top, right, bottom),
                        width >= pin.across && height >= pin.across, holdsNone(near), holdsNone(before), clear,
                        width * height, -std::abs(left + right - 2 * pin.x) - std::abs(top + bottom - 2 * pin.y)};
                    if (!found || score > bestScore) {
                        found = true;
                        bestScore = score;
                        best.left = left, best.right = right, best.top = top, best.bottom = bottom;
                    }
                }
    return best;
}

bool SpotHolds(const GrfHotSpot& spot, int x, int y)
{
    return spot.left < x && x < spot.right && spot.top < y && y < spot.bottom;
}

// Link spots that hold exactly the pixels of a map given a target (row by row from the top, 0
// for none): runs of a row merged with the same runs of the rows below.
std::vector<GrfHotSpot> RunSpots(const std::vector<std::uint32_t>& targets, const atlas::MapFrame& frame)
{
    auto cell = [&](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x);
    };
    std::vector<GrfHotSpot> spots;
    std::map<std::tuple<int, int, std::uint32_t>, std::size_t> open;  // (first x, last x, target): its spot, reaching the row above
    for (int y = 0; y < frame.height; ++y) {
        std::map<std::tuple<int, int, std::uint32_t>, std::size_t> next;
        for (int x = 0; x < frame.width;) {
            const std::uint32_t target = targets[cell(x, y)];
            int end = x + 1;
            while (end < frame.width && targets[cell(end, y)] == target)
                ++end;
            if (target != 0) {
                const std::tuple<int, int, std::uint32_t> run{x, end - 1, target};
                const auto above = open.find(run);
                if (above != open.end()) {
                    spots[above->second].bottom = y + 1;
                    next[run] = above->second;
                } else {
                    GrfHotSpot spot;
                    spot.left = x - 1;
                    spot.right = end;
                    spot.top = y - 1;
                    spot.bottom = y + 1;
                    spot.target = target;
                    next[run] = spots.size();
                    spots.push_back(spot);
                }
            }
            x = end;
        }
        open = std::move(next);
    }
    return spots;
}

// The spots to go before the pins' own (`after`) on a map, so that a click on a pin's pixel opens
// its article, and so does a click on a pixel of the dot drawn for it that no dot of another
// article's pin covers: where the spots after do not already, spots of their own (RunSpots).
std::vector<GrfHotSpot> DotSpots(const std::vector<Pin>& pins, const std::vector<GrfHotSpot>& after,
                                 const atlas::MapFrame& frame)
{
    const std::size_t size = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    auto cell = [&](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x);
    };
    auto onMap = [&](int x, int y) { return x >= 0 && y >= 0 && x < frame.width && y < frame.height; };
    std::vector<std::uint32_t> wanted(size, 0);  // the article a click is to open, 0 for any
    std::vector<bool> shared(size, false);       // on the dots of two articles
    for (const Pin& pin : pins) {
        if (pin.radius < 0)
            continue;
        for (const auto& [dx, dy] : atlas::DotPixels(pin.radius)) {
            const int x = pin.x + dx, y = pin.y + dy;
            if (!onMap(x, y) || shared[cell(x, y)])
                continue;
            std::uint32_t& article = wanted[cell(x, y)];
            if (article == 0) {
                article = pin.article;
            } else if (article != pin.article) {
                article = 0;
                shared[cell(x, y)] = true;
            }
        }
    }
    for (const Pin& pin : pins)
        if (onMap(pin.x, pin.y))
            wanted[cell(pin.x, pin.y)] = pin.article;
    std::vector<std::uint32_t> missed(size, 0);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t article = wanted[cell(x, y)];
            if (article == 0)
                continue;
            const auto hit = std::find_if(after.begin(), after.end(), [&](const GrfHotSpot& spot) { return SpotHolds(spot, x, y); });
            if (hit == after.end() || hit->target != article)
                missed[cell(x, y)] = article;
        }
    return RunSpots(missed, frame);
}

// The spots that give the land of the flat world map to the maps of its countries' places: a
// pixel drawn for a country opens a region map that holds places of that country (`mapsOf`, by
// region index) and shows the pixel's point; the country's own map where it is one of them,
// else the nearest. The pixels that the spots found first (`before`: the places') leave to a
// place, or that the region boxes (`after`) send to another map, get spots of their own, to go
// between the two (RunSpots).
std::vector<GrfHotSpot> LandSpots(const std::vector<atlas::Country>& countries,
                                  const std::vector<std::vector<std::size_t>>& mapsOf,
                                  const std::vector<GrfHotSpot>& before, const std::vector<GrfHotSpot>& after)
{
    const auto& regions = atlas::Regions();
    const atlas::MapFrame frame = atlas::WorldFrame();
    const std::vector<int> owner = atlas::DrawnCountries(countries, frame);
    auto regionOfTarget = [&](std::uint32_t target) {
        for (std::size_t r = 0; r < regions.size(); ++r)
            if (regions[r].political == target)
                return static_cast<int>(r);
        return -1;
    };
    auto cell = [&](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x);
    };
    auto holdsPixel = [](int x, int y) { return [x, y](const GrfHotSpot& spot) { return SpotHolds(spot, x, y); }; };
    // The map each pixel is to open, -1 where the spots there already do right.
    std::vector<int> wanted(owner.size(), -1);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const std::size_t at = cell(x, y);
            if (owner[at] < 0)
                continue;
            const std::size_t c = static_cast<std::size_t>(owner[at]);
            if (std::any_of(before.begin(), before.end(), holdsPixel(x, y)))
                continue;
            const atlas::GeoPoint g = atlas::Unproject(frame, x + 0.5, y + 0.5);
            std::vector<int> showing;
            for (const std::size_t map : mapsOf[c])
                if (map < regions.size() && atlas::Shows(regions[map].frame, g.lat, g.lon, 0))
                    showing.push_back(static_cast<int>(map));
            if (showing.empty())
                continue;  // its places lie on the world map alone
            const auto box = std::find_if(after.begin(), after.end(), holdsPixel(x, y));
            const int opened = box == after.end() ? -1 : regionOfTarget(box->target);
            if (std::find(showing.begin(), showing.end(), opened) != showing.end())
                continue;
            int pick = atlas::PlaceRegion(countries[c], g.lat, g.lon);
            if (std::find(showing.begin(), showing.end(), pick) == showing.end()) {
                pick = showing.front();
                double nearest = 1e9;
                for (const int map : showing) {
                    const atlas::MapFrame& f = regions[static_cast<std::size_t>(map)].frame;
                    const double d = std::hypot(atlas::FrameLongitude(f, g.lon) - (f.west + f.east) / 2,
                                                g.lat - (f.south + f.north) / 2);
                    if (d < nearest) {
                        nearest = d;
                        pick = map;
                    }
                }
            }
            wanted[at] = pick;
        }
    std::vector<std::uint32_t> targets(wanted.size(), 0);
    for (std::size_t at = 0; at < wanted.size(); ++at)
        if (wanted[at] >= 0)
            targets[at] = regions[static_cast<std::size_t>(wanted[at])].political;
    return RunSpots(targets, frame);
}

// A place of the atlas: its name, its country (an index into the outlines) and its point.
struct Place {
    std::string name;
    std::size_t country;
    double lat, lon;
    std::string latText, lonText;
};

// A place of a row "name | code | latitude | longitude ...". Throws std::runtime_error naming
// the source when the point is not on the earth.
Place PlaceOfRow(const std::filesystem::path& source, const std::vector<std::string>& row, std::size_t country)
{
    char* end = nullptr;
    const double lat = std::strtod(row[2].c_str(), &end);
    const bool latOk = end != nullptr && *end == '\0';
    const double lon = std::strtod(row[3].c_str(), &end);
    if (!latOk || *end != '\0' || std::fabs(lat) > 90 || std::fabs(lon) > 180)
        throw std::runtime_error(source.string() + ": the place \"" + row[0] + "\" has no point on the earth");
    return {row[0], country, lat, lon, row[2], row[3]};
}

// Adds the borders of a border list of the sample folder ("code | name | code | name") to
// `land`, on both sides. Throws std::runtime_error naming the source and the line's countries
// for a code that is no country's, a name that is not its code's, a country bordering itself,
// or (where `dotsOnly`) two countries with outlines; ReadSourceTable's for a line without its
// four fields and for a list that cannot be read.
void AddBorders(const std::filesystem::path& source, const std::vector<atlas::Country>& countries, bool dotsOnly,
                std::vector<std::set<int>>& land)
{
    std::map<std::string, std::size_t> byCode;
    for (std::size_t i = 0; i < countries.size(); ++i)
        byCode[countries[i].code] = i;
    for (const auto& row : ReadSourceTable(source, 4)) {
        const std::string line = row[0] + " | " + row[2];
        std::size_t side[2] = {};
        for (int n = 0; n < 2; ++n) {
            const std::string& code = row[static_cast<std::size_t>(2 * n)];
            const auto found = byCode.find(code);
            if (found == byCode.end())
                throw std::runtime_error(source.string() + ": the border " + line + " names " + code +
                                         ", no country of " + atlas::kCountriesSource);
            if (countries[found->second].name != row[static_cast<std::size_t>(2 * n + 1)])
                throw std::runtime_error(source.string() + ": the border " + line + " calls " + code + " \"" +
                                         row[static_cast<std::size_t>(2 * n + 1)] + "\", not its name");
            side[n] = found->second;
        }
        if (side[0] == side[1])
            throw std::runtime_error(source.string() + ": the border " + line + " joins a country to itself");
        if (dotsOnly && !countries[side[0]].rings.empty() && !countries[side[1]].rings.empty())
            throw std::runtime_error(source.string() + ": the border " + line + " joins two countries with outlines; theirs come from " +
                                     kLandBordersSource);
        land[side[0]].insert(static_cast<int>(side[1]));
        land[side[1]].insert(static_cast<int>(side[0]));
    }
}

// For every country, the countries it borders by land, in the order of the list: those of the
// land-border list of the sample folder, and those of its borders source for the countries
// drawn as a dot that the chart lacks. Nearness on the maps is no border: two countries across a
// strait are drawn near, and the maps' colours keep them apart, but neither borders on the other.
std::vector<std::vector<int>> LandNeighbours(const std::filesystem::path& sampleFolder,
                                             const std::vector<atlas::Country>& countries)
{
    std::vector<std::set<int>> land(countries.size());
    AddBorders(sampleFolder / kLandBordersSource, countries, false, land);
    const std::filesystem::path dots = sampleFolder / kBordersSource;
    if (std::filesystem::exists(dots))
        AddBorders(dots, countries, true, land);
    std::vector<std::vector<int>> out(countries.size());
    for (std::size_t i = 0; i < countries.size(); ++i)
        out[i].assign(land[i].begin(), land[i].end());
    return out;
}

// The atlas, its articles as source texts (name and text) to be parsed by the caller.
SampleAtlas Build(const std::filesystem::path& sampleFolder, std::vector<std::pair<std::string, std::string>>& articleTexts)
{
    SampleAtlas atlasOut;
    std::vector<atlas::Country> countries = atlas::ReadCountries(sampleFolder / atlas::kCountriesSource);
    for (atlas::Country& c : countries)
        c.name = Cp1252FromUtf8(c.name);  // the outlines' names are UTF-8, the disc's text Windows-1252
    const std::vector<std::vector<int>> neighbours = atlas::Neighbours(countries);
    const std::vector<int> colours = atlas::PoliticalColours(neighbours);
    const auto& regions = atlas::Regions();

    // The country articles: the show list's articles from 1100 by the country's name.
    std::map<std::string, std::uint32_t> articleByTitle;
    const std::filesystem::path shows = sampleFolder / "lists" / "shows.txt";
    for (const auto& row : ReadSourceTable(shows, 4)) {
        if (row[2] != "Artcl")
            continue;
        const unsigned long number = std::stoul(row[1]);
        if (number >= 1100 && number < 1360)
            articleByTitle[row[0]] = static_cast<std::uint32_t>(number);
    }
    std::map<std::string, std::size_t> countryByCode;
    std::vector<std::uint32_t> articleOf(countries.size(), 0);
    for (std::size_t i = 0; i < countries.size(); ++i) {
        countryByCode[countries[i].code] = i;
        const auto found = articleByTitle.find(countries[i].name);
        if (found != articleByTitle.end()) {
            articleOf[i] = found->second;
            articleByTitle.erase(found);
        }
    }
    if (!articleByTitle.empty())
        throw std::runtime_error(shows.string() + ": the country article \"" + articleByTitle.begin()->first +
                                 "\" names no country of " + atlas::kCountriesSource);
    const std::vector<std::vector<int>> landNeighbours = LandNeighbours(sampleFolder, countries);

    // The places: the time-zone cities, the capitals, then one row per country with an article.
    std::vector<Place> places;
    std::map<std::size_t, std::vector<std::string>> citiesOf;
    const std::filesystem::path placeSource = sampleFolder / "lists" / "places.txt";
    for (const auto& row : ReadSourceTable(placeSource, 5)) {
        const auto country = countryByCode.find(row[1]);
        if (country == countryByCode.end() || articleOf[country->second] == 0)
            throw std::runtime_error(placeSource.string() + ": the place \"" + row[0] + "\" lies in " + row[1] +
                                     ", a country without an article");
        places.push_back(PlaceOfRow(placeSource, row, country->second));
        citiesOf[country->second].push_back(row[0].substr(0, row[0].find(", ")));
    }
    // The capitals of the countries whose clocks the database sets at another country's city.
    const std::filesystem::path capitalSource = sampleFolder / kCapitalsSource;
    if (std::filesystem::exists(capitalSource))
        for (const auto& row : ReadSourceTable(capitalSource, 4)) {
            const auto country = countryByCode.find(row[1]);
            if (country == countryByCode.end() || articleOf[country->second] == 0)
                throw std::runtime_error(capitalSource.string() + ": the capital \"" + row[0] + "\" lies in " + row[1] +
                                         ", a country without an article");
            const Place capital = PlaceOfRow(capitalSource, row, country->second);
            if (std::any_of(places.begin(), places.end(), [&](const Place& p) { return p.name == capital.name; }))
                throw std::runtime_error(capitalSource.string() + ": the capital \"" + row[0] +
                                         "\" is a place already");
            places.push_back(capital);
        }
    for (std::size_t i = 0; i < countries.size(); ++i)
        if (articleOf[i] != 0)
            places.push_back({countries[i].name, i, countries[i].label.lat, countries[i].label.lon,
                              Degrees(countries[i].label.lat), Degrees(countries[i].label.lon)});

    // Every place on its country's map (or the nearest one that shows it), with a hot spot
    // round its pixel. Places of one article on one pixel share a spot (a city's apart from its
    // country's row). Where places of two articles stand too close for the frame round either
    // to leave the other out (Crowd), or a city's mark would stand on another country's land,
    // the city's mark and spot move aside onto the piece of its country's land that holds its
    // point or the sea beside that piece where there is room (MakeRoom); its rows keep its own
    // point. A spot frames the dot drawn for its place whole, and stops short of every other
    // article's place's pixel that comes later in the table where it can; the spots go smallest
    // country first (an enclave, a small island beside a larger one); spots put before them all
    // (DotSpots) give every pin's pixel, and the pixels of its dot that no other article's dot
    // covers, to its own article.
    const std::size_t worldIndex = regions.size();
    std::vector<std::vector<Pin>> pins(regions.size() + 1);
    std::vector<std::size_t> mapOf(places.size()), pinOf(places.size());
    std::vector<std::vector<atlas::MapMark>> marks(regions.size() + 1);
    std::vector<double> areaOf(countries.size());
    for (std::size_t i = 0; i < countries.size(); ++i)
        areaOf[i] = atlas::AreaSquareKm(countries[i]);
    auto frameOf = [&](std::size_t map) { return map == worldIndex ? atlas::WorldFrame() : regions[map].frame; };
    for (std::size_t k = 0; k < places.size(); ++k) {
        const Place& p = places[k];
        const int region = atlas::PlaceRegion(countries[p.country], p.lat, p.lon);
        const std::size_t map = region < 0 ? worldIndex : static_cast<std::size_t>(region);
        const atlas::Country& c = countries[p.country];
        // A city keeps a pin apart from its country's row, so that it can move aside for a
        // neighbour while the row stays where its country is drawn.
        const bool city = p.name != c.name;
        // A country whose land is too small for its outline on the map is drawn as a dot: its
        // row's pixel is that dot's (its largest ring's), which the label point lies in.
        const bool islandDot = !city && !c.rings.empty() && atlas::DrawnAsDot(frameOf(map), c.rings.front());
        const atlas::PixelPoint at = islandDot ? atlas::RingDot(frameOf(map), c.rings.front())
                                               : atlas::Project(frameOf(map), p.lat, p.lon);
        const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
        mapOf[k] = map;
        std::size_t shared = pins[map].size();
        for (std::size_t n = 0; n < pins[map].size(); ++n) {
            const Pin& other = pins[map][n];
            if (other.x == x && other.y == y && other.movable == city &&
                articleOf[places[other.place].country] == articleOf[p.country])
                shared = n;
        }
        if (shared == pins[map].size())
            pins[map].push_back({k, x, y, areaOf[p.country], 0, articleOf[p.country], p.country});
        pinOf[k] = shared;
        // A country's own row is drawn by its outline (a dot without one, or where its land is
        // too small for it); the cities get a mark.
        Pin& pin = pins[map][shared];
        int across = kCityDot;
        if (city) {
            pin.radius = std::max(pin.radius, atlas::kMarkRadius);
        } else {
            across = c.rings.empty() ? kCountryDot : kIslandDot;
            if (c.rings.empty())
                pin.radius = std::max(pin.radius, atlas::kCountryDotRadius);
            else if (islandDot)
                pin.radius = std::max(pin.radius, atlas::kIslandDotRadius);
            pin.movable = false;
        }
        pin.across = std::max(pin.across, across);
    }
    for (std::size_t map = 0; map < pins.size(); ++map) {
        const atlas::MapFrame frame = frameOf(map);
        std::vector<int> owner;
        auto drawn = [&]() -> const std::vector<int>& {
            if (owner.empty())
                owner = atlas::DrawnCountries(countries, frame);
            return owner;
        };
        std::map<std::pair<std::size_t, int>, std::vector<char>> pieces;  // by country and ring
        MakeRoom(pins[map], frame, drawn, [&](const Pin& pin) -> const std::vector<char>& {
            const Place& p = places[pin.place];
            const atlas::Country& c = countries[p.country];
            const int ring = atlas::RingHolding(c, p.lat, p.lon);
            const auto [piece, fresh] = pieces.try_emplace({p.country, ring});
            if (fresh)
                piece->second = PieceDrawn(c, ring, frame, static_cast<int>(p.country), drawn());
            return piece->second;
        });
    }
    for (std::size_t k = 0; k < places.size(); ++k) {
        const Place& p = places[k];
        const Pin& pin = pins[mapOf[k]][pinOf[k]];
        if (p.name == countries[p.country].name)
            continue;
        // A city's mark stands on its pin's pixel: at its own point, or where it was moved to at
        // the point of that pixel nearest its own.
        atlas::GeoPoint mark{p.lon, p.lat};
        if (pin.moved) {
            const atlas::MapFrame frame = frameOf(mapOf[k]);
            const atlas::PixelPoint own = atlas::Project(frame, p.lat, p.lon);
            mark = atlas::Unproject(frame, std::clamp(own.x, pin.x - 0.45, pin.x + 0.45),
                                    std::clamp(own.y, pin.y - 0.45, pin.y + 0.45));
        }
        marks[mapOf[k]].push_back({mark});
    }
    std::vector<std::vector<GrfHotSpot>> spots(regions.size() + 1);
    std::vector<std::vector<int>> spotOfPin(regions.size() + 1);
    for (std::size_t map = 0; map < pins.size(); ++map) {
        const atlas::MapFrame frame = frameOf(map);
        std::vector<std::size_t> order(pins[map].size());
        for (std::size_t n = 0; n < order.size(); ++n)
            order[n] = n;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return pins[map][a].area < pins[map][b].area; });
        spotOfPin[map].assign(order.size(), -1);
        std::vector<std::size_t> rank(order.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            rank[order[k]] = k;
        std::vector<GrfHotSpot> own;
        for (const std::size_t n : order) {
            const Pin& pin = pins[map][n];
            GrfHotSpot spot = PinSpot(pins[map], rank, n, frame);
            spot.kind = GrfHotSpotKind::Link;
            spot.target = pin.article;
            spotOfPin[map][n] = static_cast<int>(own.size());
            own.push_back(spot);
        }
        spots[map] = DotSpots(pins[map], own, frame);
        for (int& index : spotOfPin[map])
            index += static_cast<int>(spots[map].size());
        spots[map].insert(spots[map].end(), own.begin(), own.end());
    }
    // The maps each country's places lie on: its article shows them.
    std::vector<std::vector<std::size_t>> mapsOf(countries.size());
    for (std::size_t k = 0; k < places.size(); ++k) {
        const Place& p = places[k];
        AtlasPlace out;
        out.name = p.name;
        out.code = countries[p.country].code;
        out.latitude = p.latText;
        out.longitude = p.lonText;
        out.map = mapOf[k] == worldIndex ? atlas::kWorldMap : regions[mapOf[k]].political;
        out.hotSpot = spotOfPin[mapOf[k]][pinOf[k]];
        out.article = articleOf[p.country];
        out.x = pins[mapOf[k]][pinOf[k]].x;
        out.y = pins[mapOf[k]][pinOf[k]].y;
        if (out.hotSpot >= (1 << 17))
            throw std::invalid_argument("atlas: the place \"" + p.name + "\" would need a hot spot beyond what a hit can name");
        atlasOut.places.push_back(std::move(out));
        auto& maps = mapsOf[p.country];
        if (std::find(maps.begin(), maps.end(), mapOf[k]) == maps.end())
            maps.push_back(mapOf[k]);
    }

    const art::Picture politicalLegend = atlas::DrawLegend(false);
    const art::Picture terrainLegend = atlas::DrawLegend(true);
    const std::string credit = "Outlines: Digital Chart of the World (GMT's DCW, LGPL-3+)";

    // The flat world map: the places' hot spots first (the first spot that holds a point wins),
    // then the spots that give the land to the maps of its countries' places, then the regions'
    // boxes for the sea, smallest first.
    {
        GrfRecordSource r;
        r.mediaNumber = atlas::kWorldMap;
        r.itemNumber = 0;
        r.title = atlas::kWorldMapTitle;
        r.caption = RecordText("The countries of the world. Click a region to see its map, or a place to read about its country.");
        r.credit = credit;
        std::vector<GrfHotSpot> boxes;
        for (const atlas::Region& region : regions)
            for (const auto& [sw, ne] : region.hotBoxes) {
                const atlas::PixelPoint a = atlas::Project(atlas::WorldFrame(), ne.lat, sw.lon);
                atlas::PixelPoint b = atlas::Project(atlas::WorldFrame(), sw.lat, ne.lon);
                if (ne.lon == 180)
                    b.x = atlas::WorldFrame().width;
                // A pixel larger than the box on every side: the hit test takes neither edge,
                // so boxes that meet would leave a dead line between them.
                GrfHotSpot spot;
                spot.left = static_cast<int>(std::lround(a.x)) - 1;
                spot.top = static_cast<int>(std::lround(a.y)) - 1;
                spot.right = static_cast<int>(std::lround(b.x)) + 1;
                spot.bottom = static_cast<int>(std::lround(b.y)) + 1;
                spot.target = region.political;
                boxes.push_back(spot);
            }
        r.hotSpots = spots[worldIndex];
        const std::vector<GrfHotSpot> land = LandSpots(countries, mapsOf, spots[worldIndex], boxes);
        r.hotSpots.insert(r.hotSpots.end(), land.begin(), land.end());
        r.hotSpots.insert(r.hotSpots.end(), boxes.begin(), boxes.end());
        r.named.push_back({"LEGEND", 0});
        const art::Picture full = atlas::DrawPoliticalMap(countries, colours, atlas::WorldFrame(), marks[worldIndex], false);
        if (full.bgr.empty())
            throw std::runtime_error("atlas: cannot draw the flat world map");
        SetRecordPictures(r, full, &politicalLegend);
        atlasOut.maps.push_back({atlas::kWorldMap, WriteGrfRecord(r)});
    }

    // Per region its political map and its terrain twin.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const atlas::Region& region = regions[i];
        for (const bool terrain : {false, true}) {
            GrfRecordSource r;
            r.mediaNumber = terrain ? region.terrain : region.political;
            r.itemNumber = region.article;
            r.title = terrain ? "Terrain of " + region.name : region.name;
            r.caption = RecordText(terrain ? "The land and sea of " + region.name + " as seen from space, with the borders of its countries."
                                           : "The countries of " + region.name + ". Click a place to read about its country.");
            r.credit = terrain ? credit + "; picture of the earth: NASA Visible Earth" : credit;
            r.hotSpots = spots[i];
            r.named.push_back({"ZOOM_OUT", atlas::kWorldMap});
            r.named.push_back({"MAP_OLAY", 0});
            r.lists.push_back({{"Political", region.political}, {"Terrain", region.terrain}});
            r.named.push_back({"LEGEND", 0});
            const art::Picture full = terrain ? atlas::DrawTerrainMap(atlas::SharedEarthImage(), countries, region.frame, marks[i])
                                              : atlas::DrawPoliticalMap(countries, colours, region.frame, marks[i], true);
            if (full.bgr.empty())
                throw std::runtime_error("atlas: cannot draw the map of " + region.name);
            SetRecordPictures(r, full, terrain ? &terrainLegend : &politicalLegend);
            atlasOut.maps.push_back({r.mediaNumber, WriteGrfRecord(r)});
        }
    }

    // The country articles.
    for (std::size_t i = 0; i < countries.size(); ++i) {
        if (articleOf[i] == 0)
            continue;
        const atlas::Country& c = countries[i];
        // Its maps: its region's first, then the others in the atlas's order, the world map last.
        std::vector<std::size_t> maps = mapsOf[i];
        const int own = atlas::RegionOf(c);
        std::sort(maps.begin(), maps.end(), [own](std::size_t a, std::size_t b) {
            return std::make_pair(static_cast<int>(a) != own, a) < std::make_pair(static_cast<int>(b) != own, b);
        });
        std::string text = "number: " + std::to_string(articleOf[i]) + "\ntitle: " + c.name +
                           "\ncategory: 1\ndate: 99/06/01\n";
        std::vector<std::string> shownOn;
        for (const std::size_t map : maps) {
            if (map == worldIndex) {
                text += "media: " + std::to_string(atlas::kWorldMap) + " | C | The flat world map.\n";
                continue;
            }
            const atlas::Region& r = regions[map];
            text += "media: " + std::to_string(r.political) + " | C | Map of " + r.name + ".\n";
            text += "media: " + std::to_string(r.terrain) + " | C | Terrain of " + r.name + ".\n";
            text += "related: " + r.name + " | vl://" + SixDigits(r.article) + "\n";
            shownOn.push_back(Link(r.name, r.article));
        }
        // The continent of the map it is shown on first (its own region's where that shows it):
        // the outlines' continent column says Europe for Greenland, Asia for Heard Island.
        const std::string continent = maps.empty() || maps.front() == worldIndex ? ContinentName(c.continent)
                                                                                : regions[maps.front()].continent;
        text += "\n= Introduction\n**" + Plain(c.name) + "** lies in " + continent;
        if (!shownOn.empty())
            text += "; the atlas shows it on the " + std::string(shownOn.size() == 1 ? "map" : "maps") + " of " + Series(shownOn);
        text += ".\n[media 0]\n";

        // The countries it borders in the order of their names, as the place lists sort them
        // (the platform's word sort, case ignored: "\xC5land Islands" among the A's).
        std::vector<std::size_t> borderingCountries;
        for (int n : landNeighbours[i])
            if (articleOf[static_cast<std::size_t>(n)] != 0)
                borderingCountries.push_back(static_cast<std::size_t>(n));
        std::stable_sort(borderingCountries.begin(), borderingCountries.end(), [&](std::size_t a, std::size_t b) {
            return ::lstrcmpiA(countries[a].name.c_str(), countries[b].name.c_str()) < 0;
        });
        std::vector<std::string> bordering;
        for (const std::size_t n : borderingCountries)
            bordering.push_back(Link(countries[n].name, articleOf[n]));
        text += "\n= Neighbours\n";
        if (!bordering.empty())
            text += Plain(c.name) + " borders on " + Series(bordering) + ".\n";
        else
            text += Plain(c.name) + " has no land border with another country.\n";
        text += "\n= Area\n";
        if (c.rings.empty())
            text += Plain(c.name) + " is too small to keep an outline at the scale of the atlas's maps; they show it as a dot.\n";
        else
            text += "The outline of " + Plain(c.name) + " encloses about " + Thousands(atlas::AreaSquareKm(c)) +
                    " square kilometres (" + Thousands(atlas::AreaSquareKm(c) / 2.589988) +
                    " square miles), measured on the atlas's outlines.\n";
        text += "\n= Time zones\n";
        const auto cities = citiesOf.find(i);
        if (cities == citiesOf.end()) {
            text += "The time-zone database sets none of its clocks at a place in " + Plain(c.name) + ".\n";
        } else {
            std::vector<std::string> names;
            for (const std::string& city : cities->second)
                names.push_back(Plain(city));
            text += "The time-zone database sets " + std::string(names.size() == 1 ? "the clock" : "the clocks") +
                    " of " + Plain(c.name) + " at " + Series(names) + ".\n";
        }
        articleTexts.push_back({"atlas article of " + c.code, text});
    }

    // One article per region.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const atlas::Region& r = regions[i];
        std::vector<std::string> members;
        for (std::size_t k = 0; k < countries.size(); ++k)
            if (articleOf[k] != 0 && std::find(mapsOf[k].begin(), mapsOf[k].end(), i) != mapsOf[k].end())
                members.push_back(Link(countries[k].name, articleOf[k]));
        std::string text = "number: " + std::to_string(r.article) + "\ntitle: " + r.name +
                           "\ncategory: 1\ndate: 99/06/01\n";
        text += "media: " + std::to_string(r.political) + " | C | The countries of " + r.name + ".\n";
        text += "media: " + std::to_string(r.terrain) + " | C | Terrain of " + r.name + ".\n";
        text += "\n= Introduction\nThe atlas's map of **" + Plain(r.name) + "** shows " + std::to_string(members.size()) +
                " countries and territories; its terrain twin shows the same land as seen from space.\n[media 0]\n[media 1]\n";
        text += "\n= Countries\n" + Series(members) + ".\n";
        articleTexts.push_back({"atlas article of " + r.name, text});
    }
    return atlasOut;
}


// ---- the atlas kept on disc between processes ---------------------------------------------------
// Drawing the maps takes seconds; every test process that builds a sample disc would pay it. The
// result is kept in the temporary folder under a key made of the sources' bytes, the picture of
// the earth's size and date, and the running program's size and date (a rebuilt program draws
// again).

std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint64_t Fnv(const std::string& bytes, std::uint64_t h)
{
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Stamp(const std::filesystem::path& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    const auto time = std::filesystem::last_write_time(file, error);
    return std::to_string(error ? 0 : size) + "@" + std::to_string(time.time_since_epoch().count());
}

std::filesystem::path CachePath(const std::filesystem::path& sampleFolder)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const char* source : {atlas::kCountriesSource, kLandBordersSource, kBordersSource, "lists/places.txt",
                               kCapitalsSource, "lists/shows.txt"})
        h = Fnv(ReadBytes(sampleFolder / source) + "|", h);
    h = Fnv(Stamp(atlas::kEarthImagePath) + "|" + Stamp("/proc/self/exe"), h);
    char name[64];
    std::snprintf(name, sizeof name, "vl-sample-atlas-%016llx.cache", static_cast<unsigned long long>(h));
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return (error ? std::filesystem::path("/tmp") : folder) / name;
}

constexpr const char* kCacheMagic = "VL sample atlas 2\n";

void PutString(std::string& out, const std::string& text)
{
    const auto n = static_cast<std::uint32_t>(text.size());
    out.append(reinterpret_cast<const char*>(&n), 4);
    out += text;
}

void PutNumber(std::string& out, std::uint32_t n) { out.append(reinterpret_cast<const char*>(&n), 4); }

struct CacheReader {
    const std::string& bytes;
    std::size_t at = 0;
    bool ok = true;
    std::uint32_t Number()
    {
        std::uint32_t n = 0;
        if (at + 4 > bytes.size()) {
            ok = false;
            return 0;
        }
        std::memcpy(&n, bytes.data() + at, 4);
        at += 4;
        return n;
    }
    std::string String()
    {
        const std::uint32_t n = Number();
        if (!ok || n > bytes.size() - at) {
            ok = false;
            return {};
        }
        std::string text = bytes.substr(at, n);
        at += n;
        return text;
    }
};

std::string CacheBytes(const SampleAtlas& atlasIn, const std::vector<std::pair<std::string, std::string>>& texts)
{
    std::string out = kCacheMagic;
    PutNumber(out, static_cast<std::uint32_t>(atlasIn.maps.size()));
    for (const AtlasMapRecord& m : atlasIn.maps) {
        PutNumber(out, m.number);
        PutString(out, m.record);
    }
    PutNumber(out, static_cast<std::uint32_t>(texts.size()));
    for (const auto& [name, text] : texts) {
        PutString(out, name);
        PutString(out, text);
    }
    PutNumber(out, static_cast<std::uint32_t>(atlasIn.places.size()));
    for (const AtlasPlace& p : atlasIn.places) {
        for (const std::string* field : {&p.name, &p.code, &p.latitude, &p.longitude})
            PutString(out, *field);
        PutNumber(out, p.map);
        PutNumber(out, static_cast<std::uint32_t>(p.hotSpot));
        PutNumber(out, p.article);
        PutNumber(out, static_cast<std::uint32_t>(p.x));
        PutNumber(out, static_cast<std::uint32_t>(p.y));
    }
    return out;
}

// FALSE (and nothing kept) for anything but a whole, well-formed cache.
bool ReadCache(const std::string& bytes, SampleAtlas& atlasOut, std::vector<std::pair<std::string, std::string>>& texts)
{
    const std::string magic = kCacheMagic;
    if (bytes.compare(0, magic.size(), magic) != 0)
        return false;
    CacheReader in{bytes, magic.size()};
    SampleAtlas result;
    std::vector<std::pair<std::string, std::string>> sources;
    for (std::uint32_t n = in.Number(); in.ok && n > 0; --n) {
        AtlasMapRecord m;
        m.number = in.Number();
        m.record = in.String();
        result.maps.push_back(std::move(m));
    }
    for (std::uint32_t n = in.Number(); in.ok && n > 0; --n) {
        std::string name = in.String();
        std::string text = in.String();
        sources.push_back({std::move(name), std::move(text)});
    }
    for (std::uint32_t n = in.Number(); in.ok && n > 0; --n) {
        AtlasPlace p;
        p.name = in.String();
        p.code = in.String();
        p.latitude = in.String();
        p.longitude = in.String();
        p.map = in.Number();
        p.hotSpot = static_cast<int>(in.Number());
        p.article = in.Number();
        p.x = static_cast<int>(in.Number());
        p.y = static_cast<int>(in.Number());
        result.places.push_back(std::move(p));
    }
    if (!in.ok || in.at != bytes.size())
        return false;
    atlasOut = std::move(result);
    texts = std::move(sources);
    return true;
}

SampleAtlas BuildOrReadCache(const std::filesystem::path& sampleFolder)
{
    const std::filesystem::path cache = CachePath(sampleFolder);
    SampleAtlas result;
    std::vector<std::pair<std::string, std::string>> texts;
    if (!ReadCache(ReadBytes(cache), result, texts)) {
        result = Build(sampleFolder, texts);
        // Written beside and renamed, so that a process reading it meanwhile sees all or nothing.
        const std::filesystem::path partial = cache.string() + "." + std::to_string(std::hash<std::string>{}(sampleFolder.string()) ^ reinterpret_cast<std::uintptr_t>(&result));
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out << CacheBytes(result, texts);
        }
        std::error_code error;
        std::filesystem::rename(partial, cache, error);
        if (error)
            std::filesystem::remove(partial, error);
    }
    for (const auto& [name, text] : texts)
        result.articles.push_back(ParseArticleSource(text, name));
    return result;
}

}  // namespace

std::vector<char> PieceDrawn(const atlas::Country& country, int ring, const atlas::MapFrame& frame, int own,
                             const std::vector<int>& owner)
{
    atlas::Country alone = country;
    if (ring >= 0)
        alone.rings = {country.rings[static_cast<std::size_t>(ring)]};
    const std::vector<int> drawn = atlas::DrawnCountries({alone}, frame);
    std::vector<char> piece(drawn.size(), 0);
    for (std::size_t at = 0; at < drawn.size(); ++at)
        piece[at] = drawn[at] == 0 && owner[at] == own;
    return piece;
}

bool HasAtlasSources(const std::filesystem::path& sampleFolder)
{
    return std::filesystem::exists(sampleFolder / atlas::kCountriesSource);
}

const SampleAtlas& BuildSampleAtlas(const std::filesystem::path& sampleFolder)
{
    static std::mutex lock;
    static std::map<std::string, std::pair<std::filesystem::file_time_type, std::unique_ptr<SampleAtlas>>> built;
    const std::lock_guard<std::mutex> guard(lock);
    const std::string key = std::filesystem::absolute(sampleFolder).lexically_normal().string();
    std::filesystem::file_time_type stamp = std::filesystem::last_write_time(sampleFolder / atlas::kCountriesSource);
    for (const char* list : {kLandBordersSource, kBordersSource, "lists/places.txt", kCapitalsSource, "lists/shows.txt"}) {
        std::error_code error;
        const auto written = std::filesystem::last_write_time(sampleFolder / list, error);
        if (!error)
            stamp = std::max(stamp, written);
    }
    auto& slot = built[key];
    if (!slot.second || slot.first != stamp) {
        slot.second = std::make_unique<SampleAtlas>(BuildOrReadCache(sampleFolder));
        slot.first = stamp;
    }
    return *slot.second;
}

}  // namespace discbuilder
