#include "online/OnlineLibraryWnd.h"

#include "online/OnlineMessages.h"

namespace {

const CString s_strIntro("Select a category from the drop-down list below, then choose a Special Report.");

}  // namespace

IMPLEMENT_DYNAMIC(OnlineLibraryWnd, CPlusPageWnd)

BEGIN_MESSAGE_MAP(OnlineLibraryWnd, CPlusPageWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

OnlineLibraryWnd::OnlineLibraryWnd() = default;

OnlineLibraryWnd::~OnlineLibraryWnd() = default;

BOOL OnlineLibraryWnd::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CPlusPageWnd::Create(ONLINELIBRARYWND_TITLE, rect, pParentWnd, nID);
}

int OnlineLibraryWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPlusPageWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The data loads after the page first shows.
    PostMessage(g_nOnlineLibraryLoadData, 0, 0);
    return 0;
}

CPoint OnlineLibraryWnd::GetIntroOrigin() const
{
    return CPoint(157, 11);
}

void OnlineLibraryWnd::PaintContent(CDC*, const CRect&)
{
}

const CString& OnlineLibraryWnd::GetIntroText() const
{
    return s_strIntro;
}
