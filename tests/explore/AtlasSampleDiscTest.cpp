// The sample disc's atlas as the program reads it: every place of both lists opens its map with a
// hot spot round its point that leads to its country's article; the maps lead down from the flat
// world map and back, name their twins and carry legends; every row of the show list opens; the
// globe's map is a bitmap of 256 colours.
#include "MediaTestSupport.h"

#include "article/ArticleDocument.h"
#include "article/ArticleSection.h"
#include "base/HitList.h"
#include "base/ReferenceList.h"
#include "explore/AtlasDistance.h"
#include "explore/AtlasVirtualList.h"
#include "media/GrfPictureWin.h"
#include "widgets/Dib.h"
#include "widgets/GlobeDib.h"

#include <Atlas.h>
#include <AtlasArt.h>
#include <ContentDatabaseSource.h>
#include <SampleAtlas.h>
#include <SampleDisc.h>
#include <SourceText.h>
#include <host/Display.h>
#include <host/Surface.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace explore_test {
namespace {

// The colour of a pixel of a picture (rows from the top).
COLORREF PixelOf(const CDib& dib, int x, int y)
{
    const BITMAPINFOHEADER* h = dib.GetInfoHeader();
    const LONG height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    const std::size_t stride = ((static_cast<std::size_t>(h->biWidth) * h->biBitCount + 31) / 32) * 4;
    const std::size_t row = static_cast<std::size_t>(h->biHeight < 0 ? y : height - 1 - y);
    const BYTE* p = dib.GetBits() + row * stride;
    if (h->biBitCount == 8) {
        const RGBQUAD& q = dib.GetColorTable()[p[x]];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    const BYTE* px = p + static_cast<std::size_t>(x) * (h->biBitCount / 8);
    return RGB(px[2], px[1], px[0]);
}

// The region whose map (political or terrain) a number names, nullptr for another.
const atlas::Region* FrameRegion(long map)
{
    for (const atlas::Region& r : atlas::Regions())
        if (static_cast<long>(r.political) == map || static_cast<long>(r.terrain) == map)
            return &r;
    return nullptr;
}

// The frame a map of the sample disc is drawn in.
atlas::MapFrame FrameOf(long map)
{
    const atlas::Region* region = FrameRegion(map);
    return region != nullptr ? region->frame : atlas::WorldFrame();
}

class AtlasSampleDiscTest : public media_test::MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        discbuilder::BuildSampleDisc(VL_SAMPLE_DIR, dir.path() / "t" / "disc");
        ASSERT_TRUE(m_table.LoadTable());
        AppServices().owned.pSearchEngine = &m_table;
    }
    void TearDown() override
    {
        m_maps.clear();
        AppServices().owned.pSearchEngine = NULL;
        MediaTest::TearDown();
    }

    // The map's document, loaded once (nullptr when it does not load).
    CGrfDocument* Map(long number)
    {
        auto& slot = m_maps[number];
        if (!slot.doc) {
            slot.ref = std::make_unique<CReference>(number, "");
            slot.doc = std::make_unique<CGrfDocument>();
            if (!slot.doc->Load(slot.ref.get(), FALSE))
                return nullptr;
        }
        return slot.doc.get();
    }

    // The article's title when it opens, else "".
    std::string OpenArticle(long number)
    {
        CArticleDocument doc;
        if (!doc.Open(new CReference(number, "")) || doc.GetTitle() == NULL)
            return "";
        return doc.GetTitle();
    }

    void Keep(const std::string& png, const std::string& name)
    {
        if (const char* keep = std::getenv("VL_SCREENSHOT_DIR"))
            std::filesystem::copy_file(png, std::filesystem::path(keep) / name, std::filesystem::copy_options::overwrite_existing);
    }

    // The rows of the distance list as the program reads them: name, point, map and hot spot,
    // with the pixel that the builder drew the place on (its mark, its country's dot).
    struct PlaceRow {
        std::string name;
        std::string latText, lonText;
        double lat = 0, lon = 0;
        long map = 0;
        int spot = -1;
        long x = -1, y = -1;  // the pixel it is drawn on
    };
    std::vector<PlaceRow> PlaceRows()
    {
        std::vector<PlaceRow> rows;
        std::unique_ptr<CAtlasDistCalcVirtualList> list;
        EXPECT_NO_THROW(list = std::make_unique<CAtlasDistCalcVirtualList>());
        if (!list)
            return rows;
        std::map<std::string, const discbuilder::AtlasPlace*> drawn;
        for (const discbuilder::AtlasPlace& p : discbuilder::BuildSampleAtlas(VL_SAMPLE_DIR).places)
            drawn[p.name] = &p;
        for (long row = 1; row <= list->GetCount(); ++row) {
            CVLVirtualData::VLTREEENTRY entry;
            PlaceRow place;
            place.map = list->GetTreeEntry(row, entry);
            place.name = static_cast<LPCSTR>(entry.strTitle);
            place.latText = static_cast<LPCSTR>(entry.strSecond);
            place.lonText = static_cast<LPCSTR>(entry.strThird);
            place.lat = std::atof(entry.strSecond);
            place.lon = std::atof(entry.strThird);
            place.spot = static_cast<int>(entry.nValues[1]);
            const auto at = drawn.find(place.name);
            EXPECT_NE(drawn.end(), at) << place.name << " was not drawn";
            if (at != drawn.end() && static_cast<long>(at->second->map) == place.map) {
                place.x = at->second->x;
                place.y = at->second->y;
            }
            rows.push_back(place);
        }
        return rows;
    }
    // The row of a place by its name (nullptr for none).
    static const PlaceRow* Named(const std::vector<PlaceRow>& rows, const std::string& name)
    {
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const PlaceRow& p) { return p.name == name; });
        return found == rows.end() ? nullptr : &*found;
    }
    // The article a place's own hot spot leads to (0 when the spot is missing).
    DWORD ArticleOf(const PlaceRow& place)
    {
        CGrfDocument* doc = Map(place.map);
        const GRF_HOTSPOT* spot = doc != nullptr ? doc->GetHotSpot(place.spot) : nullptr;
        return spot != nullptr ? spot->target : 0;
    }

    // Gives a map's reference the hit that Map Search gives it for a place found in its list: the
    // place's spot, which the picture window frames.
    static void MarkFound(CReference& ref, const CVLVirtualData::VLLISTENTRY& row)
    {
        auto* pHits = new CHitList;
        pHits->AddHit(CHitPosition(static_cast<UINT>(row.nValues[0]), static_cast<UINT>(row.nValues[1]),
                                   static_cast<UINT>(row.nValues[2])));
        ref.SetData(pHits);
    }

    struct LoadedMap {
        std::unique_ptr<CReference> ref;
        std::unique_ptr<CGrfDocument> doc;
    };
    std::map<long, LoadedMap> m_maps;
    CRomLinkTable m_table;
};

