#include "widgets/VLListWindow.h"

#include "base/OnlineReference.h"
#include "base/PaletteSelector.h"
#include "base/Rin.h"
#include "widgets/Dib.h"
#include "widgets/ListRowPainting.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Icons of headings: closed (138) and, while expanded, open (322); 323 marks a leaf item and sits
// one indent step further left.
const int kClosedHeadingIcon = 138;
const int kOpenHeadingIcon = 322;
const int kLeafIcon = 323;
const int kIconSize = 16;
const int kIconStep = 17;
// Continuation lines of a wrapped text start this far right of the first.
const int kContinuationIndent = 5;
// The mark after a checked item whose downloaded file is missing: normal and on a selected row.
const UINT kMissingFileMark = 617;
const UINT kMissingFileMarkSelected = 618;

// A font selected into a DC while it lives: into both of its handles, as CDC::SelectObject does,
// without the temporary CFont object of the font it replaces.
class CSelectedFont {
public:
    CSelectedFont(CDC* pDC, CFont* pFont) : m_pDC(pDC)
    {
        const HGDIOBJ hFont = pFont->GetSafeHandle();
        m_hOld = ::SelectObject(pDC->m_hDC, hFont);
        if (pDC->m_hAttribDC != NULL && pDC->m_hAttribDC != pDC->m_hDC)
            m_hOldAttrib = ::SelectObject(pDC->m_hAttribDC, hFont);
    }
    ~CSelectedFont()
    {
        ::SelectObject(m_pDC->m_hDC, m_hOld);
        if (m_hOldAttrib != NULL)
            ::SelectObject(m_pDC->m_hAttribDC, m_hOldAttrib);
    }
    CSelectedFont(const CSelectedFont&) = delete;
    CSelectedFont& operator=(const CSelectedFont&) = delete;

private:
    CDC* m_pDC;
    HGDIOBJ m_hOld = NULL;
    HGDIOBJ m_hOldAttrib = NULL;
};

// Whether CString::Trim would change the text: white space before its first zero byte at either
// end of that part.
bool HasWhiteSpaceAtEnds(const CString& strText)
{
    auto isWhite = [](char ch) {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
    };
    LPCSTR p = strText;
    const size_t nLength = strnlen(p, static_cast<size_t>(strText.GetLength()));
    return nLength > 0 && (isWhite(p[0]) || isWhite(p[nLength - 1]));
}

int LeadingBlanks(const CString& strText)
{
    int n = 0;
    while (n < strText.GetLength() && strText[n] == ' ')
        ++n;
    return n;
}

}  // namespace

IMPLEMENT_DYNCREATE(CVLListWindow, CVLListCtrl)

BEGIN_MESSAGE_MAP(CVLListWindow, CVLListCtrl)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SIZE()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CVLListWindow::CVLListWindow()
{
    m_root.m_nLevel = -1;
    m_root.m_hId = TREE_ROOT_ID;
    m_root.m_bExpanded = TRUE;
}

CVLListWindow::~CVLListWindow()
{
    // The window goes first: its rows name nodes of the tree.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    ReleaseMeasureFont();
    m_root.DeleteChildren();
    delete m_pMarks[0];
    delete m_pMarks[1];
}

BOOL CVLListWindow::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_bSorted = (dwStyle & LBS_SORT) != 0;
    dwStyle &= ~static_cast<DWORD>(LBS_SORT | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED);
    dwStyle |= LBS_OWNERDRAWVARIABLE;
    return CVLListCtrl::Create(dwStyle, rect, pParentWnd, nID);
}

// ---- items ----

BOOL CVLListWindow::ChildrenShown(CTreeData* pNode)
{
    if (pNode == &m_root)
        return TRUE;
    return pNode->m_bExpanded && FindRow(pNode->m_hId) >= 0;
}

