// The atlas in the running program on the sample disc: the main menu's "Search Maps" opens it
// with Map Search; "Vienna" and Enter open the map of Europe with Vienna's hot spot framed; the
// pad's overlay list opens "Terrain of Europe"; zoom out goes to the world map; Back twice walks
// the history back to Europe; the article button opens the region's article. The Distance
// Calculator: Vienna to Buenos Aires, both markers and the route on the inset, and "show on map"
// opening Vienna's map with it framed.
#include "AppTestSupport.h"

#include "base/HitList.h"
#include "explore/AtlasControlPad.h"
#include "explore/AtlasDistance.h"
#include "explore/AtlasDistanceCalculator.h"
#include "explore/AtlasMainWin.h"
#include "explore/AtlasMapSearch.h"
#include "explore/AtlasOverlayTabWin.h"
#include "explore/AtlasShared.h"
#include "explore/AtlasVirtualList.h"
#include "media/GrfDocument.h"
#include "media/GrfPictureWin.h"
#include "search/SearchTabWin.h"
#include "widgets/RollOverButton.h"
#include "widgets/VLListWindow.h"

#include <Atlas.h>
#include <DialogDriver.h>
#include <host/Input.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace apptest {
namespace {

class AtlasAppTest : public AppTest {
protected:
    void TearDown() override
    {
        AppTest::TearDown();
        CAtlasShared::Reset();
    }
    CAtlasMainWin* Atlas() { return DYNAMIC_DOWNCAST(CAtlasMainWin, Frame()->GetDlgItem(IDW_ATLAS)); }

    // Whether the hot spot of the shown map's first hit is framed in red.
    static bool HitFramed(CAtlasMainWin* atlas)
    {
        CHitList* hits = DYNAMIC_DOWNCAST(CHitList, atlas->GetDocument()->GetReferenceData());
        if (hits == nullptr || hits->GetCount() < 1)
            return false;
        const GRF_HOTSPOT* spot = atlas->GetDocument()->GetHotSpot(static_cast<int>(hits->GetAt(0)->GetOffset()));
        CGrfPictureWin* picture = atlas->GetPictureWin();
        if (spot == nullptr || picture == nullptr)
            return false;
        const CPoint origin = picture->GetOrigin();
        CClientDC dc(picture);
        const int y = (spot->top + spot->bottom) / 2 + origin.y;
        // Red as the 256-colour display shows it: strong red, little green and blue.
        auto red = [&](int x) {
            const COLORREF c = dc.GetPixel(x, y);
            return GetRValue(c) >= 150 && GetGValue(c) < 90 && GetBValue(c) < 90;
        };
        return red(spot->left + origin.x) && red(spot->right - 1 + origin.x);
    }
    static const atlas::Region& Europe()
    {
        for (const atlas::Region& r : atlas::Regions())
            if (r.name == "Europe")
                return r;
        return atlas::Regions().front();
    }

