#include "AtlasArt.h"

#include "Painter.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

namespace atlas {

namespace {

// ---- colours -----------------------------------------------------------------------------------

const COLORREF kSea = RGB(168, 204, 236);
const COLORREF kOutline = RGB(80, 80, 90);
const COLORREF kMark = RGB(200, 20, 20);
const COLORREF kLand[6] = {RGB(244, 222, 150), RGB(196, 226, 160), RGB(240, 190, 170),
                           RGB(214, 196, 236), RGB(250, 240, 190), RGB(180, 214, 214)};
const COLORREF kIce = RGB(246, 248, 252);
const COLORREF kTerrainLine = RGB(255, 255, 230);

std::vector<POINT> RingPoints(const MapFrame& frame, const std::vector<GeoPoint>& ring)
{
    const double shift = RingShift(frame, ring);
    std::vector<POINT> points;
    points.reserve(ring.size());
    for (const GeoPoint& p : ring) {
        const PixelPoint q = RingPixel(frame, p, shift);
        const POINT pt{static_cast<LONG>(std::lround(q.x)), static_cast<LONG>(std::lround(q.y))};
        if (points.empty() || points.back().x != pt.x || points.back().y != pt.y)
            points.push_back(pt);
    }
    return points;
}

// An edge that the outline file made where it cut a ring at the date line or closed it along
// a pole: the map's edge, not a coast or a border.
bool CutEdge(const GeoPoint& a, const GeoPoint& b)
{
    return (std::fabs(a.lon) == 180 && a.lon == b.lon) || (std::fabs(a.lat) == 90 && a.lat == b.lat);
}

// The ring's coasts and borders as lines: its edges but the cut ones, in runs of joined points.
std::vector<std::vector<POINT>> OutlineRuns(const MapFrame& frame, const std::vector<GeoPoint>& ring)
{
    const double shift = RingShift(frame, ring);
    auto pixel = [&](const GeoPoint& p) {
        const PixelPoint q = RingPixel(frame, p, shift);
        return POINT{static_cast<LONG>(std::lround(q.x)), static_cast<LONG>(std::lround(q.y))};
    };
    // Start after a cut edge when there is one, so that no run is split at the ring's start.
    std::size_t start = 0;
    for (std::size_t i = 0; i < ring.size(); ++i)
        if (CutEdge(ring[i], ring[(i + 1) % ring.size()])) {
            start = (i + 1) % ring.size();
            break;
        }
    std::vector<std::vector<POINT>> runs(1);
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const GeoPoint& a = ring[(start + k) % ring.size()];
        const GeoPoint& b = ring[(start + k + 1) % ring.size()];
        if (CutEdge(a, b)) {
            if (!runs.back().empty())
                runs.emplace_back();
            continue;
        }
        if (runs.back().empty())
            runs.back().push_back(pixel(a));
        const POINT q = pixel(b);
        if (runs.back().back().x != q.x || runs.back().back().y != q.y)
            runs.back().push_back(q);
    }
    return runs;
}

void DrawRuns(HDC dc, const MapFrame& frame, const std::vector<GeoPoint>& ring)
{
    for (std::vector<POINT>& run : OutlineRuns(frame, ring)) {
        if (run.size() == 1)
            run.push_back(run.front());
        if (!run.empty())
            Polyline(dc, run.data(), static_cast<int>(run.size()));
    }
}

// FALSE when the ring lies wholly off the map (its box does not meet the frame's).
bool RingOnMap(const MapFrame& frame, const std::vector<GeoPoint>& ring)
{
    double south = 90, north = -90, west = 360, east = -360;
    for (const GeoPoint& p : ring) {
        south = std::min(south, p.lat);
        north = std::max(north, p.lat);
        west = std::min(west, p.lon);
        east = std::max(east, p.lon);
    }
    const double shift = RingShift(frame, ring);
    return north >= frame.south && south <= frame.north && east + shift >= frame.west && west + shift <= frame.east;
}

void Dot(HDC dc, double x, double y, int r, COLORREF fill, COLORREF edge)
{
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, edge);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
    Ellipse(dc, cx - r, cy - r, cx + r + 1, cy + r + 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// The outlines as lines (and the dots of the countries without outline) in one colour.
void DrawOutlines(HDC dc, const std::vector<Country>& countries, const MapFrame& frame, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    for (const Country& c : countries)
        for (const auto& ring : c.rings)
            if (RingOnMap(frame, ring) && RingPoints(frame, ring).size() >= 2)
                DrawRuns(dc, frame, ring);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void DrawMarks(HDC dc, const MapFrame& frame, const std::vector<MapMark>& marks)
{
    for (const MapMark& m : marks) {
        const PixelPoint p = Project(frame, m.point.lat, m.point.lon);
        Dot(dc, p.x, p.y, kMarkRadius, kMark, RGB(90, 0, 0));
    }
}

void Text(HDC dc, int x, int y, const std::string& text, int height, COLORREF colour, bool bold)
{
    HFONT font = CreateFontA(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, old);
    DeleteObject(font);
}

void Box(HDC dc, int left, int top, int right, int bottom, COLORREF fill)
{
    HBRUSH brush = CreateSolidBrush(fill);
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
}

std::uint8_t* PixelOf(art::Picture& p, int x, int y)
{
    return &p.bgr[static_cast<std::size_t>(p.height - 1 - y) * p.Stride() + static_cast<std::size_t>(x) * 3];
}

// TRUE when a name's box lies whole on the map, `margin` pixels inside its edges.
bool WholeOnMap(const MapFrame& frame, const MapName& name, int margin = 0)
{
    return name.left >= margin && name.top >= margin && name.right <= frame.width - margin &&
           name.bottom <= frame.height - margin;
}

// The pixels kept free between two names side by side, and one above the other, so that two
// names never read as one.
constexpr int kNameGapX = 3, kNameGapY = 1;

// Whether a name's box shares a pixel with one of the names drawn before it, or comes nearer it
// than the gap between names.
bool Overlaps(const MapName& name, const std::vector<MapName>& drawn)
{
    return std::any_of(drawn.begin(), drawn.end(), [&](const MapName& other) {
        return other.left < name.right + kNameGapX && name.left < other.right + kNameGapX && other.top < name.bottom + kNameGapY &&
               name.top < other.bottom + kNameGapY;
    });
}

// The faces the names are drawn in (pixels of character height): the map's own; the smaller one
// a name takes where the map has no room for it in the first; and the smallest, whose letters
// crowd, only for the name of a country of some size (kNameWorthyPixels) that neither holds.
constexpr int kNameFace = 10, kSmallNameFace = 9, kSmallestNameFace = 8;

HFONT NameFont(int face)
{
    return CreateFontA(-face, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, FF_SWISS, "Arial");
}

// A name's text as a map draws it: one line, or two split at a space, each centred in its box,
// in one of the faces; `ink` the pixels its letters cover, as offsets from the box's top left.
struct NameText {
    std::vector<std::string> lines;
    std::vector<SIZE> sizes;
    int width = 0, height = 0;
    int face = kNameFace;
    std::vector<std::pair<int, int>> ink;
};

// The text drawn in its box, in the colour and face selected in the DC.
void DrawLines(HDC dc, const NameText& text, const MapName& box)
{
    int top = box.top;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        TextOutA(dc, box.left + (text.width - text.sizes[i].cx) / 2, top, text.lines[i].c_str(),
                 static_cast<int>(text.lines[i].size()));
        top += text.sizes[i].cy;
    }
}

// The pixels the text's letters cover: the text painted alone in its face, every pixel it
// touches; painted once for each text and face.
std::vector<std::pair<int, int>> InkOf(const NameText& text)
{
    static std::mutex lock;
    static std::map<std::pair<int, std::vector<std::string>>, std::vector<std::pair<int, int>>> painted;
    const std::pair<int, std::vector<std::string>> key{text.face, text.lines};
    {
        const std::lock_guard<std::mutex> guard(lock);
        const auto found = painted.find(key);
        if (found != painted.end())
            return found->second;
    }
    std::vector<std::pair<int, int>> ink;
    if (text.width <= 0 || text.height <= 0)
        return ink;
    const art::Picture alone = art::PaintWith(text.width, text.height, [&](HDC dc) {
        RECT all{0, 0, text.width, text.height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        HFONT font = NameFont(text.face);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        DrawLines(dc, text, MapName{-1, 0, 0, text.width, text.height});
        SelectObject(dc, old);
        DeleteObject(font);
    });
    if (alone.bgr.empty())
        throw std::runtime_error("atlas: cannot paint a country's name");
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x) {
            const std::uint8_t* p = &alone.bgr[static_cast<std::size_t>(text.height - 1 - y) * alone.Stride() + static_cast<std::size_t>(x) * 3];
            if (p[0] != 0 || p[1] != 0 || p[2] != 0)
                ink.push_back({x, y});
        }
    const std::lock_guard<std::mutex> guard(lock);
    return painted.emplace(key, std::move(ink)).first->second;
}

// The lines measured in the face selected in the DC (which is `face`); their ink is left to InkOf.
NameText MeasureName(HDC dc, std::vector<std::string> lines, int face)
{
    NameText text;
    text.face = face;
    for (const std::string& line : lines) {
        SIZE size{};
        GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
        text.sizes.push_back(size);
        text.width = std::max(text.width, static_cast<int>(size.cx));
        text.height += size.cy;
    }
    text.lines = std::move(lines);
    return text;
}

// The name in `count` lines (two or more), split at the spaces that leave the widest line
// narrowest; none for a name of fewer words.
std::optional<NameText> InLines(HDC dc, const std::string& name, std::size_t count, int face)
{
    std::vector<std::size_t> spaces;
    for (std::size_t space = name.find(' '); space != std::string::npos; space = name.find(' ', space + 1))
        spaces.push_back(space);
    std::optional<NameText> best;
    // Every choice of count - 1 of the spaces, in order.
    std::vector<std::size_t> pick;
    std::function<void(std::size_t)> choose = [&](std::size_t from) {
        if (pick.size() == count - 1) {
            std::vector<std::string> lines;
            std::size_t start = 0;
            for (std::size_t k : pick) {
                lines.push_back(name.substr(start, spaces[k] - start));
                start = spaces[k] + 1;
            }
            lines.push_back(name.substr(start));
            if (std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.empty(); }))
                return;
            NameText text = MeasureName(dc, std::move(lines), face);
            if (!best || text.width < best->width)
                best = std::move(text);
            return;
        }
        for (std::size_t k = from; k < spaces.size(); ++k) {
            pick.push_back(k);
            choose(k + 1);
            pick.pop_back();
        }
    };
    if (count >= 2)
        choose(0);
    return best;
}

