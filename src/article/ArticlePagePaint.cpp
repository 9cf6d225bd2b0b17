// CArticlePageWin, continued: painting. The visible page lines go into one memory bitmap per
// paint, which reaches the screen in one block. Each text line is drawn by up to five passes over
// its style runs (search hits, links, stored highlights, the range being marked, the selection),
// later passes over earlier ones; only the hits pass draws unmarked text. Pictures and icon lines
// have their own drawing, and paint collects the link rectangles that the mouse tests.
#include "article/ArticlePageWin.h"

#include "article/ArticleDocument.h"
#include "article/ArticleMediaOpen.h"
#include "article/ArticleSection.h"
#include "base/HitList.h"
#include "base/PaletteSelector.h"
#include "base/Rin.h"
#include "widgets/Dib.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {

// Font slot that the links pass selects for the text of a link, in place of the font slot of the
// link's style run; the run's font is put back after each link piece.
const int kLinkSlot = 10;

// Icon bitmaps of the icon lines, by kind 6, 7, 8.
const UINT kIconBitmaps[3] = {237, 238, 236};

// The icon before a media line: the sound button for sounds, otherwise the badge of the item's
// kind, so that a map, a film or a tour does not look like a sound.
UINT MediaIconBitmap(DWORD dwRin)
{
    if (IsSoundRin(dwRin))
        return kIconBitmaps[0];
    // Building or querying the CRin may throw an MFC exception. The exception is deleted and the
    // default badge below is returned.
    try {
        const CRin rin(dwRin);
        if (rin.IsSound())
            return kIconBitmaps[0];
        if (rin.IsMap())
            return 6941;
        if (rin.IsAnimation())
            return 6942;
        if (rin.IsVideo())
            return 6943;
        if (rin.IsSimulation())
            return 6944;
        // Items whose kind index equals that of a CRin built from this number share the virtual
        // reality badge.
        if (rin.IsVirtualReality() || rin.GetKindIndex() == CRin(4050000).GetKindIndex())
            return 6945;
        if (rin.GetKindIndex() == CRin(4060000).GetKindIndex())
            return 6946;
    } catch (CException* e) {
        e->Delete();
    }
    // Default badge, used when no kind test matches or when a CRin exception was caught.
    return 6940;
}

// The low bit of a style entry picks its layout. Odd entries keep the run length from bit 5 up,
// even entries from bit 1 up. For example, 0x0041 is odd and gives 0x41 >> 5 = 2, while 0x0008 is
// even and gives 8 >> 1 = 4.
int StyleLength(WORD wEntry)
{
    return (wEntry & 1) ? wEntry >> 5 : wEntry >> 1;
}

// Entries are two bytes each and are read through ArticleWord, so entry i starts at byte 2 * i of
// the table.
WORD StyleEntry(const BYTE* pStyles, int i)
{
    return ArticleWord(pStyles + 2 * i);
}

// The lowered small fonts draw a quarter line down.
BOOL IsLoweredSlot(int nSlot)
{
    return nSlot == 5 || nSlot == 9;
}

}  // namespace

BOOL CArticlePageWin::OnEraseBkgnd(CDC*)
{
    return TRUE;  // paint covers the whole client area
}

// Called at the start of each PaintPage, so the link rectangles and the first picture rectangle
// describe only what the current paint drew. Unused link slots hold -1.
void CArticlePageWin::EmptyHotSpots()
{
    m_nHotSpots = 0;
    std::fill(std::begin(m_aHotLinks), std::end(m_aHotLinks), -1);
    m_rcFirstPicture = RECT{0, 0, 0, 0};
}