    // A place of Map Search's list: its name, its map, and the hot spot that marks it there (its
    // spot's index in the map and its rectangle in map pixels).
    struct Place {
        std::string name;
        long map = 0;
        int spot = -1;
        CRect rect;
    };
    // The places the Map Search cases look for, read from the disc's place list and maps (the
    // program running): Ceuta and three more places of the south of Europe first, then the
    // places nearest each map's east and south edges and Europe's west and north.
    static constexpr std::size_t kSouthOfEurope = 4;
    static std::vector<Place> MapSearchPlaces()
    {
        std::vector<Place> places;
        std::unique_ptr<CAtlasVirtualList> list;
        EXPECT_NO_THROW(list = std::make_unique<CAtlasVirtualList>());
        if (list == nullptr)
            return places;
        std::map<std::string, int> named;
        std::vector<Place> all;
        for (long row = 1; row <= list->GetCount(); ++row) {
            CVLVirtualData::VLLISTENTRY entry;
            Place p;
            p.map = list->GetListEntry(row, entry);
            p.name = static_cast<LPCSTR>(entry.strTitle);
            p.spot = static_cast<int>(entry.nValues[1]);
            ++named[p.name];
            all.push_back(p);
        }
        std::map<long, std::unique_ptr<CGrfDocument>> maps;
        for (Place& p : all) {
            auto& doc = maps[p.map];
            if (doc == nullptr) {
                CReference ref(p.map, "");
                doc = std::make_unique<CGrfDocument>();
                EXPECT_TRUE(doc->Load(&ref, FALSE)) << p.map;
            }
            if (const GRF_HOTSPOT* spot = doc->GetHotSpot(p.spot))
                p.rect.SetRect(spot->left, spot->top, spot->right, spot->bottom);
            else
                ADD_FAILURE() << p.name << " has no spot";
        }
        for (const char* name : {"Ceuta, Spain", "Valletta, Malta", "Athens, Greece", "Lisbon, Portugal"}) {
            const auto found = std::find_if(all.begin(), all.end(), [&](const Place& p) { return p.name == name; });
            if (found == all.end())
                ADD_FAILURE() << name << " is not in the list";
            else
                places.push_back(*found);
        }
        for (const atlas::Region& region : atlas::Regions()) {
            const Place *west = nullptr, *north = nullptr, *east = nullptr, *south = nullptr;
            for (const Place& p : all) {
                if (p.map != LONG(region.political) || named[p.name] > 1)
                    continue;
                if (west == nullptr || p.rect.left < west->rect.left)
                    west = &p;
                if (north == nullptr || p.rect.top < north->rect.top)
                    north = &p;
                if (east == nullptr || p.rect.right > east->rect.right)
                    east = &p;
                if (south == nullptr || p.rect.bottom > south->rect.bottom)
                    south = &p;
            }
            if (west == nullptr) {
                ADD_FAILURE() << region.name << " has no places";
                continue;
            }
            std::vector<const Place*> edges = {east, south};
            if (region.name == "Europe")
                edges.insert(edges.end(), {west, north});
            for (const Place* p : edges)
                if (std::none_of(places.begin(), places.end(), [&](const Place& q) { return q.name == p->name; }))
                    places.push_back(*p);
        }
        return places;
    }
    // Map Search for the place, Enter (bTyped: typed into the panel; else the map reference
    // with the place's hit that the panel posts for it): its map opens with the place's frame in
    // view. Where the map's top left shows the spot the map opens there; else it opens scrolled
    // both ways so that the spot stands at the middle of the window, as near as the map's edges
    // allow, with the scroll bars at that position and the frame drawn in red where the spot now
    // stands. TRUE when the map opened scrolled.
    bool MapSearchShowsTheFrame(CAtlasMainWin* atlas, const Place& place, bool bTyped)
    {
        SCOPED_TRACE(place.name);
        if (bTyped) {
            CAtlasMapSearch* search = atlas->GetMapSearch();
            if (search == nullptr || !search->IsWindowVisible())
                ClickWindow(atlas->GetButton(CAtlasMainWin::btnMapSearch));
            search = atlas->GetMapSearch();
            EXPECT_TRUE(search != nullptr && search->IsWindowVisible());
            if (search == nullptr)
                return false;
            search->FocusEdit();
            search->GetEdit().SetSel(0, -1);
            host::TypeText(place.name.c_str());
            ui::AdvanceClock(400);
            ui::PumpUntilIdle();
            host::PressKey(VK_RETURN);
        } else {
            auto* ref = new CReference(place.map, "");
            auto* pHits = new CHitList;
            pHits->AddHit(CHitPosition(GRF_SECTION_HOTSPOTS, static_cast<UINT>(place.spot), 1));
            ref->SetData(pHits);
            Frame()->PostMessage(VLM_OPEN_WINDOW, IDW_ATLAS, reinterpret_cast<LPARAM>(ref));
        }
        ui::PumpUntilIdle();
        EXPECT_EQ(place.map, atlas->GetMapNumber());
        CHitList* hits = DYNAMIC_DOWNCAST(CHitList, atlas->GetDocument()->GetReferenceData());
        CGrfPictureWin* picture = atlas->GetPictureWin();
        if (hits == nullptr || hits->GetCount() < 1 || picture == nullptr || picture->GetPicture() == nullptr) {
            ADD_FAILURE() << "no map with a hit";
            return false;
        }
        EXPECT_EQ(place.spot, static_cast<int>(hits->GetAt(0)->GetOffset())) << "the place's own spot";
        CRect client;
        picture->GetClientRect(&client);
        const CPoint origin = picture->GetOrigin();
        CRect shown = place.rect;
        shown.OffsetRect(origin);
        CRect both;
        EXPECT_TRUE(both.IntersectRect(&shown, &client) && both == shown)
            << "the frame " << shown.left << "," << shown.top << "-" << shown.right << "," << shown.bottom
            << " in the window's " << client.right << "x" << client.bottom;
        EXPECT_TRUE(HitFramed(atlas)) << "framed in red";
        EXPECT_EQ(std::max(0, -origin.x), picture->GetScrollPos(SB_HORZ)) << "the bar shows the position";
        EXPECT_EQ(std::max(0, -origin.y), picture->GetScrollPos(SB_VERT));
        if (place.rect.right <= client.right && place.rect.bottom <= client.bottom) {
            EXPECT_EQ(CPoint(0, 0), origin) << "shown where the map starts";
            return false;
        }
        // Each way: the spot's middle at the window's, or the map at its edge.
        const int largestX = picture->GetPicture()->GetWidth() - client.Width();
        const int largestY = picture->GetPicture()->GetHeight() - client.Height();
        const CPoint middle = shown.CenterPoint();
        EXPECT_TRUE(std::abs(middle.x - client.CenterPoint().x) <= 1 || origin.x == 0 || -origin.x == largestX)
            << origin.x << " of " << largestX;
        EXPECT_TRUE(std::abs(middle.y - client.CenterPoint().y) <= 1 || origin.y == 0 || -origin.y == largestY)
            << origin.y << " of " << largestY;
        return true;
    }
};

TEST_F(AtlasAppTest, SearchMapsViennaOverlaysZoomOutBackAndTheRegionsArticle)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    // The main menu's "Search Maps".
    Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, kChoiceAtlas, 0);
    ui::PumpUntilIdle();
    CAtlasMainWin* atlas = Atlas();
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(static_cast<CWnd*>(atlas), Frame()->GetCurrentMainWin());
    EXPECT_EQ(3000732, atlas->GetMapNumber());
    CAtlasMapSearch* search = atlas->GetMapSearch();
    ASSERT_NE(nullptr, search);
    EXPECT_TRUE(search->IsWindowVisible());
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "atlas-search-maps-running.png");

    // "Vienna", Enter: the map of Europe with Vienna's hot spot framed in red.
    search->FocusEdit();
    host::TypeText("Vienna");
    ui::AdvanceClock(400);
    ui::PumpUntilIdle();
    host::PressKey(VK_RETURN);
    ui::PumpUntilIdle();
    const atlas::Region& europe = Europe();
    ASSERT_EQ(LONG(europe.political), atlas->GetMapNumber());
    EXPECT_STREQ("Europe", atlas->GetMapTitle());
    CGrfPictureWin* picture = atlas->GetPictureWin();
    ASSERT_NE(nullptr, picture);
    CHitList* hits = DYNAMIC_DOWNCAST(CHitList, atlas->GetDocument()->GetReferenceData());
    ASSERT_NE(nullptr, hits);
    ASSERT_GE(hits->GetCount(), 1);
    const GRF_HOTSPOT* spot = atlas->GetDocument()->GetHotSpot(static_cast<int>(hits->GetAt(0)->GetOffset()));
    ASSERT_NE(nullptr, spot);
    {
        const CPoint origin = picture->GetOrigin();
        CClientDC dc(picture);
        const int y = (spot->top + spot->bottom) / 2 + origin.y;
        // Red as the 256-colour display shows it: strong red, little green and blue.
        auto red = [&](int x) {
            const COLORREF c = dc.GetPixel(x, y);
            return GetRValue(c) >= 150 && GetGValue(c) < 90 && GetBValue(c) < 90;
        };
        EXPECT_TRUE(red(spot->left + origin.x)) << "the frame's left side";
        EXPECT_TRUE(red(spot->right - 1 + origin.x)) << "its right side";
    }
    EXPECT_TRUE(atlas->GetButton(CAtlasMainWin::btnZoomOut)->IsWindowVisible());
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "atlas-vienna-running.png");

    // Overlays: the pad, its list, the terrain overlay: "Terrain of Europe".
    ClickWindow(atlas->GetButton(CAtlasMainWin::btnOverlays));
    CAtlasControlPad& pad = atlas->GetControlPad();
    ASSERT_TRUE(pad.IsWindowVisible());
    pad.ToggleOverlayList();
    ui::PumpUntilIdle();
    CAtlasOverlayTabWin* overlays = pad.GetOverlayList();
    ASSERT_NE(nullptr, overlays);
    CVLListWindow* list = overlays->GetList();
    HTREEITEM terrain = NULL;
    for (int i = 0; i <= list->GetCount(); ++i)
        if (HTREEITEM item = list->GetItemIdAt(i); item != NULL && list->GetItemText(item) == "Terrain")
            terrain = item;
    ASSERT_NE(nullptr, terrain);
    list->SelectItem(terrain);
    ASSERT_TRUE(overlays->ChooseCurrent());
    ui::PumpUntilIdle();
    EXPECT_EQ(LONG(europe.terrain), atlas->GetMapNumber());
    EXPECT_STREQ("Terrain of Europe", atlas->GetMapTitle());
    EXPECT_STREQ("Terrain", CAtlasShared::GetOverlayName());
    EXPECT_TRUE(pad.IsWindowVisible()) << "the pad stays open";
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "atlas-terrain-running.png");

    // Zoom out: the world map.
    ClickWindow(atlas->GetButton(CAtlasMainWin::btnZoomOut));
    EXPECT_EQ(3000732, atlas->GetMapNumber());
    EXPECT_FALSE(pad.IsWindowVisible());

    // Back twice: Terrain of Europe, then Europe.
    Frame()->SendMessage(WM_COMMAND, ID_GO_BACK);
    ui::PumpUntilIdle();
    EXPECT_EQ(LONG(europe.terrain), atlas->GetMapNumber());
    Frame()->SendMessage(WM_COMMAND, ID_GO_BACK);
    ui::PumpUntilIdle();
    EXPECT_EQ(LONG(europe.political), atlas->GetMapNumber());
    EXPECT_EQ(static_cast<CWnd*>(atlas), Frame()->GetCurrentMainWin());

    // The article button: the region's article in the article view.
    ClickWindow(atlas->GetButton(CAtlasMainWin::btnArticle));
    ASSERT_NE(nullptr, Article());
    EXPECT_EQ(static_cast<CWnd*>(Article()), Frame()->GetCurrentMainWin());
    EXPECT_EQ(LONG(europe.article), Article()->GetArticleRin());
}

