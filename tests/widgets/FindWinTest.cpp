// The find window: its layout, the search it runs for the word typed, an empty word, a word
// that is not there ("Text not found." beside the window, which stays open with the word), and
// the hit reference handed to the caller; by keys alone, Space pressing the window's and the box's
// picture buttons.
#include "widgets/FindWin.h"

#include "base/ResourceLibrary.h"
#include "base/Reference.h"
#include "widgets/PopupMessageBox.h"

#include "DialogPiecesSupport.h"

#include <DialogDriver.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The form is the main window the window places itself by; the resource library gives the
// caption's close box; the palettes the drawing.
class FindWinTest : public DialogPiecesTest {
protected:
    void SetUp() override
    {
        DialogPiecesTest::SetUp();
        ASSERT_TRUE(LoadAppPalettes());
        auto path = host::FromHostPath(std::string(VL_LIBRARY_DIR) + "/vl_res0.dll");
        ASSERT_TRUE(path.has_value());
        AppServices().env.hResourceLibrary = ::LoadLibrary(path->c_str());
        ASSERT_NE(nullptr, AppServices().env.hResourceLibrary);
        form.MoveWindow(0, 0, 800, 600);
        app.m_pMainWnd = &form;
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        ::FreeLibrary(AppServices().env.hResourceLibrary);
        AppServices().env.hResourceLibrary = nullptr;
        DialogPiecesTest::TearDown();
    }

    // The finder: records what it is asked and finds only "lava".
    CFindWin::Finder Finder()
    {
        return [this](const CString& word, LONG article) -> CReference* {
            asked.emplace_back(static_cast<LPCSTR>(word), article);
            if (word != "lava")
                return nullptr;
            CReference* hit = new CReference();
            hit->SetNumber(article);
            return hit;
        };
    }
    static void Type(const char* text)
    {
        host::TypeText(text);
        ui::PumpUntilIdle();
    }
    std::vector<std::pair<std::string, LONG>> asked;
};

TEST_F(FindWinTest, AWordWithHitsEndsTheWindowWithItsReference)
{
    CFindWin find;
    find.SetArticle(4711);
    find.SetFinder(Finder());
    host::RunInNextModalLoop([&](HWND window) {
        EXPECT_EQ(find.GetSafeHwnd(), window);
        CRect rect, client;
        find.GetWindowRect(&rect);
        find.GetClientRect(&client);
        CRect main;
        form.GetWindowRect(&main);
        EXPECT_EQ(CPoint(main.left + 10, main.top + 82), rect.TopLeft());
        EXPECT_EQ(277, rect.Width());
        EXPECT_EQ(135, rect.Height());
        EXPECT_EQ(find.GetWordField().GetSafeHwnd(), ::GetFocus());
        // Cancel at the bottom left, Find at the bottom right, the field across.
        CRect cancel, findButton, field;
        find.GetCancelButton().GetWindowRect(&cancel);
        find.GetFindButton().GetWindowRect(&findButton);
        find.GetWordField().GetWindowRect(&field);
        find.ScreenToClient(&cancel);
        find.ScreenToClient(&findButton);
        find.ScreenToClient(&field);
        EXPECT_EQ(8, cancel.left);
        EXPECT_EQ(client.Height() - 10, cancel.bottom);
        EXPECT_EQ(client.Width() - 8, findButton.right);
        EXPECT_EQ(cancel.top, findButton.top);
        EXPECT_EQ(CPoint(10, 30), field.TopLeft());
        EXPECT_EQ(client.Width() - 20, field.Width());
        ui::dialog::Screenshot(window, "find-window.png");

        // Find with nothing typed: nothing happens.
        find.GetFindButton().SendMessage(BM_CLICK);
        ui::PumpUntilIdle();
        EXPECT_TRUE(asked.empty());
        EXPECT_TRUE(find.IsWindowVisible());

        find.GetWordField().SetFocus();
        Type("lava");
        host::PressKey(VK_RETURN);  // Enter in the field is Find
        ui::PumpUntilIdle();
    });
    EXPECT_EQ(FINDWIN_FOUND, find.RunTabDialog());
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(std::make_pair(std::string("lava"), LONG(4711)), asked[0]);
    EXPECT_STREQ("lava", find.GetWord());
    ASSERT_NE(nullptr, find.GetHitReference());
    std::unique_ptr<CReference> hit(find.TakeHitReference());
    EXPECT_EQ(4711, hit->GetNumber());
    EXPECT_EQ(nullptr, find.GetHitReference()) << "the caller owns it now";
}