HTREEITEM CVLListWindow::InsertItem(LPTVINSERTSTRUCT lpInsert)
{
    if (lpInsert == NULL)
        return NULL;
    CTreeData* pParent = (lpInsert->hParent == NULL || lpInsert->hParent == TVI_ROOT)
                             ? &m_root
                             : m_root.FindNodeById(lpInsert->hParent);
    if (pParent == NULL)
        return NULL;
    HTREEITEM hItem = pParent->InsertItem(*lpInsert);
    ++m_nItemCount;
    if (GetSafeHwnd() == NULL || m_bRefilling || !ChildrenShown(pParent))
        return hItem;

    // The row goes where the tree puts the item: after the last shown row of its previous
    // sibling, or right under its parent when it is the first child.
    int nIndex = 0;
    while (pParent->GetChild(nIndex)->m_hId != hItem)
        ++nIndex;
    int nRow = 0;
    if (nIndex > 0) {
        CTreeData* pLast = pParent->GetChild(nIndex - 1);
        while (pLast->m_bExpanded && pLast->HasChildren())
            pLast = pLast->GetChild(pLast->GetChildCount() - 1);
        nRow = FindRow(pLast->m_hId) + 1;
    } else if (pParent != &m_root) {
        nRow = FindRow(pParent->m_hId) + 1;
    }
    if (nRow <= 0 && (nIndex > 0 || pParent != &m_root))
        nRow = -1;  // not found: at the end
    m_bRefilling = TRUE;
    int nNewRow = static_cast<int>(
        SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(hItem)));
    m_bRefilling = FALSE;
    if (nNewRow >= 0 && nNewRow <= m_nCurIndex)
        ++m_nCurIndex;
    return hItem;
}

int CVLListWindow::AddString(LPCSTR lpszText)
{
    TVINSERTSTRUCT insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = m_bSorted ? TVI_SORT : TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPSTR>(lpszText != NULL ? lpszText : "");
    HTREEITEM hItem = InsertItem(&insert);
    return hItem != NULL ? FindRow(hItem) : -1;
}

int CVLListWindow::CountNodes(const CTreeData* pNode)
{
    int n = 1;
    for (int i = 0; i < pNode->GetChildCount(); ++i)
        n += CountNodes(pNode->GetChild(i));
    return n;
}

void CVLListWindow::DeleteDescendantRows(CTreeData* pNode)
{
    int nRow = FindRow(pNode->m_hId);
    if (nRow < 0)
        return;
    // The shown descendants are the rows right below the item's own.
    while (nRow + 1 < GetCount()) {
        HTREEITEM hBelow = GetItemIdAt(nRow + 1);
        if (hBelow == NULL || hBelow == pNode->m_hId || pNode->FindNodeById(hBelow) == NULL)
            break;
        CListBox::DeleteString(static_cast<UINT>(nRow + 1));
    }
}

BOOL CVLListWindow::DeleteItem(HTREEITEM hItem)
{
    if (hItem == NULL || hItem == TREE_ROOT_ID)
        return FALSE;
    CTreeData* pParent = m_root.FindParentOf(hItem);
    if (pParent == NULL)
        return FALSE;
    CTreeData* pNode = pParent->FindNodeById(hItem);
    HTREEITEM hCurrent = GetItemIdAt(m_nCurIndex);
    if (GetSafeHwnd() != NULL) {
        m_bRefilling = TRUE;
        DeleteDescendantRows(pNode);
        int nRow = FindRow(hItem);
        if (nRow >= 0)
            CListBox::DeleteString(static_cast<UINT>(nRow));
        m_bRefilling = FALSE;
    }
    m_nItemCount -= CountNodes(pNode);
    auto forget = [this](auto& self, const CTreeData* pGone) -> void {
        m_lines.erase(pGone->m_hId);
        for (int i = 0; i < pGone->GetChildCount(); ++i)
            self(self, pGone->GetChild(i));
    };
    forget(forget, pNode);
    pParent->RemoveChild(hItem);
    if (GetSafeHwnd() != NULL)
        m_nCurIndex = hCurrent != NULL ? FindRow(hCurrent) : -1;
    return TRUE;
}

void CVLListWindow::ResetContent()
{
    if (GetSafeHwnd() != NULL)
        SetRedraw(FALSE);
    ClearItems();
    if (GetSafeHwnd() != NULL)
        SetRedraw(TRUE);
}