TEST_F(AtlasAppTest, TheDistanceCalculatorFromViennaToBuenosAiresAndViennasMap)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, kChoiceAtlas, 0);
    ui::PumpUntilIdle();
    CAtlasMainWin* atlas = Atlas();
    ASSERT_NE(nullptr, atlas);

    // The button: the calculator in place of Map Search.
    ClickWindow(atlas->GetButton(CAtlasMainWin::btnDistance));
    CAtlasDistanceCalculator* calc = atlas->GetDistanceCalculator();
    ASSERT_NE(nullptr, calc);
    EXPECT_TRUE(calc->IsWindowVisible());
    EXPECT_FALSE(atlas->GetMapSearch()->IsWindowVisible());

    // Vienna, Enter; Buenos Aires, Enter (the focus moves on by itself).
    ClickWindow(&calc->GetEdit(1));
    host::TypeText("Vienna");
    host::PressKey(VK_RETURN);
    ui::PumpUntilIdle();
    EXPECT_EQ(static_cast<CWnd*>(&calc->GetEdit(2)), CWnd::GetFocus());
    host::TypeText("Buenos Aires");
    host::PressKey(VK_RETURN);
    ui::PumpUntilIdle();
    EXPECT_EQ(calc->GetPlace(1).strName, "Vienna, Austria");
    EXPECT_EQ(calc->GetPlace(2).strName, "Buenos Aires, Argentina");
    EXPECT_EQ(calc->GetMilesText(), "7,341");
    EXPECT_EQ(calc->GetKilometresText(), "11,814");

    // Both markers on the near side of the globe, and the route in red on the inset.
    calc->RedrawWindow();
    ui::PumpUntilIdle();
    EXPECT_FALSE(calc->GetPlace(1).rcMarker.IsRectEmpty()) << "Vienna's marker";
    EXPECT_FALSE(calc->GetPlace(2).rcMarker.IsRectEmpty()) << "Buenos Aires's marker";
    EXPECT_TRUE(calc->IsTimerSet(IDT_DISTCALC_BLINK)) << "the markers blink";
    {
        // The globe in its own colours beside the atlas's palette: the middle between the two
        // places (7 N, 21 W) is the Atlantic, blue.
        CClientDC dc(calc);
        const CPoint c = calc->GetGlobeRect().CenterPoint();
        int blue = 0;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                const COLORREF px = dc.GetPixel(c.x + dx * 3, c.y + dy * 3);
                blue += GetBValue(px) > GetRValue(px) + 20 && GetBValue(px) > GetGValue(px) ? 1 : 0;
            }
        EXPECT_GE(blue, 20) << "the ocean at the globe's middle";
    }
    {
        const CRect& inset = calc->GetInsetRect();
        const int w = inset.Width(), h = inset.Height();
        const int roll = calc->GetInsetRoll();
        const CPoint a(inset.left + CAtlasDistance::RolledX(CAtlasDistance::InsetX(16.3333, w), roll, w),
                       inset.top + CAtlasDistance::InsetY(48.2167, h));
        const CPoint b(inset.left + CAtlasDistance::RolledX(CAtlasDistance::InsetX(-58.45, w), roll, w),
                       inset.top + CAtlasDistance::InsetY(-34.6, h));
        CClientDC dc(calc);
        int red = 0;
        for (int i = 1; i < 10; ++i) {
            // Along the line: a red pixel at or beside each tenth.
            const CPoint p(a.x + (b.x - a.x) * i / 10, a.y + (b.y - a.y) * i / 10);
            bool found = false;
            for (int dx = -1; dx <= 1 && !found; ++dx)
                for (int dy = -1; dy <= 1 && !found; ++dy) {
                    const COLORREF c = dc.GetPixel(p.x + dx, p.y + dy);
                    found = GetRValue(c) >= 150 && GetGValue(c) < 90 && GetBValue(c) < 90;
                }
            red += found ? 1 : 0;
        }
        EXPECT_EQ(red, 9) << "the route from Vienna to Buenos Aires";
    }
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "atlas-distance-calculator-running.png");

    // Show on map: Vienna's map with Vienna framed; the calculator steps aside.
    ClickWindow(calc->GetButton(IDC_DISTCALC_SHOW1));
    ui::PumpUntilIdle();
    EXPECT_EQ(LONG(calc->GetPlace(1).nMap), atlas->GetMapNumber());
    EXPECT_EQ(LONG(Europe().political), atlas->GetMapNumber());
    EXPECT_TRUE(HitFramed(atlas)) << "Vienna framed in red";
    EXPECT_FALSE(calc->IsWindowVisible());
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "atlas-distance-show-on-map-running.png");
}


