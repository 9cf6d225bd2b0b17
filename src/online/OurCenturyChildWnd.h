// OurCenturyChildWnd: the list pane of the Back in Time page. Its choices are the topics of the
// [Our Century List] table; a topic lists the Back in Time articles ("OC" rows) whose title is
// the topic followed by the year in parentheses, each row showing that year and the article's
// description.
#pragma once

#include "online/OnlineListPane.h"

class OurCenturyChildWnd : public COnlineListPane {
    DECLARE_DYNAMIC(OurCenturyChildWnd)
public:
    OurCenturyChildWnd();
    ~OurCenturyChildWnd() override;

    UINT GetLoadMessage() const override;
    // The filter of a topic's articles: "Type='OC' AND Title LIKE 'topic (*'" with the topic
    // matched as it is (quotes and pattern characters included).
    static CString TopicFilter(const CString& strTopic);
    // The year of a title "Topic (year)": the text between its first "(" and the first ")"
    // after it; FALSE when there is none.
    static BOOL TitleYear(const CString& strTitle, CString& strYear);

protected:
    CString GetSecondCaption() const override;
    void AddChoices() override;
    CString GetFilter(int nIndex, const CString& strChoice) const override;
    BOOL GetRowTexts(CFlagSet& record, CString& strTitle, CString& strDescription) const override;
    LPCSTR GetBadCodeFormat() const override;
    DECLARE_MESSAGE_MAP()
};
