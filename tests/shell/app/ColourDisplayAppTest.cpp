// The running program on a 256-colour display, as the application tests draw it and as a real X
// server of 256 colours (Xvfb, 8 bits, a colour map) shows the program's window: a picture on an
// article page shows its own colours beside the page's exact ground and selection colours, and a
// map keeps its colours while Map Search stands open over it.
#include "AppTestSupport.h"

#include "article/ArticleDocument.h"
#include "article/ArticleMainWin.h"
#include "article/ArticlePageWin.h"
#include "explore/AtlasControlPad.h"
#include "explore/AtlasMainWin.h"
#include "explore/AtlasMapSearch.h"
#include "explore/AtlasShared.h"
#include "explore/JustLookingMainWin.h"
#include "media/BrowseMediaVirtualListBox.h"
#include "media/GrfPictureWin.h"
#include "media/GrfQTWin.h"
#include "media/MediaListTabWin.h"
#include "media/MediaResourceMainWin.h"
#include "online/VLPlusMainWin.h"
#include "shell/VLToolbar.h"
#include "widgets/Dib.h"
#include "widgets/RollOverButton.h"
#include "widgets/VLVListWnd.h"
#include "widgets/BaseListData.h"

#include <DialogDriver.h>
#include <SurfacePixels.h>
#include <host/Display.h>
#include <host/Input.h>
#include <host/Presenter.h>
#include <host/UiScript.h>

#include <MovieDecoder.h>
#include <host/Clock.h>
#include <host/Paths.h>

#include "VirtualDisplay.h"  // after the test framework: X11's macros (None, Bool) would break it

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <list>
#include <set>
#include <vector>

// SDL's connections to the X server and to D-Bus keep a few blocks after the presenter has
// stopped, until the process ends, and SDL keeps a few of its own when a film's sound had it
// open beside the presenter: leaks of the host's libraries, not of the program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\nleak:libdbus-1.so\nleak:libSDL2-2.0.so\n";
}

namespace apptest {
namespace {

// The colours a picture window may show: its picture's own colour table and the window's ground.
std::set<COLORREF> OwnColours(CGrfPictureWin& picture)
{
    std::set<COLORREF> own{picture.GetBkColor() & 0xFFFFFF};
    if (const CDib* dib = picture.GetPicture(); dib != nullptr)
        for (DWORD i = 0; i < dib->GetColorCount(); ++i) {
            const RGBQUAD& q = dib->GetColorTable()[i];
            own.insert(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
        }
    return own;
}

// How far apart two colours lie (the straight distance between them in red, green and blue).
double Distance(COLORREF a, COLORREF b)
{
    const double dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b), db = GetBValue(a) - GetBValue(b);
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// What the screen shows at a desktop point.
using Shown = std::function<COLORREF(int x, int y)>;

// The colour shown at a client point of a window.
COLORREF ScreenPixel(const Shown& shown, const CWnd& wnd, int x, int y)
{
    POINT at{x, y};
    ::ClientToScreen(wnd.GetSafeHwnd(), &at);
    return shown(at.x, at.y);
}

// Where the program is seen: the desktop the application tests draw on, or an X server of 256
// colours that the program's window is presented on.
enum class Screen { Desktop, XServer };

// The program's window on the X server as it is now: its pixels read through its own colour
// map, by desktop point (the window lies on the server's screen where the desktop part it shows
// lies on the desktop).
class XWindowPicture {
public:
    // False when the window or its picture cannot be read.
    bool Read(Display* display, const char* title)
    {
        const Window root = DefaultRootWindow(display);
        Window top = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, root, &top, &parent, &children, &count) && children != nullptr) {
            for (unsigned i = 0; i < count && m_window == None; ++i) {
                char* name = nullptr;
                if (XFetchName(display, children[i], &name) && name != nullptr) {
                    if (std::string(name) == title)
                        m_window = children[i];
                    XFree(name);
                }
            }
            XFree(children);
        }
        // The picture is the innermost window, of the colour-map visual, inside the presenter's.
        if (m_window != None && XQueryTree(display, m_window, &top, &parent, &children, &count) && children != nullptr) {
            if (count > 0)
                m_window = children[count - 1];
            XFree(children);
        }
        XWindowAttributes a{};
        Window child = None;
        if (m_window == None || !XGetWindowAttributes(display, m_window, &a) ||
            !XTranslateCoordinates(display, m_window, root, 0, 0, &m_left, &m_top, &child))
            return false;
        m_width = a.width;
        m_height = a.height;
        m_colormap = a.colormap;
        XImage* image = XGetImage(display, m_window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        XColor colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i].pixel = static_cast<unsigned long>(i);
        XQueryColors(display, a.colormap, colours, 256);
        m_pixels.resize(size_t(a.width) * size_t(a.height));
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const XColor& c = colours[XGetPixel(image, x, y) & 0xFF];
                m_pixels[size_t(y) * size_t(a.width) + size_t(x)] = RGB(c.red >> 8, c.green >> 8, c.blue >> 8);
            }
        XDestroyImage(image);
        int installed = 0;
        Colormap* maps = XListInstalledColormaps(display, root, &installed);
        for (int i = 0; i < installed; ++i)
            m_installed = m_installed || maps[i] == m_colormap;
        if (maps != nullptr)
            XFree(maps);
        return true;
    }
    // The colour at a desktop point; black outside the window.
    COLORREF At(int x, int y) const
    {
        x -= m_left;
        y -= m_top;
        return x >= 0 && y >= 0 && x < m_width && y < m_height ? m_pixels[size_t(y) * size_t(m_width) + size_t(x)] : 0;
    }
    // Whether the screen shows the window through its colour map now.
    bool Installed() const { return m_installed; }

private:
    Window m_window = None;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    Colormap m_colormap = None;
    bool m_installed = false;
    std::vector<COLORREF> m_pixels;
};

