/*
 * Implements what the tables view's two panes share: double-buffered painting that hands a filled
 * memory DC to the derived pane's PaintPane, drawing a run's bytes in pieces coloured by selection
 * and search hits, widening the selection to whole words, and following a link entry. The derived
 * panes keep m_sel; the code here only reads it through HasSelection, WordStart and WordEnd, so
 * IsPositionSelected and GetSelectedText agree on one inclusive byte range. FollowLink works as a
 * pair with the view's UnlockPanesLater: the pane locks itself and posts the reference, and a
 * later posted message from the view unlocks it.
 */
#include "article/TableGridWin.h"

#include "article/ArticleTable.h"
#include "article/TableMainWin.h"
#include "base/AppServices.h"
#include "base/HitList.h"
#include "base/PaletteSelector.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceFactory.h"
#include "base/VLMessages.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Selected text: blue on a light violet.
const COLORREF kSelectionBk = PALETTERGB(218, 200, 230);
const COLORREF kSelectionText = PALETTERGB(0, 0, 255);
// Search hits.
const COLORREF kHitText = PALETTERGB(255, 0, 0);

// The program's hand cursor over links.
const UINT kHandCursorId = 262;

}  // namespace

IMPLEMENT_DYNAMIC(CTableGridWin, CVLScrollWnd)

BEGIN_MESSAGE_MAP(CTableGridWin, CVLScrollWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CTableGridWin::CTableGridWin() = default;

CTableGridWin::~CTableGridWin() = default;

void CTableGridWin::OnPaint()
{
    Default();
}

void CTableGridWin::OnSize(UINT, int, int)
{
    Default();
}

void CTableGridWin::PaintOffScreen(COLORREF crFill)
{
    // The CPaintDC is made before the empty-client check because it begins and ends the paint,
    // which validates the update region even when nothing is drawn.
    CPaintDC paint(this);
    CPalettePaintDC palette(&paint, FALSE);
    CRect client;
    GetClientRect(&client);
    // An empty client would give a zero-sized bitmap, so nothing is drawn then.
    if (client.IsRectEmpty())
        return;
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    // The bitmap is made compatible with the screen DC; one made compatible with the fresh memory
    // DC would be monochrome.
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
    dc.FillSolidRect(client, crFill);
    PaintPane(dc, client);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    // The old bitmap goes back before the CBitmap is destroyed, since a bitmap still selected into
    // a DC cannot be deleted.
    dc.SelectObject(pOldBitmap);
}

int CTableGridWin::DrawLineText(CDC* pDC, CFont* pFont, int x, int y, int nRun, int nStart, int nCount)
{
    if (m_pTable == NULL || nCount <= 0)
        return 0;
    CFont* pOldFont = pDC->SelectObject(pFont);
    const COLORREF crOldBk = pDC->GetBkColor();
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crText = pDC->GetTextColor();
    const DWORD dwRunOffset = m_pTable->GetRun(nRun).dwTextOffset;
    // pText starts at byte nStart of the run, so i below counts from nStart, while dwAt in classOf
    // is an absolute offset in the table text.
    LPCSTR pText = m_pTable->GetRunText(nRun) + nStart;

    // The hits as byte ranges: a hit's length counts visible characters, as its offset does.
    const LPBYTE pTable = m_pTable->GetText();
    const DWORD dwTextLength = static_cast<DWORD>(m_pTable->GetTextLength());
    std::vector<std::pair<DWORD, DWORD>> hits;
    for (int h = 0; h < m_pTable->GetHitCount(); ++h) {
        CHitPosition hit;
        hit.SetValue(m_pTable->GetHit(h));
        // A hit's length counts visible characters, not bytes, so the end is found by walking
        // bytes and counting only those that are neither zero nor blank. Example: offset 10,
        // length 2, text "a b" from byte 10: 'a' at 10 and 'b' at 12 are counted, so the hit
        // covers [10, 13). The walk also stops at the text's end.
        DWORD dwEnd = hit.GetOffset();
        for (UINT nSeen = 0; dwEnd < dwTextLength && nSeen < hit.GetLength(); ++dwEnd)
            nSeen += pTable[dwEnd] != 0 && !IsBlank(pTable[dwEnd]);
        hits.emplace_back(hit.GetOffset(), dwEnd);
    }
    // Each byte's class: 0 plain, 1 selected, 2 inside a hit.
    auto classOf = [&](int i) {
        const DWORD dwAt = dwRunOffset + static_cast<DWORD>(nStart + i);
        if (IsPositionSelected(dwAt, 0))
            return 1;
        for (const auto& [dwFrom, dwTo] : hits)
            if (dwAt >= dwFrom && dwAt < dwTo)
                return 2;
        return 0;
    };
    int nPen = x;
    // Neighbouring bytes of one class go out in a single TextOut. Example: classes 0 0 1 1 0 give
    // three pieces, [0,2), [2,4) and [4,5), each starting where the previous piece's measured
    // width ended.
    for (int i = 0; i < nCount;) {
        const int nClass = classOf(i);
        int j = i + 1;
        while (j < nCount && classOf(j) == nClass)
            ++j;
        const int nWidth = pDC->GetTextExtent(pText + i, j - i).cx;
        if (nClass == 1) {
            // Only selected pieces are opaque, so the selection colour fills behind their text;
            // the others leave the background already painted.
            pDC->SetBkMode(OPAQUE);
            pDC->SetBkColor(kSelectionBk);
            pDC->SetTextColor(kSelectionText);
        } else {
            pDC->SetBkMode(TRANSPARENT);
            pDC->SetTextColor(nClass == 2 ? kHitText : crText);
        }
        pDC->TextOut(nPen, y, pText + i, j - i);
        nPen += nWidth;
        i = j;
    }
    pDC->SetTextColor(crText);
    pDC->SetBkMode(nOldMode);
    pDC->SetBkColor(crOldBk);
    pDC->SelectObject(pOldFont);
    return nPen - x;
}

BOOL CTableGridWin::IsPositionSelected(DWORD dwOffset, int nCount) const
{
    if (!HasSelection() || m_pTable == NULL)
        return FALSE;
    // Both ends are inclusive, since WordEnd is the last selected byte; with nCount 0 this asks
    // whether dwOffset lies in [WordStart, WordEnd].
    return dwOffset <= WordEnd() && dwOffset + static_cast<DWORD>(std::max(nCount, 0)) >= WordStart();
}

DWORD CTableGridWin::WordStart() const
{
    // The earlier of anchor and caret gives the start, whichever way the drag went.
    const TableGridPosition& p = m_sel.anchor.Offset() <= m_sel.caret.Offset() ? m_sel.anchor : m_sel.caret;
    DWORD i = p.Offset();
    if (m_pTable == NULL || m_pTable->GetText() == NULL)
        return i;
    const BYTE* pText = m_pTable->GetText();
    // Steps back while the previous byte is not blank, but never before the start of that
    // position's run.
    while (i > p.dwRunOffset && !IsBlank(pText[i - 1]))
        --i;
    return i;
}

DWORD CTableGridWin::WordEnd() const
{
    const TableGridPosition& p = m_sel.anchor.Offset() <= m_sel.caret.Offset() ? m_sel.caret : m_sel.anchor;
    DWORD i = p.Offset();
    if (m_pTable == NULL || m_pTable->GetText() == NULL)
        return i;
    const BYTE* pText = m_pTable->GetText();
    // dwLast is the run's last byte, and the end moves forward while the next byte is not blank.
    // Example: a run at 100 of length 5 holding "ab cd" with the caret at 103 gives dwLast 104;
    // byte 104 is 'd', so the end becomes 104.
    const DWORD dwLast = p.dwRunOffset + static_cast<DWORD>(std::max(p.nRunLength - 1, 0));
    while (i < dwLast && !IsBlank(pText[i + 1]))
        ++i;
    return i;
}

CString CTableGridWin::GetSelectedText() const
{
    if (!HasSelection() || m_pTable == NULL || m_pTable->GetText() == NULL)
        return CString();
    const DWORD dwStart = WordStart();
    // The end is capped at the text length less two; if that puts it before the start, the result
    // is empty.
    const DWORD dwEnd = std::min<DWORD>(WordEnd(), static_cast<DWORD>(std::max(m_pTable->GetTextLength() - 2, 0)));
    if (dwEnd < dwStart)
        return CString();
    // Both ends are included, hence the plus one.
    return CString(reinterpret_cast<LPCSTR>(m_pTable->GetText()) + dwStart, static_cast<int>(dwEnd - dwStart + 1));
}

CString CTableGridWin::MakeLinkText(DWORD dwTarget, int nPlace)
{
    CString strLink;
    // %.6u pads the target with zeros to at least six digits; a place of 0 gives the bare link,
    // other places below 200 add the number in brackets, and 200 or more add T.
    if (nPlace == 0)
        strLink.Format("vl://%.6u", static_cast<unsigned>(dwTarget));
    else if (nPlace < 200)
        strLink.Format("vl://%.6u(%d)", static_cast<unsigned>(dwTarget), nPlace);
    else
        strLink.Format("vl://%.6u(T)", static_cast<unsigned>(dwTarget));
    return strLink;
}

HCURSOR CTableGridWin::GetHandCursor()
{
    // Falls back to the system hand when the program's cursor fails to load.
    HCURSOR hCursor = ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(kHandCursorId));
    return hCursor != NULL ? hCursor : ::LoadCursor(NULL, IDC_HAND);
}

