/*
 * Shows a search's reference list as a tree outline and prints it. AddResults clears the rows,
 * which borrow the references, before it deletes the list it held. It then inserts one tree item
 * per reference, in list order, with the reference pointer as the item's value, and nests items
 * under headings and deeper entry codes in the same pass. FindFirstArticle and SelectFirstArticle
 * read those values back to find the first numbered article. Double-clicks hand the stored
 * reference to the parent, and Esc and F2 are posted to the parent. Print asks for a printer and
 * then calls PrintPage repeatedly; each call returns the last row it handled, and the next page
 * starts after that row.
 */
#include "widgets/VLRefListBox.h"

#include "base/DataFolders.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "base/VLMessages.h"
#include "widgets/Dib.h"
#include "widgets/PrinterChoice.h"

#include <afxdlgs.h>

#include <algorithm>
#include <vector>

namespace {

const int kHeadingIcon = 138;
const int kLeafIcon = 323;
// Caps the row text: the title alone is cut to this length, and a media note is added only when
// title and note together stay within it.
const int kMaxRowText = 255;

// The printed page is laid out on a design page of these units, scaled to the printer.
const double kDesignWidth = 4887.0;
const double kDesignHeight = 6391.0;
const int kHeaderTop = 100;
const int kHeadingTop = 200;
const int kBodyTop = 500;
// One printed line in design units; like every other layout value it is scaled per axis, so on a
// page with VERTRES 3195 (sy about 0.5) lines sit about 80 device units apart.
const int kLineHeight = 160;
const int kBottomMargin = 500;
const int kRightMargin = 500;
const int kFooterFromBottom = 100;
const int kHeadingLeft = 500;
const int kHeadingContinuation = 550;
const int kArticleLeft = 700;
const int kArticleWrappedLeft = 600;
const int kArticleContinuation = 650;
const int kMediaLeft = 880;
const int kPictureLeft = 700;
const int kPictureSize = 160;
// Caps the pictures gathered for one page; hits beyond this number are printed without their
// picture.
const int kMaxPicturesPerPage = 200;

const char kPrintedFrom[] = "Printed from Veltra";
const char kFooterNotice[] = "Veltra Multimedia Encyclopedia. Printed for personal reference only.";

// Splits a text that is wider than nWidth at its last blank before the edge: the first part
// fits (or is a single word), the rest follows. The rest is empty when the text fits.
void SplitAtEdge(CDC* pDC, const CString& strText, int nWidth, CString& strFirst, CString& strRest)
{
    strFirst = strText;
    strRest.Empty();
    // Each pass cuts the current first part at its last blank, so "alpha beta gamma" becomes
    // "alpha beta" and then "alpha" until it fits; a part with no blank past its first character
    // stays too wide and ends the loop.
    while (pDC->GetTextExtent(strFirst).cx > nWidth) {
        int nBlank = strFirst.ReverseFind(' ');
        if (nBlank <= 0)
            break;
        strFirst = strText.Left(nBlank);
        strFirst.TrimRight();
    }
    // The rest is taken from the original text after the first part's length, so it begins with
    // the blanks at the cut, which TrimLeft removes.
    strRest = strText.Mid(strFirst.GetLength());
    strRest.TrimLeft();
}

// A picture resource to draw after the page's text, with its rectangle in device units beside the
// hit it belongs to.
struct PagePicture {
    CRect rect;
    UINT nPicture;
};

}  // namespace

BEGIN_MESSAGE_MAP(CVLRefListBox, CVLListWindow)
    ON_WM_CREATE()
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
END_MESSAGE_MAP()

CVLRefListBox::CVLRefListBox() = default;

CVLRefListBox::~CVLRefListBox()
{
    // The rows borrow the references: the window goes before the list.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    // The list is owned here and deleted only after the window, and with it every row pointing
    // into it, is gone.
    delete m_pResults;
    m_pResults = NULL;
}

int CVLRefListBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 fails the window's creation; any other base result is reported as success.
    return CVLListWindow::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

UINT CVLRefListBox::KindIcon(LONG nKind)
{
    return GetReferenceKindIconId(nKind);
}

