// The list box control: selection by mouse and keyboard in the three selection modes, sorting,
// owner-drawn items, searching, scrolling and the notifications its parent receives.
#include <windows.h>

#include <MessageSpy.h>
#include <TempDir.h>
#include <UiTest.h>

#include <host/Display.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace spy;

namespace {

// Every list gets this control ID, and Notifications keeps only the parent's WM_COMMAND messages
// whose low word matches it, so a list created with any other ID would report nothing.
constexpr int kListId = 77;

// Twenty lower-case words in no order; the sorted test asserts a count of 20 and depends on
// "sierra" being the only word starting with "s", on "november" being the only match for "no", and
// on "oscar" being the next "o" word after "november".
const char* const kWords[] = {"papa", "alpha", "mike", "delta", "tango", "echo", "bravo", "sierra", "golf", "kilo",
                              "charlie", "oscar", "hotel", "quebec", "india", "romeo", "juliet", "foxtrot",
                              "lima", "november"};

// Every test gets a visible top-level window of the spy's class as the parent, so what the lists
// send their parent (notifications, owner-draw requests, WM_VKEYTOITEM) goes into spy's log and,
// when set, to spy.handler.
class ListBoxTest : public ui::UiTest {
protected:
    // The handler returns a value to answer a message, or std::nullopt for messages the test
    // leaves alone.
    MessageSpy spy;
    HWND top = nullptr;

    void SetUp() override
    {
        ui::UiTest::SetUp();
        top = CreateWindowExA(0, MessageSpy::ClassName(), "Lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 400,
                              nullptr, nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        // The handlers refer to the test's locals: the windows die without them.
        spy.handler = nullptr;
        // The handler is cleared first, so messages sent while the base teardown runs cannot call
        // a lambda whose captured locals are gone.
        ui::UiTest::TearDown();
    }

    // Makes a bordered, visible child of top with ID kListId; style adds the styles under test,
    // and the defaults give a 150 by 100 list at 10,10. EXPECT_NE is used because ASSERT macros
    // cannot appear in a function that returns a value.
    HWND List(DWORD style, int height = 100, int x = 10, int y = 10, int width = 150)
    {
        HWND lb = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, x, y, width, height, top,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
        EXPECT_NE(lb, nullptr);
        return lb;
    }

    // Strings are appended in the order given, unless the list sorts; each pointer only has to
    // live for the duration of its send.
    static void Add(HWND lb, const std::vector<std::string>& items)
    {
        for (const std::string& s : items)
            SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }

    // Notification codes from the list since the last call.
    std::vector<int> Notifications()
    {
        // HIWORD of wParam is the notification code and LOWORD the sender's ID. The log is cleared
        // at the end, so tests call this and ignore the result to drop earlier traffic.
        std::vector<int> out;
        for (const Recorded& r : spy.Log())
            if (r.hwnd == top && r.message == WM_COMMAND && LOWORD(r.wParam) == kListId)
                out.push_back(HIWORD(r.wParam));
        spy.Clear();
        return out;
    }

    // Screen point in the middle of an item.
    static POINT ItemPoint(HWND lb, int index)
    {
        RECT r{};
        // The rectangle is in client coordinates and is converted to the screen coordinates that
        // host input uses; an invalid index leaves r zeroed, giving the client origin.
        SendMessageA(lb, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(lb, &p);
        return p;
    }

    static void ClickItem(HWND lb, int index)
    {
        // Two calls within the double-click time make a double click, which is why tests advance
        // the clock 1000 ms between clicks meant to stay single.
        POINT p = ItemPoint(lb, index);
        host::Click(p.x, p.y);
        ui::PumpUntilIdle();
    }

    static void Press(UINT vk)
    {
        host::PressKey(vk);
        ui::PumpUntilIdle();
    }

    static void WithKey(UINT modifier, const std::function<void()>& action)
    {
        // The pump after the key press lets the list see the modifier held before the action's
        // click or key arrives.
        host::KeyDown(modifier);
        ui::PumpUntilIdle();
        action();
        host::KeyUp(modifier);
        ui::PumpUntilIdle();
    }

    static std::vector<int> SelectedItems(HWND lb)
    {
        // A single-selection list answers LB_ERR (negative) here; std::max turns that into an
        // empty vector and LB_GETSELITEMS is skipped. Tests compare the result with ascending
        // indexes.
        int n = static_cast<int>(SendMessageA(lb, LB_GETSELCOUNT, 0, 0));
        std::vector<int> out(static_cast<size_t>(std::max(0, n)));
        if (n > 0)
            SendMessageA(lb, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(out.data()));
        return out;
    }

    static std::string Text(HWND lb, int index)
    {
        // No length is passed to LB_GETTEXT, so items must fit in 255 characters plus the
        // terminator.
        char buf[256] = {};
        SendMessageA(lb, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf));
        return buf;
    }
};

TEST_F(ListBoxTest, ClickSelectsAndNotifiesOnRelease)
{
    HWND lb = List(LBS_NOTIFY);
    Add(lb, {"one", "two", "three", "four"});
    ui::PumpUntilIdle();
    // Drops whatever creating and filling the list sent, so the later checks see only the mouse's
    // effects.
    Notifications();

    // A press without a release: the selection moves on button down, but LBN_SELCHANGE is held
    // until the button comes up.
    POINT p = ItemPoint(lb, 2);
    host::MouseMove(p.x, p.y);
    host::MouseDown();
    ui::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), lb);
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Notifications(), std::vector<int>{LBN_SETFOCUS}) << "the change is told when the button comes up";
    host::MouseUp();
    ui::PumpUntilIdle();
    EXPECT_EQ(Notifications(), std::vector<int>{LBN_SELCHANGE});

    // Clicking the selected item again changes nothing; a double click tells LBN_DBLCLK.
    ClickItem(lb, 2);
    // The second click falls within the double-click time, and item 2 was already selected, so
    // only LBN_DBLCLK is told.
    EXPECT_EQ(Notifications(), std::vector<int>{LBN_DBLCLK});
    // Moving the clock past the double-click time makes the next click a single one.
    ui::AdvanceClock(1000);
    ClickItem(lb, 0);
    EXPECT_EQ(Notifications(), std::vector<int>{LBN_SELCHANGE});
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0);

    // Focus leaving the list is told even without LBS_NOTIFY's selection messages.
    SetFocus(top);
    EXPECT_EQ(Notifications(), std::vector<int>{LBN_KILLFOCUS});
}

