// The combo box control: the drop-down list opened and closed with mouse and keyboard, the
// selection notifications, sorting, owner-drawn items, the edit part and its notifications.
#include <windows.h>

#include <MessageSpy.h>
#include <TempDir.h>
#include <UiTest.h>

#include <host/Display.h>

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <fstream>
#include <string>
#include <vector>

using namespace spy;

namespace {

// The control id, which the parent's WM_COMMAND carries in its low word; Notifications filters on
// it.
constexpr int kComboId = 55;

class ComboBoxTest : public ui::UiTest {
protected:
    MessageSpy spy;
    HWND top = nullptr;

    // The parent is of the spy's class, so every message it gets is logged, and spy.handler can
    // answer them.
    void SetUp() override
    {
        ui::UiTest::SetUp();
        top = CreateWindowExA(0, MessageSpy::ClassName(), "Combos", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 400,
                              nullptr, nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        // The handlers refer to the test's locals: the windows die without them.
        spy.handler = nullptr;
        ui::UiTest::TearDown();
    }

    // For the drop-down styles, height is the dropped list's height, not the window's. With
    // CBS_SIMPLE the window keeps it.
    HWND Combo(DWORD style, int height = 150, int x = 20, int y = 20, int width = 150)
    {
        HWND cb = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, x, y, width, height, top,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)), nullptr, nullptr);
        EXPECT_NE(cb, nullptr);
        return cb;
    }

    static void Add(HWND cb, const std::vector<std::string>& items)
    {
        for (const std::string& s : items)
            SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }

    // Returns the notification codes logged since the last call, then clears the log. Tests call
    // it once and ignore the result, to drop what creation and focusing sent.
    std::vector<int> Notifications()
    {
        std::vector<int> out;
        for (const Recorded& r : spy.Log())
            if (r.hwnd == top && r.message == WM_COMMAND && LOWORD(r.wParam) == kComboId)
                out.push_back(HIWORD(r.wParam));
        spy.Clear();
        return out;
    }

    static HWND DroppedList()
    {
        // FindWindowA searches top-level windows only: it finds a dropped list, but not the child
        // list of a simple combo box.
        return FindWindowA("ComboLBox", nullptr);
    }

    // Screen point of the combo box's arrow button.
    static POINT ArrowPoint(HWND cb)
    {
        RECT w{};
        GetWindowRect(cb, &w);
        // The arrow button sits at the field's right edge; 8 pixels in from the window's right
        // edge, at mid-height, lands on it.
        return POINT{w.right - 8, (w.top + w.bottom) / 2};
    }

    static POINT ListItemPoint(HWND list, int index)
    {
        RECT r{};
        // LB_GETITEMRECT gives the item's rectangle in the list's client coordinates; the centre
        // is then turned into screen coordinates.
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        return p;
    }

    static void Click(POINT p)
    {
        host::Click(p.x, p.y);
        // Pumping after each input lets the control handle it before the test checks anything.
        ui::PumpUntilIdle();
    }

    static void Press(UINT vk)
    {
        host::PressKey(vk);
        ui::PumpUntilIdle();
    }

    static std::string WindowText(HWND w)
    {
        char buf[256] = {};
        GetWindowTextA(w, buf, sizeof buf);
        return buf;
    }
};