void DrawName(HDC dc, const NameText& text, const MapName& box)
{
    HFONT font = NameFont(text.face);
    HGDIOBJ old = SelectObject(dc, font);
    DrawLines(dc, text, box);
    SelectObject(dc, old);
    DeleteObject(font);
}

// The pixels of a map for which `counts(x, y)` holds, as running totals from the top left:
// (width + 1) x (height + 1), so that a box's count is four look-ups.
template <typename Counts>
std::vector<int> RunningTotals(int width, int height, Counts counts)
{
    const std::size_t stride = static_cast<std::size_t>(width) + 1;
    std::vector<int> totals(stride * (static_cast<std::size_t>(height) + 1), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t below = (static_cast<std::size_t>(y) + 1) * stride, above = static_cast<std::size_t>(y) * stride;
            const std::size_t right = static_cast<std::size_t>(x) + 1, left = static_cast<std::size_t>(x);
            totals[below + right] = totals[above + right] + totals[below + left] - totals[above + left] + (counts(x, y) ? 1 : 0);
        }
    return totals;
}

// For every pixel of a width x height raster, the squared distance from its middle to the
// middle of the nearest pixel for which `site(x, y)` holds, and that pixel (counted row by row
// from the top left; -1, and an infinite distance, where none holds): per column the nearest row
// with a site, then per row the lowest of the parabolas those rows make (the distance transform
// of Felzenszwalb and Huttenlocher).
struct NearestSites {
    std::vector<double> squared;
    std::vector<int> site;
};
template <typename Site>
NearestSites NearestOf(int width, int height, Site site)
{
    const std::size_t stride = static_cast<std::size_t>(width);
    auto cell = [&](int x, int y) { return static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x); };
    std::vector<int> row(stride * static_cast<std::size_t>(height), -1);  // the nearest row of the column with a site
    for (int x = 0; x < width; ++x) {
        int last = -1;
        for (int y = 0; y < height; ++y) {
            if (site(x, y))
                last = y;
            row[cell(x, y)] = last;
        }
        int next = -1;
        for (int y = height - 1; y >= 0; --y) {
            if (site(x, y))
                next = y;
            int& here = row[cell(x, y)];
            if (next >= 0 && (here < 0 || next - y < y - here))
                here = next;
        }
    }
    NearestSites out{std::vector<double>(row.size(), std::numeric_limits<double>::infinity()), std::vector<int>(row.size(), -1)};
    std::vector<int> columns(stride);
    std::vector<double> from(stride);  // where the parabola of each column of the envelope starts
    for (int y = 0; y < height; ++y) {
        auto lift = [&](int x) {
            const double dy = row[cell(x, y)] - y;
            return dy * dy + static_cast<double>(x) * x;
        };
        int count = 0;
        for (int x = 0; x < width; ++x) {
            if (row[cell(x, y)] < 0)
                continue;
            double meet = 0;
            while (count > 0) {
                meet = (lift(x) - lift(columns[static_cast<std::size_t>(count - 1)])) / (2.0 * (x - columns[static_cast<std::size_t>(count - 1)]));
                if (count == 1 || meet > from[static_cast<std::size_t>(count - 1)])
                    break;
                --count;
            }
            columns[static_cast<std::size_t>(count)] = x;
            from[static_cast<std::size_t>(count)] = count == 0 ? -std::numeric_limits<double>::infinity() : meet;
            ++count;
        }
        for (int x = 0, k = 0; x < width && count > 0; ++x) {
            while (k + 1 < count && from[static_cast<std::size_t>(k + 1)] <= x)
                ++k;
            const int column = columns[static_cast<std::size_t>(k)], nearestRow = row[cell(column, y)];
            out.squared[cell(x, y)] = static_cast<double>(x - column) * (x - column) + static_cast<double>(nearestRow - y) * (nearestRow - y);
            out.site[cell(x, y)] = static_cast<int>(cell(column, nearestRow));
        }
    }
    return out;
}

// Water at most this many times as far from a country's land as from any other country's lies
// beside that land: a name over it reads as that country's; farther out, by another country's
// coast, as the other's.
constexpr double kWaterBeside = 2.0;

// The water of a map (its pixels of no country: the sea, lakes, the gaps the outlines leave
// between neighbours) as a name sees it: in bodies of pixels joined side by side, each pixel with
// the country whose drawn land lies nearest it and how far.
struct WaterOfTheMap {
    std::vector<int> body;     // per pixel: its body of water, -1 on land
    std::vector<int> nearest;  // per pixel: the country of the land nearest it (-1 where the map has none)
    std::vector<double> nearestSquared;  // per pixel: the squared distance to that land
    std::vector<std::vector<int>> shores;  // per country: the bodies its drawn land meets (side by side or corner to corner), sorted

