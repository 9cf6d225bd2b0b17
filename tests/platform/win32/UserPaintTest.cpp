// Painting bookkeeping: update regions, erase and paint messages, window DCs and scrolling.
#include <windows.h>

#include <MessageSpy.h>
#include <TempDir.h>
#include <UiTest.h>

#include "UserInternal.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace spy;

namespace {

class UserPaintTest : public ui::UiTest {
protected:
    MessageSpy spy;
    HWND w = nullptr;
    std::vector<PAINTSTRUCT> paints;

    void SetUp() override
    {
        UiTest::SetUp();
        spy.handler = [this](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m != WM_PAINT)
                return std::nullopt;
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EXPECT_EQ(WindowFromDC(ps.hdc), hwnd);
            paints.push_back(ps);
            EndPaint(hwnd, &ps);
            return 0;
        };
        w = CreateWindowExA(0, MessageSpy::ClassName(), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                            nullptr, nullptr);
        ui::PumpUntilIdle();
        paints.clear();
        spy.Clear();
    }
    void TearDown() override
    {
        for (const std::string& name : classes_)
            UnregisterClassA(name.c_str(), nullptr);
        UiTest::TearDown();
    }

    // The classes of the desktop cases, each filling its client with one system colour so that
    // the desktop's pixels tell the windows apart: "Painted" the button face, "PaintedPopup" the
    // highlight. They are unregistered when the case ends.
    void RegisterPaintedClasses()
    {
        RegisterFilledClass("Painted", COLOR_BTNFACE);
        RegisterFilledClass("PaintedPopup", COLOR_HIGHLIGHT);
    }
    // A class whose background brush is the system colour, or none for a negative colour.
    void RegisterFilledClass(const char* name, int colour)
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = name;
        wc.hbrBackground = colour < 0 ? nullptr : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colour) + 1);
        ASSERT_NE(RegisterClassA(&wc), 0) << name;
        classes_.emplace_back(name);
    }

private:
    std::vector<std::string> classes_;
};

TEST_F(UserPaintTest, InvalidAreasCollectIntoOnePaint)
{
    RECT a{10, 10, 20, 20}, b{50, 40, 60, 90};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, TRUE);
    RECT box;
    EXPECT_TRUE(GetUpdateRect(w, &box, FALSE));
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 90);
    ui::PumpUntilIdle();
    EXPECT_TRUE(spy.Matches({{WM_PAINT, Posted}, {WM_ERASEBKGND, Sent}}));
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].rcPaint.left, 10);
    EXPECT_EQ(paints[0].rcPaint.top, 10);
    EXPECT_EQ(paints[0].rcPaint.right, 60);
    EXPECT_EQ(paints[0].rcPaint.bottom, 90);
    EXPECT_TRUE(paints[0].fErase) << "the spy class has no brush: WM_ERASEBKGND returned 0";
    EXPECT_FALSE(GetUpdateRect(w, &box, FALSE));
    EXPECT_EQ(ui::PumpUntilIdle(), 0);
}

// The update region read back is the union of what was invalidated, whatever the rectangles'
// overlaps, with its complexity.
TEST_F(UserPaintTest, UpdateRegionIsTheUnionOfTheInvalidatedRectangles)
{
    const struct {
        const char* what;
        std::vector<RECT> rects;
        int complexity;
    } cases[] = {
        {"nothing", {}, NULLREGION},
        {"one", {{10, 10, 20, 20}}, SIMPLEREGION},
        {"two touching into one", {{10, 10, 20, 20}, {20, 10, 30, 20}}, SIMPLEREGION},
        {"two apart", {{10, 10, 20, 20}, {50, 40, 60, 90}}, COMPLEXREGION},
        {"overlapping", {{10, 10, 40, 30}, {30, 20, 60, 50}, {0, 45, 15, 60}}, COMPLEXREGION},
        {"one inside another", {{10, 10, 90, 90}, {20, 20, 30, 30}}, SIMPLEREGION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ValidateRect(w, nullptr);
        HRGN want = CreateRectRgn(0, 0, 0, 0);
        for (const RECT& r : c.rects) {
            InvalidateRect(w, &r, FALSE);
            HRGN part = CreateRectRgnIndirect(&r);
            CombineRgn(want, want, part, RGN_OR);
            DeleteObject(part);
        }
        HRGN got = CreateRectRgn(1, 1, 2, 2);  // replaced, not added to
        EXPECT_EQ(GetUpdateRgn(w, got, FALSE), c.complexity);
        EXPECT_TRUE(EqualRgn(got, want));
        DeleteObject(got);
        DeleteObject(want);
    }
    ValidateRect(w, nullptr);
    HRGN pen = HRGN(CreatePen(PS_SOLID, 1, 0));
    EXPECT_EQ(GetUpdateRgn(w, pen, FALSE), ERROR) << "not a region";
    DeleteObject(pen);
}

TEST_F(UserPaintTest, ValidatingPartOfTheAreaLeavesTheRest)
{
    InvalidateRect(w, nullptr, FALSE);
    RECT left{0, 0, 100, 100};
    ValidateRect(w, &left);
    ui::PumpUntilIdle();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].rcPaint.left, 100);
    EXPECT_EQ(paints[0].rcPaint.right, 200);
    InvalidateRect(w, nullptr, FALSE);
    ValidateRect(w, nullptr);
    EXPECT_EQ(ui::PumpUntilIdle(), 0);
}