class ColourDisplayAppTest : public AppTest, public testing::WithParamInterface<Screen> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        if (GetParam() != Screen::XServer)
            return;
        if (!m_x.Start("1024x768x8"))
            GTEST_SKIP() << "no Xvfb to run a real X server on (scripts/install-deps installs it)";
        m_variables.emplace_back("DISPLAY", m_x.Name());
        m_variables.emplace_back("SDL_AUDIODRIVER", "dummy");
        m_variables.emplace_back("VL_COLOUR_DEPTH", nullptr);
        XSetErrorHandler(xtest::IgnoreXError);
        m_server = XOpenDisplay(m_x.Name().c_str());
        ASSERT_NE(nullptr, m_server) << m_x.Name();
        std::string error;
        ASSERT_TRUE(host::StartPresenter(kTitle, &error)) << error;
        ASSERT_EQ(host::DisplayMode::Palette256, host::GetDisplayMode()) << "an X server of 8 bits gives 256 colours";
        // The cases answer what the program asks themselves.
        host::SetInteractive(false);
    }
    void TearDown() override
    {
        host::StopPresenter();
        AppTest::TearDown();
        CAtlasShared::Reset();
        if (m_server != nullptr)
            XCloseDisplay(m_server);
    }
    CAtlasMainWin* Atlas() { return DYNAMIC_DOWNCAST(CAtlasMainWin, Frame()->GetDlgItem(IDW_ATLAS)); }

    // The program started at the main menu's Browse Media, and the item of that title in its list
    // chosen, as a click on it chooses it; the media view, or null (a failure said).
    CMediaResourceMainWin* ChooseMedia(const char* title)
    {
        CopyMediaLibraries();
        if (!Start(kSearchTopicsRow)) {
            ADD_FAILURE() << "the program starts";
            return nullptr;
        }
        ui::PumpUntilIdle();
        Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, IDW_MEDIA, 0);
        ui::PumpUntilIdle();
        auto* media = DYNAMIC_DOWNCAST(CMediaResourceMainWin, Frame()->GetDlgItem(IDW_MEDIA));
        EXPECT_NE(nullptr, media);
        CVLVListWnd* list = media != nullptr ? media->GetListTab()->GetBrowseList()->GetCurrentList() : nullptr;
        EXPECT_NE(nullptr, list);
        const long row = list != nullptr ? list->GetData()->FindTitle(title) : -1;
        EXPECT_GE(row, 0) << title;
        if (row < 0)
            return nullptr;
        media->GetListTab()->SendMessage(VLM_BROWSE_CHOSEN, 0, list->GetData()->GetItemData(row));
        return media;
    }

    // What the screen shows now: the desktop itself, or what the X server shows of the program's
    // window once the presenter has put the desktop as it is now there.
    Shown ShownNow()
    {
        if (GetParam() != Screen::XServer)
            return [](int x, int y) { return host::DesktopPixel(x, y) & 0xFFFFFF; };
        ui::PumpUntilIdle();
        EXPECT_TRUE(host::WaitForPresenterFrame());
        EXPECT_TRUE(host::WaitForPresenterFrame());
        XSync(m_server, False);
        auto picture = std::make_shared<XWindowPicture>();
        EXPECT_TRUE(picture->Read(m_server, kTitle)) << "the program's window on the X server";
        EXPECT_TRUE(picture->Installed()) << "the screen shows the program's window in the window's own colours";
        return [picture](int x, int y) { return picture->At(x, y); };
    }

    static constexpr const char* kTitle = "Veltra 2000";
    xtest::VirtualDisplay m_x;
    std::list<xtest::ScopedVariable> m_variables;
    Display* m_server = nullptr;
};

