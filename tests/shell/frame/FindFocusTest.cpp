// The main frame around the find window: when it ends, by Escape or by a word found, the keys go
// back to what had them in the article view.
#include "../../article/FindWindowDriver.h"
#include "FrameTestSupport.h"

#include "article/ArticleMainWin.h"
#include "article/ArticlePageWin.h"
#include "base/Reference.h"
#include "widgets/FindWin.h"

using namespace frametest;

namespace {

class FindFocusTest : public FrameTest {};

TEST_F(FindFocusTest, TheKeysGoBackToWhatHadThemInTheArticleView)
{
    LoadResourceLibrary();
    MakeFrame();
    // Opens the article view and lets its messages settle, so the page window exists and can take
    // the focus before any case runs.
    ASSERT_TRUE(frame->ShowMainWindow(IDW_ARTICLE, FALSE));
    ui::PumpUntilIdle();
    auto* view = dynamic_cast<CArticleMainWin*>(View(IDW_ARTICLE));
    ASSERT_NE(nullptr, view);
    CWnd* page = view->GetPageWin();
    ASSERT_NE(nullptr, page);
    struct Case {
        const char* name;
        HWND focus;
        const char* word;
        int expected;
    };
    // The case with no word expects the Escape result (IDCANCEL); the case with "lava" expects
    // FINDWIN_FOUND.
    const Case cases[] = {{"page, Escape", page->GetSafeHwnd(), "", IDCANCEL},
                          {"page, found", page->GetSafeHwnd(), "lava", FINDWIN_FOUND}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetFocus(c.focus);
        ui::PumpUntilIdle();
        ASSERT_EQ(c.focus, ::GetFocus());
        CFindWin find;
        find.SetArticle(1);
        // Every lookup counts as a hit: it returns a new reference numbered with the article it is
        // passed.
        find.SetFinder([](const CString&, LONG nArticle) -> CReference* {
            CReference* hit = new CReference();
            hit->SetNumber(nArticle);
            return hit;
        });
        EXPECT_EQ(c.expected, article_test::RunFindWindow(find, c.word));
        ui::PumpUntilIdle();
        // Once the find window has ended, the frame must be active again.
        EXPECT_EQ(frameHwnd, ::GetActiveWindow());
        EXPECT_EQ(c.focus, ::GetFocus()) << "the keys are back where they were";
    }
}

}  // namespace