// A control skips drawing a row at once when the coming paint covers it: the window manager's
// answer must agree with the update region itself, also when the region is in pieces.
TEST_F(UserPaintTest, TheUpdateRegionCoversARectangleOnlyWhenAllOfItIsInvalid)
{
    struct Case {
        std::vector<RECT> invalid;
        std::vector<RECT> validated;
        RECT probe;
    };
    const Case cases[] = {
        {{}, {}, {10, 10, 20, 20}},                                             // nothing invalid
        {{{0, 0, 200, 100}}, {}, {10, 10, 20, 20}},                             // all of it
        {{{0, 0, 200, 100}}, {}, {190, 90, 210, 110}},                          // beyond the client
        {{{0, 0, 100, 50}, {100, 0, 200, 50}}, {}, {50, 10, 150, 40}},          // two pieces side by side
        {{{0, 0, 100, 50}, {0, 50, 100, 100}}, {}, {10, 40, 90, 60}},           // two pieces one above the other
        {{{0, 0, 200, 100}}, {{60, 30, 70, 40}}, {50, 20, 80, 50}},             // a hole inside
        {{{0, 0, 200, 100}}, {{60, 30, 70, 40}}, {0, 0, 50, 100}},              // beside the hole
        {{{0, 0, 60, 60}, {40, 40, 100, 100}}, {}, {30, 30, 70, 70}},           // overlapping invalidations
        {{{0, 0, 60, 60}, {40, 40, 100, 100}}, {}, {45, 45, 55, 55}},
        {{{0, 0, 200, 100}}, {}, {30, 30, 30, 40}},                             // an empty probe
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ValidateRect(w, nullptr);
        for (const RECT& r : c.invalid)
            InvalidateRect(w, &r, FALSE);
        for (const RECT& r : c.validated)
            ValidateRect(w, &r);
        // The oracle: what the region leaves of the probe.
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(w, update, FALSE);
        HRGN rest = CreateRectRgnIndirect(&c.probe);
        const bool expected =
            !IsRectEmpty(&c.probe) && CombineRgn(rest, rest, update, RGN_DIFF) == NULLREGION;
        DeleteObject(rest);
        DeleteObject(update);
        EXPECT_EQ(user::UpdateCovers(w, c.probe), expected) << "case " << i;
    }
    ValidateRect(w, nullptr);
    EXPECT_FALSE(user::UpdateCovers(reinterpret_cast<HWND>(0x7fff0001), RECT{0, 0, 10, 10}));
}

TEST_F(UserPaintTest, UpdateWindowPaintsAtOnceAndRedrawWindowFlagsWork)
{
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    EXPECT_TRUE(spy.Matches({{WM_ERASEBKGND, Sent}, {WM_PAINT, Sent}}));
    UpdateWindow(w);
    EXPECT_TRUE(spy.Matches({})) << "nothing to paint";
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ERASENOW);
    EXPECT_TRUE(spy.Matches({{WM_NCPAINT, Sent}, {WM_ERASEBKGND, Sent}}));
    ui::PumpUntilIdle();
    EXPECT_TRUE(spy.Matches({{WM_PAINT, Posted}}));
    EXPECT_TRUE(paints.back().fErase) << "the earlier WM_ERASEBKGND returned 0: the paint must erase";
    RedrawWindow(w, nullptr, nullptr, RDW_INTERNALPAINT);
    ui::PumpUntilIdle();
    EXPECT_TRUE(spy.Matches({{WM_PAINT, Posted}}));
    EXPECT_TRUE(RECT{}.left == paints.back().rcPaint.left && paints.back().rcPaint.right == 0)
        << "an internal paint has an empty paint rectangle";
}

TEST_F(UserPaintTest, ChildrenShareTheInvalidationUnlessClipped)
{
    HWND child = CreateWindowExA(0, MessageSpy::ClassName(), "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, w, nullptr,
                                 nullptr, nullptr);
    ui::PumpUntilIdle();
    spy.Clear();
    RECT r{0, 0, 30, 30};
    InvalidateRect(w, &r, FALSE);
    ui::PumpUntilIdle();
    EXPECT_TRUE(spy.Matches({{WM_PAINT, Posted, 0, 0, w}, {WM_PAINT, Posted, 0, 0, child}}));
    EXPECT_EQ(paints.back().rcPaint.right, 20) << "child coordinates";
    SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(GetWindowLongA(w, GWL_STYLE) | WS_CLIPCHILDREN));
    spy.Clear();
    InvalidateRect(w, &r, FALSE);
    ui::PumpUntilIdle();
    EXPECT_TRUE(spy.Matches({{WM_PAINT, Posted, 0, 0, w}}));
}

