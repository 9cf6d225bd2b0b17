// The static control, and the caret the edit control relies on.
#include "ControlTestSupport.h"

using ctl::Command;

namespace {

// Adds nothing to ctl::ControlTest; Make, spy, parent, ClickAt, Centre, At and Commands all come
// from that base.
class CtlStaticTest : public ctl::ControlTest {};

TEST_F(CtlStaticTest, NotifyStylePassesClicksToTheParent)
{
    // Make takes class, text, style, control id, then x, y, width and height; the id is the first
    // member of each Command the parent records.
    HWND quiet = Make("STATIC", "label", SS_LEFT, 1, 10, 10, 100, 20);
    HWND loud = Make("STATIC", "link", SS_LEFT | SS_NOTIFY, 2, 10, 40, 100, 20);
    // Drops whatever the parent saw while the two controls were created, so only the clicks below
    // are counted.
    spy.Clear();
    ClickAt(Centre(loud));
    ClickAt(Centre(loud));  // quick second click: a double click
    ClickAt(Centre(quiet));
    // The static without SS_NOTIFY sends no command, so only id 2 appears: one click and one
    // double click.
    EXPECT_EQ(Commands(), (std::vector<Command>{{2, STN_CLICKED}, {2, STN_DBLCLK}}));
    // Without SS_NOTIFY the static is transparent to the mouse: the parent gets the click.
    bool parentClicked = false;
    // Scans every message recorded for the parent and sets the flag if any of them is a left
    // button press.
    for (const spy::Recorded& r : spy.Messages(parent))
        parentClicked |= r.message == WM_LBUTTONDOWN;
    EXPECT_TRUE(parentClicked);
    spy.Clear();
    // Disabling a static that has SS_NOTIFY reports STN_DISABLE to the parent.
    EnableWindow(loud, FALSE);
    EXPECT_EQ(Commands(), (std::vector<Command>{{2, STN_DISABLE}}));
    // Queries the static without SS_NOTIFY; it is expected to report only DLGC_STATIC.
    EXPECT_EQ(SendMessageA(quiet, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(CtlStaticTest, ParentColoursAndFontsApply)
{
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    // Answers only WM_CTLCOLORSTATIC and leaves every other message to default handling; it sets
    // red text on the control's DC and returns the yellow brush for the background.
    spy.handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_CTLCOLORSTATIC)
            return std::nullopt;
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 0, 0));
        return reinterpret_cast<LRESULT>(yellow);
    };
    // The text is empty, so the centre pixel can show only the background painted with the
    // parent's brush.
    HWND s = Make("STATIC", "", SS_CENTER, 1, 10, 10, 100, 30);
    ui::PumpUntilIdle();
    bool asked = false;
    for (const spy::Recorded& r : spy.Messages(parent))
        asked |= r.message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(r.lParam) == s;
    EXPECT_TRUE(asked);
    EXPECT_EQ(host::DesktopPixel(Centre(s).x, Centre(s).y), RGB(255, 255, 0));
    HFONT font = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    SendMessageA(s, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(s, WM_GETFONT, 0, 0)), font);
    SetWindowTextA(s, "changed");
    ui::PumpUntilIdle();
    char buf[32] = {};
    GetWindowTextA(s, buf, sizeof buf);
    EXPECT_STREQ(buf, "changed");
    // The window is destroyed before the brush is deleted, so the control never paints with a
    // deleted brush.
    DestroyWindow(s);
    DeleteObject(yellow);
}

