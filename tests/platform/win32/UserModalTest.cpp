// Message boxes, menus and their tracking loops, and accelerators, driven by the UI script.
#include <windows.h>

#include <MessageSpy.h>
#include <UiTest.h>

#include <gtest/gtest-spi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace spy;

namespace {

// Fixture for tests that match window messages against expected sequences; each test clears spy
// just before the step whose messages it then checks with Matches, Count or Messages.
class UserModalTest : public ui::UiTest {
protected:
    MessageSpy spy;

    // Each call makes a new visible top-level overlapped window of the spy's class, 400 by 300 at
    // the origin, with no owner or menu; the caption "Frame" is what the unanswered-modal-loop
    // failure message names.
    HWND Frame()
    {
        return CreateWindowExA(0, MessageSpy::ClassName(), "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
    }
};

TEST_F(UserModalTest, MessageBoxesAreAnsweredByTextOrCaptionAndDisableTheirOwner)
{
    HWND owner = Frame();
    HWND child = CreateWindowExA(0, MessageSpy::ClassName(), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, owner, nullptr,
                                 nullptr, nullptr);
    ui::PumpUntilIdle();
    // "Replace" is only the start of the text "Replace the file?", so a text answer does not have
    // to match the whole text.
    host::AnswerMessageBox("Replace", IDNO);
    // This answer is matched by the caption "Notice". The callback runs while the box is up, so it
    // can check the owner's state and the box's type before it returns the button.
    host::AnswerMessageBoxWith("Notice", [&](const host::MessageBoxRecord& box) {
        EXPECT_FALSE(IsWindowEnabled(owner)) << "the top-level owner is disabled while the box is up";
        EXPECT_EQ(box.type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
        return IDRETRY;
    });
    // Clearing first leaves only the messages caused by the box, so the sequence below starts at
    // WM_CANCELMODE.
    spy.Clear();
    // The box is given the child, but the expected messages all go to owner: the top-level window
    // is the one cancelled, disabled and re-enabled. WM_KILLFOCUS is optional because focus may
    // not be on the frame.
    EXPECT_EQ(MessageBoxA(child, "Replace the file?", "Save", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(spy.Matches({
        {WM_CANCELMODE, Sent, 0, 0, owner},
        {WM_KILLFOCUS, Sent | Optional},
        {WM_ENABLE, Sent | WParam, FALSE, 0, owner},
        {WM_ENABLE, Sent | WParam, TRUE, 0, owner},
    }));
    EXPECT_EQ(MessageBoxA(owner, "Disc not found", "Notice", MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDRETRY);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The log keeps both boxes in the order they were shown, with caption, text and whether a
    // script answered them.
    auto log = host::MessageBoxLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].caption, "Save");
    EXPECT_EQ(log[1].text, "Disc not found");
    EXPECT_TRUE(log[1].answered);
}

TEST_F(UserModalTest, AnUnansweredMessageBoxFailsTheTestAndGivesUpWhateverItsDefault)
{
    int result = 0;
    // EXPECT_NONFATAL_FAILURE expects exactly one nonfatal failure whose message contains the
    // quoted text, with caption then text. MB_DEFBUTTON2 makes No the default here, and No is also
    // the button given up with.
    EXPECT_NONFATAL_FAILURE(result = MessageBoxA(nullptr, "Disk access failure.", "Veltra", MB_YESNO | MB_DEFBUTTON2),
                            "Unanswered message box \"Veltra\": \"Disk access failure.\"");
    EXPECT_EQ(result, IDNO);

    // The default button would keep a Retry or Yes loop going until its time-out.
    struct Case {
        UINT type;
        int answer;
    };
    // The give-up button is Cancel if the box has one, then No, then Abort, and OK only for an OK
    // box. It ignores the default button: Abort/Retry/Ignore with Retry as default still gives
    // IDABORT.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDABORT},
        {MB_YESNO, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        EXPECT_NONFATAL_FAILURE(result = MessageBoxA(nullptr, "Insert the disc.", "Veltra", c.type),
                                "Unanswered message box");
        EXPECT_EQ(result, c.answer) << "box type " << c.type;
    }
    // ++tries makes tries 1 before the first box. That box gives up with IDCANCEL, so the loop
    // stops there. The limit of 50 only bounds the loop if a box kept returning IDRETRY.
    int tries = 0;
    EXPECT_NONFATAL_FAILURE(
        while (++tries < 50 && MessageBoxA(nullptr, "Disc not found", "Veltra", MB_RETRYCANCEL) == IDRETRY) {},
        "Unanswered message box");
    EXPECT_EQ(tries, 1) << "a retry loop ends at the first unanswered box";

    // IDYES is not a button of an OK box, so the answer is reported as a failure and the box gives
    // up with IDOK, as an unanswered one would.
    host::AnswerNextMessageBox(IDYES);
    EXPECT_NONFATAL_FAILURE(result = MessageBoxA(nullptr, "Done", "Title", MB_OK), "is no button of the OK message box");
    EXPECT_EQ(result, IDOK);
    host::AnswerNextMessageBox(IDOK);
    EXPECT_NONFATAL_FAILURE(result = MessageBoxA(nullptr, "Again?", "Title", MB_RETRYCANCEL),
                            "is no button of the Retry/Cancel message box");
    EXPECT_EQ(result, IDCANCEL) << "a wrong answer gives up as well";

    // With no test watching (a program started headless), the box is not answered by its default
    // button either: it gives up, and stderr says why.
    host::SetUiFailureHandler(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "Remove every file?", "Veltra", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Disc not found", "Veltra", MB_RETRYCANCEL), IDCANCEL);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Unanswered message box \"Veltra\": \"Remove every file?\" (no window shows it and no "
                        "script answers it"),
              std::string::npos)
        << said;
    // Puts back a handler that turns UI failures into nonfatal test failures, so later
    // EXPECT_NONFATAL_FAILURE checks see them again.
    host::SetUiFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
}

// A program started as a process of its own reads its answers from the file VL_MESSAGEBOX_SCRIPT
// names: a button by name or number for a box matched by text or caption, or for the next box.
TEST_F(UserModalTest, AScriptFileQueuesTheAnswersOfAProgramStartedAsAProcess)
{
    // The process id in the name keeps concurrent test processes from writing the same file.
    const std::string file = testing::TempDir() + "boxes-" + std::to_string(GetCurrentProcessId()) + ".txt";
    // The file is written in binary mode so "\r\n" endings reach the parser unchanged. The
    // variable is set only for the one call and then unset, so later calls find no file named.
    auto queue = [&](const std::string& text, std::string* error) {
        FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        setenv("VL_MESSAGEBOX_SCRIPT", file.c_str(), 1);
        bool ok = host::QueueMessageBoxAnswersFromFile(error);
        unsetenv("VL_MESSAGEBOX_SCRIPT");
        return ok;
    };
    std::string error;
    // Traced: the "#" line and the blank line are skipped, "yes" answers a box whose text matches
    // "Are you sure", "7" answers one matching "Leave", and "RETRY" answers whatever box comes
    // next. That makes 3 pending. Button names are read without regard to case.
    ASSERT_TRUE(queue("# the uninstall\r\nyes\tAre you sure\r\n\r\n7\tLeave\nRETRY\n", &error)) << error;
    EXPECT_EQ(host::PendingMessageBoxAnswers(), 3u);
    // The "Leave" answer is used first even though it was queued second, because a box takes the
    // answer matching its text. The result is IDNO even though MB_DEFBUTTON1 makes Yes the
    // default, so a numeric answer is read as the button's id.
    EXPECT_EQ(MessageBoxA(nullptr, "Leave now?", "Veltra", MB_YESNO | MB_DEFBUTTON1), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Are you sure?", "Veltra", MB_YESNO | MB_DEFBUTTON2), IDYES);
    // This text matches neither scripted text, so it takes the answer meant for the next box.
    EXPECT_EQ(MessageBoxA(nullptr, "Disc not found", "Veltra", MB_RETRYCANCEL | MB_DEFBUTTON2), IDRETRY);
    // With the variable unset, reading succeeds and queues nothing.
    EXPECT_TRUE(host::QueueMessageBoxAnswersFromFile(&error)) << "no file named: nothing to queue";

    const struct {
        const char* text;
        const char* said;
    } refused[] = {
        {"Sure\tAre you sure\n", "line 1 of the message-box script"},
        {"ok\n0\tLeave\n", "line 2 of the message-box script"},
        {"\tAre you sure\n", "names no button"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        host::ResetUiScript();
        error.clear();
        EXPECT_FALSE(queue(r.text, &error));
        EXPECT_NE(error.find(r.said), std::string::npos) << error;
    }
    // The variable now names a file that has just been removed, so reading fails with "cannot be
    // read" rather than being treated as nothing to queue.
    std::remove(file.c_str());
    setenv("VL_MESSAGEBOX_SCRIPT", file.c_str(), 1);
    EXPECT_FALSE(host::QueueMessageBoxAnswersFromFile(&error));
    unsetenv("VL_MESSAGEBOX_SCRIPT");
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    // Leaves no queued answers behind for later tests.
    host::ResetUiScript();
}

TEST_F(UserModalTest, EveryButtonSetReturnsItsIds)
{
    struct Case {
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},          {MB_OKCANCEL, IDCANCEL},        {MB_ABORTRETRYIGNORE, IDIGNORE},
        {MB_YESNOCANCEL, IDYES}, {MB_YESNO, IDNO},               {MB_RETRYCANCEL, IDRETRY},
    };
    // Each answer is one of the box's own buttons, so it is returned as is; adding MB_TASKMODAL
    // does not change the result.
    for (const Case& c : cases) {
        host::AnswerNextMessageBox(c.answer);
        EXPECT_EQ(MessageBoxA(nullptr, "x", "y", c.type | MB_TASKMODAL), c.answer);
    }
    MessageBeep(MB_ICONHAND);
    // Beeps are recorded rather than played, so the test can read back the one it asked for.
    EXPECT_EQ(host::MessageBeeps(), (std::vector<UINT>{MB_ICONHAND}));
}

// Builds a bar with "&File" (Open 100, a separator, grayed Print 101, and the "&Recent" popup
// holding One 110, at positions 0 to 3) and "&Help" 200. The caller owns the bar; destroying it
// destroys its submenus.
HMENU BuildMenu()
{
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 100, "&Open");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING | MF_GRAYED, 101, "&Print");
    HMENU recent = CreatePopupMenu();
    AppendMenuA(recent, MF_STRING, 110, "One");
    AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_STRING, 200, "&Help");
    return bar;
}

TEST_F(UserModalTest, MenuItemsAreEditedAndQueried)
{
    HMENU bar = BuildMenu();
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1)) << "a popup has no command";
    EXPECT_EQ(GetMenuItemID(bar, 1), 200u);
    // For a popup item, the high byte of the state holds the submenu's item count; File has 4, so
    // the expected value is MF_POPUP | (4 << 8).
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (4 << 8)));
    // MF_BYCOMMAND lookups through the bar also search its submenus; an id found nowhere gives -1,
    // as with 999 below.
    EXPECT_EQ(GetMenuState(bar, 101, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED)) << "found in a submenu";
    EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), static_cast<UINT>(-1));
    // CheckMenuItem and EnableMenuItem return the state the item had before the call, so the
    // second check returns the MF_CHECKED set by the first.
    EXPECT_EQ(CheckMenuItem(bar, 100, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(bar, 100, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(bar, 101, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_ENABLED), -1);
    char text[32];
    // The returned length, 5, leaves out the terminating NUL of "&Open".
    EXPECT_EQ(GetMenuStringA(bar, 100, text, sizeof text, MF_BYCOMMAND), 5);
    EXPECT_STREQ(text, "&Open");
    // Inserting by command 100 places the new item before Open inside File, so position 0 of File
    // becomes 99.
    EXPECT_TRUE(InsertMenuA(bar, 100, MF_BYCOMMAND | MF_STRING, 99, "&New"));
    EXPECT_EQ(GetMenuItemID(file, 0), 99u);
    EXPECT_TRUE(ModifyMenuA(bar, 99, MF_BYCOMMAND | MF_STRING, 98, "N&ew"));
    EXPECT_EQ(GetMenuItemID(file, 0), 98u);
    EXPECT_TRUE(DeleteMenu(file, 0, MF_BYPOSITION));
    // Item 98 was just deleted at position 0, so a by-command delete finds nothing. Recent is
    // still at position 3, since Open moved back to 0.
    EXPECT_FALSE(DeleteMenu(file, 98, MF_BYCOMMAND));
    HMENU recent = GetSubMenu(file, 3);
    // RemoveMenu detaches the submenu without destroying it, so recent must be destroyed on its
    // own, while File goes with the bar.
    EXPECT_TRUE(RemoveMenu(file, 3, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(recent)) << "removed, not destroyed";
    EXPECT_TRUE(DestroyMenu(recent));
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(file)) << "destroyed with its menu";
}

TEST_F(UserModalTest, PopupMenuTrackingIsScriptedAndPostsTheCommand)
{
    HWND frame = Frame();
    HMENU bar = BuildMenu();
    HMENU file = GetSubMenu(bar, 0);
    ui::PumpUntilIdle();
    spy.Clear();
    // The callback runs inside TrackPopupMenu's modal loop and gets the owner window. The failed
    // choice of grayed 101 still highlights it, as the expected WM_MENUSELECT with MF_GRAYED |
    // MF_HILITE shows.
    host::RunInNextModalLoop([&](HWND owner) {
        EXPECT_EQ(owner, frame);
        EXPECT_FALSE(host::ChooseMenuItem(101)) << "grayed items cannot be chosen";
        // Choosing 110 first selects Recent at position 3 and opens it, hence WM_INITMENUPOPUP
        // with MAKELPARAM(3, FALSE), before 110 is highlighted.
        EXPECT_TRUE(host::ChooseMenuItem(110));
    });
    // Without TPM_RETURNCMD the call returns TRUE and the command is posted, to arrive only when
    // the queue is pumped below.
    EXPECT_TRUE(TrackPopupMenu(file, TPM_LEFTALIGN, 10, 10, 0, frame, nullptr));
    HMENU recent = GetSubMenu(file, 3);
    EXPECT_TRUE(spy.Matches({
        {WM_ENTERMENULOOP, Sent | WParam, TRUE},
        {WM_INITMENU, Sent | WParam, reinterpret_cast<WPARAM>(file)},
        {WM_INITMENUPOPUP, Sent | WParam | LParam, reinterpret_cast<WPARAM>(file), 0},
        {WM_MENUSELECT, Sent | WParam | LParam, MAKEWPARAM(101, MF_GRAYED | MF_HILITE), reinterpret_cast<LPARAM>(file)},
        {WM_MENUSELECT, Sent | WParam, MAKEWPARAM(3, MF_POPUP | MF_HILITE)},
        {WM_INITMENUPOPUP, Sent | WParam | LParam, reinterpret_cast<WPARAM>(recent), MAKELPARAM(3, FALSE)},
        {WM_MENUSELECT, Sent | WParam | LParam, MAKEWPARAM(110, MF_HILITE), reinterpret_cast<LPARAM>(recent)},
        {WM_MENUSELECT, Sent | WParam | LParam, MAKEWPARAM(0, 0xFFFF), 0},
        {WM_UNINITMENUPOPUP, Sent | WParam, reinterpret_cast<WPARAM>(recent)},
        {WM_UNINITMENUPOPUP, Sent | WParam, reinterpret_cast<WPARAM>(file)},
        {WM_EXITMENULOOP, Sent | WParam, TRUE},
    }));
    ui::PumpUntilIdle();
    // The frame paints again where the popups covered it.
    EXPECT_TRUE(spy.Matches({{WM_COMMAND, Posted | WParam | LParam, MAKEWPARAM(110, 0), 0},
                             {WM_PAINT, Posted | Optional},
                             {WM_NCPAINT, Sent | Optional},
                             {WM_ERASEBKGND, Sent | Optional}}));

    host::RunInNextModalLoop([](HWND) { host::ChooseMenuItem(100); });
    // With TPM_RETURNCMD the chosen id is the return value; WM_ENTERMENULOOP is still sent.
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, frame, nullptr), 100);
    EXPECT_TRUE(spy.Matches({{WM_ENTERMENULOOP, Sent}}));
    spy.Clear();
    ui::PumpUntilIdle();
    EXPECT_EQ(spy.Count(WM_COMMAND), 0u) << "TPM_RETURNCMD posts nothing";

    // A cancelled menu returns 0 under TPM_RETURNCMD.
    host::RunInNextModalLoop([](HWND) { host::CancelMenu(); });
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 0, 0, 0, frame, nullptr), 0);
    // No callback is queued for this loop, so it fails the test with the owner's caption and
    // returns without a choice.
    EXPECT_NONFATAL_FAILURE(TrackPopupMenu(file, TPM_RETURNCMD, 0, 0, 0, frame, nullptr),
                            "Unanswered modal loop: popup menu \"Frame\"");
    DestroyMenu(bar);
}

