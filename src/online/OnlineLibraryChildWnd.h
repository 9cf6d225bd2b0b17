// OnlineLibraryChildWnd: the list pane of the Special Reports page. Its choices are "All
// Categories" and the eight categories of the flag file; a choice lists the Special Reports ("OL"
// rows) of that category (all of them for "All Categories"), each row showing the report's title
// and description.
#pragma once

#include "online/OnlineListPane.h"

class OnlineLibraryChildWnd : public COnlineListPane {
    DECLARE_DYNAMIC(OnlineLibraryChildWnd)
public:
    enum { categoryCount = 9 };

    OnlineLibraryChildWnd();
    ~OnlineLibraryChildWnd() override;

    UINT GetLoadMessage() const override;
    // The codes of the choice box's categories (none for index 0, "All Categories").
    static LPCSTR CategoryCode(int nIndex);

protected:
    CString GetSecondCaption() const override;
    void AddChoices() override;
    CString GetFilter(int nIndex, const CString& strChoice) const override;
    BOOL GetRowTexts(CFlagSet& record, CString& strTitle, CString& strDescription) const override;
    LPCSTR GetBadCodeFormat() const override;
    DECLARE_MESSAGE_MAP()
};