void CVLListWindow::ClearItems()
{
    if (GetSafeHwnd() != NULL)
        CListBox::ResetContent();
    m_root.DeleteChildren();
    m_lines.clear();
    m_nItemCount = 0;
    m_nCurIndex = -1;
}

BOOL CVLListWindow::Expand(HTREEITEM hItem, UINT nCode)
{
    if (nCode != TVE_COLLAPSE && nCode != TVE_EXPAND && nCode != TVE_TOGGLE)
        return FALSE;
    CTreeData* pNode = hItem != NULL && hItem != TREE_ROOT_ID ? m_root.FindNodeById(hItem) : NULL;
    if (pNode == NULL)
        return FALSE;
    BOOL bExpand = nCode == TVE_EXPAND || (nCode == TVE_TOGGLE && !pNode->m_bExpanded);
    if (pNode->m_bExpanded == bExpand)
        return TRUE;
    pNode->m_bExpanded = bExpand;
    if (pNode->HasChildren())
        Refill();
    return TRUE;
}

void CVLListWindow::AddVisibleRows()
{
    // Each new row is measured for the row width, which holds while the rows go in (it is the
    // width beside a scroll bar, shown or not): found once, not once a row.
    struct FillWidth {
        int& nWidth;
        ~FillWidth() { nWidth = -1; }
    } fill{m_nFillRowWidth};
    m_nFillRowWidth = RowWidth();
    m_root.AddVisibleRows(this);
}

BOOL CVLListWindow::IsExpanded(HTREEITEM hItem)
{
    CTreeData* pNode = hItem != NULL ? m_root.FindNodeById(hItem) : NULL;
    return pNode != NULL && pNode->m_bExpanded;
}

void CVLListWindow::Refill()
{
    if (m_bRefilling || GetSafeHwnd() == NULL)
        return;
    m_bRefilling = TRUE;
    const int nTop = GetTopIndex();
    HTREEITEM hSelected = GetItemIdAt(GetCurSel());
    HTREEITEM hCurrent = GetItemIdAt(m_nCurIndex);
    SetRedraw(FALSE);
    CListBox::ResetContent();
    AddVisibleRows();
    // The selected item stays selected; when it was folded away, its nearest shown ancestor
    // takes the selection.
    if (hSelected != NULL) {
        int nRow = FindRow(hSelected);
        for (HTREEITEM hUp = hSelected; nRow < 0;) {
            hUp = m_root.GetNextItem(hUp, TVGN_PARENT);
            if (hUp == NULL || hUp == TREE_ROOT_ID)
                break;
            nRow = FindRow(hUp);
        }
        if (nRow >= 0)
            SetCurSel(nRow);
    }
    m_nCurIndex = hCurrent != NULL ? FindRow(hCurrent) : -1;
    if (GetCount() > 0)
        SetTopIndex(std::min(nTop, GetCount() - 1));
    SetRedraw(TRUE);
    m_bRefilling = FALSE;
}

HTREEITEM CVLListWindow::GetNextItem(HTREEITEM hItem, UINT nCode)
{
    if (nCode == TVGN_ROOT)
        return GetRootItem();
    if (nCode == TVGN_CHILD) {
        CTreeData* pNode = (hItem == NULL || hItem == TVI_ROOT) ? &m_root : m_root.FindNodeById(hItem);
        return pNode != NULL ? pNode->GetNextItem(NULL, TVGN_CHILD) : NULL;
    }
    if (hItem == NULL || hItem == TREE_ROOT_ID)
        return NULL;
    return m_root.GetNextItem(hItem, nCode);
}

BOOL CVLListWindow::ItemHasChildren(HTREEITEM hItem)
{
    CTreeData* pNode = hItem != NULL ? m_root.FindNodeById(hItem) : NULL;
    return pNode != NULL && pNode->HasChildren();
}

CString CVLListWindow::GetItemText(HTREEITEM hItem)
{
    CTreeData* pNode = hItem != NULL && hItem != TREE_ROOT_ID ? m_root.FindNodeById(hItem) : NULL;
    return pNode != NULL ? pNode->m_strText : CString();
}