// Volcano's eruption picture (lava 240,100,20, a brown cone 110,80,50, ash, sky and grass) on the
// page: every pixel near its own colour, where the display palette alone would give tan and grey.
// The page's ground beside it and the selection's lavender are exact; the view's ground keeps its
// tint.
TEST_P(ColourDisplayAppTest, AnArticlesPictureShowsItsOwnColoursOnThePage)
{
    CArticleMainWin* view = StartWithArticle(1002, "Volcano", true);
    ASSERT_NE(nullptr, view);
    CArticlePageWin* page = view->GetPageWin();
    ASSERT_NE(nullptr, page);
    int nPicture = -1;
    for (int i = 0; i < page->GetLineCount() && nPicture < 0; ++i)
        if (page->GetLine(i).nKind == PAGE_LINE_PICTURE && page->GetLine(i).nLength > 0)
            nPicture = i;
    ASSERT_GE(nPicture, 0) << "the page has its picture";
    const PageLine line = page->GetLine(nPicture);
    const int nFirst = nPicture - line.nLineInParagraph;
    for (int i = 0; i < 400 && page->GetTopLine() < nFirst; ++i) {
        page->SendMessage(WM_VSCROLL, SB_LINEDOWN);
        ui::PumpUntilIdle();
    }
    ASSERT_EQ(nFirst, page->GetTopLine()) << "the picture at the top of the page";
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "colour-volcano-picture.png");
    Shown shown = ShownNow();

    // The view's ground at its left edge fades in the article's tint down to the bottom: no band
    // of it turns grey.
    CRect ground;
    view->GetClientRect(&ground);
    int grey = 0;
    for (int y = ground.Height() / 4; y < ground.bottom - 1; ++y) {
        const COLORREF c = ScreenPixel(shown, *view, 2, y);
        grey += GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) ? 1 : 0;
    }
    EXPECT_EQ(0, grey) << "rows of the ground shown grey";

    CDib dib(page->GetDocument()->GetPictureArea() + line.dwStart, line.nLength);
    ASSERT_FALSE(dib.IsEmpty());
    const int width = dib.GetWidth(), height = dib.GetHeight();
    // The picture's own colours, pixel by pixel.
    const std::vector<COLORREF> own = Render(width, height, [&](CDC* dc) { dib.Draw(dc, 0, 0); });
    auto at = [&](int x, int y) { return own[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; };
    CRect client;
    page->GetClientRect(&client);
    double worst = 0;
    CPoint worstAt;
    int lava = 0;
    for (int y = 0; y < height && y < client.bottom; y += 2)
        for (int x = 0; x < width && line.x + x < client.right; x += 2) {
            const double d = Distance(at(x, y), ScreenPixel(shown, *page, line.x + x, y));
            if (d > worst) {
                worst = d;
                worstAt = CPoint(x, y);
            }
            if (at(x, y) == RGB(240, 100, 20))
                ++lava;
        }
    EXPECT_GT(lava, 0) << "the lava is in the part compared";
    EXPECT_LE(worst, 40.0) << "at " << worstAt.x << ", " << worstAt.y << ": the picture's "
                           << std::hex << at(worstAt.x, worstAt.y) << ", the screen's "
                           << ScreenPixel(shown, *page, line.x + worstAt.x, worstAt.y);
    if (line.x > 4) {
        EXPECT_EQ(RGB(255, 255, 231), ScreenPixel(shown, *page, line.x / 2, height / 2)) << "the page's ground";
    }

    // Everything selected: the selection's lavender ground, exactly.
    view->OnEditSelectAll();
    ui::PumpUntilIdle();
    shown = ShownNow();
    int lavender = 0;
    for (int y = 0; y < client.bottom; y += 2)
        for (int x = 0; x < client.right; x += 2)
            lavender += ScreenPixel(shown, *page, x, y) == RGB(218, 200, 230) ? 1 : 0;
    EXPECT_GT(lavender, 20) << "selected text on its exact lavender";
    EXPECT_EQ(RGB(255, 255, 231), ScreenPixel(shown, *page, client.right - 3, client.bottom - 3)) << "the ground stays";
}