UINT CVLRefListBox::KindPrintPicture(LONG nKind)
{
    // Maps a hit's kind to the picture printed beside it; two kinds share one picture, and 0 means
    // PrintPage draws none.
    switch (nKind) {
    case REFKIND_ANIMATION: return 199;
    case REFKIND_VIDEO: return 215;
    case REFKIND_PICTURE: return 201;
    case REFKIND_SOUND: return 205;
    case REFKIND_SIMULATION: return 204;
    case REFKIND_MAP: return 200;
    case REFKIND_VIRTUALREALITY:
    case REFKIND_BUBBLE: return 202;
    default: return 0;
    }
}

LPCSTR CVLRefListBox::JobName(int nMode)
{
    return nMode == VLRL_TOPIC_SEARCH ? "Veltra Multimedia Encyclopedia Topic Search"
                                      : "Veltra Multimedia Encyclopedia Word Search";
}

// The title is cut to the cap first; the note is then appended whole or not at all, so a
// 250-character title with a 10-character note shows the title only (260 > 255).
CString CVLRefListBox::RowText(CReference* pReference)
{
    if (pReference == NULL)
        return CString();
    CString strText = pReference->GetTitle().Left(kMaxRowText);
    if (pReference->HasMediaNote()) {
        CString strNote;
        pReference->GetMediaNote(strNote);
        if (strText.GetLength() + strNote.GetLength() <= kMaxRowText)
            strText += strNote;
    }
    return strText;
}

LPCSTR CVLRefListBox::RowText(CReference* pReference, CString& strBuilt)
{
    // Most rows show the title as it is: no copy for them.
    if (pReference != NULL && pReference->GetTitle().GetLength() <= kMaxRowText && !pReference->HasMediaNote())
        return pReference->GetTitle();
    // The returned pointer points into strBuilt, so the caller must keep strBuilt alive until the
    // text has been copied.
    strBuilt = RowText(pReference);
    return strBuilt;
}

CReferenceList* CVLRefListBox::TakeResults()
{
    // The rows go first: they borrow the references.
    if (GetSafeHwnd() != NULL)
        SetRedraw(FALSE);
    // The rows are cleared before the list leaves this object, so no row is left pointing into a
    // list the caller may delete.
    ClearItems();
    CReferenceList* pList = m_pResults;
    m_pResults = NULL;
    return pList;
}

BOOL CVLRefListBox::AddResults(CReferenceList* pList)
{
    // The rows go first: they borrow the references of the list held now. The list is emptied
    // and filled with redrawing off: it shows (and sizes its scroll bar) once.
    if (GetSafeHwnd() != NULL)
        SetRedraw(FALSE);
    ClearItems();
    // The previous list is deleted only after ClearItems, when nothing refers to its references
    // any more.
    delete m_pResults;
    m_pResults = pList;
    // A NULL list leaves the box empty, with redrawing turned back on.
    if (pList == NULL) {
        if (GetSafeHwnd() != NULL)
            SetRedraw(TRUE);
        return TRUE;
    }

    // The items go into the tree first and their rows after, in one pass: no search for the
    // place of each item's row.
    m_bRefilling = TRUE;
    // hParent is where the next item goes: the root before any heading, NULL right after a heading
    // code, then the heading or a deeper item that opens a level.
    HTREEITEM hParent = TVI_ROOT;
    LONG nPreviousCode = -1;
    BOOL bFirst = TRUE;
    for (CReference* pReference = pList->GetFirstReference(); pReference != NULL;
         pReference = pList->GetNextReference()) {
        const LONG nCode = pReference->GetEntryCode();
        // A heading always starts again at the top level, whatever level the previous rows
        // reached.
        if (nCode == REFENTRY_HEADING)
            hParent = NULL;
        const int nIcon = static_cast<int>(KindIcon(pReference->GetKind()));
        CString strBuilt;
        LPCSTR pszText = RowText(pReference, strBuilt);  // the item copies it
        TVINSERTSTRUCT insert = {};
        insert.hParent = hParent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        insert.item.lParam = reinterpret_cast<LPARAM>(pReference);
        insert.item.iImage = nIcon;
        insert.item.iSelectedImage = nIcon;
        insert.item.pszText = const_cast<LPSTR>(pszText);
        // Headings are bold and use the heading icon; cChildren 1 gives them an expand button
        // before their children exist.
        if (nCode == REFENTRY_HEADING) {
            insert.item.mask |= TVIF_CHILDREN | TVIF_STATE;
            insert.item.cChildren = 1;
            insert.item.iImage = kHeadingIcon;
            insert.item.state = insert.item.stateMask = TVIS_BOLD;
        } else if (nCode == 2) {
            insert.item.mask |= TVIF_STATE;
            insert.item.state = insert.item.stateMask = TVIS_BOLD;
        } else if (nCode == 3 && (pReference->GetRefType() == 1 || nIcon == 0)) {
            insert.item.iImage = kLeafIcon;
        }
        // The item's value is the reference (borrowed from the held list).
        HTREEITEM hItem = InsertItem(&insert);
        // A failed insert is skipped without changing hParent or nPreviousCode, so the next row
        // goes to the same parent.
        if (hItem == NULL)
            continue;
        // Headings gather the rows after them; within a heading, a change to an entry code
        // above 3 opens a deeper level.
        if (hParent == NULL) {
            if (nCode == REFENTRY_HEADING)
                hParent = hItem;
        } else if ((bFirst || nCode != nPreviousCode) && nCode > 3) {
            hParent = hItem;
        }
        nPreviousCode = nCode;
        bFirst = FALSE;
    }
    m_bRefilling = FALSE;
    if (GetSafeHwnd() != NULL) {
        // Runs only with a window and only after every item is in, so the rows follow the finished
        // tree.
        AddVisibleRows();
        SetRedraw(TRUE);
    }
    return TRUE;
}

