// What the running program shows after a reader's steps is what its windows draw when the whole
// screen is painted anew: result lists after the spelling pop-up and a change of search mode,
// thumbnails and sticky-note icons after the article page scrolls, and the scroll bars of lists
// and panes that are shown, hidden and shown again. Keys and clicks go through the platform's
// input; each step ends with the redraw comparison (RedrawCheck.h).
#include "AppTestSupport.h"
#include "RedrawCheck.h"

#include "article/ArticleMainWin.h"
#include "article/ArticlePageWin.h"
#include "explore/AtlasMainWin.h"
#include "explore/AtlasMapSearch.h"
#include "explore/AtlasShared.h"
#include "explore/AtlasTreeControl.h"
#include "media/BrowseMediaVirtualListBox.h"
#include "media/MediaListTabWin.h"
#include "media/MediaResourceMainWin.h"
#include "media/StickyNoteDlg.h"
#include "search/DictionaryTabWin.h"
#include "search/SearchTabWin.h"
#include "widgets/VLVListWnd.h"

#include <DialogDriver.h>

#include <host/Desktop.h>
#include <host/Input.h>

namespace apptest {
namespace {

constexpr int kDictionaryRow = 5;

class PaintingAppTest : public AppTest {
protected:
    void TearDown() override
    {
        AppTest::TearDown();
        CAtlasShared::Reset();
        host::SetDesktopSize(1024, 768);
    }
    void ClickAt(CWnd& wnd, CPoint p)
    {
        ui::AdvanceClock(1000);
        wnd.ClientToScreen(&p);
        host::Click(p.x, p.y);
        ui::PumpUntilIdle();
    }
    // Replaces the text of an edit field by typing, as a reader does.
    void TypeInto(CWnd& field, const char* text)
    {
        ClickWindow(&field);
        host::PressKey(VK_END);
        for (int i = 0; i < 30; ++i)
            host::PressKey(VK_BACK);
        host::TypeText(text);
        ui::PumpUntilIdle();
    }
    ::testing::AssertionResult Drawn(const std::string& name) { return DrawnAsAnew(Frame()->GetSafeHwnd(), name); }
    // Whether a window shows a vertical scroll bar (the style and a range to scroll).
    static bool ShowsVerticalBar(CWnd* pWnd)
    {
        int nMin = 0, nMax = 0;
        return pWnd != nullptr && (pWnd->GetStyle() & WS_VSCROLL) != 0 &&
               ::GetScrollRange(pWnd->GetSafeHwnd(), SB_VERT, &nMin, &nMax) && nMax > nMin;
    }
    CSearchTabWin* SearchPane()
    {
        CSearchTabWin* pane = Frame()->GetSearchTabWin();
        EXPECT_NE(nullptr, pane);
        return pane;
    }
};

// A misspelt topic: the spelling pop-up's Go searches with the right word and the topic result
// list shows its rows at once.
TEST_F(PaintingAppTest, TheTopicResultsAfterTheSpellingPopUpsGo)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    CSearchTabWin* pane = SearchPane();
    ASSERT_NE(nullptr, pane);
    ASSERT_FALSE(pane->IsWordMode());
    TypeInto(pane->GetTopicField().GetEdit(), "photosinthesis");
    bool asked = false;
    host::RunInNextModalLoop([&](HWND dlg) {
        asked = true;
        ui::dialog::Pump(dlg);
        ui::dialog::Click(dlg, IDOK);
    });
    ClickWindow(pane->GetDlgItem(IDC_SEARCH_GO));
    ui::PumpUntilIdle();
    ASSERT_TRUE(asked) << "the spelling pop-up came up";
    ASSERT_GE(pane->GetResultList().GetCount(), 1);
    EXPECT_TRUE(Drawn("paint-topic-after-spelling"));
}

// Word search, then back to the topic search with the mode button: the topic results show.
TEST_F(PaintingAppTest, TheTopicResultsAfterSwitchingFromTheWordSearch)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    CSearchTabWin* pane = SearchPane();
    ASSERT_NE(nullptr, pane);
    TypeInto(pane->GetTopicField().GetEdit(), "volcano");
    host::PressKey(VK_RETURN);
    ui::PumpUntilIdle();
    EXPECT_TRUE(Drawn("paint-topic-volcano"));
    ClickWindow(pane->GetDlgItem(IDC_SEARCH_WORD_MODE));
    ASSERT_TRUE(pane->IsWordMode());
    EXPECT_TRUE(Drawn("paint-word-volcano"));
    TypeInto(pane->GetWordField(0), "lava");
    host::PressKey(VK_RETURN);
    ui::PumpUntilIdle();
    EXPECT_TRUE(Drawn("paint-word-lava"));
    ClickWindow(pane->GetDlgItem(IDC_SEARCH_TOPIC_MODE));
    ASSERT_FALSE(pane->IsWordMode());
    ASSERT_GE(pane->GetResultList().GetCount(), 1);
    EXPECT_TRUE(Drawn("paint-topic-after-word"));
}