TEST_F(FindWinTest, AWordWithoutHitsSaysSoBesideTheWindowAndKeepsItOpen)
{
    CFindWin find;
    find.SetArticle(12);
    find.SetFinder(Finder());
    std::vector<std::string> boxes;
    host::RunInNextModalLoop([&](HWND window) {
        Type("magma");
        CRect findRect;
        find.GetWindowRect(&findRect);
        // The popup box runs its own loop: its text, title and place, then OK.
        host::RunInNextModalLoop([&](HWND box) {
            CPopupMessageBox* popup = static_cast<CPopupMessageBox*>(CWnd::FromHandlePermanent(box));
            ASSERT_NE(nullptr, popup);
            boxes.push_back(static_cast<LPCSTR>(popup->GetText()));
            EXPECT_STREQ("FIND", popup->GetTitle());
            CRect boxRect;
            popup->GetWindowRect(&boxRect);
            EXPECT_EQ(CPoint(findRect.right + 10, findRect.top + 16), boxRect.TopLeft());
            EXPECT_FALSE(::IsWindowEnabled(window)) << "the find window waits for the box";
            popup->GetOKButton().SendMessage(BM_CLICK);
            ui::PumpUntilIdle();
        });
        find.GetFindButton().SendMessage(BM_CLICK);
        ui::PumpUntilIdle();
        EXPECT_TRUE(::IsWindowVisible(window));
        EXPECT_TRUE(::IsWindowEnabled(window));
        EXPECT_STREQ("magma", TextOf(find.GetWordField())) << "the word is kept";
        find.GetCancelButton().SendMessage(BM_CLICK);
        ui::PumpUntilIdle();
    });
    EXPECT_EQ(IDCANCEL, find.RunTabDialog());
    EXPECT_EQ((std::vector<std::string>{"Text not found."}), boxes);
    EXPECT_EQ(nullptr, find.GetHitReference());
}