BOOL CVLRefListBox::FindFirstArticle(HTREEITEM hFirst, HTREEITEM* phParent, HTREEITEM* phItem)
{
    // An article hit has a reference with a nonzero number whose kind is article; headings and
    // media rows do not qualify.
    auto IsArticle = [this](HTREEITEM hItem) {
        auto* pReference = reinterpret_cast<CReference*>(GetItemValue(hItem));
        return pReference != NULL && pReference->GetNumber() != 0 && pReference->GetKind() == REFKIND_ARTICLE;
    };
    // Only two levels are searched: each top-level item from hFirst on, then its direct children.
    // A top-level hit wins over the children of the same item.
    for (HTREEITEM hTop = hFirst; hTop != NULL; hTop = GetNextSiblingItem(hTop)) {
        if (IsArticle(hTop)) {
            if (phParent != NULL)
                *phParent = NULL;
            if (phItem != NULL)
                *phItem = hTop;
            return TRUE;
        }
        for (HTREEITEM hChild = GetChildItem(hTop); hChild != NULL; hChild = GetNextSiblingItem(hChild))
            if (IsArticle(hChild)) {
                if (phParent != NULL)
                    *phParent = hTop;
                if (phItem != NULL)
                    *phItem = hChild;
                return TRUE;
            }
    }
    // Both outputs are cleared on a miss, so callers never keep handles from an earlier search.
    if (phParent != NULL)
        *phParent = NULL;
    if (phItem != NULL)
        *phItem = NULL;
    return FALSE;
}

CReference* CVLRefListBox::SelectFirstArticle()
{
    HTREEITEM hFirst = GetRootItem();
    if (hFirst == NULL)
        return NULL;
    HTREEITEM hParent = NULL, hItem = NULL;
    if (!FindFirstArticle(hFirst, &hParent, &hItem))
        return NULL;
    // The parent is expanded so that the selected child is visible.
    if (hParent != NULL)
        Expand(hParent, TVE_EXPAND);
    SelectItem(hItem);
    return reinterpret_cast<CReference*>(GetItemValue(hItem));
}

// ---- messages ----

void CVLRefListBox::OnDoubleClick(NMHDR* pNotifyStruct, LRESULT* pResult)
{
    auto* pNotify = reinterpret_cast<NMTREEVIEW*>(pNotifyStruct);
    // The item's lParam is the reference stored by AddResults; rows without one send nothing to
    // the parent.
    auto* pReference = reinterpret_cast<CReference*>(pNotify->itemNew.lParam);
    if (pReference != NULL) {
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(VLM_RESULT_CHOSEN, 0, reinterpret_cast<LPARAM>(pReference));
    }
    if (pResult != NULL)
        *pResult = 0;
}

