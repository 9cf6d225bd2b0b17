// The article view's side of its online extras pane, with a pane of the test's own made by the
// host: the pane refreshed with every article shown and the online button following its answer,
// the pane's update notices shown in the "ARTICLE UPDATE" pop-up, the pane printed whenever the
// article has extras, and an article opened at one of its updates.
#include "ArticleViewTestSupport.h"

#include "article/MiniArticleTabWin.h"
#include "base/AppHost.h"
#include "base/OnlineExtrasPane.h"
#include "base/OnlineReference.h"
#include "base/Rin.h"
#include "widgets/GenericTabWin.h"
#include "widgets/MiniArtThumb.h"
#include "widgets/RollOverButton.h"

#include <map>

namespace article_test {
namespace {

// A pane that lists, for each RIN, the updates the test gives it.
class FakeExtrasPane : public CGenericTabWin, public COnlineExtrasPane {
public:
    std::map<LONG, std::vector<std::string>> updates;  // RIN -> update titles
    std::vector<LONG> refreshed;
    std::vector<std::string> printed;

    CWnd* GetPaneWnd() override { return this; }
    BOOL CreatePane(LPCSTR lpszTitle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd) override
    {
        return Create(NULL, lpszTitle, dwStyle, rect, pParentWnd, 0);
    }
    BOOL Refresh(LONG nRin, CReferenceList* pList) override
    {
        refreshed.push_back(nRin);
        if (pList != NULL)
            pList->DeleteAll();
        const auto found = updates.find(nRin);
        if (found == updates.end())
            return FALSE;
        int k = 0;
        for (const std::string& title : found->second)
            if (pList != NULL)
                pList->Append(new CMiniArticleReference(CRin(static_cast<DWORD>(UpdateNumber(k++))), title.c_str(),
                                                        ("Link of " + title).c_str()));
        return TRUE;
    }
    int PrintArticle(const CString& strTitle) override
    {
        printed.push_back(static_cast<LPCSTR>(strTitle));
        return 1;
    }
    static LONG UpdateNumber(int k) { return static_cast<LONG>(CRin("up000101", TRUE).GetNumber()) + k; }
};

class ExtrasHost : public CAppHost {
public:
    FakeExtrasPane* pPane = nullptr;
    UINT nChoice = 0;
    UINT nDisabled = 0;
    COnlineExtrasPane* MakeOnlineExtrasPane() override { return pPane = new FakeExtrasPane; }
    UINT RunPrintSelection(CWnd*, UINT nOff) override
    {
        nDisabled = nOff;
        return nChoice;
    }
};

class ArticleOnlineExtrasTest : public ArticleViewTest {
protected:
    void SetUp() override
    {
        ArticleViewTest::SetUp();
        SetAppHost(&host);
    }
    void TearDown() override
    {
        DestroyView();
        SetAppHost(nullptr);
        ArticleViewTest::TearDown();
    }
    void Show(CReference* pReference)
    {
        view->SendMessage(VLM_OPEN_WINDOW, 0, reinterpret_cast<LPARAM>(pReference));
        ui::PumpUntilIdle();
    }
    CWnd* Pane() const { return host.pPane; }
    std::string PopupText() const
    {
        CMiniArticleTabWin* pPopup = view->GetUpdatePopup();
        if (pPopup == nullptr || pPopup->GetThumb() == nullptr)
            return "";
        return static_cast<LPCSTR>(pPopup->GetThumb()->GetText());
    }
    CRect PaneRect(CWnd* pWnd) const
    {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        view->ScreenToClient(&rect);
        return rect;
    }