// The world map, then Map Search opened over it from its button: every point of the map beside
// the pad shows the colour it showed before, and again once the pad is closed.
TEST_P(ColourDisplayAppTest, MapSearchOverAMapLeavesTheMapsColours)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, kChoiceAtlas, 0);
    ui::PumpUntilIdle();
    CAtlasMainWin* atlas = Atlas();
    ASSERT_NE(nullptr, atlas);
    CAtlasMapSearch* search = atlas->GetMapSearch();
    ASSERT_NE(nullptr, search);
    CGrfPictureWin* picture = atlas->GetPictureWin();
    ASSERT_NE(nullptr, picture);
    if (search->IsWindowVisible())
        ClickWindow(atlas->GetButton(CAtlasMainWin::btnMapSearch));
    ASSERT_FALSE(search->IsWindowVisible());
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "colour-world-map.png");

    CRect rect;
    picture->GetClientRect(&rect);
    struct Sample {
        CPoint at;  // on the screen
        COLORREF colour;
    };
    std::vector<Sample> samples;
    const Shown before = ShownNow();
    for (int y = 2; y < rect.bottom; y += 7)
        for (int x = 2; x < rect.right; x += 7) {
            CPoint at(x, y);
            picture->ClientToScreen(&at);
            samples.push_back({at, before(at.x, at.y)});
        }
    ASSERT_GT(samples.size(), 100u);
    // The map shows in its own colours (beside it the window's ground).
    const CDib* map = picture->GetPicture();
    ASSERT_NE(nullptr, map);
    const std::set<COLORREF> own = OwnColours(*picture);
    const auto foreign = std::count_if(samples.begin(), samples.end(), [&](const Sample& s) { return !own.count(s.colour); });
    EXPECT_EQ(0, foreign) << "points of the map shown in colours not its own";

    auto changed = [&](const char* when) {
        // What the pad covers, and the buttons (Map Search's own shows itself latched).
        std::vector<CRect> covered;
        if (search->IsWindowVisible())
            search->GetWindowRect(&covered.emplace_back());
        for (int n = 0; n < CAtlasMainWin::kButtonCount; ++n)
            if (CWnd* button = atlas->GetButton(static_cast<CAtlasMainWin::Button>(n)); button != nullptr)
                button->GetWindowRect(&covered.emplace_back());
        int count = 0;
        const Shown shown = ShownNow();
        for (const Sample& s : samples) {
            if (std::any_of(covered.begin(), covered.end(), [&](const CRect& r) { return r.PtInRect(s.at); }))
                continue;
            const COLORREF now = shown(s.at.x, s.at.y);
            if (now != s.colour && ++count <= 3)
                ADD_FAILURE() << when << ": at " << s.at.x << ", " << s.at.y << " the map showed " << std::hex
                              << s.colour << ", now " << now;
        }
        return count;
    };
    ClickWindow(atlas->GetButton(CAtlasMainWin::btnMapSearch));
    ASSERT_TRUE(search->IsWindowVisible());
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "colour-world-map-search.png");
    EXPECT_EQ(0, changed("Map Search open"));
    // The pad's list and edit drawn again, as typing does.
    search->Invalidate();
    search->UpdateWindow();
    ui::PumpUntilIdle();
    EXPECT_EQ(0, changed("the pad drawn again"));
    ClickWindow(atlas->GetButton(CAtlasMainWin::btnMapSearch));
    EXPECT_FALSE(search->IsWindowVisible());
    EXPECT_EQ(0, changed("Map Search closed"));
}

