#include "online/OurCenturyWnd.h"

#include "online/OnlineMessages.h"

namespace {

const CString s_strIntro("Articles present an in-depth look at yearly events from 1922 to the present.  To download an article written in a particular year, choose a topic and then select the article.");

}  // namespace

IMPLEMENT_DYNAMIC(OurCenturyWnd, CPlusPageWnd)

BEGIN_MESSAGE_MAP(OurCenturyWnd, CPlusPageWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

OurCenturyWnd::OurCenturyWnd() = default;

OurCenturyWnd::~OurCenturyWnd() = default;

BOOL OurCenturyWnd::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CPlusPageWnd::Create(OURCENTURYWND_TITLE, rect, pParentWnd, nID);
}

int OurCenturyWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPlusPageWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The data loads after the page first shows.
    PostMessage(g_nOurCenturyLoadData, 0, 0);
    return 0;
}

CPoint OurCenturyWnd::GetIntroOrigin() const
{
    return CPoint(157, 11);
}

void OurCenturyWnd::PaintContent(CDC*, const CRect&)
{
}

const CString& OurCenturyWnd::GetIntroText() const
{
    return s_strIntro;
}