// A press the system cancels (WM_CANCELMODE, as when a window comes up over the list) puts the
// selection back and tells LBN_SELCANCEL instead of LBN_SELCHANGE; changes made by the program
// are never told.
TEST_F(ListBoxTest, CancelledPressRestoresTheSelectionAndTellsSelCancel)
{
    // The same scenario runs on a single-selection list and an extended-selection one;
    // SCOPED_TRACE labels failures with the style.
    for (DWORD style : {DWORD(0), DWORD(LBS_EXTENDEDSEL)}) {
        SCOPED_TRACE(style);
        HWND lb = List(LBS_NOTIFY | style);
        Add(lb, {"one", "two", "three", "four"});
        ClickItem(lb, 0);
        // Item 0 is selected first, and the clock moves on so the press on item 2 is not taken as
        // a double click.
        ui::AdvanceClock(1000);
        Notifications();

        POINT p = ItemPoint(lb, 2);
        host::MouseMove(p.x, p.y);
        host::MouseDown();
        ui::PumpUntilIdle();
        // While the button is down the caret already sits on the pressed item.
        EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 2);
        // The system cancels the press: directly, or by disabling the list.
        if (style & LBS_EXTENDEDSEL)
            EnableWindow(lb, FALSE);
        else
            SendMessageA(lb, WM_CANCELMODE, 0, 0);
        // The cancel releases the mouse capture, so the later button release is not seen as the
        // end of the press.
        EXPECT_EQ(GetCapture(), nullptr);
        host::MouseUp();
        ui::PumpUntilIdle();
        if (style & LBS_EXTENDEDSEL)
            EXPECT_EQ(Notifications(), (std::vector<int>{LBN_SELCANCEL, LBN_KILLFOCUS})) << "a disabled list loses the focus";
        else
            EXPECT_EQ(Notifications(), std::vector<int>{LBN_SELCANCEL});
        // The selection and caret go back to item 0, where they were before the press.
        EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0);
        if (style & LBS_EXTENDEDSEL) {
            EXPECT_EQ(SelectedItems(lb), std::vector<int>{0});
        }
        EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 0);

        // The program's own changes notify nothing.
        if (style & LBS_EXTENDEDSEL) {
            // An index of -1 applies LB_SETSEL to every item.
            SendMessageA(lb, LB_SETSEL, FALSE, -1);
            SendMessageA(lb, LB_SETSEL, TRUE, 3);
        } else {
            SendMessageA(lb, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
            SendMessageA(lb, LB_SETCURSEL, 3, 0);
        }
        EXPECT_EQ(Notifications(), std::vector<int>{});
        // Destroying the list lets the next pass create a fresh one with the same ID and place;
        // the clock advance keeps its first click from pairing with this pass's clicks.
        DestroyWindow(lb);
        ui::AdvanceClock(1000);
    }

    // Without LBS_NOTIFY the cancellation is silent, and so is a cancel with no press.
    HWND quiet = List(0);
    Add(quiet, {"one", "two"});
    ClickItem(quiet, 0);
    Notifications();
    POINT p = ItemPoint(quiet, 1);
    host::MouseMove(p.x, p.y);
    host::MouseDown();
    ui::PumpUntilIdle();
    // A cancel during a press on a list without LBS_NOTIFY; the second WM_CANCELMODE arrives when
    // no press is outstanding.
    SendMessageA(quiet, WM_CANCELMODE, 0, 0);
    host::MouseUp();
    ui::PumpUntilIdle();
    SendMessageA(quiet, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(Notifications(), std::vector<int>{});
    EXPECT_EQ(SendMessageA(quiet, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListBoxTest, WithoutNotifyOnlyFocusChangesAreTold)
{
    HWND lb = List(0);
    Add(lb, {"one", "two"});
    ui::PumpUntilIdle();
    Notifications();
    ClickItem(lb, 1);
    // Without LBS_NOTIFY the click still tells LBN_SETFOCUS and still selects, but no
    // LBN_SELCHANGE follows.
    EXPECT_EQ(Notifications(), std::vector<int>{LBN_SETFOCUS});
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBoxTest, ExtendedSelectionWithShiftAndControlClicks)
{
    HWND lb = List(LBS_NOTIFY | LBS_EXTENDEDSEL, 150);
    Add(lb, {"a", "b", "c", "d", "e", "f", "g"});
    ui::PumpUntilIdle();
    ClickItem(lb, 1);
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{1}));
    Notifications();

    WithKey(VK_SHIFT, [&] { ClickItem(lb, 4); });
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Notifications(), std::vector<int>{LBN_SELCHANGE});
    // The Shift+click selects from the anchor, which stays at item 1 where the plain click left
    // it, to the caret, now at item 4.
    EXPECT_EQ(SendMessageA(lb, LB_GETANCHORINDEX, 0, 0), 1);
    EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 4);

    // Each Ctrl+click toggles one item and leaves the rest of the selection alone; each tells one
    // LBN_SELCHANGE.
    WithKey(VK_CONTROL, [&] { ClickItem(lb, 6); });
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{1, 2, 3, 4, 6}));
    ui::AdvanceClock(1000);
    WithKey(VK_CONTROL, [&] { ClickItem(lb, 2); });
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{1, 3, 4, 6}));
    EXPECT_EQ(Notifications(), (std::vector<int>{LBN_SELCHANGE, LBN_SELCHANGE}));

    // Shift from the new anchor (2) replaces the selection with the range.
    ui::AdvanceClock(1000);
    WithKey(VK_SHIFT, [&] { ClickItem(lb, 0); });
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{0, 1, 2}));

    // Dragging extends from where the button went down.
    ui::AdvanceClock(1000);
    // A plain drag from item 3 to item 5 replaces the selection with 3 to 5, anchored at 3.
    POINT from = ItemPoint(lb, 3), to = ItemPoint(lb, 5);
    host::MouseMove(from.x, from.y);
    host::MouseDown();
    host::MouseMove(to.x, to.y);
    host::MouseUp();
    ui::PumpUntilIdle();
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{3, 4, 5}));
    Notifications();

    // Shift+arrows extend with the keyboard; a plain arrow selects one item.
    WithKey(VK_SHIFT, [&] { Press(VK_DOWN); });
    // Shift+Down moves the caret from 5 to 6 and selects from the anchor 3 to 6; the plain Up that
    // follows selects only item 5.
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{3, 4, 5, 6}));
    Press(VK_UP);
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{5}));
    EXPECT_EQ(Notifications(), (std::vector<int>{LBN_SELCHANGE, LBN_SELCHANGE}));
}

