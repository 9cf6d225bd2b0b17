// The media view in the running program on the sample disc: an article's film strip opens a
// picture in the media view, Back returns to the article; the main menu's Browse Media opens the
// view at its welcome with the disc's media list.
#include "AppTestSupport.h"

#include "article/ArticleMainWin.h"
#include "article/MediaFilmStrip.h"
#include "base/HitList.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "media/GrfDocument.h"
#include "media/GrfPictureWin.h"
#include "media/MediaCaptionWin.h"
#include "media/MediaListTabWin.h"
#include "media/MediaResourceMainWin.h"
#include "media/BrowseMediaVirtualListBox.h"
#include "media/EmbeddedSimHolder.h"
#include "media/GrfQTWin.h"
#include "media/PhotoWin.h"
#include "media/QTAudioWin.h"
#include "search/SearchTabWin.h"
#include "shell/Toolkit.h"
#include "widgets/MiniArtThumb.h"
#include "widgets/RollOverButton.h"
#include "widgets/VLListWindow.h"
#include "widgets/VLVListWnd.h"
#include "widgets/BaseListData.h"

#include <DialogDriver.h>
#include <host/Clock.h>
#include <host/Input.h>
#include <host/Sound.h>

#include <set>
#include <string>
#include <vector>

namespace apptest {
namespace {

class MediaViewAppTest : public AppTest {
protected:
    CMediaResourceMainWin* Media() { return DYNAMIC_DOWNCAST(CMediaResourceMainWin, Frame()->GetDlgItem(IDW_MEDIA)); }

    // A new program on a desktop of that size, started with the main menu's Browse Media, in
    // `media` its media view (NULL when it does not show).
    void StartWithBrowseMedia(int width, int height, CMediaResourceMainWin*& media)
    {
        constexpr int kBrowseMediaRow = 1;
        media = NULL;
        if (app != nullptr && !exited)
            Exit();
        MakeAppAtDesktopSize(width, height);
        CopyMediaLibraries();
        ASSERT_TRUE(Start(kBrowseMediaRow));
        Settle();
        media = Media();
        ASSERT_NE(nullptr, media);
    }

    // The colour the screen shows at a point of a window (the tests run on a 256-colour display).
    static COLORREF ScreenColour(CWnd* pWnd, int x, int y)
    {
        CClientDC dc(pWnd);
        return dc.GetPixel(x, y) & 0xFFFFFF;
    }
    // A panel's rectangle in the view's client coordinates.
    static CRect InView(CWnd* pView, CWnd* pPanel)
    {
        CRect rect;
        pPanel->GetWindowRect(&rect);
        pView->ScreenToClient(&rect);
        return rect;
    }
    // Opens an item of the media list as the reader does: its row scrolled into sight, then a
    // click or a double click on it.
    static void ClickListRow(CVLVListWnd* list, const char* title, int clicks)
    {
        const long first = list->GetData()->FindTitle(title);
        ASSERT_GE(first, 0) << title;
        list->ScrollToIndex(first);
        ui::PumpUntilIdle();
        const CVirtualVisibleRectArray& rows = list->GetVisibleRows();
        int shownAt = -1;
        for (int i = 0; i < rows.GetSize() && shownAt < 0; ++i)
            if (rows.GetAt(i).nRow == first)
                shownAt = i;
        ASSERT_GE(shownAt, 0) << "the row is in sight";
        CRect row = rows.GetAt(shownAt).rect;
        list->ClientToScreen(&row);
        ui::AdvanceClock(1000);
        for (int i = 0; i < clicks; ++i)
            host::Click(row.left + 30, row.CenterPoint().y);
    }
    // The application's colour at a display-palette index, as the ground of views and bars uses it.
    static COLORREF AppColour(int nIndex)
    {
        PALETTEENTRY e{};
        GetAppDisplayPalette()->GetPaletteEntries(static_cast<UINT>(nIndex), 1, &e);
        return RGB(e.peRed, e.peGreen, e.peBlue);
    }
};

TEST_F(MediaViewAppTest, ArticleFilmStripToTheMediaViewAndBack)
{
    CArticleMainWin* article = StartWithArticle(1002, "Volcano");
    ASSERT_NE(nullptr, article);
    CMediaFilmStrip* strip = article->GetFilmStrip();
    ASSERT_NE(nullptr, strip);
    EXPECT_EQ(4, strip->GetThumbnailCount()) << "a picture, a map, an animation and a sound";
    EXPECT_TRUE(strip->IsWindowVisible());
    Frame()->GetSearchTabWin()->ShowWindow(SW_HIDE);
    ui::PumpUntilIdle();
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "article-film-strip-running.png");

