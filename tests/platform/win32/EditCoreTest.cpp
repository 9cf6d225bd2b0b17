// Keyboard and mouse selection, deletion and the clipboard, which the multi-line edit control and
// the rich edit control share: each case runs on both classes.
#include "ControlTestSupport.h"

#include <richedit.h>
#include <winclip.h>

#include <cstring>

namespace {

struct Kind {
    const char* name;
    const char* cls;
    DWORD style;
};

const Kind kEdit{"Edit", "EDIT", ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER};
const Kind kRich{"RichEdit", RICHEDIT_CLASS, ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER};

const char kText[] = "one two\r\nthree four\r\nfive";  // lines start at 0, 9 and 21; 25 in all

class EditCoreTest : public ctl::ControlTest, public testing::WithParamInterface<Kind> {
protected:
    HMODULE lib = nullptr;
    HWND edit = nullptr;

    void SetUp() override
    {
        ctl::ControlTest::SetUp();
        lib = LoadLibrary("RICHED32.DLL");
        ASSERT_NE(lib, nullptr);
        edit = Make(GetParam().cls, kText, GetParam().style, 3, 10, 10, 360, 120);
        ASSERT_NE(edit, nullptr);
        SetFocus(edit);
        ui::PumpUntilIdle();
    }
    void TearDown() override
    {
        // The rich edit's class goes with its library: its windows first.
        if (parent)
            DestroyWindow(parent);
        parent = nullptr;
        FreeLibrary(lib);
        ctl::ControlTest::TearDown();
    }