// A word search opens the volcano article at its first hit; scrolled to the end line by line
// (the map's thumbnail comes into view a line at a time) and back by pages, the thumbnails beside
// the last lines are drawn whole, at every size of the screen.
TEST_F(PaintingAppTest, TheVolcanoThumbnailsAfterAWordSearch)
{
    for (SIZE size : {SIZE{1024, 768}, SIZE{800, 600}, SIZE{640, 480}}) {
        SCOPED_TRACE(size.cx);
        MakeAppAtDesktopSize(size.cx, size.cy);
        ASSERT_TRUE(Start(kSearchTopicsRow));
        ui::PumpUntilIdle();
        CSearchTabWin* pane = SearchPane();
        ASSERT_NE(nullptr, pane);
        ClickWindow(pane->GetDlgItem(IDC_SEARCH_WORD_MODE));
        TypeInto(pane->GetWordField(0), "volcano");
        host::PressKey(VK_RETURN);
        ui::PumpUntilIdle();
        CArticleMainWin* view = Article();
        ASSERT_NE(nullptr, view);
        ASSERT_EQ(1002, view->GetArticleRin());
        EXPECT_TRUE(Drawn("paint-volcano-word-hit"));
        CArticlePageWin* page = view->GetPageWin();
        ClickAt(*page, CPoint(200, 40));
        int position = -1;
        for (int i = 0; i < 300 && page->GetScrollPos(SB_VERT) != position; ++i) {
            position = page->GetScrollPos(SB_VERT);
            host::PressKey(VK_DOWN);
            ui::PumpUntilIdle();
            EXPECT_TRUE(Drawn("paint-volcano-word-line"));
        }
        EXPECT_TRUE(Drawn("paint-volcano-word-end"));
        for (int i = 0; i < 30; ++i) {
            host::PressKey(VK_PRIOR);
            ui::PumpUntilIdle();
        }
        EXPECT_TRUE(Drawn("paint-volcano-word-top"));
        Exit();
    }
}

// A sticky note placed on the page: its icon stays drawn as the page scrolls away from it and
// back, by lines and by pages.
TEST_F(PaintingAppTest, TheStickyNoteIconAsThePageScrolls)
{
    CArticleMainWin* view = StartWithArticle(1002, "Volcano", true);
    ASSERT_NE(nullptr, view);
    CArticlePageWin* page = view->GetPageWin();
    bool ran = false;
    host::RunInNextModalLoop([&](HWND dlg) {
        ran = true;
        ui::dialog::Pump(dlg);
        ui::dialog::Click(dlg, IDC_SN_PLACE);
    });
    view->SendMessage(VLM_STICKY_NOTE, static_cast<WPARAM>(-1), 0);
    ui::PumpUntilIdle();
    ASSERT_TRUE(ran);
    ASSERT_EQ(1, page->GetStickyNoteCount());
    EXPECT_TRUE(Drawn("paint-sticky-placed"));
    ClickAt(*page, CPoint(300, 60));
    for (int i = 0; i < 6; ++i)
        host::PressKey(VK_DOWN);
    ui::PumpUntilIdle();
    EXPECT_TRUE(Drawn("paint-sticky-lines-down"));
    for (int i = 0; i < 6; ++i)
        host::PressKey(VK_UP);
    ui::PumpUntilIdle();
    EXPECT_TRUE(Drawn("paint-sticky-lines-up"));
    host::PressKey(VK_NEXT);
    ui::PumpUntilIdle();
    host::PressKey(VK_PRIOR);
    ui::PumpUntilIdle();
    EXPECT_TRUE(Drawn("paint-sticky-page-back"));
}