    // The lava picture's thumbnail, double-clicked.
    strip->OpenMedia(0);
    ui::PumpUntilIdle();
    CMediaResourceMainWin* media = Media();
    ASSERT_NE(nullptr, media);
    EXPECT_EQ(static_cast<CWnd*>(media), Frame()->GetCurrentMainWin());
    ASSERT_NE(nullptr, media->GetDocument());
    EXPECT_EQ(1001002, media->GetDocument()->GetReference()->GetNumber());
    EXPECT_EQ(mediaPicture, media->GetDisplayKind());
    ASSERT_NE(nullptr, media->GetListTab()->GetCurrentList());
    EXPECT_EQ(2, media->GetListTab()->GetCurrentList()->GetCount()) << "the picture and the animation; no map";
    // The Tool Kit offers printing for the picture, and sticky notes.
    ASSERT_NE(nullptr, Frame()->GetToolkit());
    EXPECT_TRUE(media->CanPrint());
    EXPECT_TRUE(Frame()->GetToolkit()->GetRememberedTools()[0]);
    EXPECT_TRUE(Frame()->GetToolkit()->GetRememberedTools()[1]);
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "media-view-running.png");
    // The picture's colours come in beside the application's: the view's ground keeps its colour.
    EXPECT_EQ(AppColour(30), ScreenColour(media, 5, 200)) << "the ground is not pushed out by the picture";

    // The Caption button the instructions speak of: offered, latched while the caption shows,
    // and it hides and shows the caption (a line under the picture, or its panel).
    CRollOverButton* caption = media->GetButton(MR_ID_CAPTION);
    ASSERT_NE(nullptr, caption);
    EXPECT_TRUE(caption->IsWindowEnabled());
    EXPECT_TRUE(media->IsCaptionShown());
    const BOOL oneLine = media->GetCaptionPanel()->IsOneLine();
    for (BOOL shown : {FALSE, TRUE}) {
        ui::AdvanceClock(1000);
        CRect button;
        caption->GetWindowRect(&button);
        host::Click(button.CenterPoint().x, button.CenterPoint().y);
        ui::PumpUntilIdle();
        EXPECT_EQ(shown, media->IsCaptionShown());
        if (!oneLine) {
            EXPECT_EQ(shown, media->GetCaptionPanel()->IsWindowVisible());
        }
        if (!shown)
            ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "media-view-caption-hidden.png");
    }

    // Back: the article again.
    Frame()->SendMessage(WM_COMMAND, ID_GO_BACK);
    ui::PumpUntilIdle();
    EXPECT_EQ(static_cast<CWnd*>(article), Frame()->GetCurrentMainWin());
    EXPECT_EQ(1002, article->GetArticleRin());
    // Forward: the picture again, from the history's own copy.
    Frame()->SendMessage(WM_COMMAND, ID_GO_FORWARD);
    ui::PumpUntilIdle();
    EXPECT_EQ(static_cast<CWnd*>(media), Frame()->GetCurrentMainWin());
    EXPECT_EQ(1001002, media->GetDocument()->GetReference()->GetNumber());
    // Its list opens on CURRENT: the strip's media that the picture came with.
    ClickWindow(media->GetButton(MR_ID_BROWSE));
    EXPECT_TRUE(media->GetListTab()->IsWindowVisible());
    EXPECT_FALSE(media->GetListTab()->IsAllMediaChecked());
    EXPECT_TRUE(media->GetListTab()->GetList()->IsWindowVisible());
    EXPECT_EQ(2, media->GetListTab()->GetList()->GetItemCount());

    // Command 40013 brings the media view back over another view, as it was.
    Frame()->SendMessage(WM_COMMAND, ID_GO_BACK);
    ui::PumpUntilIdle();
    ASSERT_EQ(static_cast<CWnd*>(article), Frame()->GetCurrentMainWin());
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_MEDIA);
    ui::PumpUntilIdle();
    EXPECT_EQ(static_cast<CWnd*>(media), Frame()->GetCurrentMainWin());
    EXPECT_TRUE(media->IsWindowVisible());
    EXPECT_FALSE(article->IsWindowVisible());
    EXPECT_EQ(1001002, media->GetDocument()->GetReference()->GetNumber());
}