    WaterOfTheMap(const std::vector<int>& owner, int width, int height, std::size_t countries)
        : body(owner.size(), -1), nearest(owner.size(), -1), shores(countries)
    {
        auto cell = [&](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x); };
        NearestSites land = NearestOf(width, height, [&](int x, int y) { return owner[cell(x, y)] >= 0; });
        for (std::size_t i = 0; i < owner.size(); ++i)
            if (land.site[i] >= 0)
                nearest[i] = owner[static_cast<std::size_t>(land.site[i])];
        nearestSquared = std::move(land.squared);
        int bodies = 0;
        std::vector<std::size_t> stack;
        for (std::size_t start = 0; start < owner.size(); ++start) {
            if (owner[start] >= 0 || body[start] >= 0)
                continue;
            body[start] = bodies;
            stack.assign(1, start);
            while (!stack.empty()) {
                const std::size_t at = stack.back();
                stack.pop_back();
                const int x = static_cast<int>(at % static_cast<std::size_t>(width)), y = static_cast<int>(at / static_cast<std::size_t>(width));
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    if (x + dx < 0 || y + dy < 0 || x + dx >= width || y + dy >= height)
                        continue;
                    const std::size_t next = cell(x + dx, y + dy);
                    if (owner[next] < 0 && body[next] < 0) {
                        body[next] = bodies;
                        stack.push_back(next);
                    }
                }
            }
            ++bodies;
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int c = owner[cell(x, y)];
                if (c < 0)
                    continue;
                std::vector<int>& met = shores[static_cast<std::size_t>(c)];
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx >= 0 && y + dy >= 0 && x + dx < width && y + dy < height) {
                            const int b = body[cell(x + dx, y + dy)];
                            if (b >= 0 && (met.empty() || met.back() != b))
                                met.push_back(b);
                        }
            }
        for (std::vector<int>& met : shores) {
            std::sort(met.begin(), met.end());
            met.erase(std::unique(met.begin(), met.end()), met.end());
        }
    }

    // TRUE where the pixel (counted row by row from the top left) is water of a body that the
    // country's drawn land meets.
    bool Meets(int country, std::size_t at) const
    {
        const std::vector<int>& met = shores[static_cast<std::size_t>(country)];
        return body[at] >= 0 && std::binary_search(met.begin(), met.end(), body[at]);
    }
};

// What a name on a map keeps to: its country's drawn land (`owner`), the places marked on the map
// (`marked`: the pixels of their dots, counted from the top left, so that a box's count is four
// look-ups) and the names drawn before it.
struct NameGround {
    const MapFrame& frame;
    const std::vector<int>& owner;
    std::vector<int> marked;  // (width + 1) x (height + 1) running totals
    std::vector<char> markKind;  // per pixel: 0 none, 1 a place's mark, 2 a country's dot
    const std::vector<MapName>& drawn;
    std::vector<char> islandDot;  // per pixel: 1 where an island too small for its outline is a dot
    std::vector<MapName> extents;  // per country: the box its drawn land lies in (empty for none)
    WaterOfTheMap water;
    // Per country, once asked: the squared distance of each pixel round its land (`around`) from
    // its land.
    struct Distances {
        int reach = 0;
        MapName around;
        std::vector<double> squared;
    };
    mutable std::vector<Distances> fromLand;