TEST_F(ComboBoxTest, DropDownListChosenWithTheMouse)
{
    HWND cb = Combo(CBS_DROPDOWNLIST);
    Add(cb, {"red", "green", "blue"});
    RECT w{};
    GetWindowRect(cb, &w);
    // A drop-down list's window is only its field, so it is far shorter than the 150 given at
    // creation.
    EXPECT_LT(w.bottom - w.top, 40) << "the window is only the selection field; the rest is the list's";
    ui::PumpUntilIdle();
    Notifications();

    Click(ArrowPoint(cb));
    EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT lr{};
    GetWindowRect(list, &lr);
    EXPECT_EQ(lr.top, w.bottom) << "the list opens below the field";
    EXPECT_EQ(GetFocus(), cb);
    // Clicking the arrow focuses the combo box first, then opens the list.
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));

    // Moving over the items highlights them; releasing on one chooses it.
    POINT item = ListItemPoint(list, 1);
    host::MouseMove(item.x, item.y);
    ui::PumpUntilIdle();
    // Moving the mouse over an item only highlights it: no notification is sent.
    EXPECT_TRUE(Notifications().empty()) << "hovering is no selection change yet";
    Click(item);
    EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(WindowText(cb), "green");
    // Releasing on an item reports SELENDOK, then CLOSEUP, then SELCHANGE.
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));

    // A click outside the open list closes it without a choice.
    ui::AdvanceClock(1000);
    Click(ArrowPoint(cb));
    // The list window found at the first drop is used again after reopening.
    POINT other = ListItemPoint(list, 2);
    host::MouseMove(other.x, other.y);
    ui::PumpUntilIdle();
    // (300, 300) is outside both the field, which spans x 20 to 170, and the list below it.
    Click(POINT{300, 300});
    EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1) << "the hovered item is not taken";
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));

    // Clicking the arrow of an open list closes it as well.
    ui::AdvanceClock(1000);
    Click(ArrowPoint(cb));
    ui::AdvanceClock(1000);
    Click(ArrowPoint(cb));
    EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    // Closing by the arrow reports the same as closing by a click outside: cancel, then close.
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, DropDownListWithTheKeyboard)
{
    HWND cb = Combo(CBS_DROPDOWNLIST | CBS_SORT);
    Add(cb, {"delta", "alpha", "charlie", "bravo"});
    char buf[32] = {};
    SendMessageA(cb, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf));
    // With CBS_SORT, "alpha" is item 0 although it was added second.
    EXPECT_STREQ(buf, "alpha") << "CBS_SORT";
    SetFocus(cb);
    ui::PumpUntilIdle();
    Notifications();

    // Closed: the arrows choose at once, each choice made (CBN_SELENDOK) with the new item
    // already selected, then told as a change.
    std::vector<int> chosenAtOk;
    // Records the selection at the moment each CBN_SELENDOK arrives, to show the item is already
    // selected by then.
    spy.handler = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == top && msg == WM_COMMAND && LOWORD(wParam) == kComboId && HIWORD(wParam) == CBN_SELENDOK)
            chosenAtOk.push_back(static_cast<int>(SendMessageA(cb, CB_GETCURSEL, 0, 0)));
        return std::nullopt;
    };
    Press(VK_DOWN);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 0);
    Press(VK_DOWN);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
    Press(VK_END);
    EXPECT_EQ(WindowText(cb), "delta");
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE, CBN_SELENDOK, CBN_SELCHANGE,
                                                 CBN_SELENDOK, CBN_SELCHANGE}));
    // Down from no selection picks 0 ("alpha"), Down again picks 1 ("bravo"), End picks 3
    // ("delta").
    EXPECT_EQ(chosenAtOk, (std::vector<int>{0, 1, 3}));
    // Typing a letter chooses by the first letter.
    host::TypeText("b");
    ui::PumpUntilIdle();
    EXPECT_EQ(WindowText(cb), "bravo");
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE}));
    spy.handler = nullptr;

    // F4 opens; the arrows move in the open list (no choice yet); Enter takes the item.
    Press(VK_F4);
    EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    Press(VK_DOWN);
    // In the open list, Down moves from "bravo" to "charlie" and the field follows at once, with
    // only CBN_SELCHANGE. The choice comes with Enter.
    EXPECT_EQ(WindowText(cb), "charlie");
    Press(VK_RETURN);
    EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

    // Alt+Down opens; Escape closes and goes back to the item selected when it opened.
    host::KeyDown(VK_MENU);
    host::PressKey(VK_DOWN);
    host::KeyUp(VK_MENU);
    ui::PumpUntilIdle();
    EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    Press(VK_UP);
    EXPECT_EQ(WindowText(cb), "bravo");
    Press(VK_ESCAPE);
    EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    // Up moved to "bravo", but Escape goes back to "charlie", the item selected when the list
    // opened.
    EXPECT_EQ(WindowText(cb), "charlie");
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}));

    // Losing the focus closes an open list without a choice.
    Press(VK_F4);
    SetFocus(top);
    ui::PumpUntilIdle();
    EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    // Moving the focus cancels and closes the list before CBN_KILLFOCUS.
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
}

