// The article view by the keyboard: Tab and Shift+Tab go round what a reader can act on (the pane
// buttons, the side pane open, the page) and wrap, each showing that it has the keys; panels over
// the view that run their own keys keep their Tab.
#include "ArticleViewTestSupport.h"

#include "widgets/DibButton.h"
#include "widgets/RollOverButton.h"

#include <TranslatedPump.h>


namespace article_test {
namespace {

class ArticleViewKeysTest : public ArticleViewTest {
protected:
    void SetUp() override
    {
        ArticleViewTest::SetUp();
        MakeView();
        // No pictures: the page opens without a word about them.
        discbuilder::ArticleRecordSource source = RichArticle();
        source.pictures.clear();
        view->SendMessage(VLM_OPEN_WINDOW, 0, reinterpret_cast<LPARAM>(Article(source, "v.rcv")));
        ui::PumpUntilIdle();
        ASSERT_EQ(1002, view->GetArticleRin());
    }

    static void Tab(bool back)
    {
        if (back)
            host::KeyDown(VK_SHIFT);
        host::PressKey(VK_TAB);
        if (back)
            host::KeyUp(VK_SHIFT);
        ui::PumpTranslated();
    }

    // The windows the focus goes through from the page, Tab after Tab, until it is back on the
    // page (at most `limit` steps).
    std::vector<HWND> Round(bool back, size_t limit = 12)
    {
        HWND page = view->GetPageWin()->GetSafeHwnd();
        ::SetFocus(page);
        ui::PumpUntilIdle();
        std::vector<HWND> seen;
        for (size_t i = 0; i < limit; ++i) {
            Tab(back);
            HWND focus = ::GetFocus();
            if (focus == page)
                return seen;
            seen.push_back(focus);
        }
        ADD_FAILURE() << "the focus never came back to the page";
        return seen;
    }
};

TEST_F(ArticleViewKeysTest, TabGoesRoundTheButtonsAndTheOpenPaneAndBack)
{
    const HWND outline = view->GetOutlineButton()->GetSafeHwnd();
    const HWND related = view->GetRelatedButton()->GetSafeHwnd();
    ASSERT_TRUE(::IsWindowEnabled(related)) << "the article has related articles";

    struct Case {
        const char* name;
        int pane;  // the side pane open, ARTICLE_PANE_NONE for none
    };
    for (const Case& c : {Case{"no pane", ARTICLE_PANE_NONE}, Case{"outline open", ARTICLE_PANE_OUTLINE},
                          Case{"related open", ARTICLE_PANE_RELATED}}) {
        SCOPED_TRACE(c.name);
        if (c.pane == ARTICLE_PANE_OUTLINE)
            view->ToggleOutline();
        else if (c.pane == ARTICLE_PANE_RELATED)
            view->ToggleRelated();
        ui::PumpUntilIdle();
        ASSERT_EQ(c.pane, view->GetOpenPane());

        std::vector<HWND> expected = {outline, related};
        if (c.pane != ARTICLE_PANE_NONE) {
            // The pane given the keys hands them to its list at once.
            CArticleListTabWin* pane = c.pane == ARTICLE_PANE_OUTLINE
                                           ? static_cast<CArticleListTabWin*>(view->GetOutlinePane())
                                           : static_cast<CArticleListTabWin*>(view->GetRelatedPane());
            EXPECT_EQ(pane->GetList().GetSafeHwnd(), ::GetFocus()) << "opening the pane";
            expected.push_back(pane->GetList().GetSafeHwnd());
        }
        std::vector<HWND> forward = Round(false);
        if (c.pane == ARTICLE_PANE_NONE) {
            EXPECT_EQ((std::vector<HWND>{outline, related}), forward) << "the buttons left to right";
        }
        std::vector<HWND> sorted = forward;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, sorted) << "each stop once, then the page again";
        std::vector<HWND> backward = Round(true);
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(forward, backward) << "Shift+Tab goes the same way round backwards";
        view->HidePanes();
        ui::PumpUntilIdle();
    }
}

TEST_F(ArticleViewKeysTest, EachStopShowsThatItHasTheKeys)
{
    CRollOverButton* button = view->GetOutlineButton();
    CWnd* page = view->GetPageWin();
    // The page shows the keys in its title: black while it has them, grey otherwise.
    auto titleInk = [&](COLORREF colour) {
        ui::PumpUntilIdle();
        CRect band = view->GetTitleBand();
        view->ClientToScreen(&band);
        int n = 0;
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.left + 200; ++x)
                n += host::DesktopPixel(x, y) == colour;
        return n;
    };
    button->SetFocus();
    ui::PumpUntilIdle();
    ASSERT_GT(titleInk(RGB(128, 128, 128)), 20);
    EXPECT_EQ(0, titleInk(RGB(0, 0, 0)));
    for (int i = 0; i < 8 && ::GetFocus() != page->GetSafeHwnd(); ++i)
        Tab(false);
    ASSERT_EQ(page->GetSafeHwnd(), ::GetFocus());
    EXPECT_GT(titleInk(RGB(0, 0, 0)), 20) << "Tab onto the page";
    EXPECT_EQ(0, titleInk(RGB(128, 128, 128)));