int CVLListWindow::GetItemImage(HTREEITEM hItem)
{
    CTreeData* pNode = hItem != NULL && hItem != TREE_ROOT_ID ? m_root.FindNodeById(hItem) : NULL;
    return pNode != NULL ? pNode->m_nImage : 0;
}

LPARAM CVLListWindow::GetItemValue(HTREEITEM hItem)
{
    CTreeData* pNode = hItem != NULL && hItem != TREE_ROOT_ID ? m_root.FindNodeById(hItem) : NULL;
    return pNode != NULL ? pNode->m_nValue : 0;
}

BOOL CVLListWindow::SetItemValue(HTREEITEM hItem, LPARAM nValue)
{
    CTreeData* pNode = hItem != NULL && hItem != TREE_ROOT_ID ? m_root.FindNodeById(hItem) : NULL;
    if (pNode == NULL)
        return FALSE;
    pNode->m_nValue = nValue;
    return TRUE;
}

// ---- rows ----

HTREEITEM CVLListWindow::GetItemIdAt(int nRow)
{
    if (GetSafeHwnd() == NULL || nRow < 0 || nRow >= GetCount())
        return NULL;
    return reinterpret_cast<HTREEITEM>(GetItemData(nRow));
}

HTREEITEM CVLListWindow::GetCurrentItemId()
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    int nSelected = GetCurSel();
    return GetItemIdAt(nSelected >= 0 ? nSelected : m_nCurIndex);
}

int CVLListWindow::FindRow(HTREEITEM hItem)
{
    if (hItem == NULL || GetSafeHwnd() == NULL)
        return -1;
    // The list box holds no strings: it looks for the row by its data, the id, in one message.
    const int nRow = static_cast<int>(
        SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(hItem)));
    return nRow >= 0 ? nRow : -1;
}

BOOL CVLListWindow::SelectItem(HTREEITEM hItem)
{
    int nRow = FindRow(hItem);
    if (nRow < 0)
        return FALSE;
    SetCurSel(nRow);
    return TRUE;
}

void CVLListWindow::CheckItemFile(HTREEITEM hItem)
{
    CTreeData* pNode = hItem != NULL && hItem != TREE_ROOT_ID ? m_root.FindNodeById(hItem) : NULL;
    if (pNode == NULL)
        return;
    pNode->m_bChecked = TRUE;
    pNode->m_bFileAvailable = FALSE;
    TRY
    {
        CRin rin(static_cast<DWORD>(pNode->m_nValue));
        COnlineReference reference(rin, rin.FormatRit() + ".rcv");
        pNode->m_bFileAvailable = reference.IsFileAvailable();
    }
    CATCH(CRinException, e)
    {
        pNode->m_bFileAvailable = FALSE;
    }
    END_CATCH
    int nRow = FindRow(hItem);
    CRect rect;
    if (nRow >= 0 && GetItemRect(nRow, &rect) != LB_ERR)
        InvalidateRect(&rect);
}

CDib* CVLListWindow::Mark(BOOL bSelected)
{
    const int n = bSelected ? 1 : 0;
    if (!m_bMarksLooked[n]) {
        m_bMarksLooked[n] = TRUE;
        TRY
        {
            m_pMarks[n] = new CDib(bSelected ? kMissingFileMarkSelected : kMissingFileMark);
        }
        CATCH(CResourceException, e)
        {
            m_pMarks[n] = NULL;
        }
        END_CATCH
        if (m_pMarks[n] != NULL && m_pMarks[n]->IsEmpty()) {
            delete m_pMarks[n];
            m_pMarks[n] = NULL;
        }
    }
    return m_pMarks[n];
}

int CVLListWindow::RowWidth()
{
    CRect client;
    GetClientRect(&client);
    return RowWidthIn(client);
}

int CVLListWindow::RowWidthIn(const CRect& client)
{
    int nWidth = client.Width();
    if ((GetStyle() & WS_VSCROLL) == 0)
        nWidth -= GetScrollBarWidth();
    return std::max(nWidth, 1);
}

