/*
 * Builds the Web Sites page around one child, the search pane. Creation places the pane at a fixed
 * rectangle and posts the page's load message so that it collapses once the page has shown. Every
 * later resize stretches the pane from just below the introduction to 10 pixels short of the right
 * and bottom edges, never under its minimum size.
 */
#include "online/WebSitesWnd.h"

#include "online/OnlineMessages.h"

#include <algorithm>

namespace {

const CString s_strIntro("For example, to learn more about the Works of William Shakespeare, you could type in 'William' in the first box and 'Shakespeare' in the second box. You could also type 'Works' in the third box.");

}  // namespace

IMPLEMENT_DYNAMIC(WebSitesWnd, CPlusPageWnd)

BEGIN_MESSAGE_MAP(WebSitesWnd, CPlusPageWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(g_nWebSitesLoadData, OnLoadData)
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
    if (!m_wndSearch.Create(WEBSITESLISTWND_TITLE, CRect(159, 205, 631, 453), this, paneId))
        return -1;
    m_wndSearch.ShowWindow(SW_SHOW);
    // The pane collapses after the page first shows.
    PostMessage(g_nWebSitesLoadData, 0, 0);
    return 0;
}

void WebSitesWnd::OnSize(UINT nType, int cx, int cy)
{
    CPlusPageWnd::OnSize(nType, cx, cy);
    // A size message can arrive before OnCreate has made the pane, and until the pane has a window
    // there is nothing to move.
    if (m_wndSearch.GetSafeHwnd() == NULL)
        return;
    const int left = m_rcIntro.left;
    const int top = m_rcIntro.bottom + 10;
    // The 10-pixel margin gives way to the minimum: with left 20 and cx 400, cx - 10 is 390 but
    // left + 470 is 490, so the pane stays 470 wide and overhangs the page.
    const int right = std::max(cx - 10, left + static_cast<int>(paneMinWidth));
    const int bottom = std::max(cy - 10, top + static_cast<int>(paneMinHeight));
    m_wndSearch.MoveWindow(left, top, right - left, bottom - top);
}

LRESULT WebSitesWnd::OnLoadData(WPARAM, LPARAM)
{
    m_wndSearch.Collapse();
    return 0;
}

void WebSitesWnd::PaintContent(CDC*, const CRect&)
{
}

const CString& WebSitesWnd::GetIntroText() const
{
    return s_strIntro;
}