TEST_F(ComboBoxTest, MessagesOfTheListAndTheField)
{
    HWND cb = Combo(CBS_DROPDOWNLIST);
    Add(cb, {"one", "two", "three"});
    EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(WindowText(cb), "three");
    EXPECT_EQ(GetWindowTextLengthA(cb), 5);
    // An index past the end returns CB_ERR and leaves no item selected.
    EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
    // CB_SELECTSTRING matches a prefix: "tw" selects "two" at 1.
    EXPECT_EQ(SendMessageA(cb, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("tw")), 1);
    // The exact match ignores case.
    EXPECT_EQ(SendMessageA(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ONE")), 0);
    // The search starts after index 0, so the first item starting with "t" is "two" at 1.
    EXPECT_EQ(SendMessageA(cb, CB_FINDSTRING, 0, reinterpret_cast<LPARAM>("t")), 1);
    // Inserting at 0 shifts the items. The selected "two" moves from 1 to 2.
    EXPECT_EQ(SendMessageA(cb, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zero")), 0);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2) << "the selection moves with its item";
    EXPECT_EQ(SendMessageA(cb, CB_SETITEMDATA, 1, 99), TRUE);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 1, 0), 99);
    // Item 3 is now "three", 5 characters.
    EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 3, 0), 5);
    EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 9, 0), CB_ERR);
    // CB_DELETESTRING returns how many items remain: one, two, three.
    EXPECT_EQ(SendMessageA(cb, CB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SetWindowTextA(cb, "three"), TRUE) << "a drop-down list selects the matching item";
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(cb, CB_GETEDITSEL, 0, 0), CB_ERR) << "no edit part";
    // The height given at creation is the dropped list's; the field keeps its own.
    RECT dropped{};
    SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    // The dropped rectangle keeps the 150 given at creation, and a move to 200 high sets it again.
    EXPECT_EQ(dropped.bottom - dropped.top, 150);
    MoveWindow(cb, 20, 20, 150, 200, TRUE);
    SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);
    int field = static_cast<int>(SendMessageA(cb, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    EXPECT_EQ(SendMessageA(cb, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + 10), CB_OKAY);
    RECT w{};
    GetWindowRect(cb, &w);
    // The window is the field's item height plus 6; the extra 10 comes from the item height set
    // here.
    EXPECT_EQ(w.bottom - w.top, field + 10 + 6);
    EXPECT_EQ(w.right - w.left, 150) << "the width stays";
    SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    // The dropped rectangle grows by the same 10 as the field, so the list part below stays 200
    // high.
    EXPECT_EQ(dropped.bottom - dropped.top, 200 + 10) << "the list below the field keeps its height";
    // A null font in WM_SETFONT puts back the system font and the field height it gives. The
    // dropped rectangle returns to 200.
    SendMessageA(cb, WM_SETFONT, 0, FALSE);
    GetWindowRect(cb, &w);
    EXPECT_EQ(w.bottom - w.top, field + 6) << "a new font sets the field's height again";
    EXPECT_EQ(w.right - w.left, 150);
    SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);
    // Showing the list by message tells CBN_DROPDOWN and CBN_CLOSEUP.
    ui::PumpUntilIdle();
    Notifications();
    SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_DROPDOWN, CBN_CLOSEUP}));
    // Emptying the items clears the field's text as well.
    EXPECT_EQ(SendMessageA(cb, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(WindowText(cb), "");
}

TEST_F(ComboBoxTest, OwnerDrawnComboMeasuresFieldAndItems)
{
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    std::vector<DELETEITEMSTRUCT> deleted;
    // Answers 20 for the field (itemID -1) and 18 for items, so the heights read back can be told
    // apart.
    spy.handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        switch (msg) {
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measured.push_back(*mis);
            mis->itemHeight = mis->itemID == static_cast<UINT>(-1) ? 20 : 18;
            return TRUE;
        }
        case WM_DRAWITEM:
            drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_DELETEITEM:
            deleted.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
            return TRUE;
        default:
            return std::nullopt;
        }
    };
    HWND cb = Combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED);
    // A fixed owner-drawn combo box is measured twice at creation: the field, then item 0 for all
    // items.
    ASSERT_EQ(measured.size(), 2u);
    EXPECT_EQ(measured[0].itemID, static_cast<UINT>(-1)) << "the selection field first";
    EXPECT_EQ(measured[0].CtlType, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(measured[0].CtlID, static_cast<UINT>(kComboId));
    EXPECT_EQ(measured[1].itemID, 0u);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0), 18);
    // Without CBS_HASSTRINGS, the lParam itself is stored as the item's data.
    for (ULONG_PTR data : {11u, 22u, 33u})
        SendMessageA(cb, CB_ADDSTRING, 0, static_cast<LPARAM>(data));
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 1, 0), 22) << "without CBS_HASSTRINGS the item is its data";
    SendMessageA(cb, CB_SETCURSEL, 1, 0);
    SetFocus(cb);
    ui::PumpUntilIdle();
    drawn.clear();
    InvalidateRect(cb, nullptr, TRUE);
    UpdateWindow(cb);
    // Repainting the closed combo box draws only its field. The one WM_DRAWITEM is for the
    // selected item 1, flagged as the field, selected and focused.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].itemID, 1u);
    EXPECT_EQ(drawn[0].itemData, 22u);
    EXPECT_EQ(drawn[0].hwndItem, cb);
    EXPECT_EQ(drawn[0].itemState & (ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS),
              static_cast<UINT>(ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS));
    // The dropped list draws its items for the combo box's parent.
    drawn.clear();
    SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
    ui::PumpUntilIdle();
    int listItems = 0;
    // List items are told from the field by the missing ODS_COMBOBOXEDIT flag. Each is 18 high, as
    // measured.
    for (const DRAWITEMSTRUCT& d : drawn)
        if (!(d.itemState & ODS_COMBOBOXEDIT)) {
            ++listItems;
            EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_COMBOBOX));
            EXPECT_EQ(d.hwndItem, cb);
            EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 18);
        }
    EXPECT_EQ(listItems, 3);
    SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
    // Deleting item 0 sends WM_DELETEITEM with its data, 11, to the parent.
    SendMessageA(cb, CB_DELETESTRING, 0, 0);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].itemData, 11u);
    EXPECT_EQ(deleted[0].CtlType, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(deleted[0].hwndItem, cb);
}