TEST_F(CtlStaticTest, ImagesAreSetAndReturned)
{
    HWND s = Make("STATIC", "", SS_BITMAP, 1, 10, 10, 40, 40);
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    // STM_SETIMAGE returns the previous image, which is 0 because this static has none yet.
    EXPECT_EQ(SendMessageA(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp)), 0);
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageA(s, STM_GETIMAGE, IMAGE_BITMAP, 0)), bmp);
    ui::PumpUntilIdle();
    DestroyWindow(s);
    DeleteObject(bmp);

    // An icon static named by number takes a system icon when its module has no such icon, sizes
    // itself to it and draws it.
    HWND icon = CreateWindowExA(0, "STATIC", "#32513", WS_CHILD | WS_VISIBLE | SS_ICON, 60, 10, 100, 100, parent,
                                nullptr, GetModuleHandle(nullptr), nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)), LoadIconA(nullptr, IDI_HAND));
    RECT r{};
    GetClientRect(icon, &r);
    // The window was created 100 by 100 but shrinks its client area to the icon's 32 by 32.
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 32);
    ui::PumpUntilIdle();
    // The test expects red at (6, 16) inside the icon, which shows that the icon was actually
    // drawn and not just set.
    POINT disc = At(icon, 6, 16);
    EXPECT_EQ(host::DesktopPixel(disc.x, disc.y), RGB(255, 0, 0));
}

TEST_F(CtlStaticTest, StaticsAreDrawn)
{
    // Fills the parent's background with COLOR_BTNFACE, so every control below is drawn over a
    // known colour.
    spy.handler = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_ERASEBKGND)
            return std::nullopt;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    };
    // The parent is repainted and pumped before the controls exist, so its background is finished
    // before they draw over it.
    InvalidateRect(parent, nullptr, TRUE);
    ui::PumpUntilIdle();
    Make("STATIC", "Left aligned text that wraps onto a second line", SS_LEFT, 1, 10, 10, 150, 40);
    Make("STATIC", "Centred", SS_CENTER, 2, 170, 10, 100, 20);
    Make("STATIC", "Right", SS_RIGHT, 3, 280, 10, 100, 20);
    Make("STATIC", "Sunken", SS_LEFT | SS_SUNKEN, 4, 10, 60, 100, 20);
    Make("STATIC", "", SS_BLACKFRAME, 5, 120, 60, 40, 30);
    Make("STATIC", "", SS_GRAYRECT, 6, 170, 60, 40, 30);
    Make("STATIC", "", SS_ETCHEDFRAME, 7, 220, 60, 60, 30);
    Make("STATIC", "", SS_ETCHEDHORZ, 8, 10, 100, 370, 2);
    Make("BUTTON", "Button", BS_PUSHBUTTON, 9, 10, 110, 80, 24);
    Make("BUTTON", "Check", BS_AUTOCHECKBOX, 10, 100, 112, 80, 20);
    Make("EDIT", "Edit", ES_AUTOHSCROLL, 11, 190, 112, 100, 20, WS_EX_CLIENTEDGE);
    Make("SCROLLBAR", "", SBS_HORZ, 12, 10, 145, 280, 16);
    ui::PumpUntilIdle();
    // The top-left pixel of the SS_BLACKFRAME static, id 5, must be its frame, drawn in
    // COLOR_WINDOWFRAME.
    POINT frame = At(GetDlgItem(parent, 5), 0, 0);
    EXPECT_EQ(host::DesktopPixel(frame.x, frame.y), GetSysColor(COLOR_WINDOWFRAME));
    Screenshot("statics.png");
}