// A search result on a picture whose found hot spot lies below the part of the picture that the
// view shows at 640 x 480: the media view opens the picture scrolled so that the spot's red
// frame stands in the window, near its middle, with the scroll bars there. The same picture
// without hits, and a hit the picture's top shows, open at its top left; Back brings the found
// spot into view again.
TEST_F(MediaViewAppTest, APictureSearchHitOutOfViewOpensScrolledToIt)
{
    MakeAppAtDesktopSize(640, 480);
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    CSearchTabWin* pane = Frame()->GetSearchTabWin();
    ASSERT_NE(nullptr, pane);
    // The lava picture (400 x 300): spot 1 at its foot, spot 0 at its top.
    const CRect foot(215, 215, 265, 298), top(172, 35, 228, 140);
    auto open = [&](const std::vector<CHitPosition>& hits) {
        CReference result(1001002, "Lava flows at night");
        if (!hits.empty()) {
            auto* pHits = new CHitList;
            for (const CHitPosition& hit : hits)
                pHits->AddHit(hit);
            result.SetData(pHits);
        }
        pane->OpenResult(&result);
        Settle();
    };
    auto picture = [&]() -> CGrfPictureWin* {
        CMediaResourceMainWin* media = Media();
        return media != nullptr && media->GetDocument() != nullptr &&
                       media->GetDocument()->GetReference()->GetNumber() == 1001002
                   ? media->GetPictureWin()
                   : nullptr;
    };
    auto inView = [&](const CRect& spot) {
        CRect client, shown = spot, both;
        picture()->GetClientRect(&client);
        shown.OffsetRect(picture()->GetOrigin());
        return both.IntersectRect(&shown, &client) && both == shown;
    };
    auto expectScrolledTo = [&](const CRect& spot) {
        CGrfPictureWin* window = picture();
        ASSERT_NE(nullptr, window);
        CRect client;
        window->GetClientRect(&client);
        ASSERT_LT(client.bottom, spot.bottom) << "the view shows less than the picture";
        EXPECT_TRUE(inView(spot));
        const CPoint origin = window->GetOrigin();
        const int largest = 300 - client.Height();
        EXPECT_TRUE(std::abs(spot.CenterPoint().y + origin.y - client.CenterPoint().y) <= 1 || -origin.y == largest)
            << origin.y << " of " << largest;
        EXPECT_EQ(-origin.y, window->GetScrollPos(SB_VERT)) << "the bar shows the position";
        EXPECT_EQ(std::max(0, -origin.x), window->GetScrollPos(SB_HORZ));
        // The frame on the screen where the spot now stands, in the picture's colour nearest red
        // (the 256-colour display shows the frame's palette-relative red so).
        HPALETTE hPalette = window->CreatePicturePalette();
        ASSERT_NE(nullptr, hPalette);
        PALETTEENTRY e{};
        ::GetPaletteEntries(hPalette, ::GetNearestPaletteIndex(hPalette, RGB(255, 0, 0)), 1, &e);
        ::DeleteObject(hPalette);
        const COLORREF frame = RGB(e.peRed, e.peGreen, e.peBlue);
        CPoint left(spot.left + origin.x, spot.CenterPoint().y + origin.y);
        CPoint right(spot.right - 1 + origin.x, left.y);
        CPoint foot(spot.CenterPoint().x + origin.x, spot.bottom - 1 + origin.y);
        for (CPoint p : {left, right, foot}) {
            window->ClientToScreen(&p);
            EXPECT_EQ(frame, host::DesktopPixel(p.x, p.y) & 0xFFFFFF) << std::hex << frame;
        }
    };

    open({CHitPosition(GRF_SECTION_HOTSPOTS, 1, 1)});
    ASSERT_NE(nullptr, picture());
    EXPECT_EQ(static_cast<CWnd*>(Media()), Frame()->GetCurrentMainWin());
    expectScrolledTo(foot);
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "media-view-search-hit-scrolled.png");

    // Without hits, and with a hit at the top: the top left.
    open({});
    ASSERT_NE(nullptr, picture());
    EXPECT_EQ(CPoint(0, 0), picture()->GetOrigin());
    EXPECT_EQ(0, picture()->GetScrollPos(SB_VERT));
    open({CHitPosition(GRF_SECTION_HOTSPOTS, 0, 1)});
    ASSERT_NE(nullptr, picture());
    EXPECT_TRUE(inView(top));
    EXPECT_EQ(CPoint(0, 0), picture()->GetOrigin());

    // Back twice: the picture without hits at its top left, then the found spot in view again.
    Frame()->SendMessage(WM_COMMAND, ID_GO_BACK);
    Settle();
    ASSERT_NE(nullptr, picture());
    EXPECT_EQ(CPoint(0, 0), picture()->GetOrigin());
    Frame()->SendMessage(WM_COMMAND, ID_GO_BACK);
    Settle();
    expectScrolledTo(foot);
}

