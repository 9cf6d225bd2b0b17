#include "online/MonthInBriefWnd.h"

#include "online/OnlineMessages.h"

namespace {

const CString s_strIntro("A chronology of the month's major news events that can be saved as a permanent record of the year.  Click on a date to see what happened or scroll through the month.");

}  // namespace

IMPLEMENT_DYNAMIC(MonthInBriefWnd, CPlusPageWnd)

BEGIN_MESSAGE_MAP(MonthInBriefWnd, CPlusPageWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

MonthInBriefWnd::MonthInBriefWnd() = default;

MonthInBriefWnd::~MonthInBriefWnd() = default;

BOOL MonthInBriefWnd::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CPlusPageWnd::Create(MONTHINBRIEFWND_TITLE, rect, pParentWnd, nID);
}

int MonthInBriefWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPlusPageWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The data loads after the page first shows.
    PostMessage(g_nMonthInBriefLoadData, 0, 0);
    return 0;
}

CPoint MonthInBriefWnd::GetIntroOrigin() const
{
    return CPoint(150, 22);
}

void MonthInBriefWnd::PaintContent(CDC*, const CRect&)
{
}

const CString& MonthInBriefWnd::GetIntroText() const
{
    return s_strIntro;
}