TEST_F(CtlStaticTest, CaretFollowsItsOwner)
{
    HWND w = Make("STATIC", "", SS_NOTIFY, 1, 10, 10, 100, 40);
    POINT p{-1, -1};
    // With no caret created, both GetCaretPos and ShowCaret fail.
    EXPECT_FALSE(GetCaretPos(&p)) << "no caret yet";
    EXPECT_FALSE(ShowCaret(w));
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 14));
    EXPECT_TRUE(SetCaretPos(20, 5));
    EXPECT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 5);
    ui::PumpUntilIdle();
    POINT screen = At(w, 20, 5);
    COLORREF before = host::DesktopPixel(screen.x, screen.y);
    EXPECT_TRUE(ShowCaret(w));  // a new caret starts hidden once
    EXPECT_NE(host::DesktopPixel(screen.x, screen.y), before) << "drawn inverted";
    // Passing null hides the caret whatever window owns it.
    EXPECT_TRUE(HideCaret(nullptr));
    EXPECT_EQ(host::DesktopPixel(screen.x, screen.y), before);
    // Hides nest: after two hides, one ShowCaret leaves the caret hidden, and the next ShowCaret
    // draws it again.
    EXPECT_TRUE(HideCaret(w));
    EXPECT_TRUE(ShowCaret(w));
    EXPECT_EQ(host::DesktopPixel(screen.x, screen.y), before) << "hidden twice, shown once";
    EXPECT_TRUE(ShowCaret(w));
    // Blinking toggles it on the timer.
    EXPECT_TRUE(SetCaretBlinkTime(100));
    EXPECT_EQ(GetCaretBlinkTime(), 100u);
    COLORREF shown = host::DesktopPixel(screen.x, screen.y);
    EXPECT_NE(shown, before);
    ui::AdvanceClock(100);
    EXPECT_EQ(host::DesktopPixel(screen.x, screen.y), before);
    ui::AdvanceClock(100);
    EXPECT_EQ(host::DesktopPixel(screen.x, screen.y), shown);
    // Destroying the caret erases it; a second DestroyCaret fails because there is no caret left.
    EXPECT_TRUE(DestroyCaret());
    EXPECT_EQ(host::DesktopPixel(screen.x, screen.y), before);
    EXPECT_FALSE(DestroyCaret());
    // Puts the blink time back to 530 ms because the setting outlives this test.
    SetCaretBlinkTime(530);
}

TEST_F(CtlStaticTest, CaretLeftAloneStopsBlinkingDrawnUntilItMoves)
{
    HWND w = Make("STATIC", "", SS_NOTIFY, 1, 10, 10, 100, 40);
    ui::PumpUntilIdle();
    POINT at = At(w, 20, 5), moved = At(w, 40, 5);
    const COLORREF background = host::DesktopPixel(at.x, at.y);
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 14));
    SetCaretPos(20, 5);
    ShowCaret(w);
    SetCaretBlinkTime(500);
    // The caret is drawn inverted, so any pixel that differs from the background counts as drawn.
    auto drawnAt = [&](POINT p) { return host::DesktopPixel(p.x, p.y) != background; };
    // It blinks for five seconds, then stays drawn however long nobody touches it.
    int changes = 0;
    bool last = drawnAt(at);
    // 40 steps of 500 ms make 20 s. Five seconds of blinking gives about 10 toggles, and after
    // that nothing changes; the bounds 9 to 12 leave room for the timer's phase.
    for (int step = 0; step < 40; ++step) {
        ui::AdvanceClock(500);
        changes += drawnAt(at) != last;
        last = drawnAt(at);
    }
    EXPECT_GE(changes, 9) << "blinking at first";
    EXPECT_LE(changes, 12) << "then stopped";
    EXPECT_TRUE(drawnAt(at)) << "stopped drawn";
    // Moved, it blinks again at its new place.
    SetCaretPos(40, 5);
    // Moving the caret erases it at the old place and draws it at the new one at once, without
    // waiting for a tick.
    EXPECT_FALSE(drawnAt(at));
    EXPECT_TRUE(drawnAt(moved));
    ui::AdvanceClock(500);
    EXPECT_FALSE(drawnAt(moved));
    ui::AdvanceClock(500);
    EXPECT_TRUE(drawnAt(moved));
    // Hidden and shown again, likewise.
    for (int step = 0; step < 20; ++step)
        ui::AdvanceClock(500);
    HideCaret(w);
    ShowCaret(w);
    ui::AdvanceClock(500);
    EXPECT_FALSE(drawnAt(moved)) << "blinking again";
    DestroyCaret();
    SetCaretBlinkTime(530);
}

}  // namespace