TEST_F(AtlasSampleDiscTest, EveryPlaceOfBothListsLiesInAHotSpotOfItsMapLeadingToItsCountry)
{
    std::unique_ptr<CAtlasVirtualList> search;
    std::unique_ptr<CAtlasDistCalcVirtualList> distances;
    ASSERT_NO_THROW({
        search = std::make_unique<CAtlasVirtualList>();
        distances = std::make_unique<CAtlasDistCalcVirtualList>();
    });
    const long n = distances->GetCount();
    EXPECT_EQ(n, search->GetCount());
    EXPECT_GT(n, 500) << "the time-zone cities and one row per country";

    // The pixel each place is drawn on: the spot its rows name holds it, so that the frame the
    // picture window draws round a place found by Map Search or Show on Map surrounds its mark.
    std::map<std::string, std::pair<long, long>> points;
    for (const PlaceRow& row : PlaceRows())
        points[row.name] = {row.x, row.y};
    std::map<DWORD, std::string> articles;
    std::set<long> mapsUsed;
    auto check = [&](long map, const long values[3], const std::string& name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GRF_SECTION_HOTSPOTS, static_cast<UINT>(values[0]));
        EXPECT_EQ(1, values[2]);
        CGrfDocument* doc = Map(map);
        ASSERT_NE(nullptr, doc) << map;
        mapsUsed.insert(map);
        const GRF_HOTSPOT* spot = doc->GetHotSpot(static_cast<int>(values[1]));
        ASSERT_NE(nullptr, spot) << "hot spot " << values[1] << " of " << map;
        const auto point = points.find(name);
        ASSERT_NE(points.end(), point);
        const auto [x, y] = point->second;
        EXPECT_TRUE(spot->left < x && x < spot->right && spot->top < y && y < spot->bottom)
            << x << "," << y << " outside " << spot->left << "," << spot->top << "-" << spot->right << "," << spot->bottom;
        EXPECT_EQ(0, spot->kind) << "a link";
        auto found = articles.find(spot->target);
        if (found == articles.end())
            found = articles.emplace(spot->target, OpenArticle(static_cast<long>(spot->target))).first;
        EXPECT_FALSE(found->second.empty()) << "article " << spot->target << " opens";
        EXPECT_NE(std::string::npos, name.find(found->second)) << "the place lies in " << found->second;
    };
    for (long row = 1; row <= n; ++row) {
        CVLVirtualData::VLTREEENTRY entry;
        const long map = distances->GetTreeEntry(row, entry);
        check(map, entry.nValues, std::string(entry.strTitle));
        if (HasFatalFailure())
            return;
    }
    for (long row = 1; row <= n; ++row) {
        CVLVirtualData::VLLISTENTRY entry;
        const long map = search->GetListEntry(row, entry);
        check(map, entry.nValues, std::string(entry.strTitle));
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(mapsUsed.count(atlas::kWorldMap)) << "Antarctica's places";
    EXPECT_EQ(atlas::Regions().size() + 1, mapsUsed.size()) << "every political map has places";
    EXPECT_TRUE(NewBoxes().empty());
}

// A click on a place's own pixel finds its own hot spot first, or the spot of a place of the same
// article: no two articles' places share a pixel, not even an enclave and the city round it. The
// spot is what the picture window frames when Map Search or Show on Map opens the place: it
// surrounds the place's whole dot and no other article's place where its neighbours leave room.
TEST_F(AtlasSampleDiscTest, AClickOnAPlaceFindsItsOwnSpotFirst)
{
    const std::vector<PlaceRow> places = PlaceRows();
    ASSERT_GT(places.size(), 500u);
    const std::vector<atlas::Country> countries =
        atlas::ReadCountries(std::filesystem::path(VL_SAMPLE_DIR) / atlas::kCountriesSource);
    std::map<std::string, const atlas::Country*> countryNamed;
    for (const atlas::Country& c : countries)
        countryNamed[discbuilder::Cp1252FromUtf8(c.name)] = &c;
    auto countryOf = [](const std::string& name) {
        const auto comma = name.find(", ");
        return comma == std::string::npos ? name : name.substr(comma + 2);
    };
    std::vector<std::string> cut;  // the places whose spot leaves part of their dot uncrowded
    std::map<std::string, std::vector<std::string>> shared;  // place: the other articles' places its frame holds
    for (const PlaceRow& place : places) {
        SCOPED_TRACE(place.name);
        CGrfDocument* doc = Map(place.map);
        ASSERT_NE(nullptr, doc);
        const int k = doc->HitTest(static_cast<int>(place.x), static_cast<int>(place.y));
        ASSERT_GT(k, 0) << "a click at " << place.x << "," << place.y << " on " << place.map << " finds no spot";
        // Its spot takes the clicks on the whole dot drawn for it, at least: a city's mark is 5
        // pixels across, the dot of a country without outline 7, of one too small for it 3.
        const GRF_HOTSPOT* own = doc->GetHotSpot(place.spot);
        ASSERT_NE(nullptr, own);
        const bool city = place.name.find(", ") != std::string::npos;
        const auto country = countryNamed.find(city ? countryOf(place.name) : place.name);
        ASSERT_NE(countryNamed.end(), country);
        const std::vector<atlas::GeoPoint>* ring = country->second->rings.empty() ? nullptr : &country->second->rings.front();
        const int radius = city                                                      ? atlas::kMarkRadius
                           : ring == nullptr                                         ? atlas::kCountryDotRadius
                           : atlas::DrawnAsDot(FrameOf(place.map), *ring) ? atlas::kIslandDotRadius
                                                                                     : -1;
        const int across = radius < 0 ? 1 : 2 * radius + 1;
        EXPECT_GE(own->right - own->left - 1, across) << "columns";
        EXPECT_GE(own->bottom - own->top - 1, across) << "rows";
        // The frame drawn round a place found (the spot's rectangle: its right and bottom lines
        // on the last column and row the spot holds) surrounds its whole dot, its lines clear of
        // it, even where it must cross or hold a neighbour's mark to do so. An island's dot is
        // drawn at its ring's middle.
        long cx = place.x, cy = place.y;
        if (radius == atlas::kIslandDotRadius) {
            const atlas::PixelPoint dot = atlas::RingDot(FrameOf(place.map), *ring);
            cx = std::lround(dot.x);
            cy = std::lround(dot.y);
        }
        bool around = true;
        if (radius >= 0)
            for (const auto& [dx, dy] : atlas::DotPixels(radius))
                around = around && own->left < cx + dx && cx + dx < own->right - 1 && own->top < cy + dy &&
                         cy + dy < own->bottom - 1;
        if (!around)
            cut.push_back(place.name);
        for (const PlaceRow& other : places)
            if (other.map == place.map && own->left < other.x && other.x < own->right && own->top < other.y &&
                other.y < own->bottom && ArticleOf(other) != ArticleOf(place))
                shared[place.name].push_back(other.name);
        EXPECT_TRUE(k - 1 == place.spot || doc->GetHotSpot(k - 1)->target == ArticleOf(place))
            << "spot " << k - 1 << " leads to " << OpenArticle(static_cast<long>(doc->GetHotSpot(k - 1)->target));
    }
    std::string names;
    for (const std::string& name : cut)
        names += " " + name + ";";
    EXPECT_TRUE(cut.empty()) << cut.size() << names;
    // The frame round a place beside another country's holds its own mark alone (it held both
    // marks of these before). St Maarten's dot lies under St Martin's, Anguilla's and St
    // Barthelemy's: the frame round it whole holds their places. Ceuta's piece of Spain lies
    // under Gibraltar's dot on the map of Europe: its mark keeps its point there, and the frame
    // round it whole holds Gibraltar's places.
    for (const char* name : {"Rome, Italy", "Kinshasa, Congo (Dem. Rep.)", "Macau City, Macau",
                             "Jerusalem, Israel", "Vienna, Austria", "Zurich, Switzerland", "Apia, Samoa (western)",
                             "Jersey"}) {
        std::string held;
        for (const std::string& other : shared[name])
            held += " " + other + ";";
        EXPECT_TRUE(shared[name].empty()) << name << "'s frame holds" << held;
    }
    // The places that a larger neighbour's spot used to hide, and the cities round enclaves and
    // beside small islands that their neighbours' spots used to take, open their own article.
    for (const char* name : {"Vatican City", "Rome, Italy", "Gibraltar", "Gibraltar Town, Gibraltar", "Ceuta, Spain",
                             "Liechtenstein", "Jersey", "Hebron, Palestine", "Jerusalem, Israel", "Macau", "Macau City, Macau",
                             "Montserrat", "Brades, Montserrat", "St Barthelemy", "St Maarten (Dutch)",
                             "St Martin (French)", "St Kitts & Nevis", "Kinshasa, Congo (Dem. Rep.)",
                             "Brazzaville, Congo (Rep.)"}) {
        const auto found = std::find_if(places.begin(), places.end(), [&](const PlaceRow& p) { return p.name == name; });
        ASSERT_NE(places.end(), found) << name;
        CGrfDocument* doc = Map(found->map);
        ASSERT_NE(nullptr, doc);
        const int k = doc->HitTest(static_cast<int>(found->x), static_cast<int>(found->y));
        ASSERT_GT(k, 0) << name;
        EXPECT_EQ(countryOf(name), OpenArticle(static_cast<long>(doc->GetHotSpot(k - 1)->target))) << name;
        EXPECT_EQ(countryOf(name), OpenArticle(static_cast<long>(ArticleOf(*found)))) << name << " from Map Search";
    }
}