TEST_F(ListBoxTest, MultipleSelectionTogglesWithClicksAndSpace)
{
    HWND lb = List(LBS_NOTIFY | LBS_MULTIPLESEL);
    Add(lb, {"a", "b", "c", "d"});
    ui::PumpUntilIdle();
    // In this mode each click toggles its item: 1 on, 3 on, then 1 off again, with clock advances
    // so the clicks stay single.
    ClickItem(lb, 1);
    ui::AdvanceClock(1000);
    ClickItem(lb, 3);
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{1, 3}));
    ui::AdvanceClock(1000);
    ClickItem(lb, 1);
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{3}));
    Notifications();
    // Arrows move the focus only; space toggles the focused item.
    Press(VK_UP);
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{3}));
    // The last click left the caret on item 1, so Up moves it to item 0 without changing the
    // selection.
    EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 0);
    Press(VK_SPACE);
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{0, 3}));
    EXPECT_EQ(Notifications(), std::vector<int>{LBN_SELCHANGE});
    // The selection messages of multiple-selection lists.
    EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 1, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_SETSEL, TRUE, -1), LB_OKAY);
    EXPECT_EQ(SelectedItems(lb).size(), 4u);
    // With wParam 2 greater than lParam 1, items 1 and 2 are deselected, leaving {0, 3}.
    EXPECT_EQ(SendMessageA(lb, LB_SELITEMRANGEEX, 2, 1), LB_OKAY) << "reversed range deselects";
    EXPECT_EQ(SelectedItems(lb), (std::vector<int>{0, 3}));
    // The range is packed with the first index in the low word and the last in the high word.
    EXPECT_EQ(SendMessageA(lb, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 2)), LB_OKAY);
    EXPECT_EQ(SelectedItems(lb).size(), 4u);
    EXPECT_GT(SendMessageA(lb, LB_GETSEL, 2, 0), 0);
}

