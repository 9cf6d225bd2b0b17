/*
 * Creates the page's single list pane, keeps it placed under the introduction and relays the
 * page's load message to the pane.
 */
#include "online/OnlineListPage.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COnlineListPage, CPlusPageWnd)

BEGIN_MESSAGE_MAP(COnlineListPage, CPlusPageWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

COnlineListPage::COnlineListPage() = default;

COnlineListPage::~COnlineListPage() = default;

int COnlineListPage::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPlusPageWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // If the pane cannot be made, the whole page fails to create.
    if (!GetPane().Create(GetFirstCaption(), CRect(178, 208, 560, 434), this, paneId))
        return -1;
    GetPane().ShowWindow(SW_SHOW);
    // The data loads after the page first shows.
    PostMessage(GetLoadMessage(), 0, 0);
    return 0;
}

void COnlineListPage::OnSize(UINT nType, int cx, int cy)
{
    CPlusPageWnd::OnSize(nType, cx, cy);
    COnlineListPane& pane = GetPane();
    if (pane.GetSafeHwnd() == NULL)
        return;
    // The pane starts 10 pixels below the introduction at its left edge and is never narrower than
    // 360 or shorter than the page's minimum: with the left at 150 and cx 400, the right is
    // max(320, 510) = 510. Before the first choice the pane only records this size and stays
    // collapsed.
    const int nLeft = m_rcIntro.left, nTop = m_rcIntro.bottom + 10;
    const int nRight = std::max(cx - 80, nLeft + 360);
    const int nBottom = std::max(cy - 30, nTop + GetMinimumPaneHeight());
    pane.MoveWindow(nLeft, nTop, nRight - nLeft, nBottom - nTop);
}

LRESULT COnlineListPage::OnLoadData(WPARAM, LPARAM)
{
    // Posted rather than called, so the pane fills its choices after this message has returned.
    GetPane().PostMessage(GetPane().GetLoadMessage(), 0, 0);
    return 0;
}