TEST_F(UserModalTest, MenuBarOfAFramedWindowIsTrackedFromAClick)
{
    HWND frame = Frame();
    RECT before;
    GetClientRect(frame, &before);
    HMENU bar = BuildMenu();
    ASSERT_TRUE(SetMenu(frame, bar));
    EXPECT_EQ(GetMenu(frame), bar);
    RECT after;
    GetClientRect(frame, &after);
    // Adding the bar shrinks the client area by exactly one menu row, SM_CYMENU.
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    ui::PumpUntilIdle();
    // "&File" is the first item of the bar, just below the caption.
    RECT item;
    // The item rectangle is in screen coordinates, and that is what MenuItemFromPoint,
    // WM_NCHITTEST and Click are given here.
    ASSERT_TRUE(GetMenuItemRect(frame, bar, 0, &item));
    POINT inside{item.left + 3, item.top + 3};
    EXPECT_EQ(MenuItemFromPoint(frame, bar, inside), 0);
    EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTMENU);
    spy.Clear();
    host::RunInNextModalLoop([](HWND) { EXPECT_TRUE(host::ChooseMenuItem(100)); });
    // The click goes through non-client hit testing to SC_MOUSEMENU. WM_ENTERMENULOOP carries
    // FALSE for a menu bar, where a popup carried TRUE.
    host::Click(inside.x, inside.y);
    ui::PumpUntilIdle();
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_TRUE(spy.Matches({
        {WM_NCMOUSEMOVE, Posted | WParam, HTMENU},
        {WM_NCLBUTTONDOWN, Posted | WParam, HTMENU},
        {WM_SYSCOMMAND, Sent | WParam, SC_MOUSEMENU},
        {WM_ENTERMENULOOP, Sent | WParam, FALSE},
        {WM_INITMENU, Sent | WParam, reinterpret_cast<WPARAM>(bar)},
        {WM_MENUSELECT, Sent | WParam, MAKEWPARAM(0, MF_POPUP | MF_HILITE)},
        {WM_INITMENUPOPUP, Sent | WParam | LParam, reinterpret_cast<WPARAM>(file), MAKELPARAM(0, FALSE)},
        {WM_MENUSELECT, Sent | WParam, MAKEWPARAM(100, MF_HILITE)},
        {WM_MENUSELECT, Sent | WParam, MAKEWPARAM(0, 0xFFFF)},
        {WM_UNINITMENUPOPUP, Sent},
        {WM_EXITMENULOOP, Sent | WParam, FALSE},
        {WM_NCLBUTTONUP, Posted | Optional},
        {WM_COMMAND, Posted | WParam, MAKEWPARAM(100, 0)},
        {WM_NCLBUTTONUP, Posted | Optional},
        {WM_PAINT, Posted | Optional},
        {WM_NCPAINT, Sent | Optional},
        {WM_ERASEBKGND, Sent | Optional},
    }));
    DestroyWindow(frame);
    // A window destroys the menu set on it when it is destroyed.
    EXPECT_FALSE(IsMenu(bar)) << "a window's menu goes with it";
}