CFont* CVLListWindow::RowFont(BOOL bBold)
{
    // Made once per size and kept: every row measured or drawn selects one of the two.
    if (m_nRowFontsSize != m_nFontSize) {
        ReleaseMeasureFont();
        for (CFont& font : m_rowFonts)
            font.DeleteObject();
        m_nRowFontsSize = m_nFontSize;
        m_anLineHeights[0] = m_anLineHeights[1] = 0;
    }
    CFont& font = m_rowFonts[bBold ? 1 : 0];
    if (font.GetSafeHandle() == NULL) {
        if (bBold)
            font.CreatePointFont(m_nFontSize - 1, "Arial Bold");
        else
            font.CreatePointFont(m_nFontSize, "Arial");
    }
    return &font;
}

int CVLListWindow::SelectMeasureFont(BOOL bBold)
{
    const HGDIOBJ hFont = RowFont(bBold)->GetSafeHandle();
    if (hFont != m_hMeasureFont) {
        const HGDIOBJ hOld = ::SelectObject(m_measureDC.m_hDC, hFont);
        if (m_hMeasureFont == NULL)
            m_hMeasureFirstFont = hOld;
        m_hMeasureFont = hFont;
    }
    int& nHeight = m_anLineHeights[bBold ? 1 : 0];
    if (nHeight == 0) {
        TEXTMETRIC tm = {};
        m_measureDC.GetTextMetrics(&tm);
        nHeight = tm.tmHeight;
    }
    return nHeight;
}

void CVLListWindow::ReleaseMeasureFont()
{
    if (m_hMeasureFont == NULL)
        return;
    if (m_measureDC.GetSafeHdc() != NULL && m_hMeasureFirstFont != NULL)
        ::SelectObject(m_measureDC.m_hDC, m_hMeasureFirstFont);
    m_hMeasureFont = NULL;
    m_hMeasureFirstFont = NULL;
}

const CVLListWindow::RowLines& CVLListWindow::LinesOf(CDC* pDC, const CTreeData* pNode, BOOL bBold, int nWidth,
                                                      int nMarkWidth)
{
    RowLines& row = m_lines[pNode->m_hId];
    if (row.nLines > 0 && row.bBold == bBold && row.nFontSize == m_nFontSize && row.nWidth == nWidth &&
        row.nMarkWidth == nMarkWidth && row.strText == pNode->m_strText)
        return row;
    // The measuring context keeps its font from row to row, with the font's line height known;
    // another context has the font for this row only.
    const bool bMeasuring = pDC == &m_measureDC;
    std::optional<CSelectedFont> font;
    const int nMeasureHeight = bMeasuring ? SelectMeasureFont(bBold) : 0;
    if (!bMeasuring)
        font.emplace(pDC, RowFont(bBold));
    // The text without white space at its ends (most texts have none: no copy for them).
    CString strTrimmed;
    const CString* pText = &pNode->m_strText;
    if (HasWhiteSpaceAtEnds(*pText)) {
        strTrimmed = *pText;
        strTrimmed.Trim();
        pText = &strTrimmed;
    }
    row.strText = pNode->m_strText;
    row.bBold = bBold;
    row.nFontSize = m_nFontSize;
    row.nWidth = nWidth;
    row.nMarkWidth = nMarkWidth;
    int nLastWidth = 0;
    const int nFirstWidth = nWidth - nMarkWidth;
    row.lines.clear();
    if (pText == &pNode->m_strText && (nLastWidth = pDC->GetTextExtent(*pText).cx) <= nFirstWidth) {
        // A text that fits is its own one line, as WrapText would make it: no copy of it.
        row.nLines = 1;
    } else {
        row.lines = WrapText(pDC, *pText, nFirstWidth, nWidth - kContinuationIndent - nMarkWidth, &nLastWidth);
        row.nLines = static_cast<int>(row.lines.size());
    }
    if (bMeasuring) {
        row.nLineHeight = nMeasureHeight;
    } else {
        TEXTMETRIC tm = {};
        pDC->GetTextMetrics(&tm);
        row.nLineHeight = tm.tmHeight;
    }
    row.nLastRight = (row.nLines > 1 ? kContinuationIndent : 0) + nLastWidth;
    return row;
}