TEST_F(ComboBoxTest, ScreenshotOfTheDroppedList)
{
    // Three combo boxes sit side by side: cb at x 20 to 180, plain at 200 to 320, and the editable
    // one below plain.
    HWND cb = Combo(CBS_DROPDOWNLIST, 120, 20, 20, 160);
    Add(cb, {"Sentence", "Paragraph", "Sub-heading", "Article"});
    SendMessageA(cb, CB_SETCURSEL, 0, 0);
    HWND plain = Combo(CBS_DROPDOWNLIST, 120, 200, 20, 120);
    Add(plain, {"and", "or", "not"});
    SendMessageA(plain, CB_SETCURSEL, 1, 0);
    HWND editable = Combo(CBS_DROPDOWN, 120, 200, 70, 120);
    Add(editable, {"lion"});
    SetWindowTextA(editable, "tiger");
    SetFocus(cb);
    ui::PumpUntilIdle();
    // The focused field shows its text highlighted.
    RECT w{};
    GetWindowRect(cb, &w);
    // 60 pixels in and 5 down lands on the field's text in each combo box: highlighted in the
    // focused one, window colour in the other.
    EXPECT_EQ(host::DesktopPixel(w.left + 60, w.top + 5), GetSysColor(COLOR_HIGHLIGHT));
    GetWindowRect(plain, &w);
    EXPECT_EQ(host::DesktopPixel(w.left + 60, w.top + 5), GetSysColor(COLOR_WINDOW));
    // Five pixels inside the right edge is the arrow button's face.
    EXPECT_EQ(host::DesktopPixel(w.right - 5, w.top + 5), GetSysColor(COLOR_BTNFACE)) << "the arrow button";
    Click(ArrowPoint(cb));
    HWND list = DroppedList();
    POINT item = ListItemPoint(list, 2);
    host::MouseMove(item.x, item.y);
    ui::PumpUntilIdle();
    // 40 pixels right of the item's centre is still within the hovered, highlighted item.
    EXPECT_EQ(host::DesktopPixel(item.x + 40, item.y), GetSysColor(COLOR_HIGHLIGHT)) << "the item under the mouse";

    TempDir tmp;
    std::string png = (tmp.path() / "combo.png").string();
    // 360 by 200 pixels covers the three fields and the list dropped below cb.
    RECT area{0, 0, 360, 200};
    ASSERT_TRUE(host::SaveDesktopPng(png, &area));
    if (const char* keep = std::getenv("VL_KEEP_SCREENSHOTS"))
        host::SaveDesktopPng(std::string(keep) + "/combo.png", &area);
    std::ifstream in(png, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // Bytes 1 to 3 of the PNG signature spell "PNG".
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    // Escape closes the dropped list before the test ends.
    Press(VK_ESCAPE);
}

// ---- Combo boxes with an edit part --------------------------------------------------------

TEST_F(ComboBoxTest, DropDownEditTypingAndChoosing)
{
    HWND cb = Combo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    Add(cb, {"lion", "tiger", "leopard"});
    // A drop-down combo box's edit part is its child window, of the Edit class, compared without
    // regard to case.
    HWND edit = GetWindow(cb, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    char cls[16] = {};
    GetClassNameA(edit, cls, sizeof cls);
    EXPECT_EQ(strcasecmp(cls, "Edit"), 0) << cls;
    SetFocus(cb);
    ui::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), edit) << "the edit part takes the focus";
    EXPECT_EQ(Notifications(), std::vector<int>{CBN_SETFOCUS});

    host::TypeText("ti");
    ui::PumpUntilIdle();
    EXPECT_EQ(WindowText(cb), "ti");
    std::vector<int> typed = Notifications();
    // Each of the two typed characters gives one CBN_EDITUPDATE and one CBN_EDITCHANGE.
    EXPECT_EQ(std::count(typed.begin(), typed.end(), CBN_EDITCHANGE), 2);
    EXPECT_EQ(std::count(typed.begin(), typed.end(), CBN_EDITUPDATE), 2);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR) << "typing leaves no item selected";

    // Down picks the item that starts with the typed text; its text replaces the edit's.
    Press(VK_DOWN);
    // Down selects the item starting with "ti", which is "tiger" at 1, and copies its text into
    // the edit.
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(WindowText(cb), "tiger");
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE}))
        << "no edit change for the combo box's own text";

    // Choosing from the list with the mouse.
    Click(ArrowPoint(cb));
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    Click(ListItemPoint(list, 2));
    EXPECT_EQ(WindowText(cb), "leopard");
    // With an edit part, choosing by mouse reports DROPDOWN, SELENDOK, CLOSEUP, SELCHANGE, the
    // same order as a drop-down list.
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_EQ(GetFocus(), edit);
    DWORD start = 0, end = 0;
    SendMessageA(cb, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // The chosen text is selected in full: "leopard" is 7 characters.
    EXPECT_EQ(end, 7u) << "the chosen text is selected";
    // MAKELPARAM puts the start (1) in the low word and the end (3) in the high word.
    EXPECT_EQ(SendMessageA(cb, CB_SETEDITSEL, 0, MAKELPARAM(1, 3)), TRUE);
    SendMessageA(cb, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    // Setting the combo box's text sets the edit's.
    SetWindowTextA(cb, "puma");
    EXPECT_EQ(WindowText(edit), "puma");
}

TEST_F(ComboBoxTest, SimpleComboShowsItsListAlways)
{
    HWND cb = Combo(CBS_SIMPLE | CBS_SORT, 120);
    Add(cb, {"b", "a", "c"});
    // A simple combo box's list is its own child window, so it is searched under cb, not among the
    // top-level windows.
    HWND list = FindWindowExA(cb, nullptr, "ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT w{};
    GetWindowRect(cb, &w);
    // Unlike the drop-down styles, a simple combo box keeps the 120 it was created with.
    EXPECT_EQ(w.bottom - w.top, 120) << "a simple combo box keeps its height";
    ui::PumpUntilIdle();
    Notifications();
    // Sorted, the items are "a", "b", "c", so item 1 is "b".
    Click(ListItemPoint(list, 1));
    EXPECT_EQ(WindowText(cb), "b");
    std::vector<int> got = Notifications();
    auto change = std::find(got.begin(), got.end(), CBN_SELCHANGE);
    ASSERT_NE(change, got.end());
    // The check against the first element keeps change[-1] inside the vector.
    EXPECT_TRUE(change != got.begin() && change[-1] == CBN_SELENDOK) << "each change of a simple combo box is a choice";
    // Down moves from "b" to "c" and is a choice at once.
    Press(VK_DOWN);
    EXPECT_EQ(WindowText(cb), "c");
    EXPECT_EQ(Notifications(), (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE}));
    SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
    // CB_SHOWDROPDOWN does nothing to a simple combo box: it reports no dropped state.
    EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE) << "nothing to drop";
}

}  // namespace