TEST_F(ListBoxTest, SortedInsertionAndKeyboardNavigation)
{
    HWND lb = List(LBS_NOTIFY | LBS_SORT | WS_VSCROLL);
    for (const char* w : kWords)
        SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w));
    ASSERT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 20);
    std::vector<std::string> texts;
    for (int i = 0; i < 20; ++i)
        texts.push_back(Text(lb, i));
    // std::is_sorted compares case-sensitively, which agrees with the list's order here only
    // because every word is lower case.
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
    // Case does not matter in the order; an insertion lands before the first greater item.
    EXPECT_EQ(SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Bz")), 2);
    // Removing it keeps the count at 20, which the navigation steps below assume.
    SendMessageA(lb, LB_DELETESTRING, 2, 0);
    // Unsorted insertion at a position; past the end is an error.
    EXPECT_EQ(SendMessageA(lb, LB_INSERTSTRING, 25, reinterpret_cast<LPARAM>("x")), LB_ERR);

    SetFocus(lb);
    ui::PumpUntilIdle();
    int itemHeight = static_cast<int>(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0));
    RECT client{};
    GetClientRect(lb, &client);
    // The number of whole items the client area shows; at least 3 keeps the Page Down and Page Up
    // targets apart from the arrow-key steps.
    int page = client.bottom / itemHeight;
    ASSERT_GE(page, 3);
    Notifications();

    struct Step {
        UINT key;
        int sel;
    };
    // Each step must change the selection, since each expects exactly one LBN_SELCHANGE. With a
    // page of 6, for example, Page Down from 1 goes to 6 and Page Up from 19 goes to 14; Right in
    // this single-column list moves like Down.
    const Step steps[] = {
        {VK_DOWN, 0},  // nothing selected: the first item
        {VK_DOWN, 1},
        {VK_DOWN, 2},
        {VK_UP, 1},
        {VK_NEXT, 1 + page - 1},
        {VK_END, 19},
        {VK_PRIOR, 19 - (page - 1)},
        {VK_HOME, 0},
        {VK_RIGHT, 1},
    };
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), s.sel) << "key " << s.key;
        EXPECT_EQ(Notifications(), std::vector<int>{LBN_SELCHANGE}) << "key " << s.key;
        int topIndex = static_cast<int>(SendMessageA(lb, LB_GETTOPINDEX, 0, 0));
        // After each key the list scrolls so that the selection is between the top index and the
        // last visible row.
        EXPECT_TRUE(s.sel >= topIndex && s.sel < topIndex + page) << "selection " << s.sel << " scrolled into view";
    }
    Press(VK_HOME);
    Notifications();
    // The first Home moves the selection from 1 to 0; the second finds it already there.
    Press(VK_HOME);
    EXPECT_TRUE(Notifications().empty()) << "no change, no notification";

    // Typed letters: a letter jumps to the next item beginning with it; letters typed
    // quickly extend the prefix; after a pause the search starts again.
    host::TypeText("s");
    ui::PumpUntilIdle();
    EXPECT_EQ(Text(lb, static_cast<int>(SendMessageA(lb, LB_GETCURSEL, 0, 0))), "sierra");
    // The two-second pause ends the typed prefix, so "no" starts a new search and its two letters
    // together match "november".
    ui::AdvanceClock(2000);
    host::TypeText("no");
    ui::PumpUntilIdle();
    EXPECT_EQ(Text(lb, static_cast<int>(SendMessageA(lb, LB_GETCURSEL, 0, 0))), "november");
    ui::AdvanceClock(2000);
    // After another pause a single "o" searches onward from "november" and stops at "oscar", the
    // next item starting with "o".
    host::TypeText("o");
    ui::PumpUntilIdle();
    EXPECT_EQ(Text(lb, static_cast<int>(SendMessageA(lb, LB_GETCURSEL, 0, 0))), "oscar");
    EXPECT_EQ(Notifications(), (std::vector<int>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
}

TEST_F(ListBoxTest, FindAndSelectStrings)
{
    HWND lb = List(LBS_NOTIFY);
    Add(lb, {"Apple", "apricot", "Banana", "apple"});
    struct Case {
        UINT msg;
        int start;
        const char* text;
        LRESULT want;
    };
    // Items are Apple, apricot, Banana, apple. Traced: prefix search from -1 starts at the top and
    // finds 0; from 0 it finds 1; from 1 "AP" finds 3, ignoring case; from 3 it wraps to 0. An
    // empty prefix matches item 0, exact "apple" finds 0 then 3, and a start of 99 still finds
    // Banana at 2.
    const Case cases[] = {
        {LB_FINDSTRING, -1, "ap", 0},       {LB_FINDSTRING, 0, "ap", 1},
        {LB_FINDSTRING, 1, "AP", 3},        {LB_FINDSTRING, 3, "ap", 0},  // wraps around
        {LB_FINDSTRING, -1, "cherry", LB_ERR}, {LB_FINDSTRING, -1, "", 0},
        {LB_FINDSTRINGEXACT, -1, "apple", 0}, {LB_FINDSTRINGEXACT, 0, "apple", 3},
        {LB_FINDSTRINGEXACT, -1, "app", LB_ERR}, {LB_FINDSTRING, 99, "b", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(lb, c.msg, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.want)
            << c.text << " from " << c.start;
    Notifications();
    // LB_SELECTSTRING returns the index it found and selects that item.
    EXPECT_EQ(SendMessageA(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ban")), 2);
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("zz")), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2) << "a failed search keeps the selection";
    EXPECT_TRUE(Notifications().empty()) << "selection by message is not notified";

    // Item data, text lengths and the errors of bad indexes.
    EXPECT_EQ(SendMessageA(lb, LB_SETITEMDATA, 1, 1234), TRUE);
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 1, 0), 1234);
    // "apricot" is 7 characters long; index 4 equals the item count, so every request for it
    // fails.
    EXPECT_EQ(SendMessageA(lb, LB_GETTEXTLEN, 1, 0), 7);
    EXPECT_EQ(SendMessageA(lb, LB_GETTEXTLEN, 4, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 4, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 4, 0), LB_ERR);
    // The call answers LB_ERR, and afterwards nothing is selected.
    EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), LB_ERR) << "single-selection list";
    EXPECT_EQ(SendMessageA(lb, LB_SETITEMHEIGHT, 0, 256), LB_ERR);
    // Four items minus the deleted one leaves 3, which the call returns.
    EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 0, 0), 3) << "returns the items left";
    EXPECT_EQ(SendMessageA(lb, LB_RESETCONTENT, 0, 0), LB_OKAY);
    EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, SelectionFollowsInsertionsAndDeletions)
{
    HWND lb = List(0);
    Add(lb, {"a", "b", "c"});
    SendMessageA(lb, LB_SETCURSEL, 1, 0);
    SendMessageA(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("z"));
    // Inserting "z" at 0 pushes the selected "b" from 1 to 2, and deleting "z" brings it back to
    // 1.
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
    SendMessageA(lb, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
    SendMessageA(lb, LB_DELETESTRING, 1, 0);
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR) << "deleting the selected item clears the selection";
}