    bool IsRich() const { return std::strcmp(GetParam().cls, "EDIT") != 0; }
    std::pair<DWORD, DWORD> Sel() const
    {
        DWORD a = 0, b = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    std::string Text() const
    {
        std::string t(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
        t.resize(static_cast<size_t>(GetWindowTextA(edit, t.data(), static_cast<int>(t.size()))));
        return t;
    }
    // Presses vk with the modifier keys (VK_SHIFT, VK_CONTROL or both) held.
    static void Press(UINT vk, bool shift = false, bool ctrl = false)
    {
        if (shift)
            host::KeyDown(VK_SHIFT);
        if (ctrl)
            host::KeyDown(VK_CONTROL);
        host::PressKey(vk);
        if (ctrl)
            host::KeyUp(VK_CONTROL);
        if (shift)
            host::KeyUp(VK_SHIFT);
        ui::PumpUntilIdle();
    }
    // The screen point of a character's left edge, a little below its top.
    POINT CharPoint(int index) const
    {
        LRESULT r = SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
        return At(edit, static_cast<short>(LOWORD(r)), static_cast<short>(HIWORD(r)) + 5);
    }
};

// One key from a set selection: caret position (EM_SETSEL anchor, caret) / key with Shift and
// Ctrl / the selection after (EM_GETSEL: start, end).
struct KeyCase {
    const char* what;
    DWORD anchor, caret;
    UINT vk;
    bool shift, ctrl;
    DWORD start, end;
};

const KeyCase kKeys[] = {
    {"Right moves one character", 0, 0, VK_RIGHT, false, false, 1, 1},
    {"Right steps over a line break at once", 7, 7, VK_RIGHT, false, false, 9, 9},
    {"Left steps back over a line break at once", 9, 9, VK_LEFT, false, false, 7, 7},
    {"Left drops a selection at its start", 2, 5, VK_LEFT, false, false, 2, 2},
    {"Right drops a selection at its end", 2, 5, VK_RIGHT, false, false, 5, 5},
    {"Shift+Right extends from the anchor", 2, 2, VK_RIGHT, true, false, 2, 3},
    {"Shift+Left extends backwards", 2, 2, VK_LEFT, true, false, 1, 2},
    {"Ctrl+Right goes to the next word", 0, 0, VK_RIGHT, false, true, 4, 4},
    {"Ctrl+Right goes over a line break to the next line's word", 4, 4, VK_RIGHT, false, true, 9, 9},
    {"Ctrl+Left goes to the start of the word before", 9, 9, VK_LEFT, false, true, 4, 4},
    {"Ctrl+Shift+Right selects the word and its space", 0, 0, VK_RIGHT, true, true, 0, 4},
    {"Home goes to the line's start", 12, 12, VK_HOME, false, false, 9, 9},
    {"End goes to the line's end, before its break", 12, 12, VK_END, false, false, 19, 19},
    {"Shift+End selects to the line's end", 12, 12, VK_END, true, false, 12, 19},
    {"Ctrl+Home goes to the text's start", 12, 12, VK_HOME, false, true, 0, 0},
    {"Ctrl+Shift+End selects to the text's end", 4, 4, VK_END, true, true, 4, 25},
    {"Down from a line's start goes to the next line's start", 0, 0, VK_DOWN, false, false, 9, 9},
    {"Up from a line's start goes to the line above's start", 21, 21, VK_UP, false, false, 9, 9},
    {"Shift+Down selects a whole line", 9, 9, VK_DOWN, true, false, 9, 21},
    {"Up on the first line stays on it", 0, 0, VK_UP, false, false, 0, 0},
};

TEST_P(EditCoreTest, KeysMoveAndExtendTheSelection)
{
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.what);
        SendMessageA(edit, EM_SETSEL, k.anchor, k.caret);
        Press(k.vk, k.shift, k.ctrl);
        EXPECT_EQ(Sel(), (std::pair<DWORD, DWORD>{k.start, k.end}));
    }
    EXPECT_EQ(Text(), kText);  // moving never changes the text
}

TEST_P(EditCoreTest, DeletionTakesLineBreaksWholeAndTheClipboardRoundTrips)
{
    SendMessageA(edit, EM_SETSEL, 9, 9);
    Press(VK_BACK);
    EXPECT_EQ(Text(), "one twothree four\r\nfive");
    EXPECT_EQ(Sel(), (std::pair<DWORD, DWORD>{7, 7}));
    Press(VK_DELETE);
    EXPECT_EQ(Text(), "one twohree four\r\nfive");
    SendMessageA(edit, EM_SETSEL, 16, 16);
    Press(VK_DELETE);  // the line break after "four"
    EXPECT_EQ(Text(), "one twohree fourfive");
    // Ctrl+Shift+Left selects the word before; Ctrl+X cuts it, Ctrl+V brings it back.
    SendMessageA(edit, EM_SETSEL, 3, 3);
    Press(VK_LEFT, true, true);
    EXPECT_EQ(Sel(), (std::pair<DWORD, DWORD>{0, 3}));
    Press('X', false, true);
    EXPECT_EQ(ClipboardText(), "one");
    EXPECT_EQ(Text(), " twohree fourfive");
    Press(VK_END, false, true);
    Press('V', false, true);
    EXPECT_EQ(Text(), " twohree fourfiveone");
    // Ctrl+Insert copies, Shift+Delete cuts, Shift+Insert pastes.
    SendMessageA(edit, EM_SETSEL, 0, 4);
    Press(VK_INSERT, false, true);
    EXPECT_EQ(ClipboardText(), " two");
    Press(VK_DELETE, true, false);
    EXPECT_EQ(Text(), "hree fourfiveone");
    Press(VK_INSERT, true, false);
    EXPECT_EQ(Text(), " twohree fourfiveone");
    // Enter breaks the line where the caret is.
    SendMessageA(edit, EM_SETSEL, 4, 4);
    Press(VK_RETURN);
    EXPECT_EQ(Text(), " two\r\nhree fourfiveone");
    // Read-only: the keys still move, nothing changes.
    SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
    SendMessageA(edit, EM_SETSEL, 0, 4);
    Press(VK_DELETE);
    Press(VK_BACK);
    Press('X', false, true);
    host::TypeText("zz");
    ui::PumpUntilIdle();
    EXPECT_EQ(Text(), " two\r\nhree fourfiveone");
    Press(VK_RIGHT, true, false);
    EXPECT_EQ(Sel(), (std::pair<DWORD, DWORD>{0, 6}));
}

TEST_P(EditCoreTest, MouseDragsShiftClicksAndDoubleClicksWords)
{
    // Dragging from a character of the first line to one of the second selects between them.
    POINT from = CharPoint(4), to = CharPoint(15);
    host::MouseMove(from.x, from.y);
    host::MouseDown();
    host::MouseMove(to.x, to.y);
    host::MouseUp();
    ui::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Sel(), (std::pair<DWORD, DWORD>{4, 15}));
    // Shift+click moves the caret and keeps the anchor.
    POINT end = CharPoint(23);
    host::KeyDown(VK_SHIFT);
    ClickAt(end);
    host::KeyUp(VK_SHIFT);
    ui::PumpUntilIdle();
    EXPECT_EQ(Sel(), (std::pair<DWORD, DWORD>{4, 23}));
    // A plain click drops the selection.
    ClickAt(CharPoint(12));
    EXPECT_EQ(Sel(), (std::pair<DWORD, DWORD>{12, 12}));
    // A double click selects the word with the spaces after it; what makes a word is the
    // control's own: the edit's words end at blanks, the rich edit's at any non-letter.
    SetWindowTextA(edit, "a-b  c");
    ui::PumpUntilIdle();
    POINT word = CharPoint(0);
    ClickAt(POINT{word.x + 1, word.y});
    ClickAt(POINT{word.x + 1, word.y});
    EXPECT_EQ(Sel(), IsRich() ? (std::pair<DWORD, DWORD>{0, 1}) : (std::pair<DWORD, DWORD>{0, 5}));
}

INSTANTIATE_TEST_SUITE_P(BothControls, EditCoreTest, testing::Values(kEdit, kRich),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