// Every row keeps its place's point as its source gives it (a city's in the lists, a country's
// label point in the outlines), whatever pixel its mark was moved to, so that the Distance
// Calculator measures between the places themselves.
TEST_F(AtlasSampleDiscTest, EveryRowKeepsItsPlacesOwnPoint)
{
    const std::vector<PlaceRow> places = PlaceRows();
    ASSERT_GT(places.size(), 500u);
    const std::filesystem::path sample(VL_SAMPLE_DIR);
    std::map<std::string, std::pair<std::string, std::string>> listed;  // the cities' points as written
    for (const auto& row : discbuilder::ReadSourceTable(sample / "lists" / "places.txt", 5))
        listed[row[0]] = {row[2], row[3]};
    for (const auto& row : discbuilder::ReadSourceTable(sample / discbuilder::kCapitalsSource, 4))
        listed[row[0]] = {row[2], row[3]};
    std::map<std::string, atlas::GeoPoint> labels;
    for (const atlas::Country& c : atlas::ReadCountries(sample / atlas::kCountriesSource))
        labels[discbuilder::Cp1252FromUtf8(c.name)] = c.label;
    int cities = 0, countries = 0;
    for (const PlaceRow& place : places) {
        SCOPED_TRACE(place.name);
        const auto city = listed.find(place.name);
        if (city != listed.end()) {
            EXPECT_EQ(city->second.first, place.latText);
            EXPECT_EQ(city->second.second, place.lonText);
            ++cities;
            continue;
        }
        const auto country = labels.find(place.name);
        ASSERT_NE(labels.end(), country) << "a row of no source";
        EXPECT_NEAR(country->second.lat, place.lat, 0.00005);
        EXPECT_NEAR(country->second.lon, place.lon, 0.00005);
        ++countries;
    }
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(cities));
    EXPECT_EQ(labels.size(), static_cast<std::size_t>(countries));

    // The distances between places whose marks were moved apart, as the calculator gives them
    // from the rows, against the WGS84 geodesic between the lists' points (the calculator's
    // sphere is within half a per cent of it at these distances; its figures are truncated).
    const struct {
        const char* from;
        const char* to;
        double km;
    } pairs[] = {{"Rome, Italy", "Paris, France", 1107.9},
                 {"Rome, Italy", "Vatican City", 2.6},
                 {"Brazzaville, Congo (Rep.)", "Kinshasa, Congo (Dem. Rep.)", 10.8},
                 {"Ceuta, Spain", "Gibraltar Town, Gibraltar", 27.9},
                 {"The Valley, Anguilla", "St Martin (French)", 14.8}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair.from) + " to " + pair.to);
        const PlaceRow* a = Named(places, pair.from);
        const PlaceRow* b = Named(places, pair.to);
        ASSERT_NE(nullptr, a);
        ASSERT_NE(nullptr, b);
        long miles = 0, km = 0;
        CAtlasDistance::Compute(a->lat, a->lon, b->lat, b->lon, miles, km);
        EXPECT_NEAR(pair.km, static_cast<double>(km), pair.km * 0.005 + 1.0);
    }
}

// On every map and its terrain twin, a click on the pixel a place is drawn on (in the spot its
// rows name) opens its own article, and so does a click on every pixel of the dot drawn for it (a
// city's mark, the dot of a country without outline) that lies neither on the dot nor on the
// pixel of a place of another article. A place moved aside for a neighbour is drawn within a few
// pixels of its own point, and the terrain twin (which has no names over its marks) shows a
// city's mark there.
TEST_F(AtlasSampleDiscTest, EveryPlaceAndTheDotDrawnForItOpenItsOwnArticle)
{
    const std::vector<PlaceRow> places = PlaceRows();
    ASSERT_GT(places.size(), 500u);
    const std::filesystem::path sample(VL_SAMPLE_DIR);
    std::set<std::string> noOutline;
    for (const atlas::Country& c : atlas::ReadCountries(sample / atlas::kCountriesSource))
        if (c.rings.empty())
            noOutline.insert(discbuilder::Cp1252FromUtf8(c.name));
    std::set<std::string> listed;  // the cities of the lists
    for (const auto& row : discbuilder::ReadSourceTable(sample / "lists" / "places.txt", 5))
        listed.insert(row[0]);
    for (const auto& row : discbuilder::ReadSourceTable(sample / discbuilder::kCapitalsSource, 4))
        listed.insert(row[0]);

    struct Drawn {
        const PlaceRow* row;
        DWORD article;
        int radius;  // of its dot, -1 for none
    };
    std::map<long, std::vector<Drawn>> onMap;
    std::vector<std::string> moved;
    for (const PlaceRow& place : places) {
        const bool city = place.name.find(", ") != std::string::npos;
        const int radius = city ? atlas::kMarkRadius : noOutline.count(place.name) ? atlas::kCountryDotRadius : -1;
        onMap[place.map].push_back({&place, ArticleOf(place), radius});
        if (city && listed.count(place.name)) {
            const atlas::PixelPoint at = atlas::Project(FrameOf(place.map), place.lat, place.lon);
            const double off = std::hypot(at.x - static_cast<double>(place.x), at.y - static_cast<double>(place.y));
            EXPECT_LE(off, 12.5) << place.name << " lies " << off << " pixels from its point in the lists";
            if (off >= 0.75)
                moved.push_back(place.name);
        }
    }
    std::map<DWORD, std::string> titles;
    auto title = [&](DWORD article) {
        auto found = titles.find(article);
        if (found == titles.end())
            found = titles.emplace(article, OpenArticle(static_cast<long>(article))).first;
        return found->second;
    };
    std::vector<std::string> wrong;
    for (const auto& [map, drawn] : onMap) {
        // Which articles' places and dots cover each pixel.
        std::map<std::pair<long, long>, std::set<DWORD>> covered;
        for (const Drawn& d : drawn) {
            covered[{d.row->x, d.row->y}].insert(d.article);
            if (d.radius >= 0)
                for (const auto& [dx, dy] : atlas::DotPixels(d.radius))
                    covered[{d.row->x + dx, d.row->y + dy}].insert(d.article);
        }
        const atlas::Region* region = FrameRegion(map);
        std::vector<long> twins = {map};
        if (region != nullptr)
            twins.push_back(static_cast<long>(region->terrain));
        for (const long number : twins) {
            CGrfDocument* doc = Map(number);
            ASSERT_NE(nullptr, doc) << number;
            auto opens = [&](long x, long y) {
                const int k = doc->HitTest(static_cast<int>(x), static_cast<int>(y));
                return k > 0 ? doc->GetHotSpot(k - 1)->target : 0;
            };
            // The terrain twin draws no names over the marks: a city's mark is there, whole or
            // under the edge of a mark of its own country drawn next to it.
            if (number != map) {
                CDib picture("T:\\disc\\info_dat\\vl.dat", doc->GetFullImagePosition());
                for (const Drawn& d : drawn) {
                    if (d.radius != atlas::kMarkRadius)
                        continue;
                    const COLORREF at = PixelOf(picture, static_cast<int>(d.row->x), static_cast<int>(d.row->y));
                    if (at != RGB(200, 20, 20) && at != RGB(90, 0, 0))
                        wrong.push_back(d.row->name + " on " + std::to_string(number) + ": no mark at its pixel");
                }
            }
            for (const Drawn& d : drawn) {
                const DWORD own = opens(d.row->x, d.row->y);
                if (own != d.article) {
                    wrong.push_back(d.row->name + " on " + std::to_string(number) + ": its pixel opens " + title(own));
                    continue;
                }
                if (d.radius < 0)
                    continue;
                int free = 0, lost = 0;
                DWORD other = 0;
                for (const auto& [dx, dy] : atlas::DotPixels(d.radius)) {
                    const long x = d.row->x + dx, y = d.row->y + dy;
                    if (covered[{x, y}].size() != 1)
                        continue;  // another article's place or dot is drawn there too
                    ++free;
                    const DWORD opened = opens(x, y);
                    if (opened != d.article) {
                        ++lost;
                        other = opened;
                    }
                }
                if (lost > 0)
                    wrong.push_back(d.row->name + " on " + std::to_string(number) + ": " + std::to_string(lost) + " of " +
                                    std::to_string(free) + " pixels of its dot open " + title(other));
            }
        }
    }
    std::string list;
    for (const std::string& w : wrong)
        list += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " places and dots open another article:" << list;
    std::string names;
    for (const std::string& name : moved)
        names += " " + name + ";";
    RecordProperty("moved", names);
}