TEST_F(MediaViewAppTest, BrowseMediaFromTheMainMenuListsTheDiscsMedia)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, IDW_MEDIA, 0);
    ui::PumpUntilIdle();
    CMediaResourceMainWin* media = Media();
    ASSERT_NE(nullptr, media);
    EXPECT_EQ(static_cast<CWnd*>(media), Frame()->GetCurrentMainWin());
    CMediaListTabWin* tab = media->GetListTab();
    EXPECT_TRUE(tab->IsWindowVisible());
    EXPECT_TRUE(tab->IsAllMediaChecked());
    CVLVListWnd* list = tab->GetBrowseList()->GetCurrentList();
    ASSERT_NE(nullptr, list);
    EXPECT_GE(list->GetData()->GetCount(), 12) << "the pictures, maps, animations, videos, simulations and the tour";
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "media-view-welcome-running.png");

    // Choosing "Lava Fountains at Night" in the list opens it.
    const long row = list->GetData()->FindTitle("Lava Fountains at Night");
    ASSERT_GT(row, 0);
    tab->SendMessage(VLM_BROWSE_CHOSEN, 0, list->GetData()->GetItemData(row));
    ui::PumpUntilIdle();
    ASSERT_NE(nullptr, media->GetDocument());
    EXPECT_EQ(1001002, media->GetDocument()->GetReference()->GetNumber());
}