// The pad's MAP THEME list as a reader uses it with the mouse: a click on the name opens it, a
// click on a theme switches to that theme's twin map and closes the list, a click elsewhere
// closes it, and the Overlays button goes dark when the pad goes away.
TEST_F(AtlasAppTest, TheMapThemeListChoosesWithAClickAndClosesWithAClickElsewhere)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, kChoiceAtlas, 0);
    ui::PumpUntilIdle();
    CAtlasMainWin* atlas = Atlas();
    ASSERT_NE(nullptr, atlas);
    const atlas::Region& europe = Europe();
    auto* map = new CReference(LONG(europe.political), "");
    Frame()->PostMessage(VLM_OPEN_WINDOW, IDW_ATLAS, reinterpret_cast<LPARAM>(map));
    ui::PumpUntilIdle();
    ASSERT_EQ(LONG(europe.political), atlas->GetMapNumber());

    ClickWindow(atlas->GetButton(CAtlasMainWin::btnOverlays));
    CAtlasControlPad& pad = atlas->GetControlPad();
    ASSERT_TRUE(pad.IsWindowVisible());
    EXPECT_TRUE(atlas->GetButton(CAtlasMainWin::btnOverlays)->IsAlternate()) << "lit while its pad shows";
    auto openList = [&] {
        CRect name = pad.GetNameBox();
        pad.ClientToScreen(&name);
        ui::AdvanceClock(1000);
        host::Click(name.CenterPoint().x, name.CenterPoint().y);
        ui::PumpUntilIdle();
        return pad.GetOverlayList() != nullptr && pad.GetOverlayList()->IsWindowVisible();
    };
    ASSERT_TRUE(openList());
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "atlas-theme-list-open.png");

    // A click elsewhere in the atlas closes the list and leaves the map.
    CRect atlasRect;
    atlas->GetWindowRect(&atlasRect);
    ui::AdvanceClock(1000);
    host::Click(atlasRect.right - 40, atlasRect.bottom - 40);
    PumpAsTheProgram();
    ui::PumpUntilIdle();
    EXPECT_FALSE(pad.GetOverlayList()->IsWindowVisible()) << "a click elsewhere closes the list";
    EXPECT_EQ(LONG(europe.political), atlas->GetMapNumber());

    // A click on "Terrain": the terrain twin of the map, the list closed.
    ASSERT_TRUE(openList());
    CVLListWindow* list = pad.GetOverlayList()->GetList();
    int terrainRow = -1;
    for (int i = 0; i <= list->GetCount(); ++i)
        if (HTREEITEM item = list->GetItemIdAt(i); item != NULL && list->GetItemText(item) == "Terrain")
            terrainRow = list->FindRow(item);
    ASSERT_GE(terrainRow, 0);
    CRect row;
    list->GetItemRect(terrainRow, &row);
    list->ClientToScreen(&row);
    ui::AdvanceClock(1000);
    host::Click(row.left + 30, row.CenterPoint().y);
    ui::PumpUntilIdle();
    EXPECT_EQ(LONG(europe.terrain), atlas->GetMapNumber()) << "the theme's twin map";
    EXPECT_STREQ("Terrain", CAtlasShared::GetOverlayName());
    ASSERT_NE(nullptr, pad.GetOverlayList());
    EXPECT_FALSE(pad.GetOverlayList()->IsWindowVisible()) << "the list closes with the choice";
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "atlas-theme-terrain-chosen.png");

    // The pad's close button: the pad goes, and so does the button's light.
    ui::AdvanceClock(1000);
    ASSERT_TRUE(pad.IsWindowVisible());
    CWnd* close = pad.GetDlgItem(11051);
    ASSERT_NE(nullptr, close);
    ClickWindow(close);
    EXPECT_FALSE(pad.IsWindowVisible());
    EXPECT_FALSE(atlas->GetButton(CAtlasMainWin::btnOverlays)->IsAlternate()) << "dark once its pad is hidden";
}