// Browse Media from the main menu: the media list shows its scroll bar at once, at every size of
// the screen.
TEST_F(PaintingAppTest, TheBrowseMediaListShowsItsScrollBar)
{
    for (SIZE size : {SIZE{640, 480}, SIZE{800, 600}, SIZE{1280, 1024}}) {
        SCOPED_TRACE(size.cx);
        MakeAppAtDesktopSize(size.cx, size.cy);
        ASSERT_TRUE(Start(kSearchTopicsRow));
        ui::PumpUntilIdle();
        Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, kChoiceMedia, 0);
        ui::PumpUntilIdle();
        auto* media = DYNAMIC_DOWNCAST(CMediaResourceMainWin, Frame()->GetDlgItem(IDW_MEDIA));
        ASSERT_NE(nullptr, media);
        CVLVListWnd* list = media->GetListTab()->GetBrowseList()->GetCurrentList();
        ASSERT_NE(nullptr, list);
        EXPECT_TRUE(ShowsVerticalBar(list));
        EXPECT_TRUE(Drawn("paint-browse-media-" + std::to_string(size.cx)));
        Exit();
    }
}

// Search Maps: Map Search's place list shows its scroll bar, and again after the panel is
// closed and opened with the atlas's Map Search button.
TEST_F(PaintingAppTest, TheMapSearchListShowsItsScrollBarEachTimeItOpens)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, kChoiceAtlas, 0);
    ui::PumpUntilIdle();
    auto* atlas = DYNAMIC_DOWNCAST(CAtlasMainWin, Frame()->GetDlgItem(IDW_ATLAS));
    ASSERT_NE(nullptr, atlas);
    CAtlasMapSearch* search = atlas->GetMapSearch();
    ASSERT_NE(nullptr, search);
    ASSERT_TRUE(search->IsWindowVisible());
    EXPECT_TRUE(ShowsVerticalBar(search->GetList()));
    EXPECT_TRUE(DrawnAsAnew(search->GetSafeHwnd(), "paint-map-search"));
    CWnd* button = atlas->GetDlgItem(IDC_ATLAS_MAP_SEARCH);
    ASSERT_NE(nullptr, button);
    ClickWindow(button);
    ASSERT_FALSE(search->IsWindowVisible());
    ClickWindow(button);
    search = atlas->GetMapSearch();
    ASSERT_NE(nullptr, search);
    ASSERT_TRUE(search->IsWindowVisible());
    EXPECT_TRUE(ShowsVerticalBar(search->GetList()));
    EXPECT_TRUE(DrawnAsAnew(search->GetSafeHwnd(), "paint-map-search-reopened"));
}

// The dictionary: Word List, then Enter shows the definitions again, with their scroll bar.
TEST_F(PaintingAppTest, TheDictionarysDefinitionsAfterTheWordList)
{
    ASSERT_TRUE(Start(kDictionaryRow));
    ui::PumpUntilIdle();
    CDictionaryTabWin* dictionary = Frame()->GetDictionaryTabWin();
    ASSERT_NE(nullptr, dictionary);
    ASSERT_TRUE(dictionary->IsWindowVisible());
    EXPECT_TRUE(Drawn("paint-dictionary"));
    // The two tab buttons share their id: the one shown is "Word List".
    CWnd* tab = nullptr;
    for (CWnd* child = dictionary->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
        if (child->GetDlgCtrlID() == IDC_DICTIONARY_TAB && child->IsWindowVisible())
            tab = child;
    ASSERT_NE(nullptr, tab);
    ClickWindow(tab);
    ASSERT_EQ(0, dictionary->GetCurrentTab());
    EXPECT_TRUE(Drawn("paint-dictionary-word-list"));
    ClickWindow(&dictionary->GetEntryBox());
    host::PressKey(VK_RETURN);
    ui::PumpUntilIdle();
    ASSERT_EQ(1, dictionary->GetCurrentTab());
    EXPECT_TRUE(ShowsVerticalBar(&dictionary->GetDefinitionsPane()));
    EXPECT_TRUE(Drawn("paint-dictionary-definitions-again"));
}

}  // namespace
}  // namespace apptest
