/*
 * Draws the sample disc's panoramic bubble pictures and writes them to the disc. ParseBubbleSource
 * reads a "key: value" source and draws its scene through DrawBubbleScene, which knows only the
 * harbour. DrawHarbour paints palette indices into a BubSource through Canvas, whose x wraps so
 * that the panorama's two ends join. WriteSampleBubbles parses each .txt of the sample's bubbles
 * folder in name order and writes it into Photo. CopySampleSimulations copies the built simulation
 * libraries into Sims.
 */
#include "SampleBubbles.h"
#include "BuiltLibraries.h"

#include "SourceText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace discbuilder {

namespace {

// Prefixes the message with "name:line: " so that an error names the source file and line it came
// from.
[[noreturn]] void Fail(const std::string& name, int line, const std::string& what)
{
    throw std::runtime_error(name + ":" + std::to_string(line) + ": " + what);
}

// The harbour's palette ranges.
const int kSky = 0;        // 64 shades from night blue to the orange of the horizon
const int kSea = 64;       // 32 shades from the horizon's grey-blue down to deep blue
const int kHill = 96;      // 16 greens, dark
const int kStone = 112;    // 16 stone greys
const int kRoof = 128;     // 8 roof reds
const int kWall = 136;     // 8 whitewashed walls
const int kHull = 144;     // 8 hull colours
const int kSail = 152;     // 8 sail whites
const int kTower = 160;    // red and white of the lighthouse
const int kLamp = 168;     // 8 lamp yellows
const int kSun = 176;      // 16 from gold to pale yellow
const int kWindow = 192;   // lit windows
const int kCompass = 200;  // the compass rose: brass, dark
const int kBlack = 255;

// Each range is a linear blend between two end colours, with mix rounding a + (b - a) * t. For
// example, kSea + 31 gets t = 1, giving {10, 40, 90}. Entries that no range sets keep the zero of
// p{} and are black.
std::array<std::array<std::uint8_t, 3>, 256> HarbourPalette()
{
    std::array<std::array<std::uint8_t, 3>, 256> p{};
    auto mix = [](int a, int b, double t) { return static_cast<std::uint8_t>(std::lround(a + (b - a) * t)); };
    // The sky blends in two legs: the first 60% of its shades run from night blue to grey mauve,
    // the rest to orange. For example, i = 37 (t ≈ 0.587) is still in the first leg, and i = 38 (t
    // ≈ 0.603) starts the second.
    for (int i = 0; i < 64; ++i) {
        const double t = i / 63.0;
        p[kSky + i] = t < 0.6 ? std::array<std::uint8_t, 3>{mix(20, 150, t / 0.6), mix(30, 110, t / 0.6), mix(90, 150, t / 0.6)}
                              : std::array<std::uint8_t, 3>{mix(150, 250, (t - 0.6) / 0.4), mix(110, 170, (t - 0.6) / 0.4),
                                                            mix(150, 90, (t - 0.6) / 0.4)};
    }
    for (int i = 0; i < 32; ++i)
        p[kSea + i] = {mix(120, 10, i / 31.0), mix(110, 40, i / 31.0), mix(140, 90, i / 31.0)};
    for (int i = 0; i < 16; ++i) {
        p[kHill + i] = {mix(30, 60, i / 15.0), mix(50, 80, i / 15.0), mix(40, 60, i / 15.0)};
        p[kStone + i] = {mix(90, 170, i / 15.0), mix(85, 160, i / 15.0), mix(80, 150, i / 15.0)};
        p[kSun + i] = {255, mix(170, 245, i / 15.0), mix(40, 200, i / 15.0)};
    }
    for (int i = 0; i < 8; ++i) {
        p[kRoof + i] = {mix(120, 190, i / 7.0), mix(40, 70, i / 7.0), mix(30, 50, i / 7.0)};
        p[kWall + i] = {mix(190, 245, i / 7.0), mix(180, 235, i / 7.0), mix(170, 220, i / 7.0)};
        p[kHull + i] = {mix(100, 40, i / 7.0), mix(30, 60, i / 7.0), mix(30, 110, i / 7.0)};
        p[kSail + i] = {mix(200, 250, i / 7.0), mix(195, 245, i / 7.0), mix(185, 235, i / 7.0)};
        p[kLamp + i] = {255, mix(200, 255, i / 7.0), mix(60, 170, i / 7.0)};
        p[kWindow + i] = {250, mix(190, 220, i / 7.0), 90};
        p[kCompass + i] = {mix(150, 230, i / 7.0), mix(110, 190, i / 7.0), mix(40, 80, i / 7.0)};
    }
    // Only two of kTower's eight slots get a colour, one for each of the tower's bands.
    p[kTower] = {200, 30, 30};
    p[kTower + 1] = {245, 245, 240};
    p[kBlack] = {0, 0, 0};
    return p;
}

// Writes into the BubSource it refers to, which must outlive it and already hold width * height
// pixels.
class Canvas {
public:
    Canvas(BubSource& s) : m_s(s) {}
    int W() const { return static_cast<int>(m_s.width); }
    int H() const { return static_cast<int>(m_s.height); }
    void Set(int x, int y, int colour)
    {
        // The double modulo maps negative x into [0, W) as well. With W = 720, x = -3 gives 717,
        // so a shape cut by the seam continues at the far end. Rows outside the picture are
        // dropped instead.
        x = ((x % W()) + W()) % W();  // the panorama wraps
        if (y >= 0 && y < H())
            m_s.pixels[static_cast<std::size_t>(y) * m_s.width + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(colour);
    }
    // Fills the half-open box [l, r) × [t, b), so nothing is drawn when r <= l or b <= t.
    void Rect(int l, int t, int r, int b, int colour)
    {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                Set(x, y, colour);
    }
    void Disc(int cx, int cy, int radius, int colour)
    {
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                    Set(x, y, colour);
    }

private:
    BubSource& m_s;
};

// The hull is 10 rows ending just above the waterline, inset one more pixel per row at each end,
// so it narrows toward the keel. Without a sail the boat gets a cabin with a lit window; with a
// sail it gets a mast and two triangular sails.
void Boat(Canvas& c, int x, int waterline, int length, int hull, bool sail)
{
    for (int y = 0; y < 10; ++y) {
        const int inset = y;  // the hull narrows to the keel
        c.Rect(x + inset, waterline - 10 + y, x + length - inset, waterline - 9 + y, hull);
    }
    if (!sail) {
        c.Rect(x + length / 3, waterline - 22, x + length * 2 / 3, waterline - 10, kWall + 5);
        c.Rect(x + length / 3 + 4, waterline - 19, x + length / 3 + 10, waterline - 14, kWindow + 3);
        return;
    }
    const int mast = x + length / 2;
    c.Rect(mast, waterline - 70, mast + 2, waterline - 10, kStone + 2);
    for (int y = 0; y < 55; ++y) {
        // The mainsail widens downward. For length 56, the last row (y = 54) is 54 * 28 / 55 = 27
        // pixels wide. Its shade drops one step every 8 rows.
        const int w = (y * length / 2) / 55;
        c.Rect(mast + 3, waterline - 68 + y, mast + 3 + w, waterline - 67 + y, kSail + 7 - y / 8);
        // The foresail is two thirds as wide. Its rows advance 5/6 of a pixel per step, so
        // neighbouring steps can land on the same row.
        c.Rect(mast - 1 - w * 2 / 3, waterline - 60 + y * 5 / 6, mast - 1, waterline - 59 + y * 5 / 6, kSail + 4);
    }
}

// The size floor matters because the lighthouse, houses and compass rose sit at fixed pixel
// positions; the beam reaches x = 340 and the houses x = 482. The sky, sea, hills, quay and boats
// scale with the size.
BubSource DrawHarbour(std::uint32_t width, std::uint32_t height)
{
    if (width < 720 || height < 240)
        throw std::runtime_error("the harbour needs at least 720 x 240 pixels");
    BubSource s;
    s.width = width;
    s.height = height;
    s.rgb = HarbourPalette();
    s.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    Canvas c(s);
    const int W = c.W(), H = c.H();
    // At a height of 240, the horizon is at row 142.
    const int horizon = H * 19 / 32;
    // One full sine period spans the width. Hill waves of 3 and 7 periods therefore match at x = 0
    // and x = W.
    const double turn = 2 * 3.14159265358979 / W;
    for (int y = 0; y < horizon; ++y)
        c.Rect(0, y, W, y + 1, kSky + y * 63 / std::max(1, horizon - 1));
    // The setting sun, half behind the hills' gap.
    const int sunX = W * 5 / 8;
    // The sun is drawn as concentric discs from the outside in, each brighter than the last: r =
    // 26 gives kSun + 0 and r = 2 gives kSun + 14. The hills drawn afterwards cover its lower
    // part.
    for (int r = 26; r > 0; r -= 2)
        c.Disc(sunX, horizon - 6, r, kSun + 15 - r * 15 / 26);
    // Hills all round, lower where the sun sets; whole waves only, so that the ends meet.
    for (int x = 0; x < W; ++x) {
        // gap is a bell centred on the sun with width W/10. Where gap = 1 it cuts the hills to 20%
        // of their height.
        const double gap = std::exp(-std::pow((x - sunX) / (W / 10.0), 2));
        // Before the cut, the hill height ranges from 34 - 25 = 9 to 34 + 25 = 59 pixels.
        const int top = horizon - static_cast<int>((34 + 16 * std::sin(3 * turn * x) + 9 * std::sin(7 * turn * x + 1)) * (1 - 0.8 * gap));
        for (int y = top; y < horizon; ++y)
            c.Set(x, y, kHill + std::min(15, (y - top) / 3));
    }
    // The sea with the sun's glitter and wavelets.
    for (int y = horizon; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Deeper rows take darker blues. Because y - horizon stays below H - horizon, the
            // bottom row stops one short of kSea + 31.
            int shade = kSea + (y - horizon) * 31 / std::max(1, H - horizon);
            // Two sparse lattices lighten pixels by six shades toward the horizon's grey, never
            // below kSea.
            if (((x * 7 + y * 13) % 23) == 0 || ((x + y * 3) % 17) == 0)
                shade = std::max(kSea, shade - 6);
            const int dx = std::abs(x - sunX);
            // The glitter's half-width shrinks from 30 at the horizon to nothing 180 rows down. It
            // touches only every third row, and on it skips one three-pixel group in four.
            if (dx < 30 - (y - horizon) / 6 && (y % 3) == 0 && ((x / 3 + y) % 4) != 0)
                shade = kSun + 10;
            c.Set(x, y, shade);
        }
    // The quay along the left part, with the houses and the lighthouse on it.
    const int quay = H * 25 / 32;
    c.Rect(0, quay, W * 10 / 29, H, kStone + 8);
    // Vertical joints fall every 24 pixels, shifted by 12 on every other 12-row course, as in
    // brickwork.
    for (int x = 0; x < W * 10 / 29; x += 24)
        for (int y = quay; y < H; y += 12)
            c.Rect(x + ((y / 12) % 2) * 12, y, x + ((y / 12) % 2) * 12 + 1, y + 12, kStone + 3);
    for (int x = 0; x < W * 10 / 29; ++x)
        c.Set(x, quay, kStone + 14);
    // Lighthouse: red and white bands, the lamp room and its beam.
    const int lx = 190;
    // The tower widens from a half-width of 12 at row 80 to nearly 20 at the quay, and its colour
    // switches band every 24 rows. This needs quay > 80; a height of 240 gives a quay at 187.
    for (int y = 80; y < quay; ++y) {
        const int half = 12 + (y - 80) * 8 / (quay - 80);
        c.Rect(lx + 15 - half, y, lx + 15 + half, y + 1, kTower + ((y / 24) % 2));
    }
    c.Rect(lx + 2, 62, lx + 28, 80, kLamp + 7);
    c.Rect(lx, 58, lx + 30, 62, kBlack);
    c.Rect(lx + 4, 50, lx + 26, 58, kTower);
    // The beam runs 120 pixels right of the lamp, widening by a pixel on each side every 12 pixels
    // and changing shade every 40.
    for (int i = 0; i < 120; ++i)
        c.Rect(lx + 30 + i, 70 - i / 12, lx + 31 + i, 72 + i / 12, kLamp + 2 + (i / 40));
    // Houses with roofs and lit windows.
    const int houses[4][2] = {{300, 52}, {360, 44}, {412, 36}, {452, 30}};
    for (const auto& h : houses) {
        // width % 3 varies each house's height in steps of 6 pixels.
        const int left = h[0], width = h[1], top = quay - 56 + (width % 3) * 6;
        c.Rect(left, top, left + width, quay, kWall + 4 + (left % 3));
        for (int y = 0; y < 16; ++y)  // the roof widens from its ridge down to the eaves
            c.Rect(left - 2 + (15 - y) * width / 32, top - 16 + y, left + width + 2 - (15 - y) * width / 32, top - 15 + y,
                   kRoof + (y / 3));
        // Windows fall every 14 pixels while a whole 8-pixel window still fits inside the wall.
        for (int wx = left + 6; wx + 8 < left + width; wx += 14)
            c.Rect(wx, top + 12, wx + 8, top + 22, kWindow + 2);
        c.Rect(left + width / 2 - 4, quay - 16, left + width / 2 + 4, quay, kRoof);
    }
    // The compass rose set into the quay.
    const int rx = 90, ry = quay + (H - quay) / 2;
    // A brass ring 4 pixels wide surrounds a stone disc. Its needle tapers from the centre, bright
    // northward and dark southward, and a bar marks east and west.
    c.Disc(rx, ry, 26, kCompass + 2);
    c.Disc(rx, ry, 22, kStone + 10);
    for (int i = 0; i < 20; ++i) {
        c.Rect(rx - (20 - i) / 6, ry - i - 1, rx + (20 - i) / 6 + 1, ry - i, kCompass + 7);
        c.Rect(rx - (20 - i) / 6, ry + i, rx + (20 - i) / 6 + 1, ry + i + 1, kCompass);
        c.Set(rx + i, ry, kCompass + 4);
        c.Set(rx - i, ry, kCompass + 4);
    }
    // Boats: a fishing boat in the harbour, sailing yachts further out.
    Boat(c, W * 700 / 1440, quay + 8, 70, kHull + 1, false);
    Boat(c, W * 1040 / 1440, horizon + 40, 56, kHull + 6, true);
    Boat(c, W * 1250 / 1440, horizon + 22, 40, kHull + 3, true);
    return s;
}

}  // namespace

// Any other scene name throws, and ParseBubbleSource adds the file and line to that message.
BubSource DrawBubbleScene(const std::string& scene, std::uint32_t width, std::uint32_t height)
{
    if (scene == "harbour")
        return DrawHarbour(width, height);
    throw std::runtime_error("unknown bubble scene \"" + scene + "\"");
}

// Blank lines and lines starting with # are skipped. A later number, scene or start line replaces
// an earlier one, while each spot line adds a hot spot.
BubbleItemSource ParseBubbleSource(const std::string& text, const std::string& name)
{
    BubbleItemSource item;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    bool hasScene = false;
    long start = 0;
    // Spots are gathered apart from item.bubble because a scene line replaces the whole bubble,
    // even after spot lines.
    std::vector<BubSpotSource> spots;
    while (std::getline(in, raw)) {
        ++line;
        const std::string l = TrimSource(raw);
        if (l.empty() || l[0] == '#')
            continue;
        const auto colon = l.find(':');
        if (colon == std::string::npos)
            Fail(name, line, "a line is \"key: value\"");
        const std::string key = TrimSource(l.substr(0, colon));
        const std::string value = TrimSource(l.substr(colon + 1));
        std::istringstream v(value);
        if (key == "number") {
            if (!(v >> item.number) || item.number <= 0)
                Fail(name, line, "a bad number");
        } else if (key == "scene") {
            std::string scene;
            std::uint32_t w = 0, h = 0;
            if (!(v >> scene >> w >> h))
                Fail(name, line, "a scene is \"name width height\"");
            try {
                item.bubble = DrawBubbleScene(scene, w, h);
            } catch (const std::runtime_error& e) {
                Fail(name, line, e.what());
            }
            hasScene = true;
        } else if (key == "start") {
            if (!(v >> start) || start < 0)
                Fail(name, line, "a bad start column");
        } else if (key == "spot") {
            const auto bar = value.find('|');
            BubSpotSource spot;
            // Without a bar the string is empty, so the read fails and the line is rejected before
            // substr(bar + 1) is reached.
            std::istringstream r(value.substr(0, bar == std::string::npos ? 0 : bar));
            if (bar == std::string::npos || !(r >> spot.left >> spot.top >> spot.right >> spot.bottom))
                Fail(name, line, "a hot spot is \"left top right bottom | text\"");
            spot.text = TrimSource(value.substr(bar + 1));
            spots.push_back(spot);
        } else {
            Fail(name, line, "unknown key \"" + key + "\"");
        }
    }
    // Here line is the count of all lines, so the error points at the end of the file.
    if (item.number == 0 || !hasScene)
        Fail(name, line, "a bubble needs its number and scene");
    // The start column and the spots are set after parsing, so that the scene drawn above cannot
    // overwrite them.
    item.bubble.initialColumn = static_cast<std::uint32_t>(start);
    item.bubble.spots = spots;
    return item;
}

// Without a bubbles folder nothing is written. The sources are sorted so that they are processed
// in the same order on every run.
std::vector<std::filesystem::path> WriteSampleBubbles(const std::filesystem::path& sampleFolder,
                                                      const std::filesystem::path& dataFolder)
{
    std::vector<std::filesystem::path> written;
    const std::filesystem::path folder = sampleFolder / "bubbles";
    if (!std::filesystem::is_directory(folder))
        return written;
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    std::filesystem::create_directories(dataFolder / "Photo");
    for (const auto& source : sources) {
        std::ifstream in(source, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const BubbleItemSource item = ParseBubbleSource(text, source.filename().string());
        char name[32];
        // Only the number's last four digits name the file: 3000123 becomes "Bu000123.bub".
        std::snprintf(name, sizeof name, "Bu%06ld.bub", static_cast<long>(item.number % 10000));
        const std::filesystem::path target = dataFolder / "Photo" / name;
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << WriteBubFile(item.bubble);
        if (!out)
            throw std::runtime_error("cannot write " + target.string());
        written.push_back(target);
    }
    return written;
}

// When built with VL_SIMS_DIR, an empty simsFolder falls back to that directory.
std::vector<std::filesystem::path> CopySampleSimulations(const std::filesystem::path& dataFolder,
                                                         const std::filesystem::path& simsFolder)
{
#ifdef VL_SIMS_DIR
    const std::filesystem::path from = simsFolder.empty() ? std::filesystem::path(VL_SIMS_DIR) : simsFolder;
#else
    const std::filesystem::path from = simsFolder;
#endif
    return CopyBuiltLibraries(from, "si", dataFolder / "Sims");
}

}  // namespace discbuilder