// A film played in the media view, then the atlas by its toolbar button: the film's window stays
// behind in the hidden view, stopped, and the map in front shows in its own colours (a stopped
// film that kept the screen's colours left every map in the nearest colours of another palette).
TEST_P(ColourDisplayAppTest, AMapAfterAFilmShowsInItsOwnColours)
{
    CMediaResourceMainWin* media = ChooseMedia("First flights");
    ASSERT_NE(nullptr, media);
    Settle(500);
    ASSERT_NE(nullptr, media->GetMovieWin()) << "the film plays";

    ClickWindow(Frame()->GetToolbar().GetButton(CVLToolbar::btnAtlas));
    ui::PumpUntilIdle();
    CAtlasMainWin* atlas = Atlas();
    ASSERT_NE(nullptr, atlas);
    ASSERT_TRUE(atlas->IsWindowVisible());
    if (CAtlasMapSearch* search = atlas->GetMapSearch(); search != nullptr && search->IsWindowVisible())
        ClickWindow(atlas->GetButton(CAtlasMainWin::btnMapSearch));
    CGrfPictureWin* picture = atlas->GetPictureWin();
    ASSERT_NE(nullptr, picture);
    const CDib* map = picture->GetPicture();
    ASSERT_NE(nullptr, map);
    const std::set<COLORREF> own = OwnColours(*picture);
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "colour-map-after-film.png");
    CRect rect;
    picture->GetClientRect(&rect);
    const Shown shown = ShownNow();
    int samples = 0, foreign = 0;
    for (int y = 2; y < rect.bottom; y += 7)
        for (int x = 2; x < rect.right; x += 7, ++samples) {
            CPoint at(x, y);
            picture->ClientToScreen(&at);
            if (!own.count(shown(at.x, at.y)) && ++foreign <= 3)
                ADD_FAILURE() << "at " << at.x << ", " << at.y << " the map shows " << std::hex << shown(at.x, at.y);
        }
    EXPECT_GT(samples, 100);
    EXPECT_EQ(0, foreign) << "points of the map shown in colours not its own";
}