TEST_F(ListBoxTest, IntegralHeightAndScrolling)
{
    // A 105-pixel window that the list shrinks so its client height is a whole number of items.
    HWND lb = List(WS_VSCROLL, 105);
    int h = static_cast<int>(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0));
    RECT c{};
    GetClientRect(lb, &c);
    EXPECT_EQ(c.bottom % h, 0) << "the list is a whole number of items high";
    // With LBS_NOINTEGRALHEIGHT the window keeps the 105 pixels asked for; x 200 puts it beside
    // the first list.
    HWND loose = List(LBS_NOINTEGRALHEIGHT, 105, 200);
    RECT w{};
    GetWindowRect(loose, &w);
    EXPECT_EQ(w.bottom - w.top, 105);

    for (int i = 0; i < 30; ++i)
        SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
    int page = c.bottom / h;
    SendMessageA(lb, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 1);
    SendMessageA(lb, WM_VSCROLL, SB_PAGEDOWN, 0);
    // Page Down moves by one less than a page: with a page of 6, the top goes from 1 to 6.
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 1 + page - 1);
    SendMessageA(lb, WM_VSCROLL, SB_BOTTOM, 0);
    // With 30 items the top stops at 30 - page, so the last page is full.
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 30 - page) << "the last page stays full";
    // For SB_THUMBTRACK the position rides in the high word of wParam.
    SendMessageA(lb, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 4), 0);
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 4);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
    // The range runs from 0 to 29, one unit per item, and the page size equals the visible items.
    EXPECT_EQ(si.nMax, 29);
    EXPECT_EQ(si.nPage, static_cast<UINT>(page));
    EXPECT_EQ(si.nPos, 4) << "the scroll bar follows the top index";
    SendMessageA(lb, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 0);
    // A click on the scroll bar's down arrow scrolls a line.
    RECT frame{};
    GetWindowRect(lb, &frame);
    // The centre of the scroll bar's down arrow: half an arrow's width and height in from the
    // window's bottom-right corner, less the one-pixel border.
    host::Click(frame.right - 1 - GetSystemMetrics(SM_CXVSCROLL) / 2, frame.bottom - 1 - GetSystemMetrics(SM_CYVSCROLL) / 2);
    ui::PumpUntilIdle();
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 1);
    SendMessageA(lb, WM_VSCROLL, SB_TOP, 0);
    // The wheel scrolls three lines a notch.
    POINT p = ItemPoint(lb, 0);
    host::MouseMove(p.x, p.y);
    SetFocus(lb);
    // -120 is one notch toward the user, which moves the top index from 0 to 3.
    host::MouseWheel(-120);
    ui::PumpUntilIdle();
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 3);
    // An index of 40 is past the 30 items and is refused.
    EXPECT_EQ(SendMessageA(lb, LB_SETTOPINDEX, 40, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_SETTOPINDEX, 10, 0), LB_OKAY);
    // Item rectangles are relative to the top item; hit testing gives the item and whether
    // the point is outside the items.
    RECT r{};
    // With top index 10, item 12 is the third visible row, at 2h, and the call gives 1; item 0
    // lies ten rows above the top, at -10h, and the call gives 0.
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMRECT, 12, reinterpret_cast<LPARAM>(&r)), 1);
    EXPECT_EQ(r.top, 2 * h);
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)), 0) << "scrolled out of view";
    EXPECT_EQ(r.top, -10 * h);
    // y = h + 1 is in the second visible row, so the low word is item 11 and the high word 0 marks
    // a point inside the items.
    LRESULT hit = SendMessageA(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, h + 1));
    EXPECT_EQ(LOWORD(hit), 11);
    EXPECT_EQ(HIWORD(hit), 0);
}