// Every place lies on the map it opens on, and its country's article shows that map; every map of
// a country's article shows one of its places.
TEST_F(AtlasSampleDiscTest, EveryPlaceLiesOnItsMapAndItsArticleShowsThatMap)
{
    const std::vector<PlaceRow> places = PlaceRows();
    ASSERT_GT(places.size(), 500u);
    std::map<DWORD, std::set<long>> mapsOfArticle;  // the maps among the article's media
    std::map<DWORD, std::set<long>> mapsOfPlaces;   // the maps its places lie on
    for (const PlaceRow& place : places) {
        SCOPED_TRACE(place.name);
        const atlas::MapFrame frame = FrameOf(place.map);
        EXPECT_TRUE(atlas::Shows(frame, place.lat, place.lon, 0))
            << place.lat << "," << place.lon << " lies off map " << place.map;
        CGrfDocument* doc = Map(place.map);
        ASSERT_NE(nullptr, doc);
        CDib full("T:\\disc\\info_dat\\vl.dat", doc->GetFullImagePosition());
        EXPECT_TRUE(place.x >= 0 && place.x < full.GetWidth() && place.y >= 0 && place.y < full.GetHeight())
            << place.x << "," << place.y << " off the picture of " << place.map;
        const DWORD article = ArticleOf(place);
        ASSERT_NE(0u, article);
        if (!mapsOfArticle.count(article)) {
            CArticleDocument doc2;
            ASSERT_TRUE(doc2.Open(new CReference(static_cast<long>(article), "")));
            auto& maps = mapsOfArticle[article];
            for (int i = 0; i < doc2.GetMediaEntryCount(); ++i) {
                const long number = static_cast<long>(doc2.GetMediaRin(i));
                if (number == static_cast<long>(atlas::kWorldMap))
                    maps.insert(number);
                for (const atlas::Region& r : atlas::Regions())
                    if (number == static_cast<long>(r.political))
                        maps.insert(number);
            }
        }
        EXPECT_TRUE(mapsOfArticle[article].count(place.map)) << "its article does not show map " << place.map;
        mapsOfPlaces[article].insert(place.map);
    }
    for (const auto& [article, maps] : mapsOfArticle) {
        SCOPED_TRACE(OpenArticle(static_cast<long>(article)));
        EXPECT_EQ(mapsOfPlaces[article], maps) << "the article shows a map none of its places lies on";
    }
}

// Every country of the outlines has its article and its row in the place lists, and every city
// row is named by its city, never "Jamaica, Jamaica" after the zone it names.
TEST_F(AtlasSampleDiscTest, EveryCountryHasAnArticleAndARowAndCitiesAreNamedByTheirCity)
{
    const std::vector<PlaceRow> places = PlaceRows();
    ASSERT_GT(places.size(), 500u);
    std::map<std::string, const PlaceRow*> byName;
    for (const PlaceRow& place : places) {
        byName[place.name] = &place;
        const auto comma = place.name.find(", ");
        if (comma != std::string::npos) {
            EXPECT_NE(place.name.substr(0, comma), place.name.substr(comma + 2)) << place.name;
        }
    }
    const std::vector<atlas::Country> countries =
        atlas::ReadCountries(std::filesystem::path(VL_SAMPLE_DIR) / atlas::kCountriesSource);
    for (const atlas::Country& c : countries) {
        const std::string name = discbuilder::Cp1252FromUtf8(c.name);
        SCOPED_TRACE(name);
        const auto row = byName.find(name);
        ASSERT_NE(byName.end(), row) << "no place row";
        EXPECT_EQ(name, OpenArticle(static_cast<long>(ArticleOf(*row->second))));
    }
}

TEST_F(AtlasSampleDiscTest, TheWorldMapLeadsToTwinsThatLeadBackAndEveryMapHasALegend)
{
    CGrfDocument* world = Map(atlas::kWorldMap);
    ASSERT_NE(nullptr, world);
    EXPECT_STREQ("Flat World Map", world->GetTitle());
    EXPECT_EQ(0u, world->GetItemNumber()) << "no article belongs to the world map";
    EXPECT_NE(0, world->GetLegendPosition());
    std::set<long> reached;
    for (int k = 0; k < world->GetHotSpotCount(); ++k) {
        const GRF_HOTSPOT* spot = world->GetHotSpot(k);
        for (const atlas::Region& r : atlas::Regions())
            if (spot->target == r.political)
                reached.insert(static_cast<long>(spot->target));
    }
    EXPECT_EQ(atlas::Regions().size(), reached.size()) << "a hot spot for every region";

    for (const atlas::Region& r : atlas::Regions()) {
        SCOPED_TRACE(r.name);
        for (const long number : {static_cast<long>(r.political), static_cast<long>(r.terrain)}) {
            CGrfDocument* doc = Map(number);
            ASSERT_NE(nullptr, doc);
            EXPECT_STREQ((number == static_cast<long>(r.terrain) ? "Terrain of " + r.name : r.name).c_str(), doc->GetTitle());
            EXPECT_EQ(r.article, doc->GetItemNumber()) << "the region's article";
            std::unique_ptr<CReference> up(doc->GetZoomOutReference());
            ASSERT_NE(nullptr, up);
            EXPECT_EQ(atlas::kWorldMap, static_cast<DWORD>(up->GetNumber()));
            // The twins name each other.
            std::unique_ptr<CReferenceList> overlays(doc->GetOverlayReferences());
            ASSERT_NE(nullptr, overlays);
            ASSERT_EQ(2, overlays->GetCount());
            EXPECT_EQ(static_cast<long>(r.political), overlays->GetAtIndex(0)->GetNumber());
            EXPECT_STREQ("Political", overlays->GetAtIndex(0)->GetTitle());
            EXPECT_EQ(static_cast<long>(r.terrain), overlays->GetAtIndex(1)->GetNumber());
            EXPECT_STREQ("Terrain", overlays->GetAtIndex(1)->GetTitle());
            ASSERT_NE(0, doc->GetLegendPosition());
            CDib legend("T:\\disc\\info_dat\\vl.dat", doc->GetLegendPosition());
            EXPECT_GT(legend.GetWidth(), 100);
            CDib full("T:\\disc\\info_dat\\vl.dat", doc->GetFullImagePosition());
            EXPECT_EQ(r.frame.width, full.GetWidth());
            EXPECT_EQ(r.frame.height, full.GetHeight());
        }
        const std::string article = OpenArticle(static_cast<long>(r.article));
        EXPECT_EQ(r.name, article);
    }
    // The maps the sample had before stay, with their links.
    for (long kept : {3000001L, 3000002L}) {
        CGrfDocument* doc = Map(kept);
        ASSERT_NE(nullptr, doc);
        EXPECT_GT(doc->GetHotSpotCount(), 0);
    }
}