void CArticlePageWin::OnPaint()
{
    CPaintDC dc(this);
    CPalettePaintDC palette(&dc, TRUE);
    m_pLayout->m_bDiscMissing = FALSE;
    CRect rc;
    GetClientRect(&rc);
    // With no document or record, the page is only filled with the background. The return also
    // skips the automatic media start below.
    if (m_pDocument == NULL || m_pDocument->GetRecord() == NULL) {
        dc.FillSolidRect(&rc, PAGE_COLOR_BACKGROUND);
        return;
    }
    // One-shot erase of the screen itself before the memory bitmap arrives; clearing the flag
    // limits it to a single paint.
    if (m_pLayout->m_bEraseFirst) {
        dc.FillSolidRect(&rc, PAGE_COLOR_BACKGROUND);
        m_pLayout->m_bEraseFirst = FALSE;
    }
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    {
        CPalettePaintDC memPalette(&memDC, TRUE);
        CBitmap bitmap;
        // The max calls keep the bitmap at least one pixel each way when the client area has zero
        // width or height.
        bitmap.CreateCompatibleBitmap(&dc, std::max(rc.Width(), 1), std::max(rc.Height(), 1));
        CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
        memDC.FillSolidRect(&rc, PAGE_COLOR_BACKGROUND);
        // PaintPage draws onto the background-filled bitmap, and BitBlt then moves the whole
        // client area to the screen at once, so the passes drawing over one another never show.
        PaintPage(&memDC, rc);
        dc.BitBlt(0, 0, rc.Width(), rc.Height(), &memDC, 0, 0, SRCCOPY);
        // The old bitmap is put back before the CBitmap is destroyed at the end of the block.
        memDC.SelectObject(pOldBitmap);
    }
    // m_nPendingLine is set by DrawIconParagraph during PaintPage and counts from the top line, so
    // it is turned back into an absolute line here, after the frame is on screen.
    if (m_bAutoOpenFirstMedia && m_nPendingLine >= 0) {
        const int nLine = GetTopLine() + m_nPendingLine;
        const int nPending = m_nPendingLine;
        // Cleared first: a paint while the sound starts does not start it again.
        m_bAutoOpenFirstMedia = FALSE;
        m_nPendingLine = -1;
        // The line is checked against the current line count before it is read.
        if (nLine < GetLineCount()) {
            m_bStartingFirstMedia = TRUE;
            // On an icon line, dwStart holds the media item's index rather than a text offset.
            PlaySoundLine(m_pDocument->GetMediaRin(static_cast<int>(GetLine(nLine).dwStart)), nPending);
            m_bStartingFirstMedia = FALSE;
        }
    }
}