// Filled with redrawing off, the list leaves its scroll bar alone until redrawing returns: the
// bar then comes once, for every item.
TEST_F(ListBoxTest, ScrollBarWaitsForRedrawingToReturn)
{
    HWND lb = List(WS_VSCROLL, 105);
    EXPECT_EQ(GetWindowLongA(lb, GWL_STYLE) & WS_VSCROLL, 0) << "nothing to scroll yet";
    SendMessageA(lb, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < 30; ++i)
        SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
    // With redrawing off, thirty additions still leave the style without WS_VSCROLL.
    EXPECT_EQ(GetWindowLongA(lb, GWL_STYLE) & WS_VSCROLL, 0) << "no bar while redrawing is off";
    SendMessageA(lb, WM_SETREDRAW, TRUE, 0);
    EXPECT_NE(GetWindowLongA(lb, GWL_STYLE) & WS_VSCROLL, 0);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 29);
    // Emptied the same way, the bar goes when redrawing returns.
    SendMessageA(lb, WM_SETREDRAW, FALSE, 0);
    SendMessageA(lb, LB_RESETCONTENT, 0, 0);
    // After the reset, the bar stays in the style until redrawing returns.
    EXPECT_NE(GetWindowLongA(lb, GWL_STYLE) & WS_VSCROLL, 0);
    SendMessageA(lb, WM_SETREDRAW, TRUE, 0);
    EXPECT_EQ(GetWindowLongA(lb, GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(ListBoxTest, WantKeyboardInputAsksTheParent)
{
    std::vector<std::pair<int, int>> asked;
    // The low word of wParam is the key and the high word the caret index; -2 tells the list the
    // parent took the key, -1 lets the list handle it.
    spy.handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_VKEYTOITEM) {
            asked.emplace_back(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
            return LOWORD(wParam) == VK_DOWN ? -2 : -1;
        }
        return std::nullopt;
    };
    HWND lb = List(LBS_WANTKEYBOARDINPUT);
    Add(lb, {"a", "b", "c"});
    SendMessageA(lb, LB_SETCURSEL, 1, 0);
    SetFocus(lb);
    Press(VK_DOWN);
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1) << "the parent took the key";
    Press(VK_UP);
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0) << "the parent let the list handle it";
    ASSERT_EQ(asked.size(), 2u);
    // Both questions show caret 1, because the parent swallowed the Down key.
    EXPECT_EQ(asked[0], std::make_pair(static_cast<int>(VK_DOWN), 1));
    EXPECT_EQ(asked[1], std::make_pair(static_cast<int>(VK_UP), 1));
}

// Owner-drawn lists: the parent measures, draws, compares and deletes.
struct OwnerLog {
    // Copies of the structures the parent received, taken inside the handler rather than kept as
    // pointers into lParam.
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    std::vector<DELETEITEMSTRUCT> deleted;
    // How many WM_COMPAREITEM messages arrived.
    int compared = 0;
};