TEST_F(AtlasSampleDiscTest, EveryRowOfTheShowListOpens)
{
    int articles = 0, maps = 0;
    for (const auto& row : discbuilder::ReadSourceTable(std::filesystem::path(VL_SAMPLE_DIR) / "lists" / "shows.txt", 4)) {
        SCOPED_TRACE(row[0]);
        const long number = std::atol(row[1].c_str());
        if (row[2] == "Artcl") {
            EXPECT_EQ(row[0], OpenArticle(number));
            ++articles;
        } else if (row[2] == "Map") {
            CGrfDocument* doc = Map(number);
            ASSERT_NE(nullptr, doc);
            EXPECT_STREQ(row[0].c_str(), doc->GetTitle());
            ++maps;
        }
    }
    EXPECT_GT(articles, 249 + 8);
    EXPECT_EQ(2 + 1 + 2 * static_cast<int>(atlas::Regions().size()), maps);
}

// Every pixel of the flat world map drawn for a country, its dot too when it is drawn as one,
// opens a region map that holds that country's places and shows the pixel's point (or, for a
// country whose places lie on the world map itself, its own place's spot).
TEST_F(AtlasSampleDiscTest, EveryLandPixelOfTheWorldMapOpensTheMapOfItsCountrysPlaces)
{
    CGrfDocument* world = Map(atlas::kWorldMap);
    ASSERT_NE(nullptr, world);
    CDib picture("T:\\disc\\info_dat\\vl.dat", world->GetFullImagePosition());
    const atlas::MapFrame frame = atlas::WorldFrame();
    ASSERT_EQ(frame.width, picture.GetWidth());
    ASSERT_EQ(frame.height, picture.GetHeight());
    const COLORREF sea = PixelOf(picture, 60, 180);  // the Pacific at the equator
    const std::vector<atlas::Country> countries =
        atlas::ReadCountries(std::filesystem::path(VL_SAMPLE_DIR) / atlas::kCountriesSource);

    // The maps each country's places lie on, and its article, by the country rows of the list.
    std::map<DWORD, std::set<long>> mapsOfArticle;
    std::map<std::string, DWORD> articleOfCountry;
    for (const PlaceRow& place : PlaceRows()) {
        const DWORD article = ArticleOf(place);
        mapsOfArticle[article].insert(place.map);
        if (place.name.find(", ") == std::string::npos)
            articleOfCountry[place.name] = article;
    }

    // The land as drawn: pixel middles on a country's land; the dots (the islands too small for
    // their outline, 3 pixels across, then the countries without outline, 7) where the picture
    // shows them. Where a dot lies over another country's land, the pixel is drawn for both.
    // Antarctica's ice has no region.
    std::map<std::pair<int, int>, std::vector<const atlas::Country*>> land;
    // A pixel round a dot that the picture shows may be the dot's or the coast of a neighbour
    // beside it: the countries of the pixel middles around it count too.
    std::map<std::pair<int, int>, std::vector<const atlas::Country*>> middles;
    auto dot = [&](const atlas::Country& c, const atlas::PixelPoint& at, int radius) {
        const int cx = static_cast<int>(std::lround(at.x)), cy = static_cast<int>(std::lround(at.y));
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) {
                if (x < 0 || y < 0 || x >= frame.width || y >= frame.height || PixelOf(picture, x, y) == sea)
                    continue;
                auto& drawn = land[{x, y}];
                drawn.push_back(&c);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const auto around = middles.find({x + dx, y + dy});
                        if (around != middles.end())
                            drawn.insert(drawn.end(), around->second.begin(), around->second.end());
                    }
            }
    };
    for (const atlas::Country& c : countries) {
        if (c.continent == "AN")
            continue;
        for (const auto& ring : c.rings) {
            if (atlas::DrawnAsDot(frame, ring))
                continue;
            double west = 180, east = -180, south = 90, north = -90;
            for (const atlas::GeoPoint& p : ring) {
                west = std::min(west, p.lon);
                east = std::max(east, p.lon);
                south = std::min(south, p.lat);
                north = std::max(north, p.lat);
            }
            const atlas::PixelPoint a = atlas::Project(frame, north, west), b = atlas::Project(frame, south, east);
            for (int y = std::max(0, static_cast<int>(a.y)); y <= std::min(frame.height - 1, static_cast<int>(b.y)); ++y)
                for (int x = std::max(0, static_cast<int>(a.x)); x <= std::min(frame.width - 1, static_cast<int>(b.x)); ++x) {
                    const atlas::GeoPoint g = atlas::Unproject(frame, x + 0.5, y + 0.5);
                    if (atlas::Holds(c, g.lat, g.lon))
                        land[{x, y}] = {&c};
                }
        }
    }
    middles = land;
    for (const atlas::Country& c : countries)
        for (const auto& ring : c.rings)
            if (c.continent != "AN" && atlas::DrawnAsDot(frame, ring))
                dot(c, atlas::RingDot(frame, ring), 1);
    for (const atlas::Country& c : countries)
        if (c.continent != "AN" && c.rings.empty())
            dot(c, atlas::Project(frame, c.label.lat, c.label.lon), 3);
    EXPECT_GT(land.size(), 20000u);

    std::map<std::string, int> lost;  // country: pixels that open nothing, or a map without its places
    std::string example;
    for (const auto& [pixel, drawnFor] : land) {
        const auto [x, y] = pixel;
        const int k = world->HitTest(x, y);
        const GRF_HOTSPOT* spot = k > 0 ? world->GetHotSpot(k - 1) : nullptr;
        const atlas::GeoPoint g = atlas::Unproject(frame, x + 0.5, y + 0.5);
        bool right = false;
        std::string name;
        for (const atlas::Country* country : drawnFor) {
            name = discbuilder::Cp1252FromUtf8(country->name);
            const auto article = articleOfCountry.find(name);
            ASSERT_NE(articleOfCountry.end(), article) << name;
            const std::set<long>& maps = mapsOfArticle[article->second];
            right = right || (spot != nullptr && spot->target == article->second && maps.count(atlas::kWorldMap) != 0);
            for (const atlas::Region& r : atlas::Regions())
                if (spot != nullptr && spot->target == r.political)
                    right = right || (maps.count(static_cast<long>(r.political)) != 0 && atlas::Shows(r.frame, g.lat, g.lon, 0));
        }
        if (!right && lost[name]++ == 0)
            example += " " + name + "@" + std::to_string(x) + "," + std::to_string(y) + "->" +
                       std::to_string(spot != nullptr ? spot->target : 0);
    }
    EXPECT_TRUE(lost.empty()) << lost.size() << " countries keep land that opens no map of their places:" << example;
    // The places of the Pacific north of 12 S and the Cocos Islands are Oceania's.
    for (const char* name : {"Nauru", "Kiribati", "Tuvalu", "Palau", "Guam", "Cocos (Keeling) Islands"}) {
        const auto at = std::find_if(land.begin(), land.end(), [&](const auto& entry) {
            return entry.second.size() == 1 && entry.second.front()->name == name;
        });
        ASSERT_NE(land.end(), at) << name;
        const int k = world->HitTest(at->first.first, at->first.second);
        ASSERT_GT(k, 0) << name;
        EXPECT_EQ(atlas::Regions().back().political, world->GetHotSpot(k - 1)->target) << name;
    }
}