// The full-size movies of the disc at 800 and 1024 pixels: each stands at the top of the media
// area beside the panels' column, its controller inside the view, and its caption's line under
// it, not covered by it.
TEST_F(MediaViewAppTest, FullSizeMoviesStandInTheViewWithTheirCaptionLineUnder)
{
    for (int width : {800, 1024}) {
        SCOPED_TRACE(width);
        if (app != nullptr && !exited)
            Exit();
        MakeAppAtDesktopSize(width, width * 3 / 4);
        CopyMediaLibraries();
        ASSERT_TRUE(Start(kSearchTopicsRow));
        ui::PumpUntilIdle();
        Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, IDW_MEDIA, 0);
        ui::PumpUntilIdle();
        CMediaResourceMainWin* media = Media();
        ASSERT_NE(nullptr, media);
        CVLVListWnd* list = media->GetListTab()->GetBrowseList()->GetCurrentList();
        ASSERT_NE(nullptr, list);
        const CMediaResourceMainWin::ScreenLayout& layout = CMediaResourceMainWin::LayoutOf(GetAppScreenClass());
        for (const char* title : {"Cockpit tour", "Inside an eruption", "First flights"}) {
            SCOPED_TRACE(title);
            const long row = list->GetData()->FindTitle(title);
            ASSERT_GE(row, 0);
            media->GetListTab()->SendMessage(VLM_BROWSE_CHOSEN, 0, list->GetData()->GetItemData(row));
            Settle(500);
            ASSERT_EQ(mediaMovie, media->GetDisplayKind());
            ASSERT_NE(nullptr, media->GetMovieWin());
            EXPECT_TRUE(media->IsEnlarged());
            CRect movie, client;
            media->GetMovieWin()->GetWindowRect(&movie);
            media->ScreenToClient(&movie);
            media->GetClientRect(&client);
            EXPECT_EQ(CPoint(layout.mediaLeft, layout.MediaTop()), movie.TopLeft());
            EXPECT_LE(movie.right, client.right - 10);
            EXPECT_LE(movie.bottom, client.bottom - 10) << "the controller stays in the view";
            CMediaCaptionWin* caption = media->GetCaptionPanel();
            if (std::string(title) == "Cockpit tour") {
                EXPECT_TRUE(caption->IsOneLine()) << "a short caption is a line under the movie";
            }
            if (caption->IsOneLine()) {
                const CRect line = caption->GetLineRect();
                EXPECT_GE(line.top, movie.bottom) << "the movie does not cover its caption";
                EXPECT_LE(line.bottom, client.bottom);
            } else if (caption->IsWindowVisible()) {
                CRect panel, both;
                caption->GetWindowRect(&panel);
                media->ScreenToClient(&panel);
                EXPECT_FALSE(both.IntersectRect(&panel, &movie)) << "the caption panel stands beside the movie";
            }
            if (std::string(title) == "Cockpit tour")
                ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "media-view-full-size-panorama-" + std::to_string(width) + ".png");
        }
    }
}