// The MAP THEME list from the keyboard, keys taken as the program's message loop takes them:
// once open, Up and Down move in it without choosing, Enter takes the row (the theme's twin
// map), Escape closes it with nothing changed.
TEST_F(AtlasAppTest, TheMapThemeListTakesArrowsEnterAndEscape)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, kChoiceAtlas, 0);
    ui::PumpUntilIdle();
    CAtlasMainWin* atlas = Atlas();
    ASSERT_NE(nullptr, atlas);
    const atlas::Region& europe = Europe();
    Frame()->PostMessage(VLM_OPEN_WINDOW, IDW_ATLAS, reinterpret_cast<LPARAM>(new CReference(LONG(europe.political), "")));
    ui::PumpUntilIdle();
    ASSERT_EQ(LONG(europe.political), atlas->GetMapNumber());
    ClickWindow(atlas->GetButton(CAtlasMainWin::btnOverlays));
    CAtlasControlPad& pad = atlas->GetControlPad();
    ASSERT_TRUE(pad.IsWindowVisible());
    auto key = [](UINT vk) {
        host::PressKey(vk);
        PumpAsTheProgram();
        ui::PumpUntilIdle();
    };
    auto open = [&] {
        CRect name = pad.GetNameBox();
        pad.ClientToScreen(&name);
        ui::AdvanceClock(1000);
        host::Click(name.CenterPoint().x, name.CenterPoint().y);
        PumpAsTheProgram();
        ui::PumpUntilIdle();
        return pad.GetOverlayList() != nullptr && pad.GetOverlayList()->IsWindowVisible();
    };
    auto shown = [&] { return pad.GetOverlayList() != nullptr && pad.GetOverlayList()->IsWindowVisible(); };
    auto current = [&]() -> CString {
        CVLListWindow* list = pad.GetOverlayList()->GetList();
        const int row = list->GetCurSel();
        return row < 0 ? CString() : list->GetItemText(list->GetItemIdAt(row));
    };
    // Down until the row reads "Terrain"; FALSE when it never does.
    auto downToTerrain = [&] {
        for (int i = 0; i < 12 && current() != "Terrain"; ++i) {
            key(VK_DOWN);
            if (!shown())
                return false;
        }
        return current() == "Terrain";
    };

    ASSERT_TRUE(open());
    EXPECT_EQ(static_cast<CWnd*>(pad.GetOverlayList()->GetList()), CWnd::GetFocus()) << "the open list has the keys";
    key(VK_DOWN);
    EXPECT_TRUE(shown()) << "Down moves in the list and leaves it open";
    EXPECT_FALSE(current().IsEmpty()) << "a row is current";
    EXPECT_EQ(LONG(europe.political), atlas->GetMapNumber()) << "moving chooses nothing";
    ASSERT_TRUE(downToTerrain());
    EXPECT_EQ(LONG(europe.political), atlas->GetMapNumber());
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "atlas-theme-list-keys.png");

    // Escape: the list goes, the map and its theme stay.
    key(VK_ESCAPE);
    EXPECT_FALSE(shown()) << "Escape closes the list";
    EXPECT_EQ(LONG(europe.political), atlas->GetMapNumber()) << "Escape changes nothing";
    EXPECT_STREQ("Political", CAtlasShared::GetOverlayName());
    EXPECT_EQ(static_cast<CWnd*>(atlas), Frame()->GetCurrentMainWin());
    ASSERT_NE(nullptr, CWnd::GetFocus());
    EXPECT_TRUE(CWnd::GetFocus()->IsWindowVisible()) << "the keys leave the closed list";

    // Enter on "Terrain": the theme's twin map, the list closed.
    ASSERT_TRUE(open());
    ASSERT_TRUE(downToTerrain());
    key(VK_UP);
    EXPECT_NE("Terrain", current()) << "Up moves back";
    EXPECT_TRUE(shown());
    ASSERT_TRUE(downToTerrain());
    key(VK_RETURN);
    EXPECT_EQ(LONG(europe.terrain), atlas->GetMapNumber()) << "Enter takes the row";
    EXPECT_STREQ("Terrain", CAtlasShared::GetOverlayName());
    EXPECT_FALSE(shown()) << "the list closes with the choice";
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "atlas-theme-terrain-by-keys.png");

    // A press outside the atlas (the frame's tool bar) closes the list too.
    ASSERT_TRUE(open());
    {
        CRect frame;
        Frame()->GetWindowRect(&frame);
        CRect view;
        atlas->GetWindowRect(&view);
        ui::AdvanceClock(1000);
        host::Click(frame.left + 400, view.top - 20);
        PumpAsTheProgram();
        ui::PumpUntilIdle();
    }
    EXPECT_FALSE(shown()) << "a press on the tool bar closes the list";
    EXPECT_EQ(LONG(europe.terrain), atlas->GetMapNumber());

    // The Overlays button hides the pad and goes dark: it keeps no focus, whose look is the
    // pressed one, and the keys go to the view, not to the hidden pad.
    CRollOverButton* overlays = atlas->GetButton(CAtlasMainWin::btnOverlays);
    ClickWindow(overlays);
    EXPECT_FALSE(pad.IsWindowVisible());
    EXPECT_FALSE(overlays->IsAlternate());
    EXPECT_EQ(static_cast<CWnd*>(atlas), CWnd::GetFocus()) << "the view has the keys";
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "atlas-theme-pad-hidden.png");
}


