#include "online/WebSitesWnd.h"

#include "online/OnlineMessages.h"

namespace {

const CString s_strIntro("For example, to learn more about the Works of William Shakespeare, you could type in 'William' in the first box and 'Shakespeare' in the second box. You could also type 'Works' in the third box.");

}  // namespace

IMPLEMENT_DYNAMIC(WebSitesWnd, CPlusPageWnd)

BEGIN_MESSAGE_MAP(WebSitesWnd, CPlusPageWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

WebSitesWnd::WebSitesWnd() = default;

WebSitesWnd::~WebSitesWnd() = default;

BOOL WebSitesWnd::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CPlusPageWnd::Create(WEBSITESWND_TITLE, rect, pParentWnd, nID);
}

int WebSitesWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPlusPageWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The data loads after the page first shows.
    PostMessage(g_nWebSitesLoadData, 0, 0);
    return 0;
}

void WebSitesWnd::PaintContent(CDC*, const CRect&)
{
}

const CString& WebSitesWnd::GetIntroText() const
{
    return s_strIntro;
}
