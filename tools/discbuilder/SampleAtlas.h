// The sample disc's atlas, made from the country outlines of sample/atlas/countries.txt, the
// picture of the earth (AtlasArt.h) and the lists of sample/lists:
//   - the map records (picture records, GrfWriter.h): 3000732 "Flat World Map", on which every
//     pixel drawn for a country leads down to a region map that holds that country's places,
//     and hot boxes over the sea round every region lead to its map; per region a political
//     map (titled by the region) and its twin "Terrain of ..." cut from the picture of the
//     earth. The twins name each other in a "MAP_OLAY" list, zoom out to 3000732 and carry a
//     legend; the item number at offset 24 is the region's article (0 on the world map).
//   - every place (the time-zone cities of lists/places.txt, the capitals of lists/capitals.txt
//     and one row per country at its label point) gets a link hot spot to its country's
//     article around its point on its country's region map, or where that does not show it on
//     the nearest map that does (PlaceRegion); the terrain twin carries the same hot spots. A
//     country's row stands where its country is drawn: its label point, or the dot drawn for a
//     country without outline or too small for one. A city's mark stands at its own point, or
//     moved aside on the piece of its country's land (or dot) that holds its point, or over the
//     sea beside that piece; never on another country's land, nor on another piece of its own
//     across a strait: a city whose piece the map does not draw (under another country's dot)
//     keeps its point. No two articles' places stand so near that the frame
//     round one's dot (the spot's rectangle, which the picture window frames when Map Search
//     finds the place) would hold or run over the other where the map has room: a city that
//     would moves the fewest pixels aside to such a pixel; where none is free it stays at its
//     point. Only its mark and its spot move: its rows keep its point as the lists give it, and
//     their hit names the spot round the pixel it is drawn on. The frame round a place's dot
//     (a city's mark, a country's dot) surrounds that dot whole, even where it must cross or
//     hold a neighbour's mark; it never runs over its own.
//     A click on a place's pixel opens its own article, and so does a click on every pixel of
//     the dot drawn for it that no other article's place or dot covers, wherever the frames of its
//     neighbours reach: spots put before the places' own take the pixels that those give to a
//     neighbour. Elsewhere in a frame that holds a neighbour's mark a click opens the article of
//     the smaller country's spot (the spots go smallest country first).
//   - the country articles (the show list's numbers from 1100, matched by name), each with the
//     maps its places lie on as media entries, naming the continent of the first of them (its
//     own region's where its places lie there) and the countries it borders by land in the
//     order of their names (those of atlas/land-borders.txt and atlas/borders.txt, on both
//     sides; never a country that merely lies near, across a strait), and one article per
//     region with its map.
//   - the rows of the place lists: each place's map and its hit (section 220, the hot spot's
//     index, length 1).
#pragma once

#include "ArticleRecordWriter.h"

#include <Atlas.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace discbuilder {

struct AtlasPlace {
    std::string name;
    std::string code;               // the country's ISO code
    std::string latitude, longitude;  // decimal degrees as written in the lists
    std::uint32_t map = 0;
    int hotSpot = -1;               // index in the map's hot-spot table
    std::uint32_t article = 0;      // the country's article (the hot spot's target)
    int x = -1, y = -1;             // the pixel it is drawn on (its mark, its country's dot) on its map
};

struct AtlasMapRecord {
    std::uint32_t number = 0;
    std::string record;  // the picture record
};

struct SampleAtlas {
    std::vector<AtlasMapRecord> maps;
    std::vector<ArticleRecordSource> articles;
    std::vector<AtlasPlace> places;
};

// The capitals of the countries whose clocks the time-zone database sets at another country's
// city (Reykjavik at Abidjan's), in a sample folder: "name | country code | latitude |
// longitude". They are places of the atlas; no article names them as a country's clock.
constexpr const char* kCapitalsSource = "lists/capitals.txt";

// The land borders between the countries of the atlas, in a sample folder, as
// scripts/make-atlas-sources takes them from the chart's full outlines: "code | name | code of
// the country it borders | that one's name", each border once.
constexpr const char* kLandBordersSource = "atlas/land-borders.txt";

// The land borders of the countries drawn as a dot that the chart lacks (Hong Kong, Macau), in a
// sample folder, in the form of kLandBordersSource; a line may not join two countries with
// outlines. Optional.
constexpr const char* kBordersSource = "atlas/borders.txt";

// The pixels of a map that are a piece of a country's land (`ring`, an index into its rings:
// the one a place lies on, atlas::RingHolding): those that the ring, drawn alone with the map's
// strokes, draws and that the map draws for the country (`own` in `owner`, the country each
// pixel is drawn for: atlas::DrawnCountries); for a country without outline (ring -1), its
// dot. None where the map draws no pixel of it as the country's (a dot that another country's
// covers). 1 for a pixel of it, row by row from the top. A city's mark moved aside stands on
// the piece that holds its place, or over the sea beside it.
std::vector<char> PieceDrawn(const atlas::Country& country, int ring, const atlas::MapFrame& frame, int own,
                             const std::vector<int>& owner);

// TRUE when the sample folder holds the atlas's sources.
bool HasAtlasSources(const std::filesystem::path& sampleFolder);

// The atlas of a sample folder. The result is kept per sample folder (and the date of its
// sources) for the rest of the process, so that building many discs draws the maps once.
// Throws std::runtime_error naming the source for a bad source (a missing land-border list, a
// line of a border list without its four fields, naming an unknown code, a name that is not
// its code's or a country bordering itself, a line of borders.txt between two countries with
// outlines), a place of a country without an article, or a missing picture of the earth;
// std::invalid_argument for a hit that does not fit a hit position (offset 17 bits, length 7
// bits).
const SampleAtlas& BuildSampleAtlas(const std::filesystem::path& sampleFolder);

}  // namespace discbuilder