TEST_F(UserPaintTest, ClassBrushErasesTheBackground)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Brushed";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
    HWND b = CreateWindowExA(0, "Brushed", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HDC dc = GetDC(b);
    EXPECT_EQ(DefWindowProcA(b, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(ReleaseDC(b, dc), 1);
    EXPECT_EQ(ReleaseDC(b, dc), 0);
    EXPECT_EQ(DefWindowProcA(w, WM_ERASEBKGND, 0, 0), 0);
    DestroyWindow(b);
    UnregisterClassA("Brushed", nullptr);
}

TEST_F(UserPaintTest, ScrollingInvalidatesWhatIsUncoveredAndMovesChildren)
{
    HWND child = CreateWindowExA(0, MessageSpy::ClassName(), "", WS_CHILD | WS_VISIBLE, 10, 50, 20, 20, w,
                                 nullptr, nullptr, nullptr);
    ui::PumpUntilIdle();
    spy.Clear();
    RECT update{};
    int type = ScrollWindowEx(w, 0, -30, nullptr, nullptr, nullptr, &update, SW_INVALIDATE | SW_SCROLLCHILDREN);
    EXPECT_EQ(type, 2);  // SIMPLEREGION
    EXPECT_EQ(update.top, 70);
    EXPECT_EQ(update.bottom, 100);
    EXPECT_EQ(update.right, 200);
    EXPECT_TRUE(spy.Matches({{WM_WINDOWPOSCHANGING, Sent, 0, 0, child},
                             {WM_WINDOWPOSCHANGED, Sent, 0, 0, child},
                             {WM_MOVE, Sent | LParam, 0, MAKELPARAM(10, 20), child}}));
    RECT box;
    GetUpdateRect(w, &box, FALSE);
    EXPECT_EQ(box.top, 70);
    // Scrolling by more than the window uncovers all of it.
    EXPECT_EQ(ScrollWindowEx(w, 300, 0, nullptr, nullptr, nullptr, &update, 0), 2);
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.right, 200);
}

}  // namespace

namespace {

LONG Area(const std::vector<RECT>& rects)
{
    LONG total = 0;
    for (const RECT& r : rects)
        total += (r.right - r.left) * (r.bottom - r.top);
    return total;
}

TEST_F(UserPaintTest, VisiblePartsLeaveOutWhatCoversAWindow)
{
    // `w` is the 200x100 popup at (0, 0).
    HWND above = CreateWindowExA(0, MessageSpy::ClassName(), "", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    EXPECT_EQ(Area(host::WindowVisibleRects(w, true)), 200 * 100 - 100 * 50);
    EXPECT_EQ(Area(host::WindowVisibleRects(above, true)), 200 * 100);
    HWND child = CreateWindowExA(0, MessageSpy::ClassName(), "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, w, nullptr,
                                 nullptr, nullptr);
    EXPECT_EQ(Area(host::WindowVisibleRects(w, false)), 200 * 100 - 100 * 50) << "children are drawn over";
    SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(GetWindowLongA(w, GWL_STYLE) | WS_CLIPCHILDREN));
    EXPECT_EQ(Area(host::WindowVisibleRects(w, false)), 200 * 100 - 100 * 50 - 20 * 20);
    EXPECT_EQ(Area(host::WindowVisibleRects(child, false)), 20 * 20);
    MoveWindow(child, 190, 90, 20, 20, FALSE);
    EXPECT_EQ(Area(host::WindowVisibleRects(child, false)), 0) << "under the window above";
    MoveWindow(child, 190, 0, 20, 20, FALSE);
    EXPECT_EQ(Area(host::WindowVisibleRects(child, false)), 10 * 20) << "clipped by its parent";
    ShowWindow(w, SW_HIDE);
    EXPECT_TRUE(host::WindowVisibleRects(child, false).empty());

    // A child shows only inside its parent's client area: where it reaches beyond (not yet moved
    // into its parent's new size) it hides none of the parent's frame.
    HWND framed = CreateWindowExA(0, MessageSpy::ClassName(), "", WS_POPUP | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN, 400,
                                  300, 100, 80, nullptr, nullptr, nullptr, nullptr);
    HWND list = CreateWindowExA(0, MessageSpy::ClassName(), "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 200, framed, nullptr,
                                nullptr, nullptr);
    RECT client;
    GetClientRect(framed, &client);
    const int frameArea = 100 * 80 - (client.right * client.bottom);
    ASSERT_GT(frameArea, 0);
    EXPECT_EQ(Area(host::WindowVisibleRects(framed, true)), 100 * 80 - 60 * (client.bottom - 10))
        << "the frame whole, the client less the child's part inside it";
    DestroyWindow(list);
    DestroyWindow(framed);
}

}  // namespace