// A country's article names the continent of a map the atlas shows it on, not the outlines'
// continent column (Greenland's Europe, Heard Island's Asia).
TEST_F(AtlasSampleDiscTest, ACountrysArticleNamesTheContinentOfItsMap)
{
    const discbuilder::SampleAtlas& built = discbuilder::BuildSampleAtlas(VL_SAMPLE_DIR);
    std::map<std::string, std::string> named;  // country: the continent its article names
    int checked = 0;
    for (const discbuilder::ArticleRecordSource& article : built.articles) {
        std::set<std::string> continents;  // of the maps its places lie on
        for (const discbuilder::AtlasPlace& place : built.places)
            if (static_cast<std::int32_t>(place.article) == article.rin)
                continents.insert(place.map == atlas::kWorldMap ? std::string("Antarctica")
                                                                : FrameRegion(static_cast<long>(place.map))->continent);
        if (continents.empty() || continents == std::set<std::string>{"Antarctica"})
            continue;  // a region's article; a land the world map alone shows (Bouvet Island)
        SCOPED_TRACE(article.title);
        std::string text;
        for (const discbuilder::RecordSection& section : article.sections)
            if (section.title == "Introduction")
                for (const discbuilder::RecordRun& run : section.runs)
                    text += run.text;
        const auto at = text.find(" lies in ");
        ASSERT_NE(std::string::npos, at) << text;
        const std::string continent = text.substr(at + 9, text.find_first_of(";.", at) - at - 9);
        EXPECT_TRUE(continents.count(continent)) << continent << " holds no map of its places";
        named[article.title] = continent;
        ++checked;
    }
    EXPECT_GT(checked, 240);
    const std::pair<const char*, const char*> cases[] = {
        {"Greenland", "North America"}, {"Heard Island & McDonald Islands", "Africa"}, {"Portugal", "Europe"},
        {"Russia", "Asia"},           {"Turkey", "Asia"},                             {"Cuba", "North America"},
        {"Nauru", "Oceania"}};
    for (const auto& [country, continent] : cases)
        EXPECT_EQ(continent, named[country]) << country;
}

// A country's article names exactly the countries it borders by land as the sample's border lists
// give them (land-borders.txt from the chart's full outlines, borders.txt for the dots the chart
// lacks), every border on both sides; countries that face each other across a strait, or met
// only on old outlines, do not border on each other.
TEST_F(AtlasSampleDiscTest, ACountrysArticleNamesItsLandBordersOnBothSides)
{
    const discbuilder::SampleAtlas& built = discbuilder::BuildSampleAtlas(VL_SAMPLE_DIR);
    const std::filesystem::path sample(VL_SAMPLE_DIR);
    std::set<std::string> names;
    for (const atlas::Country& c : atlas::ReadCountries(sample / atlas::kCountriesSource))
        names.insert(discbuilder::Cp1252FromUtf8(c.name));
    std::map<std::string, std::set<std::string>> listed;  // country: the countries the lists give it
    for (const char* list : {discbuilder::kLandBordersSource, discbuilder::kBordersSource})
        for (const auto& row : discbuilder::ReadSourceTable(sample / list, 4)) {
            listed[row[1]].insert(row[3]);
            listed[row[3]].insert(row[1]);
        }
    std::map<std::string, std::string> sentence;            // country: its Neighbours section
    std::map<std::string, std::set<std::string>> bordering;  // country: the countries it names
    for (const discbuilder::ArticleRecordSource& article : built.articles) {
        if (!names.count(article.title))
            continue;  // a region's article
        SCOPED_TRACE(article.title);
        std::string text;  // its paragraph: the section's last run of text, after its heading
        for (const discbuilder::RecordSection& section : article.sections)
            if (section.title == "Neighbours")
                for (const discbuilder::RecordRun& run : section.runs)
                    if (!run.text.empty())
                        text = run.text;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        sentence[article.title] = text;
        const std::string lead = article.title + " borders on ";
        if (text.rfind(lead, 0) != 0) {
            EXPECT_EQ(article.title + " has no land border with another country.", text);
            continue;
        }
        // "A, B and C.": no country's name holds ", " or " and ".
        std::string list = text.substr(lead.size(), text.size() - lead.size() - 1);
        for (std::size_t at; (at = list.find(" and ")) != std::string::npos;)
            list.replace(at, 5, ", ");
        std::string previous;
        for (std::size_t from = 0;;) {
            const std::size_t comma = list.find(", ", from);
            const std::string name = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            EXPECT_TRUE(names.count(name)) << "\"" << name << "\" is no country";
            bordering[article.title].insert(name);
            // In the order of their names as the reader sees them (and the place lists sort
            // them): "\xC5land Islands" among the A's.
            EXPECT_LT(::lstrcmpiA(previous.c_str(), name.c_str()), 0) << previous << " before " << name << ": " << text;
            previous = name;
            if (comma == std::string::npos)
                break;
            from = comma + 2;
        }
    }
    EXPECT_EQ(names.size(), sentence.size()) << "an article per country";
    for (const std::string& country : names)
        EXPECT_EQ(listed[country], bordering[country]) << country << ": " << sentence[country];
    for (const auto& [country, others] : bordering)
        for (const std::string& other : others)
            EXPECT_TRUE(bordering[other].count(country)) << other << " does not name " << country << ", which names it";
    // Straits of 1 to 12 km, the Kazungula point and Qatar's border of old are no land borders.
    const std::pair<const char*, const char*> across[] = {
        {"Egypt", "Jordan"},      {"Egypt", "Saudi Arabia"},    {"Denmark", "Sweden"},
        {"Malaysia", "Singapore"}, {"Namibia", "Zimbabwe"},     {"Qatar", "United Arab Emirates"},
        {"Russia", "United States"}, {"\xC5land Islands", "Finland"}};
    for (const auto& [a, b] : across) {
        EXPECT_FALSE(bordering[a].count(b)) << a << " names " << b;
        EXPECT_FALSE(bordering[b].count(a)) << b << " names " << a;
    }
    const std::pair<const char*, const char*> land[] = {
        {"Egypt", "Israel"},        {"Egypt", "Palestine"}, {"Egypt", "Sudan"},     {"Namibia", "Zambia"},
        {"Botswana", "Zambia"},     {"Qatar", "Saudi Arabia"}, {"Denmark", "Germany"}, {"Malaysia", "Thailand"},
        {"Azerbaijan", "Turkey"},   {"Spain", "Gibraltar"},  {"France", "Monaco"},  {"China", "Hong Kong"},
        {"China", "Macau"}};
    for (const auto& [a, b] : land) {
        EXPECT_TRUE(bordering[a].count(b)) << a << " does not name " << b;
        EXPECT_TRUE(bordering[b].count(a)) << b << " does not name " << a;
    }
    const std::pair<const char*, const char*> cases[] = {
        {"Egypt", "Egypt borders on Israel, Libya, Palestine and Sudan."},
        {"Denmark", "Denmark borders on Germany."},
        {"Singapore", "Singapore has no land border with another country."},
        {"Qatar", "Qatar borders on Saudi Arabia."},
        {"Italy", "Italy borders on Austria, France, San Marino, Slovenia, Switzerland and Vatican City."},
        {"France", "France borders on Andorra, Belgium, Germany, Italy, Luxembourg, Monaco, Spain and Switzerland."},
        {"China", "China borders on Afghanistan, Bhutan, Hong Kong, India, Kazakhstan, Korea (North), Kyrgyzstan, "
                  "Laos, Macau, Mongolia, Myanmar (Burma), Nepal, Pakistan, Russia, Tajikistan and Vietnam."},
        {"San Marino", "San Marino borders on Italy."},
        {"Hong Kong", "Hong Kong borders on China."},
        {"St Martin (French)", "St Martin (French) borders on St Maarten (Dutch)."},
        {"Bermuda", "Bermuda has no land border with another country."},
        {"Iceland", "Iceland has no land border with another country."}};
    std::map<std::string, long> numberOf;
    for (const discbuilder::ArticleRecordSource& article : built.articles)
        numberOf[article.title] = article.rin;
    for (const auto& [country, expected] : cases) {
        EXPECT_EQ(expected, sentence[country]);
        // The article as the program reads it off the disc says so too.
        CArticleDocument doc;
        ASSERT_TRUE(doc.Open(new CReference(numberOf[country], ""))) << country;
        std::string text;
        const std::unique_ptr<CStringArray> titles(doc.GetSectionTitles());  // the caller's, as the sections
        for (int i = 0; i < doc.GetSectionCount(); ++i)
            if (titles->GetAt(i) == "Neighbours") {
                const std::unique_ptr<CArticleSection> section(doc.GetSection(i));
                text.assign(reinterpret_cast<const char*>(section->GetText()), section->GetTextLength());
            }
        EXPECT_NE(std::string::npos, text.find(expected)) << country << ": " << text;
    }
    for (const char* country : {"France", "Spain", "China"})
        RecordProperty(country, sentence[country]);
}