TEST_F(ListBoxTest, OwnerDrawVariableMeasuresEachItemAndDeletesThem)
{
    OwnerLog log;
    spy.handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        switch (msg) {
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Heights follow the data: 30 gives 40, 5 gives 15, 20 gives 30.
            mis->itemHeight = static_cast<UINT>(10 + mis->itemData);  // the data says how high
            log.measured.push_back(*mis);
            return TRUE;
        }
        case WM_DRAWITEM:
            log.drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_DELETEITEM:
            log.deleted.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_COMPAREITEM: {
            ++log.compared;
            auto* cis = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
            // Items compare by their data, so the sorted order is 5, 20, 30.
            return cis->itemData1 < cis->itemData2 ? -1 : cis->itemData1 > cis->itemData2 ? 1 : 0;
        }
        default:
            return std::nullopt;
        }
    };
    HWND lb = List(LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_SORT, 200);
    // Without LBS_HASSTRINGS the LPARAM is stored as item data, not read as a string.
    for (ULONG_PTR data : {30u, 5u, 20u})
        SendMessageA(lb, LB_ADDSTRING, 0, static_cast<LPARAM>(data));
    EXPECT_GT(log.compared, 0) << "items without strings are sorted by the parent";
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 0, 0), 5);
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 2, 0), 30);
    ASSERT_EQ(log.measured.size(), 3u);
    EXPECT_EQ(log.measured[0].CtlType, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(log.measured[0].CtlID, static_cast<UINT>(kListId));
    // Items are measured in the order they were added, so the first measurement is for data 30.
    EXPECT_EQ(log.measured[0].itemData, 30u);
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), 15);
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 1, 0), 30);
    RECT r{};
    SendMessageA(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // Item 2 starts below items of 15 and 30 pixels, at 45, and its 40 pixels end at 85.
    EXPECT_EQ(r.top, 15 + 30);
    EXPECT_EQ(r.bottom, 15 + 30 + 40);
    // The list finds data 20 by asking the parent to compare, giving index 1.
    EXPECT_EQ(SendMessageA(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), 20), 1) << "found by comparing";
    // LB_SETITEMHEIGHT changes one item.
    EXPECT_EQ(SendMessageA(lb, LB_SETITEMHEIGHT, 1, 12), LB_OKAY);
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 1, 0), 12);

    // Painting draws every item whole, with its state.
    SendMessageA(lb, LB_SETCURSEL, 1, 0);
    SetFocus(lb);
    log.drawn.clear();
    InvalidateRect(lb, nullptr, TRUE);
    UpdateWindow(lb);
    // One full redraw draws each of the three items once with ODA_DRAWENTIRE; item 1, selected and
    // focused, is the only one with ODS_SELECTED and ODS_FOCUS.
    ASSERT_EQ(log.drawn.size(), 3u);
    for (const DRAWITEMSTRUCT& d : log.drawn) {
        EXPECT_EQ(d.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
        EXPECT_EQ(d.hwndItem, lb);
        bool sel = d.itemID == 1;
        EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, sel) << d.itemID;
        EXPECT_EQ((d.itemState & ODS_FOCUS) != 0, sel) << d.itemID;
    }
    // A click redraws the two items whose selection changed (ODA_SELECT) and moves the focus
    // rectangle (ODA_FOCUS).
    ui::PumpUntilIdle();
    log.drawn.clear();
    ClickItem(lb, 0);
    bool selectedDrawn = false, unselectedDrawn = false;
    for (const DRAWITEMSTRUCT& d : log.drawn) {
        if (d.itemAction == ODA_SELECT && d.itemID == 0 && (d.itemState & ODS_SELECTED))
            selectedDrawn = true;
        if (d.itemAction == ODA_SELECT && d.itemID == 1 && !(d.itemState & ODS_SELECTED))
            unselectedDrawn = true;
    }
    EXPECT_TRUE(selectedDrawn);
    EXPECT_TRUE(unselectedDrawn);
    // The focus rectangle moves: the item losing it is drawn without ODS_FOCUS.
    std::vector<std::pair<UINT, bool>> focusDraws;
    for (const DRAWITEMSTRUCT& d : log.drawn)
        if (d.itemAction == ODA_FOCUS)
            focusDraws.emplace_back(d.itemID, (d.itemState & ODS_FOCUS) != 0);
    // The old caret item 1 is drawn without the focus rectangle before item 0 is drawn with it.
    EXPECT_EQ(focusDraws, (std::vector<std::pair<UINT, bool>>{{1u, false}, {0u, true}}));
    log.drawn.clear();
    SetFocus(nullptr);
    // The focus draw is already logged when SetFocus returns, with no pump in between.
    ASSERT_FALSE(log.drawn.empty());
    EXPECT_EQ(log.drawn.back().itemAction, static_cast<UINT>(ODA_FOCUS));
    EXPECT_FALSE(log.drawn.back().itemState & ODS_FOCUS) << "losing the focus draws the caret item without it";

    // Removing items tells the parent each item's data.
    SendMessageA(lb, LB_DELETESTRING, 1, 0);
    ASSERT_EQ(log.deleted.size(), 1u);
    EXPECT_EQ(log.deleted[0].itemID, 1u);
    // Item 1 held data 20 once the list had sorted the items.
    EXPECT_EQ(log.deleted[0].itemData, 20u);
    EXPECT_EQ(log.deleted[0].hwndItem, lb);
    SendMessageA(lb, LB_ADDSTRING, 0, 7);
    log.deleted.clear();
    SendMessageA(lb, LB_RESETCONTENT, 0, 0);
    // Adding data 7 to the two remaining items gives three, and the reset tells a deletion for
    // each.
    EXPECT_EQ(log.deleted.size(), 3u);
    SendMessageA(lb, LB_ADDSTRING, 0, 9);
    log.deleted.clear();
    DestroyWindow(lb);
    // Destroying the list with its single item 9 tells exactly one deletion.
    ASSERT_EQ(log.deleted.size(), 1u);
    EXPECT_EQ(log.deleted[0].itemData, 9u);
}

TEST_F(ListBoxTest, OwnerDrawFixedMeasuresOnceAtCreation)
{
    OwnerLog log;
    spy.handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // The copy is taken before the height is set, so it shows what the list sent.
            log.measured.push_back(*mis);
            mis->itemHeight = 24;
            return TRUE;
        }
        if (msg == WM_DRAWITEM) {
            log.drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return std::nullopt;
    };
    HWND lb = List(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 100);
    // A fixed owner-drawn list is measured once, at creation, for item 0.
    ASSERT_EQ(log.measured.size(), 1u);
    EXPECT_EQ(log.measured[0].itemID, 0u);
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), 24);
    Add(lb, {"x", "y"});
    EXPECT_EQ(log.measured.size(), 1u) << "fixed items are not measured one by one";
    EXPECT_EQ(Text(lb, 1), "y") << "LBS_HASSTRINGS keeps the texts";
    RECT c{};
    GetClientRect(lb, &c);
    // The integral height makes the client height a multiple of the 24 pixels measured.
    EXPECT_EQ(c.bottom % 24, 0);
    ui::PumpUntilIdle();
    ASSERT_GE(log.drawn.size(), 2u);
    // The second item drawn is item 1, one 24-pixel row below item 0.
    EXPECT_EQ(log.drawn[1].rcItem.top, 24);
    EXPECT_EQ(log.drawn[1].rcItem.bottom, 48);
}

