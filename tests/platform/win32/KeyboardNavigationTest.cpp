// The keyboard among controls, with the real controls and keys sent through the input path: Tab
// leaves a multi-line edit of a dialog (Ctrl+Tab types a tab), IsDialogMessage moves the focus
// in a plain window that holds controls, and the control that had the focus gets it back when a
// modal window over its window ends.
#include "ControlTestSupport.h"

#include <DialogDriver.h>

#include <host/DialogTemplateBuilder.h>

#include <richedit.h>

#include <string>

namespace {

enum : WORD { kText = 10, kYes = IDYES, kNo = IDNO, kFirst = 20, kSecond = 21 };

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

INT_PTR CALLBACK QuietProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// Ends with the button pressed (Escape: IDCANCEL).
INT_PTR CALLBACK EndingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class KeyboardNavigationTest : public ctl::ControlTest {
protected:
    // Delivers the queued input the way an application's loop does for a window with controls.
    static void Pump(HWND window) { ui::dialog::Pump(window); }
    static void Press(HWND window, UINT vk, UINT modifier = 0)
    {
        if (modifier)
            host::KeyDown(modifier);
        host::PressKey(vk);
        if (modifier)
            host::KeyUp(modifier);
        Pump(window);
    }
    static std::string Text(HWND h)
    {
        std::string t(static_cast<size_t>(GetWindowTextLengthA(h)) + 1, '\0');
        t.resize(static_cast<size_t>(GetWindowTextA(h, t.data(), static_cast<int>(t.size()))));
        return t;
    }

    // A dialog like a licence agreement: the text in a multi-line edit of `editClass`, Yes, No.
    static HWND Agreement(const char* editClass, DWORD editStyle)
    {
        host::DialogTemplateBuilder b(kDialogStyle, 10, 10, 200, 120, "Agreement");
        b.Control(editClass, "", kText, editStyle | ES_MULTILINE | WS_BORDER | WS_TABSTOP, 7, 7, 186, 80)
            .Control("Button", "&Yes", kYes, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 95, 50, 14)
            .Control("Button", "&No", kNo, BS_PUSHBUTTON | WS_TABSTOP, 100, 95, 50, 14);
        return CreateDialogIndirectParamA(nullptr, b.Get(), nullptr, QuietProc, 0);
    }
};

TEST_F(KeyboardNavigationTest, TabLeavesAMultiLineEditOfADialogAndCtrlTabTypesATab)
{
    HMODULE richLibrary = LoadLibrary("RICHED32.DLL");
    ASSERT_NE(richLibrary, nullptr);
    struct Case {
        const char* editClass;
        DWORD style;
    } cases[] = {{"Edit", ES_WANTRETURN}, {"Edit", ES_READONLY}, {RICHEDIT_CLASS, ES_WANTRETURN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.editClass) + (c.style & ES_READONLY ? " read-only" : ""));
        HWND dlg = Agreement(c.editClass, c.style);
        ASSERT_NE(dlg, nullptr);
        HWND text = GetDlgItem(dlg, kText);
        EXPECT_EQ(GetFocus(), text);
        host::TypeText("ab");
        Pump(dlg);
        Press(dlg, VK_TAB, VK_CONTROL);
        Press(dlg, VK_RETURN);
        EXPECT_EQ(GetFocus(), text);
        EXPECT_EQ(Text(text), c.style & ES_READONLY ? "" : "ab\t\r\n") << "Ctrl+Tab and Enter typed";
        Press(dlg, VK_TAB);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kYes)) << "Tab went on to Yes";
        Press(dlg, VK_TAB);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kNo));
        Press(dlg, VK_TAB, VK_SHIFT);
        Press(dlg, VK_TAB, VK_SHIFT);
        EXPECT_EQ(GetFocus(), text) << "Shift+Tab came back";
        EXPECT_EQ(Text(text), c.style & ES_READONLY ? "" : "ab\t\r\n") << "no tab typed by Tab";
        DestroyWindow(dlg);
    }
    FreeLibrary(richLibrary);
}

// A plain window (no dialog) whose loop calls IsDialogMessage: Tab and Shift+Tab move between
// its edits, so "jazz", Tab, "music" fills two fields.
TEST_F(KeyboardNavigationTest, IsDialogMessageMovesTheFocusInAPlainWindowWithControls)
{
    HWND first = Make("Edit", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kFirst, 10, 10, 150, 20);
    HWND second = Make("Edit", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kSecond, 10, 40, 150, 20);
    HWND button = Make("Button", "Go", BS_PUSHBUTTON | WS_TABSTOP, 3, 10, 70, 60, 20);
    SetFocus(first);
    host::TypeText("jazz");
    Press(parent, VK_TAB);
    host::TypeText("music");
    Pump(parent);
    EXPECT_EQ(Text(first), "jazz");
    EXPECT_EQ(Text(second), "music");
    Press(parent, VK_TAB);
    EXPECT_EQ(GetFocus(), button);
    Press(parent, VK_TAB);
    EXPECT_EQ(GetFocus(), first) << "round to the first tab stop";
    Press(parent, VK_TAB, VK_SHIFT);
    EXPECT_EQ(GetFocus(), button);
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & 0x0F, BS_PUSHBUTTON) << "no default look outside a dialog";
}

// The control that had the focus in a window gets it back when a modal window over it ends, and
// the window takes keys again at once: a dialog over a dialog, and a message box over that.
TEST_F(KeyboardNavigationTest, TheFocusComesBackToTheControlThatHadItWhenAModalWindowEnds)
{
    host::DialogTemplateBuilder b(kDialogStyle, 10, 10, 200, 120, "Owner");
    b.Control("Edit", "", kFirst, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 100, 12)
        .Control("Button", "Con&figure", kSecond, BS_PUSHBUTTON | WS_TABSTOP, 7, 25, 60, 14)
        .Control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 95, 50, 14);
    HWND owner = CreateDialogIndirectParamA(nullptr, b.Get(), nullptr, QuietProc, 0);
    ASSERT_NE(owner, nullptr);
    HWND configure = GetDlgItem(owner, kSecond);
    Press(owner, VK_TAB);
    ASSERT_EQ(GetFocus(), configure);

    host::DialogTemplateBuilder inner(kDialogStyle, 30, 30, 150, 60, "Settings");
    inner.Control("Edit", "", kFirst, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 100, 12)
        .Control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 25, 50, 14)
        .Control("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 60, 25, 50, 14);
    host::SetInteractive(true);
    int boxAnswer = 0;
    host::RunInNextModalLoop([&](HWND settings) {
        EXPECT_FALSE(IsWindowEnabled(owner));
        // A message box over the settings; its Enter answers it and the settings have their
        // edit's focus back, so Tab goes on from there to OK.
        host::RunInNextModalLoop([](HWND) { host::PressKey(VK_RETURN); });
        Press(settings, VK_TAB);
        EXPECT_EQ(GetFocus(), GetDlgItem(settings, IDOK));
        Press(settings, VK_TAB, VK_SHIFT);
        boxAnswer = MessageBoxA(settings, "Saved.", "Settings", MB_OK);
        EXPECT_EQ(GetFocus(), GetDlgItem(settings, kFirst)) << "back in the edit after the box";
        host::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, inner.Get(), owner, EndingProc, 0), IDCANCEL);
    EXPECT_EQ(boxAnswer, IDOK);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), configure) << "the owner's focused control has the focus again";
    Press(owner, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(owner, IDOK)) << "and the owner takes keys";
    host::SetInteractive(false);
    DestroyWindow(owner);
}

}  // namespace