    // TRUE where a pixel is water beside the country's land: of a body of water that its drawn
    // land meets, and at most kWaterBeside times as far from its land as from any other
    // country's. A name over it reads as the country's; over a sea its land does not meet, or
    // by another country's coast, it reads as a neighbour's. `own`, when given, is the
    // country's FromLand, reaching the pixel.
    bool WaterBeside(int country, int x, int y, const Distances* own = nullptr) const
    {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x);
        if (!water.Meets(country, at))
            return false;
        if (water.nearest[at] == country)
            return true;
        if (own == nullptr) {
            const MapName& land = extents[static_cast<std::size_t>(country)];
            own = &FromLand(country, std::max({land.left - x, x + 1 - land.right, land.top - y, y + 1 - land.bottom}));
        }
        if (x < own->around.left || y < own->around.top || x >= own->around.right || y >= own->around.bottom)
            return false;
        const std::size_t here = static_cast<std::size_t>(y - own->around.top) * static_cast<std::size_t>(own->around.right - own->around.left) +
                                 static_cast<std::size_t>(x - own->around.left);
        return own->squared[here] <= kWaterBeside * kWaterBeside * water.nearestSquared[at];
    }
    // The distances from a country's land over its land's box and `reach` pixels or more round
    // it, where the map does: 40 pixels or more, and twice as many as the last time it grew.
    const Distances& FromLand(int country, int reach) const
    {
        if (fromLand.empty())
            fromLand.resize(extents.size());
        Distances& own = fromLand[static_cast<std::size_t>(country)];
        if (!own.squared.empty() && reach <= own.reach)
            return own;
        own.reach = std::max({40, 2 * own.reach, reach});
        const MapName& land = extents[static_cast<std::size_t>(country)];
        own.around = {country, std::max(0, land.left - own.reach), std::max(0, land.top - own.reach), std::min(frame.width, land.right + own.reach),
                      std::min(frame.height, land.bottom + own.reach)};
        own.squared = NearestOf(own.around.right - own.around.left, own.around.bottom - own.around.top, [&](int ax, int ay) {
                          return Owner(own.around.left + ax, own.around.top + ay) == country;
                      }).squared;
        return own;
    }

    int Owner(int x, int y) const
    {
        return owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)];
    }
    // The marked pixels in a box or within kMarkClearance pixels of it.
    int MarkedNear(const MapName& box) const
    {
        return Count(marked, box.left - kMarkClearance, box.top - kMarkClearance, box.right + kMarkClearance,
                     box.bottom + kMarkClearance);
    }
    // The pixels counted in running totals (RunningTotals) that lie in a box, clipped to the map.
    int Count(const std::vector<int>& totals, int left, int top, int right, int bottom) const
    {
        const std::size_t stride = static_cast<std::size_t>(frame.width) + 1;
        auto total = [&](int x, int y) {
            x = std::clamp(x, 0, frame.width);
            y = std::clamp(y, 0, frame.height);
            return totals[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
        };
        return total(right, bottom) - total(left, bottom) - total(right, top) + total(left, top);
    }
    // TRUE when a box or the kMarkClearance pixels round it hold a mark of another country's
    // place, or a country's dot: what a name never covers, even where its own country's marks
    // leave it no room.
    bool ForeignMarkNear(int country, const MapName& box) const
    {
        for (int y = std::max(0, box.top - kMarkClearance); y < std::min(frame.height, box.bottom + kMarkClearance); ++y)
            for (int x = std::max(0, box.left - kMarkClearance); x < std::min(frame.width, box.right + kMarkClearance); ++x) {
                const char kind = markKind[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)];
                if (kind == 2 || (kind == 1 && Owner(x, y) != country))
                    return true;
            }
        return false;
    }

    // TRUE when a box or the pixel round it holds a pixel of another country's island drawn as a
    // dot: a name standing off its own land leaves the small islands round it in sight.
    bool ForeignIslandNear(int country, const MapName& box) const
    {
        for (int y = std::max(0, box.top - 1); y < std::min(frame.height, box.bottom + 1); ++y)
            for (int x = std::max(0, box.left - 1); x < std::min(frame.width, box.right + 1); ++x)
                if (islandDot[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)] != 0 &&
                    Owner(x, y) != country)
                    return true;
        return false;
    }

    // The pixels of the text's letters in the box that lie off the country's own land and off
    // the water beside it (WaterBeside): on other countries' land, and on water its land does
    // not meet or that lies nearer another country's land.
    int ForeignInk(int country, const NameText& text, const MapName& box) const
    {
        int foreign = 0;
        for (const auto& [dx, dy] : text.ink) {
            const int x = box.left + dx, y = box.top + dy;
            if (x >= 0 && y >= 0 && x < frame.width && y < frame.height) {
                const int under = Owner(x, y);
                foreign += under != country && (under >= 0 || !WaterBeside(country, x, y));
            }
        }
        return foreign;
    }
    // The pixels of the text's letters in the box that lie on the country's own land.
    std::size_t OwnInk(int country, const NameText& text, const MapName& box) const
    {
        std::size_t own = 0;
        for (const auto& [dx, dy] : text.ink) {
            const int x = box.left + dx, y = box.top + dy;
            own += x >= 0 && y >= 0 && x < frame.width && y < frame.height && Owner(x, y) == country;
        }
        return own;
    }
    // TRUE when at most a third of the letters of the text in the box lie off the country's land
    // and the water beside it (ForeignInk): a name that covers more of a neighbour, or of the
    // water by a neighbour's coast, than that reads as the neighbour's.
    static bool ReadsAsItsOwn(int foreignInk, const NameText& text) { return 3 * static_cast<std::size_t>(foreignInk) <= text.ink.size(); }
    bool ReadsAsItsOwn(int country, const NameText& text, const MapName& box) const
    {
        return ReadsAsItsOwn(ForeignInk(country, text, box), text);
    }

    // The pixel of a country's drawn land farthest inside it (from the other countries' land,
    // the sea and the map's edges), nearest the middle of its land where several are; none where
    // the map shows none of it.
    std::optional<std::pair<int, int>> InteriorSpot(int country) const
    {
        // Chamfer distances (3 a step, 4 a diagonal), two sweeps.
        const int w = frame.width, h = frame.height;
        std::vector<int> far(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        auto at = [&](int x, int y) -> int& { return far[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; };
        auto get = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : at(x, y); };
        long sumX = 0, sumY = 0, count = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (Owner(x, y) != country)
                    continue;
                at(x, y) = std::min({get(x - 1, y) + 3, get(x, y - 1) + 3, get(x - 1, y - 1) + 4, get(x + 1, y - 1) + 4});
                sumX += x;
                sumY += y;
                ++count;
            }
        if (count == 0)
            return std::nullopt;
        std::optional<std::pair<int, int>> best;
        int bestFar = 0;
        long bestOff = 0;
        const double midX = static_cast<double>(sumX) / static_cast<double>(count), midY = static_cast<double>(sumY) / static_cast<double>(count);
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x) {
                if (Owner(x, y) != country)
                    continue;
                at(x, y) = std::min({at(x, y), get(x + 1, y) + 3, get(x, y + 1) + 3, get(x + 1, y + 1) + 4, get(x - 1, y + 1) + 4});
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (Owner(x, y) != country)
                    continue;
                const long off = std::lround((x - midX) * (x - midX) + (y - midY) * (y - midY));
                if (!best || at(x, y) > bestFar || (at(x, y) == bestFar && off < bestOff)) {
                    best = std::pair{x, y};
                    bestFar = at(x, y);
                    bestOff = off;
                }
            }
        return best;
    }

    // TRUE when the box holds the name of the country: whole on the map `margin` pixels inside its
    // edges, clear of the names drawn before and of the marks (with `overOwnMarks`, of the marks
    // other than its own country's places), each line standing on its country's own land (the
    // row through its middle, all of it with `wholly`, else two thirds), and at most a third of
    // its letters on other countries' land.
    bool Holds(int country, const NameText& text, const MapName& box, int margin, bool wholly, bool overOwnMarks) const
    {
        if (!WholeOnMap(frame, box, margin) || Overlaps(box, drawn))
            return false;
        if (overOwnMarks ? ForeignMarkNear(country, box) : MarkedNear(box) != 0)
            return false;
        int top = box.top;
        for (const SIZE& line : text.sizes) {
            const int left = box.left + (text.width - static_cast<int>(line.cx)) / 2, middle = top + static_cast<int>(line.cy) / 2;
            int own = 0;
            for (int x = left; x < left + line.cx; ++x)
                own += Owner(x, middle) == country;
            if (wholly ? own < line.cx : 3 * own < 2 * line.cx)
                return false;
            top += line.cy;
        }
        return ReadsAsItsOwn(country, text, box);
    }

    // Where the name of a country stands: the box it takes under its label point (`label`) where
    // that holds it, else the box that holds it a pixel inside the map's edges whose middle lies
    // on the country's own land nearest the label box's middle; none where its country shows too
    // little of itself to hold it.
    std::optional<MapName> Place(int country, const NameText& text, const MapName& label, bool wholly, bool overOwnMarks) const
    {
        if (Holds(country, text, label, 0, wholly, overOwnMarks))
            return label;
        const int aimX = (label.left + label.right) / 2, aimY = (label.top + label.bottom) / 2;
        std::optional<MapName> best;
        long bestDistance = 0;
        const MapName& extent = extents[static_cast<std::size_t>(country)];
        for (int y = extent.top; y < extent.bottom; ++y)
            for (int x = extent.left; x < extent.right; ++x) {
                if (Owner(x, y) != country)
                    continue;
                const long distance = static_cast<long>(x - aimX) * (x - aimX) + static_cast<long>(y - aimY) * (y - aimY);
                if (best && distance >= bestDistance)
                    continue;
                MapName name{country, x - text.width / 2, y - text.height / 2, 0, 0};
                name.right = name.left + text.width;
                name.bottom = name.top + text.height;
                if (Holds(country, text, name, 1, wholly, overOwnMarks)) {
                    best = name;
                    bestDistance = distance;
                }
            }
        return best;
    }

    // A country's drawn pixels in the box they lie in (`extent`, empty for none), counted from
    // its top left (running totals, one more each way than the box); and round it, `reach`
    // pixels each way within the map (`around`), the pixels that are neither its land nor the
    // water beside it (`off`, row by row, and as running totals `elsewhere`).
    struct OwnLand {
        MapName extent, around;
        std::vector<int> totals, elsewhere;
        std::vector<char> off;
        // TRUE when the box lies whole in `around`.
        bool Covers(const MapName& box) const
        {
            return box.left >= around.left && box.top >= around.top && box.right <= around.right && box.bottom <= around.bottom;
        }
        // The pixels counted in a box of running totals over `within` that lie in a box.
        static int CountIn(const std::vector<int>& counted, const MapName& within, int left, int top, int right, int bottom)
        {
            if (counted.empty())
                return 0;
            const int width = within.right - within.left, height = within.bottom - within.top;
            const std::size_t stride = static_cast<std::size_t>(width) + 1;
            auto total = [&](int x, int y) {
                x = std::clamp(x - within.left, 0, width);
                y = std::clamp(y - within.top, 0, height);
                return counted[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
            };
            return total(right, bottom) - total(left, bottom) - total(right, top) + total(left, top);
        }
        // The country's pixels in a box.
        int Count(int left, int top, int right, int bottom) const { return CountIn(totals, extent, left, top, right, bottom); }
        // The pixels in a box that are neither the country's land nor the water beside it (all
        // of the box where it leaves `around`).
        int Elsewhere(const MapName& box) const
        {
            if (!Covers(box))
                return (box.right - box.left) * (box.bottom - box.top);
            return CountIn(elsewhere, around, box.left, box.top, box.right, box.bottom);
        }
        // The pixels of the text's letters in a box it covers that are neither the country's
        // land nor the water beside it (ForeignInk).
        int ForeignInk(const NameText& text, const MapName& box) const
        {
            const std::size_t stride = static_cast<std::size_t>(around.right - around.left);
            int foreign = 0;
            for (const auto& [dx, dy] : text.ink)
                foreign += off[static_cast<std::size_t>(box.top + dy - around.top) * stride + static_cast<std::size_t>(box.left + dx - around.left)];
            return foreign;
        }
    };
    OwnLand LandOf(int country, int reach) const
    {
        OwnLand own;
        own.extent = extents[static_cast<std::size_t>(country)];
        if (own.extent.right <= own.extent.left)
            return own;
        own.totals = RunningTotals(own.extent.right - own.extent.left, own.extent.bottom - own.extent.top,
                                   [&](int x, int y) { return Owner(own.extent.left + x, own.extent.top + y) == country; });
        own.around = {country, std::max(0, own.extent.left - reach), std::max(0, own.extent.top - reach),
                      std::min(frame.width, own.extent.right + reach), std::min(frame.height, own.extent.bottom + reach)};
        const int width = own.around.right - own.around.left, height = own.around.bottom - own.around.top;
        own.off.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        const Distances& distances = FromLand(country, reach);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int under = Owner(own.around.left + x, own.around.top + y);
                own.off[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                    under != country && (under >= 0 || !WaterBeside(country, own.around.left + x, own.around.top + y, &distances));
            }
        own.elsewhere = RunningTotals(width, height, [&](int x, int y) {
            return own.off[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0;
        });
        return own;
    }

    // Where the name of a country whose land cannot hold it stands beside or across it, over the
    // water beside it or a neighbour's land: the box a pixel inside the map's edges, clear of the
    // names drawn before and of the marks (with `overOwnMarks`, of the marks other than its own
    // country's places), that comes within kBeside pixels of the country's drawn land with at
    // most a third of its letters off its land and the water beside it (ForeignInk), its middle
    // nearest the label box's middle, each of those letters' pixels counting as kForeignCost
    // pixels farther (so that a name stands over its own water rather than a neighbour's coast,
    // where both are near); with `anchored`, a third of its letters or more on the country's own
    // land (for a country whose label point lies off the map: its name marks the part of its
    // land the map shows). None where no such box is free. The cost of the box is left in
    // `cost`. `ownLand` is the country's (LandOf, reaching as far round its land as the text).
    static constexpr int kBeside = 3;
    static constexpr double kForeignCost = 2.0;
    std::optional<MapName> Beside(int country, const OwnLand& ownLand, const NameText& text, const MapName& label, bool overOwnMarks,
                                  bool anchored, double& cost) const
    {
        if (ownLand.totals.empty())
            return std::nullopt;
        const int west = ownLand.extent.left, east = ownLand.extent.right - 1, north = ownLand.extent.top, south = ownLand.extent.bottom - 1;
        const double aimX = (label.left + label.right) / 2.0, aimY = (label.top + label.bottom) / 2.0;
        std::optional<MapName> best;
        for (int top = north - text.height - kBeside; top <= south + kBeside; ++top)
            for (int left = west - text.width - kBeside; left <= east + kBeside; ++left) {
                MapName name{country, left, top, left + text.width, top + text.height};
                const double distance = std::hypot((name.left + name.right) / 2.0 - aimX, (name.top + name.bottom) / 2.0 - aimY);
                if (best && distance >= cost)
                    continue;
                if (!WholeOnMap(frame, name, 1) || Overlaps(name, drawn) ||
                    ownLand.Count(name.left - kBeside, name.top - kBeside, name.right + kBeside, name.bottom + kBeside) == 0 ||
                    (!overOwnMarks && MarkedNear(name) != 0))
                    continue;
                const int foreign = ownLand.Elsewhere(name) == 0 ? 0
                                    : ownLand.Covers(name) ? ownLand.ForeignInk(text, name)
                                                           : ForeignInk(country, text, name);
                const double here = distance + kForeignCost * foreign;
                if ((best && here >= cost) || !ReadsAsItsOwn(foreign, text) || (overOwnMarks && ForeignMarkNear(country, name)))
                    continue;
                if (ForeignIslandNear(country, name) || (anchored && 3 * OwnInk(country, text, name) < text.ink.size()))
                    continue;
                best = name;
                cost = here;
            }
        return best;
    }
};

}  // namespace