// Every kind of item on the sample disc shows in the running program: the movie library, the
// simulation runtime and the bubble viewer are found beside the program as ./run puts them.
TEST_F(MediaViewAppTest, EveryKindOfTheDiscsMediaShowsInTheView)
{
    CopyMediaLibraries();
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, IDW_MEDIA, 0);
    ui::PumpUntilIdle();
    CMediaResourceMainWin* media = Media();
    ASSERT_NE(nullptr, media);
    CMediaListTabWin* tab = media->GetListTab();
    CVLVListWnd* list = tab->GetBrowseList()->GetCurrentList();
    ASSERT_NE(nullptr, list);
    host::ClearPlayedSounds();

    struct Case {
        const char* title;
        LONG number;
        MediaDisplayKind kind;
        const char* screenshot;
    } const cases[] = {
        {"How a wing lifts", 4010001, mediaMovie, "media-view-animation-running.png"},
        {"First flights", 4020001, mediaMovie, "media-view-video-running.png"},
        {"A Trumpet Solo", 6000001, mediaSound, "media-view-sound-after-video.png"},  // the caption changes too
        {"Cockpit tour", 4040001, mediaMovie, "media-view-panorama-running.png"},
        {"Build a glider", 4030001, mediaSimulation, "media-view-simulation-running.png"},
        {"Harbour at Dusk", 4050001, mediaBubble, "media-view-bubble-running.png"},
        {"A Trumpet Solo", 6000001, mediaSound, "media-view-sound-running.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const long row = list->GetData()->FindTitle(c.title);
        ASSERT_GE(row, 0);
        tab->SendMessage(VLM_BROWSE_CHOSEN, 0, list->GetData()->GetItemData(row));
        Settle(500);
        ASSERT_NE(nullptr, media->GetDocument());
        EXPECT_EQ(c.number, media->GetDocument()->GetReference()->GetNumber());
        EXPECT_EQ(c.kind, media->GetDisplayKind());
        switch (c.kind) {
        case mediaMovie:
            ASSERT_NE(nullptr, media->GetMovieWin());
            EXPECT_TRUE(media->GetMovieWin()->HasController()) << "the movie file opened";
            EXPECT_TRUE(media->GetMovieWin()->IsWindowVisible());
            {
                CRect movie, view;
                media->GetMovieWin()->GetWindowRect(&movie);
                media->GetWindowRect(&view);
                EXPECT_LE(movie.bottom, view.bottom) << "the movie and its controller stay in the view";
            }
            break;
        case mediaSimulation:
            ASSERT_NE(nullptr, media->GetSimHolder());
            ASSERT_NE(nullptr, media->GetSimHolder()->GetSimWnd());
            EXPECT_TRUE(media->GetSimHolder()->GetSimWnd()->IsWindowVisible());
            {
                CRect sim;
                media->GetSimHolder()->GetSimWnd()->GetWindowRect(&sim);
                media->ScreenToClient(&sim);
                EXPECT_EQ(media->GetMediaRect(), sim) << "in the media frame, not where it was made off-screen";
            }
            break;
        case mediaBubble:
            ASSERT_NE(nullptr, media->GetPhotoWin());
            EXPECT_TRUE(media->GetPhotoWin()->IsWindowVisible());
            {
                // The bubble shows in its own colours, many more than the twenty fixed ones.
                CRect rc;
                media->GetPhotoWin()->GetClientRect(&rc);
                std::set<COLORREF> colours;
                for (int y = 2; y < rc.bottom; y += 8)
                    for (int x = 2; x < rc.right; x += 8)
                        colours.insert(ScreenColour(media->GetPhotoWin(), x, y));
                EXPECT_GT(colours.size(), 40u);
            }
            EXPECT_EQ(AppColour(30), ScreenColour(media, 5, media->GetMediaRect().top + 5));
            break;
        case mediaSound:
            EXPECT_FALSE(host::PlayedSounds().empty()) << "the trumpet clip reached the sound device";
            break;
        default:
            break;
        }
        // The CAPTION panel, when up, shows this item's caption.
        if (media->GetCaptionPanel()->IsWindowVisible()) {
            EXPECT_EQ(std::string(media->GetCaptionPanel()->GetMarkup()),
                      std::string(media->GetCaptionPanel()->GetTextWnd()->GetText()))
                << "the panel shows the item's own caption";
        }
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), c.screenshot);
    }
}