void CArticlePageWin::PaintPage(CDC* pDC, const CRect& rcClient)
{
    EmptyHotSpots();
    CHitList* pHits = m_pDocument->GetHitList();
    // Without hits there is nothing to scroll to, so the flag is dropped before it can steer the
    // layout below.
    if (m_pLayout->GetScrollToFirstHit() && (pHits == NULL || pHits->GetCount() == 0))
        m_pLayout->SetScrollToFirstHit(FALSE);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(PAGE_COLOR_BACKGROUND);

    // An empty page rectangle means nothing is laid out yet. A short article anchored at section 0
    // is laid out with a limit of 10000 sections. Otherwise the layout reaches seven sections past
    // the first hit, or past the anchor: for example, anchor 3 lays out through section 10.
    if (::IsRectEmpty(&m_pLayout->GetPageRect())) {
        const int nSections = m_pDocument->GetSectionCount();
        const int nAnchor = m_pLayout->GetAnchorSection();
        const BOOL bToHit = m_pLayout->GetScrollToFirstHit();
        if (nSections < 8 && nAnchor == 0)
            LayoutSections(TRUE, !bToHit, 10000);
        else if (bToHit)
            LayoutSections(TRUE, FALSE, m_pDocument->GetFirstHitSection() + 7);
        else
            LayoutSections(TRUE, TRUE, nAnchor + 7);
    }
    // Child windows are placed after any layout, so they match the current lines.
    PlaceChildren();

    CFont* pOldFont = pDC->SelectObject(m_pLayout->GetFont(0));
    const int nLineHeight = GetLineHeight();
    const int nTop = GetTopLine();
    // Only whole lines are drawn. For example, a height of 250 with 16-pixel lines gives 15 lines;
    // the part-line at the foot stays as background.
    const int nVisible = std::min(GetLineCount(), rcClient.Height() / nLineHeight);
    const int nEnd = std::min(nTop + nVisible, GetLineCount());
    // The section object is owned here and kept across the lines of one section. It is reloaded
    // only when a line belongs to a different section.
    std::unique_ptr<CArticleSection> pSection;
    for (int i = nTop; i < nEnd; ++i) {
        const PageLine& line = GetLine(i);
        const int y = (i - nTop) * nLineHeight;
        if (!pSection || pSection->GetIndex() != line.nSection)
            pSection.reset(m_pDocument->GetSection(line.nSection));
        // Font 0 is selected again for each line, because the passes of the previous line can
        // leave a run or link font selected.
        pDC->SelectObject(m_pLayout->GetFont(0));
        // Link rectangles are collected for text lines only, before any drawing, and they need the
        // section's text to measure against.
        if (IsTextPageLine(line) && pSection)
            CollectLinkRects(pDC, i, y, pSection.get());
        if (line.nKind == PAGE_LINE_PICTURE) {
            DrawPictureLine(pDC, i, y, rcClient);
            // A picture draws its whole band from the first of its lines that is visible, so the
            // remaining lines of its paragraph are skipped. For example, with 5 lines and
            // nLineInParagraph 2, the loop skips 5 - 2 - 1 = 2 more lines.
            i += std::max(static_cast<int>(line.nLinesInParagraph) - static_cast<int>(line.nLineInParagraph) - 1, 0);
            continue;
        }
        // Icon lines are drawn by DrawIconParagraph alone and get none of the text passes.
        if (IsIconKind(line.nKind)) {
            DrawIconParagraph(pDC, i);
            continue;
        }
        if (!pSection)
            continue;
        // The order matters: the hits pass draws all of the line's text, and each later pass draws
        // over it only inside its own range. An x of -1 selects drawing rather than hit testing.
        DrawLineHits(pDC, i, -1, pSection.get());
        DrawLineLinks(pDC, i, -1, pSection.get());
        DrawLineHighlights(pDC, i, -1, pSection.get());
        if (m_bMarking)
            DrawLineMarks(pDC, i, -1, pSection.get());
        if (m_bSelection || m_bSelectAll)
            DrawLineSelection(pDC, i, -1, pSection.get());
    }
    pSection.reset();
    pDC->SelectObject(pOldFont);
}

void CArticlePageWin::CollectLinkRects(CDC* pDC, int nLine, int y, CArticleSection* pSection)
{
    const PageLine& line = GetLine(nLine);
    LPCSTR pText = reinterpret_cast<LPCSTR>(pSection->GetText());
    const DWORD dwLineStart = line.dwStart;
    const DWORD dwLineEnd = line.dwStart + line.nLength;
    pDC->SelectObject(m_pLayout->GetFont(0));
    // Only links in this line's section count. A link gets a rectangle on this line if it starts
    // on the line (its right edge is clipped at the line end) or if it starts earlier and ends on
    // the line (its left edge is the line's x). For example, a line at 100 of length 40 with a
    // link at 120 of length 30 measures 20 characters for the left edge and 20 more for the right.
    for (int k = 0; k < m_nLinkCount; ++k) {
        const PageLink& link = m_aLinks[k];
        if (static_cast<int>(link.dwSection) != line.nSection)
            continue;
        const DWORD dwLinkEnd = link.dwOffset + link.dwLength;
        int nLeft = 0;
        int nRight = 0;
        if (dwLineStart <= link.dwOffset && link.dwOffset <= dwLineEnd) {
            nLeft = line.x + pDC->GetTextExtent(pText + dwLineStart, static_cast<int>(link.dwOffset - dwLineStart)).cx;
            const DWORD dwEnd = std::min(dwLinkEnd, dwLineEnd);
            nRight = nLeft + pDC->GetTextExtent(pText + link.dwOffset, static_cast<int>(dwEnd - link.dwOffset)).cx;
        } else if (link.dwOffset < dwLineStart && dwLineStart < dwLinkEnd && dwLinkEnd <= dwLineEnd) {
            nLeft = line.x;
            nRight = nLeft + pDC->GetTextExtent(pText + dwLineStart, static_cast<int>(dwLinkEnd - dwLineStart)).cx;
        } else {
            continue;
        }
        // Once the table holds maxHotSpots rectangles, the remaining links get none for this
        // paint.
        if (m_nHotSpots >= maxHotSpots)
            return;
        // Each rectangle spans the full line height. m_aHotLinks keeps the index into m_aLinks, so
        // a rectangle leads back to its link.
        m_aHotRects[m_nHotSpots] = RECT{nLeft, y, nRight, y + GetLineHeight()};
        m_aHotLinks[m_nHotSpots] = k;
        ++m_nHotSpots;
    }
}