std::vector<int> PoliticalColours(const std::vector<std::vector<int>>& neighbours, const std::vector<int>& preferred)
{
    constexpr int kColours = 6;
    const std::size_t n = neighbours.size();
    auto wish = [&](std::size_t c) {
        return c < preferred.size() && preferred[c] >= 0 && preferred[c] < kColours ? preferred[c] : -1;
    };
    std::vector<int> colours(n, -1);
    auto taken = [&](std::size_t c) {
        unsigned used = 0;
        for (int m : neighbours[c])
            if (colours[static_cast<std::size_t>(m)] >= 0)
                used |= 1u << colours[static_cast<std::size_t>(m)];
        return used;
    };
    // The country whose neighbours already take the most colours first (then the one with the
    // most neighbours), its wish first, then the lowest free colour; where one is left none,
    // back to the last choice. A step budget keeps a graph that six colours cannot part finite.
    long budget = 200000;
    std::function<bool()> colourRest = [&]() -> bool {
        std::size_t pick = n;
        int pickTaken = -1;
        unsigned pickUsed = 0;
        for (std::size_t c = 0; c < n; ++c) {
            if (colours[c] >= 0)
                continue;
            const unsigned used = taken(c);
            const int count = std::popcount(used);
            if (count > pickTaken || (count == pickTaken && neighbours[c].size() > neighbours[pick].size())) {
                pick = c;
                pickTaken = count;
                pickUsed = used;
            }
        }
        if (pick == n)
            return true;
        if (--budget < 0)
            return false;
        std::vector<int> choices;
        if (wish(pick) >= 0)
            choices.push_back(wish(pick));
        for (int k = 0; k < kColours; ++k)
            if (k != wish(pick))
                choices.push_back(k);
        for (int k : choices) {
            if (pickUsed & (1u << k))
                continue;
            colours[pick] = k;
            if (colourRest())
                return true;
        }
        colours[pick] = -1;
        return false;
    };
    if (colourRest())
        return colours;
    // Six colours cannot part them: greedy, the countries with most neighbours first, each
    // taking a free colour where one is left.
    std::fill(colours.begin(), colours.end(), -1);
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return neighbours[a].size() > neighbours[b].size(); });
    for (std::size_t c : order) {
        const unsigned used = taken(c);
        int pick = wish(c) >= 0 && !(used & (1u << wish(c))) ? wish(c) : 0;
        while (pick < kColours - 1 && (used & (1u << pick)))
            ++pick;
        colours[c] = pick;
    }
    return colours;
}