BOOL CTableGridWin::CreatePane(CTableMainWin* pView, LPCSTR lpszName, DWORD dwStyle, const RECT& rect, UINT nID)
{
    m_pView = pView;
    // CS_DBLCLKS lets the pane receive double-click messages; the class cursor is the arrow, and
    // GetHandCursor supplies the hand separately.
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    return CWnd::Create(lpszClass, lpszName, dwStyle, rect, pView, nID);
}

BOOL CTableGridWin::FollowLink(int nLink)
{
    if (m_pTable == NULL || nLink < 0 || nLink >= m_pTable->GetLinkCount())
        return FALSE;
    const TableLinkEntry link = m_pTable->GetLink(nLink);
    const CString strLink = MakeLinkText(link.dwTarget, link.wPlace);
    // The pane is locked before the reference is built, so mouse input is ignored while the link
    // is followed; each failure below clears the lock again.
    m_bLocked = TRUE;
    CReference* pReference = NULL;
    if (CReferenceFactory* pFactory = GetAppReferenceFactory()) {
        // An MFC exception from parsing counts as no reference; the exception is deleted through
        // Delete, as MFC exceptions require.
        try {
            pReference = pFactory->ParseReferenceLink(strLink);
        } catch (CException* e) {
            e->Delete();
            pReference = NULL;
        }
    }
    // Capture is released whether or not the link goes through.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (pReference == NULL || !PostOwned(GetTopLevelParent(), VLM_OPEN_WINDOW, IDW_ARTICLE, pReference)) {
        m_bLocked = FALSE;
        return FALSE;
    }
    if (m_pView != NULL)
        m_pView->UnlockPanesLater();
    return TRUE;
}