// The places of the sample's list stand on their own country's land (within 10 km of its
// outline, for a coast or an island that the simplified outline moves), never on another's.
TEST(AtlasSourcesTest, EveryPlaceStandsOnItsOwnCountry)
{
    const std::vector<atlas::Country> countries =
        atlas::ReadCountries(std::filesystem::path(VL_SAMPLE_DIR) / atlas::kCountriesSource);
    std::map<std::string, const atlas::Country*> byCode;
    for (const atlas::Country& c : countries)
        byCode[c.code] = &c;
    constexpr double kNearKm = 10, kKmPerDegree = 111.195;
    int checked = 0;
    const std::filesystem::path sample(VL_SAMPLE_DIR);
    std::vector<std::vector<std::string>> rows = discbuilder::ReadSourceTable(sample / "lists" / "places.txt", 5);
    std::set<std::string> withCity;
    for (const auto& row : rows)
        withCity.insert(row[1]);
    // The capitals are those of the countries without a time-zone city.
    for (const auto& row : discbuilder::ReadSourceTable(sample / discbuilder::kCapitalsSource, 4)) {
        EXPECT_EQ(0u, withCity.count(row[1])) << row[0] << ": its country has a city of the places";
        rows.push_back(row);
    }
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        const double lat = std::atof(row[2].c_str()), lon = std::atof(row[3].c_str());
        const auto own = byCode.find(row[1]);
        ASSERT_NE(byCode.end(), own);
        if (own->second->continent == "AN" || own->second->rings.empty())
            continue;  // the stations stand on the ice; a country without outline is a dot on top
        ++checked;
        // Kilometres to the nearest edge of the country's rings (longitude shrunk by latitude).
        double nearest = 1e9;
        const double shrink = std::cos(lat * 3.14159265358979 / 180);
        for (const auto& ring : own->second->rings)
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const atlas::GeoPoint& p = ring[i];
                const atlas::GeoPoint& q = ring[(i + 1) % ring.size()];
                const double ax = (p.lon - lon) * shrink, ay = p.lat - lat, bx = (q.lon - lon) * shrink, by = q.lat - lat;
                const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
                const double t = length == 0 ? 0 : std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0);
                nearest = std::min(nearest, std::hypot(ax + t * dx, ay + t * dy) * kKmPerDegree);
            }
        EXPECT_TRUE(atlas::Holds(*own->second, lat, lon) || nearest <= kNearKm) << nearest << " km off " << own->second->name;
        for (const atlas::Country& other : countries) {
            if (&other != own->second) {
                EXPECT_FALSE(atlas::Holds(other, lat, lon)) << "on the land of " << other.name;
            }
        }
        EXPECT_NE(std::string::npos, row[0].find(", " + discbuilder::Cp1252FromUtf8(own->second->name))) << "named after its country";
    }
    EXPECT_GT(checked, 250);
}

// The names keep the letters of the Western code page that the sources give them.
TEST(AtlasSourcesTest, NamesKeepTheirAccents)
{
    std::map<std::string, std::string> names;
    for (const atlas::Country& c : atlas::ReadCountries(std::filesystem::path(VL_SAMPLE_DIR) / atlas::kCountriesSource))
        names[c.code] = c.name;
    EXPECT_EQ("C\xc3\xb4te d'Ivoire", names["CI"]);
    EXPECT_EQ("R\xc3\xa9union", names["RE"]);
    EXPECT_EQ("Cura\xc3\xa7" "ao", names["CW"]);
}

TEST_F(AtlasSampleDiscTest, TheMapsOnScreen)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "Frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 760, 520), NULL, 0));
    // Europe opened for a place as Map Search opens it: its hot spot framed round the pixel the
    // place is drawn on (Rome's mark stands beside Vatican City's dot, not on its own point).
    std::unique_ptr<CAtlasVirtualList> search;
    ASSERT_NO_THROW(search = std::make_unique<CAtlasVirtualList>());
    const std::vector<PlaceRow> rows = PlaceRows();
    const struct {
        long map;
        const char* name;
        const char* place;  // framed, nullptr for none
    } shots[] = {{static_cast<long>(atlas::kWorldMap), "atlas-flat-world-map.png", nullptr},
                 {static_cast<long>(atlas::Regions()[2].political), "atlas-europe.png", "Paris, France"},
                 {static_cast<long>(atlas::Regions()[2].political), "atlas-europe-rome.png", "Rome, Italy"},
                 {static_cast<long>(atlas::Regions()[2].terrain), "atlas-terrain-of-europe.png", nullptr}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        CReference ref(shot.map, "");
        const bool framed = shot.place != nullptr;
        CVLVirtualData::VLLISTENTRY place;
        if (framed) {
            ASSERT_EQ(shot.map, search->GetListEntry(search->FindTitle(shot.place), place));
            ASSERT_STREQ(shot.place, static_cast<LPCSTR>(place.strTitle));
            MarkFound(ref, place);
        }
        CGrfDocument doc;
        ASSERT_TRUE(doc.Load(&ref, TRUE));
        CGrfPictureWin window(PALETTERGB(255, 255, 231), PALETTERGB(195, 176, 108));
        ASSERT_TRUE(window.Create(&frame, 740, 500, &doc, TRUE, FALSE));
        window.ShowWindow(SW_SHOW);
        ui::PumpUntilIdle();
        CRect rc;
        window.GetWindowRect(&rc);
        const std::string png = (dir.path() / shot.name).string();
        EXPECT_TRUE(host::SaveDesktopPng(png, &rc));
        Keep(png, shot.name);
        if (framed) {
            // The place's frame is red on the map, round the pixel it is drawn on.
            const GRF_HOTSPOT* spot = doc.GetHotSpot(static_cast<int>(place.nValues[1]));
            ASSERT_NE(nullptr, spot);
            CPoint corner(spot->left, (spot->top + spot->bottom) / 2);
            window.ClientToScreen(&corner);
            EXPECT_EQ(RGB(255, 0, 0), host::DesktopPixel(corner.x, corner.y));
            const PlaceRow* drawn = Named(rows, shot.place);
            ASSERT_NE(nullptr, drawn);
            EXPECT_TRUE(spot->left < drawn->x && drawn->x < spot->right && spot->top < drawn->y &&
                        drawn->y < spot->bottom)
                << drawn->x << "," << drawn->y << " outside the frame " << spot->left << "," << spot->top << "-"
                << spot->right << "," << spot->bottom;
        }
        window.DestroyWindow();
    }
    frame.DestroyWindow();

    // A legend, as the control pad reads it.
    CGrfDocument* europe = Map(static_cast<long>(atlas::Regions()[2].political));
    ASSERT_NE(nullptr, europe);
    CDib legend("T:\\disc\\info_dat\\vl.dat", europe->GetLegendPosition());
    CClientDC screen(CWnd::GetDesktopWindow());
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, legend.GetWidth(), legend.GetHeight());
    CBitmap* pOld = memory.SelectObject(&bitmap);
    legend.Draw(&memory, 0, 0, 0);
    memory.SelectObject(pOld);
    const std::string png = (dir.path() / "atlas-legend.png").string();
    auto surface = host::SurfaceOfBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
    ASSERT_NE(nullptr, surface);
    EXPECT_TRUE(surface->WritePng(png));
    Keep(png, "atlas-legend.png");
}