// The reader's first item: the main menu's Browse Media, then "Inside an Eruption" (a movie) opened
// from the list with a click or a double click. At every screen class its caption is shown as its
// latched button says, at once: its panel up and uncovered, or its line under the movie inside
// the view; and the screen shows in the caption's place what a full repaint of the view draws
// there.
TEST_F(MediaViewAppTest, TheFirstItemsCaptionShowsAtItsFirstOpenAtEveryScreenClass)
{
    const struct {
        int width, height;
    } screens[] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const auto& screen : screens)
        for (int clicks : {1, 2}) {
            SCOPED_TRACE(std::to_string(screen.width) + (clicks == 1 ? ", a click" : ", a double click"));
            CMediaResourceMainWin* media = NULL;
            ASSERT_NO_FATAL_FAILURE(StartWithBrowseMedia(screen.width, screen.height, media));
            ASSERT_EQ(static_cast<CWnd*>(media), Frame()->GetCurrentMainWin());
            ASSERT_TRUE(media->GetListTab()->IsWindowVisible());
            CVLVListWnd* list = media->GetListTab()->GetBrowseList()->GetCurrentList();
            ASSERT_NE(nullptr, list);
            ASSERT_NO_FATAL_FAILURE(ClickListRow(list, "Inside an Eruption", clicks));
            Settle(500);
            ASSERT_NE(nullptr, media->GetDocument());
            ASSERT_EQ(4010002, media->GetDocument()->GetReference()->GetNumber()) << "Inside an Eruption";

            EXPECT_TRUE(media->GetButton(MR_ID_CAPTION)->IsAlternate()) << "the Caption button latched";
            ASSERT_TRUE(media->IsCaptionShown());
            CMediaCaptionWin* caption = media->GetCaptionPanel();
            CRect client;
            media->GetClientRect(&client);
            CRect place;  // the caption's place on the screen
            if (caption->IsOneLine()) {
                place = caption->GetLineRect();
                EXPECT_FALSE(caption->IsWindowVisible());
                EXPECT_GE(place.top, media->GetMediaRect().bottom) << "under the movie";
                EXPECT_LE(place.bottom, client.bottom) << "inside the view";
                media->ClientToScreen(&place);
            } else {
                ASSERT_TRUE(caption->IsWindowVisible()) << "the caption panel is up";
                EXPECT_EQ(std::string(caption->GetMarkup()), std::string(caption->GetTextWnd()->GetText()));
                EXPECT_TRUE(caption->GetTextWnd()->IsWindowVisible());
                caption->GetWindowRect(&place);
                CRect inView = place;
                media->ScreenToClient(&inView);
                CRect both;
                EXPECT_TRUE(both.IntersectRect(&inView, &client) && both == inView) << "inside the view";
                // Nothing stands over the panel: every point of it is the panel's or its text's.
                for (int y = place.top; y < place.bottom; y += 7)
                    for (int x = place.left; x < place.right; x += 7) {
                        HWND hit = ::WindowFromPoint(CPoint(x, y));
                        EXPECT_TRUE(hit == caption->GetSafeHwnd() || ::IsChild(caption->GetSafeHwnd(), hit))
                            << "covered at " << x << "," << y;
                    }
            }
            const std::vector<COLORREF> atOpen = ShownPixels(place);
            ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "media-view-first-caption-" + std::to_string(screen.width) + "-" +
                                                               std::to_string(clicks) + ".png");
            media->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
            ui::PumpUntilIdle();
            EXPECT_TRUE(atOpen == ShownPixels(place)) << "the caption as a full repaint draws it";
        }
}