int CVLListWindow::DrawRow(CDC* pDC, HTREEITEM hItem, RECT& rect, BOOL bDraw, BOOL bSelected)
{
    CTreeData* pNode = hItem != NULL && hItem != TREE_ROOT_ID ? m_root.FindNodeById(hItem) : NULL;
    if (pNode == NULL || pDC == NULL)
        return 0;
    const BOOL bBold = (pNode->m_nState & TVIS_BOLD) != 0;

    const RECT saved = rect;
    rect.top += 1;
    rect.left += 2;
    rect.right -= 1;
    int nIndent = pNode->m_nLevel + LeadingBlanks(pNode->m_strText) / 2;
    int nImage = pNode->m_nImage;
    if (nImage == kClosedHeadingIcon && pNode->m_bExpanded)
        nImage = kOpenHeadingIcon;
    if (nImage == kLeafIcon && nIndent > 0)
        --nIndent;
    rect.left += std::max(nIndent, 0) * m_nIndent;
    if (nImage != 0) {
        if (bDraw)
            DrawListIcon(pDC, rect.left, rect.top, static_cast<UINT>(nImage), kIconSize);
        rect.left += kIconStep;
    }

    // The text, wrapped; continuation lines a little further right; the mark after the last line.
    CDib* pMark = pNode->m_bChecked && !pNode->m_bFileAvailable ? Mark(bSelected) : NULL;
    const int nMarkWidth = pMark != NULL ? static_cast<int>(pMark->GetWidth()) : 0;
    const RowLines& row = LinesOf(pDC, pNode, bBold, rect.right - rect.left, nMarkWidth);
    const int nLines = row.nLines;
    if (bDraw) {
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        {
            CSelectedFont font(pDC, RowFont(bBold));
            for (int i = 0; i < nLines; ++i)
                pDC->TextOut(rect.left + (i > 0 ? kContinuationIndent : 0), rect.top + i * row.nLineHeight,
                             row.Line(i));
        }
        pDC->SetBkMode(nOldMode);
        if (pMark != NULL)
            pMark->Draw(pDC, rect.left + row.nLastRight, rect.top + (nLines - 1) * row.nLineHeight + 2);
    }
    int nHeight = nLines * row.nLineHeight;
    if (nImage != 0)
        nHeight = std::max(nHeight, kIconSize);

    rect.left = saved.left;
    rect.top = saved.top;
    rect.right = saved.right;
    if (!bDraw)
        rect.bottom = saved.top + 1 + nHeight;
    rect.bottom += 1;
    return nHeight;
}

void CVLListWindow::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (lpDrawItemStruct->itemID == static_cast<UINT>(-1)) {
        if (lpDrawItemStruct->itemState & ODS_FOCUS)
            pDC->DrawFocusRect(&lpDrawItemStruct->rcItem);
        return;
    }
    // The palette is in the context already when the list's colours were asked for it (CtlColor).
    std::optional<CAppPaletteSelector> palette;
    if (lpDrawItemStruct->hDC != m_hPaletteDC || !CAppPaletteSelector::IsHeldBy(pDC))
        palette.emplace(pDC);
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    COLORREF crBack = bSelected ? PALETTERGB(0, 0, 0) : GetBkColor();
    COLORREF crOldText = pDC->SetTextColor(bSelected ? PALETTERGB(255, 255, 255) : PALETTERGB(0, 0, 0));
    COLORREF crOldBack = pDC->SetBkColor(crBack);
    CRect row(lpDrawItemStruct->rcItem);
    pDC->FillSolidRect(&row, crBack);
    CRect text;
    GetClientRect(&text);
    text.right = text.left + RowWidthIn(text);
    text.top = row.top;
    text.bottom = row.bottom;
    const HTREEITEM hItem = reinterpret_cast<HTREEITEM>(lpDrawItemStruct->itemData);
    DrawRow(pDC, hItem, text, TRUE, bSelected);
    pDC->SetTextColor(crOldText);
    pDC->SetBkColor(crOldBack);
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&row);
    const int nRow = static_cast<int>(lpDrawItemStruct->itemID);
    if (bSelected && nRow != m_nCurIndex && !m_bRefilling) {
        m_nCurIndex = nRow;
        // With one selection the row drawn selected is the current one: its item is at hand.
        if ((GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) == 0)
            NotifyAbout(TVN_SELCHANGED, CPoint(0, 0), hItem);
        else
            Notify(TVN_SELCHANGED, CPoint(0, 0));
    }
}