std::vector<std::vector<int>> TouchingOnMap(const std::vector<int>& owner, const MapFrame& frame, std::size_t countries, int reach)
{
    std::vector<std::set<int>> touching(countries);
    auto at = [&](int x, int y) {
        return owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)];
    };
    // Each pixel against those after it within `reach` (the rest of its row, the rows below).
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const int here = at(x, y);
            if (here < 0)
                continue;
            for (int dy = 0; dy <= reach && y + dy < frame.height; ++dy)
                for (int dx = dy == 0 ? 1 : -reach; dx <= reach; ++dx) {
                    if (x + dx < 0 || x + dx >= frame.width)
                        continue;
                    const int there = at(x + dx, y + dy);
                    if (there >= 0 && there != here) {
                        touching[static_cast<std::size_t>(here)].insert(there);
                        touching[static_cast<std::size_t>(there)].insert(here);
                    }
                }
        }
    std::vector<std::vector<int>> out;
    out.reserve(countries);
    for (const auto& set : touching)
        out.emplace_back(set.begin(), set.end());
    return out;
}

const std::vector<std::pair<int, int>>& DotPixels(int radius)
{
    static std::mutex lock;
    static std::map<int, std::vector<std::pair<int, int>>> painted;
    const std::lock_guard<std::mutex> guard(lock);
    auto found = painted.find(radius);
    if (found != painted.end())
        return found->second;
    // On black, a dot of one colour in the middle of a canvas twice its size.
    const int middle = radius + 2, size = 2 * middle + 1;
    const art::Picture canvas = art::PaintWith(size, size, [&](HDC dc) {
        RECT all{0, 0, size, size};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        Dot(dc, middle, middle, radius, RGB(255, 255, 255), RGB(255, 255, 255));
    });
    if (canvas.bgr.empty())
        throw std::runtime_error("atlas: cannot paint a dot");
    std::vector<std::pair<int, int>> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (canvas.bgr[static_cast<std::size_t>(size - 1 - y) * canvas.Stride() + static_cast<std::size_t>(x) * 3] != 0)
                pixels.push_back({x - middle, y - middle});
    return painted.emplace(radius, std::move(pixels)).first->second;
}

std::vector<int> DrawnCountries(const std::vector<Country>& countries, const MapFrame& frame)
{
    // Each country painted in a colour of its own (its index + 1), once its filled outlines and
    // once its dots alone, with the strokes of the political map.
    auto colourOf = [](std::size_t i) { return RGB((i + 1) & 0xFF, ((i + 1) >> 8) & 0xFF, 0); };
    const art::Picture filled = art::PaintWith(frame.width, frame.height, [&](HDC dc) {
        for (std::size_t i = 0; i < countries.size(); ++i) {
            HBRUSH brush = CreateSolidBrush(colourOf(i));
            HPEN edge = CreatePen(PS_SOLID, 1, colourOf(i));
            HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, edge);
            for (const auto& ring : countries[i].rings)
                if (RingOnMap(frame, ring) && !DrawnAsDot(frame, ring)) {
                    const std::vector<POINT> points = RingPoints(frame, ring);
                    Polygon(dc, points.data(), static_cast<int>(points.size()));
                    DrawRuns(dc, frame, ring);
                }
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
            DeleteObject(brush);
            DeleteObject(edge);
        }
    });
    const art::Picture dots = art::PaintWith(frame.width, frame.height, [&](HDC dc) {
        for (std::size_t i = 0; i < countries.size(); ++i)
            for (const auto& ring : countries[i].rings)
                if (RingOnMap(frame, ring) && DrawnAsDot(frame, ring)) {
                    const PixelPoint p = RingDot(frame, ring);
                    Dot(dc, p.x, p.y, kIslandDotRadius, colourOf(i), colourOf(i));
                }
        for (std::size_t i = 0; i < countries.size(); ++i)
            if (countries[i].rings.empty()) {
                const PixelPoint p = Project(frame, countries[i].label.lat, countries[i].label.lon);
                Dot(dc, p.x, p.y, kCountryDotRadius, colourOf(i), colourOf(i));
            }
    });
    if (filled.bgr.empty() || dots.bgr.empty())
        throw std::runtime_error("atlas: cannot paint the countries of a map");
    auto indexAt = [&](const art::Picture& picture, int x, int y) {
        const std::uint8_t* p = &picture.bgr[static_cast<std::size_t>(picture.height - 1 - y) * picture.Stride() +
                                             static_cast<std::size_t>(x) * 3];
        return (static_cast<int>(p[2]) | static_cast<int>(p[1]) << 8) - 1;
    };
    auto cell = [&](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x);
    };
    std::vector<int> owner(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height), -1);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            owner[cell(x, y)] = indexAt(filled, x, y);
    // The middles of the pixels on land, country by country within its outline's box: a middle
    // lies on the land where an odd number of the country's edges cross its row east of it
    // (Holds, the crossings of a row found once).
    for (std::size_t i = 0; i < countries.size(); ++i) {
        std::map<int, std::vector<double>> crossingsOfRow;
        auto holds = [&](int y, const GeoPoint& g) {
            auto row = crossingsOfRow.find(y);
            if (row == crossingsOfRow.end()) {
                std::vector<double> crossings;
                for (const auto& ring : countries[i].rings)
                    for (std::size_t k = 0, j = ring.size() - 1; k < ring.size(); j = k++) {
                        const GeoPoint& a = ring[k];
                        const GeoPoint& b = ring[j];
                        if ((a.lat > g.lat) != (b.lat > g.lat))
                            crossings.push_back(a.lon + (g.lat - a.lat) * (b.lon - a.lon) / (b.lat - a.lat));
                    }
                std::sort(crossings.begin(), crossings.end());
                row = crossingsOfRow.emplace(y, std::move(crossings)).first;
            }
            const auto east = std::upper_bound(row->second.begin(), row->second.end(), g.lon);
            return (row->second.end() - east) % 2 == 1;
        };
        for (const auto& ring : countries[i].rings) {
            if (!RingOnMap(frame, ring) || DrawnAsDot(frame, ring))
                continue;
            const double shift = RingShift(frame, ring);
            double west = 1e9, east = -1e9, south = 90, north = -90;
            for (const GeoPoint& p : ring) {
                west = std::min(west, p.lon + shift);
                east = std::max(east, p.lon + shift);
                south = std::min(south, p.lat);
                north = std::max(north, p.lat);
            }
            const PixelPoint a = Project(frame, north, west), b = Project(frame, south, east);
            const int top = std::max(0, static_cast<int>(std::floor(a.y)));
            const int bottom = std::min(frame.height - 1, static_cast<int>(b.y));
            const int left = std::max(0, static_cast<int>(std::floor((west - frame.west) / (frame.east - frame.west) * frame.width)));
            const int right = std::min(frame.width - 1, static_cast<int>((east - frame.west) / (frame.east - frame.west) * frame.width));
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x) {
                    const GeoPoint g = Unproject(frame, x + 0.5, y + 0.5);
                    if (holds(y, g))
                        owner[cell(x, y)] = static_cast<int>(i);
                }
        }
    }
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const int dot = indexAt(dots, x, y);
            if (dot >= 0)
                owner[cell(x, y)] = dot;
        }
    return owner;
}