void CVLRefListBox::PassKey(UINT message, UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar != VK_ESCAPE && nChar != VK_F2)
        return;
    // Posting lets the parent handle the key after this handler returns; the lParam is rebuilt
    // from the repeat count (low word) and the flags (high word).
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(message, nChar, MAKELPARAM(nRepCnt, nFlags));
}

void CVLRefListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    PassKey(WM_KEYDOWN, nChar, nRepCnt, nFlags);
}

void CVLRefListBox::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    PassKey(WM_KEYUP, nChar, nRepCnt, nFlags);
}

// ---- printing ----

void CVLRefListBox::Print(LPCSTR lpszHeading, int nMode)
{
    // A missing or empty list prints nothing and shows no dialog.
    const int nCount = m_pResults != NULL ? m_pResults->GetCount() : 0;
    if (nCount < 1)
        return;
    int nPageLimit = 0;
    // The page limit applies only when the profile's LPL value is y in any case; MP then gives the
    // limit, and 0 or less means no limit.
    if (GetAppProfileString(VL_PRODUCT_SECTION, "LPL", "").CompareNoCase("y") == 0)
        nPageLimit = GetAppProfileInt(VL_PRODUCT_SECTION, "MP", 0);

    HDC hdc = CPrinterChoice::AskPrinter(this, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                                   PD_NOSELECTION | PD_RETURNDC);
    if (hdc == NULL)
        return;
    CDC dc;
    dc.Attach(hdc);
    // When the job cannot start, the printer DC is released without any page being printed.
    if (dc.StartDoc(JobName(nMode)) <= 0) {
        dc.DeleteDC();
        return;
    }
    // -1 means no row has been handled yet, so the first page starts at row 0.
    int nLastRow = -1;
    int nPages = 0;
    while (nLastRow < nCount - 1) {
        const int nHandled = PrintPage(&dc, nLastRow, lpszHeading);
        ++nPages;
        // A page that handled no further row would repeat forever, so the job stops there.
        if (nHandled <= nLastRow)
            break;  // nothing could be placed: no endless job
        nLastRow = nHandled;
        // With a limit of 2 and a list needing 3 pages, the job ends after page 2.
        if (nPageLimit > 0 && nPages >= nPageLimit)
            break;
    }
    dc.EndDoc();
    dc.DeleteDC();
}