// From the keyboard: Enter finds, Enter closes "Text not found.", and the window then still takes
// Tab (to Cancel) and Escape; its own caption band stays as it was, close box and all.
TEST_F(FindWinTest, AfterTextNotFoundTheKeyboardStillWorksAndTheCaptionStaysItsOwn)
{
    CFindWin find;
    find.SetArticle(12);
    find.SetFinder(Finder());
    std::vector<COLORREF> before;
    auto captionPixels = [&find]() {
        CRect rect;
        find.GetWindowRect(&rect);
        const CRect close = find.GetCloseBoxRect();
        std::vector<COLORREF> pixels;
        for (int x = rect.left + 8; x < rect.right - 8; x += 7)
            pixels.push_back(host::DesktopPixel(x, rect.top + 25));
        pixels.push_back(host::DesktopPixel(rect.left + close.CenterPoint().x, rect.top + close.CenterPoint().y));
        return pixels;
    };
    host::RunInNextModalLoop([&](HWND) {
        before = captionPixels();
        Type("magma");
        host::PressKey(VK_RETURN);
    });
    host::RunInNextModalLoop([&](HWND box) {
        EXPECT_NE(nullptr, dynamic_cast<CPopupMessageBox*>(CWnd::FromHandlePermanent(box)));
        host::PressKey(VK_RETURN);
    });
    host::RunInNextModalLoop([&](HWND window) {
        EXPECT_TRUE(::IsWindowEnabled(window));
        EXPECT_EQ(find.GetWordField().GetSafeHwnd(), ::GetFocus());
        ui::dialog::Screenshot(window, "find-window-after-not-found.png");
        EXPECT_EQ(before, captionPixels()) << "the panel's caption band, not the system's";
        host::PressKey(VK_TAB);
    });
    host::RunInNextModalLoop([&](HWND) {
        EXPECT_EQ(find.GetCancelButton().GetSafeHwnd(), ::GetFocus()) << "Tab reaches Cancel";
        host::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, find.RunTabDialog());
    EXPECT_EQ((std::vector<std::pair<std::string, LONG>>{{"magma", 12}}), asked);
}

// Space presses the focused picture button: Find (Shift+Tab from the word), the box's OK (the
// keys start on it, where its focus rectangle shows), and Cancel.
TEST_F(FindWinTest, SpacePressesTheFocusedButtonsOfTheWindowAndOfTextNotFound)
{
    CFindWin find;
    find.SetArticle(12);
    find.SetFinder(Finder());
    bool boxSeen = false;
    host::RunInNextModalLoop([&](HWND) {
        Type("magma");
        host::KeyDown(VK_SHIFT);
        host::PressKey(VK_TAB);
        host::KeyUp(VK_SHIFT);
    });
    host::RunInNextModalLoop([&](HWND) {
        EXPECT_EQ(find.GetFindButton().GetSafeHwnd(), ::GetFocus()) << "Shift+Tab reaches Find";
        host::PressKey(VK_SPACE);
    });
    host::RunInNextModalLoop([&](HWND box) {
        auto* popup = dynamic_cast<CPopupMessageBox*>(CWnd::FromHandlePermanent(box));
        ASSERT_NE(nullptr, popup);
        boxSeen = true;
        CDibButton& ok = popup->GetOKButton();
        EXPECT_TRUE(ok.GetStyle() & WS_TABSTOP);
        EXPECT_EQ(ok.GetSafeHwnd(), ::GetFocus()) << "the keys start on OK";
        // The dotted rectangle runs inside OK's edge, over its picture.
        EXPECT_TRUE(ui::dialog::ShowsDottedTop(ok.GetSafeHwnd(), CDibButton::kFocusInset))
            << "OK shows that it has the focus: a dotted line along its top";
        host::PressKey(VK_SPACE);
    });
    host::RunInNextModalLoop([&](HWND window) {
        EXPECT_TRUE(::IsWindowEnabled(window));
        EXPECT_EQ(find.GetWordField().GetSafeHwnd(), ::GetFocus()) << "back to the word";
        host::PressKey(VK_TAB);
    });
    host::RunInNextModalLoop([&](HWND) {
        EXPECT_EQ(find.GetCancelButton().GetSafeHwnd(), ::GetFocus());
        host::PressKey(VK_SPACE);
    });
    EXPECT_EQ(IDCANCEL, find.RunTabDialog());
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ((std::vector<std::pair<std::string, LONG>>{{"magma", 12}}), asked);
}

// Edit > Find chosen by keys from a window's menu bar, then ended by Escape or by a word found:
// the keys go back to the field that had them and letters land in it.
TEST_F(FindWinTest, TheKeysGoBackToTheFieldThatHadThemWhenTheWindowCloses)
{
    HMENU bar = ::CreateMenu();
    HMENU edit = ::CreatePopupMenu();
    ::AppendMenu(edit, MF_STRING, 500, "&Find...");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    ASSERT_TRUE(::SetMenu(form.GetSafeHwnd(), bar));
    CEdit first, second;
    ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(10, 300, 200, 324), &form, 601));
    ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(210, 300, 400, 324), &form, 602));
    for (const char* word : {"", "lava"}) {
        SCOPED_TRACE(*word != '\0' ? "a word found" : "Escape");
        first.SetWindowText("");
        first.SetFocus();
        form.received.clear();
        host::KeyDown(VK_MENU);
        host::PressKey('E');
        host::KeyUp(VK_MENU);
        host::PressKey('F');
        ui::PumpUntilIdle();
        ASSERT_TRUE(std::any_of(form.received.begin(), form.received.end(), [](const FormMessage& m) {
            return m.message == WM_COMMAND && LOWORD(m.wParam) == 500;
        })) << "Edit > Find chosen";
        CFindWin find;
        find.SetArticle(7);
        find.SetFinder(Finder());
        host::RunInNextModalLoop([&](HWND) {
            EXPECT_EQ(find.GetWordField().GetSafeHwnd(), ::GetFocus());
            if (*word != '\0') {
                Type(word);
                host::PressKey(VK_RETURN);
            } else {
                host::PressKey(VK_ESCAPE);
            }
        });
        EXPECT_EQ(*word != '\0' ? FINDWIN_FOUND : IDCANCEL, find.RunTabDialog());
        ui::PumpUntilIdle();
        EXPECT_EQ(first.GetSafeHwnd(), ::GetFocus()) << "the field has the keys again";
        Type("ok");
        EXPECT_EQ(CString("ok"), TextOf(first));
    }
    ::SetMenu(form.GetSafeHwnd(), nullptr);
    ::DestroyMenu(bar);
}

}  // namespace