void CArticlePageWin::DrawPictureLine(CDC* pDC, int nLine, int y, const CRect& rcClient)
{
    const PageLine& line = GetLine(nLine);
    const int nLineHeight = GetLineHeight();
    // The band starts at the paragraph's first line even when that line is above the window. For
    // example, y 32, nLineInParagraph 3 and 16-pixel lines give a band top of -16. The full-width
    // fill clears the band before drawing.
    const int nBandTop = y - line.nLineInParagraph * nLineHeight;
    const int nBandBottom = nBandTop + line.nLinesInParagraph * nLineHeight;
    pDC->FillSolidRect(0, nBandTop, rcClient.Width(), nBandBottom - nBandTop, PAGE_COLOR_BACKGROUND);
    // A picture line of zero length leaves only the cleared band.
    if (line.nLength == 0)
        return;
    // The picture's bytes lie at dwStart within the document's picture area, nLength bytes long.
    std::unique_ptr<CDib> pDib(new CDib(m_pDocument->GetPictureArea() + line.dwStart, line.nLength));
    const BITMAPINFOHEADER* pHeader = pDib->GetInfoHeader();
    if (pHeader == NULL)
        return;
    // Pictures whose header has biClrImportant equal to 2 have their picture white turned into the
    // page background.
    if (pHeader->biClrImportant == 2)
        pDib->ReplaceColor(PAGE_COLOR_PICTURE_WHITE, PAGE_COLOR_BACKGROUND);
    pDib->Draw(pDC, line.x, nBandTop, 0);
    // The first picture's rectangle is recorded only for paragraph 0, and only when the layout has
    // a first picture link. Its size comes from the picture itself, not from the band.
    if (m_pLayout->GetFirstPictureLink() != 0 && line.nParagraph == 0)
        m_rcFirstPicture = RECT{line.x, nBandTop, line.x + pDib->GetWidth(), nBandTop + pDib->GetHeight()};
}