art::Picture DrawPoliticalMap(const std::vector<Country>& countries, const std::vector<int>& colours,
                              const MapFrame& frame, const std::vector<MapMark>& marks, bool names, PoliticalKey* key)
{
    // Each pixel of a country's drawn land in its fill, coloured for this map: a small country
    // keeps its own colour beside a larger one that a fill of outlines would paint over it.
    const std::vector<int> owner = DrawnCountries(countries, frame);
    std::vector<int> landPixels(countries.size(), 0);
    for (int c : owner)
        if (c >= 0)
            ++landPixels[static_cast<std::size_t>(c)];
    // Each country's fill differs from those of the countries whose land touches its own on the
    // map, lies within two pixels of it (across a strait or a neighbour's sliver, where it reads
    // as touching), or borders it by land where both show.
    const std::vector<std::vector<int>> touching = TouchingOnMap(owner, frame, countries.size(), 2);
    std::vector<std::set<int>> apart(countries.size());
    for (std::size_t i = 0; i < countries.size(); ++i)
        apart[i].insert(touching[i].begin(), touching[i].end());
    for (const auto& [a, b] : LandBorderPairs(countries))
        if (landPixels[static_cast<std::size_t>(a)] != 0 && landPixels[static_cast<std::size_t>(b)] != 0) {
            apart[static_cast<std::size_t>(a)].insert(b);
            apart[static_cast<std::size_t>(b)].insert(a);
        }
    std::vector<std::vector<int>> neighbours;
    for (const std::set<int>& set : apart)
        neighbours.emplace_back(set.begin(), set.end());
    const std::vector<int> mapColours = PoliticalColours(neighbours, colours);
    std::vector<COLORREF> fill(countries.size());
    for (std::size_t i = 0; i < countries.size(); ++i)
        fill[i] = countries[i].continent == "AN" ? kIce : kLand[std::clamp(mapColours[i], 0, 5)];
    art::Picture ground;
    ground.width = frame.width;
    ground.height = frame.height;
    ground.bgr.assign(ground.Stride() * static_cast<std::size_t>(frame.height), 0);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const int c = owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)];
            const COLORREF colour = c < 0 ? kSea : fill[static_cast<std::size_t>(c)];
            std::uint8_t* p = PixelOf(ground, x, y);
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    if (key != nullptr) {
        key->fills.assign(countries.size(), -1);
        key->names.clear();
        for (std::size_t i = 0; i < countries.size(); ++i)
            if (landPixels[i] != 0)
                key->fills[i] = static_cast<std::int32_t>(GetRValue(fill[i]) << 16 | GetGValue(fill[i]) << 8 | GetBValue(fill[i]));
    }
    // The places marked on the map (the marks, the dots of the countries without outline), pixel
    // by pixel as running totals from the top left, for the names to keep clear of.
    std::vector<int> marked;
    std::vector<char> dot;  // 1 a place's mark, 2 a country's dot
    std::vector<char> islandDot;  // 1 an island drawn as a dot
    if (names) {
        dot.assign(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height), 0);
        auto mark = [&](const PixelPoint& p, int radius, char kind) {
            const int cx = static_cast<int>(std::lround(p.x)), cy = static_cast<int>(std::lround(p.y));
            for (const auto& [dx, dy] : DotPixels(radius))
                if (cx + dx >= 0 && cy + dy >= 0 && cx + dx < frame.width && cy + dy < frame.height) {
                    char& at = dot[static_cast<std::size_t>(cy + dy) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(cx + dx)];
                    at = std::max(at, kind);
                }
        };
        for (const MapMark& m : marks)
            mark(Project(frame, m.point.lat, m.point.lon), kMarkRadius, 1);
        for (const Country& c : countries)
            if (c.rings.empty())
                mark(Project(frame, c.label.lat, c.label.lon), kCountryDotRadius, 2);
        islandDot.assign(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height), 0);
        for (const Country& c : countries)
            for (const auto& ring : c.rings) {
                if (!RingOnMap(frame, ring) || !DrawnAsDot(frame, ring))
                    continue;
                const PixelPoint p = RingDot(frame, ring);
                const int cx = static_cast<int>(std::lround(p.x)), cy = static_cast<int>(std::lround(p.y));
                for (const auto& [dx, dy] : DotPixels(kIslandDotRadius))
                    if (cx + dx >= 0 && cy + dy >= 0 && cx + dx < frame.width && cy + dy < frame.height)
                        islandDot[static_cast<std::size_t>(cy + dy) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(cx + dx)] = 1;
            }
        marked = RunningTotals(frame.width, frame.height, [&](int x, int y) {
            return dot[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)] != 0;
        });
    }
    return art::PaintWith(frame.width, frame.height, [&](HDC dc) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = frame.width;
        info.bmiHeader.biHeight = frame.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(frame.width), static_cast<DWORD>(frame.height), 0, 0, 0,
                          static_cast<UINT>(frame.height), ground.bgr.data(), &info, DIB_RGB_COLORS);
        // The coasts and borders over the land: the lines where a ring was cut at the date line
        // or closed along a pole are not drawn.
        HPEN pen = CreatePen(PS_SOLID, 1, kOutline);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        for (const Country& c : countries)
            for (const auto& ring : c.rings)
                if (RingOnMap(frame, ring) && !DrawnAsDot(frame, ring))
                    DrawRuns(dc, frame, ring);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        // An island too small for its outline at this scale is a dot, so that it stays on the map.
        for (std::size_t i = 0; i < countries.size(); ++i)
            for (const auto& ring : countries[i].rings) {
                if (!RingOnMap(frame, ring) || !DrawnAsDot(frame, ring))
                    continue;
                const PixelPoint p = RingDot(frame, ring);
                Dot(dc, p.x, p.y, kIslandDotRadius, fill[i], kOutline);
            }
        for (std::size_t i = 0; i < countries.size(); ++i)
            if (countries[i].rings.empty()) {
                const PixelPoint p = Project(frame, countries[i].label.lat, countries[i].label.lon);
                Dot(dc, p.x, p.y, kCountryDotRadius, fill[i], kOutline);
            }
        DrawMarks(dc, frame, marks);
        if (!names)
            return;
        const int faces[] = {kNameFace, kSmallNameFace, kSmallestNameFace};
        HFONT fonts[3] = {NameFont(kNameFace), NameFont(kSmallNameFace), NameFont(kSmallestNameFace)};
        HGDIOBJ oldFont = SelectObject(dc, fonts[0]);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(40, 40, 60));
        std::vector<MapName> drawn;
        NameGround ground{frame, owner, std::move(marked), std::move(dot), drawn, std::move(islandDot),
                          std::vector<MapName>(countries.size(), MapName{-1, frame.width, frame.height, 0, 0}),
                          WaterOfTheMap(owner, frame.width, frame.height, countries.size()), {}};
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (const int c = ground.Owner(x, y); c >= 0) {
                    MapName& extent = ground.extents[static_cast<std::size_t>(c)];
                    extent = {c, std::min(extent.left, x), std::min(extent.top, y), std::max(extent.right, x + 1), std::max(extent.bottom, y + 1)};
                }
        // A name in one line, and in two where it has a space (in the smaller face in three
        // too where it has two), in a face, with its letters' pixels.
        auto textsOf = [&](const Country& c, int face) {
            SelectObject(dc, fonts[std::find(std::begin(faces), std::end(faces), face) - std::begin(faces)]);
            std::vector<NameText> texts{MeasureName(dc, {c.name}, face)};
            for (std::size_t lines = 2; lines <= (face == kNameFace ? 2u : 3u); ++lines)
                if (std::optional<NameText> split = InLines(dc, c.name, lines, face))
                    texts.push_back(std::move(*split));
            for (NameText& text : texts)
                text.ink = InkOf(text);
            return texts;
        };
        // The box a name aims at: under its country's label point where the map shows that, else
        // round the spot farthest inside the country's land on the map.
        std::map<std::size_t, std::pair<int, int>> interior;
        auto aimBox = [&](std::size_t i, const NameText& text) {
            MapName box{static_cast<int>(i), 0, 0, 0, 0};
            if (Shows(frame, countries[i].label.lat, countries[i].label.lon)) {
                const PixelPoint at = Project(frame, countries[i].label.lat, countries[i].label.lon);
                box.left = static_cast<int>(at.x) - text.width / 2;
                box.top = static_cast<int>(at.y) + 3;
            } else {
                auto spot = interior.find(i);
                if (spot == interior.end())
                    spot = interior.emplace(i, ground.InteriorSpot(static_cast<int>(i)).value_or(std::pair{0, 0})).first;
                box.left = spot->second.first - text.width / 2;
                box.top = spot->second.second - text.height / 2;
            }
            box.right = box.left + text.width;
            box.bottom = box.top + text.height;
            return box;
        };
        auto draw = [&](const NameText& text, const MapName& name) {
            DrawName(dc, text, name);
            drawn.push_back(name);
        };
        // A name on its country's own land, clear of the marks, in one line where that fits, else
        // in two; where its own places' marks leave it no room (`overOwnMarks`), over them, never
        // over another country's place or dot. FALSE where its land has no room for it.
        auto onItsLand = [&](std::size_t i, const std::vector<NameText>& texts, bool overOwnMarks) {
            for (const bool wholly : {true, false})
                for (const NameText& text : texts)
                    if (const std::optional<MapName> name = ground.Place(static_cast<int>(i), text, aimBox(i, text), wholly, overOwnMarks)) {
                        draw(text, *name);
                        return true;
                    }
            return false;
        };
        // A name across or beside its country's land, clear of the marks (with `overOwnMarks`, of
        // the other countries' marks), in one line or two, whichever stands nearer its aim (one
        // whose label point the map does not show, a third of it or more on its land). FALSE
        // where no room is left beside it.
        auto besideItsLand = [&](std::size_t i, const NameGround::OwnLand& ownLand, const std::vector<NameText>& texts, bool overOwnMarks) {
            std::optional<MapName> name;
            const NameText* shown = nullptr;
            double nameCost = 0;
            for (const NameText& text : texts) {
                double cost = 0;
                const std::optional<MapName> beside = ground.Beside(static_cast<int>(i), ownLand, text, aimBox(i, text), overOwnMarks,
                                                                    !Shows(frame, countries[i].label.lat, countries[i].label.lon), cost);
                if (beside && (!name || cost < nameCost)) {
                    name = beside;
                    shown = &text;
                    nameCost = cost;
                }
            }
            if (name)
                draw(*shown, *name);
            return name.has_value();
        };
        // First the countries whose label points the map shows, in the list's order; then those
        // of some size whose label points lie off it, on the part of their land it shows (where
        // that cannot hold it, only a large one's name stands beside it).
        std::vector<std::size_t> unnamed;
        for (const bool labelShown : {true, false})
            for (std::size_t i = 0; i < countries.size(); ++i) {
                const Country& c = countries[i];
                if (c.rings.empty() || Shows(frame, c.label.lat, c.label.lon) != labelShown ||
                    (!labelShown && landPixels[i] < kNameWorthyPixels))
                    continue;
                const std::vector<NameText> texts = textsOf(c, kNameFace);
                if (!onItsLand(i, texts, false) && !onItsLand(i, texts, true) && (labelShown || landPixels[i] >= kNamedEverywherePixels))
                    unnamed.push_back(i);  // its country shows too little of itself here to hold it
            }
        // The names that their land cannot hold stand beside or across it, the largest
        // country's first, clear of the marks; else in the smaller face on their land or beside
        // it. Only a country of some size has its name cover its own places' marks, where nothing
        // else is left; else its name is left off.
        std::stable_sort(unnamed.begin(), unnamed.end(), [&](std::size_t a, std::size_t b) { return landPixels[a] > landPixels[b]; });
        for (std::size_t i : unnamed) {
            const std::vector<NameText> texts = textsOf(countries[i], kNameFace);
            // Round its land as far as a name beside it reaches: its widest text (in one line of
            // the map's face) or its tallest (in three of the smaller one).
            const int reach = std::max(texts.front().width, 3 * (kNameFace + 4)) + NameGround::kBeside + 1;
            const NameGround::OwnLand ownLand = ground.LandOf(static_cast<int>(i), reach);
            const bool large = landPixels[i] >= kNameWorthyPixels;
            if (besideItsLand(i, ownLand, texts, false) || (large && besideItsLand(i, ownLand, texts, true)))
                continue;
            for (const int face : {kSmallNameFace, kSmallestNameFace}) {
                if (face == kSmallestNameFace && !large)
                    break;
                const std::vector<NameText> small = textsOf(countries[i], face);
                if (onItsLand(i, small, false) || besideItsLand(i, ownLand, small, false) ||
                    (large && (onItsLand(i, small, true) || besideItsLand(i, ownLand, small, true))))
                    break;
            }
        }
        if (key != nullptr)
            key->names = drawn;
        SelectObject(dc, oldFont);
        for (HFONT font : fonts)
            DeleteObject(font);
    });
}

