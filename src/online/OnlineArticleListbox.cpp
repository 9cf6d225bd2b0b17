/*
 * Draws, measures and tracks downloads for a list of article rows. AddItem stores each row as
 * "title\ndescription" with the article number as item data, and checks the download folder to
 * seed m_downloaded. m_downloaded is an ascending array that IsDownloaded bisects and
 * OnArticleDownloaded extends. A row's height is the title line height plus the wrapped
 * description height. MeasureItem computes it when the row is added, OnSize recomputes it for
 * every row when the width changes, and DrawItem corrects it when the drawn height differs.
 */
#include "online/OnlineArticleListbox.h"

#include "base/OnlineReference.h"
#include "base/Rin.h"
#include "online/OnlineMessages.h"
#include "online/PlusListBox.h"
#include "online/PlusPageWnd.h"
#include "widgets/Dib.h"

namespace {

// CreatePointFont takes tenths of a point, so both fonts are 11 points.
constexpr int kPointSize = 110;
// Indexed through GetMark: slot 0 holds the unselected row's mark and slot 1 the selected row's.
constexpr UINT kMarkBitmap = 617;
constexpr UINT kSelectedMarkBitmap = 618;

}  // namespace

IMPLEMENT_DYNAMIC(COnlineArticleListbox, CListBox)

BEGIN_MESSAGE_MAP(COnlineArticleListbox, CListBox)
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(g_nArticleDownloaded, OnArticleDownloaded)
END_MESSAGE_MAP()

COnlineArticleListbox::COnlineArticleListbox()
{
    m_titleFont.CreatePointFont(kPointSize, g_strPlusBoldFace);
    m_textFont.CreatePointFont(kPointSize, g_strPlusPlainFace);
}

COnlineArticleListbox::~COnlineArticleListbox()
{
    // A slot is still NULL when its mark was never asked for or failed to load, and deleting NULL
    // does nothing.
    delete m_pMarks[0];
    delete m_pMarks[1];
}

void COnlineArticleListbox::SplitRow(const CString& strRow, CString& strTitle, CString& strDescription)
{
    // Only the first line feed splits the row: "A\nB\nC" gives title "A" and description "B\nC".
    // Text with no line feed is all title, with an empty description.
    const int nBreak = strRow.Find('\n');
    strTitle = nBreak < 0 ? strRow : strRow.Left(nBreak);
    strDescription = nBreak < 0 ? CString() : strRow.Mid(nBreak + 1);
}

int COnlineArticleListbox::AddItem(int nRin, const CString& strTitle, const CString& strDescription)
{
    const int nIndex = AddString(strTitle + "\n" + strDescription);
    // A negative index from AddString is passed back as it is, and no number is stored for it.
    if (nIndex < 0)
        return nIndex;
    // The number is kept as its 32-bit pattern, so DrawItem's cast back to int gives the same
    // value, negatives included.
    SetItemData(nIndex, static_cast<DWORD_PTR>(static_cast<DWORD>(nRin)));
    try {
        // Only CRinException is caught; any other exception leaves the row added and propagates.
        const CRin rin(static_cast<DWORD>(nRin));
        COnlineReference reference(rin, rin.FormatRit() + ".rcv");
        reference.SetKind(REFKIND_ARTICLE);
        if (reference.IsFileAvailable())
            InsertDownloaded(static_cast<DWORD>(nRin));
    } catch (CRinException* e) {
        e->Delete();  // a number without a file name: never downloaded
    }
    return nIndex;
}

void COnlineArticleListbox::ResetContent()
{
    CListBox::ResetContent();
    // Both are emptied together, so numbers from the old rows cannot hide the marks on new rows.
    m_downloaded.RemoveAll();
}

void COnlineArticleListbox::InsertDownloaded(DWORD dwRin)
{
    // A linear scan past every value not greater than dwRin keeps the array ascending for
    // IsDownloaded. Duplicates go after equal values: inserting 7 into [3,7,9] stops at index 2
    // and gives [3,7,7,9].
    INT_PTR i = 0;
    while (i < m_downloaded.GetSize() && m_downloaded[i] <= dwRin)
        ++i;
    m_downloaded.InsertAt(i, dwRin);
}

BOOL COnlineArticleListbox::IsDownloaded(int nRin) const
{
    const DWORD dwRin = static_cast<DWORD>(nRin);
    // Searching [3,7,9] for 8: mid 1 holds 7 < 8, so lo is 2; mid 2 holds 9 > 8, so hi is 2; the
    // loop ends with FALSE.
    INT_PTR lo = 0, hi = m_downloaded.GetSize();
    while (lo < hi) {
        const INT_PTR mid = (lo + hi) / 2;
        if (m_downloaded[mid] == dwRin)
            return TRUE;
        if (m_downloaded[mid] < dwRin)
            lo = mid + 1;
        else
            hi = mid;
    }
    return FALSE;
}

LRESULT COnlineArticleListbox::OnArticleDownloaded(WPARAM wParam, LPARAM)
{
    // wParam is the article number, and it is recorded even when no row carries it. The repaint
    // runs at once, so marks disappear without waiting.
    InsertDownloaded(static_cast<DWORD>(wParam));
    Invalidate();
    UpdateWindow();
    return 0;
}

int COnlineArticleListbox::GetTitleLineHeight()
{
    // Nothing is cached until a window exists. Until then the result is 0, and a later call does
    // the measuring.
    if (m_nTitleHeight < 0 && GetSafeHwnd() != NULL) {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(&m_titleFont);
        m_nTitleHeight = dc.GetTextExtent("Hello, World!").cy;
        dc.SelectObject(pOld);
    }
    return m_nTitleHeight < 0 ? 0 : m_nTitleHeight;
}