int CArticlePageWin::DrawIconParagraph(CDC* pDC, int nLine)
{
    // A non-const reference is taken because the line below an auto-started sound is rewritten
    // further down.
    PageLine& line = m_pLayout->GetLines()[nLine];
    const int y = (nLine - GetTopLine()) * GetLineHeight();
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(PAGE_COLOR_BACKGROUND);
    pDC->SetTextColor(PAGE_COLOR_TEXT);
    pDC->SelectObject(m_pLayout->GetFont(0));
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    LPCSTR lpszTitle = NULL;
    UINT nBitmap = 0;
    // For every icon kind, dwStart holds the index of the item in its own list.
    const int nItem = static_cast<int>(line.dwStart);
    switch (line.nKind) {
    case PAGE_LINE_MEDIA_ICON:
        lpszTitle = m_pDocument->GetMediaCaption(nItem);
        nBitmap = MediaIconBitmap(m_pDocument->GetMediaRin(nItem));
        break;
    case PAGE_LINE_TABLE_ICON:
        lpszTitle = m_pDocument->GetTableTitle(nItem);
        nBitmap = kIconBitmaps[1];
        break;
    case PAGE_LINE_ITEM_ICON:
        lpszTitle = m_pDocument->GetExtraItemTitle(nItem);
        nBitmap = kIconBitmaps[2];
        break;
    default:
        lpszTitle = "BAD ICON PARAGRAPH.";
        break;
    }
    // A NULL title becomes an empty string, so strlen and TextOut get a valid string.
    if (lpszTitle == NULL)
        lpszTitle = "";
    if (nBitmap != 0) {
        try {
            // The icon is drawn at the left edge, and the title at the line's x.
            CDib icon(nBitmap);
            if (icon.GetInfoHeader() != NULL)
                icon.Draw(pDC, 0, y, 0);
        } catch (CException* e) {
            e->Delete();  // a missing icon leaves its place blank
        }
    }
    pDC->TextOut(line.x, y, lpszTitle, static_cast<int>(std::strlen(lpszTitle)));
    // Only a sound starts by itself when the article opens; other items wait for a click.
    if (line.nKind == PAGE_LINE_MEDIA_ICON && m_bAutoOpenFirstMedia && line.nSection == 0 &&
        IsSoundRin(m_pDocument->GetMediaRin(nItem))) {
        const BOOL bPictureFirst = GetLineCount() > 0 && GetLine(0).nKind == PAGE_LINE_PICTURE;
        if (line.nParagraph == (bPictureFirst ? 1 : 0)) {
            m_nPendingLine = nLine - GetTopLine();
            if (nLine + 1 < GetLineCount()) {
                PageLine& below = m_pLayout->GetLines()[nLine + 1];
                // The line below is emptied (no text and zeroed style and hit positions), so no
                // pass draws text on it.
                below.dwStart = 0;
                below.nLength = 0;
                below.nStyleIndex = 0;
                below.nStyleStart = 0;
                below.nHitIndex = 0;
            }
        }
    }
    // The result is the title's width in pixels; PaintPage does not use it.
    return pDC->GetTextExtent(lpszTitle, static_cast<int>(std::strlen(lpszTitle))).cx;
}

// Each wrapper runs one pass of DrawLinePass. With x below 0 the pass draws; otherwise it returns
// the character offset under x.
int CArticlePageWin::DrawLineHits(CDC* pDC, int nLine, int x, CArticleSection* pSection)
{
    return DrawLinePass(passHits, pDC, nLine, x, pSection);
}

int CArticlePageWin::DrawLineLinks(CDC* pDC, int nLine, int x, CArticleSection* pSection)
{
    return DrawLinePass(passLinks, pDC, nLine, x, pSection);
}

int CArticlePageWin::DrawLineHighlights(CDC* pDC, int nLine, int x, CArticleSection* pSection)
{
    return DrawLinePass(passHighlights, pDC, nLine, x, pSection);
}

int CArticlePageWin::DrawLineMarks(CDC* pDC, int nLine, int x, CArticleSection* pSection)
{
    return DrawLinePass(passMarks, pDC, nLine, x, pSection);
}

int CArticlePageWin::DrawLineSelection(CDC* pDC, int nLine, int x, CArticleSection* pSection)
{
    return DrawLinePass(passSelection, pDC, nLine, x, pSection);
}