void CVLListWindow::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    const int nWidth = m_nFillRowWidth > 0 ? m_nFillRowWidth : RowWidth();
    RECT rect = {0, 0, nWidth, 0};
    // Measuring draws nothing: one memory context serves every row (a window's own context is
    // dearer to get, once per row).
    if (m_measureDC.GetSafeHdc() == NULL && !m_measureDC.CreateCompatibleDC(NULL)) {
        CClientDC dc(this);
        DrawRow(&dc, reinterpret_cast<HTREEITEM>(lpMeasureItemStruct->itemData), rect, FALSE, FALSE);
    } else {
        DrawRow(&m_measureDC, reinterpret_cast<HTREEITEM>(lpMeasureItemStruct->itemData), rect, FALSE, FALSE);
    }
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(nWidth);
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(std::max(1, static_cast<int>(rect.bottom - rect.top)));
}

// ---- messages ----

HBRUSH CVLListWindow::CtlColor(CDC* pDC, UINT nCtlColor)
{
    // The list box asks for its colours in the context it is about to draw rows in: the rows'
    // palette goes in now, once for all of them, and stays until the context is released.
    CAppPaletteSelector palette(pDC);
    palette.Keep();
    m_hPaletteDC = pDC->GetSafeHdc();
    return CVLListCtrl::CtlColor(pDC, nCtlColor);
}

void CVLListWindow::Notify(UINT nCode, CPoint point)
{
    NotifyAbout(nCode, point, GetCurrentItemId());
}

void CVLListWindow::NotifyAbout(UINT nCode, CPoint point, HTREEITEM hItem)
{
    CWnd* pParent = GetParent();
    if (pParent == NULL)
        return;
    CWnd* pTarget = GetOwner();
    if (pTarget == NULL)
        pTarget = pParent;
    CTreeData* pNode = hItem != NULL ? m_root.FindNodeById(hItem) : NULL;
    if (pNode == NULL || pNode == &m_root)
        return;
    const int nId = GetDlgCtrlID();
    NMTREEVIEW notify = {};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(nId);
    notify.hdr.code = nCode;
    notify.action = 0;
    TVITEM item = {};
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.hItem = hItem;
    item.state = pNode->m_nState | TVIS_SELECTED;
    item.lParam = pNode->m_nValue;
    notify.itemOld = item;
    notify.itemNew = item;
    notify.ptDrag = point;
    pTarget->SendMessage(WM_NOTIFY, static_cast<WPARAM>(nId), reinterpret_cast<LPARAM>(&notify));
}

void CVLListWindow::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_bToggleOnDblClk) {
        const HTREEITEM hItem = GetCurrentItemId();
        CTreeData* pNode = hItem != NULL ? m_root.FindNodeById(hItem) : NULL;
        if (pNode != NULL && pNode != &m_root) {
            pNode->m_bExpanded = !pNode->m_bExpanded;
            if (pNode->HasChildren())
                Refill();
        }
    }
    const HWND hWnd = m_hWnd;
    Notify(NM_DBLCLK, point);
    // The receiver may have closed the list.
    if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
        CVLListCtrl::OnLButtonDblClk(nFlags, point);
}

void CVLListWindow::OnSize(UINT nType, int cx, int cy)
{
    CVLListCtrl::OnSize(nType, cx, cy);
    // Rows are laid out for the width beside a scroll bar, shown or not: only a change to that
    // width wraps them again (the bar coming or going leaves them as they are).
    const int nRowWidth = RowWidth();
    if (nRowWidth != m_nLastRowWidth && m_nLastRowWidth != -1)
        Refill();
    m_nLastRowWidth = nRowWidth;
}