art::Picture DrawTerrainMap(const EarthImage& earth, const std::vector<Country>& countries, const MapFrame& frame,
                            const std::vector<MapMark>& marks)
{
    // The lines and marks first, on a key colour; then the earth under them.
    const COLORREF key = RGB(255, 0, 255);
    art::Picture lines = art::PaintWith(frame.width, frame.height, [&](HDC dc) {
        HBRUSH brush = CreateSolidBrush(key);
        RECT all{0, 0, frame.width, frame.height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        DrawOutlines(dc, countries, frame, kTerrainLine);
        DrawMarks(dc, frame, marks);
    });
    if (lines.bgr.empty())
        return lines;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            std::uint8_t* p = PixelOf(lines, x, y);
            if (p[0] != 0xFF || p[1] != 0x00 || p[2] != 0xFF)
                continue;
            const GeoPoint g = Unproject(frame, x + 0.5, y + 0.5);
            const std::uint8_t* rgb = earth.At(g.lat, g.lon);
            for (int c = 0; c < 3; ++c) {
                const int level = std::clamp(static_cast<int>(std::lround(rgb[2 - c] / 51.0)), 0, 5);
                p[c] = static_cast<std::uint8_t>(level * 51);
            }
        }
    return lines;
}

art::Picture DrawLegend(bool terrain)
{
    return art::PaintWith(kLegendWidth, kLegendHeight, [&](HDC dc) {
        Box(dc, 0, 0, kLegendWidth, kLegendHeight, RGB(255, 255, 255));
        Text(dc, 8, 4, terrain ? "Terrain" : "Political", 13, RGB(0, 0, 0), true);
        struct Row {
            COLORREF colour;
            const char* text;
        };
        const Row political[] = {{kLand[0], "Country"}, {kSea, "Sea and lakes"}, {kIce, "Ice cap"}};
        const Row relief[] = {{RGB(51, 102, 51), "Forest and grassland"}, {RGB(204, 153, 102), "Desert and bare rock"},
                              {RGB(255, 255, 255), "Ice and snow"}};
        const Row* rows = terrain ? relief : political;
        int y = 24;
        for (int i = 0; i < 3; ++i, y += 18) {
            Box(dc, 8, y, 30, y + 13, rows[i].colour);
            Text(dc, 38, y, rows[i].text, 11, RGB(0, 0, 0), false);
        }
        HPEN pen = CreatePen(PS_SOLID, 1, terrain ? RGB(120, 120, 100) : kOutline);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 8, y + 6, nullptr);
        LineTo(dc, 30, y + 6);
        SelectObject(dc, old);
        DeleteObject(pen);
        Text(dc, 38, y, "Coast and border", 11, RGB(0, 0, 0), false);
        y += 18;
        Dot(dc, 19, y + 6, kMarkRadius, kMark, RGB(90, 0, 0));
        Text(dc, 38, y, "Place (click: its country)", 11, RGB(0, 0, 0), false);
    });
}

}  // namespace atlas
