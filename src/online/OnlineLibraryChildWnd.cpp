/*
 * Supplies the Special Reports list pane's parts. The choice box gets "All Categories" and eight
 * category names, a choice filters the [Flag File] to "OL" rows of that category's code, and each
 * row shows the record's title and description unchanged. Since a choice is tied to its code only
 * by position, the names must stay in the box's sorted order.
 */
#include "online/OnlineLibraryChildWnd.h"

#include "base/FlagSet.h"
#include "base/XRecordset.h"
#include "online/OnlineMessages.h"

namespace {

// In the choice box's (sorted) order; the codes are the flag file's (g_flagCategories).
const LPCSTR s_categoryNames[OnlineLibraryChildWnd::categoryCount] = {
    "All Categories", "Geography",  "History",    "Humanities",     "Industry and Technology",
    "Life Science",   "Physical Science and Math", "Recreation", "Social Science"};

}  // namespace

IMPLEMENT_DYNAMIC(OnlineLibraryChildWnd, COnlineListPane)

BEGIN_MESSAGE_MAP(OnlineLibraryChildWnd, COnlineListPane)
    ON_REGISTERED_MESSAGE(g_nOnlineLibraryLoadTopicList, OnLoadChoices)
END_MESSAGE_MAP()

OnlineLibraryChildWnd::OnlineLibraryChildWnd() = default;

OnlineLibraryChildWnd::~OnlineLibraryChildWnd() = default;

UINT OnlineLibraryChildWnd::GetLoadMessage() const
{
    return g_nOnlineLibraryLoadTopicList;
}

LPCSTR OnlineLibraryChildWnd::CategoryCode(int nIndex)
{
    // Indexes 1 to 8 map to entry index - 1 of g_flagCategories, so index 2 ("History") takes the
    // second code; index 0 and any index outside the range give an empty code.
    return nIndex >= 1 && nIndex < categoryCount ? g_flagCategories[nIndex - 1].lpszCode : "";
}

CString OnlineLibraryChildWnd::GetSecondCaption() const
{
    return "SELECT A CATEGORY.  NOW SELECT A SPECIAL REPORT.";
}

void OnlineLibraryChildWnd::AddChoices()
{
    for (LPCSTR lpszName : s_categoryNames)
        m_choices.AddString(lpszName);
}

CString OnlineLibraryChildWnd::GetFilter(int nIndex, const CString&) const
{
    // Index 0 and any out-of-range index list every Special Report.
    if (nIndex <= 0 || nIndex >= categoryCount)
        return "Type='OL'";
    return CString("Type='OL' AND [Category] = ") + JetTextLiteral(CategoryCode(nIndex));
}

BOOL OnlineLibraryChildWnd::GetRowTexts(CFlagSet& record, CString& strTitle, CString& strDescription) const
{
    strTitle = record.m_Title;
    strDescription = record.m_Description;
    // No record is ever left out of this list.
    return TRUE;
}

LPCSTR OnlineLibraryChildWnd::GetBadCodeFormat() const
{
    // The format's one %s receives the RIT text of the record whose code failed to parse.
    return "Invalid data discovered in Special Reports data: bad RIT code '%s'.";
}