// Map Search opens a place's map with the place's spot framed in red: on screen the frame
// surrounds the place's whole mark or dot (none of its pixels red, a red line beyond it on every
// side), for the places beside a neighbour whose frames ran over their own mark or dot, or held
// a neighbour's mark in its place, and for one with room all round.
TEST_F(AtlasSampleDiscTest, MapSearchFramesTheWholeMarkOfThePlaceFound)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "Frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 760, 520), NULL, 0));
    std::unique_ptr<CAtlasVirtualList> search;
    ASSERT_NO_THROW(search = std::make_unique<CAtlasVirtualList>());
    const std::vector<PlaceRow> rows = PlaceRows();
    const COLORREF red = RGB(255, 0, 0);
    // A city's mark, a country's dot (7 pixels across), an island's dot (3).
    const struct {
        const char* name;
        int radius;
    } found[] = {{"Brazzaville, Congo (Rep.)", atlas::kMarkRadius}, {"Kinshasa, Congo (Dem. Rep.)", atlas::kMarkRadius},
                 {"Rome, Italy", atlas::kMarkRadius},               {"Gustavia, St Barthelemy", atlas::kMarkRadius},
                 {"Macau City, Macau", atlas::kMarkRadius},         {"St Peter Port, Guernsey", atlas::kMarkRadius},
                 {"Paris, France", atlas::kMarkRadius},             {"St Helier, Jersey", atlas::kMarkRadius},
                 {"Ceuta, Spain", atlas::kMarkRadius},              {"Hebron, Palestine", atlas::kMarkRadius},
                 {"The Valley, Anguilla", atlas::kMarkRadius},      {"Victoria, Hong Kong", atlas::kMarkRadius},
                 {"Anguilla", atlas::kCountryDotRadius},            {"Guernsey", atlas::kCountryDotRadius},
                 {"Hong Kong", atlas::kCountryDotRadius},           {"Macau", atlas::kCountryDotRadius},
                 {"St Barthelemy", atlas::kCountryDotRadius},       {"St Maarten (Dutch)", atlas::kCountryDotRadius},
                 {"St Martin (French)", atlas::kCountryDotRadius},  {"Jersey", atlas::kIslandDotRadius}};
    for (const auto& [name, radius] : found) {
        SCOPED_TRACE(name);
        CVLVirtualData::VLLISTENTRY row;
        const long map = search->GetListEntry(search->FindTitle(name), row);
        ASSERT_STREQ(name, static_cast<LPCSTR>(row.strTitle));
        const PlaceRow* place = Named(rows, name);
        ASSERT_NE(nullptr, place);
        ASSERT_EQ(map, place->map);
        CReference ref(map, "");
        MarkFound(ref, row);
        CGrfDocument doc;
        ASSERT_TRUE(doc.Load(&ref, TRUE));
        CGrfPictureWin window(PALETTERGB(255, 255, 231), PALETTERGB(195, 176, 108));
        ASSERT_TRUE(window.Create(&frame, 740, 500, &doc, TRUE, FALSE));
        window.ShowWindow(SW_SHOW);
        // Scrolled to the place (Ceuta's mark lies below the rows the window shows at first).
        window.SetVerticalScroll(static_cast<int>(place->y) - 100);
        window.SetHorizontalScroll(static_cast<int>(place->x) - 100);
        ui::PumpUntilIdle();
        const CPoint origin = window.GetOrigin();
        auto shown = [&](long x, long y) {
            CPoint p(static_cast<int>(x) + origin.x, static_cast<int>(y) + origin.y);
            window.ClientToScreen(&p);
            return host::DesktopPixel(p.x, p.y);
        };
        // Red in the frame's reach on each side of a pixel, along its row and column.
        auto redBeyond = [&](long x, long y, long dx, long dy) {
            for (long step = 1; step <= 2 * atlas::kMarkRadius + 8; ++step)
                if (shown(x + dx * step, y + dy * step) == red)
                    return true;
            return false;
        };
        std::string faults;
        for (const auto& [dx, dy] : atlas::DotPixels(radius)) {
            const long x = place->x + dx, y = place->y + dy;
            const std::string at = " " + std::to_string(x) + "," + std::to_string(y);
            if (shown(x, y) == red)
                faults += at + " under the frame;";
            else if (!redBeyond(x, y, -1, 0) || !redBeyond(x, y, 1, 0) || !redBeyond(x, y, 0, -1) || !redBeyond(x, y, 0, 1))
                faults += at + " outside the frame;";
        }
        EXPECT_EQ("", faults) << "the dot at " << place->x << "," << place->y;
        const std::string png = (dir.path() / "found.png").string();
        CRect rc(CPoint(static_cast<int>(place->x) + origin.x - 20, static_cast<int>(place->y) + origin.y - 20), CSize(40, 40));
        window.ClientToScreen(&rc);
        if (HasFailure() && host::SaveDesktopPng(png, &rc))
            Keep(png, std::string("atlas-found-") + name + ".png");
        window.DestroyWindow();
    }
    frame.DestroyWindow();
}

TEST(AtlasBitmapsTest, TheGlobesMapHas256ColoursAndTheInsetIsThere)
{
    CGlobeDib globe(240);
    EXPECT_EQ(720, globe.GetWidth());
    EXPECT_EQ(360, globe.GetHeight()) << "twice as wide as high";
    EXPECT_NE(static_cast<HBITMAP>(NULL), globe.GetBitmap());
    ASSERT_NE(nullptr, globe.GetPalette());
    EXPECT_EQ(256, globe.GetPalette()->GetEntryCount());
    HMODULE module = AfxGetInstanceHandle();
    CDib map(module, ::FindResource(module, MAKEINTRESOURCE(240), RT_BITMAP));
    EXPECT_EQ(256u, map.GetColorCount());
    std::set<COLORREF> distinct;
    for (DWORD i = 0; i < map.GetColorCount(); ++i)
        distinct.insert(RGB(map.GetColorTable()[i].rgbRed, map.GetColorTable()[i].rgbGreen, map.GetColorTable()[i].rgbBlue));
    EXPECT_GT(distinct.size(), 200u) << "a table of the earth's colours";
    CDib inset(module, ::FindResource(module, MAKEINTRESOURCE(445), RT_BITMAP));
    EXPECT_EQ(180, inset.GetWidth());
    EXPECT_EQ(90, inset.GetHeight());
}

}  // namespace
}  // namespace explore_test
