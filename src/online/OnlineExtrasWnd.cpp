/*
 * Builds a tree of items related to one article and opens the item the reader double-clicks. For
 * six-digit (disc) articles, the flag table supplies up to three titled groups; updates found in
 * the download folder follow under their own heading. Item data tells OpenItem what to do: 0 marks
 * a heading, a positive value is an online number, and -(k+1) is the k-th listed update. The same
 * k indexes the reference list that Rebuild fills. Refresh sets the article and fills that list;
 * the registered messages rebuild the tree without touching it.
 */
#include "online/OnlineExtrasWnd.h"

#include "base/AppDatabase.h"
#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/FlagSet.h"
#include "base/OnlineReference.h"
#include "base/PostedObject.h"
#include "base/ReferenceList.h"
#include "base/Rin.h"
#include "base/VLDatabase.h"
#include "base/VLMessages.h"
#include "online/ArticleUpdateFiles.h"
#include "online/OnlineMessages.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

IMPLEMENT_DYNAMIC(COnlineExtrasWnd, CArticleListTabWin)

BEGIN_MESSAGE_MAP(COnlineExtrasWnd, CArticleListTabWin)
    ON_REGISTERED_MESSAGE(g_nUpdateFlagFile, OnRebuild)
    ON_REGISTERED_MESSAGE(g_nUpdateMiniArticles, OnRebuild)
    ON_REGISTERED_MESSAGE(g_nArticleDownloaded, OnRebuild)
END_MESSAGE_MAP()

const char* const COnlineExtrasWnd::s_groupTitles[3] = {"Back in Time", "Special Reports", "Web Sites"};
const char COnlineExtrasWnd::s_updatesTitle[] = "Article Updates";

namespace {

const int kHeadingImage = 138;
const int kItemImage = 323;
// The flag-file types of the three groups, in the groups' order.
const char* const kGroupTypes[3] = {"OC", "OL", "WS"};

const char kNoLongerAvailable[] = "The selected resource is no longer available.";
const char kNoUrl[] = "The selected resource cannot be displayed: No URL specified in database.";
const char kUnexpectedType[] = "The selected resource cannot be displayed: the item has an unexpected type..";

// One group's titles, kept sorted without case, and the number of each title (the last one
// added wins for a title listed twice).
struct ExtrasGroup {
    CStringArray titles;
    std::map<CString, LONG> numbers;

    // Example: with ["apple","Cherry"], adding "banana" compares with "Cherry" (greater, so hi=1)
    // and then "apple" (not greater, so lo=1), and inserts at 1. A title listed twice keeps both
    // rows, and both get the last number through the map. The map's key compare is case-sensitive,
    // so "Apple" and "apple" are separate keys.
    void Add(const CString& strTitle, LONG nNumber)
    {
        // Bisection: the title goes before the first title greater than it, after equal ones.
        INT_PTR nLow = 0, nHigh = titles.GetSize();
        while (nLow < nHigh) {
            const INT_PTR nMiddle = (nLow + nHigh) / 2;
            if (titles[nMiddle].CompareNoCase(strTitle) <= 0)
                nLow = nMiddle + 1;
            else
                nHigh = nMiddle;
        }
        titles.InsertAt(nLow, strTitle);
        numbers[strTitle] = nNumber;
    }
};

}  // namespace

COnlineExtrasWnd::COnlineExtrasWnd() = default;