    ExtrasHost host;
};

TEST_F(ArticleOnlineExtrasTest, EveryArticleShownRefreshesThePaneAndTheButtonFollows)
{
    MakeView();
    ASSERT_NE(nullptr, host.pPane);
    ASSERT_NE(nullptr, Pane()->GetSafeHwnd());
    EXPECT_FALSE(Pane()->IsWindowVisible());
    CString strTitle;
    Pane()->GetWindowText(strTitle);
    EXPECT_STREQ("RELATED INFO: ONLINE", strTitle);
    EXPECT_TRUE(view->GetOnlineButton()->IsWindowVisible());

    host.pPane->updates[1001] = {"Solar Wings", "Wing Walkers"};
    Show(Article(Plain(1001, "Aviation"), "a.rcv"));
    EXPECT_EQ(1001, host.pPane->refreshed.back());
    EXPECT_TRUE(view->GetOnlineButton()->IsWindowEnabled());
    EXPECT_EQ(2, view->GetOnlineList()->GetCount());

    Show(Article(Plain(1002, "Volcano"), "v.rcv"));
    EXPECT_EQ(1002, host.pPane->refreshed.back());
    EXPECT_FALSE(view->GetOnlineButton()->IsWindowEnabled());
    EXPECT_EQ(0, view->GetOnlineList()->GetCount());

    // The button opens and closes the pane, which takes the side-pane area.
    Show(Article(Plain(1001, "Aviation"), "a.rcv"));
    view->SendMessage(WM_COMMAND, ID_TOGGLE_ONLINE_EXTRAS, 0);
    EXPECT_EQ(ARTICLE_PANE_ONLINE, view->GetOpenPane());
    EXPECT_TRUE(Pane()->IsWindowVisible());
    EXPECT_EQ(view->GetSidePaneRect(), PaneRect(Pane()));
    view->SendMessage(WM_COMMAND, ID_TOGGLE_ONLINE_EXTRAS, 0);
    EXPECT_EQ(ARTICLE_PANE_NONE, view->GetOpenPane());
    EXPECT_FALSE(Pane()->IsWindowVisible());
}

TEST_F(ArticleOnlineExtrasTest, AnUpdateOfThePaneShowsInTheUpdatePopup)
{
    MakeView();
    host.pPane->updates[1001] = {"Solar Wings", "Wing Walkers"};
    Show(Article(Plain(1001, "Aviation"), "a.rcv"));
    view->SendMessage(WM_COMMAND, ID_TOGGLE_ONLINE_EXTRAS, 0);

    view->SendMessage(VLM_PANE_ITEM, 2, 1);
    ui::PumpUntilIdle();
    CMiniArticleTabWin* pPopup = view->GetUpdatePopup();
    ASSERT_NE(nullptr, pPopup);
    CString strTitle;
    pPopup->GetWindowText(strTitle);
    EXPECT_STREQ("ARTICLE UPDATE", strTitle);
    EXPECT_TRUE(pPopup->IsWindowVisible());
    EXPECT_NE(std::string::npos, PopupText().find("Link of Wing Walkers")) << PopupText();
    // The pane moves up to make room for the pop-up below it.
    EXPECT_EQ(view->GetSidePaneRect().top, PaneRect(Pane()).top);
    EXPECT_LT(PaneRect(Pane()).bottom, PaneRect(pPopup).top);

    // Another update replaces it; an index the list lacks closes it and the pane takes the
    // whole area again.
    view->SendMessage(VLM_PANE_ITEM, 2, 0);
    ASSERT_NE(nullptr, view->GetUpdatePopup());
    EXPECT_NE(std::string::npos, PopupText().find("Link of Solar Wings"));
    view->SendMessage(VLM_PANE_ITEM, 2, 2);
    EXPECT_EQ(nullptr, view->GetUpdatePopup());
    EXPECT_EQ(view->GetSidePaneRect(), PaneRect(Pane()));

    // Closing the pane closes the pop-up; so does the next article.
    view->SendMessage(VLM_PANE_ITEM, 2, 1);
    ASSERT_NE(nullptr, view->GetUpdatePopup());
    view->SendMessage(WM_COMMAND, ID_TOGGLE_ONLINE_EXTRAS, 0);
    EXPECT_EQ(nullptr, view->GetUpdatePopup());
    view->SendMessage(WM_COMMAND, ID_TOGGLE_ONLINE_EXTRAS, 0);
    view->SendMessage(VLM_PANE_ITEM, 2, 1);
    Show(Article(Plain(1002, "Volcano"), "v.rcv"));
    EXPECT_EQ(nullptr, view->GetUpdatePopup());
}

TEST_F(ArticleOnlineExtrasTest, ThePrintCommandOffersTheExtrasWheneverTheArticleHasThem)
{
    MakeView();
    host.pPane->updates[1001] = {"Solar Wings"};
    host.nChoice = 0x04;
    // An article without extras: the online button is off, and so is the choice.
    Show(Article(Plain(1002, "Volcano"), "v.rcv"));
    ASSERT_FALSE(view->GetOnlineButton()->IsWindowEnabled());
    view->PrintSelections();
    EXPECT_TRUE(host.nDisabled & 0x04) << "no extras: not offered";

    // With extras the choice is offered and prints, whether the pane is open or not.
    Show(Article(Plain(1001, "Aviation"), "a.rcv"));
    ASSERT_TRUE(view->GetOnlineButton()->IsWindowEnabled());
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "pane open" : "pane closed");
        if (open)
            view->SendMessage(WM_COMMAND, ID_TOGGLE_ONLINE_EXTRAS, 0);
        EXPECT_EQ(open, view->GetOpenPane() == ARTICLE_PANE_ONLINE);
        host.pPane->printed.clear();
        view->PrintSelections();
        EXPECT_FALSE(host.nDisabled & 0x04);
        EXPECT_EQ(host.pPane->printed, std::vector<std::string>{"Aviation"});
    }
}