// A map at every screen class in the running program: its title over it, below the button row;
// the map below its title, clear of the column that Map Search and the pad take at the left (or,
// with no room beside it, 10 pixels from the right edge), and no wide empty strip on one side.
// Then, up to 1024 x 768, Map Search in the same run: Ceuta and places of the south of Europe,
// and where the map does not fit whole (640 x 480, 800 x 600) the places near the maps' edges,
// each opening its map with its frame in view (MapSearchShowsTheFrame).
TEST_F(AtlasAppTest, AMapsTitleAndPlaceAtEveryScreenClassAndMapSearchsFrameInView)
{
    std::vector<Place> places;
    const struct {
        int width, height, screenClass;
    } cases[] = {{640, 480, 0}, {800, 600, 1}, {1024, 768, 2}, {1280, 1024, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        MakeAppAtDesktopSize(c.width, c.height);
        ASSERT_TRUE(Start(kSearchTopicsRow));
        ui::PumpUntilIdle();
        ASSERT_EQ(c.screenClass, GetAppScreenClass());
        Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, kChoiceAtlas, 0);
        ui::PumpUntilIdle();
        CAtlasMainWin* atlas = Atlas();
        ASSERT_NE(nullptr, atlas);
        const atlas::Region& europe = Europe();
        Frame()->PostMessage(VLM_OPEN_WINDOW, IDW_ATLAS, reinterpret_cast<LPARAM>(new CReference(LONG(europe.political), "")));
        ui::PumpUntilIdle();
        ASSERT_EQ(LONG(europe.political), atlas->GetMapNumber());
        ClickWindow(atlas->GetButton(CAtlasMainWin::btnOverlays));
        ClickWindow(atlas->GetButton(CAtlasMainWin::btnMapSearch));
        ASSERT_NE(nullptr, atlas->GetMapSearch());
        ASSERT_TRUE(atlas->GetMapSearch()->IsWindowVisible());
        atlas->UpdateWindow();

        CRect client;
        atlas->GetClientRect(&client);
        auto inAtlas = [&](CWnd* w) {
            CRect r;
            w->GetWindowRect(&r);
            atlas->ScreenToClient(&r);
            return r;
        };
        const CRect zoom = inAtlas(atlas->GetButton(CAtlasMainWin::btnZoomOut));
        const CRect map = inAtlas(atlas->GetPictureWin());
        const CRect search = inAtlas(atlas->GetMapSearch());
        const CRect pad = inAtlas(&atlas->GetControlPad());
        const CRect title = atlas->GetTitleRect();

        // The title over the map, centred on it, below the button row.
        ASSERT_FALSE(title.IsRectEmpty());
        EXPECT_GE(title.top, zoom.bottom);
        EXPECT_LE(title.bottom, map.top);
        EXPECT_LE(std::abs(title.CenterPoint().x - map.CenterPoint().x), 1);
        {
            // Drawn: the heading's green in the title's box.
            CClientDC dc(atlas);
            int green = 0;
            for (int x = title.left; x < title.right; ++x)
                for (int y = title.top; y < title.bottom; ++y) {
                    const COLORREF px = dc.GetPixel(x, y);
                    green += GetGValue(px) > 110 && GetRValue(px) < 80 && GetBValue(px) < 90 ? 1 : 0;
                }
            EXPECT_GT(green, 20) << "the title is painted";
        }
        // The map beside the panels, or 10 pixels from the right edge when there is no room.
        const bool beside = map.left >= search.right && map.left >= pad.right;
        EXPECT_TRUE(beside || map.right == client.right - 10) << map.left << "," << map.right;
        // No wide empty strip at the left: the map stands centred, or just clear of the panels.
        const int panels = std::max(search.right, pad.right) + 10;
        EXPECT_LE(map.left, std::max<int>(panels, (client.Width() - map.Width()) / 2 + 1));
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(),
                               "atlas-europe-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");

        if (c.width <= 1024) {
            if (places.empty())
                places = MapSearchPlaces();
            ASSERT_GT(places.size(), kSouthOfEurope);
            const bool fits = c.width == 1024;
            const std::size_t count = fits ? kSouthOfEurope : places.size();
            int scrolled = 0;
            for (std::size_t i = 0; i < count; ++i) {
                // The south of Europe typed into the panel, the maps' edges as the panel posts them.
                scrolled += MapSearchShowsTheFrame(atlas, places[i], i < kSouthOfEurope) ? 1 : 0;
                if (i == 0)
                    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "atlas-map-search-ceuta-" + std::to_string(c.width) +
                                                                       "x" + std::to_string(c.height) + ".png");
            }
            if (fits) {
                EXPECT_EQ(0, scrolled) << "the whole map fits";
            } else {
                EXPECT_GT(scrolled, 0) << "places beyond the map's part in view";
            }
        }
        Exit();
        ui::PumpUntilIdle();
    }
}
// The search pane over the atlas on a screen 640 pixels wide, where the button row reaches under
// the pane's caption: its close box stays whole on the screen however the row draws itself: the
// Zoom Out button coming with a map, the pointer over it (its roll-over picture), a repaint. The
// close box is the pane's to the touch too.
TEST_F(AtlasAppTest, TheSearchPanesCloseBoxStaysWholeOverTheButtonRow)
{
    MakeAppAtDesktopSize(640, 480);
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    ASSERT_EQ(0, GetAppScreenClass());
    Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, kChoiceAtlas, 0);
    ui::PumpUntilIdle();
    CAtlasMainWin* atlas = Atlas();
    ASSERT_NE(nullptr, atlas);
    // The search pane opened over the flat map, then a map with the whole row.
    Frame()->SendMessage(WM_COMMAND, ID_SHOW_SEARCH);
    ui::PumpUntilIdle();
    CSearchTabWin* pane = Frame()->GetSearchTabWin();
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(pane->IsWindowVisible());
    ASSERT_EQ(static_cast<CWnd*>(atlas), pane->GetParent());
    Frame()->PostMessage(VLM_OPEN_WINDOW, IDW_ATLAS, reinterpret_cast<LPARAM>(new CReference(LONG(Europe().political), "")));
    ui::PumpUntilIdle();
    ASSERT_EQ(LONG(Europe().political), atlas->GetMapNumber());
    CRollOverButton* zoom = atlas->GetButton(CAtlasMainWin::btnZoomOut);
    ASSERT_TRUE(zoom->IsWindowVisible());
    ASSERT_TRUE(pane->IsWindowVisible());

    CRect window;
    pane->GetWindowRect(&window);
    CRect box = pane->GetCloseBoxRect();
    box.OffsetRect(window.TopLeft());
    ASSERT_FALSE(box.IsRectEmpty());
    auto shown = [&] { return ShownPixels(box); };
    const std::vector<COLORREF> withMap = shown();
    // The pointer over the part of Zoom Out that the pane leaves free.
    CRect button;
    zoom->GetWindowRect(&button);
    ui::AdvanceClock(1000);
    host::MouseMove(std::max<int>(button.left, window.right) + 8, button.CenterPoint().y);
    ui::PumpUntilIdle();
    const std::vector<COLORREF> hovered = shown();
    host::MouseMove(button.CenterPoint().x, button.bottom + 40);
    ui::PumpUntilIdle();
    zoom->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<COLORREF> repainted = shown();
    // The close box as the pane itself draws it.
    pane->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    ui::PumpUntilIdle();
    const std::vector<COLORREF> own = shown();
    EXPECT_EQ(own, withMap) << "after the map came";
    EXPECT_EQ(own, hovered) << "with the pointer on Zoom Out";
    EXPECT_EQ(own, repainted) << "after Zoom Out drew itself again";
    for (const CPoint& p : {box.TopLeft(), CPoint(box.right - 1, box.bottom - 1), box.CenterPoint()})
        EXPECT_EQ(pane->GetSafeHwnd(), ::WindowFromPoint(p)) << p.x << "," << p.y;
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "atlas-search-pane-640x480.png");
}

}  // namespace
}  // namespace apptest