TEST_F(UserModalTest, AcceleratorsSendCommandsUnlessTheMenuItemIsDisabled)
{
    HWND frame = Frame();
    HMENU bar = BuildMenu();
    SetMenu(frame, bar);
    // Ctrl+O gives 100, Ctrl+P gives grayed 101, and the third entry, with no FVIRTKEY, matches
    // the character "?" and names a command with no menu item.
    ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'O', 100}, {FVIRTKEY | FCONTROL, 'P', 101}, {0, '?', 300}};
    HACCEL accel = CreateAcceleratorTableA(keys, 3);
    ASSERT_TRUE(accel);
    // A null buffer makes CopyAcceleratorTableA return the entry count.
    EXPECT_EQ(CopyAcceleratorTableA(accel, nullptr, 0), 3);
    ui::PumpUntilIdle();
    spy.Clear();
    // A key that TranslateAcceleratorA turns into a command is consumed there and is not
    // translated or dispatched again.
    auto pump = [&] {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!TranslateAcceleratorA(frame, accel, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
    };
    host::KeyDown(VK_CONTROL);
    host::PressKey('O');
    host::PressKey('P');
    host::KeyUp(VK_CONTROL);
    host::TypeText("?");
    pump();
    std::vector<WPARAM> commands;
    for (const Recorded& r : spy.Messages(frame))
        if (r.message == WM_COMMAND)
            commands.push_back(r.wParam);
    // A high word of 1 marks a command that came from an accelerator. 101 is dropped because its
    // item is grayed, while 300 is sent because no menu item disables it.
    EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(100, 1), MAKEWPARAM(300, 1)})) << "101 is grayed";
    // WM_INITMENU goes to the frame at least twice during accelerator translation, before the
    // items' states are read.
    EXPECT_GE(spy.Count(WM_INITMENU, frame), 2u);
    EXPECT_TRUE(DestroyAcceleratorTable(accel));
}

}  // namespace
