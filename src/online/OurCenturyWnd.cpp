/*
 * Supplies the Back in Time page's window title, introduction text and load message to its
 * list-page base. The same registered message, g_nOurCenturyLoadData, is both returned by
 * GetLoadMessage and routed to OnLoadData by the message map, so the two must stay the same.
 */
#include "online/OurCenturyWnd.h"

#include "online/OnlineMessages.h"

namespace {

const CString s_strIntro("Articles present an in-depth look at yearly events from 1922 to the present.  To download an article written in a particular year, choose a topic and then select the article.");

}  // namespace

IMPLEMENT_DYNAMIC(OurCenturyWnd, COnlineListPage)

BEGIN_MESSAGE_MAP(OurCenturyWnd, COnlineListPage)
    ON_REGISTERED_MESSAGE(g_nOurCenturyLoadData, OnLoadData)
END_MESSAGE_MAP()

OurCenturyWnd::OurCenturyWnd() = default;

OurCenturyWnd::~OurCenturyWnd() = default;

BOOL OurCenturyWnd::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Calls CPlusPageWnd's Create, which goes through CreatePlusWindow, with the fixed page title.
    return CPlusPageWnd::Create(OURCENTURYWND_TITLE, rect, pParentWnd, nID);
}

const CString& OurCenturyWnd::GetIntroText() const
{
    return s_strIntro;
}

UINT OurCenturyWnd::GetLoadMessage() const
{
    return g_nOurCenturyLoadData;
}