COnlineExtrasWnd::~COnlineExtrasWnd()
{
    // Destroys a still-open window while this object is whole, so the handlers it runs reach this
    // class.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

BOOL COnlineExtrasWnd::CreatePane(LPCSTR lpszTitle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd)
{
    return Create(NULL, lpszTitle, dwStyle, rect, pParentWnd, 0);
}

COLORREF COnlineExtrasWnd::GetActiveTextColor()
{
    return PALETTERGB(255, 255, 255);
}

BOOL COnlineExtrasWnd::Refresh(LONG nRin, CReferenceList* pList)
{
    m_nRin = nRin;
    return Rebuild(pList);
}

LRESULT COnlineExtrasWnd::OnRebuild(WPARAM, LPARAM)
{
    // The update references stay with the list the article view was given at its refresh.
    Rebuild(NULL);
    return 0;
}

BOOL COnlineExtrasWnd::Rebuild(CReferenceList* pList)
{
    // The count, the reference list (when one is given) and the tree are all reset before anything
    // is added.
    m_nRowCount = 0;
    if (pList != NULL)
        pList->DeleteAll();
    if (m_list.GetSafeHwnd() != NULL)
        m_list.ResetContent();
    CString strRit;
    try {
        // A number that cannot be formatted leaves strRit empty, so only updates can be listed.
        strRit = CRin(static_cast<DWORD>(m_nRin)).FormatRit();
    } catch (CRinException* e) {
        e->Delete();
    }
    // Only disc articles (six digits) have related items in the flag tables.
    if (strRit.GetLength() == 6)
        AddTableGroups(strRit);
    AddUpdates(pList);
    if (m_list.GetSafeHwnd() != NULL)
        m_list.Invalidate();
    // TRUE when any row, a heading included, was added.
    return m_nRowCount > 0;
}

void COnlineExtrasWnd::AddTableGroups(const CString& strRit)
{
    CVLDatabase* pDatabase = GetAppDatabase();
    if (pDatabase == NULL)
        return;
    ExtrasGroup groups[3];
    try {
        CFlagExtrasSet set(pDatabase);
        // A set that cannot be opened leaves the groups empty (the open has told the reader).
        if (!set.OpenForMtl(strRit))
            return;
        for (; !set.IsEOF(); set.MoveNext()) {
            for (int g = 0; g < 3; ++g) {
                // A row's type is matched without case against each group's type.
                if (set.m_TYPE.CompareNoCase(kGroupTypes[g]) != 0)
                    continue;
                try {
                    groups[g].Add(set.m_TITLE, static_cast<LONG>(CRin(set.m_RIT, TRUE).GetNumber()));
                } catch (CRinException* e) {
                    // A row whose RIT names no kind of item cannot be opened: it is not listed.
                    e->Delete();
                }
            }
        }
        set.Close();
    } catch (CException* e) {
        e->Delete();
        return;
    }
    for (int g = 0; g < 3; ++g) {
        const INT_PTR nTitles = groups[g].titles.GetSize();
        if (nTitles == 0)
            continue;
        // Headings come in fixed group order, and an empty group gets no heading.
        HTREEITEM hHeading = InsertLine(NULL, s_groupTitles[g], kHeadingImage, TRUE, 0);
        for (INT_PTR i = 0; i < nTitles; ++i) {
            const CString& strTitle = groups[g].titles[i];
            InsertLine(hHeading, strTitle, kItemImage, FALSE, static_cast<DWORD>(groups[g].numbers[strTitle]));
        }
        m_list.Expand(hHeading, TVE_EXPAND);
        // The count includes the group's heading row.
        m_nRowCount += 1 + static_cast<int>(nTitles);
    }
}

void COnlineExtrasWnd::AddUpdates(CReferenceList* pList)
{
    std::vector<CArticleUpdateFiles::UpdateLine> updates;
    try {
        CArticleUpdateFiles files;
        files.Load(GetDownloadDir());
        updates = files.GetUpdatesOf(static_cast<DWORD>(m_nRin));
    } catch (CMemoryException*) {
        // Memory exceptions propagate; any other failure drops only the updates.
        throw;
    } catch (CException* e) {
        // A folder that cannot be read lists no updates.
        e->Delete();
        return;
    }
    HTREEITEM hHeading = 0;
    int nAdded = 0;
    for (const CArticleUpdateFiles::UpdateLine& update : updates) {
        LONG nNumber = 0;
        try {
            nNumber = static_cast<LONG>(CRin(update.strCode, TRUE).GetNumber());
        } catch (CRinException* e) {
            // An identifier that names no update cannot be shown: not listed.
            e->Delete();
            continue;
        }
        // The heading is created on the first listable update, so a folder with no valid updates
        // shows none.
        if (hHeading == 0)
            hHeading = InsertLine(NULL, s_updatesTitle, kHeadingImage, TRUE, 0);
        // nAdded counts only listed updates, so item data runs -1, -2, … without gaps. It matches
        // the order of the references appended to pList.
        InsertLine(hHeading, update.strTitle, kItemImage, FALSE, static_cast<DWORD>(-(nAdded + 1)));
        if (pList != NULL)
            pList->Append(new CMiniArticleReference(CRin(static_cast<DWORD>(nNumber)), update.strTitle,
                                                    update.strLinkText));
        ++nAdded;
    }
    if (hHeading != 0) {
        m_list.Expand(hHeading, TVE_EXPAND);
        m_nRowCount += 1 + nAdded;
    }
}

void COnlineExtrasWnd::OnListDoubleClick(DWORD dwCode)
{
    try {
        // Only CUserException is swallowed; other exceptions propagate to the caller.
        OpenItem(static_cast<LONG>(dwCode));
    } catch (CUserException* e) {
        e->Delete();
    }
}

void COnlineExtrasWnd::OpenItem(LONG nValue)
{
    if (nValue == 0)
        return;
    // An update row goes to the parent with its index: -1 posts 0, and -3 posts 2.
    if (nValue < 0) {
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(VLM_PANE_ITEM, 2, static_cast<LPARAM>(-1 - nValue));
        return;
    }
    CWaitCursor wait;
    const CRin rin(static_cast<DWORD>(nValue));
    CString strRit;
    BOOL bUpdate = FALSE, bWebSite = FALSE, bArticle = FALSE;
    try {
        bUpdate = rin.IsUpdate();
        bWebSite = rin.IsWebSite();
        bArticle = rin.IsArticleText();
        strRit = rin.FormatRit();
    } catch (CRinException* e) {
        e->Delete();
        MessageBox(kUnexpectedType, AfxGetAppName(), MB_OK);
        return;
    }
    // A positive number that names an update is not opened here, because updates open through the
    // negative-data path.
    if (bUpdate)
        return;

    CVLDatabase* pDatabase = GetAppDatabase();
    CFlagSet set(pDatabase);
    BOOL bFound = FALSE;
    if (pDatabase != NULL) {
        try {
            // The filter compares RIT with the text as quoted by JetTextLiteral.
            set.m_strFilter = "RIT=" + JetTextLiteral(strRit);
            set.OpenRecordsetChecked();
            bFound = !set.IsEOF();
        } catch (CException* e) {
            e->Delete();
            bFound = FALSE;
        }
    }
    // Reached when there is no database, the open throws, or no row matches.
    if (!bFound) {
        AfxMessageBox(kNoLongerAvailable, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Web site is tested before article text, and a number that is neither gets the
    // unexpected-type message.
    if (bWebSite) {
        CString strUrl = set.m_URL;
        strUrl.Trim();
        if (strUrl.IsEmpty()) {
            AfxMessageBox(kNoUrl, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        OpenWebLink(strUrl);
        return;
    }
    if (bArticle) {
        auto pReference = std::make_unique<COnlineReference>(rin, strRit + ".rcv");
        pReference->SetKind(REFKIND_ARTICLE);
        pReference->SetCategory(set.GetCategoryBit());
        pReference->SetTitle(set.m_Title);
        // The reference is moved into PostOwned, so this method keeps no pointer to it.
        PostOwned(GetAppMainWnd(), VLM_OPEN_WINDOW, IDW_ARTICLE, std::move(pReference));
        return;
    }
    MessageBox(kUnexpectedType, AfxGetAppName(), MB_OK);
}

std::vector<PrintListLine> COnlineExtrasWnd::GetPrintRows()
{
    std::vector<PrintListLine> rows;
    if (m_list.GetSafeHwnd() == NULL)
        return rows;
    // Walks just two levels: each heading at indent 0, then its children at indent 1.
    for (HTREEITEM hHeading = m_list.GetRootItem(); hHeading != 0; hHeading = m_list.GetNextSiblingItem(hHeading)) {
        rows.push_back({m_list.GetItemText(hHeading), 0, 0});
        for (HTREEITEM hItem = m_list.GetChildItem(hHeading); hItem != 0; hItem = m_list.GetNextSiblingItem(hItem))
            rows.push_back({m_list.GetItemText(hItem), 1, 0});
    }
    return rows;
}

int COnlineExtrasWnd::PrintArticle(const CString& strTitle)
{
    CTabListPrinter printer(this, "Veltra Multimedia Encyclopedia Article Outline", strTitle, GetPrintRows());
    return printer.Print();
}