// LBS_USETABSTOPS expands tabs to stops 32 dialog units apart, or to those LB_SETTABSTOPS sets
// (in quarters of the average character width); without the style the message fails.
TEST_F(ListBoxTest, TabStopsPlaceTheColumnsOfItems)
{
    HWND lb = List(LBS_USETABSTOPS, 60, 10, 10, 300);
    Add(lb, {"a\tb"});
    // The list draws in the system font, matching the metrics read below; FALSE skips the
    // immediate redraw.
    SendMessageA(lb, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), FALSE);
    HDC dc = GetDC(lb);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SIZE a{};
    GetTextExtentPoint32A(dc, "a", 1, &a);
    SelectObject(dc, old);
    ReleaseDC(lb, dc);
    RECT item{};
    SendMessageA(lb, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    // The first inked column after "a": where "b" starts, relative to the text's start.
    auto columnOfB = [&] {
        InvalidateRect(lb, nullptr, TRUE);
        ui::PumpUntilIdle();
        // The test takes the text to start 2 pixels inside the item rectangle.
        const int textLeft = item.left + 2;
        // The scan starts one column past the width of "a", so the pixels of "a" itself are not
        // counted.
        for (int x = textLeft + a.cx + 1; x < item.right; ++x)
            for (int y = item.top; y < item.bottom; ++y) {
                POINT p{x, y};
                ClientToScreen(lb, &p);
                if (host::DesktopPixel(p.x, p.y) == GetSysColor(COLOR_WINDOWTEXT))
                    return x - textLeft;
            }
        return -1;
    };
    // Dialog units are quarters of the average character width, so the default 32 put "b" eight
    // average widths in, within one pixel.
    EXPECT_NEAR(columnOfB(), MulDiv(32, tm.tmAveCharWidth, 4), 1) << "the default stops";
    INT every = 20;
    // A single value sets a stop every 20 dialog units.
    EXPECT_TRUE(SendMessageA(lb, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&every)));
    EXPECT_NEAR(columnOfB(), MulDiv(20, tm.tmAveCharWidth, 4), 1);
    INT stops[] = {44, 60};
    EXPECT_TRUE(SendMessageA(lb, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)));
    // With listed stops, "a" ends before the first stop at 44, so "b" starts there.
    EXPECT_NEAR(columnOfB(), MulDiv(44, tm.tmAveCharWidth, 4), 1);

    HWND plain = List(0, 60, 10, 80, 300);
    // Without LBS_USETABSTOPS the message fails.
    EXPECT_FALSE(SendMessageA(plain, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&every)));
}

TEST_F(ListBoxTest, ScreenshotShowsItemsSelectionAndFocus)
{
    HWND lb = List(LBS_NOTIFY | WS_VSCROLL, 120, 20, 20, 160);
    Add(lb, {"Aardvark", "Badger", "Cheetah", "Dingo", "Elephant", "Flamingo", "Gazelle", "Hyena", "Ibis", "Jackal"});
    ui::PumpUntilIdle();
    ClickItem(lb, 2);
    ui::PumpUntilIdle();

    RECT item{};
    SendMessageA(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    // A point 10 pixels from the right edge of item 2, where the highlight fill is expected and no
    // text is drawn.
    POINT sel{item.right - 10, item.top + 2};
    ClientToScreen(lb, &sel);
    EXPECT_EQ(host::DesktopPixel(sel.x, sel.y), GetSysColor(COLOR_HIGHLIGHT));
    SendMessageA(lb, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&item));
    POINT plain{item.right - 10, item.top + 2};
    ClientToScreen(lb, &plain);
    EXPECT_EQ(host::DesktopPixel(plain.x, plain.y), GetSysColor(COLOR_WINDOW));
    // Some text is drawn in the unselected item.
    bool ink = false;
    // The first 60 columns of item 4 are scanned for any pixel in the window text colour.
    for (int x = 0; x < 60 && !ink; ++x)
        for (int y = item.top; y < item.bottom && !ink; ++y) {
            POINT p{x, y};
            ClientToScreen(lb, &p);
            ink = host::DesktopPixel(p.x, p.y) == GetSysColor(COLOR_WINDOWTEXT);
        }
    EXPECT_TRUE(ink);

    TempDir tmp;
    std::string png = (tmp.path() / "listbox.png").string();
    RECT area{0, 0, 220, 180};
    ASSERT_TRUE(host::SaveDesktopPng(png, &area));
    // When VL_KEEP_SCREENSHOTS is set, a second copy is saved in that directory.
    if (const char* keep = std::getenv("VL_KEEP_SCREENSHOTS"))
        host::SaveDesktopPng(std::string(keep) + "/listbox.png", &area);
    std::ifstream in(png, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // Bytes 1 to 3 of every PNG file's signature read "PNG", so this checks that a real PNG was
    // written.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

}  // namespace
