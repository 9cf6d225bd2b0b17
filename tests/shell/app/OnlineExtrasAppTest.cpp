// The article view's online extras pane in the running program on the sample disc after the
// start-up menu's Update Now against the loopback update server (the sample update set, the
// clock in July 1999): an article's pane lists its Back in Time items, web sites and updates,
// an update row shows its update in the "ARTICLE UPDATE" pane (a screenshot), and an article
// opened at one of its updates opens with that update shown.
#include "ScriptedOnlineAppTest.h"

#include "article/MiniArticleTabWin.h"
#include "base/OnlineExtrasPane.h"
#include "base/Rin.h"
#include "base/VLMessages.h"
#include "online/OnlineExtrasWnd.h"
#include "widgets/MiniArtThumb.h"
#include "widgets/RollOverButton.h"


#include <DialogDriver.h>

#include <host/Clock.h>
#include <host/Input.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

namespace fs = std::filesystem;


class OnlineExtrasAppTest : public ScriptedOnlineAppTest {
protected:
    // Asks the frame to open an article, as a list of the program does.
    void OpenArticle(LONG nRin, const char* pszTitle, LONG nUpdate = 0)
    {
        auto* pReference = new CReference(nRin, pszTitle);
        pReference->SetUpdateNumber(nUpdate);
        Frame()->PostMessage(VLM_OPEN_WINDOW, IDW_ARTICLE, reinterpret_cast<LPARAM>(pReference));
        ui::PumpUntilIdle();
    }
    COnlineExtrasWnd* Pane() const
    {
        COnlineExtrasPane* pPane = Article() != nullptr ? Article()->GetOnlineExtrasPane() : nullptr;
        return pPane != nullptr ? DYNAMIC_DOWNCAST(COnlineExtrasWnd, pPane->GetPaneWnd()) : nullptr;
    }
    // The pane's rows: headings as they are, items indented by two spaces.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        CVLListWindow& list = Pane()->GetList();
        for (HTREEITEM h = list.GetRootItem(); h != 0; h = list.GetNextSiblingItem(h)) {
            rows.push_back(static_cast<LPCSTR>(list.GetItemText(h)));
            for (HTREEITEM c = list.GetChildItem(h); c != 0; c = list.GetNextSiblingItem(c))
                rows.push_back("  " + std::string(list.GetItemText(c)));
        }
        return rows;
    }
    std::string UpdateShown() const
    {
        CMiniArticleTabWin* pPopup = Article()->GetUpdatePopup();
        if (pPopup == nullptr || !pPopup->IsWindowVisible() || pPopup->GetThumb() == nullptr)
            return "";
        return static_cast<LPCSTR>(pPopup->GetThumb()->GetText());
    }
};

TEST_F(OnlineExtrasAppTest, AfterUpdateNowAnArticlesPaneListsWhatTheUpdatesBrought)
{
    ASSERT_TRUE(Start(kUpdateNowRow));
    ui::PumpUntilIdle();
    ASSERT_TRUE(fs::exists(Prog() / "download" / "up199907.001")) << "the update ran";

    OpenArticle(1001, "Aviation");
    ASSERT_NE(Article(), nullptr);
    ASSERT_EQ(1001, Article()->GetArticleRin());
    ASSERT_NE(Pane(), nullptr);
    EXPECT_TRUE(Article()->GetOnlineButton()->IsWindowVisible());
    EXPECT_TRUE(Article()->GetOnlineButton()->IsWindowEnabled());

    // The reader presses the online button.
    Article()->SendMessage(WM_COMMAND, ID_TOGGLE_ONLINE_EXTRAS, 0);
    ui::PumpUntilIdle();
    EXPECT_EQ(ARTICLE_PANE_ONLINE, Article()->GetOpenPane());
    EXPECT_TRUE(Pane()->IsWindowVisible());
    // Back in Time: the disc's Moon landing and June's Spaceflight (August's corrections took
    // the 1927 flight away); the disc's and July's web sites; both months' updates.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Back in Time", "  Aviation (1969)", "  Spaceflight (1961)",
                                                "Web Sites", "  Flight History Museum", "  Moon Maps",
                                                "  Space Station Tracker", "Article Updates",
                                                "  Solar Wings: a flight on sunlight alone",
                                                "  Around the World in a Balloon"}));

    // A double-click on July's update row shows it below the pane.
    CVLListWindow& list = Pane()->GetList();
    HTREEITEM hUpdates = list.GetRootItem();
    while (hUpdates != 0 && list.GetItemText(hUpdates) != "Article Updates")
        hUpdates = list.GetNextSiblingItem(hUpdates);
    ASSERT_TRUE(hUpdates != 0);
    HTREEITEM hJuly = list.GetNextSiblingItem(list.GetChildItem(hUpdates));
    ASSERT_TRUE(hJuly != 0);
    const int nRow = list.FindRow(hJuly);
    ASSERT_GE(nRow, 0);
    CRect row;
    list.GetItemRect(nRow, &row);
    list.ClientToScreen(&row);
    ui::AdvanceClock(1000);
    host::Click(row.left + 40, row.CenterPoint().y);
    host::Click(row.left + 40, row.CenterPoint().y);
    ui::PumpUntilIdle();
    ASSERT_NE(Article()->GetUpdatePopup(), nullptr);
    // The update's own notice: what it added to the article.
    EXPECT_EQ(UpdateShown().rfind("<B>Around the World in a Balloon</B><P>New in <I>Aviation</I>: ", 0), 0u) << UpdateShown();
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "article-online-extras-update.png");

    // Another article without any: the button goes off and the pane closes with the change.
    OpenArticle(1003, "Photosynthesis");
    ASSERT_EQ(1003, Article()->GetArticleRin());
    EXPECT_EQ(nullptr, Article()->GetUpdatePopup());
    EXPECT_NE(ARTICLE_PANE_ONLINE, Article()->GetOpenPane());

    // An article opened at one of its updates (as the Article Updates page opens it).
    OpenArticle(1001, "Aviation", static_cast<LONG>(CRin("up000101", TRUE).GetNumber()));
    ASSERT_EQ(1001, Article()->GetArticleRin());
    EXPECT_EQ(ARTICLE_PANE_ONLINE, Article()->GetOpenPane());
    EXPECT_TRUE(Pane()->IsWindowVisible());
    EXPECT_EQ(UpdateShown().rfind("<B>Solar Wings</B><P>New in <I>Aviation</I>: ", 0), 0u) << UpdateShown();
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "article-opened-at-update.png");
}

}  // namespace
}  // namespace apptest
