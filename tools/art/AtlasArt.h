// The atlas's pictures: the political maps (the outlines filled with the platform's GDI,
// neighbouring countries in different colours, coast and border lines), their terrain twins cut
// from the picture of the earth, the legends, and the globe's and the distance calculator's
// bitmaps of the whole earth.
//
// The picture of the earth is NASA's Visible Earth image (2048 x 1024, plate carree) that
// Debian's xplanet-images package installs; it is read when the art is drawn, never kept in
// the tree.
#pragma once

#include "Atlas.h"
#include "ArtFiles.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace atlas {

constexpr const char* kEarthImagePath = "/usr/share/xplanet/images/earth.jpg";

// Rows from the top, three bytes (red, green, blue) a pixel.
struct EarthImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    // The colour at a point (nearest pixel).
    const std::uint8_t* At(double lat, double lon) const;
};

// Reads a JPEG picture of the earth. Throws std::runtime_error naming the file when it cannot be
// read or decoded, or is not twice as wide as high.
EarthImage ReadEarthImage(const std::filesystem::path& file = kEarthImagePath);
// The default picture, read once per process.
const EarthImage& SharedEarthImage();

// A colour index per country (0 to 5) such that touching countries differ wherever six
// colours can part them (else each takes a colour its neighbours leave where one is left, and
// colour 5 where none is). A country keeps its `preferred` colour (when the list gives it one)
// where none of its neighbours takes it, so that it looks alike on every map.
std::vector<int> PoliticalColours(const std::vector<std::vector<int>>& neighbours,
                                  const std::vector<int>& preferred = {});
// For every country, the countries whose drawn land (DrawnCountries) touches its own on a map:
// two pixels side by side or corner to corner (with `reach` above 1, up to that many pixels
// apart each way), in the order of the list.
std::vector<std::vector<int>> TouchingOnMap(const std::vector<int>& owner, const MapFrame& frame, std::size_t countries,
                                            int reach = 1);

// Places marked on a map with a dot.
struct MapMark {
    GeoPoint point;
};

// The radii of the dots drawn on the maps: a place's mark, a country without outline (at its
// label), an island too small for its outline (at RingDot).
constexpr int kMarkRadius = 2, kCountryDotRadius = 3, kIslandDotRadius = 1;
// The pixels that a dot of that radius covers, as offsets (x, y) from the pixel it is drawn at:
// painted once per radius with the maps' own strokes.
const std::vector<std::pair<int, int>>& DotPixels(int radius);

// A country's name as a political map draws it: the country (an index into the list) and the
// box its text fills, in map pixels (right and bottom outside it).
struct MapName {
    int country = -1;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// What a political map was drawn with: each country's fill as 0xRRGGBB (-1 for a country with
// no land on the map) and the names it carries.
struct PoliticalKey {
    std::vector<std::int32_t> fills;
    std::vector<MapName> names;
};

// A political map: sea, each pixel of a country's drawn land (DrawnCountries) filled in its
// colour, coloured for this map so that countries whose land touches on it, or that border by
// land (Country::landBorders) where both show, differ (`colours` are the colours they keep
// where they can), outlines in a darker line, the countries without outline as dots, the marks,
// and (with `names`) the names of the countries. A name reads as its own country's: it stands on
// its country's own drawn land, or over the water beside that land (of a sea, or a lake, that the
// land meets on the map, and no nearer another country's land than its own), with at most a third
// of its letters' pixels elsewhere (on other countries' land, over another sea, or over water
// nearer another country's coast); whole on the map, a few pixels clear of the names drawn before
// and kMarkClearance pixels clear of the marks and of the dots of the countries without outline. It
// stands where each of its lines has its country's land under two thirds of it: under its country's
// label point where that holds it, else at the spot of its country's land nearest that (for a
// country whose label point the map does not show, nearest the spot farthest inside the part of its
// land the map shows); in one line where one finds room, else in two split at a space. Where its
// own country's places leave it no room clear of their marks it stands over them (never over
// another country's place or dot). Where its country's land cannot hold it, it stands across or
// beside that land (within 3 pixels of it), a pixel inside the map, the largest countries' first,
// in one line or two, whichever stands nearer its aim, preferring the water beside its land to a
// neighbour's; where no such place is free, it is tried in a smaller face (in up to three lines),
// on the land and beside it (a country's of kNameWorthyPixels or more, in a smaller one still);
// else it is left off. The countries without outline carry no name. `key`, when given, receives the
// fills and the names drawn.
constexpr int kMarkClearance = 2;
// A country whose drawn land on a map covers this many pixels or more (a name of ten letters
// covers about 500) is named there wherever the map leaves room on its land or beside it, over
// its own places' marks where nothing else is left; a smaller one's name stands only clear of
// every mark, and only where the map shows its label point. One whose label point the map does
// not show is named only on its own land, unless its land covers kNamedEverywherePixels or more
// (then with a third of its letters or more on that land).
constexpr int kNameWorthyPixels = 400;
// A country whose drawn land on a map covers this many pixels or more is named there wherever
// its label point lies.
constexpr int kNamedEverywherePixels = 700;
art::Picture DrawPoliticalMap(const std::vector<Country>& countries, const std::vector<int>& colours,
                              const MapFrame& frame, const std::vector<MapMark>& marks, bool names,
                              PoliticalKey* key = nullptr);
// The country each pixel of a political map is drawn for (an index into `countries`), -1 where
// none is: the dots of the islands too small for their outline and of the countries without
// outline as they are drawn, over them a pixel whose middle lies on a country's land (the last
// such country of the list), and the rest of the filled outlines as they are drawn. Row by row
// from the top.
std::vector<int> DrawnCountries(const std::vector<Country>& countries, const MapFrame& frame);
// A terrain map: the picture of the earth over the frame with the outlines drawn thin over it
// and the marks; its colours already reduced to at most 218 (a 6 x 6 x 6 cube, the line and the
// mark colours) so that it keeps them all as a GIF, in plain areas that compress well (a record
// holds at most 127 blocks of 512 bytes).
art::Picture DrawTerrainMap(const EarthImage& earth, const std::vector<Country>& countries, const MapFrame& frame,
                            const std::vector<MapMark>& marks);
// The legend of a political or a terrain map.
constexpr int kLegendWidth = 170, kLegendHeight = 112;
art::Picture DrawLegend(bool terrain);

// An 8-bit BMP file of the whole earth at the size asked, with a table of exactly 256 colours
// (the most used ones, every other pixel taking the nearest).
std::string EarthBitmapFile(const EarthImage& earth, int width, int height);

}  // namespace atlas