// Finds the span of this pass that covers the tested text and returns it as a start and an end
// past its last character.
BOOL CArticlePageWin::FindPassRange(PassKind ePass, int nSection, int nOffset, int nLength, int& nStart,
                                    int& nEnd) const
{
    switch (ePass) {
    case passLinks: {
        int nLinkOffset = 0;
        int nLinkLength = 0;
        if (!FindArticleLinkAt(nSection, nOffset, nLength, nLinkOffset, nLinkLength))
            return FALSE;
        nStart = nLinkOffset;
        nEnd = nLinkOffset + nLinkLength;
        return TRUE;
    }
    case passHighlights: {
        int nSpanStart = 0;
        int nSpanLength = 0;
        // FindStoredHighlight is not const, hence the const_cast. Its length does not count the
        // last character, so one is added: a start of 40 and length 5 give the end 46.
        if (!const_cast<CArticlePageWin*>(this)->FindStoredHighlight(nSection, nOffset, nLength, nSpanStart,
                                                                     nSpanLength, FALSE))
            return FALSE;
        nStart = nSpanStart;
        nEnd = nSpanStart + nSpanLength + 1;
        return TRUE;
    }
    case passMarks:
    case passSelection: {
        const PageTextRange& range = ePass == passMarks ? m_mark : m_selection;
        if (!range.Contains(nSection, nOffset, nLength))
            return FALSE;
        // A range can cover several sections. It begins at the start offset only in its first
        // section, and at 0 in later ones. It stops after the end offset only in its last section;
        // in any other section INT_MAX lets it reach the line end.
        nStart = nSection == range.GetFirstSection() ? range.GetStartOffset() : 0;
        nEnd = nSection == range.GetLastSection() ? range.GetEndOffset() + 1 : INT_MAX;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

int CArticlePageWin::DrawLinePass(PassKind ePass, CDC* pDC, int nLine, int x, CArticleSection* pSection)
{
    // A negative x means draw. Any other x makes the pass a hit test that returns the character
    // offset under x.
    const BOOL bDraw = x < 0;
    if (m_pDocument == NULL || nLine < 0 || nLine >= GetLineCount())
        return 0;
    // Lines of kinds numbered at or above PAGE_LINE_MEDIA_ICON are skipped, and so is the line
    // right after one, which DrawIconParagraph may have emptied.
    if (GetLine(nLine).nKind >= PAGE_LINE_MEDIA_ICON || (nLine > 0 && GetLine(nLine - 1).nKind >= PAGE_LINE_MEDIA_ICON))
        return 0;
    if (bDraw && GetLine(nLine).nLength == 0)
        return 0;
    const int nLineHeight = GetLineHeight();
    int y = (nLine - GetTopLine()) * nLineHeight;
    // A blank line stands for the last character of the line above.
    const BOOL bBlank = !bDraw && GetLine(nLine).nLength == 0;
    if (bBlank && nLine > 0) {
        --nLine;
        y -= nLineHeight;
    }
    const PageLine& line = GetLine(nLine);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(PAGE_COLOR_BACKGROUND);
    std::unique_ptr<CArticleSection> pOwn;
    // The caller's section is used when it matches the line; otherwise a separate copy is loaded,
    // which is freed on return.
    if (pSection == NULL || pSection->GetIndex() != line.nSection) {
        pOwn.reset(m_pDocument->GetSection(line.nSection));
        pSection = pOwn.get();
    }
    if (pSection == NULL)
        return 0;
    const int nSection = pSection->GetIndex();
    LPCSTR pText = reinterpret_cast<LPCSTR>(pSection->GetText());
    const BYTE* pStyles = pSection->GetStyleTable();
    const int nStyleCount = pSection->GetShortListCount();
    int xPen = line.x;

    // Only the hits pass, in draw mode and with no selection or marking, invalidates the line's
    // thumbnail window, so that the thumbnail paints again over the fresh text.
    if (ePass == passHits && bDraw && !m_bSelection && !m_bMarking &&
        (line.nKind == PAGE_LINE_THUMBNAIL_LEFT || line.nKind == PAGE_LINE_THUMBNAIL_RIGHT)) {
        CWnd* pThumb = m_pLayout->GetThumbnail(line.nThumbnailSlot);
        if (pThumb != NULL && pThumb->GetSafeHwnd() != NULL)
            pThumb->Invalidate();
    }

    int nResult = 0;
    // The default answer is the line's last character when x lies past its left edge (or the line
    // is blank), and its first character otherwise. For example, a line at 200 of length 30 gives
    // 229. The loop refines this when x falls inside a piece.
    if (!bDraw)
        nResult = (bBlank || x > line.x) && line.nLength > 0 ? static_cast<int>(line.dwStart) + line.nLength - 1
                                                             : static_cast<int>(line.dwStart);
    BOOL bHitFound = bBlank;

    CHitList* pHits = m_pDocument->GetHitList();
    const int nHitCount = pHits != NULL ? pHits->GetCount() : 0;
    // Hits are scanned from the line's first hit index. hitInSection gives NULL past the list or
    // once a hit belongs to another section, which ends the hit scan for this line.
    int nHit = line.nHitIndex;
    auto hitInSection = [&]() -> CHitPosition* {
        if (nHit >= nHitCount)
            return NULL;
        CHitPosition* pHit = pHits->GetAt(static_cast<UINT>(nHit));
        return pHit != NULL && static_cast<int>(pHit->GetSection()) == nSection ? pHit : NULL;
    };

    int nPos = static_cast<int>(line.dwStart);
    int nLeft = line.nLength;
    int nStyle = line.nStyleIndex;
    // A line can start inside a style run, so the characters of the run before the line are
    // subtracted. For example, a 12-character run starting at 100 on a line starting at 105 leaves
    // 7. Past the table's end, the rest of the line is one chunk in slot 0.
    int nStyleLeft = nStyle < nStyleCount ? StyleLength(StyleEntry(pStyles, nStyle)) - (nPos - line.nStyleStart)
                                          : nLeft;
    while (nLeft > 0) {
        const int nSlot = nStyle < nStyleCount ? CArticlePageLayout::StyleFontSlot(StyleEntry(pStyles, nStyle)) : 0;
        CFont* pFont = m_pLayout->GetFont(nSlot);
        // A used-up run gives an empty chunk: the inner loop does not run, and the run index moves
        // on below.
        int nChunk = std::min(nLeft, std::max(nStyleLeft, 0));
        if (nStyle >= nStyleCount)
            nChunk = nLeft;
        pDC->SelectObject(pFont);
        pDC->SetTextAlign(TA_LEFT | TA_TOP);
        while (nChunk > 0) {
            int nPiece = nChunk;
            // Only the hits pass writes plain text. The other passes write only inside their
            // ranges, but still measure every piece so that the pen keeps the same positions.
            BOOL bOutput = ePass == passHits;
            COLORREF crText = PAGE_COLOR_TEXT;
            int nBkMode = TRANSPARENT;
            COLORREF crBack = PAGE_COLOR_BACKGROUND;
            BOOL bLinkFont = FALSE;
            if (bDraw && ePass == passHits) {
                CHitPosition* pHit = hitInSection();
                // Hits ending at or before the pen are passed over. A piece before a hit runs up
                // to the hit's start; a piece inside a hit runs to its end, in the hit colour on
                // an opaque background.
                while (pHit != NULL && static_cast<int>(pHit->GetOffset() + pHit->GetLength()) <= nPos) {
                    ++nHit;  // a hit behind the pen (or an empty one) marks nothing here
                    pHit = hitInSection();
                }
                if (pHit != NULL) {
                    const int nHitStart = static_cast<int>(pHit->GetOffset());
                    const int nHitEnd = nHitStart + static_cast<int>(pHit->GetLength());
                    if (nPos < nHitStart) {
                        nPiece = nHitStart - nPos;
                    } else if (nPos < nHitEnd) {
                        nPiece = nHitEnd - nPos;
                        crText = PAGE_COLOR_HIT;
                        nBkMode = OPAQUE;
                    }
                }
            } else if (bDraw) {
                // The test leaves out a line end's CR and LF (links test the whole chunk).
                int nTested = nChunk;
                // Only the links pass tests the whole chunk; the other passes drop the chunk's
                // trailing CR and LF characters from the test.
                if (ePass != passLinks)
                    while (nTested > 0 && (pText[nPos + nTested - 1] == '\r' || pText[nPos + nTested - 1] == '\n'))
                        --nTested;
                int nStart = 0;
                int nEnd = 0;
                if (nTested > 0 && FindPassRange(ePass, nSection, nPos, nTested, nStart, nEnd)) {
                    if (nPos < nStart) {
                        nPiece = nStart - nPos;
                    } else if (nPos < nEnd) {
                        // nEnd can be INT_MAX, so the difference is taken in long long before it
                        // is clipped to the chunk.
                        nPiece = static_cast<int>(std::min<long long>(static_cast<long long>(nEnd) - nPos, nChunk));
                        bOutput = TRUE;
                        switch (ePass) {
                        case passLinks:
                            crText = PAGE_COLOR_LINK;
                            bLinkFont = TRUE;
                            break;
                        case passHighlights:
                            nBkMode = OPAQUE;
                            crBack = PAGE_COLOR_HIGHLIGHT;
                            break;
                        case passMarks:
                            nBkMode = OPAQUE;
                            // In erase mode the marked range is painted in the background colour,
                            // so it shows over stored highlights as cleared.
                            crBack = m_bEraseMode ? PAGE_COLOR_BACKGROUND : PAGE_COLOR_HIGHLIGHT;
                            break;
                        case passSelection:
                            crText = PAGE_COLOR_LINK;
                            nBkMode = OPAQUE;
                            crBack = PAGE_COLOR_SELECTION;
                            break;
                        default:
                            break;
                        }
                    }
                }
            }
            // Each piece is clipped to the chunk and kept at least one character long, so the loop
            // always advances.
            nPiece = std::max(std::min(nPiece, nChunk), 1);
            if (bDraw && bOutput) {
                pDC->SetTextColor(crText);
                pDC->SetBkMode(nBkMode);
                pDC->SetBkColor(crBack);
                if (bLinkFont)
                    pDC->SelectObject(m_pLayout->GetFont(kLinkSlot));
                // Runs in the lowered slots are drawn a quarter line down, for example 4 pixels
                // with 16-pixel lines. The links pass draws in the link font at the plain line
                // top.
                const int yText = ePass != passLinks && IsLoweredSlot(nSlot) ? y + nLineHeight / 4 : y;
                pDC->TextOut(xPen, yText, pText + nPos, nPiece);
                if (bLinkFont)
                    pDC->SelectObject(pFont);
            }
            const int nWidth = pDC->GetTextExtent(pText + nPos, nPiece).cx;
            // A piece is hit when x lies in (xPen, xPen + width]. k then counts the leading
            // characters whose width ends at or before x. For example, with 6-pixel characters
            // from xPen 10 and x at 20, one character ends at 16 and two end at 22, so the answer
            // is nPos + 1.
            if (!bDraw && !bHitFound && x > xPen && x <= xPen + nWidth) {
                int k = 0;
                while (k < nPiece - 1 && xPen + pDC->GetTextExtent(pText + nPos, k + 1).cx <= x)
                    ++k;
                nResult = nPos + k;
                bHitFound = TRUE;
            }
            xPen += nWidth;
            nPos += nPiece;
            nChunk -= nPiece;
            nLeft -= nPiece;
            nStyleLeft -= nPiece;
            // A hit that the pen has now passed completely moves the hit index on.
            if (CHitPosition* pHit = hitInSection())
                if (static_cast<int>(pHit->GetOffset() + pHit->GetLength()) <= nPos)
                    ++nHit;
        }
        if (nStyleLeft <= 0) {
            ++nStyle;
            nStyleLeft = nStyle < nStyleCount ? StyleLength(StyleEntry(pStyles, nStyle)) : nLeft;
        }
    }
    // Colours and mode are reset, so the next pass starts from the page defaults.
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(PAGE_COLOR_TEXT);
    pDC->SetBkColor(PAGE_COLOR_BACKGROUND);
    // The answer moves back over characters that IsWhite accepts, to the nearest character it does
    // not accept, stopping at offset 0.
    if (!bDraw)
        while (nResult > 0 && IsWhite(pText[nResult]))
            --nResult;
    return bDraw ? 0 : nResult;
}