    EXPECT_FALSE(ui::dialog::ShowsDottedTop(button->GetSafeHwnd(), CDibButton::kFocusInset));
    while (::GetFocus() != button->GetSafeHwnd() && ::GetFocus() != NULL) {
        Tab(false);
        ASSERT_NE(page->GetSafeHwnd(), ::GetFocus()) << "the outline button was passed by";
    }
    ui::PumpUntilIdle();
    EXPECT_TRUE(ui::dialog::ShowsDottedTop(button->GetSafeHwnd(), CDibButton::kFocusInset));

    // Space on the focused button opens the outline; its list has the keys and marks its line.
    host::PressKey(VK_SPACE);
    ui::PumpTranslated();
    ASSERT_EQ(ARTICLE_PANE_OUTLINE, view->GetOpenPane());
    CVLListWindow& list = view->GetOutlinePane()->GetList();
    ASSERT_EQ(list.GetSafeHwnd(), ::GetFocus());
    ui::PumpUntilIdle();
    CRect row;
    ASSERT_EQ(0, list.GetCaretIndex()) << "the first line is current, for the keys to start from";
    EXPECT_EQ(LB_ERR, list.GetCurSel()) << "yet not chosen";
    ASSERT_NE(LB_ERR, list.GetItemRect(0, &row));
    list.ClientToScreen(&row);
    EXPECT_TRUE(ui::dialog::ShowsDottedTop(row, 0))
        << "the list's current line is marked";

    // Back on the button, Enter presses it too: the outline closes, the page has the keys.
    for (int i = 0; i < 8 && ::GetFocus() != button->GetSafeHwnd(); ++i)
        Tab(true);
    ASSERT_EQ(button->GetSafeHwnd(), ::GetFocus());
    host::PressKey(VK_RETURN);
    ui::PumpTranslated();
    EXPECT_EQ(ARTICLE_PANE_NONE, view->GetOpenPane());
    EXPECT_EQ(page->GetSafeHwnd(), ::GetFocus());
}

// A panel over the view that is no tab stop (as the search and dictionary panels) keeps Tab for
// its own controls.
TEST_F(ArticleViewKeysTest, APanelThatIsNoTabStopKeepsItsTab)
{
    CWnd panel;
    ASSERT_TRUE(panel.Create(nullptr, "Panel", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 100), view, 77));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(5, 5, 150, 25), &panel, 1));
    edit.SetFocus();
    Tab(false);
    EXPECT_EQ(edit.GetSafeHwnd(), ::GetFocus());
    Tab(true);
    EXPECT_EQ(edit.GetSafeHwnd(), ::GetFocus());
    panel.DestroyWindow();
}

// The sticky notes of an article arrive after it loads, also while another view is on screen:
// a hidden page leaves the keys where they are; a page on screen takes them.
TEST_F(ArticleViewKeysTest, NotesArrivingForAHiddenPageLeaveTheKeysAlone)
{
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &frame, 5));
    CWnd* page = view->GetPageWin();
    view->ShowWindow(SW_HIDE);
    other.SetFocus();
    page->SendMessage(VLM_STICKY_PRESENT, 0, 0);
    ui::PumpUntilIdle();
    EXPECT_EQ(other.GetSafeHwnd(), ::GetFocus());
    view->ShowWindow(SW_SHOW);
    page->SendMessage(VLM_STICKY_PRESENT, 0, 0);
    ui::PumpUntilIdle();
    EXPECT_EQ(page->GetSafeHwnd(), ::GetFocus());
    other.DestroyWindow();
}

}  // namespace
}  // namespace article_test