#if __has_include(<host/Display.h>)
#include <host/Display.h>

namespace {

TEST_F(UserPaintTest, WindowsDrawTheirFrameCaptionAndBackgroundOnTheDesktop)
{
    RegisterFilledClass("Painted", COLOR_BTNFACE);
    HWND frame = CreateWindowExA(0, "Painted", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    ui::PumpUntilIdle();
    EXPECT_EQ(host::DesktopPixel(250, 200), GetSysColor(COLOR_BTNFACE)) << "client area in the class brush";
    EXPECT_EQ(host::DesktopPixel(200, 110), GetSysColor(COLOR_ACTIVECAPTION)) << "active caption";
    SetActiveWindow(w);
    EXPECT_EQ(host::DesktopPixel(200, 110), GetSysColor(COLOR_INACTIVECAPTION));
    DestroyWindow(frame);
    EXPECT_EQ(host::DesktopPixel(250, 200), GetSysColor(COLOR_BACKGROUND)) << "the desktop shows again";
}

// Stacking changes show on the screen: a window raised above another paints where it now covers
// it, an owner's popups stay above it when it is activated, and a popup that goes away uncovers
// the captions of the child windows beneath it as well as their parent's client area.
TEST_F(UserPaintTest, RaisingAndUncoveringRepaintWhatNowShows)
{
    RegisterPaintedClasses();
    const COLORREF face = GetSysColor(COLOR_BTNFACE), popupColour = GetSysColor(COLOR_HIGHLIGHT);
    ASSERT_NE(face, popupColour);

    HWND frame = CreateWindowExA(0, "Painted", "Frame", WS_POPUP | WS_VISIBLE, 300, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND pane = CreateWindowExA(0, "Painted", "Pane", WS_CHILD | WS_VISIBLE | WS_CAPTION, 10, 10, 200, 200, frame,
                                nullptr, nullptr, nullptr);
    ui::PumpUntilIdle();
    RECT caption;
    GetWindowRect(pane, &caption);
    const int captionX = caption.left + 60, captionY = caption.top + 5;
    const COLORREF captionColour = host::DesktopPixel(captionX, captionY);
    ASSERT_NE(captionColour, popupColour);

    // A popup of its own (no owner) over the frame; raising the frame covers it again.
    HWND stranger = CreateWindowExA(0, "PaintedPopup", "", WS_POPUP | WS_VISIBLE, 350, 150, 100, 100, nullptr,
                                    nullptr, nullptr, nullptr);
    ui::PumpUntilIdle();
    ASSERT_EQ(host::DesktopPixel(400, 200), popupColour);
    SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ui::PumpUntilIdle();
    EXPECT_EQ(host::DesktopPixel(400, 200), face) << "the raised frame paints over what it now covers";
    DestroyWindow(stranger);

    // An owned popup over the pane's caption stays above its owner when the owner is activated,
    // and going away uncovers the caption and the frame's client area under it.
    HWND owned = CreateWindowExA(0, "PaintedPopup", "", WS_POPUP | WS_VISIBLE, caption.left, caption.top, 150, 80,
                                 frame, nullptr, nullptr, nullptr);
    ui::PumpUntilIdle();
    ASSERT_EQ(host::DesktopPixel(captionX, captionY), popupColour);
    SetActiveWindow(frame);
    ui::PumpUntilIdle();
    EXPECT_EQ(GetWindow(frame, GW_HWNDPREV), owned) << "an owned popup stays above its owner";
    EXPECT_EQ(host::DesktopPixel(captionX, captionY), popupColour);
    ShowWindow(owned, SW_HIDE);
    ui::PumpUntilIdle();
    EXPECT_NE(host::DesktopPixel(captionX, captionY), popupColour) << "the pane's caption is painted again";
    EXPECT_EQ(host::DesktopPixel(caption.left + 5, caption.top + 60), face);
    DestroyWindow(owned);
    DestroyWindow(frame);
}

// A transparent popup over a frame (a stop window over the whole frame while a transfer runs)
// hides only what its children cover: the frame beneath shows a view made while it is up, and a
// box closed above it leaves no ghost, the frame painting what it uncovers.
TEST_F(UserPaintTest, ATransparentPopupLetsTheWindowsBeneathPaint)
{
    RegisterPaintedClasses();
    RegisterFilledClass("Unpainted", -1);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), popupColour = GetSysColor(COLOR_HIGHLIGHT);
    ASSERT_NE(face, popupColour);

    HWND frame = CreateWindowExA(0, "Painted", "Frame", WS_POPUP | WS_VISIBLE, 300, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    ui::PumpUntilIdle();
    HWND stop = CreateWindowExA(WS_EX_TRANSPARENT, "Unpainted", "", WS_POPUP | WS_VISIBLE, 300, 0, 400, 300, frame,
                                nullptr, nullptr, nullptr);
    HWND button = CreateWindowExA(0, "PaintedPopup", "", WS_CHILD | WS_VISIBLE, 10, 250, 40, 40, stop, nullptr,
                                  nullptr, nullptr);
    ui::PumpUntilIdle();
    EXPECT_EQ(Area(host::WindowVisibleRects(frame, false)), 400 * 300 - 40 * 40) << "only the child hides it";
    EXPECT_EQ(host::DesktopPixel(330, 270), popupColour);

    // A view made beneath the popup paints.
    HWND view = CreateWindowExA(0, "PaintedPopup", "", WS_CHILD | WS_VISIBLE, 100, 20, 200, 100, frame, nullptr,
                                nullptr, nullptr);
    ui::PumpUntilIdle();
    EXPECT_EQ(host::DesktopPixel(500, 70), popupColour) << "the view shows through the popup";
    DestroyWindow(view);
    ui::PumpUntilIdle();
    EXPECT_EQ(host::DesktopPixel(500, 70), face) << "and its place is the frame's again";

    // A box above the popup goes away: the frame paints where it was, the popup's child stays.
    HWND box = CreateWindowExA(0, "PaintedPopup", "", WS_POPUP | WS_VISIBLE, 320, 200, 200, 80, frame, nullptr,
                               nullptr, nullptr);
    ui::PumpUntilIdle();
    ASSERT_EQ(host::DesktopPixel(450, 240), popupColour);
    DestroyWindow(box);
    ui::PumpUntilIdle();
    EXPECT_EQ(host::DesktopPixel(450, 240), face) << "no ghost of the closed box";
    EXPECT_EQ(host::DesktopPixel(330, 270), popupColour) << "the popup's child is not painted over";

    DestroyWindow(button);
    DestroyWindow(stop);
    DestroyWindow(frame);
}

// The desktop's pixels inside a window's rectangle.
std::vector<COLORREF> WindowPixels(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            pixels.push_back(host::DesktopPixel(x, y));
    return pixels;
}

// A parent without WS_CLIPCHILDREN paints over its children wherever it paints: a child that
// painted before it (its own UpdateWindow, or shown after the parent's area was invalidated) paints
// its client and its frame (border, scroll bar) again afterwards, so the screen shows what a repaint
// of everything shows.
TEST_F(UserPaintTest, AChildPaintedOverByItsParentPaintsAgain)
{
    RegisterPaintedClasses();
    HWND frame = CreateWindowExA(0, "Painted", "Frame", WS_POPUP | WS_VISIBLE, 300, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND list = CreateWindowExA(0, "PaintedPopup", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 20, 20, 150,
                                200, frame, nullptr, nullptr, nullptr);
    HWND other = CreateWindowExA(0, "PaintedPopup", "", WS_CHILD | WS_BORDER | WS_VSCROLL, 40, 30, 120, 180, frame,
                                 nullptr, nullptr, nullptr);
    SetScrollRange(list, SB_VERT, 0, 50, TRUE);
    SetScrollRange(other, SB_VERT, 0, 50, TRUE);
    ui::PumpUntilIdle();
    auto repaintAll = [] {
        RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ui::PumpUntilIdle();
    };
    repaintAll();
    const std::vector<COLORREF> whole = WindowPixels(frame);

    // The child paints first, then its parent.
    InvalidateRect(frame, nullptr, TRUE);
    UpdateWindow(list);
    ui::PumpUntilIdle();
    EXPECT_TRUE(WindowPixels(frame) == whole) << "the list painted before its parent was painted over";

    // One child hidden and another shown in its place after the parent's area was invalidated.
    ShowWindow(list, SW_HIDE);
    ShowWindow(other, SW_SHOW);
    ui::PumpUntilIdle();
    const std::vector<COLORREF> shown = WindowPixels(frame);
    repaintAll();
    EXPECT_TRUE(WindowPixels(frame) == shown) << "the child shown lost its frame or client to its parent's paint";

    DestroyWindow(frame);
}

// ScrollWindowEx copies only what shows of the source: where a window above covered it, the
// destination is painted anew; children scrolled in from beyond the parent's edge paint the part
// that comes into view, also under a parent that clips its children.
TEST_F(UserPaintTest, ScrollingPaintsWhatTheCopyCouldNotBring)
{
    RegisterPaintedClasses();
    const COLORREF face = GetSysColor(COLOR_BTNFACE), popupColour = GetSysColor(COLOR_HIGHLIGHT);
    HWND frame = CreateWindowExA(0, "Painted", "Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 300, 0, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "PaintedPopup", "", WS_CHILD | WS_VISIBLE, 200, -40, 60, 60, frame, nullptr,
                                 nullptr, nullptr);
    HWND cover = CreateWindowExA(0, "PaintedPopup", "", WS_POPUP | WS_VISIBLE, 300, 200, 80, 60, nullptr, nullptr,
                                 nullptr, nullptr);
    ui::PumpUntilIdle();
    ASSERT_EQ(host::DesktopPixel(520, 10), popupColour);
    ASSERT_EQ(host::DesktopPixel(520, 30), face);

    ScrollWindowEx(frame, 0, -60, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    ui::PumpUntilIdle();
    EXPECT_EQ(host::DesktopPixel(340, 170), face) << "the covering window's pixels were copied into the frame";

    ScrollWindowEx(frame, 0, 60, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE | SW_SCROLLCHILDREN);
    ui::PumpUntilIdle();
    RECT r;
    GetWindowRect(child, &r);
    ASSERT_EQ(r.top, 20);
    EXPECT_EQ(host::DesktopPixel(520, 30), popupColour) << "the child's part scrolled into view is not painted";
    EXPECT_EQ(host::DesktopPixel(520, 75), popupColour);

    DestroyWindow(cover);
    DestroyWindow(frame);
}

// A page that scrolls its children with it and then puts each where it now stands (SetWindowPos
// to its own place), showing it when it lies in view: a child carried into view by the scroll
// (from beyond the page's foot, shown or hidden there) keeps its pixels, and the page shows what a
// repaint of everything shows. The page does it after a paint, or in the middle of its first
// paint (a jump): it scrolls, paints what the scroll uncovered, places the child, lets it paint,
// and only then goes on filling its area through the DC it began with.
TEST_F(UserPaintTest, ChildrenCarriedIntoViewByAScrollPaintWhereTheyArePut)
{
    RegisterPaintedClasses();
    struct Case {
        int top;       // the child's top before the scroll (the page is 300 high)
        int by;        // how far the page scrolls up
        bool hidden;   // the child was hidden while beyond the foot
    } cases[] = {
        {280, 60, false}, {300, 60, false}, {340, 60, false}, {340, 120, false}, {320, 300, false},
        {500, 400, false}, {300, 60, true},  {340, 120, true},  {500, 400, true},  {250, 20, false},
        {4000, 3780, true},
    };
    const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    for (bool whilePainting : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "child at " << c.top << ", scrolled by " << c.by
                                            << (c.hidden ? ", hidden" : "")
                                            << (whilePainting ? ", while the page paints" : ""));
            HWND page = nullptr, child = nullptr;
            bool jump = whilePainting;
            auto place = [&] {
                RECT r;
                GetWindowRect(child, &r);
                MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
                SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
                ShowWindow(child, r.bottom >= 1 && r.top < 300 ? SW_SHOW : SW_HIDE);
            };
            spy.handler = [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                if (hwnd != page || m != WM_PAINT)
                    return std::nullopt;
                PAINTSTRUCT ps;
                BeginPaint(hwnd, &ps);
                if (jump && child != nullptr) {
                    jump = false;
                    ScrollWindowEx(hwnd, 0, -c.by, nullptr, nullptr, nullptr, nullptr,
                                   SW_INVALIDATE | SW_ERASE | SW_SCROLLCHILDREN);
                    UpdateWindow(hwnd);
                    place();
                    UpdateWindow(child);
                }
                RECT client;
                GetClientRect(hwnd, &client);
                FillRect(ps.hdc, &client, face);
                EndPaint(hwnd, &ps);
                return 0;
            };
            page = CreateWindowExA(0, MessageSpy::ClassName(), "", WS_POPUP | WS_CLIPCHILDREN, 300, 0, 400, 300,
                                   nullptr, nullptr, nullptr, nullptr);
            child = CreateWindowExA(0, "PaintedPopup", "", WS_CHILD | WS_CLIPSIBLINGS | (c.hidden ? 0 : WS_VISIBLE), 200,
                                    c.top, 60, 60, page, nullptr, nullptr, nullptr);
            ShowWindow(page, SW_SHOWNA);
            ui::PumpUntilIdle();
            ASSERT_FALSE(jump) << "the page painted";
            if (!whilePainting) {
                ScrollWindow(page, 0, -c.by, nullptr, nullptr);
                InvalidateRect(page, nullptr, FALSE);
                UpdateWindow(page);
                place();
                ui::PumpUntilIdle();
            }
            const std::vector<COLORREF> shown = WindowPixels(page);
            RedrawWindow(nullptr, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            ui::PumpUntilIdle();
            EXPECT_TRUE(WindowPixels(page) == shown) << "the page differs from a repaint of everything";
            DestroyWindow(page);
            ui::PumpUntilIdle();
            spy.handler = nullptr;
        }
}

// A DC that is out while windows change draws where its window now lies and only on what it now
// shows: not over a child shown or moved in, nor over a window that came to cover it, but on
// what a window that covered it uncovered.
TEST_F(UserPaintTest, ADCThatIsOutDrawsOnWhatItsWindowShowsNow)
{
    RegisterPaintedClasses();
    const COLORREF red = RGB(255, 0, 0);
    // The frame lies at (300, 0), 400 by 300; its child (hidden at (200, 100), or shown below the
    // frame's foot) and a popup over the frame's corner (shown or not) are 60 by 60.
    struct Case {
        const char* change;
        bool childShown, popupShown;
        std::function<void(HWND frame, HWND child, HWND popup)> make;
        POINT at;   // a desktop point looked at once the DC has filled the frame's client red
        bool red;   // whether it shows red
    } cases[] = {
        {"child shown", false, false, [](HWND, HWND child, HWND) { ShowWindow(child, SW_SHOWNA); }, {520, 130}, false},
        {"child moved in", true, false,
         [](HWND, HWND child, HWND) {
             SetWindowPos(child, nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         {520, 130}, false},
        {"popup shown over it", false, false,
         [](HWND, HWND, HWND popup) {
             SetWindowPos(popup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
         },
         {680, 20}, false},
        {"covering popup hidden", false, true, [](HWND, HWND, HWND popup) { ShowWindow(popup, SW_HIDE); }, {680, 20},
         true},
        {"frame moved: its new place", false, false,
         [](HWND frame, HWND, HWND) {
             SetWindowPos(frame, nullptr, 300, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         {320, 420}, true},
        {"frame moved: its old place", false, false,
         [](HWND frame, HWND, HWND) {
             SetWindowPos(frame, nullptr, 300, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         {320, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        HWND frame = CreateWindowExA(0, "Painted", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 300, 0, 400, 300,
                                     nullptr, nullptr, nullptr, nullptr);
        HWND child = CreateWindowExA(0, "PaintedPopup", "", WS_CHILD | (c.childShown ? WS_VISIBLE : 0), 200,
                                     c.childShown ? 400 : 100, 60, 60, frame, nullptr, nullptr, nullptr);
        HWND popup = CreateWindowExA(0, "PaintedPopup", "", WS_POPUP | (c.popupShown ? WS_VISIBLE : 0), 650, 0, 60, 60,
                                     nullptr, nullptr, nullptr, nullptr);
        ui::PumpUntilIdle();
        HDC dc = GetDC(frame);
        c.make(frame, child, popup);
        ui::PumpUntilIdle();
        const HBRUSH brush = CreateSolidBrush(red);
        const RECT all = {0, 0, 400, 300};
        FillRect(dc, &all, brush);
        ReleaseDC(frame, dc);
        DeleteObject(brush);
        EXPECT_EQ(host::DesktopPixel(c.at.x, c.at.y) == red, c.red);
        DestroyWindow(popup);
        DestroyWindow(frame);
        ui::PumpUntilIdle();
    }
}

// The host window of the presenter was resized: the desktop surface is new, so every window
// (frame, caption, client and children) paints itself again, not only the one under the mouse.
TEST_F(UserPaintTest, EveryWindowPaintsAgainAfterTheScreenSizeChanged)
{
    RegisterFilledClass("Painted", COLOR_BTNFACE);
    HWND frame = CreateWindowExA(0, "Painted", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "BUTTON", "Child", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, frame,
                                 nullptr, nullptr, nullptr);
    ui::PumpUntilIdle();
    ASSERT_EQ(host::DesktopPixel(250, 200), GetSysColor(COLOR_BTNFACE));
    paints.clear();

    host::SetDesktopSize(900, 700);
    ui::PumpUntilIdle();
    EXPECT_EQ(host::DesktopPixel(250, 200), GetSysColor(COLOR_BTNFACE)) << "client area painted again";
    EXPECT_EQ(host::DesktopPixel(200, 110), GetSysColor(COLOR_ACTIVECAPTION)) << "caption painted again";
    RECT button;
    GetWindowRect(child, &button);
    EXPECT_EQ(host::DesktopPixel(button.left, button.top + 5), GetSysColor(COLOR_BTNHIGHLIGHT)) << "children too";
    EXPECT_EQ(paints.size(), 1u) << "the spy window painted again as well";
    EXPECT_EQ(host::DesktopPixel(850, 650), GetSysColor(COLOR_BACKGROUND));
    DestroyWindow(frame);
}

// A caption shows the window's small icon at its left end and the symbols of its boxes: close
// (greyed for a class without it), maximise and minimise. A dialog frame without an icon shows
// none.
TEST_F(UserPaintTest, CaptionsShowTheirIconAndTheBoxesTheirSymbols)
{
    auto count = [](LONG left, LONG top, LONG right, LONG bottom, auto match) {
        int n = 0;
        for (LONG y = top; y < bottom; ++y)
            for (LONG x = left; x < right; ++x)
                if (match(host::DesktopPixel(x, y)))
                    ++n;
        return n;
    };
    auto is = [](int color) { return [color](COLORREF c) { return c == GetSysColor(color); }; };
    auto isNot = [](int color) { return [color](COLORREF c) { return c != GetSysColor(color); }; };
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Captioned";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = LoadIconA(nullptr, IDI_QUESTION);
    RegisterClassA(&wc);
    wc.lpszClassName = "CaptionedNoClose";
    wc.style = CS_NOCLOSE;
    wc.hIcon = nullptr;
    RegisterClassA(&wc);

    HWND frame = CreateWindowExA(0, "Captioned", "Symbols", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, "CaptionedNoClose", "Dialog",
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 450, 100, 250, 150, nullptr, nullptr,
                                  nullptr, nullptr);
    SetActiveWindow(frame);
    ui::PumpUntilIdle();
    const int caption = GetSystemMetrics(SM_CYCAPTION), box = GetSystemMetrics(SM_CXSIZE) - 2;
    RECT wr;
    GetWindowRect(frame, &wr);
    LONG left = wr.left + GetSystemMetrics(SM_CXFRAME), top = wr.top + GetSystemMetrics(SM_CYFRAME);
    LONG right = wr.right - GetSystemMetrics(SM_CXFRAME);
    EXPECT_GT(count(left + 2, top + 1, left + 18, top + caption - 2, isNot(COLOR_ACTIVECAPTION)), 40) << "the icon";
    LONG closeLeft = right - 2 - box, maxLeft = closeLeft - 2 - box, minLeft = maxLeft - box;
    EXPECT_GE(count(closeLeft + 2, top + 4, closeLeft + box - 2, top + caption - 5, is(COLOR_BTNTEXT)), 12) << "close";
    EXPECT_GE(count(maxLeft + 2, top + 4, maxLeft + box - 2, top + caption - 5, is(COLOR_BTNTEXT)), 12) << "maximise";
    EXPECT_GE(count(minLeft + 2, top + 4, minLeft + box - 2, top + caption - 5, is(COLOR_BTNTEXT)), 6) << "minimise";

    GetWindowRect(dialog, &wr);
    left = wr.left + GetSystemMetrics(SM_CXDLGFRAME);
    top = wr.top + GetSystemMetrics(SM_CYDLGFRAME);
    right = wr.right - GetSystemMetrics(SM_CXDLGFRAME);
    EXPECT_EQ(count(left + 2, top + 1, left + 18, top + caption - 2, isNot(COLOR_INACTIVECAPTION)), 0) << "no icon";
    closeLeft = right - 2 - box;
    EXPECT_EQ(count(closeLeft + 2, top + 4, closeLeft + box - 2, top + caption - 5, is(COLOR_BTNTEXT)), 0);
    EXPECT_GE(count(closeLeft + 2, top + 4, closeLeft + box - 2, top + caption - 5, is(COLOR_GRAYTEXT)), 12)
        << "a greyed close symbol";
    TempDir shots;
    host::SaveDesktopPng((shots.path() / "captions.png").string());
    if (const char* keep = std::getenv("VL_SCREENSHOT_DIR"))
        std::filesystem::copy_file(shots.path() / "captions.png", std::filesystem::path(keep) / "captions.png",
                                   std::filesystem::copy_options::overwrite_existing);
    DestroyWindow(dialog);
    DestroyWindow(frame);
    UnregisterClassA("Captioned", nullptr);
    UnregisterClassA("CaptionedNoClose", nullptr);
}

TEST_F(UserPaintTest, PaletteDisplaysAnnounceRealisationsAndAskNewlyActiveWindows)
{
    host::SetDisplayMode(host::DisplayMode::Palette256);
    HWND other = CreateWindowExA(0, MessageSpy::ClassName(), "", WS_POPUP | WS_VISIBLE, 300, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    EXPECT_EQ(spy.Count(WM_QUERYNEWPALETTE, other), 1u) << "asked when it became active";
    spy.Clear();
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[2];
    } pal = {0x300, 2, {{12, 34, 56, 0}, {65, 43, 21, 0}}};
    HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&pal));
    HDC dc = GetDC(other);
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    EXPECT_GT(RealizePalette(dc), 0u);
    ui::PumpUntilIdle();
    EXPECT_EQ(spy.Count(WM_PALETTECHANGED, other), 1u);
    EXPECT_EQ(spy.Count(WM_PALETTECHANGED, w), 1u);
    for (const Recorded& r : spy.Messages()) {
        if (r.message == WM_PALETTECHANGED) {
            EXPECT_EQ(r.wParam, reinterpret_cast<WPARAM>(other)) << "names the window that realised";
        }
    }
    SelectPalette(dc, old, FALSE);
    ReleaseDC(other, dc);
    DeleteObject(palette);
    host::SetDisplayMode(host::DisplayMode::TrueColor);
}

}  // namespace
#endif