// "Inside an eruption" (a dark violet sky, a brown cone, magma rising in orange and red and, half
// way through, orange-yellow drops) played in the media view: every point of its frame shows near
// the frame's own colour, the nearest the screen has, as a picture does, while it plays and once
// it has stopped; drawn with no palette, the twenty fixed colours would give black, olive, red and
// yellow.
TEST_P(ColourDisplayAppTest, AFilmShowsItsOwnColoursWhileItPlaysAndAfterItStops)
{
    CMediaResourceMainWin* media = ChooseMedia("Inside an eruption");
    ASSERT_NE(nullptr, media);
    ui::PumpUntilIdle();
    CGrfQTWin* film = media->GetMovieWin();
    ASSERT_NE(nullptr, film);
    ASSERT_NE(nullptr, film->GetMovie());

    // The film's frames as the movie library reads them.
    const std::optional<std::string> path = host::ToHostPath(static_cast<const char*>(film->GetPath()));
    ASSERT_TRUE(path.has_value());
    std::string reason;
    std::optional<qtml::DecodedMovie> decoded = qtml::DecodeMovie(*path, reason);
    ASSERT_TRUE(decoded.has_value()) << reason;
    ASSERT_TRUE(decoded->video != nullptr);
    const int width = decoded->width, height = decoded->height;

    // The frame on screen against the frame of the film's time, point by point where the frame
    // is of one colour around the point (the frame is drawn enlarged).
    // `drops`: how many of the points compared are the film's orange-yellow drops.
    auto compare = [&](const char* when, int& drops) {
        SCOPED_TRACE(when);
        drops = 0;
        const Shown shown = ShownNow();
        const long time = GetMovieTime(film->GetMovie());
        const auto& starts = decoded->frameStartMs;
        const int frame = static_cast<int>(std::upper_bound(starts.begin(), starts.end(), time) - starts.begin()) - 1;
        ASSERT_GE(frame, 0);
        const std::uint32_t* pixels = decoded->video->Pixels(frame);
        ASSERT_NE(nullptr, pixels);
        auto own = [&](int x, int y) {
            const std::uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        };
        CRect client;
        film->GetClientRect(&client);
        const int boxWidth = client.Width(), boxHeight = boxWidth * height / width;
        ASSERT_GT(boxWidth, width) << "the film drawn enlarged";
        int compared = 0;
        double worst = 0;
        CPoint worstAt;
        for (int y = 1; y < boxHeight - 1; y += 3)
            for (int x = 1; x < boxWidth - 1; x += 3) {
                const int sx = x * width / boxWidth, sy = y * height / boxHeight;
                if (sx < 1 || sy < 1 || sx >= width - 1 || sy >= height - 1)
                    continue;
                bool plain = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        plain = plain && own(sx + dx, sy + dy) == own(sx, sy);
                if (!plain)
                    continue;
                ++compared;
                drops += own(sx, sy) == RGB(255, 160, 32) ? 1 : 0;
                const double d = Distance(own(sx, sy), ScreenPixel(shown, *film, x, y));
                if (d > worst) {
                    worst = d;
                    worstAt = CPoint(x, y);
                }
            }
        EXPECT_GT(compared, 1000);
        EXPECT_LE(worst, 40.0) << "frame " << frame << " at " << worstAt.x << ", " << worstAt.y << ": the film's "
                               << std::hex << own(worstAt.x * width / boxWidth, worstAt.y * height / boxHeight)
                               << ", the screen's " << ScreenPixel(shown, *film, worstAt.x, worstAt.y);
    };
    int drops = 0;

    // The film starts on the program's idle time; half way through, the drops are out.
    Settle(1050);
    long flags = 0;
    ASSERT_EQ(noErr, MCGetControllerInfo(film->GetController(), &flags));
    ASSERT_TRUE(flags & mcInfoIsPlaying) << "the film plays";
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "colour-film-playing.png");
    compare("playing", drops);
    EXPECT_GT(drops, 0) << "the drops are in the part compared";

    media->SendMessage(VLM_STOP, 0, 0);
    ui::PumpUntilIdle();
    ASSERT_EQ(noErr, MCGetControllerInfo(film->GetController(), &flags));
    ASSERT_FALSE(flags & mcInfoIsPlaying) << "the film stopped";
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "colour-film-stopped.png");
    compare("stopped", drops);
    // Drawn again once stopped (another window over it went away).
    film->Invalidate();
    ui::PumpUntilIdle();
    compare("stopped and drawn again", drops);
}

