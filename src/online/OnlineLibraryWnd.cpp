/*
 * Gives the Special Reports page its title, introduction and bitmap ids. The shared list page does
 * the creating, sizing and loading: the load message the page posts to itself reaches OnLoadData,
 * which passes the pane's own load message on.
 */
#include "online/OnlineLibraryWnd.h"

#include "online/OnlineMessages.h"

namespace {

const CString s_strIntro("Select a category from the drop-down list below, then choose a Special Report.");

}  // namespace

IMPLEMENT_DYNAMIC(OnlineLibraryWnd, COnlineListPage)

BEGIN_MESSAGE_MAP(OnlineLibraryWnd, COnlineListPage)
    ON_REGISTERED_MESSAGE(g_nOnlineLibraryLoadData, OnLoadData)
END_MESSAGE_MAP()

OnlineLibraryWnd::OnlineLibraryWnd() = default;

OnlineLibraryWnd::~OnlineLibraryWnd() = default;

BOOL OnlineLibraryWnd::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CPlusPageWnd::Create(ONLINELIBRARYWND_TITLE, rect, pParentWnd, nID);
}

const CString& OnlineLibraryWnd::GetIntroText() const
{
    return s_strIntro;
}

UINT OnlineLibraryWnd::GetLoadMessage() const
{
    return g_nOnlineLibraryLoadData;
}