// Browse Media clicked off and on again after items opened from its list, the first one "Inside
// an Eruption" at the reader's first open: the list comes back where it stood. Under a caption
// drawn as a line under the media it reaches down the view's full height; with the caption in
// its panel it ends 10 pixels above the panel. The same after the Caption button took the
// caption away (the list at its full height) and brought it back. Items whose caption is a line
// and items whose caption is a panel, in turn, at the three screen classes.
TEST_F(MediaViewAppTest, TheMediaListComesBackWhereItStoodAfterHideAndShow)
{
    const struct {
        int width, height;
    } screens[] = {{640, 480}, {800, 600}, {1024, 768}};
    // A movie (its caption a line at 800 and 1024, a panel at 640), pictures whose captions need
    // the panel, a simulation whose caption is a line, the movie again after a caption panel.
    const char* const titles[] = {"Inside an Eruption", "Biplane in flight", "Leaves against the sun", "Grow a plant",
                                  "Inside an Eruption"};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.width);
        CMediaResourceMainWin* media = NULL;
        ASSERT_NO_FATAL_FAILURE(StartWithBrowseMedia(screen.width, screen.height, media));
        CMediaListTabWin* tab = media->GetListTab();
        CMediaCaptionWin* caption = media->GetCaptionPanel();
        CRollOverButton* browse = media->GetButton(MR_ID_BROWSE);
        ASSERT_TRUE(tab->IsWindowVisible());
        CRect client;
        media->GetClientRect(&client);
        const int fullBottom = client.bottom - 10;
        EXPECT_EQ(fullBottom, InView(media, tab).bottom) << "the list at the welcome";
        auto click = [&](UINT nID) {
            ClickWindow(media->GetButton(nID));
            Settle();
        };
        // Where the list is to stand now: down to the view's foot, or above the caption panel.
        auto expectedBottom = [&]() -> int {
            if (!caption->IsWindowVisible())
                return fullBottom;
            EXPECT_FALSE(caption->IsOneLine());
            return InView(media, caption).top - 10;
        };
        std::set<bool> panelsSeen;
        for (const char* title : titles) {
            SCOPED_TRACE(title);
            CVLVListWnd* list = tab->GetBrowseList()->GetCurrentList();
            ASSERT_NE(nullptr, list);
            ASSERT_NO_FATAL_FAILURE(ClickListRow(list, title, 2));
            Settle(500);
            ASSERT_NE(nullptr, media->GetDocument());
            ASSERT_EQ(0, media->GetTitle().CompareNoCase(title)) << static_cast<LPCSTR>(media->GetTitle());
            ASSERT_TRUE(media->IsCaptionShown());
            const bool panel = caption->IsWindowVisible() != FALSE;
            EXPECT_EQ(panel, !caption->IsOneLine()) << "the caption stands as a line or as its panel";
            panelsSeen.insert(panel);
            SCOPED_TRACE(panel ? "caption panel" : "caption line");
            ASSERT_TRUE(tab->IsWindowVisible());
            const CRect before = InView(media, tab);
            EXPECT_EQ(expectedBottom(), before.bottom) << "the list at the open";
            CRect onScreen = before;
            media->ClientToScreen(&onScreen);
            const std::vector<COLORREF> shown = ShownPixels(onScreen);

            click(MR_ID_BROWSE);
            EXPECT_FALSE(tab->IsWindowVisible());
            EXPECT_FALSE(browse->IsAlternate());
            click(MR_ID_BROWSE);
            ASSERT_TRUE(tab->IsWindowVisible());
            EXPECT_TRUE(browse->IsAlternate());
            EXPECT_EQ(before, InView(media, tab)) << "the list shown again where it stood";
            EXPECT_TRUE(shown == ShownPixels(onScreen)) << "the screen shows the list as it did";

            // The caption off: the list hidden and shown stands at its full height; the caption
            // back: the list where it stood at the open.
            click(MR_ID_CAPTION);
            ASSERT_FALSE(media->IsCaptionShown());
            EXPECT_FALSE(caption->IsWindowVisible());
            EXPECT_EQ(fullBottom, InView(media, tab).bottom) << "caption off";
            click(MR_ID_BROWSE);
            click(MR_ID_BROWSE);
            ASSERT_TRUE(tab->IsWindowVisible());
            EXPECT_EQ(fullBottom, InView(media, tab).bottom) << "caption off, the list hidden and shown";
            click(MR_ID_CAPTION);
            ASSERT_TRUE(media->IsCaptionShown());
            EXPECT_EQ(panel, caption->IsWindowVisible() != FALSE);
            EXPECT_EQ(before, InView(media, tab)) << "caption on again";
            ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "media-view-list-after-hide-and-show-" +
                                                               std::to_string(screen.width) + "-" +
                                                               std::to_string(&title - titles) + ".png");
        }
        EXPECT_EQ(2u, panelsSeen.size()) << "a caption line and a caption panel at this screen class";
    }
}

}  // namespace
}  // namespace apptest