// The overlay pad over the map of Europe: its face fades from sand to a darker sand in a fine
// mix of the colours the screen has, each 4 x 4 cell of it near the face's own colours there
// (the nearest colours alone show the fade in broad bands up to 29 away from it; the mixes
// come within half of that).
TEST_P(ColourDisplayAppTest, TheOverlayPadsFaceFadesWithoutBands)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, kChoiceAtlas, 0);
    ui::PumpUntilIdle();
    CAtlasMainWin* atlas = Atlas();
    ASSERT_NE(nullptr, atlas);
    CAtlasMapSearch* search = atlas->GetMapSearch();
    ASSERT_NE(nullptr, search);
    search->FocusEdit();
    host::TypeText("Vienna");
    ui::AdvanceClock(400);
    ui::PumpUntilIdle();
    host::PressKey(VK_RETURN);
    ui::PumpUntilIdle();
    ASSERT_STREQ("Europe", atlas->GetMapTitle());
    ClickWindow(atlas->GetButton(CAtlasMainWin::btnOverlays));
    CAtlasControlPad& pad = atlas->GetControlPad();
    ASSERT_TRUE(pad.IsWindowVisible());
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "colour-overlay-pad.png");

    CDib face(static_cast<UINT>(IDB_PAD_FACE));
    const int width = face.GetWidth(), height = face.GetHeight();
    const std::vector<COLORREF> own = Render(width, height, [&](CDC* dc) { face.Draw(dc, 0, 0); });
    const Shown shown = ShownNow();
    // A strip down the pad's left side, inside its rim and beside the name box and the legend,
    // clear of the rounded corners.
    double worst = 0;
    int worstRow = 0;
    for (int y = 20; y + 4 <= height - 20; y += 4) {
        int sums[2][3] = {};
        for (int dy = 0; dy < 4; ++dy)
            for (int x = 4; x < 8; ++x) {
                const COLORREF colours[2] = {own[size_t(y + dy) * size_t(width) + size_t(x)] & 0xFFFFFF,
                                             ScreenPixel(shown, pad, x, y + dy)};
                for (int n = 0; n < 2; ++n) {
                    sums[n][0] += GetRValue(colours[n]);
                    sums[n][1] += GetGValue(colours[n]);
                    sums[n][2] += GetBValue(colours[n]);
                }
            }
        const double d = Distance(RGB(sums[0][0] / 16, sums[0][1] / 16, sums[0][2] / 16),
                                  RGB(sums[1][0] / 16, sums[1][1] / 16, sums[1][2] / 16));
        if (d > worst) {
            worst = d;
            worstRow = y;
        }
    }
    EXPECT_LE(worst, 16.0) << "the cell at row " << worstRow;
}

// The browsing view's device in its own slate blue, not the nearest violet.
TEST_P(ColourDisplayAppTest, TheBrowsingDeviceShowsItsOwnColour)
{
    ASSERT_TRUE(Start(kBrowseRow));
    ui::PumpUntilIdle();
    auto* view = dynamic_cast<CJustLookingMainWin*>(Frame()->GetDlgItem(IDW_JUSTLOOKING));
    ASSERT_NE(nullptr, view);
    const Shown shown = ShownNow();
    const CRect device = view->GetDeviceRect();
    int body = 0, violet = 0;
    for (int y = device.top; y < device.bottom; y += 2)
        for (int x = device.left; x < device.right; x += 2) {
            const COLORREF c = ScreenPixel(shown, *view, x, y);
            body += c == RGB(92, 112, 160) ? 1 : 0;
            violet += c == RGB(96, 95, 172) ? 1 : 0;
        }
    EXPECT_GT(body, 500) << "points of the device's body in its colour";
    EXPECT_EQ(0, violet) << "points of it in the nearest violet";
}

// What's Online's band beside its panel picture in its own olive grey, not the nearest grey.
TEST_P(ColourDisplayAppTest, WhatsOnlinesBandShowsItsOwnColour)
{
    constexpr int kWhatsOnlineRow = 7;
    ASSERT_TRUE(Start(kWhatsOnlineRow));
    ui::PumpUntilIdle();
    CVLPlusMainWin* view = DYNAMIC_DOWNCAST(CVLPlusMainWin, Frame()->GetDlgItem(IDW_VLPLUS));
    ASSERT_NE(nullptr, view);
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "colour-whats-online.png");
    const Shown shown = ShownNow();
    CRect client;
    view->GetClientRect(&client);
    int band = 0, grey = 0;
    for (int y = 0; y < client.bottom / 3; y += 2)
        for (int x = 0; x < client.right; x += 2) {
            const COLORREF c = ScreenPixel(shown, *view, x, y);
            band += c == RGB(165, 166, 148) ? 1 : 0;
            grey += c == RGB(160, 160, 160) ? 1 : 0;
        }
    EXPECT_GT(band, 1000) << "points of the band in its colour";
    EXPECT_EQ(0, grey) << "points of it in grey";
}

INSTANTIATE_TEST_SUITE_P(DrawnAndOnAnXServer, ColourDisplayAppTest, testing::Values(Screen::Desktop, Screen::XServer),
                         [](const testing::TestParamInfo<Screen>& info) {
                             return info.param == Screen::XServer ? "XServer" : "Desktop";
                         });

}  // namespace
}  // namespace apptest