int CVLRefListBox::PrintPage(CDC* pDC, int nLastRow, LPCSTR lpszHeading)
{
    const int nCount = m_pResults != NULL ? m_pResults->GetCount() : 0;
    const int nHorzRes = pDC->GetDeviceCaps(HORZRES);
    const int nVertRes = pDC->GetDeviceCaps(VERTRES);
    // Design units map to device pixels per axis: with HORZRES 2443, sx is about 0.5 and the
    // article indent of 700 becomes 349.
    const double sx = nHorzRes / kDesignWidth;
    const double sy = nVertRes / kDesignHeight;
    auto X = [sx](int n) { return static_cast<int>(n * sx); };
    auto Y = [sy](int n) { return static_cast<int>(n * sy); };

    CFont normal, small, bold;
    normal.CreatePointFont(110, "Arial", pDC);
    small.CreatePointFont(70, "Arial", pDC);
    LOGFONT lf = {};
    normal.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    // A negative height asks for 12-point character height: at 600 dpi this is -(12*600/72) =
    // -100.
    lf.lfHeight = -(12 * pDC->GetDeviceCaps(LOGPIXELSY) / 72);
    bold.CreateFontIndirect(&lf);

    pDC->StartPage();
    const UINT nOldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    // The DC's font, alignment, colour and background mode are saved here and restored before
    // EndPage.
    CFont* pOldFont = pDC->SelectObject(&small);
    const COLORREF crOldText = pDC->SetTextColor(RGB(0, 0, 0));
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);

    // x = (page width - text width) / 2, so the text is centred in device units.
    auto Centred = [pDC, nHorzRes](const CString& strText, int y) {
        pDC->TextOut((nHorzRes - pDC->GetTextExtent(strText).cx) / 2, y, strText);
    };
    Centred(kPrintedFrom, Y(kHeaderTop));
    CString strHeading = lpszHeading != NULL ? lpszHeading : "";
    strHeading.MakeUpper();
    Centred(strHeading, Y(kHeadingTop));

    const int nRight = nHorzRes - X(kRightMargin);
    const int nBottom = nVertRes - Y(kBottomMargin);
    std::vector<PagePicture> pictures;
    int y = Y(kBodyTop);
    int nRow = nLastRow + 1;
    BOOL bPlacedAny = FALSE;
    for (; nRow < nCount; ++nRow) {
        CReference* pReference = m_pResults->GetAtIndex(nRow);
        if (pReference == NULL)
            continue;
        const LONG nCode = pReference->GetEntryCode();
        // Only headings and code 3 rows print; other rows are skipped but still count as handled,
        // because nRow moves past them.
        if (nCode != REFENTRY_HEADING && nCode != 3)
            continue;
        const BOOL bArticle = nCode == 3 && pReference->GetKind() == REFKIND_ARTICLE;
        pDC->SelectObject(nCode == REFENTRY_HEADING ? &bold : &normal);
        CString strText = RowText(pReference);
        strText.Trim();
        int nLeft = 0, nContinuation = 0;
        if (nCode == REFENTRY_HEADING) {
            nLeft = X(kHeadingLeft);
            nContinuation = X(kHeadingContinuation);
        } else if (bArticle) {
            // An article that fits at its own indent starts there; a longer one starts further
            // left and continues at a middle indent.
            const BOOL bFits = pDC->GetTextExtent(strText).cx <= nRight - X(kArticleLeft);
            nLeft = bFits ? X(kArticleLeft) : X(kArticleWrappedLeft);
            nContinuation = bFits ? X(kArticleLeft) : X(kArticleContinuation);
        } else {
            nLeft = nContinuation = X(kMediaLeft);
        }
        CString strFirst, strRest;
        SplitAtEdge(pDC, strText, nRight - nLeft, strFirst, strRest);
        const int nTop = y;
        // Without a rest the row ends one line below its top; with a rest, DT_CALCRECT measures
        // the wrapped rest from that line down, and its bottom becomes the row's end.
        int nEnd = nTop + Y(kLineHeight);
        CRect rest(nContinuation, nEnd, nRight, nEnd);
        if (!strRest.IsEmpty()) {
            pDC->DrawText(strRest, &rest, DT_CALCRECT | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
            // DT_CALCRECT may narrow the rectangle, so the right edge is set back to the margin
            // before drawing.
            rest.right = nRight;
            nEnd = rest.bottom;
        }
        // A row that does not fit starts the next page, unless it is the page's first.
        if (nEnd > nBottom && bPlacedAny)
            break;
        // The first row of a page is always drawn, even when too tall, which keeps every page
        // handling at least one row.
        pDC->TextOut(nLeft, nTop, strFirst);
        if (!strRest.IsEmpty())
            pDC->DrawText(strRest, &rest, DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
        // Non-article hits queue their kind's picture, a square whose sides are both scaled by X,
        // drawn after the text.
        if (nCode == 3 && !bArticle) {
            const UINT nPicture = KindPrintPicture(pReference->GetKind());
            if (nPicture != 0 && pictures.size() < static_cast<size_t>(kMaxPicturesPerPage))
                pictures.push_back(
                    {CRect(X(kPictureLeft), nTop, X(kPictureLeft) + X(kPictureSize), nTop + X(kPictureSize)),
                     nPicture});
        }
        y = nEnd;
        bPlacedAny = TRUE;
    }

    pDC->SelectObject(&small);
    // The footer's bottom sits kFooterFromBottom design units above the page bottom.
    Centred(kFooterNotice, nVertRes - Y(kFooterFromBottom) - pDC->GetTextExtent(kFooterNotice).cy);
    for (const PagePicture& picture : pictures) {
        TRY
        {
            CDib dib(picture.nPicture);
            if (!dib.IsEmpty())
                dib.DrawInRect(pDC, &picture.rect);
        }
        CATCH(CResourceException, e)
        {
            // A missing picture is left out; the text is printed.
        }
        END_CATCH
    }

    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(crOldText);
    // The old font is selected back in before the local fonts are destroyed at return.
    pDC->SelectObject(pOldFont);
    pDC->SetTextAlign(nOldAlign);
    pDC->EndPage();
    // When the loop stops at a row that does not fit, nRow is that row, so nRow - 1 is the last
    // row handled; when it runs out, this is nCount - 1.
    return nRow - 1;
}