TEST_F(ArticleOnlineExtrasTest, AnArticleOpenedAtAnUpdateShowsThatUpdate)
{
    MakeView();
    host.pPane->updates[1001] = {"Solar Wings", "Wing Walkers"};
    CFileReference* pReference = Article(Plain(1001, "Aviation"), "a.rcv");
    pReference->SetUpdateNumber(FakeExtrasPane::UpdateNumber(1));
    Show(pReference);
    EXPECT_EQ(ARTICLE_PANE_ONLINE, view->GetOpenPane());
    EXPECT_TRUE(Pane()->IsWindowVisible());
    ASSERT_NE(nullptr, view->GetUpdatePopup());
    EXPECT_NE(std::string::npos, PopupText().find("Link of Wing Walkers"));

    // An update the article does not have: the article only.
    view->SendMessage(WM_COMMAND, ID_TOGGLE_ONLINE_EXTRAS, 0);
    CFileReference* pOther = Article(Plain(1001, "Aviation"), "b.rcv");
    pOther->SetUpdateNumber(FakeExtrasPane::UpdateNumber(7));
    Show(pOther);
    EXPECT_EQ(ARTICLE_PANE_NONE, view->GetOpenPane());
    EXPECT_EQ(nullptr, view->GetUpdatePopup());
}

TEST_F(ArticleOnlineExtrasTest, WithoutAPaneTheOnlineButtonStaysAway)
{
    SetAppHost(nullptr);
    MakeView();
    EXPECT_EQ(nullptr, view->GetOnlineExtrasPane());
    Show(Article(Plain(1001, "Aviation"), "a.rcv"));
    EXPECT_FALSE(view->GetOnlineButton()->IsWindowVisible());
    EXPECT_FALSE(view->GetOnlineButton()->IsWindowEnabled());
    view->SendMessage(WM_COMMAND, ID_TOGGLE_ONLINE_EXTRAS, 0);
    EXPECT_EQ(ARTICLE_PANE_NONE, view->GetOpenPane());
    view->SendMessage(VLM_PANE_ITEM, 2, 0);
    EXPECT_EQ(nullptr, view->GetUpdatePopup());
}

}  // namespace
}  // namespace article_test
