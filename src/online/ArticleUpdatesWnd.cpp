#include "online/ArticleUpdatesWnd.h"

#include "online/OnlineMessages.h"

namespace {

const CString s_strIntro("Monthly Article Updates, current information of encyclopedic quality.  The following articles have been updated on your CD-ROM.  Make a selection to view an article update.");

}  // namespace

IMPLEMENT_DYNAMIC(ArticleUpdatesWnd, CPlusPageWnd)

BEGIN_MESSAGE_MAP(ArticleUpdatesWnd, CPlusPageWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

ArticleUpdatesWnd::ArticleUpdatesWnd() = default;

ArticleUpdatesWnd::~ArticleUpdatesWnd() = default;

BOOL ArticleUpdatesWnd::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CPlusPageWnd::Create(ARTICLEUPDATESWND_TITLE, rect, pParentWnd, nID);
}

int ArticleUpdatesWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPlusPageWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The data loads after the page first shows.
    PostMessage(g_nArticleUpdatesLoadData, 0, 0);
    return 0;
}

CPoint ArticleUpdatesWnd::GetIntroOrigin() const
{
    return CPoint(160, 4);
}

void ArticleUpdatesWnd::PaintContent(CDC*, const CRect&)
{
}

const CString& ArticleUpdatesWnd::GetIntroText() const
{
    return s_strIntro;
}