int COnlineArticleListbox::MeasureDescription(const CString& strDescription, int nClientWidth)
{
    if (GetSafeHwnd() == NULL)
        return 0;
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&m_textFont);
    // 10000 is only a tall bound for DT_CALCRECT. With a 300-pixel client, the text spans 15 to
    // 280, which is 265 pixels of wrapping width.
    CRect text(textLeft, 0, nClientWidth - textRightMargin, 10000);
    const int nHeight = dc.DrawText(strDescription, &text, DT_CALCRECT | DT_WORDBREAK);
    dc.SelectObject(pOld);
    return nHeight;
}

void COnlineArticleListbox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    CRect client;
    GetClientRect(&client);
    // The row is measured before the list holds it: its text comes with the request.
    CString strTitle, strDescription;
    SplitRow(reinterpret_cast<LPCSTR>(lpMIS->itemData), strTitle, strDescription);
    // If the title height is still 0 here, the row comes out short, and DrawItem's height check
    // later enlarges it.
    lpMIS->itemHeight = static_cast<UINT>(GetTitleLineHeight() + MeasureDescription(strDescription, client.Width()));
    lpMIS->itemWidth = static_cast<UINT>(client.Width());
}

void COnlineArticleListbox::OnSize(UINT nType, int cx, int cy)
{
    CListBox::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    // Only a width change can change the wrapping, so a height-only resize skips the remeasure.
    if (client.Width() == m_nLastWidth)
        return;
    Invalidate();
    m_nLastWidth = client.Width();
    const int nTitle = GetTitleLineHeight();
    for (int i = 0; i < GetCount(); ++i) {
        CString strRow, strTitle, strDescription;
        GetText(i, strRow);
        SplitRow(strRow, strTitle, strDescription);
        SetItemHeight(i, static_cast<UINT>(nTitle + MeasureDescription(strDescription, m_nLastWidth)));
    }
}

const CDib* COnlineArticleListbox::GetMark(BOOL bSelected)
{
    const int n = bSelected ? 1 : 0;
    // A failed load is marked as tried, so it is not retried on every paint.
    if (!m_bMarksTried[n]) {
        m_bMarksTried[n] = TRUE;
        try {
            m_pMarks[n] = new CDib(bSelected ? kSelectedMarkBitmap : kMarkBitmap);
        } catch (CException* e) {
            e->Delete();  // no picture: the row goes without its mark
        }
    }
    return m_pMarks[n];
}

void COnlineArticleListbox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    const int nIndex = static_cast<int>(lpDIS->itemID);
    // An empty list with focus sends an itemID of -1, which lands here and draws nothing.
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const CRect row(lpDIS->rcItem);
    const BOOL bFocus = (lpDIS->itemState & ODS_FOCUS) != 0;
    // A focus-only change draws just the focus rectangle, leaving the row's text alone.
    if ((lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) {
        if ((lpDIS->itemAction & ODA_FOCUS) && bFocus)
            pDC->DrawFocusRect(&row);
        return;
    }

    CString strRow, strTitle, strDescription;
    GetText(nIndex, strRow);
    SplitRow(strRow, strTitle, strDescription);
    CRect text(row.left + textLeft, row.top, row.right - textRightMargin, row.bottom);
    const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    const COLORREF crText = bSelected ? RGB(255, 255, 255) : RGB(0, 0, 0);
    // The text background is set to the same colour as the painted row ground, so the OPAQUE text
    // blends with it.
    const COLORREF crGround = CPlusListBox::PaintRowGround(pDC, row, text, bSelected);
    const COLORREF crOldText = pDC->SetTextColor(crText);
    const COLORREF crOldBk = pDC->SetBkColor(crGround);
    const int nOldMode = pDC->SetBkMode(OPAQUE);

    CFont* pOldFont = pDC->SelectObject(&m_titleFont);
    pDC->TextOut(text.left, text.top, strTitle);
    // The mark sits markGap pixels after the measured end of the title, at the row's top. It is
    // drawn only for articles not yet downloaded.
    const int nTitleEnd = text.left + pDC->GetTextExtent(strTitle).cx;
    if (!IsDownloaded(static_cast<int>(GetItemData(nIndex))))
        if (const CDib* pMark = GetMark(bSelected))
            pMark->Draw(pDC, nTitleEnd + markGap, row.top);

    pDC->SelectObject(&m_textFont);
    const int nTitle = GetTitleLineHeight();
    CRect description(text.left, text.top + nTitle, text.right, row.bottom);
    const int nHeight = pDC->DrawText(strDescription, &description, DT_WORDBREAK);
    pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOldMode);
    pDC->SetBkColor(crOldBk);
    pDC->SetTextColor(crOldText);
    // The row is resized when its drawn height differs from its current height, for example when
    // the title height was 0 at measure time.
    if (nTitle + nHeight != row.Height())
        SetItemHeight(nIndex, static_cast<UINT>(nTitle + nHeight));
    if (bFocus)
        pDC->DrawFocusRect(&row);
}

int COnlineArticleListbox::CompareItem(LPCOMPAREITEMSTRUCT lpCIS)
{
    CString strFirst, strSecond;
    GetText(static_cast<int>(lpCIS->itemID1), strFirst);
    GetText(static_cast<int>(lpCIS->itemID2), strSecond);
    const int n = strFirst.CompareNoCase(strSecond);
    // CompareNoCase can return any magnitude, so the result is clamped to -1, 0 or 1.
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}
