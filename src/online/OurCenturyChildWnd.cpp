/*
 * Supplies the Back in Time list pane's parts. The choices are the topic rows of [Our Century
 * List], a topic filters the "OC" rows of the [Flag File] to titles beginning with it and " (",
 * and each row shows the year taken from the title beside the description.
 */
#include "online/OurCenturyChildWnd.h"

#include "base/AppDatabase.h"
#include "base/FlagSet.h"
#include "base/XRecordset.h"
#include "online/OnlineMessages.h"
#include "online/OurCenturyListSet.h"

IMPLEMENT_DYNAMIC(OurCenturyChildWnd, COnlineListPane)

BEGIN_MESSAGE_MAP(OurCenturyChildWnd, COnlineListPane)
    ON_REGISTERED_MESSAGE(g_nOurCenturyLoadTopicList, OnLoadChoices)
END_MESSAGE_MAP()

OurCenturyChildWnd::OurCenturyChildWnd() = default;

OurCenturyChildWnd::~OurCenturyChildWnd() = default;

UINT OurCenturyChildWnd::GetLoadMessage() const
{
    return g_nOurCenturyLoadTopicList;
}

CString OurCenturyChildWnd::GetSecondCaption() const
{
    return "SELECT A TOPIC.  NOW SELECT AN ARTICLE.";
}

void OurCenturyChildWnd::AddChoices()
{
    if (GetAppDatabase() == NULL)
        return;  // no database: no topics to offer
    CWaitCursor wait;
    COurCenturyListSet topics(GetAppDatabase());
    topics.OpenRecordsetChecked(NULL, TRUE);
    // An empty topic table shows a notice and leaves the choice box disabled until the next load,
    // which enables it again.
    if (topics.IsEOF()) {
        topics.Close();
        AfxMessageBox("No 'Back in Time' articles available.", MB_ICONINFORMATION);
        m_choices.EnableWindow(FALSE);
        return;
    }
    for (; !topics.IsEOF(); topics.MoveNext())
        m_choices.AddString(topics.m_Item);
    topics.Close();
}

CString OurCenturyChildWnd::TopicFilter(const CString& strTopic)
{
    // The topic is escaped for LIKE before " (*" is added, so only the trailing * is a wildcard:
    // "Space" matches "Space (1969)" but not "Space Age (1957)".
    return "Type='OC' AND Title LIKE " + JetTextLiteral(JetLikeEscape(strTopic) + " (*");
}

CString OurCenturyChildWnd::GetFilter(int, const CString& strChoice) const
{
    return TopicFilter(strChoice);
}

BOOL OurCenturyChildWnd::TitleYear(const CString& strTitle, CString& strYear)
{
    const int nOpen = strTitle.Find('(');
    const int nClose = nOpen < 0 ? -1 : strTitle.Find(')', nOpen + 1);
    if (nClose < 0)
        return FALSE;
    // For "Space (1969)" nOpen is 6 and nClose 11, so the year is Mid(7, 4) = "1969"; an empty
    // "()" gives an empty year.
    strYear = strTitle.Mid(nOpen + 1, nClose - nOpen - 1);
    return TRUE;
}

BOOL OurCenturyChildWnd::GetRowTexts(CFlagSet& record, CString& strTitle, CString& strDescription) const
{
    // A title with no parenthesized year drops the record from the list.
    if (!TitleYear(record.m_Title, strTitle))
        return FALSE;
    strDescription = record.m_Description;
    return TRUE;
}

LPCSTR OurCenturyChildWnd::GetBadCodeFormat() const
{
    return "Invalid data discovered in Our Century data: bad RIT code '%s'.";
}
